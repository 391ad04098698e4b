#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "image/image_buffer.h"
#include "writer/operator_panel.h"
#include "writer/writer_operations.h"

class QTabWidget;

namespace romwriter {

class Dialogs;
class EditorPage;
class WriterPage;

// The main window "main": the page control with the writer page and the buffer editor page,
// the image buffer, the settings file and the writer operations. It is the operations'
// operator panel, and hands each of its calls to the page that shows it.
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

  void FormCreate();
  bool FormClose();
  void PageControl1Change();

  // The settings file.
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
  bool AskYesNo(std::string_view text) override;
  void SetUpProgress(ProgressBarId bar, std::int32_t max) override;
  void SetProgress(ProgressBarId bar, std::int32_t position) override;
  void HideProgress(ProgressBarId bar) override;
  void ProcessMessages() override;
  void SetPageControlEnabled(bool enabled) override;
  bool LoadImageFile() override;
  void ApplyRomType() override;
  ImageBuffer& ImageBuf() override { return m_imageBuf; }

  void ShowErrorBox(std::string_view text);
  QString StatusText() const;
  const std::string& Title() const { return m_title; }
  WriterOperations& Writer() { return m_writer; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void ApplyWriterIdSettings();

  std::string m_settingsPath;
  std::string m_title;
  Dialogs& m_dialogs;
  ImageBuffer m_imageBuf{};
  QTabWidget* PageControl1;
  WriterPage* m_writerPage;
  EditorPage* m_editorPage;
  QString m_demoPort;
  QString m_storedPort;
  QPointer<QWidget> m_focusBeforeDisable;
  WriterOperations m_writer;
};

}  // namespace romwriter
