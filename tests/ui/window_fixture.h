#pragma once

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "recording_dialogs.h"
#include "ui/editor_page.h"
#include "ui/main_window.h"
#include "ui/spin_edit.h"
#include "ui/string_grid.h"

namespace romwriter {

// One window of the program as if it ran from a folder of its own: the settings file lies
// in a fresh temporary folder beside the program's path.
class WindowFixture {
 public:
  WindowFixture() : m_programPath(m_dir.filePath(QStringLiteral("romwriter")).toStdString()) {}

  std::string programPath() const { return m_programPath; }
  QString settingsPath() const { return m_dir.filePath(QStringLiteral("romwriter.ini")); }
  QString filePath(const QString& name) const { return m_dir.filePath(name); }

  void writeSettings(const QByteArray& bytes) const { writeFile(settingsPath(), bytes); }
  static void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }

  // `beforeShowing` sets the window up as a program's start does before it shows the window.
  Tmain& open(const std::function<void(Tmain&)>& beforeShowing = {}) {
    m_window = std::make_unique<Tmain>(m_programPath, dialogs);
    if (beforeShowing) beforeShowing(*m_window);
    m_window->show();
    m_window->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(m_window.get())); }();
    return *m_window;
  }
  Tmain& window() { return *m_window; }

  RecordingDialogs dialogs;

 private:
  QTemporaryDir m_dir;
  std::string m_programPath;
  std::unique_ptr<Tmain> m_window;
};

// A control of the window, found by the name the user's side knows it by.
template <typename Control>
Control* Find(const QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  if (control == nullptr) qFatal("the window has no control %s", name);
  return control;
}

// A menu's item, found by the start of its text (accelerator marks included).
inline QAction* MenuItem(const Tmain& w, const char* menu, const QString& text) {
  for (QAction* item : Find<QMenu>(w, menu)->actions()) {
    if (item->text().startsWith(text)) return item;
  }
  qFatal("the menu %s has no item %s", menu, qPrintable(text));
}

// The window set on a writer's port with a 2764 (the shortest runs), as the user sets the
// boxes.
inline void UseWriter2764(Tmain& window, const std::string& port) {
  Find<QComboBox>(window, "ComboBox1")->setEditText(QString::fromStdString(port));
  Find<QComboBox>(window, "ComboBox2")->setEditText(QStringLiteral("2764"));
  window.ApplyRomType();
}

// Lets the window's events run until the writer operation it runs, if any, has ended, as it
// runs on a thread of its own; false when it outlasts `timeout`.
inline bool WaitForTheOperation(const Tmain& window, int timeout = 20000) {
  return QTest::qWaitFor([&] { return !window.OperationRunning(); }, timeout);
}

// Clicks an operation's button and waits for the operation it starts to end.
inline bool RunButton(const Tmain& window, const char* button) {
  Find<QPushButton>(window, button)->click();
  return WaitForTheOperation(window);
}

// The file format choices of the radio group, by index.
inline QButtonGroup* RadioGroupItems(const QWidget& window) {
  return Find<QGroupBox>(window, "RadioGroup1")->findChild<QButtonGroup*>();
}

// A pick from the ROM type box's list, as the user makes it: open the list, choose, Return.
inline void PickFromList(QComboBox* combo, const QString& text) {
  combo->showPopup();
  const int row = combo->findText(text);
  combo->view()->setCurrentIndex(combo->model()->index(row, 0));
  QTest::keyClick(combo->view(), Qt::Key_Return);
}

// Types one key at a time into whatever has the focus, as the focus may move between keys.
inline void TypeKeys(const QString& keys) {
  for (QChar key : keys) {
    QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
  }
}

}  // namespace romwriter
