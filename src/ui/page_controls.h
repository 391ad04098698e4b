#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace romwriter {

class SpinEdit;

// The pages' controls, made alike; the pages' layouts place them. Each control that a
// handler works on is given its control name as its object name.
QLabel* MakeLabel(QWidget* page, const QString& caption);
QPushButton* MakeButton(QWidget* page, const char* name, const QString& caption);
// A button that opens its menu (empty, for the caller to fill), with room for its caption beside
// the menu's arrow.
QToolButton* MakeMenuButton(QWidget* page, const char* name, const QString& caption);
QComboBox* MakeComboBox(QWidget* page, const char* name, const QStringList& items,
                        const QString& text);
// A display as wide as `widestText`.
QLineEdit* MakeReadOnlyEdit(QWidget* page, const char* name, const QString& widestText);
SpinEdit* MakeSpinEdit(QWidget* page, const char* name, std::int32_t value);
QProgressBar* MakeProgressBar(QWidget* page, const char* name);

}  // namespace romwriter
