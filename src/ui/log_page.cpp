/*
 * Builds the log page: a read-only, unwrapped view of the operation log, with buttons to copy it,
 * save it and open the log file. The view is filled once from the entries already kept, then
 * follows the log's added signal and scrolls to the newest line. Saving writes the whole log text
 * as UTF-8 in one atomic save. A failure to save or to open shows an error box captioned with the
 * title.
 */
#include "ui/log_page.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

#include "image/io_error.h"
#include "platform/atomic_file.h"
#include "ui/dialogs.h"
#include "ui/operation_log.h"
#include "ui/ui_text.h"

namespace romwriter {

LogPage::LogPage(const OperationLog& log, Dialogs& dialogs, const std::string& title,
                 QString logFilePath, QWidget* parent)
    : QWidget(parent),
      m_log(log),
      m_dialogs(dialogs),
      m_title(title),
      m_logFilePath(std::move(logFilePath)) {
  setObjectName(QStringLiteral("LogPage"));
  m_view = new QPlainTextEdit(this);
  m_view->setObjectName(QStringLiteral("LogView"));
  m_view->setReadOnly(true);
  m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* copy = new QPushButton(UiText("コピー"), this);
  copy->setObjectName(QStringLiteral("LogCopyButton"));
  copy->setToolTip(UiText("ログをクリップボードにコピーします（ライターとは通信しません）"));
  auto* save = new QPushButton(UiText("保存"), this);
  save->setObjectName(QStringLiteral("LogSaveButton"));
  save->setToolTip(UiText("ログをUTF-8のテキストファイルに保存します（ライターとは通信しません）"));
  auto* open = new QPushButton(UiText("ログファイルを開く"), this);
  open->setObjectName(QStringLiteral("LogOpenFileButton"));
  open->setToolTip(
      UiText("ログファイル %1 を開きます（ライターとは通信しません）").arg(m_logFilePath));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(copy);
  buttons->addWidget(save);
  buttons->addWidget(open);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_view);
  layout->addLayout(buttons);

  // Entries already in the log are shown here, before the connection below, so each appears once:
  // the old ones from this loop, later ones from the signal.
  for (const OperationLog::Entry& entry : m_log.Entries()) {
    m_view->appendPlainText(OperationLog::LineOf(entry));
  }
  connect(&m_log, &OperationLog::added, this, [this](const OperationLog::Entry& entry) {
    m_view->appendPlainText(OperationLog::LineOf(entry));
    // Scrolls to the bottom so the newest line is in sight.
    m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->maximum());
    // The cursor at the end of a line longer than the view (a ROM's match, a path) would keep
    // the view scrolled to the right, the times and the starts of the lines out of sight.
    QTextCursor start = m_view->textCursor();
    start.movePosition(QTextCursor::End);
    start.movePosition(QTextCursor::StartOfBlock);
    m_view->setTextCursor(start);
  });
  connect(copy, &QPushButton::clicked, this, &LogPage::CopyLog);
  connect(save, &QPushButton::clicked, this, &LogPage::SaveLog);
  connect(open, &QPushButton::clicked, this, &LogPage::OpenLogFile);
}

void LogPage::OpenLogFile() {
  // The desktop is asked only for an existing file; a missing file and a failed open both end in
  // the same error box naming the path.
  if (QFile::exists(m_logFilePath) &&
      QDesktopServices::openUrl(QUrl::fromLocalFile(m_logFilePath))) {
    return;
  }
  ShowErrorBox(m_dialogs, window(), m_title,
               (UiText("ログファイルを開けません\n") + m_logFilePath).toStdString());
}

void LogPage::CopyLog() { QApplication::clipboard()->setText(m_log.Text()); }

void LogPage::SaveLog() {
  // Nothing is written when the chooser is cancelled.
  const std::optional<QString> name = m_dialogs.chooseFileToSave(window(), QString());
  if (!name) return;
  const QByteArray text = m_log.Text().toUtf8();
  const std::string path = name->toStdString();
  const std::error_code error =
      SaveFileAtomically(path,
                         std::span(reinterpret_cast<const std::uint8_t*>(text.constData()),
                                   static_cast<std::size_t>(text.size())),
                         NonRegularTarget::kWriteInPlace);
  if (error) {
    // The system error number and the path are turned into the box's text.
    ShowErrorBox(m_dialogs, window(), m_title,
                 IoErrorText(IoErrorForPath(error.value(), path).code));
  }
}

}  // namespace romwriter
