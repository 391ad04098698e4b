#include "writer/serial_counter.h"

#include <charconv>
#include <filesystem>
#include <string_view>

#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/shared_file.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// One decimal line is at most 20 digits and a line end; a larger file is no number file, and
// reading a device that never ends would cost the whole memory.
constexpr std::size_t kMaxCounterBytes = 64;
// The number after 2^64 - 1, which no std::uint64_t holds: a file that says so is read as past
// every width's largest number.
constexpr std::string_view kAfterLargest = "18446744073709551616";

// What a serial number file holds.
struct Counter {
  enum class State { Missing, Number, PastEveryNumber, NotANumber } state;
  std::uint64_t next = 0;
  std::string reason;  // why it is not a number, for NotANumber
};

Counter ParseCounter(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  const bool whole = !text.empty() && end == text.data() + text.size();
  if (whole && ec == std::errc()) return {Counter::State::Number, value, {}};
  if (whole && ec == std::errc::result_out_of_range) return {Counter::State::PastEveryNumber};
  return {Counter::State::NotANumber, 0, "not a serial number file (one decimal line)"};
}

Counter ReadCounter(const std::string& path) {
  std::error_code error;
  const std::optional<std::string> text = ReadRegularFile(path, kMaxCounterBytes, error);
  if (!text) {
    if (error == std::errc::invalid_argument || error == std::errc::is_a_directory ||
        error == std::errc::file_too_large) {
      return {Counter::State::NotANumber, 0, "not a serial number file (one decimal line)"};
    }
    return {Counter::State::NotANumber, 0, error.message()};
  }
  // Empty is also what a missing file reads as.
  std::error_code missing;
  if (text->empty() && !std::filesystem::exists(path, missing)) return {Counter::State::Missing};
  return ParseCounter(*text);
}

std::string DecimalAfter(std::uint64_t last) {
  return last == UINT64_MAX ? std::string(kAfterLargest) : std::to_string(last + 1);
}

ReservedSerialNumbers Failure(SerialNumberFailure failure, std::string error) {
  return {std::nullopt, failure, std::move(error)};
}

ReservedSerialNumbers FirstOf(const Counter& counter, const std::string& path,
                              const SerialNumberSpec& spec, std::uint64_t count) {
  if (counter.state == Counter::State::NotANumber) {
    return Failure(SerialNumberFailure::NotANumberFile, path + ": " + counter.reason);
  }
  const std::uint64_t first = counter.state == Counter::State::Number ? counter.next : spec.start;
  if (counter.state == Counter::State::PastEveryNumber || !spec.FitsAfter(first, count)) {
    return Failure(SerialNumberFailure::PastLargest,
                   "the serial numbers would pass " + std::to_string(spec.Largest()));
  }
  return {first, SerialNumberFailure::None, {}};
}

}  // namespace

std::optional<std::uint64_t> ReadSerialCounter(const std::string& path) {
  const Counter counter = ReadCounter(path);
  if (counter.state != Counter::State::Number) return std::nullopt;
  return counter.next;
}

ReservedSerialNumbers PeekSerialNumbers(const std::string& path, const SerialNumberSpec& spec,
                                        std::uint64_t count) {
  return FirstOf(ReadCounter(path), path, spec, count);
}

ReservedSerialNumbers ReserveSerialNumbers(const std::string& path, const SerialNumberSpec& spec,
                                           std::uint64_t count) {
  // The number file itself is replaced by a rename, so a lock on it would stay with the file
  // replaced; the lock file beside it stays the same file for every process.
  const std::string lockPath = path + ".lock";
  std::error_code error;
  std::optional<SharedFile> lockFile = SharedFile::Open(lockPath, error);
  if (!lockFile) return Failure(SerialNumberFailure::NotSaved, lockPath + ": " + error.message());
  const SharedFileLock lock(*lockFile);
  if (lock.Error()) {
    return Failure(SerialNumberFailure::NotSaved, lockPath + ": " + lock.Error().message());
  }
  ReservedSerialNumbers reserved = PeekSerialNumbers(path, spec, count);
  if (!reserved.first) return reserved;
  const std::string next = DecimalAfter(*reserved.first + (count - 1)) + "\n";
  const std::error_code saved =
      SaveFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(next.data()), next.size()},
                         NonRegularTarget::kRefuse);
  if (saved) return Failure(SerialNumberFailure::NotSaved, path + ": " + saved.message());
  return reserved;
}

std::string SerialNumberFailureText(SerialNumberFailure failure, const std::string& path) {
  switch (failure) {
    case SerialNumberFailure::NotANumberFile:
      return FillIn(Translate("番号ファイル「%1」は10進の数1行のファイルではありません"), {path});
    case SerialNumberFailure::PastLargest:
      return Translate("シリアル番号がバイト数に収まりません");
    case SerialNumberFailure::NotSaved:
    case SerialNumberFailure::None:
      break;
  }
  return FillIn(Translate("番号ファイル「%1」を保存できません"), {path});
}

}  // namespace romwriter
