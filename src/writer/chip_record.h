#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
  std::string outcome;
  int exitStatus = 0;
  double seconds = 0;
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
// Appends the run's line as AppendRecord appends a chip's; empty on success, else why not.
std::string AppendRunRecord(const std::string& path, const RunRecord& run, RecordFormat format);

// By the file name's extension; none for any other.
std::optional<RecordFormat> RecordFormatFor(const std::string& path);

// The record as one line of the format, with its line end.
std::string RecordLine(const ChipRecord& record, RecordFormat format);
// The CSV file's first line.
std::string CsvHeaderLine();

// Appends the line (after the CSV header when the file is new or empty) in one write, never
// truncating what is there; a write that fails is cut off again, so the file holds the line
// whole or not at all. Appends from several threads go one at a time. Empty on success, else
// why it failed.
std::string AppendRecord(const std::string& path, const ChipRecord& record, RecordFormat format);

// The local time now, as ChipRecord::time holds it.
std::string IsoTimeNow();

}  // namespace romwriter
