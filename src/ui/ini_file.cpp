#include "ui/ini_file.h"

#include <QUtf8StringView>
#include <algorithm>
#include <span>
#include <system_error>
#include <vector>

#include "image/cp932.h"
#include "platform/atomic_file.h"
#include "platform/regular_file.h"
#include "platform/translation.h"

namespace romwriter {
namespace {

// Far above any real settings file; a larger one is not ours, and reading it whole would cost
// seconds and hundreds of megabytes for nothing.
constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;
constexpr char kTooLargeText[] = "1 MiBを超えるファイルは設定ファイルとして扱いません";
constexpr std::string_view kNewLine = "\r\n";

struct Line {
  std::string_view text;  // without its line end
  std::string_view end;   // "\r\n", "\n", "\r" or empty for a last line without one
};

std::vector<Line> SplitLines(std::string_view bytes) {
  std::vector<Line> lines;
  while (!bytes.empty()) {
    const std::size_t stop = bytes.find_first_of("\r\n");
    if (stop == std::string_view::npos) {
      lines.push_back({bytes, {}});
      break;
    }
    const std::size_t endLength = bytes.substr(stop, 2) == "\r\n" ? 2 : 1;
    lines.push_back({bytes.substr(0, stop), bytes.substr(stop, endLength)});
    bytes.remove_prefix(stop + endLength);
  }
  return lines;
}

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return lower(x) == lower(y);
  });
}

// The section a "[name]" line opens, or std::nullopt for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trimmed(line);
  if (!line.starts_with('[')) return std::nullopt;
  const std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trimmed(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  return KeyLine{Trimmed(line.substr(0, equals)), Trimmed(line.substr(equals + 1))};
}

// Where a key sits in the file: the index of its line, if it is there, and the index of the
// line after which a new key of the section goes. Both absent when the section is missing.
struct KeyPlace {
  std::optional<std::size_t> keyLine;
  std::optional<std::size_t> sectionEnd;
};

KeyPlace FindKey(const std::vector<Line>& lines, std::string_view section, std::string_view key) {
  KeyPlace place;
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::optional<std::string_view> name = SectionName(lines[i].text)) {
      if (place.sectionEnd) break;
      inSection = SameName(*name, section);
      if (inSection) place.sectionEnd = i;
      continue;
    }
    if (!inSection) continue;
    std::optional<KeyLine> entry = ParseKeyLine(lines[i].text);
    if (!entry) continue;
    place.sectionEnd = i;
    if (SameName(entry->key, key)) {
      place.keyLine = i;
      break;
    }
  }
  return place;
}

// Names and values as they stand on disk: CP932, or UTF-8 for a text CP932 cannot hold.
std::string DiskBytes(std::string_view utf8) {
  return Utf8ToCp932(utf8).value_or(std::string(utf8));
}

// The program writes UTF-8 only for a text that CP932 cannot hold, so valid UTF-8 of that
// kind was written as UTF-8; everything else is read as CP932 first.
std::string ProgramText(std::string_view bytes) {
  const bool writtenAsUtf8 =
      QUtf8StringView(bytes.data(), static_cast<qsizetype>(bytes.size())).isValidUtf8() &&
      !Utf8ToCp932(bytes);
  if (writtenAsUtf8) return std::string(bytes);
  return BytesToDisplayText(bytes);
}

// False with `error` set, in the system's words, when the file cannot be written.
bool WriteFileBytes(const std::string& path, std::string_view bytes, std::string& error) {
  const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                          bytes.size());
  const std::error_code failure = SaveFileAtomically(path, raw, NonRegularTarget::kRefuse);
  if (failure) error = failure.message();
  return !failure;
}

std::string Joined(const std::vector<Line>& lines) {
  std::string bytes;
  for (const Line& line : lines) {
    bytes.append(line.text);
    bytes.append(line.end);
  }
  return bytes;
}

std::string ReadErrorText(std::error_code error) {
  if (error == std::errc::file_too_large) return Translate(kTooLargeText);
  return error.message();
}

}  // namespace

std::optional<std::string> IniFile::readProblem() const {
  std::error_code error;
  if (ReadRegularFile(m_path, kMaxFileBytes, error)) return std::nullopt;
  return ReadErrorText(error);
}

std::optional<std::string> IniFile::readValue(std::string_view section,
                                              std::string_view key) const {
  std::error_code error;
  const std::optional<std::string> bytes = ReadRegularFile(m_path, kMaxFileBytes, error);
  if (!bytes) return std::nullopt;
  const std::vector<Line> lines = SplitLines(*bytes);
  const KeyPlace place = FindKey(lines, DiskBytes(section), DiskBytes(key));
  if (!place.keyLine) return std::nullopt;
  const std::string_view value = ParseKeyLine(lines[*place.keyLine].text)->value;
  // Whole, however long: the profile functions would cut a value to 2,047 bytes, and a file
  // name cut short names another file, where a record would go on being appended.
  return ProgramText(value);
}

bool IniFile::writeString(std::string_view section, std::string_view key, std::string_view value) {
  std::error_code error;
  const std::optional<std::string> bytes = ReadRegularFile(m_path, kMaxFileBytes, error);
  if (!bytes) {
    m_writeError = ReadErrorText(error);
    return false;
  }
  const std::string sectionLine = "[" + DiskBytes(section) + "]";
  const std::string keyLine = DiskBytes(key) + "=" + DiskBytes(value);

  std::vector<Line> lines = SplitLines(*bytes);
  const KeyPlace place = FindKey(lines, DiskBytes(section), DiskBytes(key));
  if (place.keyLine) {
    // A value written back as it was read keeps its bytes, also those that no conversion
    // gives back (bytes that are not Shift-JIS read as U+FFFD).
    const std::string_view stored = ParseKeyLine(lines[*place.keyLine].text)->value;
    if (ProgramText(stored) != value) lines[*place.keyLine].text = keyLine;
  } else {
    // Every line that gains a successor needs a line end of its own.
    if (!lines.empty() && lines.back().end.empty()) lines.back().end = kNewLine;
    const auto insertAt = place.sectionEnd ? lines.begin() + *place.sectionEnd + 1 : lines.end();
    auto at = lines.insert(insertAt, Line{keyLine, kNewLine});
    if (!place.sectionEnd) lines.insert(at, Line{sectionLine, kNewLine});
  }
  return WriteFileBytes(m_path, Joined(lines), m_writeError);
}

}  // namespace romwriter
