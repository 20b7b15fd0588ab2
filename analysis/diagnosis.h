#pragma once
// The diagnosis of a judged stage: lines that name a place and say what is
// wrong there, for the student's box and the teacher's question. First the
// typical mistakes recognised from the whole stage, then a counterexample for
// each wrong matrix row, arc or formula: the first input combination where the
// entry and the full table disagree. Lines are UTF-8; nothing here throws.

#include <string>
#include <string_view>
#include <vector>

#include "analysis/judge.h"
#include "data/trigger_record.h"

namespace quorvane {

// The box shows this many lines at most.
inline constexpr int kMaxDiagnosisLines = 3;
// No line of the box is longer: a longer one is cut and ends in "…".
inline constexpr int kMaxDiagnosisLineChars = 120;

struct DiagnosisLine {
  std::string text;
  std::vector<AnswerCell> cells;  // the cells the line is about
  bool operator==(const DiagnosisLine&) const = default;
};

// Stage k of `entered` judged against `reference` (judgement: JudgeStage of the
// same). The full table of the reference is the truth the counterexamples are
// taken from; a reference whose full table cannot be read, or a stage whose
// cells in use are all empty, gets no line. At most `limit` lines.
std::vector<DiagnosisLine> DiagnoseStage(const TriggerRecord& reference, int k,
                                         const EnteredAnswers& entered,
                                         const StageJudgement& judgement,
                                         int limit = kMaxDiagnosisLines);

// The lines of stages 2 to 7 of a worksheet being entered (the editor's, before
// saving), its own full table the reference: the record's head with the
// stages derived from the entered full table. None when that table cannot be read.
std::vector<DiagnosisLine> DiagnoseEnteredWorksheet(const TriggerRecord& head,
                                                    const EnteredAnswers& entered);

// The first line that concerns the cell, or nullptr.
const DiagnosisLine* LineAbout(const std::vector<DiagnosisLine>& lines, const AnswerCell& cell);

// At most maxChars characters (UTF-8 code points): a longer text is cut to
// maxChars - 1 and "…" appended; a cut never splits a character.
std::string CutLine(std::string_view text, int maxChars = kMaxDiagnosisLineChars);

// Windows-1251 bytes as UTF-8; control characters become spaces.
std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace quorvane
