#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/dialogs.h"

namespace romwriter {

// Answers the window's boxes and file choosers without a person, and keeps what was shown.
class RecordingDialogs final : public Dialogs {
 public:
  int beeps = 0;
  QStringList messages;
  QStringList questions;
  std::vector<DefaultAnswer> questionDefaults;
  QStringList errors;
  QString lastTitle;
  // Answers to the Yes/No questions in order; Yes once they run out.
  std::deque<bool> answers;
  // Runs while a Yes/No box is open, before its answer: there a test lets the window's events
  // run, as a modal box's own event loop does.
  std::function<void()> whileAsking;
  // The names the file choosers return in order; a cancel once they run out.
  std::deque<QString> openNames;
  std::deque<QString> saveNames;
  // The folders the folder chooser returns in order; a cancel once they run out.
  std::deque<QString> folderNames;
  // The last file names the choosers were given to start from (or proposed).
  QString lastOpenStart;
  QString lastSaveStart;
  // Answers to the question about unsaved edits in order; Cancel once they run out.
  std::deque<UnsavedEditsChoice> unsavedEditsAnswers;
  // Answers to the question of a record file's format in order; a cancel once they run out.
  std::deque<std::optional<int>> recordFormatAnswers;

  void beep() override { ++beeps; }
  void showMessage(QWidget*, const QString& title, const QString& text) override {
    lastTitle = title;
    messages << text;
  }
  bool askYesNo(QWidget*, const QString& title, const QString& text,
                DefaultAnswer defaultAnswer) override {
    lastTitle = title;
    questions << text;
    questionDefaults.push_back(defaultAnswer);
    if (whileAsking) whileAsking();
    return Next(answers, true);
  }
  UnsavedEditsChoice askUnsavedEdits(QWidget*, const QString& title, const QString& text) override {
    lastTitle = title;
    questions << text;
    return Next(unsavedEditsAnswers, UnsavedEditsChoice::Cancel);
  }
  std::optional<int> chooseRecordFormat(QWidget*, const QString& title,
                                        const QString& text) override {
    lastTitle = title;
    questions << text;
    return Next<std::optional<int>>(recordFormatAnswers, std::nullopt);
  }
  void showError(QWidget*, const QString& title, const QString& text) override {
    lastTitle = title;
    errors << text;
  }
  std::optional<QString> chooseFileToOpen(QWidget*, const QString& lastName) override {
    lastOpenStart = lastName;
    return Next<std::optional<QString>>(openNames, std::nullopt);
  }
  std::optional<QString> chooseFileToSave(QWidget*, const QString& lastName) override {
    lastSaveStart = lastName;
    return Next<std::optional<QString>>(saveNames, std::nullopt);
  }
  std::optional<QString> chooseFileToSaveAs(QWidget*, const QString& proposedName) override {
    lastSaveStart = proposedName;
    return Next<std::optional<QString>>(saveNames, std::nullopt);
  }
  std::optional<QString> chooseFolder(QWidget*, const QString&) override {
    return Next<std::optional<QString>>(folderNames, std::nullopt);
  }

 private:
  template <typename Answer, typename Queue>
  static Answer Next(Queue& queue, Answer whenEmpty) {
    if (queue.empty()) return whenEmpty;
    Answer answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

}  // namespace romwriter
