#pragma once

#include <cstdint>
#include <optional>
#include <string>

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
