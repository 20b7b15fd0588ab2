// The generator keeps a variant only when each derived cell is at most a set
// number of characters; here the windows show that many of the widest letter
// a field can hold, whole, in the field as the sheet draws it.
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtTest>

#include "analysis/variants.h"
#include "main_util.h"
#include "mainwindow/main_window.h"

using namespace quorvane;
using namespace testutil;

namespace {

// The room for text in a line edit: its contents less the frame and margins Qt keeps.
int TextRoom(QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth = edit->hasFrame()
                         ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                         : 0;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QMargins margins = edit->textMargins();
  // QLineEdit keeps two pixels on each side of the text.
  return contents.width() - margins.left() - margins.right() - 4;
}

}  // namespace

class VariantsFitTest : public QObject {
  Q_OBJECT

 private slots:
  void fieldsHoldTheirLimit_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("letters");  // what the field's filter lets in
    QTest::addColumn<int>("limit");
    QTest::newRow("alphabet") << "AlphabetEdit11"
                              << "01" << int(kAlphabetFieldChars);
    QTest::newRow("matrix") << "MatrixEdit11"
                            << "()0123456789bnv" << int(kMatrixFieldChars);
    QTest::newRow("arc") << "Edit1"
                         << "ABCDnv" << int(kArcFieldChars);
    QTest::newRow("formula") << "Edit5"
                             << "ABCDQnv" << int(kFormulaFieldChars);
  }
  void fieldsHoldTheirLimit() {
    QFETCH(QString, field);
    QFETCH(QString, letters);
    QFETCH(int, limit);
    TempLibrary library;
    Program program(library.Root());
    // The stages' cells are made when first shown: made here to be measured.
    program.main->MakeAnswerControls();
    auto* edit = Child<QLineEdit>(program.main.get(), field);
    const QFontMetrics metrics(edit->font());
    int widest = 0;
    for (QChar letter : letters) widest = std::max(widest, metrics.horizontalAdvance(letter));
    const int room = TextRoom(edit);
    QVERIFY2(
        widest * limit <= room,
        qPrintable(
            QStringLiteral("%1: %2 x %3 px in %4 px").arg(field).arg(limit).arg(widest).arg(room)));
    qInfo("%s: %d letters of %d px in %d px", qPrintable(field), limit, widest, room);
  }
};

QTEST_MAIN(VariantsFitTest)
#include "variants_fit_test.moc"
