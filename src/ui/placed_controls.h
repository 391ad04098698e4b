#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace romwriter {

class SpinEdit;

// Controls at fixed places on a page, each where the writer's users know it from the manual.
// Each control that a handler works on is given its control name as its object name.
void Place(QWidget* control, int left, int top, int width, int height);
QLabel* MakeLabel(QWidget* page, const QString& caption, int left, int top);
QPushButton* MakeButton(QWidget* page, const char* name, const QString& caption, int left, int top,
                        int width, int height);
QComboBox* MakeComboBox(QWidget* page, const char* name, const QStringList& items,
                        const QString& text, int left, int top, int width, int height);
QLineEdit* MakeReadOnlyEdit(QWidget* page, const char* name, int left, int top, int width,
                            int height);
SpinEdit* MakeSpinEdit(QWidget* page, const char* name, std::int32_t value, int left, int top);
QProgressBar* MakeProgressBar(QWidget* page, const char* name, int left, int top);

}  // namespace romwriter
