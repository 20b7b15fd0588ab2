/*
 * Turns a trigger record into a plain-text report or a JSON document, and converts text between Qt
 * strings and Windows-1251 bytes. Both outputs size their loops from InputCount, so cells outside
 * the tables in use are left out. They decode each short string through Cell; the report marks an
 * empty cell, while the JSON keeps it as an empty string. The table label functions count from 1
 * and the arrays from 0, hence the + 1 in their calls.
 */
#include "tools/record_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include "analysis/derivation.h"
#include "analysis/dimensions.h"
#include "analysis/worksheet_check.h"
#include "data/code_page.h"

namespace quorvane {

namespace {

QString Cell(const ShortString255& cell) { return FromCp1251(cell.View()); }

// An empty cell shows as "" so that it cannot be overlooked.
QString Shown(const ShortString255& cell) {
  return cell.length == 0 ? QStringLiteral("\"\"") : Cell(cell);
}

// i counts from 0 but the fallback from 1: a blank InputNames[0] reads "input 1". The JSON keeps
// the blank name instead.
QString InputName(const TriggerRecord& record, int i) {
  const QString name = Cell(record.InputNames[i]);
  return name.isEmpty() ? QStringLiteral("input %1").arg(i + 1) : name;
}

// Pads but never cuts: a text longer than width stays whole and pushes the rest of its line to the
// right.
QString Padded(const QString& text, int width) { return text.leftJustified(width); }

}  // namespace

QString FromCp1251(std::string_view bytes) {
  return QString::fromStdU16String(Cp1251ToUtf16(bytes));
}

std::string ToCp1251(const QString& text, const QString& what) {
  std::optional<std::string> bytes =
      Utf16ToCp1251(std::u16string_view(QStringView(text).utf16(), std::size_t(text.size())));
  // The conversion gives all the bytes or none, so no partly converted text gets out. The
  // two-argument arg() fills both places at once, so a "%1" inside text is left as typed.
  if (!bytes)
    throw ToolError(QStringLiteral("%1 \"%2\" holds a character that Windows-1251 cannot hold")
                        .arg(what, text)
                        .toStdString());
  return *std::move(bytes);
}

QString RecordText(const TriggerRecord& record) {
  // n bounds the loops over the record's arrays without a check here, so the record must come with
  // an InputCount that fits them.
  const int n = record.InputCount;
  const AnswerSheet& a = record.Answers;
  QStringList names;
  for (int i = 0; i < n; ++i) names << InputName(record, i);
  // Joined without a separator for the table headings: inputs J and K give "JK", and the full
  // table's heading then reads "Q(t+1) by JKQ".
  const QString inputs = names.join(QString());
  QString text;
  text += QStringLiteral("Name: %1\n").arg(Cell(record.Name));
  text += QStringLiteral("File: %1\n").arg(Cell(record.FilePath));
  text += QStringLiteral("Group: %1 (IsSynchronous %2)\n")
              .arg(record.IsSynchronous ? "synchronous" : "asynchronous")
              .arg(record.IsSynchronous);
  text += QStringLiteral("Inputs: %1 (InputCount %2)\n").arg(names.join(", ")).arg(n);

  text += QStringLiteral("\nFull table, Q(t+1) by %1Q:\n").arg(inputs);
  for (int r = 0; r < FullTableRows(n); ++r)
    text += QStringLiteral("  %1  %2\n")
                .arg(QString::fromLatin1(FullTableRowLabel(n, r + 1)), Shown(a.FullTable[r]));

  text += QStringLiteral("\nReduced table, Q(t+1) by %1:\n").arg(inputs);
  for (int r = 0; r < ReducedTableRows(n); ++r)
    text += QStringLiteral("  %1  %2\n")
                .arg(QString::fromLatin1(ReducedTableRowLabel(n, r + 1)), Shown(a.ReducedTable[r]));

  // The longest name sets the first column's width, so names J and CLK give 3. The heading line
  // starts with a blank of the same width to stay above the cells.
  int nameWidth = 0;
  for (const QString& name : names) nameWidth = std::max(nameWidth, int(name.size()));
  text += QStringLiteral("\nAlphabet, by transition:\n  %1").arg(Padded(QString(), nameWidth));
  for (int t = 0; t < 4; ++t) text += QStringLiteral("  %1").arg(Padded(kTransitionNames[t], 8));
  text += '\n';
  for (int i = 0; i < n; ++i) {
    text += QStringLiteral("  %1").arg(Padded(names[i], nameWidth));
    // Alphabet is indexed by transition, then input; Matrix below is the other way round, input
    // first.
    for (int t = 0; t < 4; ++t)
      text += QStringLiteral("  %1").arg(Padded(Shown(a.Alphabet[t][i]), 8));
    text += '\n';
  }

  text += QStringLiteral("\nMatrix, by transition:\n");
  for (int t = 0; t < 4; ++t) {
    QStringList cells;
    for (int i = 0; i < n; ++i) cells << names[i] + ": " + Shown(a.Matrix[i][t]);
    text += QStringLiteral("  %1  %2\n").arg(kTransitionNames[t], cells.join(", "));
  }

  text += QStringLiteral("\nGraph:\n");
  // Arcs are stored in an order of their own, so kArcTransition gives the transition whose name
  // belongs to arc k.
  for (int k = 0; k < 4; ++k)
    text += QStringLiteral("  %1  %2\n")
                .arg(kTransitionNames[kArcTransition[k]], Shown(a.GraphArcs[k]));

  // The headings come back as Windows-1251 bytes and are decoded like cells. The blank %3 stands
  // above the row labels.
  text += QStringLiteral("\nKarnaugh map, rows %1, columns %2:\n  %3")
              .arg(FromCp1251(KarnaughRowHeading(n, record)),
                   FromCp1251(KarnaughColumnHeading(n, record)), Padded(QString(), 2));
  for (int c = 0; c < KarnaughColumns(n); ++c)
    text +=
        QStringLiteral("  %1").arg(Padded(QString::fromLatin1(KarnaughColumnLabel(n, c + 1)), 2));
  text += '\n';
  for (int r = 0; r < KarnaughRows(n); ++r) {
    text += QStringLiteral("  %1").arg(Padded(QString::fromLatin1(KarnaughRowLabel(n, r + 1)), 2));
    // Karnaugh is stored column first, so printing a row walks the first index.
    for (int c = 0; c < KarnaughColumns(n); ++c)
      text += QStringLiteral("  %1").arg(Padded(Shown(a.Karnaugh[c][r]), 2));
    text += '\n';
  }

  text += QStringLiteral("\nFormula: %1\n").arg(Shown(a.Formula));
  // Padding leaves spaces at line ends; this removes them, turning "J   \n" into "J\n". Spaces
  // that end a value at the end of its line go too.
  static const QRegularExpression trailingSpace(QStringLiteral(" +\n"));
  return text.replace(trailingSpace, QStringLiteral("\n"));
}

QByteArray RecordJson(const TriggerRecord& record) {
  const int n = record.InputCount;
  const AnswerSheet& a = record.Answers;
  // Builds an array by calling cell with 0 to count - 1. Nested calls give arrays of arrays, the
  // outer call supplying the first index; a count of 0 gives an empty array.
  auto list = [](int count, auto cell) {
    QJsonArray array;
    for (int k = 0; k < count; ++k) array.append(cell(k));
    return array;
  };
  QJsonObject json;
  json["name"] = Cell(record.Name);
  json["filePath"] = Cell(record.FilePath);
  // The cast makes this a JSON number, not true or false.
  json["isSynchronous"] = int(record.IsSynchronous);
  json["inputCount"] = n;
  json["inputNames"] = list(n, [&](int i) { return Cell(record.InputNames[i]); });
  json["fullTable"] = list(FullTableRows(n), [&](int r) { return Cell(a.FullTable[r]); });
  json["reducedTable"] = list(ReducedTableRows(n), [&](int r) { return Cell(a.ReducedTable[r]); });
  json["alphabet"] =
      list(4, [&](int t) { return list(n, [&](int i) { return Cell(a.Alphabet[t][i]); }); });
  json["matrix"] =
      list(n, [&](int i) { return list(4, [&](int t) { return Cell(a.Matrix[i][t]); }); });
  json["graphArcs"] = list(4, [&](int k) { return Cell(a.GraphArcs[k]); });
  // The outer array holds columns, as in the record, so it is transposed against the rows of the
  // printed map.
  json["karnaugh"] = list(KarnaughColumns(n), [&](int c) {
    return list(KarnaughRows(n), [&](int r) { return Cell(a.Karnaugh[c][r]); });
  });
  json["formula"] = Cell(a.Formula);
  // QJsonObject keeps its keys sorted, so "alphabet" comes out first whatever the order of the
  // assignments above.
  return QJsonDocument(json).toJson(QJsonDocument::Indented);
}

}  // namespace quorvane
