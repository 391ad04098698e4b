#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace romwriter {

// The modal boxes and file choosers through which the window talks to the user, and the
// beep. The window asks through this seam so that its tests can answer without a person.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual void beep() = 0;
  // One OK button, no icon.
  virtual void showMessage(QWidget* parent, const QString& title, const QString& text) = 0;
  // Yes the default, Esc answers No; closing the box by its title bar counts as Yes.
  virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text) = 0;
  // One OK button and the stop icon.
  virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;
  // A name typed by the user need not exist. std::nullopt when the user cancels.
  virtual std::optional<QString> chooseFileToOpen(QWidget* parent) = 0;
  // Asks before replacing an existing file. std::nullopt when the user cancels.
  virtual std::optional<QString> chooseFileToSave(QWidget* parent) = 0;
};

// The boxes and file dialogs of the desktop.
class QtDialogs final : public Dialogs {
 public:
  void beep() override;
  void showMessage(QWidget* parent, const QString& title, const QString& text) override;
  bool askYesNo(QWidget* parent, const QString& title, const QString& text) override;
  void showError(QWidget* parent, const QString& title, const QString& text) override;
  std::optional<QString> chooseFileToOpen(QWidget* parent) override;
  std::optional<QString> chooseFileToSave(QWidget* parent) override;
};

// The error box: stop icon, the application's title, the text with the full stop rule.
void ShowErrorBox(Dialogs& dialogs, QWidget* parent, const std::string& title,
                  std::string_view text);

}  // namespace romwriter
