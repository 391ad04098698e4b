#pragma once

#include <QString>
#include <QStringList>
#include <deque>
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
  // The names the file choosers return in order; a cancel once they run out.
  std::deque<QString> openNames;
  std::deque<QString> saveNames;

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
    if (answers.empty()) return true;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void showError(QWidget*, const QString& title, const QString& text) override {
    lastTitle = title;
    errors << text;
  }
  std::optional<QString> chooseFileToOpen(QWidget*) override { return Next(openNames); }
  std::optional<QString> chooseFileToSave(QWidget*) override { return Next(saveNames); }

 private:
  static std::optional<QString> Next(std::deque<QString>& names) {
    if (names.empty()) return std::nullopt;
    QString name = names.front();
    names.pop_front();
    return name;
  }
};

}  // namespace romwriter
