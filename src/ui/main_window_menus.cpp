// The menu bar: every button's and every editor tool's action, with its shortcut, so that the
// whole window can be worked from the keyboard, and the help on the keys and the version.
// A menu item calls the same handler as its button.

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/log_page.h"
#include "ui/main_window.h"
#include "ui/rom_identity.h"
#include "ui/production_dialog.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"

namespace romwriter {
namespace {

constexpr int kWriterPageIndex = 0;
constexpr int kEditorPageIndex = 1;

// The keys of the grid and the pages, which no menu item stands for.
const char kGridKeys[] =
    "Tab、矢印、Home、End\tバッファ編集の表でバイトを移動\n"
    "Ctrl+Home、Ctrl+End\t0000、7FFF へ\n"
    "Enter\tフォーカスのあるボタンを押す\n";

QString ShortcutText(const QAction& action) {
  QStringList keys;
  for (const QKeySequence& key : action.shortcuts()) keys << key.toString(QKeySequence::NativeText);
  return keys.join(UiText("、"));
}

// A menu item's text without its accelerator mark ("(&K)" or "&") and the shortcut shown after
// the tab.
QString PlainText(const QAction& action) {
  static const QRegularExpression mark(QStringLiteral("\\(&.\\)"));
  QString text = action.text().section(u'\t', 0, 0);
  text.remove(mark);
  text.remove(u'&');
  return text;
}

// The shortcut an item only shows, when the key belongs to a control's own action.
QString ShownShortcut(const QAction& action) { return action.text().section(u'\t', 1); }

}  // namespace

void Tmain::CreateMenus() {
  m_menuBar = new QMenuBar(this);
  m_menuBar->setObjectName(QStringLiteral("MenuBar"));
  const auto add = [this](QMenu* menu, const QString& text, const QKeySequence& key, auto handler,
                          bool whileIdleOnly = true) {
    QAction* action = menu->addAction(text);
    action->setShortcut(key);
    connect(action, &QAction::triggered, this, handler);
    if (whileIdleOnly) m_idleOnlyActions.push_back(action);
    return action;
  };

  QMenu* file = m_menuBar->addMenu(UiText("ファイル(&F)"));
  file->setObjectName(QStringLiteral("FileMenu"));
  add(file, UiText("イメージファイルを選択(&O)…"), QKeySequence::Open,
      [this] { m_writerPage->Button5Click(); });
  add(file, UiText("バッファに読込(&L)"), QKeySequence(), &Tmain::LoadButtonClick);
  add(file, UiText("16ビットのレーンを結合して読込(&J)…"), QKeySequence(),
      [this] { JoinLanesClick(2); });
  add(file, UiText("32ビットのレーンを結合して読込…"), QKeySequence(),
      [this] { JoinLanesClick(4); });
  QMenu* recent = m_recentFilesButton->menu();
  file->addMenu(recent);
  m_idleOnlyActions.push_back(recent->menuAction());
  file->addSeparator();
  // A chip read is saved as people compare dumps: the chip's own bytes, offered first.
  add(file, UiText("ROMサイズで保存(&R)…"), QKeySequence(), [this] {
    ShowPage(kEditorPageIndex);
    m_editorPage->SaveChipSizeClick();
  });
  add(file, UiText("バッファを保存(&S)…"), QKeySequence::Save, [this] {
    ShowPage(kEditorPageIndex);
    m_editorPage->Button3Click();
  });
  add(file, UiText("範囲をHEX/Sで保存(&H)…"), QKeySequence(), [this] {
    ShowPage(kEditorPageIndex);
    m_editorPage->SaveRecordsClick();
  });
  file->addSeparator();
  add(file, UiText("ログをコピー"), QKeySequence(), [this] { m_logPage->CopyLog(); });
  add(file, UiText("ログを保存…"), QKeySequence(), [this] { m_logPage->SaveLog(); });
  file->addSeparator();
  add(
      file, UiText("終了(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q),
      [this] { m_writerPage->Button4click(); }, false);

  // The editor's tools keep their keys on the editor page; from the menu they first turn to
  // it, so that they work on the grid as it shows the buffer.
  QMenu* edit = m_menuBar->addMenu(UiText("編集(&E)"));
  edit->setObjectName(QStringLiteral("EditMenu"));
  for (QAction* tool : m_editorPage->actions()) {
    add(edit, tool->text() + u'\t' + ShortcutText(*tool), QKeySequence(), [this, tool] {
      ShowPage(kEditorPageIndex);
      tool->trigger();
    });
  }

  QMenu* writer = m_menuBar->addMenu(UiText("ライター(&W)"));
  writer->setObjectName(QStringLiteral("WriterMenu"));
  // Each button's caption with its menu letter, and a key of its own, so that the operations
  // run from the keyboard at the bench.
  struct Operation {
    const char* text;
    QKeySequence key;
    void (WriterPage::*handler)();
  };
  const Operation operations[] = {
      {"PCからライタにデータを転送しROMに書き込む(&F)", Qt::Key_F5, &WriterPage::Button1Click},
      {"ＰＣのバッファの内容をＲＯＭに書きこむ(&B)", Qt::Key_F6, &WriterPage::Button2Click},
      {"ROMライタ内のデータをROMに書き込む(&M)", Qt::Key_F7, &WriterPage::B2Click},
      {"PCからROMライターにデータを転送する(&U)", Qt::Key_F8, &WriterPage::B3Click},
      {nullptr, {}, nullptr},
      {"ROMの内容を読み出しPCに転送する(&R)", Qt::Key_F9, &WriterPage::Button8Click},
      {"ROMの内容をROMライター内に読み出す(&I)", Qt::SHIFT | Qt::Key_F9, &WriterPage::Button9Click},
      {"ROMライタ内のデータとROMの比較(&C)", Qt::CTRL | Qt::SHIFT | Qt::Key_C,
       &WriterPage::Button11Click},
      {"ROMのブランクチェック(&K)", Qt::CTRL | Qt::Key_B, &WriterPage::B8Click},
      {"ROMとバッファを照合(&V)", Qt::CTRL | Qt::SHIFT | Qt::Key_V, &WriterPage::Button13Click},
      {nullptr, {}, nullptr},
      {"ポート確認(&T)…", {}, &WriterPage::PortHelperClick},
  };
  for (const auto& [text, key, handler] : operations) {
    if (text == nullptr) {
      writer->addSeparator();
      continue;
    }
    add(writer, UiText(text), key, [this, handler] { (m_writerPage->*handler)(); });
  }
  add(writer, UiText("量産(&P)…"), QKeySequence(Qt::CTRL | Qt::Key_P),
      [this] { OpenProductionDialog(); });

  QMenu* view = m_menuBar->addMenu(UiText("表示(&V)"));
  view->setObjectName(QStringLiteral("ViewMenu"));
  for (int page = 0; page < PageControl1->count(); ++page) {
    add(
        view, PageControl1->tabText(page), QKeySequence(Qt::ALT | (Qt::Key_1 + page)),
        [this, page] { ShowPage(page); }, false);
  }
  view->addSeparator();
  CreateLanguageMenu(view);
  m_romIdentity->AddMenuItem(view);
  view->addSeparator();
  // The page turns from anywhere in the window, the grid included, which keeps Tab for itself.
  QAction* next = add(
      view, UiText("次のページ"), QKeySequence(), [this] { TurnPage(+1); }, false);
  next->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)});
  QAction* previous = add(
      view, UiText("前のページ"), QKeySequence(), [this] { TurnPage(-1); }, false);
  previous->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                          QKeySequence(Qt::CTRL | Qt::Key_PageUp)});

  QMenu* help = m_menuBar->addMenu(UiText("ヘルプ(&H)"));
  help->setObjectName(QStringLiteral("HelpMenu"));
  add(
      help, UiText("キー操作(&K)…"), QKeySequence::HelpContents, [this] { ShowKeys(); }, false);
  add(
      help, UiText("バージョン情報(&A)…"), QKeySequence(), [this] { ShowVersion(); }, false);
}

void Tmain::CreateLanguageMenu(QMenu* view) {
  QMenu* languages = view->addMenu(UiText("言語"));
  languages->setObjectName(QStringLiteral("LanguageMenu"));
  auto* group = new QActionGroup(languages);
  const std::pair<const char*, std::optional<Language>> choices[] = {
      {"自動（ロケールに従う）", std::nullopt},
      {"日本語", Language::Japanese},
      {"English", Language::English},
  };
  for (std::size_t item = 0; item < m_languageActions.size(); ++item) {
    const auto& [text, language] = choices[item];
    QAction* action = group->addAction(UiText(text));
    action->setCheckable(true);
    connect(action, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
    languages->addAction(action);
    m_languageActions[item] = action;
  }
  ShowLanguageChoice();
}

// From the writer page, whose ROM type and range it programs, with the buffer as the editor
// left it; the window waits while it is open.
QDialog* Tmain::OpenProductionDialog() {
  ShowPage(kWriterPageIndex);
  // One dialog for the window's life: its next serial number and counters go on from where
  // the last opening left them.
  if (m_productionDialog == nullptr) {
    m_productionDialog =
        new ProductionDialog(*this, *m_writerPage, m_dialogs, m_settingsPath, this);
  }
  m_productionDialog->open();
  return m_productionDialog;
}

void Tmain::ShowPage(int index) {
  if (!OperationRunning()) PageControl1->setCurrentIndex(index);
}

// A table, so that the keys stand in one column and what they do in the next, in any font.
QString Tmain::KeysText() const {
  QString rows;
  const auto row = [&rows](const QString& keys, const QString& what) {
    rows += QStringLiteral("<tr><td style=\"padding-right: 16px\">%1</td><td>%2</td></tr>")
                .arg(keys.toHtmlEscaped(), what.toHtmlEscaped());
  };
  for (const QAction* title : m_menuBar->actions()) {
    for (const QAction* item : title->menu()->actions()) {
      const QString keys = item->shortcuts().isEmpty() ? ShownShortcut(*item) : ShortcutText(*item);
      if (!keys.isEmpty()) row(keys, PlainText(*item));
    }
  }
  for (const QString& line : UiText(kGridKeys).split(u'\n', Qt::SkipEmptyParts)) {
    row(line.section(u'\t', 0, 0), line.section(u'\t', 1));
  }
  return QStringLiteral("<table>%1</table>").arg(rows);
}

void Tmain::ShowKeys() { m_dialogs.showMessage(this, QString::fromStdString(m_title), KeysText()); }

void Tmain::ShowVersion() {
  m_dialogs.showMessage(
      this, QString::fromStdString(m_title),
      UiText("romwriter Ver%1\nEPROM/EEPROM ライター制御ソフト").arg(VersionText()));
}

}  // namespace romwriter
