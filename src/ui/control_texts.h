#pragma once

#include <QStringList>

class QWidget;

namespace romwriter {

// Every text that a window and its controls show: its title and its dialogs', the captions of its
// buttons, labels, boxes, tabs, menus and menu items (without the shortcut shown beside one), the
// headers of its lists, and every control's tooltip, once each, in the order of the controls.
// A caption's accelerator mark is left out; a text of several lines stays one entry.
QStringList ControlTexts(const QWidget& window);

}  // namespace romwriter
