// The help pages read as text: every worked example agrees with the shipped library,
// and every text stands at least 6 pixels inside its page.
//
// A text that shows a stored cell carries an id naming it: TRIGGER.FIELD.INDEX...,
// indices from 1 as on the worksheet (full.ROW, reduced.ROW, alphabet.TRANSITION.INPUT,
// matrix.INPUT.TRANSITION, arc.ARC, karnaugh.COLUMN.ROW, formula), then an optional
// suffix that keeps a second showing of the same cell unique ("RS.arc.1.b"). The
// Karnaugh map's axes are named the same way: krow.ROW, kcolumn.COLUMN, krowheading,
// kcolumnheading.

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QRegularExpression>
#include <QResource>
#include <QStack>
#include <QXmlStreamReader>
#include <QtTest>
#include <string>

#include "analysis/dimensions.h"
#include "data/trigger_record.h"
#include "widgets/glyphs.h"

namespace {

using quorvane::TriggerRecord;

constexpr double kMargin = 6;

struct PageText {
  QString id;
  QString text;
  double x = 0;
  double y = 0;
  double fontSize = 0;
  bool bold = false;
  QString anchor;
};

struct Page {
  QSizeF size;
  QList<PageText> texts;
};

QString PagePath(const QString& name) {
  return QStringLiteral(QUORVANE_SOURCE_DIR "/assets/help/%1.svg").arg(name);
}

QStringList PageNames() {
  QStringList names;
  const QDir folder(QStringLiteral(QUORVANE_SOURCE_DIR "/assets/help"));
  for (const QFileInfo& file : folder.entryInfoList({QStringLiteral("*.svg")}, QDir::Files)) {
    names.append(file.completeBaseName());
  }
  return names;
}

// Reads the page's size and its text elements, with the font attributes that groups
// hand down to them.
Page ReadPage(const QString& name) {
  Page page;
  QFile file(PagePath(name));
  if (!file.open(QIODevice::ReadOnly)) return page;
  QXmlStreamReader xml(&file);
  struct Inherited {
    double fontSize = 16;
    bool bold = false;
    QString anchor = QStringLiteral("start");
  };
  QStack<Inherited> stack;
  stack.push({});
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isEndElement()) {
      stack.pop();
      continue;
    }
    if (!xml.isStartElement()) continue;
    const QXmlStreamAttributes attributes = xml.attributes();
    Inherited here = stack.top();
    if (attributes.hasAttribute(QStringLiteral("font-size")))
      here.fontSize = attributes.value(QStringLiteral("font-size")).toDouble();
    if (attributes.hasAttribute(QStringLiteral("font-weight")))
      here.bold = attributes.value(QStringLiteral("font-weight")) == QStringLiteral("bold");
    if (attributes.hasAttribute(QStringLiteral("text-anchor")))
      here.anchor = attributes.value(QStringLiteral("text-anchor")).toString();
    if (xml.name() == QStringLiteral("svg")) {
      page.size = QSizeF(attributes.value(QStringLiteral("width")).toDouble(),
                         attributes.value(QStringLiteral("height")).toDouble());
    }
    if (xml.name() == QStringLiteral("text")) {
      PageText text;
      text.id = attributes.value(QStringLiteral("id")).toString();
      text.x = attributes.value(QStringLiteral("x")).toDouble();
      text.y = attributes.value(QStringLiteral("y")).toDouble();
      text.fontSize = here.fontSize;
      text.bold = here.bold;
      text.anchor = here.anchor;
      // The pages keep every text in one run, without tspans.
      text.text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
      page.texts.append(text);
      continue;  // readElementText consumed the end element
    }
    stack.push(here);
  }
  if (xml.hasError()) page.size = QSizeF();
  return page;
}

// The ink of the text as the SVG renderer lays it out: the anchor moves the run by its
// advance, the ink lies around the baseline origin.
QRectF InkRect(const PageText& text) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(qRound(text.fontSize));
  font.setBold(text.bold);
  const QFontMetricsF metrics(font);
  double left = text.x;
  const double advance = metrics.horizontalAdvance(text.text);
  if (text.anchor == QStringLiteral("middle")) left -= advance / 2;
  if (text.anchor == QStringLiteral("end")) left -= advance;
  return metrics.tightBoundingRect(text.text).translated(left, text.y);
}

const QHash<QString, QString>& TriggerFiles() {
  static const QHash<QString, QString> files = {
      {"RS", "ASYNC\\10000.tgr"}, {"T", "ASYNC\\10001.tgr"}, {"JK", "ASYNC\\10002.tgr"},
      {"CT", "SYNC\\10000.tgr"},  {"CD", "SYNC\\10001.tgr"}, {"CRS", "SYNC\\10002.tgr"},
      {"CJK", "SYNC\\10003.tgr"},
  };
  return files;
}

const TriggerRecord* ShippedTrigger(const QString& name) {
  static QHash<QString, TriggerRecord> loaded;
  if (!TriggerFiles().contains(name)) return nullptr;
  if (!loaded.contains(name)) {
    TriggerRecord record{};
    quorvane::LoadTriggerRecord(QUORVANE_SOURCE_DIR "/library",
                                TriggerFiles().value(name).toStdString(), record);
    loaded.insert(name, record);
  }
  return &loaded[name];
}

// The stored text the id names, or a null string when it names no cell in use.
QString NamedCell(const QString& id) {
  const QStringList parts = id.split('.');
  if (parts.size() < 2) return {};
  const TriggerRecord* record = ShippedTrigger(parts[0]);
  if (record == nullptr) return {};
  const int n = record->InputCount;
  const QString& field = parts[1];
  auto index = [&](int k, int count) {
    bool ok = false;
    const int value = parts.value(k + 2).toInt(&ok);
    return ok && value >= 1 && value <= count ? value : 0;
  };
  auto cell = [](const quorvane::ShortString255& text) {
    return QString::fromLatin1(text.View().data(), qsizetype(text.View().size()));
  };
  auto label = [](const std::string& text) { return QString::fromStdString(text); };
  const quorvane::AnswerSheet& answers = record->Answers;
  if (field == "formula") return cell(answers.Formula);
  if (field == "krowheading") return label(quorvane::KarnaughRowHeading(n, *record));
  if (field == "kcolumnheading") return label(quorvane::KarnaughColumnHeading(n, *record));
  if (field == "full") {
    if (int r = index(0, quorvane::FullTableRows(n))) return cell(answers.FullTable[r - 1]);
  } else if (field == "reduced") {
    if (int r = index(0, quorvane::ReducedTableRows(n))) return cell(answers.ReducedTable[r - 1]);
  } else if (field == "arc") {
    if (int a = index(0, 4)) return cell(answers.GraphArcs[a - 1]);
  } else if (field == "alphabet") {
    const int t = index(0, 4), i = index(1, n);
    if (t && i) return cell(answers.Alphabet[t - 1][i - 1]);
  } else if (field == "matrix") {
    const int i = index(0, n), t = index(1, 4);
    if (t && i) return cell(answers.Matrix[i - 1][t - 1]);
  } else if (field == "karnaugh") {
    const int c = index(0, quorvane::KarnaughColumns(n)), r = index(1, quorvane::KarnaughRows(n));
    if (c && r) return cell(answers.Karnaugh[c - 1][r - 1]);
  } else if (field == "krow") {
    if (int r = index(0, quorvane::KarnaughRows(n))) return label(quorvane::KarnaughRowLabel(n, r));
  } else if (field == "kcolumn") {
    if (int c = index(0, quorvane::KarnaughColumns(n)))
      return label(quorvane::KarnaughColumnLabel(n, c));
  }
  return {};
}

// A shown cell is the text itself, or the end of a text that names it first
// ("D = b3vb4", "Q(t+1) = SvnRQ"); a closing punctuation mark is left out.
bool ShowsCell(QString shown, const QString& cell) {
  shown = shown.trimmed();
  if (shown.endsWith(';') || shown.endsWith(',') || shown.endsWith('.')) shown.chop(1);
  return shown == cell || shown.endsWith(QStringLiteral(" ") + cell);
}

}  // namespace

class HelpPagesTest : public QObject {
  Q_OBJECT

 private slots:
  void textsInsidePage_data() {
    QTest::addColumn<QString>("page");
    for (const QString& name : PageNames()) QTest::newRow(qPrintable(name)) << name;
  }

  void textsInsidePage() {
    QFETCH(QString, page);
    const Page read = ReadPage(page);
    QVERIFY2(!read.size.isEmpty(), "the page cannot be read");
    const QRectF inside(kMargin, kMargin, read.size.width() - 2 * kMargin,
                        read.size.height() - 2 * kMargin);
    QStringList outside;
    for (const PageText& text : read.texts) {
      if (text.text.trimmed().isEmpty()) continue;
      const QRectF ink = InkRect(text);
      if (inside.contains(ink)) continue;
      outside.append(QStringLiteral("\"%1\" at %2,%3 covers x %4..%5, y %6..%7")
                         .arg(text.text)
                         .arg(text.x)
                         .arg(text.y)
                         .arg(ink.left())
                         .arg(ink.right())
                         .arg(ink.top())
                         .arg(ink.bottom()));
    }
    QVERIFY2(
        outside.isEmpty(),
        qPrintable(
            QStringLiteral("on a %1 x %2 page: ").arg(read.size.width()).arg(read.size.height()) +
            outside.join(QStringLiteral("; "))));
  }

  // Every page as the program shows it at 1x is opaque to the last pixel (the
  // help window lays no background under it), read from the file of pages.
  void drawnPageOpaque_data() { textsInsidePage_data(); }

  void drawnPageOpaque() {
    QFETCH(QString, page);
    const QImage drawn = quorvane::RenderSvg(QStringLiteral(":/help/%1.svg").arg(page));
    QVERIFY(!drawn.isNull());
    // Read from the build's file of pages, found from the tests' folder, and
    // not drawn from the SVG again.
    QVERIFY(QResource(QStringLiteral(":/drawn/help/%1.svg").arg(page)).isValid());
    for (int y = 0; y < drawn.height(); ++y)
      for (int x = 0; x < drawn.width(); ++x)
        if (qAlpha(drawn.pixel(x, y)) != 255)
          QFAIL(qPrintable(QStringLiteral("see-through at %1,%2").arg(x).arg(y)));
  }

  // No two texts draw over each other (runs that merely touch are fine).
  void textsApart_data() { textsInsidePage_data(); }

  void textsApart() {
    QFETCH(QString, page);
    QList<PageText> texts = ReadPage(page).texts;
    texts.removeIf([](const PageText& text) { return text.text.trimmed().isEmpty(); });
    QStringList overlapping;
    for (qsizetype a = 0; a < texts.size(); ++a) {
      for (qsizetype b = a + 1; b < texts.size(); ++b) {
        const QRectF common = InkRect(texts[a]).intersected(InkRect(texts[b]));
        if (common.width() > 1 && common.height() > 1)
          overlapping.append(QStringLiteral("\"%1\" and \"%2\"").arg(texts[a].text, texts[b].text));
      }
    }
    QVERIFY2(overlapping.isEmpty(), qPrintable(overlapping.join(QStringLiteral("; "))));
  }

  // A trigger is named by its inputs, in Latin letters as they are typed
  // ("T-триггер", "CT-триггер"); the two-stage mark is the Russian "ТТ"; and no
  // word mixes the two scripts.
  void scriptsKeptApart_data() { textsInsidePage_data(); }

  void scriptsKeptApart() {
    QFETCH(QString, page);
    const auto unicode = QRegularExpression::UseUnicodePropertiesOption;
    const QRegularExpression named(QStringLiteral("(\\w+)-триггер"), unicode);
    const QRegularExpression between(QStringLiteral("[^\\w]+"), unicode);
    QStringList wrong;
    for (const PageText& text : ReadPage(page).texts) {
      for (const QString& word : text.text.split(between)) {
        bool latin = false, cyrillic = false;
        for (const QChar c : word) {
          latin |= c.script() == QChar::Script_Latin;
          cyrillic |= c.script() == QChar::Script_Cyrillic;
        }
        if ((latin && cyrillic) || word == QStringLiteral("TT")) wrong.append(word);
      }
      for (const QRegularExpressionMatch& m : named.globalMatch(text.text))
        for (const QChar c : m.captured(1))
          if (c.script() != QChar::Script_Latin) wrong.append(m.captured(0));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
  }

  void workedExamples_data() {
    QTest::addColumn<QString>("page");
    for (const QString& name : PageNames()) QTest::newRow(qPrintable(name)) << name;
  }

  // Every text that names a cell shows what the shipped trigger stores there.
  void workedExamples() {
    QFETCH(QString, page);
    QStringList ids;
    for (const PageText& text : ReadPage(page).texts) {
      if (text.id.isEmpty()) continue;
      QVERIFY2(!ids.contains(text.id), qPrintable(text.id + " names two texts"));
      ids.append(text.id);
      const QString cell = NamedCell(text.id);
      QVERIFY2(!cell.isNull(), qPrintable(text.id + " names no cell of a shipped trigger"));
      QVERIFY2(ShowsCell(text.text, cell),
               qPrintable(QStringLiteral("%1 shows \"%2\", the library stores \"%3\"")
                              .arg(text.id, text.text, cell)));
    }
  }

  void examplesShown_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("ids");
    QStringList rsFull, ctFull, ctArcs, rsArcs;
    for (int r = 1; r <= 8; ++r) rsFull << QStringLiteral("RS.full.%1").arg(r);
    for (int r = 1; r <= 8; ++r) ctFull << QStringLiteral("CT.full.%1").arg(r);
    for (int a = 1; a <= 4; ++a) rsArcs << QStringLiteral("RS.arc.%1").arg(a);
    for (int a = 1; a <= 4; ++a) ctArcs << QStringLiteral("CT.arc.%1").arg(a);
    QTest::newRow("RS2") << "RS2" << rsFull;
    QTest::newRow("CT1") << "CT1"
                         << QStringList{"CT.formula", "JK.formula", "T.formula", "JK.reduced.4"};
    QTest::newRow("CT2") << "CT2" << ctFull;
    QTest::newRow("CT4") << "CT4"
                         << QStringList{"CT.formula", "CT.karnaugh.2.3", "CT.matrix.2.1",
                                        "CT.reduced.4"};
    QTest::newRow("RS5") << "RS5" << QStringList{"RS.formula", "RS.karnaugh.1.4", "RS.matrix.1.4"};
    QTest::newRow("GRAF") << "GRAF" << rsArcs;
    QStringList cjkMap = {"CJK.krowheading", "CJK.kcolumnheading", "CJK.formula"};
    for (int c = 1; c <= 4; ++c) {
      cjkMap << QStringLiteral("CJK.kcolumn.%1").arg(c) << QStringLiteral("CJK.krow.%1").arg(c);
      for (int r = 1; r <= 4; ++r) cjkMap << QStringLiteral("CJK.karnaugh.%1.%2").arg(c).arg(r);
    }
    QTest::newRow("FUNCT3") << "FUNCT3" << cjkMap;
    cjkMap.removeOne("CJK.formula");
    for (int r = 1; r <= 16; ++r) cjkMap << QStringLiteral("CJK.full.%1").arg(r);
    QTest::newRow("KARNO3") << "KARNO3" << cjkMap;
    QTest::newRow("GRAF2") << "GRAF2" << ctArcs;
    QTest::newRow("MATR") << "MATR"
                          << QStringList{"RS.matrix.2.1", "CT.matrix.2.4", "CD.matrix.2.4"};
    QTest::newRow("MATR2") << "MATR2"
                           << QStringList{"CT.matrix.1.1", "CT.matrix.2.1", "CD.matrix.1.4",
                                          "CD.matrix.2.4", "CRS.matrix.3.4"};
    QTest::newRow("INFO") << "INFO" << QStringList{"RS.formula", "CT.arc.2"};
    QTest::newRow("INFO2") << "INFO2" << QStringList{"RS.arc.1", "CT.matrix.2.1"};
    QTest::newRow("FUNCT") << "FUNCT" << QStringList{"RS.formula", "RS.karnaugh.2.1"};
  }

  // The worked examples are tagged, so that the comparison above covers them.
  void examplesShown() {
    QFETCH(QString, page);
    QFETCH(QStringList, ids);
    QStringList found;
    for (const PageText& text : ReadPage(page).texts) found.append(text.id);
    for (const QString& id : ids) QVERIFY2(found.contains(id), qPrintable(id + " is not shown"));
  }

  // The reader itself: a wrong cell and a misplaced text are caught.
  void checksCanFail() {
    QVERIFY(ShowsCell(QStringLiteral("D = b3vb4"), QStringLiteral("b3vb4")));
    QVERIFY(ShowsCell(QStringLiteral("b3vb4;"), QStringLiteral("b3vb4")));
    QVERIFY(!ShowsCell(QStringLiteral("D = b4vb3"), QStringLiteral("b3vb4")));
    QVERIFY(!ShowsCell(QStringLiteral("nb3vb4"), QStringLiteral("b3vb4")));
    QCOMPARE(NamedCell(QStringLiteral("CD.matrix.2.4")), QStringLiteral("b3vb4"));
    QCOMPARE(NamedCell(QStringLiteral("CT.arc.2.b")), QStringLiteral("nCvnT"));
    QCOMPARE(NamedCell(QStringLiteral("CJK.kcolumn.3")), QStringLiteral("11"));
    QCOMPARE(NamedCell(QStringLiteral("CRS.kcolumnheading")), QStringLiteral("RQ"));
    QVERIFY(NamedCell(QStringLiteral("RS.matrix.3.1")).isNull());  // RS has two inputs
    QVERIFY(NamedCell(QStringLiteral("XY.formula")).isNull());
    PageText text;
    text.text = QStringLiteral("SvnRQ");
    text.fontSize = 12;
    text.x = 3;
    text.y = 20;
    QVERIFY(InkRect(text).left() < kMargin);
    text.anchor = QStringLiteral("end");
    text.x = 100;
    QVERIFY(qAbs(InkRect(text).right() - 100) < 2);
  }
};

QTEST_MAIN(HelpPagesTest)
#include "help_pages_test.moc"
