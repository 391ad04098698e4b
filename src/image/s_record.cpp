#include "image/s_record.h"

#include "image/record_field.h"

namespace romwriter {
namespace {

constexpr std::size_t kShortestRecord = 2;
constexpr std::size_t kCountPosition = 3;
constexpr std::size_t kAddressPosition = 5;
constexpr std::uint32_t kChecksumResult = 0xFF;

// Bytes of address of the data records S1, S2 and S3; 0 for every other record, which the
// load passes over (header, count, termination and anything unknown).
int AddressLength(char recordType) {
  switch (recordType) {
    case '1':
      return 2;
    case '2':
      return 3;
    case '3':
      return 4;
    default:
      return 0;
  }
}

}  // namespace

void ReadSRecord(std::string_view line, std::uint64_t lineNumber, StagingBuf& staging,
                 const StatusSink& status) {
  if (line.size() < kShortestRecord) {
    ReportLine(status, kShortLineLabel, lineNumber, line);
    return;
  }
  if (line[0] != 'S') {
    ReportLine(status, kSkippedLineLabel, lineNumber, line);
    return;
  }
  const int addressLength = AddressLength(line[1]);
  if (addressLength == 0) return;

  const std::uint16_t count = RecordPair(line, kCountPosition);
  std::uint32_t sum = count;
  std::uint32_t address = 0;
  for (int i = 0; i < addressLength; ++i) {
    const std::uint16_t byte = RecordPair(line, kAddressPosition + 2 * static_cast<std::size_t>(i));
    address = address << 8 | byte;
    sum += byte;
  }
  const int dataCount = count - addressLength - 1;
  sum += StoreRecordData(line, lineNumber, kAddressPosition + 2 * addressLength, dataCount, address,
                         staging, status);
  // The checksum is the last of the `count` pairs after the count, even when the count is too
  // small to hold the address: it then lies inside the address or the count field.
  const std::uint16_t checksum = RecordPair(line, kCountPosition + 2 * count);
  if (((sum + checksum) & 0xFFu) != kChecksumResult) {
    ReportLine(status, kChecksumMismatchLabel, lineNumber, line);
  }
}

}  // namespace romwriter
