// The start-up yardstick: a bare Qt Widgets window as large as the worksheet,
// with the same menu bar, style and font, and nothing else. Quits after its
// first paint, as the program does under the benchmark.

#include <QApplication>
#include <QFont>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>

#include "widgets/first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Лабораторная работа №1"));
  auto* client = new QWidget(&window);
  client->setFixedSize(592, 434);
  window.setCentralWidget(client);
  const struct {
    const char* menu;
    const char* submenu;  // items after the submenu's name go into it
    std::initializer_list<const char*> items;
  } menus[] = {
      {"&Файл", nullptr, {"&Экспортировать результат в файл"}},
      {nullptr,
       "&Редактирование базы",
       {"&Добавить триггер", "&Редактировать триггер", "&Удалить триггер", "&Изменить пароль",
        "&Ввести пароль"}},
      {nullptr, nullptr, {"Прекратить &заполнение", "В&ыход"}},
      {"&Выполнение", nullptr, {"&Синхронный", "&Асинхронный"}},
      {"В&ид", nullptr, {"&Крупнее", "&Мельче", "&Обычный размер"}},
      {"&Помощь",
       nullptr,
       {"&Общие сведения", "&RS-триггер", "&CT-триггер", "&Пример триггеров",
        "&Сокращённая таблица переходов", "&Матрица переходов триггера",
        "Составление &графа переходов", "Минимизация с помощью карт &Карно", "О &заполнении формы",
        "Об &авторах"}},
  };
  QMenu* current = nullptr;
  for (const auto& m : menus) {
    if (m.menu) current = window.menuBar()->addMenu(QString::fromUtf8(m.menu));
    QMenu* target = m.submenu ? current->addMenu(QString::fromUtf8(m.submenu)) : current;
    for (const char* item : m.items) target->addAction(QString::fromUtf8(item));
  }
  window.layout()->setSizeConstraint(QLayout::SetFixedSize);
  window.adjustSize();
  quorvane::QuitAfterFirstPaintIfAsked(&window);
  window.show();
  return app.exec();
}
