#include "image/record_image_file.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "image/format_choice.h"
#include "image/raw_image_file.h"
#include "platform/atomic_file.h"

namespace romwriter {
namespace {

constexpr std::uint32_t kBytesPerRecord = 16;

void AppendHexByte(std::string& text, std::uint32_t byte) {
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", byte & 0xFFu);
  text += digits;
}

// One record line after its start text: the fields, each summed, then the checksum the
// format makes of the sum.
template <typename Checksum>
void AppendRecord(std::string& text, std::string_view start, std::span<const std::uint8_t> fields,
                  Checksum checksum) {
  text += start;
  std::uint32_t sum = 0;
  for (std::uint8_t field : fields) {
    AppendHexByte(text, field);
    sum += field;
  }
  AppendHexByte(text, checksum(sum));
  text += "\r\n";
}

// The range cut into records of 16 bytes from `first` on; the last may be shorter.
template <typename AppendData>
void ForEachRecord(std::span<const std::uint8_t> image, std::uint32_t first, std::uint32_t last,
                   AppendData appendData) {
  for (std::uint32_t address = first; address <= last; address += kBytesPerRecord) {
    const std::uint32_t count = std::min(kBytesPerRecord, last - address + 1);
    appendData(address, image.subspan(address, count));
  }
}

std::uint32_t IntelChecksum(std::uint32_t sum) { return (0x100u - (sum & 0xFFu)) & 0xFFu; }
std::uint32_t SRecordChecksum(std::uint32_t sum) { return ~sum & 0xFFu; }

std::optional<IoError> Save(const std::string& fileName, const std::string& text,
                            const CancellationToken* cancellation) {
  const std::error_code error = SaveFileAtomically(
      fileName, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
      NonRegularTarget::kWriteInPlace, cancellation);
  if (!error) return std::nullopt;
  return IoErrorForPath(error.value(), fileName);
}

}  // namespace

std::string IntelHexText(std::span<const std::uint8_t> image, std::uint32_t first,
                         std::uint32_t last) {
  std::string text;
  ForEachRecord(image, first, last, [&](std::uint32_t address, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(data.size()),
                                     static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address), 0x00};
    fields.insert(fields.end(), data.begin(), data.end());
    AppendRecord(text, ":", fields, IntelChecksum);
  });
  text += ":00000001FF\r\n";
  return text;
}

std::string SRecordText(std::span<const std::uint8_t> image, std::uint32_t first,
                        std::uint32_t last) {
  std::string text = "S0030000FC\r\n";
  ForEachRecord(image, first, last, [&](std::uint32_t address, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(data.size() + 3),
                                     static_cast<std::uint8_t>(address >> 8),
                                     static_cast<std::uint8_t>(address)};
    fields.insert(fields.end(), data.begin(), data.end());
    AppendRecord(text, "S1", fields, SRecordChecksum);
  });
  text += "S9030000FC\r\n";
  return text;
}

// Formats the whole range in memory before Save hands it on, so a cancel or failure during the
// save leaves only SaveFileAtomically's outcome.
std::optional<IoError> WriteImageFile(const std::string& fileName, int formatIndex,
                                      const ImageBuffer& image, std::uint32_t first,
                                      std::uint32_t last, const CancellationToken* cancellation) {
  switch (formatIndex) {
    case kIntelHexItem:
      return Save(fileName, IntelHexText(image, first, last), cancellation);
    case kSRecordItem:
      return Save(fileName, SRecordText(image, first, last), cancellation);
    default:
      return WriteRawImageFile(fileName, image, cancellation);
  }
}

}  // namespace romwriter
