#include "ui/rom_identity.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <algorithm>
#include <span>

#include "identify/loaded_bytes.h"
#include "identify/match_text.h"
#include "identify/rom_matcher.h"
#include "ui/operation_log.h"
#include "ui/page_controls.h"
#include "ui/rom_database_dialog.h"
#include "ui/rom_database_settings.h"
#include "ui/rom_identifier.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"
#include "writer/range_checksum.h"

namespace romwriter {
namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

constexpr std::size_t kLoggedMatches = 20;

}  // namespace

struct RomIdentity::Parts {
  QWidget* window;
  OperationLog& log;
  Dialogs& dialogs;
  QString title;
  std::string settingsPath;
  DatabaseChoice added;
  QLabel* line;
  QPointer<RomDatabaseDialog> dialog;
  unsigned lookup = 0;  // the newest look-up asked for; older answers are dropped
  // Last, so that it goes first: its thread ends, and no answer comes to what went before it.
  std::unique_ptr<RomIdentifier> identifier = std::make_unique<RomIdentifier>();

  void Identify(std::span<const std::uint8_t> read);
  void Show(const RomLookup& found);
};

RomIdentity::RomIdentity(QWidget* window, WriterPage& page, OperationLog& log, Dialogs& dialogs,
                         const std::string& title, const std::string& settingsPath)
    : m_parts(new Parts{window, log, dialogs, Text(title), settingsPath, {},
                        MakeLabel(&page, QString())}) {
  m_parts->line->setObjectName(QStringLiteral("RomIdentityLabel"));
  // A long match is cut at the window's edge, whole in the tooltip and the log.
  m_parts->line->setMinimumWidth(1);
  m_parts->line->hide();
  page.AddBelowSums(m_parts->line);
}

// The dialog works on the identifier and the list of databases: it goes before them.
RomIdentity::~RomIdentity() { delete m_parts->dialog; }

void RomIdentity::AddMenuItem(QMenu* view) {
  QAction* item = view->addAction(UiText("ROMデータベース(&R)…"));
  QObject::connect(item, &QAction::triggered, m_parts->window, [this] { OpenDatabaseDialog(); });
}

void RomIdentity::IdentifyLoad(const ImageBuffer& image, const LoadSummary& summary) {
  m_parts->Identify(LoadedBytes(image, summary));
}

void RomIdentity::IdentifyChipRead(const ImageBuffer& image, std::int32_t start,
                                   std::int32_t end) {
  m_parts->Identify(ImageRange(image, start, end));
}

void RomIdentity::Parts::Identify(std::span<const std::uint8_t> read) {
  const unsigned asked = ++lookup;
  const DatabaseChoice choice = DatabasesInUse(added);
  // A blank chip's read is told so on the status line; there is nothing to name.
  if (choice.Empty() || read.empty() || HoldsOneValue(read)) {
    line->hide();
    return;
  }
  line->setText(UiText("ROMデータベースで照合中…"));
  line->setToolTip(QString());
  line->show();
  identifier->Identify(choice, {read.begin(), read.end()}, [this, asked](const RomLookup& found) {
    if (asked == lookup) Show(found);
  });
}

void RomIdentity::Parts::Show(const RomLookup& found) {
  for (const DatabaseProblem& problem : found.problems) {
    log.Add(OperationLog::Kind::Status,
            UiText("ROMデータベースが使えません: %1: %2").arg(Text(problem.path), Text(problem.reason)));
  }
  for (const std::string& problem : found.cacheProblems) {
    log.Add(OperationLog::Kind::Status, UiText("索引を保存できません: %1").arg(Text(problem)));
  }
  const ReadIdentity& identity = found.identity;
  const QString best = Text(BestMatchText(identity));
  QString all;
  if (identity.matches.empty()) {
    log.Add(OperationLog::Kind::Status,
            best + QStringLiteral(": ") + Text(DigestText(identity.digest)));
    all = Text(DigestText(identity.digest));
  }
  // A ROM every board of a family has (a BIOS) is listed by hundreds of sets: the log keeps
  // the first of them and the count, as it does a load's diagnostics.
  const std::size_t shown = std::min(identity.matches.size(), kLoggedMatches);
  for (std::size_t i = 0; i < shown; ++i) {
    const QString text = UiText("一致: %1").arg(Text(MatchText(identity, identity.matches[i])));
    log.Add(OperationLog::Kind::Status, text);
    if (!all.isEmpty()) all += u'\n';
    all += text;
  }
  if (shown < identity.matches.size()) {
    const QString more = UiText("…ほか %1 件の一致").arg(identity.matches.size() - shown);
    log.Add(OperationLog::Kind::Status, more);
    all += u'\n' + more;
  }
  line->setText(best);
  line->setToolTip(all);
}

void RomIdentity::LoadSettings() { m_parts->added = ReadRomDatabaseSettings(m_parts->settingsPath); }

std::optional<std::string> RomIdentity::SaveSettings() const {
  return WriteRomDatabaseSettings(m_parts->settingsPath, m_parts->added);
}

QDialog* RomIdentity::OpenDatabaseDialog() {
  if (!m_parts->dialog) {
    m_parts->dialog = new RomDatabaseDialog(*m_parts->identifier, m_parts->dialogs, m_parts->title,
                                            m_parts->added, m_parts->window);
    m_parts->dialog->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_parts->dialog->show();
  m_parts->dialog->raise();
  m_parts->dialog->Survey(false);
  return m_parts->dialog;
}

}  // namespace romwriter
