#include "image/record_field.h"

#include <string>

namespace romwriter {

std::uint32_t StoreRecordData(std::string_view line, std::uint64_t lineNumber,
                              std::size_t firstPosition, int count, std::uint32_t address,
                              StagingBuf& staging, const StatusSink& status) {
  std::uint32_t sum = 0;
  std::uint64_t overflows = 0;
  for (int j = 0; j < count; ++j) {
    const std::uint16_t byte = RecordPair(line, firstPosition + 2 * static_cast<std::size_t>(j));
    if (address <= kLastStagingAddress) {
      staging[address] = static_cast<std::uint8_t>(byte);
      ++address;
    } else {
      ++overflows;
    }
    sum += byte;
  }
  // Once past 0xFFFF the address stays put, so the overflows are the record's last bytes and
  // all name the same address: one run, in the place where they would have come one by one.
  if (overflows != 0) {
    status(LineDiagnostic(kAddressOverLabel, lineNumber, std::to_string(address)), overflows);
  }
  return sum;
}

}  // namespace romwriter
