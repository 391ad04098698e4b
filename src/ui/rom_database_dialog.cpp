/*
 * Shows the databases in use as a four-column list, with totals and problems below it. It lets the
 * user add folders to, or remove them from, the window's DatabaseChoice, which the dialog edits in
 * place. Every change, and the rebuild button, starts a survey on the RomIdentifier's thread. The
 * survey's answer comes back through a callback that ShowIndexes turns into rows. Each survey
 * carries a number, so an answer that a newer survey has overtaken is dropped, and the rebuild
 * button stays disabled until the newest answer arrives.
 */
#include "ui/rom_database_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "identify/database_locations.h"
#include "ui/dialogs.h"
#include "ui/page_controls.h"
#include "ui/rom_database_settings.h"
#include "ui/rom_identifier.h"
#include "ui/ui_text.h"

namespace romwriter {
namespace {

enum Column { kKind, kPlace, kFiles, kRoms };
// Where in the added lists a row's path is kept: the row can be removed.
constexpr int kAddedRole = Qt::UserRole;

QString Path(const std::string& path) { return QString::fromStdString(path); }

}  // namespace

RomDatabaseDialog::RomDatabaseDialog(RomIdentifier& identifier, Dialogs& dialogs,
                                     const QString& title, DatabaseChoice& added, QWidget* parent)
    : QDialog(parent), m_identifier(identifier), m_dialogs(dialogs), m_title(title), m_added(added) {
  setObjectName(QStringLiteral("RomDatabaseDialog"));
  setWindowTitle(UiText("ROMデータベース"));
  auto* about = new QLabel(
      UiText("ファイルの読込とROMの読み出しのあと、そのデータをこれらのデータベースで照合します。"
             "フォルダの .xml と .dat（MAME のソフトウェアリストと -listxml、Logiqx と "
             "ClrMamePro の DAT）を読みます。"),
      this);
  about->setWordWrap(true);
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("DatabaseList"));
  m_list->setRootIsDecorated(false);
  m_list->setHeaderLabels({UiText("種類"), UiText("場所"), UiText("ファイル"), UiText("ROM")});
  // The place takes what the short columns leave: a hash folder's path is long.
  m_list->header()->setStretchLastSection(false);
  for (const Column column : {kKind, kFiles, kRoms}) {
    m_list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  m_list->header()->setSectionResizeMode(kPlace, QHeaderView::Stretch);
  m_state = new QLabel(this);
  m_state->setObjectName(QStringLiteral("DatabaseState"));
  m_state->setWordWrap(true);
  m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);

  QPushButton* add = MakeButton(this, "AddDatabaseFolderButton", UiText("フォルダを追加…"));
  add->setToolTip(UiText("DAT やソフトウェアリストのあるフォルダを加えます"));
  QPushButton* addRoms =
      MakeButton(this, "AddRomFolderButton", UiText("ROMファイルのフォルダを追加…"));
  addRoms->setToolTip(UiText("ROMのファイルを集めたフォルダを加えます（ファイル名で一致を示します）"));
  m_remove = MakeButton(this, "RemoveDatabaseButton", UiText("削除"));
  m_remove->setToolTip(UiText("選んだ、追加したフォルダを使わないようにします"));
  m_rebuild = MakeButton(this, "RebuildIndexButton", UiText("索引を作り直す"));
  m_rebuild->setToolTip(UiText("すべてのデータベースを読み直して索引を作ります"));
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close, this);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {add, addRoms, m_remove}) buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(m_rebuild);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(about);
  layout->addWidget(m_list, 1);
  layout->addLayout(buttons);
  layout->addWidget(m_state);
  layout->addWidget(close);
  resize(640, 360);

  // Both add buttons share AddFolder; the flag picks which added list the chosen folder joins, ROM
  // folders or database folders.
  connect(add, &QPushButton::clicked, this, [this] { AddFolder(false); });
  connect(addRoms, &QPushButton::clicked, this, [this] { AddFolder(true); });
  connect(m_remove, &QPushButton::clicked, this, &RomDatabaseDialog::RemoveChosen);
  connect(m_rebuild, &QPushButton::clicked, this, [this] { Survey(true); });
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Only rows built from an added path carry kAddedRole data, so only they enable removal;
  // built-in rows and the placeholder rows for missing folders leave the button off.
  connect(m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    m_remove->setEnabled(item != nullptr && item->data(kKind, kAddedRole).isValid());
  });
  // No row is current when the dialog is built, so removal starts disabled.
  m_remove->setEnabled(false);
}

void RomDatabaseDialog::Survey(bool rebuild) {
  // Pre-increment gives this survey a number above every earlier one, and the callback compares it
  // with m_survey. If the user adds a folder while a rebuild runs, only the second answer fills
  // the list.
  const unsigned survey = ++m_survey;
  m_state->setText(rebuild ? UiText("索引を作り直しています…") : UiText("索引を開いています…"));
  // An overtaken answer returns before re-enabling the button, so the button comes back on only
  // with the newest survey's answer.
  m_rebuild->setEnabled(false);
  // DatabasesInUse merges the built-in databases with the added ones, so the survey covers both;
  // the callback runs later on the window's thread.
  m_identifier.Survey(DatabasesInUse(m_added), rebuild, [this, survey](const OpenedIndexes& opened) {
    if (survey != m_survey) return;
    ShowIndexes(opened);
    m_rebuild->setEnabled(true);
    emit surveyed();
  });
}

void RomDatabaseDialog::ShowIndexes(const OpenedIndexes& opened) {
  // Each survey replaces every row, so rows for removed folders disappear with the next answer.
  m_list->clear();
  const auto row = [this](const QString& kind, const QString& place, const QString& files,
                          const QString& roms) {
    auto* item = new QTreeWidgetItem(m_list, {kind, place, files, roms});
    item->setToolTip(kPlace, place);
    return item;
  };
  // Where the folders always used would be, when they are not there.
  if (const std::string user = UserDatabaseFolder();
      !user.empty() && std::none_of(opened.summaries.begin(), opened.summaries.end(),
                                    [&](const IndexSummary& s) { return s.path == user; })) {
    // The files and ROM columns show dashes because a folder that is not there has no index.
    row(UiText("標準"), UiText("%1（ありません: DAT をここに置くと使います）").arg(Path(user)), "-", "-");
  }
  // When no hash folder is found at all, a placeholder row says where such lists would come from.
  if (MameHashFolders().empty()) {
    row(UiText("標準"), UiText("MAME のソフトウェアリスト（Debian の mame-data を入れると使います）"),
        "-", "-");
  }
  std::size_t files = 0;
  std::size_t roms = 0;
  for (const IndexSummary& summary : opened.summaries) {
    // A summary counts as added only when its path is in the list of its own kind, ROM folders or
    // databases.
    const auto& added = summary.romFolder ? m_added.romFolders : m_added.databases;
    const bool isAdded = std::find(added.begin(), added.end(), summary.path) != added.end();
    // ROM-file folders are labelled as such whether added or not; the other rows are split into
    // added and built-in.
    const QString kind = summary.romFolder ? UiText("ROMファイル")
                         : isAdded         ? UiText("追加")
                                           : UiText("標準");
    QTreeWidgetItem* item = row(kind, Path(summary.path), QString::number(summary.files),
                                QString::number(summary.roms));
    // The stored flag records which list the path came from, so RemoveChosen erases it from the
    // same list; built-in rows get no data and cannot be removed.
    if (isAdded) item->setData(kKind, kAddedRole, summary.romFolder);
    // The totals add every opened index, built-in and added alike: indexes of 120 and 30 ROMs show
    // 150.
    files += summary.files;
    roms += summary.roms;
  }
  QString state = UiText("ROM %1 個（ファイル %2）").arg(roms).arg(files);
  // Each unusable database, and each index that could not be cached, adds its own line under the
  // totals.
  for (const DatabaseProblem& problem : opened.problems) {
    state += u'\n' + UiText("使えません: %1: %2").arg(Path(problem.path), Path(problem.reason));
  }
  for (const std::string& problem : opened.cacheProblems) {
    state += u'\n' + UiText("索引を保存できません: %1").arg(Path(problem));
  }
  m_state->setText(state);
}

void RomDatabaseDialog::AddFolder(bool romFiles) {
  const std::optional<QString> folder = m_dialogs.chooseFolder(
      this, romFiles ? UiText("ROMファイルのフォルダ") : UiText("データベースのフォルダ"));
  if (!folder) return;
  std::vector<std::string>& list = romFiles ? m_added.romFolders : m_added.databases;
  // The chosen path passes through AbsolutePath before the duplicate check, so a folder already in
  // the list is not added again.
  const std::string path = AbsolutePath(folder->toStdString());
  if (std::find(list.begin(), list.end(), path) == list.end()) list.push_back(path);
  // Surveying without rebuild shows the new folder's row once its index is open.
  Survey(false);
}

void RomDatabaseDialog::RemoveChosen() {
  const QTreeWidgetItem* item = m_list->currentItem();
  // The role is checked again here rather than relying on the button's enabled state.
  if (item == nullptr || !item->data(kKind, kAddedRole).isValid()) return;
  std::vector<std::string>& list =
      item->data(kKind, kAddedRole).toBool() ? m_added.romFolders : m_added.databases;
  // The path is taken back from the place column's text, which holds the stored path converted to
  // QString and back.
  std::erase(list, item->text(kPlace).toStdString());
  Survey(false);
}

}  // namespace romwriter
