#include "image/s_record.h"

#include "image/cp932.h"
#include "image/record_field.h"

namespace romwriter {
namespace {

constexpr std::size_t kShortestRecord = 2;
constexpr std::size_t kCountPosition = 3;
constexpr std::size_t kAddressPosition = 5;
constexpr std::uint32_t kChecksumResult = 0xFF;

enum class RecordKind { Data, Header, Count, Termination, Unknown };

struct RecordType {
  RecordKind kind;
  int addressLength;  // bytes
};

RecordType TypeOf(char typeCharacter) {
  switch (typeCharacter) {
    case '0':
      return {RecordKind::Header, 2};
    case '1':
      return {RecordKind::Data, 2};
    case '2':
      return {RecordKind::Data, 3};
    case '3':
      return {RecordKind::Data, 4};
    case '5':
      return {RecordKind::Count, 2};
    case '6':
      return {RecordKind::Count, 3};
    case '7':
      return {RecordKind::Termination, 4};
    case '8':
      return {RecordKind::Termination, 3};
    case '9':
      return {RecordKind::Termination, 2};
    default:
      return {RecordKind::Unknown, 0};  // S4 is reserved; srec_cat refuses it too
  }
}

}  // namespace

void SRecordReader::Read(std::string_view line, std::uint64_t lineNumber, ByteSink& sink,
                         const StatusSink& status) {
  if (line.size() < kShortestRecord) {
    ReportLine(status, kShortLineLabel, lineNumber, line);
    return;
  }
  if (line[0] != 'S') {
    ReportLine(status, kSkippedLineLabel, lineNumber, line);
    return;
  }
  const RecordType type = TypeOf(line[1]);
  if (type.kind == RecordKind::Unknown) {
    ReportLine(status, kUnknownRecordTypeLabel, lineNumber, line);
    return;
  }
  // Every data line counts, a bad one too: the count record tells whether lines went missing.
  const std::uint64_t dataRecordsBefore = dataRecords_;
  if (type.kind == RecordKind::Data) ++dataRecords_;

  const std::uint16_t count = RecordPair(line, kCountPosition);
  std::uint32_t sum = count;
  std::uint64_t address = 0;
  for (int i = 0; i < type.addressLength; ++i) {
    const std::uint16_t byte = RecordPair(line, kAddressPosition + 2 * static_cast<std::size_t>(i));
    address = address << 8 | byte;
    sum += byte;
  }
  const int dataCount = count - type.addressLength - 1;
  RecordBytes data{};
  const std::size_t dataPosition =
      kAddressPosition + 2 * static_cast<std::size_t>(type.addressLength);
  if (dataCount > 0) sum += ReadRecordBytes(line, dataPosition, dataCount, data);
  // The checksum is the last of the `count` pairs after the count, even when the count is too
  // small to hold the address: it then lies inside the address or the count field.
  const std::size_t checksumPosition = kCountPosition + 2 * std::size_t{count};
  if (((sum + RecordPair(line, checksumPosition)) & 0xFFu) != kChecksumResult) {
    ReportLine(status, kChecksumMismatchLabel, lineNumber, line);
    return;
  }
  // A termination record holds its start address only: one with data is a damaged data line
  // (the type is not part of the checksum).
  if (dataCount < 0 || (type.kind == RecordKind::Termination && dataCount != 0) ||
      !RecordFieldsAt(line, kCountPosition, checksumPosition + 1)) {
    ReportLine(status, kShortLineLabel, lineNumber, line);
    return;
  }
  const std::span<const std::uint8_t> bytes(data.data(), static_cast<std::size_t>(dataCount));
  switch (type.kind) {
    case RecordKind::Data:
      DeliverRecordData(bytes, address, lineNumber, sink, status);
      break;
    case RecordKind::Header:
      header_ = BytesToDisplayText(
          std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      break;
    case RecordKind::Count:
      if (address != dataRecordsBefore) ReportLine(status, kRecordCountLabel, lineNumber, line);
      break;
    case RecordKind::Termination:
    case RecordKind::Unknown:
      break;  // a start address means nothing to a ROM image, and the file may go on
  }
}

}  // namespace romwriter
