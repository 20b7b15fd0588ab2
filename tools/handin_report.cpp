/*
 * Turns hand-in rows into one self-contained HTML page with its style, two SVG bar charts and a
 * table. A single pass over the sorted rows writes the table body and gathers, per stage, the
 * attempts made and the number of rows that got that far. The charts are drawn from those figures
 * afterwards, though they stand above the table on the page. A tally that does not parse leaves
 * its cell empty and stays out of the figures. Text from the rows first has its odd bytes made
 * visible and is then escaped for HTML.
 */
#include "tools/handin_report.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

#include "data/stage_tally.h"
#include "data/terminal_text.h"
#include "exercise/exercise.h"

namespace quorvane {

namespace {

// The report is the analysis's: its stages are the columns.
int StageCount() { return AnalysisExercise().StageCount(); }

// The thead rule repeats the table's heading on each printed page, and rows and charts are kept
// from splitting across pages. "td.n" is the class Cell gives to numbers. The text is read as
// Latin-1, so it should stay plain ASCII.
const char* const kStyle =
    "@page{size:A4;margin:14mm}"
    "body{font-family:'DejaVu Sans',Arial,sans-serif;font-size:9pt;color:#000;margin:0}"
    "h1{font-size:15pt;margin:0 0 2mm}h2{font-size:11pt;margin:5mm 0 2mm}"
    "p{margin:0 0 2mm}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{border:1px solid #888;padding:1px 3px;text-align:left;vertical-align:top}"
    "th{background:#e8e8e8}thead{display:table-header-group}tr{page-break-inside:avoid}"
    "td.n{text-align:right;white-space:nowrap;font-variant-numeric:tabular-nums}"
    ".charts{display:flex;flex-wrap:wrap;gap:6mm}.chart{page-break-inside:avoid}"
    "svg text{font-family:'DejaVu Sans',Arial,sans-serif;font-size:10px}";

// Empty when the field does not parse for this number of stages; callers take that as "no tally",
// which is not the same as zeros.
std::optional<StageNumbers> Numbers(const std::string& field) {
  return ParseStageNumbers(field, StageCount());
}

// A file's name or a comment's text as the page shows it: a byte that is no
// UTF-8, and a control character, as "\xNN".
QString Shown(const std::string& text) { return QString::fromStdString(EscapeForTerminal(text)); }

// The stage reached as a number, or nothing for an example, the editor or a
// file without a record.
std::optional<int> StageReached(const HandinRow& row) {
  // One digit from 0 to one past the last stage, which means finished: with 5 stages "6" is
  // accepted and "7" is not. Being a single character, the field can serve only while the stage
  // count plus one is below ten.
  if (row.stage.size() != 1 || row.stage[0] < '0' || row.stage[0] > '0' + StageCount() + 1)
    return std::nullopt;
  return row.stage[0] - '0';
}

// Minutes are not folded into hours, and seconds are padded to two digits: 125 gives 2:05 and 3725
// gives 62:05.
QString Seconds(std::uint64_t total) {
  const std::uint64_t minutes = total / 60, seconds = total % 60;
  return QStringLiteral("%1:%2").arg(minutes).arg(seconds, 2, 10, QLatin1Char('0'));
}

// Escapes the text itself, so callers pass it plain; text escaped beforehand would show its
// "&amp;" literally.
QString Cell(const QString& text, bool number = false) {
  return (number ? QStringLiteral("<td class=\"n\">") : QStringLiteral("<td>")) +
         HtmlEscaped(text) + QStringLiteral("</td>");
}

// A bar chart over columns, each with up to two bars (value, colour, legend).
struct Series {
  QString legend;
  QString colour;
  // Needs a value for each column of the chart, in the same order: BarChart indexes it by column
  // without looking at its size.
  std::vector<double> values;
};

QString BarChart(const QString& title, const QStringList& columns,
                 const std::vector<Series>& series, const QString& axis) {
  // The margins leave a plot of 288 by 142 for the axis labels, the title and the legend around
  // it. SVG's y grows downwards, so the zero line is at 170 and heights are subtracted from it.
  const int width = 330, height = 200, left = 34, bottom = 30, top = 28;
  const int plotWidth = width - left - 8, plotHeight = height - top - bottom;
  // Starting at 1 keeps the scale above zero, so a chart of zeros divides by nothing harmful.
  double most = 1;
  for (const Series& s : series)
    for (double v : s.values) most = std::max(most, v);
  // A scale of whole steps, 1, 2, 5, 10, 20, 50, ..., with at most five of them.
  double step = 1;
  // For a top value of 37, steps 1, 2 and 5 give 37, 18.5 and 7.4 intervals; then base 10 gives
  // 3.7 and the inner break leaves step at 10, which ends the outer loop too. A top value up to 5
  // keeps step 1.
  for (double base = 1; most / step > 5; base *= 10)
    for (const double m : {1.0, 2.0, 5.0})
      if (most / (step = m * base) <= 5) break;
  // Rounded up to a whole step so that the tallest bar stays within the plot and a grid line marks
  // its top: 37 with step 10 gives 40.
  const double scaleTop = std::max(step, std::ceil(most / step) * step);
  QString svg = QStringLiteral(
                    "<svg width=\"%1\" height=\"%2\" "
                    "viewBox=\"0 0 %1 %2\" role=\"img\" aria-label=\"%3\">")
                    .arg(width)
                    .arg(height)
                    .arg(HtmlEscaped(title));
  svg += QStringLiteral("<text x=\"%1\" y=\"12\" font-weight=\"bold\">%2</text>")
             .arg(left)
             .arg(HtmlEscaped(title));
  // The small allowance keeps the top grid line from being lost to rounding in the repeated
  // addition.
  for (double v = 0; v <= scaleTop + 1e-9; v += step) {
    const double y = top + plotHeight - v / scaleTop * plotHeight;
    svg += QStringLiteral(
               "<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#ccc\"/>"
               "<text x=\"%4\" y=\"%5\" text-anchor=\"end\">%6</text>")
               .arg(left)
               .arg(y, 0, 'f', 1)
               .arg(left + plotWidth)
               .arg(left - 3)
               .arg(y + 3, 0, 'f', 1)
               .arg(v);
  }
  // Each column owns an equal slot, and its bars share the middle 80 percent. With five columns a
  // slot is 57.6 wide, so two series get bars of about 23 each, with a tenth of the slot free on
  // either side.
  const double slot = double(plotWidth) / double(columns.size());
  const double bar = slot * 0.8 / double(std::max<std::size_t>(series.size(), 1));
  for (qsizetype c = 0; c < columns.size(); ++c) {
    const double x0 = left + slot * double(c) + slot * 0.1;
    for (std::size_t s = 0; s < series.size(); ++s) {
      const double v = series[s].values[std::size_t(c)];
      const double h = v / scaleTop * plotHeight;
      svg += QStringLiteral(
                 "<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"><title>%6: "
                 "%7</title></rect>")
                 .arg(x0 + bar * double(s), 0, 'f', 1)
                 .arg(top + plotHeight - h, 0, 'f', 1)
                 .arg(bar, 0, 'f', 1)
                 .arg(h, 0, 'f', 1)
                 .arg(series[s].colour)
                 .arg(HtmlEscaped(series[s].legend))
                 .arg(v);
    }
    svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
               .arg(left + slot * (double(c) + 0.5), 0, 'f', 1)
               .arg(top + plotHeight + 12)
               .arg(HtmlEscaped(columns[c]));
  }
  svg += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%2\" stroke=\"#000\"/>")
             .arg(left)
             .arg(top + plotHeight)
             .arg(left + plotWidth);
  svg += QStringLiteral("<text x=\"%1\" y=\"%2\" text-anchor=\"middle\">%3</text>")
             .arg(left + plotWidth / 2)
             .arg(height - 4)
             .arg(HtmlEscaped(axis));
  // Text cannot be measured here, so each legend entry is taken as 14 for the box and gaps plus 7
  // a character: after a seven-letter legend at 38 the next starts at 101.
  double legendX = left + 4;
  for (const Series& s : series) {
    svg += QStringLiteral(
               "<rect x=\"%1\" y=\"17\" width=\"9\" height=\"9\" fill=\"%2\"/>"
               "<text x=\"%3\" y=\"25\">%4</text>")
               .arg(legendX, 0, 'f', 1)
               .arg(s.colour)
               .arg(legendX + 12, 0, 'f', 1)
               .arg(HtmlEscaped(s.legend));
    legendX += 14 + 7.0 * double(s.legend.size());
  }
  return svg + QStringLiteral("</svg>");
}

// Takes its own copy because it sorts. No values give 0; an even count gives the mean of the
// middle two, so {1, 2, 4, 7} gives 3. They are added as doubles, where a 32-bit sum could wrap.
double Median(std::vector<std::uint32_t> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (double(values[mid - 1]) + double(values[mid])) / 2;
}

}  // namespace

// Works in one pass over the source, so the "&" of an entity it has just written is not escaped
// again. Both kinds of quote are covered because the result also goes into attributes, such as a
// chart's aria-label.
QString HtmlEscaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&':
        out += QLatin1String("&amp;");
        break;
      case '<':
        out += QLatin1String("&lt;");
        break;
      case '>':
        out += QLatin1String("&gt;");
        break;
      case '"':
        out += QLatin1String("&quot;");
        break;
      case '\'':
        out += QLatin1String("&#39;");
        break;
      default:
        // Nothing a file holds reaches the page as a control character.
        out += c.category() == QChar::Other_Control ? QChar(u'?') : c;
    }
  }
  return out;
}

QString HandinReportHtml(const std::vector<HandinRow>& rows, bool withLibrary,
                         const QString& made) {
  const int stages = StageCount();
  // Sized for the largest tally, but only the first stages entries are used, so the exercise may
  // not have more than kMaxTalliedStages stages.
  std::array<std::vector<std::uint32_t>, kMaxTalliedStages> attemptsByStage;
  // Two more than the stages: index 0 for a row that has reached none, and stages + 1 for a
  // finished one.
  std::array<int, kMaxTalliedStages + 2> reached{};
  int withTally = 0;
  QString body;
  body.reserve(qsizetype(rows.size()) * 400 + 4096);
  // By student, then file; hand-ins that name nobody after the named ones.
  std::vector<const HandinRow*> ordered;
  // Pointers are sorted in place of rows, so the caller's vector is neither copied nor reordered.
  ordered.reserve(rows.size());
  for (const HandinRow& row : rows) ordered.push_back(&row);
  std::stable_sort(ordered.begin(), ordered.end(), [](const HandinRow* a, const HandinRow* b) {
    // false sorts before true, which puts the named students first. Names and files compare byte
    // by byte, and full ties keep the order they came in.
    return std::tuple(a->student.empty(), a->student, a->file) <
           std::tuple(b->student.empty(), b->student, b->file);
  });
  for (const HandinRow* each : ordered) {
    const HandinRow& row = *each;
    // Each tally is parsed on its own, so a row with a bad errors field still shows and counts its
    // attempts.
    const std::optional<StageNumbers> attempts = Numbers(row.attempts);
    const std::optional<StageNumbers> errors = Numbers(row.errors);
    const std::optional<StageNumbers> seconds = Numbers(row.seconds);
    const std::optional<int> stage = StageReached(row);
    // A row counts for its stage and every one before it: stage 3 adds one to 0, 1, 2 and 3. The
    // chart therefore shows how many got at least that far.
    if (stage)
      for (int k = 0; k <= *stage; ++k) ++reached[std::size_t(k)];
    if (attempts) {
      ++withTally;
      // Zeros are left out, so a stage's median speaks of those who tried it: attempts of 0, 2 and
      // 4 give 3, not 2. A row of zeros still counts in withTally.
      for (int k = 0; k < stages; ++k)
        if ((*attempts)[std::size_t(k)] > 0)
          attemptsByStage[std::size_t(k)].push_back((*attempts)[std::size_t(k)]);
    }
    body += QStringLiteral("<tr>") + Cell(Shown(row.student)) + Cell(Shown(row.studentgroup)) +
            Cell(Shown(row.file)) + Cell(Shown(row.trigger)) + Cell(Shown(row.variant), true) +
            Cell(Shown(row.group)) + Cell(Shown(row.stage), true);
    body += Cell(attempts ? Shown(row.attempts) : QString(), true);
    body += Cell(errors ? Shown(row.errors) : QString(), true);
    // Summed in 64 bits, as the stages' 32-bit values together could overflow 32.
    std::uint64_t total = 0;
    if (seconds)
      for (const std::uint32_t s : *seconds) total += s;
    body += Cell(seconds ? Seconds(total) : QString(), true);
    body += Cell(QString::fromStdString(EscapeForTerminal(LocalExportTime(row.exported, false))));
    // The heading row adds its last column under the same flag; the two must change together or
    // the columns shift.
    if (withLibrary) body += Cell(Shown(row.library));
    body += QStringLiteral("</tr>\n");
  }

  QStringList stageNames;
  std::vector<double> median, maximum;
  for (int k = 0; k < stages; ++k) {
    stageNames << QString::number(k + 1);
    const auto& values = attemptsByStage[std::size_t(k)];
    median.push_back(Median(values));
    // max_element on an empty range has nothing to point at, so a stage nobody tried is given 0,
    // as Median gives it.
    maximum.push_back(values.empty() ? 0 : double(*std::max_element(values.begin(), values.end())));
  }
  QStringList reachedNames;
  std::vector<double> reachedCounts;
  // Starts at 1, so rows at stage 0 are not drawn. The last column, one past the final stage,
  // holds the finished ones and has a word for its label.
  for (int k = 1; k <= stages + 1; ++k) {
    reachedNames << (k == stages + 1 ? QStringLiteral("готово") : QString::number(k));
    reachedCounts.push_back(reached[std::size_t(k)]);
  }

  QString html;
  html.reserve(body.size() + 16384);
  // The page declares UTF-8, so the returned string has to be stored in that encoding.
  html += QStringLiteral(
              "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\">"
              "<title>Отчёт по сданным работам</title><style>") +
          QString::fromLatin1(kStyle) + QStringLiteral("</style></head><body>\n");
  // The caller's text is filled in last, so a "%1" inside it is not taken for a placeholder.
  html += QStringLiteral(
              "<h1>Отчёт по сданным работам</h1>\n<p>Работ: %1; с числом попыток: "
              "%2. Составлен %3.</p>\n")
              .arg(rows.size())
              .arg(withTally)
              .arg(HtmlEscaped(made));
  html += QStringLiteral("<div class=\"charts\"><div class=\"chart\">") +
          BarChart(QStringLiteral("Попытки по этапам"), stageNames,
                   {{QStringLiteral("медиана"), QStringLiteral("#4a7ebb"), median},
                    {QStringLiteral("максимум"), QStringLiteral("#d9822b"), maximum}},
                   QStringLiteral("этап")) +
          QStringLiteral("</div><div class=\"chart\">") +
          BarChart(QStringLiteral("Сколько дошли до этапа"), reachedNames,
                   {{QStringLiteral("работ"), QStringLiteral("#5a9e5a"), reachedCounts}},
                   QStringLiteral("этап")) +
          QStringLiteral("</div></div>\n");
  html += QStringLiteral(
      "<h2>Работы</h2>\n<table><thead><tr><th>Студент</th><th>Группа студента</th>"
      "<th>Файл</th><th>Триггер</th><th>Вариант</th><th>Группа "
      "триггера</th><th>Этап</th><th>Попытки по этапам</th><th>Ошибки по этапам</th>"
      "<th>Время</th><th>Экспортирована</th>");
  if (withLibrary) html += QStringLiteral("<th>Проверка по библиотеке</th>");
  // The body is joined with +, not passed through arg, so percent signs in names and files stay as
  // they are.
  html += QStringLiteral("</tr></thead><tbody>\n") + body +
          QStringLiteral("</tbody></table>\n</body></html>\n");
  return html;
}

}  // namespace quorvane
