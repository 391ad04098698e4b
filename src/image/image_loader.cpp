#include "image/image_loader.h"

#include <algorithm>
#include <memory>
#include <variant>

#include "image/input_file.h"
#include "image/raw_image_file.h"
#include "image/s_record.h"

namespace romwriter {
namespace {

// Only the chip addresses reach the image buffer; its byte 0x8000 keeps the erase's 0xFF.
constexpr std::size_t kChipBytes = 0x8000;

std::optional<IoError> LoadTextImage(InputFile& file, TextFormat format, ImageBuffer& image,
                                     const StatusSink& status) {
  TextLineReader lines(
      [&file](std::span<char> into, std::size_t& count) { return file.ReadSome(into, count); });
  auto staging = std::make_unique<StagingBuf>();
  if (std::optional<IoError> error = ReadTextImage(lines, format, *staging, status)) return error;
  std::copy_n(staging->begin(), kChipBytes, image.begin());
  return std::nullopt;
}

LoadResult Failed(IoError error) { return {LoadResult::Status::IoFailed, error}; }

}  // namespace

RecordOutcome ReadTextRecord(TextFormat format, std::string_view line, std::uint64_t lineNumber,
                             StagingBuf& staging, const StatusSink& status) {
  if (format == TextFormat::IntelHex) return ReadIntelHexRecord(line, lineNumber, staging, status);
  ReadSRecord(line, lineNumber, staging, status);
  return RecordOutcome::Continue;
}

std::optional<IoError> ReadTextImage(TextLineReader& lines, TextFormat format, StagingBuf& staging,
                                     const StatusSink& status) {
  staging.fill(kErasedByte);
  std::uint64_t lineNumber = 0;
  while (std::optional<std::string_view> line = lines.Next()) {
    ++lineNumber;
    if (ReadTextRecord(format, *line, lineNumber, staging, status) == RecordOutcome::EndOfFile)
      return std::nullopt;
  }
  return lines.error();
}

LoadResult LoadImageFile(const std::string& fileName, int formatIndex, ImageBuffer& image,
                         const StatusSink& status) {
  if (fileName.empty()) {
    status(std::string(kNoFileNameText));
    return {LoadResult::Status::EmptyName};
  }
  std::variant<InputFile, IoError> opened = InputFile::Open(fileName);
  if (const IoError* error = std::get_if<IoError>(&opened)) return Failed(*error);
  InputFile& file = std::get<InputFile>(opened);

  // Erased only now: a name that cannot be opened must not cost the user the image at hand.
  image.fill(kErasedByte);
  std::optional<IoError> error;
  switch (formatIndex) {
    case kIntelHexItem:
      error = LoadTextImage(file, TextFormat::IntelHex, image, status);
      break;
    case kSRecordItem:
      error = LoadTextImage(file, TextFormat::SRecord, image, status);
      break;
    default:
      error = ReadRawImage(file, image);
      break;
  }
  if (error) return Failed(*error);
  return {LoadResult::Status::Loaded};
}

}  // namespace romwriter
