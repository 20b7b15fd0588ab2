/*
 * Turns a run of variant numbers, from through from+count-1, into text the caller can print, or
 * into files on disk. The table and the CSV both build their rows through RowOf, so their values
 * agree; the cards and the files take their data from the set directly. Nothing is kept between
 * calls, so the functions can be called in any order, and only WriteVariants touches the disk.
 */
#include "tools/variants_tool.h"

#include <QDir>
#include <QFile>

#include "data/atomic_file.h"
#include "data/error.h"
#include "tools/record_text.h"
#include "tools/tool_common.h"

namespace quorvane {

namespace {

// Every field is text, even the number, so that the table's header can be a row like the others.
struct VariantRow {
  QString number, name, inputs, full, formula;
};

VariantRow RowOf(const VariantSet& set, int k) {
  const TriggerRecord record = set.Record(k);
  VariantRow row;
  row.number = QString::number(k);
  row.name = FromCp1251(record.Name.View());
  QStringList inputs, cells;
  for (int i = 0; i < record.InputCount; ++i) inputs << FromCp1251(record.InputNames[i].View());
  // 2 << InputCount doubles once more than the number of input combinations: 3 inputs give 16
  // cells, not 8.
  for (int r = 0; r < (2 << record.InputCount); ++r)
    cells << FromCp1251(record.Answers.FullTable[r].View());
  row.inputs = inputs.join(',');
  row.full = cells.join(',');
  row.formula = FromCp1251(record.Answers.Formula.View());
  return row;
}

// Doubles inner quotes and wraps the field, so a"b becomes "a""b". The joined inputs and table
// cells hold commas and would otherwise split into extra columns.
QString Quoted(const QString& field) { return '"' + QString(field).replace('"', "\"\"") + '"'; }

}  // namespace

QString VariantHeading(const VariantSet& set, int from, int count) {
  const int size = set.PoolSize();
  QString heading = QString::fromStdString(KindText(set.Kind())) +
                    QStringLiteral(": %1 distinct variants\n").arg(size);
  // Compares the last number asked for with the pool: with 20 variants, from 16 and count 5 end at
  // 20 and add nothing, while count 6 reaches 21 and adds the note.
  if (from + count - 1 > size)
    heading += QStringLiteral(
                   "numbers above %1 repeat the variants from 1: variant %2 is "
                   "variant %3 again\n")
                   .arg(size)
                   .arg(size + 1)
                   .arg(1);
  return heading;
}

QString VariantTable(const VariantSet& set, int from, int count) {
  std::vector<VariantRow> rows;
  rows.push_back({"number", "name", "inputs", "full", "formula"});
  for (int k = from; k < from + count; ++k) rows.push_back(RowOf(set, k));
  // Only four widths: the formula comes last and needs no padding. The header is measured too, so
  // no column is narrower than its title.
  qsizetype widths[4] = {};
  for (const VariantRow& row : rows) {
    const QString fields[4] = {row.number, row.name, row.inputs, row.full};
    for (int f = 0; f < 4; ++f) widths[f] = std::max(widths[f], fields[f].size());
  }
  QString text;
  for (const VariantRow& row : rows)
    text += row.number.leftJustified(widths[0] + 2) + row.name.leftJustified(widths[1] + 2) +
            row.inputs.leftJustified(widths[2] + 2) + row.full.leftJustified(widths[3] + 2) +
            row.formula + "\n";
  return text;
}

QString VariantCsv(const VariantSet& set, int from, int count) {
  QString text = QStringLiteral("number,name,inputs,full,formula\r\n");
  for (int k = from; k < from + count; ++k) {
    const VariantRow row = RowOf(set, k);
    text += row.number + "," + Quoted(row.name) + "," + Quoted(row.inputs) + "," +
            Quoted(row.full) + "," + Quoted(row.formula) + "\r\n";
  }
  return text;
}

QString VariantCards(const VariantSet& set, int from, int count) {
  QString text;
  for (int k = from; k < from + count; ++k) {
    if (k > from) text += "\n";
    text += QStringLiteral("Вариант %1 — %2\n")
                .arg(k)
                .arg(QString::fromStdString(KindDescription(set.Kind())));
    text += QString::fromStdString(TaskCardText(set.Table(k), set.Kind()));
  }
  return text;
}

QString WriteVariants(const VariantSet& set, int from, int count, const std::string& folder,
                      bool& allWritten) {
  const QString root = QFile::decodeName(QByteArray::fromStdString(folder));
  const QString group = QString::fromLatin1(GroupName(set.Kind()));
  // A throw here leaves allWritten as the caller set it.
  if (!QDir().mkpath(root + "/" + group))
    throw ToolError("cannot make the folder " + (root + "/" + group).toStdString());
  // The other group's folder too, so that the program and the check take it for a library.
  QDir().mkpath(root + "/" + QString::fromLatin1(set.Kind().synchronous ? "ASYNC" : "SYNC"));
  allWritten = true;
  QString report;
  for (int k = from; k < from + count; ++k) {
    const TriggerRecord record = set.Record(k);
    const QString shown = QDir::cleanPath(root + "/" + group + "/" + QString::number(k) + ".tgr");
    // Caught per variant, so one failed file is reported and the rest are still tried.
    try {
      const std::optional<SaveResult> saved = PublishNewFile(
          QFile::encodeName(shown).toStdString(),
          std::string_view(reinterpret_cast<const char*>(&record), sizeof record), 0644);
      if (!saved) {
        report += shown + ": already there, left as it is\n";
        allWritten = false;
        continue;
      }
      report += shown + ": written\n";
      // A save with a warning still counts as written: it adds a second line and leaves allWritten
      // alone.
      if (!saved->warning.empty())
        report += shown + ": " + QString::fromStdString(saved->warning.English()) + "\n";
    } catch (const Error& error) {
      report += shown + ": " + QString::fromStdString(error.what()) + "\n";
      allWritten = false;
    }
  }
  return report;
}

}  // namespace quorvane
