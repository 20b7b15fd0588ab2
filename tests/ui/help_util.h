#pragma once
// The Help menu's topics as the window tests expect them: the menu entry, the topic
// text it opens and the pages the topic shows in order.

#include <QList>
#include <QString>
#include <QStringList>

namespace quorvane::test {

struct HelpTopicCase {
  QString action;  // objectName of the Help menu entry
  QString topic;
  QStringList pages;  // upper case, as the page files are named
};

const QList<HelpTopicCase>& HelpTopicCases();

}  // namespace quorvane::test
