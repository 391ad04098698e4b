#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "image/image_buffer.h"
#include "platform/language.h"
#include "ui/buffer_contents.h"
#include "ui/demo_ports.h"
#include "ui/log_file.h"
#include "ui/logged_dialogs.h"
#include "ui/operation_log.h"
#include "ui/window_operations.h"
#include "writer/chip_verify.h"
#include "writer/operator_panel.h"
#include "writer/writer_operations.h"

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class QTemporaryDir;
class QToolButton;

namespace romwriter {

class AddressFilterFields;
class BoardPage;
class Dialogs;
class EditorPage;
class ImageEdits;
class LogPage;
class ProductionDialog;
class RomIdentity;
class WriterPage;
enum class OperationData;

QString LogFilePathBeside(const std::string& settingsPath);
// "1.02": the one version the title and the About box show.
QString VersionText();

// The main window "main": the page control with the writer page and the buffer editor page,
// the image buffer, the settings file and the writer operations. It is the operations'
// operator panel on the window's thread, and hands each of its calls to the page that shows
// it; the operations themselves run on a thread of their own (WindowOperations).
class Tmain final : public QWidget, public OperatorPanel {
  Q_OBJECT

 public:
  // The form's size: the window opens at it, or larger when its controls want more room, but no
  // larger than the screen.
  static constexpr int kClientWidth = 658;
  static constexpr int kClientHeight = 465;

  // `programPath` is the running program's own path: the settings file lies beside it and the
  // boxes are captioned with its name.
  Tmain(const std::string& programPath, Dialogs& dialogs, QWidget* parent = nullptr);
  ~Tmain() override;

  // Demo mode: the simulated writers' devices become the only ports of the window and its
  // production dialog, none of them stored as the port name, since they vanish with the
  // program; the production runs keep their numbers and records in a folder of the demo's own.
  // The title and a banner say so.
  void UseDemoPorts(const QStringList& devicePaths);
  const DemoPorts& Demo() const { return m_demoPorts; }
  // Empty outside demo mode.
  QString DemoFilesFolder() const;

  void FormCreate();
  // False keeps the window open: an operation still runs (the window closes once it has
  // ended, if the user wants), the user cancelled saving the edits, or the settings could not
  // be written and the user chose not to close without them.
  bool FormClose();
  void PageControl1Change();
  // Turns to the next page (+1) or the previous one (-1), round, unless an operation runs.
  void TurnPage(int step);
  // From the start of a writer operation until the window has taken its end.
  bool OperationRunning() const;

  // The settings file. SaveSettings is true once written, or when the user chooses to close
  // without the settings after being told why they cannot be written.
  void LoadSettings();
  bool SaveSettings();

  // The operator panel of the writer operations.
  std::int32_t StartAddress() override;
  std::int32_t EndAddress() override;
  std::string RomTypeText() override;
  std::string PortName() override;
  void ShowStatus(std::string_view text) override;
  void ShowStatusAtOnce(std::string_view text) override;
  void Beep() override;
  void ShowMessage(std::string_view text) override;
  bool AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) override;
  void ShowWriterChecksum(std::uint16_t sum) override;
  void SetUpProgress(ProgressBarId bar, std::int32_t max) override;
  void SetProgress(ProgressBarId bar, std::int32_t position) override;
  void HideProgress(ProgressBarId bar) override;
  void ProcessMessages() override;
  void SetPageControlEnabled(bool enabled) override;
  bool LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) override;
  bool SendDespiteBadLines(const LoadDiagnostics& diagnostics) override;
  bool LoadAgainWithOffset(std::string_view text, std::optional<std::int64_t> offset) override;
  bool SendDespiteBytesOutside(std::string_view text) override;
  void ApplyRomType() override;
  ImageBuffer& ImageBuf() override { return m_imageBuf; }

  void ShowErrorBox(std::string_view text);
  // The image buffer's sums over the range, under the range fields.
  void ShowRangeChecksum();
  // A verify's result: the box with the count and the first addresses, and the marks in the
  // grid. A verify that could not read the chip has said why already.
  void ShowVerification(const ChipVerification& result);
  QString StatusText() const;
  const std::string& Title() const { return m_title; }
  WriterOperations& Writer() { return m_operations.Writer(); }
  // The image buffer as an operation that wrote into it left it.
  void TakeImageBack(const ImageBuffer& image);
  const OperationLog& Log() const { return m_log; }
  // A line of the log that frames what an operation or a production run works with.
  void LogOperation(const QString& text);
  // The log file: romwriter.log beside the settings file.
  QString LogFilePath() const { return m_logFile.Path(); }

  // Files handed over: a file dropped on the window or picked from the recent files becomes
  // the image file, its format by the extension, and heads the recent files (newest first).
  void ChooseImageFile(const QString& fileName);
  QStringList RecentFiles() const;
  // "読込": loads the image file, with its offset and split, into the buffer and shows it in
  // the grid, without the writer.
  void LoadButtonClick();
  // ファイル → "レーンを結合して読込": asks for the dumps of a 16-bit (2) or 32-bit (4) bus's
  // byte lanes one by one, lowest byte first, and loads them interleaved, with the offset,
  // split and swap, into the buffer, as romwriter-cli convert --join does.
  void JoinLanesClick(int lanes);

  // The production runs' dialog "量産", open beside the window until it is closed.
  QDialog* OpenProductionDialog();
  // The page "ボード"; none in a build without board files.
  BoardPage* Board() const { return m_boardPage; }
  // "ROMデータベース…": the databases a load or a chip read is named by; nullptr in a build
  // without them.
  QDialog* OpenRomDatabaseDialog();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ApplyWriterIdSettings();
  // The diagnostics of a load beyond those shown one by one.
  struct UnshownDiagnostics {
    std::uint64_t shownRuns = 0;
    std::uint64_t count = 0;
    std::string last;
  };
  void ShowLoadDiagnostic(const std::string& text, std::uint64_t repeats,
                          UnshownDiagnostics& unshown);
  void ShowUnshownDiagnostics(const UnshownDiagnostics& unshown);
  // The offset, split and swap to load with; none, said on the status line, while the offset
  // is no number.
  std::optional<AddressFilters> FiltersToLoadWith();
  // A new image in the buffer: the grid shows it and the status line what it holds.
  void ShowLoadedImage(const LoadSummary& summary);
  void CreateRecentFilesButton();
  void CreateLoadControls();
  void NoteRecentFile(const QString& fileName);
  void ShowRecentFiles();
  void CreateMenus();
  // main_window_board.cpp: the page "ボード", whose socket runs keep the pages still as an
  // operation does.
  void AddBoardPage();
  void LayOutPages();
  void FitToScreen();
  void ShowPage(int index);
  // Help: every shortcut of the menus and the grid's keys, and the version.
  QString KeysText() const;
  void ShowKeys();
  void ShowVersion();
  void ShowEditsInTitle(bool pending);
  // The language menu: the choice is kept in the settings file and takes effect at the next
  // start, since the texts' language is set once a process.
  void CreateLanguageMenu(QMenu* view);
  void ChooseLanguage(std::optional<Language> language);
  void ShowLanguageChoice();
  bool KeepOrDropEdits();
  // main_window_log.cpp
  void LogOperationStart(const QString& name, OperationData data);
  // What a load during an operation gave it to send.
  void LogLoadedData();
  void LogOperationEnd(OperationOutcome outcome);
  void KeepInLogFile(const OperationLog::Entry& entry);

  std::string m_settingsPath;
  std::string m_title;
  QString m_windowTitle;
  OperationLog m_log;
  LogFile m_logFile;
  bool m_logFileFailed = false;
  // The writer's sum shown during the running operation.
  std::optional<std::uint16_t> m_writerSum;
  LoggedDialogs m_loggedDialogs;
  Dialogs& m_dialogs;
  ImageBuffer m_imageBuf{};
  ImageEdits* m_edits;
  QTabWidget* PageControl1;
  WriterPage* m_writerPage;
  EditorPage* m_editorPage;
  LogPage* m_logPage;
  int m_shownPage = 0;
  QToolButton* m_recentFilesButton;
  QPushButton* m_loadButton;
  AddressFilterFields* m_addressFilters;
  BufferContents m_bufferContents;
  QMenuBar* m_menuBar;
  // The menu items that start something: off while an operation runs, as the pages are.
  std::vector<QAction*> m_idleOnlyActions;
  std::vector<std::string> m_recentFiles;
  std::optional<Language> m_languageChoice;
  // Automatic (the locale's), Japanese, English.
  std::array<QAction*, 3> m_languageActions{};
  DemoPorts m_demoPorts;
  std::unique_ptr<QTemporaryDir> m_demoFiles;
  QString m_storedPort;
  QPointer<QWidget> m_focusBeforeDisable;
  ProductionDialog* m_productionDialog = nullptr;
  BoardPage* m_boardPage = nullptr;
  std::unique_ptr<RomIdentity> m_romIdentity;
  bool m_closeAfterOperation = false;
  bool m_fittedToScreen = false;
  // Last, so that a run still going ends before anything it reports to goes.
  WindowOperations m_operations;
};

}  // namespace romwriter
