#pragma once
// Answers are typed in the Latin keyboard layout and the menus are named in
// Russian: Alt and a Latin letter open the menu whose Russian mnemonic is on
// the same key of the standard Russian layout (Alt+A "Файл", Alt+D
// "Выполнение"), and inside an open menu the Latin key chooses the item the
// Russian letter on it would — unless an item of that menu has the Latin
// letter itself as its mnemonic ("&RS-триггер", "&CT-триггер").

#include <QChar>

class QMainWindow;

namespace quorvane {

// The Russian letter (capital) on the key of the standard ЙЦУКЕН layout that
// carries the Latin letter or sign given as a Qt key; a null QChar for none.
QChar RussianLetterOnKey(int qtKey);

// Shortcuts for the window's menu bar and a filter on every menu in it (made
// now: call after the menus are built).
void InstallLatinMnemonics(QMainWindow& window);

}  // namespace quorvane
