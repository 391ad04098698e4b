#include "image/image_loader.h"

#include <algorithm>
#include <array>
#include <memory>
#include <variant>
#include <vector>

#include "image/image_placement.h"
#include "image/input_file.h"
#include "image/read_bound.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

constexpr std::size_t kRawChunk = 64 * 1024;

// The file's bytes, after the few that were read first to look at its content.
class FileBytes {
 public:
  explicit FileBytes(InputFile& file) : file_(file) {}

  std::optional<IoError> ReadStart() {
    while (start_.size() < kContentSniffBytes) {
      std::array<char, kContentSniffBytes> some{};
      std::size_t count = 0;
      if (std::optional<IoError> error =
              file_.ReadSome(std::span(some).first(kContentSniffBytes - start_.size()), count)) {
        return error;
      }
      if (count == 0) break;
      start_.append(some.data(), count);
    }
    return std::nullopt;
  }

  std::string_view Start() const { return start_; }

  std::optional<IoError> ReadSome(std::span<char> into, std::size_t& count) {
    if (taken_ < start_.size()) {
      count = std::min(into.size(), start_.size() - taken_);
      std::copy_n(start_.data() + taken_, count, into.data());
      taken_ += count;
      return std::nullopt;
    }
    return file_.ReadSome(into, count);
  }

 private:
  InputFile& file_;
  std::string start_;
  std::size_t taken_ = 0;
};

// `length` counts the bytes read, which is the next byte's address.
std::optional<IoError> ReadRawBytes(FileBytes& bytes, ByteSink& sink, const StatusSink& status,
                                    std::uint64_t& length) {
  std::vector<char> chunk(kRawChunk);
  length = 0;
  for (;;) {
    if (length >= kReadBound) {
      status(ReadBoundText());
      return std::nullopt;
    }
    std::size_t count = 0;
    if (std::optional<IoError> error = bytes.ReadSome(chunk, count)) return error;
    if (count == 0) return std::nullopt;
    sink.Put(static_cast<std::int64_t>(length),
             std::span(reinterpret_cast<const std::uint8_t*>(chunk.data()), count));
    length += count;
  }
}

LoadResult Failed(IoError error) { return {LoadResult::Status::IoFailed, error}; }

}  // namespace

RecordOutcome TextRecordReader::Read(std::string_view line, std::uint64_t lineNumber,
                                     ByteSink& sink, const StatusSink& status) {
  if (format_ == TextFormat::IntelHex) return intelHex_.Read(line, lineNumber, sink, status);
  sRecord_.Read(line, lineNumber, sink, status);
  return RecordOutcome::Continue;
}

std::optional<IoError> ReadTextImage(TextLineReader& lines, TextFormat format, ByteSink& sink,
                                     const StatusSink& status, std::string* headerText) {
  TextRecordReader reader(format);
  RecordOutcome outcome = RecordOutcome::Continue;
  while (outcome == RecordOutcome::Continue) {
    std::optional<std::string_view> line = lines.Next();
    if (!line) break;
    if (lines.cut()) {
      ReportLongLine(status, lines.lineNumber(), *line);
    } else {
      outcome = reader.Read(*line, lines.lineNumber(), sink, status);
    }
  }
  if (headerText != nullptr) *headerText = reader.HeaderText();
  // Records after the end record are not loaded, but not unseen: two files joined with `cat`
  // would lose the second one without a word.
  if (outcome == RecordOutcome::EndOfFile) {
    const std::uint64_t endLine = lines.lineNumber();
    if (const std::uint64_t left = lines.CountLinesLeftBeginningWith(':'); left != 0) {
      status(LineDiagnostic(kLinesAfterEndLabel, endLine,
                            FillIn(Translate("%1行"), {std::to_string(left)})));
    }
  }
  if (lines.error()) return lines.error();
  if (lines.boundReached()) status(ReadBoundText());
  return std::nullopt;
}

LoadResult LoadImageFile(const std::string& fileName, int formatIndex, ImageBuffer& image,
                         const StatusSink& status, LoadSummary* summary,
                         const LoadOptions& options) {
  if (fileName.empty()) {
    status(Translate(kNoFileNameText));
    return {LoadResult::Status::EmptyName};
  }
  std::variant<InputFile, IoError> opened = InputFile::Open(fileName);
  if (const IoError* error = std::get_if<IoError>(&opened)) return Failed(*error);
  FileBytes bytes(std::get<InputFile>(opened));

  // Erased only now: a name that cannot be opened must not cost the user the image at hand.
  image.fill(kErasedByte);
  LoadSummary found;
  found.formatIndex = formatIndex;
  found.filters = options.filters;
  if (formatIndex != kIntelHexItem && formatIndex != kSRecordItem && options.formatFromName) {
    if (std::optional<IoError> error = bytes.ReadStart()) return Failed(*error);
    if (std::optional<int> byContent = FormatIndexForContent(bytes.Start())) {
      found.formatIndex = *byContent;
      found.formatFromContent = true;
    }
  }
  const bool raw = found.formatIndex != kIntelHexItem && found.formatIndex != kSRecordItem;
  // Only records can give an address twice, so only the lines of a text file are named.
  std::optional<TextLineReader> lines;
  // Only the chip addresses reach the image from a text file; a raw image also fills the
  // spare byte at 0x8000, so that a saved image loads back whole.
  ImagePlacement placement(
      image, raw ? kImageBufSize : kChipBytes,
      raw ? ImagePlacement::ErasedBytes::Ignore : ImagePlacement::ErasedBytes::Count,
      [&](std::int64_t firstAddress, std::uint64_t count) {
        status(LineDiagnostic(kConflictingValueLabel, lines ? lines->lineNumber() : 0,
                              SignedHexText(firstAddress)),
               count);
      });
  SplitFilter split(options.filters.splitWidth, options.filters.splitIndex, placement);
  OffsetFilter offset(options.filters.offset, split);
  std::optional<IoError> error;
  if (raw) {
    error = ReadRawBytes(bytes, offset, status, found.rawFileBytes);
  } else {
    lines.emplace(
        [&bytes](std::span<char> into, std::size_t& count) { return bytes.ReadSome(into, count); });
    const TextFormat format =
        found.formatIndex == kIntelHexItem ? TextFormat::IntelHex : TextFormat::SRecord;
    error = ReadTextImage(*lines, format, offset, status, &found.headerText);
  }
  if (error) {
    // What a text file gave before its read failed is no image; a raw image keeps its start.
    if (!raw) image.fill(kErasedByte);
    return Failed(*error);
  }
  if (summary != nullptr) {
    found.addresses = placement.Addresses();
    found.erasedAddresses = placement.ErasedAddresses();
    found.conflictingAddresses = placement.ConflictingAddresses();
    found.wholeBufferImage =
        raw && found.rawFileBytes == kImageBufSize && options.filters == AddressFilters{};
    found.zeroAddresses = placement.ZeroAddresses();
    found.defined = placement.TakeStored();
    *summary = std::move(found);
  }
  return {LoadResult::Status::Loaded};
}

}  // namespace romwriter
