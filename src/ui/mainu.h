#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "image/image_buffer.h"
#include "writer/operator_panel.h"
#include "writer/writer_operations.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace romwriter {

class Dialogs;
class GridModel;
class SpinEdit;
class StringGrid;

// The main window "main": the writer page with the settings and the operation buttons, the
// buffer editor page, the image buffer, the settings file and the writer operations behind
// the buttons. Controls are named after their kind with a number and handlers after the
// control and the event; the controls are public so that tests can work them as a user does.
class Tmain final : public QWidget, public OperatorPanel {
  Q_OBJECT

 public:
  static constexpr int kClientWidth = 658;
  static constexpr int kClientHeight = 465;

  // `programPath` is the running program's own path: the settings file lies beside it and the
  // boxes are captioned with its name.
  Tmain(const std::string& programPath, Dialogs& dialogs, QWidget* parent = nullptr);
  ~Tmain() override;

  // Demo mode: the virtual writer's device becomes the port, and is not stored as the port
  // name, since it vanishes with the program.
  void UseDemoPort(const QString& devicePath);

  // Start-up, closing and the address range.
  void FormCreate();
  bool FormClose();
  void ApplyRomType() override;
  void ShowRangeSize();
  void SpinEdit1Change();
  void SpinEdit2Change();
  void ComboBox2Click();
  void ComboBox2Change();
  void Edit1Change();
  void Button4click();
  void Button5Click();

  // The settings file.
  void LoadSettings();
  bool SaveSettings();

  // The buffer editor.
  void BufferToGrid();
  void GridToBuffer();
  void StringGrid1KeyPress(QChar& key);
  void PageControl1Change();
  void Button3Click();

  // The operator panel of the writer operations.
  std::int32_t StartAddress() override;
  std::int32_t EndAddress() override;
  std::string RomTypeText() override;
  std::string PortName() override;
  void ShowStatus(std::string_view text) override;
  void ShowStatusAtOnce(std::string_view text) override;
  void Beep() override;
  void ShowMessage(std::string_view text) override;
  bool AskYesNo(std::string_view text) override;
  void SetUpProgress(ProgressBarId bar, std::int32_t max) override;
  void SetProgress(ProgressBarId bar, std::int32_t position) override;
  void HideProgress(ProgressBarId bar) override;
  void ProcessMessages() override;
  void SetPageControlEnabled(bool enabled) override;
  bool LoadImageFile() override;
  ImageBuffer& ImageBuf() override { return m_imageBuf; }

  // The error box: stop icon, the application's title, the text with the full stop rule.
  void ShowErrorBox(std::string_view text);
  QString StatusText() const;
  const std::string& Title() const { return m_title; }
  const std::string& SettingsFilePath() const { return m_settingsPath; }
  WriterOperations& Writer() { return m_writer; }

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet3;
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  SpinEdit* SpinEdit1;
  SpinEdit* SpinEdit2;
  QLineEdit* Edit1;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QLineEdit* Edit5;
  QGroupBox* RadioGroup1;
  QButtonGroup* RadioGroup1Items;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button6;
  QPushButton* Button7;
  QPushButton* Button8;
  QPushButton* Button9;
  QPushButton* Button11;
  QPushButton* Button12;
  QProgressBar* ProgressBar1;
  QProgressBar* ProgressBar2;
  QStatusBar* StatusBar1;
  StringGrid* StringGrid1;

  int LastCol = 0;
  int LastRow = 0;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateWriterPage();
  void CreateEditorPage();
  void ConnectHandlers();
  void SetRadioGroupIndex(int index);
  QProgressBar* ProgressBar(ProgressBarId bar) const;
  void ApplyWriterIdSettings();

  std::string m_settingsPath;
  std::string m_title;
  Dialogs& m_dialogs;
  ImageBuffer m_imageBuf{};
  GridModel* m_gridModel;
  QLabel* m_statusPanel;
  QString m_demoPort;
  QString m_storedPort;
  QPointer<QWidget> m_focusBeforeDisable;
  WriterOperations m_writer;
};

}  // namespace romwriter
