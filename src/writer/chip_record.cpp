#include "writer/chip_record.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <vector>

#include "writer/json_string.h"

namespace romwriter {
namespace {

std::string Hex(std::uint64_t value, int digits) {
  std::array<char, 24> text{};
  std::snprintf(text.data(), text.size(), "0x%0*llX", digits,
                static_cast<unsigned long long>(value));
  return text.data();
}

std::string Seconds(double seconds) {
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.1f", seconds);
  return text.data();
}

// A field that holds a comma, a quote or a line break is quoted, its quotes doubled.
std::string CsvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return quoted + "\"";
}

struct Field {
  std::string_view name;
  std::string text;     // as CSV writes it; empty for none
  bool quoted = false;  // a JSON string rather than a number or a literal
};

template <typename T>
std::string Optional(const std::optional<T>& value, std::string (*text)(T)) {
  return value ? text(*value) : std::string();
}

std::array<Field, 14> Fields(const ChipRecord& r) {
  return {{
      {"time", r.time, true},
      {"port", r.port, true},
      {"rom_type", r.romType, true},
      {"file", r.file, true},
      {"file_crc32",
       Optional<std::uint32_t>(r.fileCrc32, [](std::uint32_t v) { return Hex(v, 8); }), true},
      {"start", Hex(static_cast<std::uint32_t>(r.start), 4), true},
      {"end", Hex(static_cast<std::uint32_t>(r.end), 4), true},
      {"serial",
       Optional<std::uint64_t>(r.serial, [](std::uint64_t v) { return std::to_string(v); })},
      {"sum16", Optional<std::uint16_t>(r.sum16, [](std::uint16_t v) { return Hex(v, 4); }), true},
      {"crc32", Optional<std::uint32_t>(r.crc32, [](std::uint32_t v) { return Hex(v, 8); }), true},
      {"verify",
       Optional<bool>(r.verified, [](bool v) { return std::string(v ? "equal" : "differs"); }),
       true},
      {"outcome", r.outcome, true},
      {"exit_status", std::to_string(r.exitStatus)},
      {"seconds", Seconds(r.seconds)},
  }};
}

bool IsEmptyOrMissing(const std::string& path) {
  std::error_code error;
  return !std::filesystem::exists(path, error) || std::filesystem::file_size(path, error) == 0;
}

}  // namespace

std::optional<RecordFormat> RecordFormatFor(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  if (extension == ".jsonl" || extension == ".json") return RecordFormat::JsonLines;
  if (extension == ".csv") return RecordFormat::Csv;
  return std::nullopt;
}

std::string CsvHeaderLine() {
  std::string line;
  for (const Field& field : Fields(ChipRecord{})) {
    line += (line.empty() ? "" : ",") + std::string(field.name);
  }
  return line + "\r\n";
}

std::string RecordLine(const ChipRecord& record, RecordFormat format) {
  std::string line;
  for (const Field& field : Fields(record)) {
    if (format == RecordFormat::Csv) {
      line += (line.empty() ? "" : ",") + CsvField(field.text);
      continue;
    }
    // A field with no value (a file, a serial number, a verify that did not run) is left out.
    if (field.text.empty()) continue;
    line += (line.empty() ? "{" : ",") + JsonString(field.name) + ":" +
            (field.quoted ? JsonString(field.text) : field.text);
  }
  return format == RecordFormat::Csv ? line + "\r\n" : line + "}\n";
}

std::string RunRecordLine(const RunRecord& run, RecordFormat format) {
  std::vector<Field> fields = {
      {"time", run.time, true},
      {"run", "start", true},
      {"image", run.image, true},
      {"image_crc32", Hex(run.imageCrc32, 8), true},
      {"image_sum16", Hex(run.imageSum16, 4), true},
      {"rom_type", run.romType, true},
      {"start", Hex(static_cast<std::uint32_t>(run.start), 4), true},
      {"end", Hex(static_cast<std::uint32_t>(run.end), 4), true},
  };
  if (run.serial) {
    fields.push_back(
        {"serial_address", Hex(static_cast<std::uint32_t>(run.serial->address), 4), true});
    fields.push_back({"serial_bytes", std::to_string(run.serial->bytes)});
    fields.push_back({"serial_order", run.serial->bigEndian ? "big" : "little", true});
    if (!run.serial->numberFile.empty()) {
      fields.push_back({"serial_file", run.serial->numberFile, true});
    }
  }
  fields.push_back({"verify", run.verify ? "true" : "false"});
  std::string line;
  for (const Field& field : fields) {
    if (format == RecordFormat::Csv) {
      line += (line.empty() ? "# " : ", ") + std::string(field.name) + "=" + field.text;
      continue;
    }
    line += (line.empty() ? "{" : ",") + JsonString(field.name) + ":" +
            (field.quoted ? JsonString(field.text) : field.text);
  }
  // A line end inside a name would start a row of its own.
  if (format == RecordFormat::Csv) {
    for (char& c : line) {
      if (c == '\r' || c == '\n') c = ' ';
    }
  }
  return format == RecordFormat::Csv ? line + "\r\n" : line + "}\n";
}

namespace {

// The ports of a run append from threads of their own; one at a time, so that a CSV header
// is written once and no append is cut back over another's line.
std::string AppendText(const std::string& path, std::string text, RecordFormat format) {
  static std::mutex appending;
  const std::lock_guard lock(appending);
  if (format == RecordFormat::Csv && IsEmptyOrMissing(path)) text = CsvHeaderLine() + text;
  std::error_code error;
  const bool existed = std::filesystem::exists(path, error);
  const std::uintmax_t sizeBefore = existed ? std::filesystem::file_size(path, error) : 0;
  {
    // Unbuffered, so the line goes out in one write; opened for appending, that write lands at
    // the end whatever another program appended meanwhile.
    std::ofstream out;
    out.rdbuf()->pubsetbuf(nullptr, 0);
    out.open(path, std::ios::binary | std::ios::app);
    if (!out) return path + ": cannot be opened for appending";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (out) return {};
  }
  // A part of the line would be a broken record for every reader after it.
  if (std::filesystem::exists(path, error)) std::filesystem::resize_file(path, sizeBefore, error);
  return path + ": the record could not be written whole";
}

}  // namespace

std::string AppendRecord(const std::string& path, const ChipRecord& record, RecordFormat format) {
  return AppendText(path, RecordLine(record, format), format);
}

std::string AppendRunRecord(const std::string& path, const RunRecord& run, RecordFormat format) {
  return AppendText(path, RunRecordLine(run, format), format);
}

std::string IsoTimeNow() {
  // localtime and gmtime share a buffer between threads.
  static std::mutex clock;
  const std::lock_guard lock(clock);
  const std::time_t now = std::time(nullptr);
  std::tm local = *std::localtime(&now);
  std::tm utc = *std::gmtime(&now);
  utc.tm_isdst = local.tm_isdst;
  // mktime reads the UTC fields as local time: the difference is the zone's offset.
  const long offset = static_cast<long>(std::difftime(std::mktime(&local), std::mktime(&utc)));
  std::array<char, 32> date{};
  std::strftime(date.data(), date.size(), "%Y-%m-%dT%H:%M:%S", &local);
  std::array<char, 48> zone{};
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  std::snprintf(zone.data(), zone.size(), "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return std::string(date.data()) + zone.data();
}

}  // namespace romwriter
