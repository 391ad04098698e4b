/*
 * Collects every caption a window shows by walking the window and then each of its descendant
 * widgets in findChildren order. Each widget gives its title if it is a window, its tooltip, and
 * the text its kind of widget carries. TextCollector strips accelerator marks and surrounding
 * whitespace and drops empty and repeated texts, so the first occurrence of a text fixes its place
 * in the list.
 */
#include "ui/control_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QTreeWidget>

namespace romwriter {
namespace {

// The one "&" of a caption marks its accelerator; "&&" is a shown ampersand.
QString WithoutAccelerator(const QString& caption) {
  QString text;
  for (qsizetype at = 0; at < caption.size(); ++at) {
    // An "&" with a character after it is skipped and that character kept: "&&" yields one "&",
    // "&Open" yields "Open"; a trailing "&" stays as it is.
    if (caption[at] == u'&' && at + 1 < caption.size()) ++at;
    text += caption[at];
  }
  return text;
}

class TextCollector {
 public:
  void add(const QString& text) {
    const QString shown = WithoutAccelerator(text).trimmed();
    if (!shown.isEmpty() && !m_texts.contains(shown)) m_texts << shown;
  }

  void addActions(const QList<QAction*>& actions) {
    for (const QAction* action : actions) {
      // A menu item shows its shortcut after a tab.
      add(action->text().section(u'\t', 0, 0));
      // Submenus are walked recursively, so a nested menu's items follow the item that opens it.
      if (const QMenu* menu = action->menu()) addActions(menu->actions());
    }
  }

  void addControl(const QWidget& control) {
    if (control.isWindow()) add(control.windowTitle());
    add(control.toolTip());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) add(button->text());
    if (const auto* label = qobject_cast<const QLabel*>(&control)) add(label->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) add(group->title());
    if (const auto* tabs = qobject_cast<const QTabBar*>(&control)) {
      for (int tab = 0; tab < tabs->count(); ++tab) add(tabs->tabText(tab));
    }
    if (const auto* list = qobject_cast<const QTreeWidget*>(&control)) {
      const QTreeWidgetItem* header = list->headerItem();
      for (int column = 0; column < header->columnCount(); ++column) add(header->text(column));
    }
    if (const auto* bar = qobject_cast<const QMenuBar*>(&control)) addActions(bar->actions());
    // A menu's own actions are not collected here; they are reached only through the recursion
    // over an action's menu() in addActions.
    if (qobject_cast<const QMenu*>(&control) == nullptr) addActions(control.actions());
  }

  QStringList texts() const { return m_texts; }

 private:
  QStringList m_texts;
};

}  // namespace

QStringList ControlTexts(const QWidget& window) {
  TextCollector collector;
  collector.addControl(window);
  for (const QWidget* control : window.findChildren<QWidget*>()) collector.addControl(*control);
  return collector.texts();
}

}  // namespace romwriter
