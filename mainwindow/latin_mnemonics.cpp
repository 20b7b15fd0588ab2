/*
 * Makes Latin keys work menus with Russian mnemonics, using one table of keys and letters. For a
 * menu on the bar, the table turns its letter into an Alt shortcut on the window; inside menus and
 * submenus, one shared event filter sends an unclaimed Latin key on as the Russian letter. The
 * bar's letters are read once, at installation, but the items' letters at the key press.
 */
#include "mainwindow/latin_mnemonics.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <iterator>

namespace quorvane {

namespace {

struct KeyLetter {
  int key;
  char16_t letter;
};

// The standard Russian layout over the US one.
constexpr KeyLetter kLayout[] = {
    {Qt::Key_Q, u'Й'},         {Qt::Key_W, u'Ц'},           {Qt::Key_E, u'У'},
    {Qt::Key_R, u'К'},         {Qt::Key_T, u'Е'},           {Qt::Key_Y, u'Н'},
    {Qt::Key_U, u'Г'},         {Qt::Key_I, u'Ш'},           {Qt::Key_O, u'Щ'},
    {Qt::Key_P, u'З'},         {Qt::Key_BracketLeft, u'Х'}, {Qt::Key_BracketRight, u'Ъ'},
    {Qt::Key_A, u'Ф'},         {Qt::Key_S, u'Ы'},           {Qt::Key_D, u'В'},
    {Qt::Key_F, u'А'},         {Qt::Key_G, u'П'},           {Qt::Key_H, u'Р'},
    {Qt::Key_J, u'О'},         {Qt::Key_K, u'Л'},           {Qt::Key_L, u'Д'},
    {Qt::Key_Semicolon, u'Ж'}, {Qt::Key_Apostrophe, u'Э'},  {Qt::Key_Z, u'Я'},
    {Qt::Key_X, u'Ч'},         {Qt::Key_C, u'С'},           {Qt::Key_V, u'М'},
    {Qt::Key_B, u'И'},         {Qt::Key_N, u'Т'},           {Qt::Key_M, u'Ь'},
    {Qt::Key_Comma, u'Б'},     {Qt::Key_Period, u'Ю'},      {Qt::Key_QuoteLeft, u'Ё'},
};

// The underlined letter of an item's text ("&Файл" gives "Ф"), capital; null for none.
QChar Mnemonic(const QString& text) {
  // The bound keeps a trailing "&" from being read past. A doubled "&&" is a literal sign and is
  // skipped whole, so "A&&B &C" gives "C".
  for (qsizetype k = 0; k + 1 < text.size(); ++k) {
    if (text[k] != u'&') continue;
    if (text[k + 1] == u'&') {
      ++k;
      continue;
    }
    return text[k + 1].toUpper();
  }
  return {};
}

// Looks at this menu's own items, not those of its submenus; a hidden item does not claim its
// letter.
bool HasMnemonic(const QMenu& menu, QChar letter) {
  for (const QAction* action : menu.actions())
    if (action->isVisible() && Mnemonic(action->text()) == letter) return true;
  return false;
}

// Inside an open menu: a Latin key no item of the menu takes becomes the
// Russian letter on it, which the menu then handles as its own.
class MenuKeys : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!menu || event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier && mods != Qt::AltModifier)
      return false;
    const QChar russian = RussianLetterOnKey(key->key());
    // Under a Russian layout the key brings this letter already. The test also stops recursion:
    // the event sent below passes through this same filter, and its text equals the letter.
    if (russian.isNull() || key->text() == QString(russian) ||
        key->text().compare(QString(russian), Qt::CaseInsensitive) == 0)
      return false;
    const QString latin = key->text().toUpper();
    // Asked before the Russian letter, so a Latin mnemonic wins when the menu has both.
    if (latin.size() == 1 && HasMnemonic(*menu, latin[0])) return false;
    if (!HasMnemonic(*menu, russian)) return false;
    QKeyEvent translated(QEvent::KeyPress, key->key(), key->modifiers(), QString(russian));
    QCoreApplication::sendEvent(menu, &translated);
    // The original press is swallowed, or the menu would handle one key twice.
    return true;
  }
};

void FilterMenus(QMenu* menu, MenuKeys* keys) {
  menu->installEventFilter(keys);
  for (QAction* action : menu->actions())
    if (QMenu* sub = action->menu()) FilterMenus(sub, keys);
}

}  // namespace

QChar RussianLetterOnKey(int qtKey) {
  for (const KeyLetter& entry : kLayout)
    if (entry.key == qtKey) return QChar(entry.letter);
  return {};
}

void InstallLatinMnemonics(QMainWindow& window) {
  auto* keys = new MenuKeys(&window);
  QMenuBar* bar = window.menuBar();
  for (QAction* top : bar->actions()) {
    QMenu* menu = top->menu();
    if (!menu) continue;
    FilterMenus(menu, keys);
    // A menu without a mnemonic gives a null letter, which matches no table entry, so it gets no
    // shortcut.
    const QChar letter = Mnemonic(top->text());
    for (const KeyLetter& entry : kLayout) {
      if (QChar(entry.letter) != letter) continue;
      auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(entry.key)), &window);
      shortcut->setObjectName(QStringLiteral("LatinKey_") + menu->objectName());
      QObject::connect(shortcut, &QShortcut::activated, bar, [bar, top] {
        // Tested at the key press, since a menu may be disabled or hidden after installation.
        if (top->isEnabled() && top->isVisible()) bar->setActiveAction(top);
      });
    }
  }
}

}  // namespace quorvane
