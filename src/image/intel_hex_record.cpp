#include "image/intel_hex_record.h"

#include "image/record_field.h"

namespace romwriter {
namespace {

constexpr std::size_t kShortestRecord = 10;

enum RecordType : std::uint16_t {
  kData = 0,
  kEndOfFile = 1,
  kExtendedSegmentAddress = 2,
  kStartSegmentAddress = 3,
  kExtendedLinearAddress = 4,
  kStartLinearAddress = 5,
};

// Positions of the fields, counted from 1 as the format describes them.
constexpr std::size_t kCountPosition = 2;
constexpr std::size_t kAddressHighPosition = 4;
constexpr std::size_t kAddressLowPosition = 6;
constexpr std::size_t kTypePosition = 8;
constexpr std::size_t kDataPosition = 10;

// The data length each type other than data must have.
int ExpectedCount(std::uint16_t type) {
  switch (type) {
    case kEndOfFile:
      return 0;
    case kExtendedSegmentAddress:
    case kExtendedLinearAddress:
      return 2;
    default:
      return 4;
  }
}

}  // namespace

RecordOutcome IntelHexReader::Read(std::string_view line, std::uint64_t lineNumber, ByteSink& sink,
                                   const StatusSink& status) {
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
  if (type > kStartLinearAddress) {
    ReportLine(status, kUnknownRecordTypeLabel, lineNumber, line);
    return RecordOutcome::Continue;
  }
  RecordBytes data{};
  const std::uint32_t sum =
      count + high + low + type + ReadRecordBytes(line, kDataPosition, count, data);
  const std::size_t checksumPosition = kDataPosition + 2 * std::size_t{count};
  if (((sum + RecordPair(line, checksumPosition)) & 0xFFu) != 0) {
    ReportLine(status, kChecksumMismatchLabel, lineNumber, line);
    return RecordOutcome::Continue;
  }
  // An end record is one only when it is whole: a data record damaged into type 01 must not
  // end the file.
  if (!RecordFieldsAt(line, kCountPosition, checksumPosition + 1) ||
      (type != kData && count != ExpectedCount(type))) {
    ReportLine(status, kShortLineLabel, lineNumber, line);
    return RecordOutcome::Continue;
  }
  const std::uint64_t value = data[0] * 256u + data[1];
  switch (type) {
    case kData:
      DeliverRecordData(std::span(data.data(), count), base_ + high * 256u + low, lineNumber, sink,
                        status);
      break;
    case kExtendedSegmentAddress:
      base_ = value << 4;
      break;
    case kExtendedLinearAddress:
      base_ = value << 16;
      break;
    case kEndOfFile:
      return RecordOutcome::EndOfFile;
    default:
      break;  // a start address means nothing to a ROM image
  }
  return RecordOutcome::Continue;
}

}  // namespace romwriter
