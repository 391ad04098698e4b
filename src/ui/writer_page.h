#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <array>
#include <functional>
#include <map>
#include <string>

#include "image/image_buffer.h"
#include "image/image_loader.h"
#include "ui/demo_ports.h"
#include "writer/chip_verify.h"
#include "writer/operator_panel.h"
#include "writer/progress_meter.h"
#include "writer/writer_operations.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QPushButton;
class QStatusBar;

namespace romwriter {

class BufferContents;
class Dialogs;

// What an operation works with, as the log credits it.
enum class OperationData {
  None,          // a read, a blank check, a compare: nothing of the PC's
  ImageFile,     // the image file, loaded by the operation
  Buffer,        // the image buffer as it is
  WriterMemory,  // what the writer's memory holds
};
class ImageEdits;
class SpinEdit;
class WindowOperations;

// The writer page "TabSheet1": the port, the ROM type and the address range, the image file
// and its format, the operation buttons, the progress bars and the status line. Controls are
// named after their kind with a number, handlers after the control and the event; tests find
// a control by its name as object name.
class WriterPage final : public QWidget {
  Q_OBJECT

 public:
  // `edits` is asked before a read of the chip replaces `image`, the image buffer, and told
  // of the bytes read; `contents` says what a load put into it. `title` captions the page's
  // own questions.
  WriterPage(WindowOperations& operations, const ImageBuffer& image, ImageEdits& edits,
             const BufferContents& contents, Dialogs& dialogs, const std::string& title,
             QWidget* parent = nullptr);

  // The address range.
  void ClearRange();
  void ApplyRomType();
  void ShowRangeSize();
  void SpinEdit1Change();
  void SpinEdit2Change();
  void ComboBox2Click();
  void ComboBox2Change();
  void Edit1Change();
  void Button4click();
  void Button5Click();
  // The port helper: lists the serial devices, asks one for the writer, and takes the chosen
  // one as the port.
  void PortHelperClick();
  // Asks whatever is on `port` for the writer, as an operation of its own; `told` gets what
  // was found on the window's thread. False, and nothing is asked, while an operation runs.
  bool ProbeWriter(const std::string& port, std::function<void(const WriterProbe&)> told);
  // Demo mode: a banner above the controls says the writer is the simulated one, and the port
  // box and the port helper offer the simulated writers' ports alone; no operation starts on
  // any other port.
  void UseDemoPorts(const DemoPorts& demo, const QString& banner);
  // A control that works on the image file goes at the end of the file name's row.
  void AddBesideFileName(QWidget* control);
  // A control that says how the file is read goes at the end of the format's row.
  void AddBesideFileFormat(QWidget* control);
  // A line that says more of what the buffer holds goes under the sums.
  void AddBelowSums(QWidget* line);

  // The operation buttons, each starting its writer operation.
  void Button1Click();
  void Button2Click();
  void B2Click();
  void B3Click();
  void Button8Click();
  void Button9Click();
  void Button11Click();
  void B8Click();
  void Button13Click();

  // The line under the range fields: the image buffer's sums over the range, then
  // `contentsText`, what the buffer holds.
  void ShowRangeChecksum(const ImageBuffer& image, const QString& contentsText);
  // Beside the status line: the writer's checksum of the last transfer that matched. It goes
  // when the port, the ROM type, the range or the buffer changes.
  void ShowWriterChecksum(std::uint16_t sum);
  void ClearWriterChecksum();
  QString WriterChecksumText() const;

  // What the operations and the settings file read and set. The addresses are only read
  // while both fields hold one.
  bool RangeHoldsAddresses() const;
  std::int32_t StartAddress() const;
  std::int32_t EndAddress() const;
  QString PortText() const;
  void SetPortText(const QString& port);
  void AddPort(const QString& port);
  // The port box's text first, then its list, without blanks or repeats.
  QStringList PortChoices() const;
  QString RomTypeText() const;
  void SetRomTypeText(const QString& romType);
  QString FileName() const;
  // Whether the buffer may be programmed: a buffer whose load had bad lines asks first, with
  // No the default.
  bool MayProgramBuffer();

  // What a writer's memory last received from this window, for B2Click's question.
  struct WriterMemory {
    QString contents;  // "「/data/monitor.hex」のデータ", "ROMから読み出したデータ"
    bool fromChip;     // a read of the chip: programming it to another chip is seldom meant
  };
  // After an operation on `port` that sent its writer's memory something for `romType`: what it
  // holds when the operation succeeded, nothing known when it failed on the way. Each writer
  // is remembered apart, by the device its port stands for.
  void NoteWriterMemory(const QString& port, const QString& romType, OperationOutcome outcome,
                        WriterMemory contents);
  // What the writer on the page's port holds for the page's ROM type, when this window knows.
  std::optional<WriterMemory> KnownWriterMemory() const;
  // What the buffer holds and where it came from, for the log and the production runs:
  // "バッファ（「a.hex」から読込、編集あり）".
  QString BufferSourceText() const;
  // The check box "書き込み後に照合": programming reads the chip back and compares it.
  bool VerifyAfterProgramming() const;
  void SetVerifyAfterProgramming(bool verify);
  // "読み出し回数": how many times every read of the chip into the PC reads it.
  int ChipReads() const;
  void SetChipReads(int reads);
  void SetFileName(const QString& fileName);
  int FileFormatIndex() const;
  // How the file is to be loaded: its format goes by its content too unless the user picked
  // the format by hand after the name was set.
  LoadOptions LoadOptionsForFile() const;

  void ShowStatus(std::string_view text);
  void ShowStatusAtOnce(std::string_view text);
  // The status line after the user has declined to go on.
  void ShowStopped();
  QString StatusText() const;
  void SetUpProgress(ProgressBarId bar, std::int32_t max);
  void SetProgress(ProgressBarId bar, std::int32_t position);
  void HideProgress(ProgressBarId bar);

 signals:
  // The range's start or end changed.
  void rangeChanged();
  // The image file's name changed.
  void fileNameChanged();
  // A verify ended; its differences when the chip was read.
  void chipVerified(const romwriter::ChipVerification& result);
  // "中止しました" was shown.
  void stopped();
  // A read of the chip into the buffer succeeded, over the range from start to end.
  void chipRead(std::int32_t start, std::int32_t end);
  // A read of the chip has put the chip's bytes into the image buffer.
  void chipReadIntoBuffer();
  // An operation button's operation begins, named by the button's caption, with what it works
  // with, and ends.
  void operationStarted(const QString& name, romwriter::OperationData data);
  void operationEnded(romwriter::OperationOutcome outcome);

 private:
  // NoteWriterMemory for the page's port and ROM type.
  void NoteWriterMemory(OperationOutcome outcome, WriterMemory contents);
  void NoteChipRead(OperationOutcome outcome);
  // Reads the chip into the image buffer, the buffer's edits already asked about.
  void ReadChip();
  // After a read that found copies of a smaller type's chip: offers to read it as that type.
  void OfferReadingAsSmallerType();
  // "「/data/monitor.hex」のデータ": what an upload of the image file puts into the writer.
  QString FileContentsText() const;
  // Programming from the file or the buffer, with the read-back the check box asks for.
  void RunProgramming(const QPushButton* button, OperationData data,
                      OperationOutcome (WriterOperations::*program)(), const QString& contents);
  bool MayProgramFromWriterMemory();

  void CreateControls();
  void LayOutControls();
  void SetToolTips();
  void ConnectHandlers();
  void SetRadioGroupIndex(int index);
  void ShowAddress(const SpinEdit* field, QLineEdit* decimalDisplay);
  QString NotAnAddressText(const SpinEdit* field) const;
  bool RangeIsReady();
  void FitPortListWidth();
  QProgressBar* ProgressBar(ProgressBarId bar) const;
  void ShowProgressText(ProgressBarId bar);
  using Operation = std::function<OperationOutcome(WriterOperations&)>;
  // Starts the button's writer operation on its thread; `ended` gets its outcome on the
  // window's thread once it has ended, before the end is told.
  void Run(const QPushButton* button, OperationData data, Operation operation,
           std::function<void(OperationOutcome)> ended = {});
  // Demo mode keeps every operation on its simulated writers.
  bool PortIsAllowed();

  WindowOperations& m_operations;
  const ImageBuffer& m_image;
  ImageEdits& m_edits;
  const BufferContents& m_contents;
  Dialogs& m_dialogs;
  QString m_title;
  DemoPorts m_demo;
  struct KnownMemory {
    QString romType;
    WriterMemory memory;
  };
  // By the device of the port: what each writer's memory holds, as far as this window knows.
  std::map<QString, KnownMemory> m_writerMemories;
  QLabel* m_demoBanner;
  QComboBox* ComboBox1;
  QPushButton* m_portHelperButton;
  QComboBox* ComboBox2;
  SpinEdit* SpinEdit1;
  SpinEdit* SpinEdit2;
  QLineEdit* Edit1;
  QHBoxLayout* m_formatRow;
  QHBoxLayout* m_fileRow;
  QHBoxLayout* m_belowSums;
  QLineEdit* Edit2;
  QLineEdit* Edit3;
  QLineEdit* Edit4;
  QLineEdit* Edit5;
  QGroupBox* RadioGroup1;
  QButtonGroup* RadioGroup1Items;
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button6;
  QPushButton* Button7;
  QPushButton* Button8;
  QPushButton* Button9;
  QPushButton* Button11;
  QPushButton* Button12;
  QPushButton* Button13;
  QCheckBox* m_verifyAfterProgramming;
  QSpinBox* m_chipReads;
  QLabel* Label12;
  QProgressBar* ProgressBar1;
  QProgressBar* ProgressBar2;
  QStatusBar* StatusBar1;
  QLabel* m_statusPanel;
  QLabel* m_writerChecksum;
  std::array<ProgressMeter, 2> m_progress;
  bool m_formatPickedByHand = false;  // since the file name was last set
  // The status line's complaint about an address field, until its text is an address again.
  QString m_addressComplaint;
};

}  // namespace romwriter
