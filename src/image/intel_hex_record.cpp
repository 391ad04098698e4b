#include "image/intel_hex_record.h"

#include "image/record_field.h"

namespace romwriter {
namespace {

constexpr std::size_t kShortestRecord = 10;
constexpr std::uint16_t kDataRecord = 0;
constexpr std::uint16_t kEndOfFileRecord = 1;

// Positions of the fields, counted from 1 as the format describes them.
constexpr std::size_t kCountPosition = 2;
constexpr std::size_t kAddressHighPosition = 4;
constexpr std::size_t kAddressLowPosition = 6;
constexpr std::size_t kTypePosition = 8;
constexpr std::size_t kDataPosition = 10;

}  // namespace

RecordOutcome ReadIntelHexRecord(std::string_view line, std::uint64_t lineNumber,
                                 StagingBuf& staging, const StatusSink& status) {
  if (line.size() < kShortestRecord) {
    ReportLine(status, kShortLineLabel, lineNumber, line);
    return RecordOutcome::Continue;
  }
  if (line[0] != ':') {
    ReportLine(status, kSkippedLineLabel, lineNumber, line);
    return RecordOutcome::Continue;
  }
  const std::uint16_t count = RecordPair(line, kCountPosition);
  const std::uint16_t high = RecordPair(line, kAddressHighPosition);
  const std::uint16_t low = RecordPair(line, kAddressLowPosition);
  const std::uint16_t type = RecordPair(line, kTypePosition);
  if (type == kEndOfFileRecord) return RecordOutcome::EndOfFile;
  if (type != kDataRecord) {
    ReportLine(status, kUnknownRecordTypeLabel, lineNumber, line);
    return RecordOutcome::Continue;
  }
  std::uint32_t sum = count + high + low;
  sum +=
      StoreRecordData(line, lineNumber, kDataPosition, count, high * 256u + low, staging, status);
  const std::uint16_t checksum = RecordPair(line, kDataPosition + 2 * count);
  if (((sum + checksum) & 0xFFu) != 0) ReportLine(status, kChecksumMismatchLabel, lineNumber, line);
  return RecordOutcome::Continue;
}

}  // namespace romwriter
