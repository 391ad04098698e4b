#include "image/record_field.h"

#include <algorithm>
#include <string>

namespace romwriter {

std::uint32_t ReadRecordBytes(std::string_view line, std::size_t firstPosition, int count,
                              RecordBytes& into) {
  std::uint32_t sum = 0;
  for (int j = 0; j < count; ++j) {
    const std::uint16_t byte = RecordPair(line, firstPosition + 2 * static_cast<std::size_t>(j));
    into[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(byte);
    sum += byte;
  }
  return sum;
}

bool RecordFieldsAt(std::string_view line, std::size_t first, std::size_t last) {
  if (last > line.size()) return false;
  const std::string_view fields = line.substr(first - 1, last - first + 1);
  const std::string_view after = line.substr(last);
  return std::all_of(fields.begin(), fields.end(),
                     [](char c) { return hex_digits::Value(c) != hex_digits::kNotADigit; }) &&
         after.find_first_not_of(" \t") == std::string_view::npos;
}

void DeliverRecordData(std::span<const std::uint8_t> data, std::uint64_t address,
                       std::uint64_t lineNumber, ByteSink& sink, const StatusSink& status) {
  const std::uint64_t room = address > kLastFileAddress ? 0 : kLastFileAddress - address + 1;
  const std::size_t fitting = static_cast<std::size_t>(std::min<std::uint64_t>(room, data.size()));
  if (fitting != 0) sink.Put(static_cast<std::int64_t>(address), data.first(fitting));
  const std::uint64_t overflows = data.size() - fitting;
  if (overflows == 0) return;
  const std::uint64_t firstOver = address + fitting;
  status(LineDiagnostic(kAddressOverLabel, lineNumber, std::to_string(firstOver)), overflows);
}

}  // namespace romwriter
