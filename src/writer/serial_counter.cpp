#include "writer/serial_counter.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/atomic_file.h"

namespace romwriter {
namespace {

std::optional<std::uint64_t> ParseCounter(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::uint64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::uint64_t> ReadSerialCounter(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return std::nullopt;
  return ParseCounter(text.str());
}

ReservedSerialNumbers ReserveSerialNumbers(const std::string& path, std::uint64_t start,
                                           std::uint64_t count, std::uint64_t largest) {
  std::uint64_t first = start;
  std::error_code missing;
  if (std::filesystem::exists(path, missing)) {
    const std::optional<std::uint64_t> kept = ReadSerialCounter(path);
    if (!kept) {
      return {std::nullopt, SerialNumberFailure::NotANumberFile,
              path + ": not a serial number file (one decimal line)"};
    }
    first = *kept;
  }
  if (count == 0 || first > largest || count - 1 > largest - first) {
    return {std::nullopt, SerialNumberFailure::PastLargest,
            "the serial numbers would pass " + std::to_string(largest)};
  }
  const std::string next = std::to_string(first + count) + "\n";
  const std::error_code saved =
      SaveFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(next.data()), next.size()},
                         NonRegularTarget::kRefuse);
  if (saved) return {std::nullopt, SerialNumberFailure::NotSaved, path + ": " + saved.message()};
  return {first, SerialNumberFailure::None, {}};
}

}  // namespace romwriter
