// The record line of one chip: every field in its place, texts from outside quoted so that
// a file name cannot break the line apart.

#include "writer/chip_record.h"

#include <gtest/gtest.h>

namespace romwriter {
namespace {

// Every field is set, and the file name holds a quote and a comma, so each quoting rule is
// exercised.
ChipRecord Sample() {
  ChipRecord record;
  record.time = "2026-12-16T16:10:29+09:00";
  record.port = "/dev/ttyUSB0";
  record.romType = "2764";
  record.file = "a \"b\",c.hex";
  record.fileCrc32 = 0x9C1E0A3D;
  record.start = 0;
  record.end = 0x1FFF;
  record.serial = 1000;
  record.sum16 = 0x5A17;
  record.crc32 = 0x64D889EB;
  record.verified = false;
  record.outcome = "failed";
  record.exitStatus = 1;
  record.seconds = 9.44;
  record.socket = "U4";
  return record;
}

TEST(ChipRecordTest, LinesHoldEveryFieldQuotedAsTheFormatWants) {
  // CSV wraps the file name in quotes and doubles the quotes inside it. A false verified prints as
  // differs, and 9.44 seconds prints as 9.4. The empty finding columns sit between seconds and
  // socket, and the line ends in CRLF.
  EXPECT_EQ(RecordLine(Sample(), RecordFormat::Csv),
            "2026-12-16T16:10:29+09:00,/dev/ttyUSB0,2764,\"a \"\"b\"\",c.hex\",0x9C1E0A3D,0x0000,"
            "0x1FFF,1000,0x5A17,0x64D889EB,differs,failed,1,9.4,,,,,,,,,,,,,U4\r\n");
  // JSON escapes quotes with backslashes, leaves out the empty findings and ends in a bare LF.
  EXPECT_EQ(
      RecordLine(Sample(), RecordFormat::JsonLines),
      "{\"time\":\"2026-12-16T16:10:29+09:00\",\"port\":\"/dev/ttyUSB0\",\"rom_type\":\"2764\","
      "\"file\":\"a \\\"b\\\",c.hex\",\"file_crc32\":\"0x9C1E0A3D\",\"start\":\"0x0000\","
      "\"end\":\"0x1FFF\",\"serial\":1000,\"sum16\":\"0x5A17\",\"crc32\":\"0x64D889EB\","
      "\"verify\":\"differs\",\"outcome\":\"failed\",\"exit_status\":1,\"seconds\":9.4,"
      "\"socket\":\"U4\"}\n");
  // Fields with no value: empty in CSV, left out of JSON.
  ChipRecord bare = Sample();
  bare.file.clear();
  bare.fileCrc32.reset();
  bare.serial.reset();
  bare.verified.reset();
  bare.socket.clear();
  EXPECT_EQ(RecordLine(bare, RecordFormat::JsonLines).find("serial"), std::string::npos);
  EXPECT_EQ(RecordLine(bare, RecordFormat::JsonLines).find("socket"), std::string::npos);
  // A missing serial leaves an empty column between end and sum16.
  EXPECT_NE(RecordLine(bare, RecordFormat::Csv).find(",0x1FFF,,0x5A17,"), std::string::npos);
}

// A run's line says what was burned; in CSV it is a comment after the header, never a row.
TEST(ChipRecordTest, RunLineNamesTheImageAndTheSettingsOfTheRun) {
  RunRecord run;
  run.time = "2026-12-16T16:10:00+09:00";
  run.image = "a.hex\nb";
  run.imageCrc32 = 0x64D889EB;
  run.imageSum16 = 0x5A17;
  run.romType = "2764";
  run.end = 0x1FFF;
  run.serial =
      RunRecord::Serial{.address = 0x1FFC, .bytes = 4, .bigEndian = true, .numberFile = "next.txt"};
  run.verify = true;
  EXPECT_EQ(RunRecordLine(run, RecordFormat::JsonLines),
            "{\"time\":\"2026-12-16T16:10:00+09:00\",\"run\":\"start\",\"image\":\"a.hex\\u000ab\","
            "\"image_crc32\":\"0x64D889EB\",\"image_sum16\":\"0x5A17\",\"rom_type\":\"2764\","
            "\"start\":\"0x0000\",\"end\":\"0x1FFF\",\"serial_address\":\"0x1FFC\","
            "\"serial_bytes\":4,\"serial_order\":\"big\",\"serial_file\":\"next.txt\","
            "\"verify\":true}\n");
  run.serial.reset();
  // The CSV form is a # line of comma-separated key=value pairs ending in CRLF. It has no serial
  // keys once the serial is reset, and start shows 0x0000 though it was never set.
  EXPECT_EQ(RunRecordLine(run, RecordFormat::Csv),
            "# time=2026-12-16T16:10:00+09:00, run=start, image=a.hex b, image_crc32=0x64D889EB, "
            "image_sum16=0x5A17, rom_type=2764, start=0x0000, end=0x1FFF, verify=true\r\n");
}

TEST(ChipRecordTest, FormatFollowsTheExtension) {
  // Both .jsonl and .json give JSON lines, .csv gives CSV in any directory, and other extensions
  // give nullopt.
  EXPECT_EQ(RecordFormatFor("chips.jsonl"), RecordFormat::JsonLines);
  EXPECT_EQ(RecordFormatFor("chips.json"), RecordFormat::JsonLines);
  EXPECT_EQ(RecordFormatFor("/var/log/chips.csv"), RecordFormat::Csv);
  EXPECT_EQ(RecordFormatFor("chips.txt"), std::nullopt);
}

}  // namespace
}  // namespace romwriter
