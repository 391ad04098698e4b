#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

#include "writer/operator_panel.h"

class QWidget;

namespace romwriter {

// The answers to the question about edits not yet saved.
enum class UnsavedEditsChoice { Save, Discard, Cancel };

// The modal boxes and file choosers through which the window talks to the user, and the
// beep. The window asks through this seam so that its tests can answer without a person.
class Dialogs {
 public:
  virtual ~Dialogs() = default;

  virtual void beep() = 0;
  // One OK button, no icon.
  virtual void showMessage(QWidget* parent, const QString& title, const QString& text) = 0;
  // Enter answers the default, Esc answers No; closing the box by its title bar counts as the
  // default.
  virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text,
                        DefaultAnswer defaultAnswer) = 0;
  // Save, discard or cancel: Save the default, Esc and the title bar cancel.
  virtual UnsavedEditsChoice askUnsavedEdits(QWidget* parent, const QString& title,
                                             const QString& text) = 0;
  // Intel HEX or S-records for a file whose name does not tell: the item index of
  // format_choice.h, or std::nullopt when the user cancels (Esc, the title bar).
  virtual std::optional<int> chooseRecordFormat(QWidget* parent, const QString& title,
                                                const QString& text) = 0;
  // One OK button and the stop icon.
  virtual void showError(QWidget* parent, const QString& title, const QString& text) = 0;
  // Both file choosers open in the folder of `lastName` (the file last used, may be empty).
  // A name typed by the user need not exist. std::nullopt when the user cancels.
  virtual std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& lastName) = 0;
  // Asks before replacing an existing file. std::nullopt when the user cancels.
  virtual std::optional<QString> chooseFileToSave(QWidget* parent, const QString& lastName) = 0;
  // The same, opening in the folder of `proposedName` with its file name filled in.
  virtual std::optional<QString> chooseFileToSaveAs(QWidget* parent,
                                                    const QString& proposedName) = 0;
  // A folder that exists, under the caption. std::nullopt when the user cancels.
  virtual std::optional<QString> chooseFolder(QWidget* parent, const QString& caption) = 0;
};

// The boxes and file dialogs of the desktop.
class QtDialogs final : public Dialogs {
 public:
  void beep() override;
  void showMessage(QWidget* parent, const QString& title, const QString& text) override;
  bool askYesNo(QWidget* parent, const QString& title, const QString& text,
                DefaultAnswer defaultAnswer) override;
  UnsavedEditsChoice askUnsavedEdits(QWidget* parent, const QString& title,
                                     const QString& text) override;
  std::optional<int> chooseRecordFormat(QWidget* parent, const QString& title,
                                        const QString& text) override;
  void showError(QWidget* parent, const QString& title, const QString& text) override;
  std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& lastName) override;
  std::optional<QString> chooseFileToSave(QWidget* parent, const QString& lastName) override;
  std::optional<QString> chooseFileToSaveAs(QWidget* parent, const QString& proposedName) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& caption) override;
};

// The file's name on a line of its own, then the text for the system's error code.
std::string FileErrorText(const QString& fileName, int code);

// The error box: stop icon, the application's title, the text with the full stop rule.
void ShowErrorBox(Dialogs& dialogs, QWidget* parent, const std::string& title,
                  std::string_view text);

}  // namespace romwriter
