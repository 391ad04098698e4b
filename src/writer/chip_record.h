#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/shared_file.h"
#include "writer/chip_findings.h"

namespace romwriter {

// A record of every chip programmed: one line per chip, JSON Lines for .jsonl and .json, CSV with a
// header line for .csv.
struct ChipRecord {
  std::string time;  // ISO 8601 with the zone, "2026-12-16T15:04:05+0900"
  std::string port;
  std::string romType;
  std::string file;  // empty when the command has none
  std::optional<std::uint32_t> fileCrc32;
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::optional<std::uint64_t> serial;
  // The sums of what was programmed, the serial number included; none when nothing was.
  std::optional<std::uint16_t> sum16;
  std::optional<std::uint32_t> crc32;
  std::optional<bool> verified;  // whether the chip read back equal; none when not read back
  // What the chip's reads found, as fields after the ones above (FindingFields).
  ChipFindings findings;
  std::string outcome;
  int exitStatus = 0;
  double seconds = 0;
  std::string socket;  // the board socket's label, in a board run; empty otherwise
};

enum class RecordFormat { JsonLines, Csv };

// What a production run programs, written once before its chips' lines so that the record says
// what was burned: the image, where it goes, how the serial numbers go in and whether each chip
// is read back.
struct RunRecord {
  std::string time;
  std::string image;             // where the image came from: a file, a chip read, edits
  std::uint32_t imageCrc32 = 0;  // over the range, before any serial number
  std::uint16_t imageSum16 = 0;
  std::string romType;
  std::int32_t start = 0;
  std::int32_t end = 0;
  struct Serial {
    std::int32_t address = 0;
    int bytes = 0;
    bool bigEndian = false;
    std::string numberFile;  // empty: the numbers come from the window, not a file
  };
  std::optional<Serial> serial;
  bool verify = false;
};

// A JSON line with "run":"start", or in a CSV file a comment line ("# run start, …") after the
// header line, since a CSV row has the chips' columns.
std::string RunRecordLine(const RunRecord& run, RecordFormat format);

// By the file name's extension; none for any other.
std::optional<RecordFormat> RecordFormatFor(const std::string& path);

// The record as one line of the format, with its line end.
std::string RecordLine(const ChipRecord& record, RecordFormat format);
// The CSV file's first line.
std::string CsvHeaderLine();

// The record file of a run, opened before its first chip, so that a record that cannot be
// kept (a folder, a pipe, a missing folder, a file that cannot be written, a link another user
// planted) stops the run before any chip is programmed.
class RecordFile {
 public:
  // The file at path, created when missing; none, with `error` naming the file and the
  // reason, when it cannot be opened for appending.
  static std::unique_ptr<RecordFile> Open(const std::string& path, RecordFormat format,
                                          std::string& error);
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  const std::string& Path() const { return path_; }

  // Appends the record's line (after the CSV header when the file is empty) in one write,
  // never truncating what is there; a write that fails is cut off again, so the file holds the
  // line whole or not at all. Appends from several threads and processes go one at a time.
  // Empty on success, else why it failed, naming the file.
  std::string Append(const ChipRecord& record);
  // The run's line, before its chips' lines, appended the same way.
  std::string Append(const RunRecord& run);

 private:
  std::string AppendLine(std::string text);

  RecordFile(std::string path, RecordFormat format, SharedFile file)
      : path_(std::move(path)), format_(format), file_(std::move(file)) {}

  std::string path_;
  RecordFormat format_;
  SharedFile file_;
  // The file's lock keeps other processes out; the threads of this one share its descriptor.
  std::mutex appending_;
};

// The local time now, as ChipRecord::time holds it.
std::string IsoTimeNow();

}  // namespace romwriter
