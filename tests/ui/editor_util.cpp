/*
 * Drives the real windows by actions, clicks and key events, answering each modal dialog from a
 * callback while the call that opened it is still running. AddTrigger and Choose bring a record
 * up, FillWorksheet types its stages, and Accept presses the save button and reports which boxes
 * followed. Controls are found by object names numbered from one, so index k of a worksheet vector
 * belongs to number k + 1.
 */
#include "editor_util.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "dialogs/trigger_chooser.h"
#include "dialogs_util.h"
#include "mainwindow/main_window.h"

namespace testutil {

QAction* Action(Program& p, const char* name) { return Action(*p.main, name); }

void AddTrigger(Program& p, const QString& name, bool synchronous, const QStringList& inputs) {
  // Triggering a disabled action does nothing, so the editing commands are switched on first.
  p.main->SetEditingCommandsEnabled(true);
  AnswerModal(
      [&] { Action(p, "N16")->trigger(); },
      [&](QWidget* d) {
        quorvane::test::TypeText(Child<QLineEdit>(d, QStringLiteral("Edit1")), name);
        // Edit1 holds the trigger's name, so input 0 goes to Edit2, input 1 to Edit3 and so on.
        for (int i = 0; i < inputs.size(); ++i)
          QTest::keyClicks(Child<QLineEdit>(d, QStringLiteral("Edit%1").arg(i + 2)), inputs[i]);
        Child<QRadioButton>(
            d, synchronous ? QStringLiteral("RadioButton1") : QStringLiteral("RadioButton2"))
            ->click();
        Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
      });
}

void Choose(Program& p, const char* command, bool synchronous, int row) {
  AnswerModal([&] { Action(p, command)->trigger(); },
              [&](QWidget* d) {
                Child<QRadioButton>(d, synchronous ? QStringLiteral("RadioButton1")
                                                   : QStringLiteral("RadioButton2"))
                    ->click();
                // The row counts within the list of the chosen kind, so the radio button is
                // clicked first.
                Child<QListWidget>(d, QStringLiteral("ListBox1"))->setCurrentRow(row);
                Child<QToolButton>(d, QStringLiteral("SpeedButton1"))->click();
                // A dialog still open would keep the trigger call above from returning.
                if (d->isVisible()) d->close();
              });
}

// Gives -1 when the list has no such name.
int RowOf(Program& p, bool synchronous, const QString& name) {
  return (synchronous ? p.chooser->SyncNames() : p.chooser->AsyncNames()).indexOf(name);
}

// Only the first character is typed, and the box's keyboard search finds the item; the comparison
// catches a wrong match. An empty value leaves the current choice alone.
void PickByKey(QComboBox* box, const std::string& value) {
  if (value.empty()) return;
  QTest::keyClick(box, value[0]);
  QCOMPARE(box->currentText(), QString::fromStdString(value));
}

void TypeInto(QLineEdit* edit, const std::string& value) {
  // The old text is deleted by a key of its own, so an empty value clears the field as well.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromStdString(value));
  // Fails if the field refused or converted a typed character.
  QCOMPARE(edit->text(), QString::fromStdString(value));
}

void FillWorksheet(quorvane::MainWindow& w, const TriggerWorksheet& t) {
  // Keys typed into one box within the keyboard interval join into one search,
  // so a box filled a moment ago would search for two characters.
  QTest::qWait(QApplication::keyboardInputInterval() + 10);
  // Every stage's cells at once, also those of groups not shown yet.
  w.MakeAnswerControls();
  for (size_t k = 0; k < t.full.size(); ++k)
    PickByKey(Child<QComboBox>(&w, QStringLiteral("FullTableBox%1").arg(k + 1)), t.full[k]);
  for (size_t k = 0; k < t.reduced.size(); ++k)
    PickByKey(Child<QComboBox>(&w, QStringLiteral("ReducedTableBox%1").arg(k + 1)), t.reduced[k]);
  // The two numbers follow the vectors' index order: alphabet[0][1] is AlphabetEdit12, while
  // matrix[1][0] is MatrixEdit21.
  for (size_t tr = 0; tr < t.alphabet.size(); ++tr)
    for (size_t i = 0; i < t.alphabet[tr].size(); ++i)
      TypeInto(Child<QLineEdit>(&w, QStringLiteral("AlphabetEdit%1%2").arg(tr + 1).arg(i + 1)),
               t.alphabet[tr][i]);
  for (size_t i = 0; i < t.matrix.size(); ++i)
    for (size_t tr = 0; tr < t.matrix[i].size(); ++tr)
      TypeInto(Child<QLineEdit>(&w, QStringLiteral("MatrixEdit%1%2").arg(i + 1).arg(tr + 1)),
               t.matrix[i][tr]);
  // The arcs take the fields from Edit1 on; Edit5 is the formula's, filled last.
  for (size_t a = 0; a < t.arcs.size(); ++a)
    TypeInto(Child<QLineEdit>(&w, QStringLiteral("Edit%1").arg(a + 1)), t.arcs[a]);
  for (size_t c = 0; c < t.karnaugh.size(); ++c)
    for (size_t r = 0; r < t.karnaugh[c].size(); ++r)
      PickByKey(Child<QComboBox>(&w, QStringLiteral("KarnaughBox%1%2").arg(c + 1).arg(r + 1)),
                t.karnaugh[c][r]);
  TypeInto(Child<QLineEdit>(&w, QStringLiteral("Edit5")), t.formula);
}

// Returns the text of an error box, or empty if none came. A question counts as unexpected, and is
// reported in the result, unless the caller passes a place for its text.
QString Accept(Program& p, QString* question, bool save,
               const std::function<void(QMessageBox*)>& inspect) {
  QString message;
  QTimer* after = nullptr;
  const QString first = AnswerModal(
      [&] { Child<QToolButton>(p.main.get(), QStringLiteral("SpeedButton1"))->click(); },
      [&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        // Anything but the save question ends the attempt: its text or title is the result, and it
        // is dismissed.
        if (!box || box->objectName() != QLatin1String("SaveQuestionBox")) {
          message = box ? box->text() : w->windowTitle();
          if (box)
            box->button(QMessageBox::Ok)->click();
          else
            w->close();
          return;
        }
        if (inspect) inspect(box);
        if (question)
          *question = box->text();
        else
          message = QStringLiteral("unexpected question: ") + box->text();
        // A save that fails after Yes raises the error box.
        after = WhenModal(
            [&](QWidget* next) {
              if (auto* error = qobject_cast<QMessageBox*>(next)) {
                // An unexpected question already noted is not overwritten by a later error.
                if (message.isEmpty()) message = error->text();
                error->button(QMessageBox::Ok)->click();
              } else {
                next->close();
              }
            },
            box);
        box->button(save ? QMessageBox::Yes : QMessageBox::No)->click();
      });
  Q_UNUSED(first);
  // Ends a watch that no box has triggered, before the locals it refers to go away; null if no
  // question came.
  delete after;
  return message;
}

}  // namespace testutil
