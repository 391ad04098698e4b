#include "writer/chip_record.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/hex_text.h"
#include "writer/json_string.h"

namespace romwriter {
namespace {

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

std::vector<Field> Fields(const ChipRecord& r) {
  std::vector<Field> fields{{
      {"time", r.time, true},
      {"port", r.port, true},
      {"rom_type", r.romType, true},
      {"file", r.file, true},
      {"file_crc32",
       Optional<std::uint32_t>(r.fileCrc32, [](std::uint32_t v) { return HexText(v, 8); }), true},
      {"start", HexText(static_cast<std::uint32_t>(r.start), 4), true},
      {"end", HexText(static_cast<std::uint32_t>(r.end), 4), true},
      {"serial",
       Optional<std::uint64_t>(r.serial, [](std::uint64_t v) { return std::to_string(v); })},
      {"sum16", Optional<std::uint16_t>(r.sum16, [](std::uint16_t v) { return HexText(v, 4); }),
       true},
      {"crc32", Optional<std::uint32_t>(r.crc32, [](std::uint32_t v) { return HexText(v, 8); }),
       true},
      {"verify",
       Optional<bool>(r.verified, [](bool v) { return std::string(v ? "equal" : "differs"); }),
       true},
      {"outcome", r.outcome, true},
      {"exit_status", std::to_string(r.exitStatus)},
      {"seconds", Seconds(r.seconds)},
  }};
  for (FindingField& finding : FindingFields(r.findings)) {
    fields.push_back({finding.name, std::move(finding.text), finding.quoted});
  }
  // Last, so that the columns of a CSV file kept from before stay where they were.
  fields.push_back({"socket", r.socket, true});
  return fields;
}

// What the user is told of a record file that cannot be used: anything but a regular file is
// refused with EINVAL, whose own text ("Invalid argument") would say nothing.
std::string FileErrorText(std::error_code error) {
  if (error == std::errc::invalid_argument) return "not a regular file";
  return error.message();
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
      {"image_crc32", HexText(run.imageCrc32, 8), true},
      {"image_sum16", HexText(run.imageSum16, 4), true},
      {"rom_type", run.romType, true},
      {"start", HexText(static_cast<std::uint32_t>(run.start), 4), true},
      {"end", HexText(static_cast<std::uint32_t>(run.end), 4), true},
  };
  if (run.serial) {
    fields.push_back(
        {"serial_address", HexText(static_cast<std::uint32_t>(run.serial->address), 4), true});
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

std::unique_ptr<RecordFile> RecordFile::Open(const std::string& path, RecordFormat format,
                                             std::string& error) {
  std::error_code failure;
  std::optional<SharedFile> file = SharedFile::Open(path, failure);
  if (!file) {
    error = path + ": " + FileErrorText(failure);
    return nullptr;
  }
  return std::unique_ptr<RecordFile>(new RecordFile(path, format, std::move(*file)));
}

std::string RecordFile::Append(const ChipRecord& record) {
  return AppendLine(RecordLine(record, format_));
}

std::string RecordFile::Append(const RunRecord& run) {
  return AppendLine(RunRecordLine(run, format_));
}

std::string RecordFile::AppendLine(std::string text) {
  const std::lock_guard threads(appending_);
  const SharedFileLock processes(file_);
  if (processes.Error()) return path_ + ": " + FileErrorText(processes.Error());
  std::uint64_t size = 0;
  if (std::error_code error = file_.Size(size)) return path_ + ": " + FileErrorText(error);
  if (format_ == RecordFormat::Csv && size == 0) text = CsvHeaderLine() + text;
  if (std::error_code error = file_.Append(text)) {
    return path_ + ": the record could not be written whole (" + FileErrorText(error) + ")";
  }
  return {};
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
