// The window's part in the operation log: each writer operation framed by what it ran on and
// how it ended, and every entry also kept in the log file beside the settings file.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "image/image_buffer.h"
#include "ui/main_window.h"
#include "ui/number_text.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"
#include "writer/range_checksum.h"

namespace romwriter {
namespace {

QString Hex(std::int32_t value) { return QString::fromStdString(HexDisplayText(value)); }

QString CrcText(std::uint32_t crc) {
  return QStringLiteral("0x%1").arg(crc, 8, 16, QChar(u'0')).toUpper().replace(u'X', u'x');
}

// "0x1234ABCD" for a regular file that can be read, else why not. A device or a pipe named
// as the image file is not read here: it might never end.
QString FileCrcText(const QString& fileName) {
  if (fileName.isEmpty()) return UiText("なし");
  QFile file(fileName);
  if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
    return UiText("読めません");
  }
  const QByteArray bytes = file.readAll();
  const RangeChecksum sums =
      ChecksumOf(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size())));
  return CrcText(sums.crc32);
}

// The CRC-32 of the image's bytes over the writer page's range, as they go to the writer.
QString RangeCrcText(const ImageBuffer& image, std::int32_t start, std::int32_t end) {
  const std::span<const std::uint8_t> range = ImageRange(image, start, end);
  if (range.empty()) return UiText("なし");
  return CrcText(ChecksumOf(range).crc32);
}

QString OutcomeText(OperationOutcome outcome) {
  switch (outcome) {
    case OperationOutcome::Done:
      return UiText("完了");
    case OperationOutcome::Failed:
      return UiText("失敗");
    case OperationOutcome::Declined:
      return UiText("中止");
    case OperationOutcome::ImageNotLoaded:
      return UiText("ファイルを読み込めません");
    case OperationOutcome::PortNotOpened:
      return UiText("ポートを開けません");
    case OperationOutcome::WriterNotIdentified:
      return UiText("ライターが応答しません");
    case OperationOutcome::Cancelled:
      return UiText("中断");
  }
  return {};
}

}  // namespace

QString LogFilePathBeside(const std::string& settingsPath) {
  return QFileInfo(QString::fromStdString(settingsPath))
      .absoluteDir()
      .filePath(QStringLiteral("romwriter.log"));
}

// The operation's frame names what it really works with: the file it loads, the buffer and
// where its bytes came from, or the writer's memory; a read or a check names nothing of the
// PC's.
void Tmain::LogOperationStart(const QString& name, OperationData data) {
  m_writerSum.reset();
  QString line =
      UiText("%1 開始 %2  ポート %3  ROMタイプ %4  範囲 %5～%6")
          .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), name,
               m_writerPage->PortText(), m_writerPage->RomTypeText(), Hex(StartAddress()),
               Hex(EndAddress()));
  switch (data) {
    case OperationData::None:
      break;
    case OperationData::ImageFile: {
      const QString file = m_writerPage->FileName();
      line += UiText("  ファイル %1  ファイルのCRC-32 %2")
                  .arg(file.isEmpty() ? UiText("なし") : file, FileCrcText(file));
      break;
    }
    case OperationData::Buffer:
      line += UiText("  データ %1  CRC-32 %2")
                  .arg(m_writerPage->BufferSourceText(),
                       RangeCrcText(m_imageBuf, StartAddress(), EndAddress()));
      break;
    case OperationData::WriterMemory: {
      const std::optional<WriterPage::WriterMemory> memory = m_writerPage->KnownWriterMemory();
      line +=
          UiText("  データ ライター内の%1").arg(memory ? memory->contents : UiText("不明なデータ"));
      break;
    }
  }
  m_log.Add(OperationLog::Kind::Operation, line);
}

void Tmain::LogLoadedData() {
  m_log.Add(OperationLog::Kind::Operation,
            UiText("送るデータ %1 範囲 %2～%3 CRC-32 %4")
                .arg(m_writerPage->BufferSourceText(), Hex(StartAddress()), Hex(EndAddress()),
                     RangeCrcText(m_imageBuf, StartAddress(), EndAddress())));
}

void Tmain::LogOperationEnd(OperationOutcome outcome) {
  const QString sum =
      m_writerSum ? QString::fromStdString(Sum16Text(*m_writerSum)) : UiText("なし");
  m_log.Add(OperationLog::Kind::Operation,
            UiText("終了  ライター側チェックサム %1  結果 %2").arg(sum, OutcomeText(outcome)));
}

void Tmain::KeepInLogFile(const OperationLog::Entry& entry) {
  if (m_logFile.Append(OperationLog::DatedLineOf(entry)) || m_logFileFailed) return;
  // Said once: every later entry would fail the same way.
  m_logFileFailed = true;
  m_log.Add(OperationLog::Kind::Error, UiText("ログファイルに書き込めません: ") + m_logFile.Path());
}

}  // namespace romwriter
