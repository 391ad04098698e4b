// The window's boxes, questions, status texts, editor lines and log in English: this process
// speaks English from the start (the language is chosen once a process), with the catalog the
// build compiled beside bin/.

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QtTest>

#include "japanese_text.h"
#include "platform/translation.h"
#include "ui/editor_page.h"
#include "window_fixture.h"

namespace romwriter {

class WindowEnglishTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(UseLanguage(Language::English)); }

  void init() { m_window = &m_fixture.emplace().open(); }

  // Whatever the window showed holds no Japanese, and holds the English expected.
  void cleanup() {
    const RecordingDialogs& dialogs = m_fixture->dialogs;
    const QStringList shown = dialogs.messages + dialogs.questions + dialogs.errors +
                              QStringList{m_window->StatusText(), m_window->Log().Text(),
                                          Find<EditorPage>(*m_window, "TabSheet3")->CursorText()};
    for (const QString& text : shown) QVERIFY2(!HoldsJapanese(text), qPrintable(text));
    QVERIFY2(shown.join(u'\n').contains(m_expected), qPrintable(m_expected));
    m_fixture.reset();
  }

  void helpBoxes() {
    MenuItem(*m_window, "HelpMenu", QStringLiteral("&Keys"))->trigger();
    MenuItem(*m_window, "HelpMenu", QStringLiteral("&About"))->trigger();
    QCOMPARE(m_fixture->dialogs.messages.size(), 2);
    m_expected = QStringLiteral("press the focused button");
  }

  void addressThatIsNoAddress() {
    Find<QLineEdit>(*m_window, "SpinEdit1")->setText(QStringLiteral("0x"));
    m_expected = QStringLiteral("Start address \"0x\" is not an address");
  }

  // The writer's own texts come from the core; the log frames them with the window's.
  void operationThatCannotOpenItsPort() {
    Find<QComboBox>(*m_window, "ComboBox1")->setEditText(QStringLiteral("/nonexistent/ttyX"));
    MenuItem(*m_window, "WriterMenu", QStringLiteral("Blan&k check"))->trigger();
    QVERIFY(WaitForTheOperation(*m_window));
    QCOMPARE(m_fixture->dialogs.messages.size(), 1);
    m_expected = QStringLiteral("result port not opened");
  }

  // Edits not yet saved: reading the chip over them is declined, then closing is cancelled.
  void questionsAboutUnsavedEdits() {
    QVERIFY(Find<EditorPage>(*m_window, "TabSheet3")->Fill(QStringLiteral("0 0 12")));
    m_fixture->dialogs.answers = {false};
    MenuItem(*m_window, "WriterMenu", QStringLiteral("&Read chip into PC buffer"))->trigger();
    QVERIFY(WaitForTheOperation(*m_window));
    QCOMPARE(m_window->StatusText(), QStringLiteral("Cancelled"));
    m_fixture->dialogs.unsavedEditsAnswers = {UnsavedEditsChoice::Cancel};
    QVERIFY(!m_window->close());
    QCOMPARE(m_fixture->dialogs.questions.size(), 2);
    m_expected = QStringLiteral("The buffer has unsaved edits. Save them?");
  }

  void editorRefusals() {
    auto* editor = Find<EditorPage>(*m_window, "TabSheet3");
    QVERIFY(!editor->Fill(QStringLiteral("10 0 FF")));
    QVERIFY(editor->CursorText().startsWith(QStringLiteral("Start is after end: ")));
    QVERIFY(!editor->GoToAddress(QStringLiteral("zz")));
    m_expected = QStringLiteral("Not an address: zz");
  }

  void recordsWithoutARange() {
    Find<QLineEdit>(*m_window, "SpinEdit1")->setText(QStringLiteral("x"));
    m_fixture->dialogs.saveNames = {m_fixture->filePath(QStringLiteral("range.hex"))};
    Find<EditorPage>(*m_window, "TabSheet3")->SaveRecordsClick();
    QCOMPARE(m_fixture->dialogs.errors.size(), 1);
    m_expected = QStringLiteral("There is no range to save");
  }

 private:
  std::optional<WindowFixture> m_fixture;
  Tmain* m_window = nullptr;
  QString m_expected;
};

}  // namespace romwriter

QTEST_MAIN(romwriter::WindowEnglishTest)
#include "window_english_test.moc"
