// Runs romwriter-cli under Japanese, C and English locales and checks the language of what it
// says: Japanese and C exactly as the tool has always spoken, English with no Japanese left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "writer_cli_fixture.h"

namespace romwriter {
namespace {

using LanguageCliTest = WriterCliTest;

// Checks the language of romwriter-cli's standard error under four locales. Japanese and C must
// give the Japanese text exactly, and en_US and LANGUAGE=en must give the English text with no
// Japanese character left. Each case runs with the test's folder written as DIR in its arguments
// and expectations, and Replaced maps it both ways. HoldsJapanese decodes UTF-8 only as far as
// needed to test each code point against the Japanese ranges.
struct Locale {
  const char* name;
  std::vector<std::string> environment;
  // Selects the English expectation and turns on the check that no Japanese remains.
  bool english;
};

// Every variable gettext reads is set, so that the test's own environment cannot decide.
const Locale kLocales[] = {
    {"ja_JP", {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, false},
    {"C", {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=C"}, false},
    {"en_US", {"LANGUAGE=", "LC_ALL=", "LC_MESSAGES=", "LANG=en_US.UTF-8"}, true},
    {"LANGUAGE=en", {"LANGUAGE=en", "LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"}, true},
};

// Hiragana, katakana, CJK ideographs, their punctuation and the full-width forms.
bool HoldsJapanese(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The length comes from the lead byte alone: below 0x80 it is one byte, below 0xE0 two, below
    // 0xF0 three, and otherwise four.
    const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    // 0x7F >> length keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    char32_t code = length == 1 ? byte : byte & (0x7F >> length);
    // A sequence cut short by the end of the text is decoded from the bytes present, without
    // reading past the end.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      // For ～ (EF BD 9E) the value goes 0xF, then 0x3FD, then 0xFF5E, which lies inside the
      // full-width range.
      code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    }
    // U+3000 to U+30FF holds CJK punctuation, hiragana and katakana, U+3400 to U+9FFF the
    // ideographs, and U+FF00 to U+FFEF the full-width forms. ×, … and é fall outside these ranges.
    if ((code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x9FFF) ||
        (code >= 0xFF00 && code <= 0xFFEF)) {
      return true;
    }
    i += length;
  }
  return false;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    // The search resumes after the inserted text, so a replacement that contains the searched-for
    // text is not replaced again and the loop ends.
    at += to.size();
  }
  return text;
}

TEST(HoldsJapanese, FindsKanaKanjiAndFullWidthFormsOnly) {
  EXPECT_TRUE(HoldsJapanese("x 異常行"));
  EXPECT_TRUE(HoldsJapanese("ＲＯＭ"));
  EXPECT_TRUE(HoldsJapanese("0x00～0x01"));
  EXPECT_TRUE(HoldsJapanese("「"));
  EXPECT_FALSE(HoldsJapanese("Line too long:3<abc…> ×2 é"));
}

// Standard error of each command in full, with the folder of its files as DIR and the port as
// PORT. Exit statuses and --progress json are the same in every language.
TEST_F(LanguageCliTest, EachCommandSpeaksTheLocalesLanguage) {
  const auto textFile = [this](const std::string& name, const std::string& text) {
    return WriteFile(name, {text.begin(), text.end()});
  };
  // Line 2 fails its checksum; the S-record lies beyond the range.
  const std::string bad = textFile("bad.hex", ":0400000001020304F2\n:01001000AA00\n:00000001FF\n");
  const std::string image = WriteFile("image.bin", std::vector<std::uint8_t>(16, 0x5A));
  // One S3 record with four bytes at 0x0E00, all outside the 0x0000 to 0x000F range that the
  // program cases use.
  const std::string far = textFile("far.s", "S30900000E0001020304DE\n");
  const std::string out = (dir / "out.bin").string();

  // withPort runs the command against the virtual writer. japanese and english each hold the whole
  // expected standard error, with DIR in place of the folder.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool withPort;
    int status;
    std::string japanese;
    std::string english;
  };
  // The sums follow from the data: sixteen bytes of 0x5A give sum16 = 16 × 0x5A = 0x05A0, and
  // sixteen blank bytes of 0xFF give 0x0FF0.
  const Case cases[] = {
      {"convert with a bad line",
       {"convert", "--ignore-bad-lines", bad, out},
       false,
       0,
       "チェックサム不一致:2<:01001000AA00>\n"
       "DIR/bad.hex: インテルＨＥＸ: 4バイト 0x0000～0x0003 範囲外 0 異常行 1\n",
       "Checksum mismatch, line:2<:01001000AA00>\n"
       "DIR/bad.hex: Intel HEX: 4 bytes (0x0000 to 0x0003), 0 outside the range, 1 bad line(s)\n"},
      {"program to completion",
       {"program", image, "--progress", "json", "--type", "2864", "--end", "0xF"},
       true,
       0,
       "DIR/image.bin: バイナリ: 16バイト 0x0000～0x000F 範囲外 0 異常行 0\n"
       "応答待ち\n接続完了\n"
       "応答待ち\n接続完了\nデータ転送＋ＲＯＭ書き込み中\nＲＯＭ書き込み中\n書き込み終了\n"
       "応答待ち\n接続完了\nROM書き込み完了\nライター側チェックサム sum16=0x05A0\n",
       "DIR/image.bin: Binary: 16 bytes (0x0000 to 0x000F), 0 outside the range, 0 bad line(s)\n"
       "Waiting for the writer\nConnected\n"
       "Waiting for the writer\nConnected\nUploading and programming\nProgramming the chip\n"
       "Programming finished\n"
       "Waiting for the writer\nConnected\nChip programmed\nWriter's checksum sum16=0x05A0\n"},
      {"program refused: no byte in the range",
       {"program", far, "--type", "2864", "--end", "0xF"},
       true,
       1,
       "DIR/far.s: モトローラＳ: 4バイト 0x0E00～0x0E03 範囲外 4 異常行 0\n"
       "DIR/far.s: 範囲 0x0000～0x000F にファイルのデータがありません（データは 0x0E00～0x0E03）。"
       "オフセット -0x0E00 で範囲の先頭から読み込めます。転送しません（--offset -0x0E00）。\n",
       "DIR/far.s: Motorola S-record: 4 bytes (0x0E00 to 0x0E03), 4 outside the range, 0 bad "
       "line(s)\n"
       "DIR/far.s: The file has no data in the range 0x0000 to 0x000F (its data lies at 0x0E00 "
       "to 0x0E03). The offset -0x0E00 loads it at the range's start. nothing sent (--offset "
       "-0x0E00)\n"},
      {"program refused: bytes outside the range",
       {"program", image, "--type", "2864", "--end", "0x7"},
       true,
       1,
       "DIR/image.bin: バイナリ: 16バイト 0x0000～0x000F 範囲外 8 異常行 0\n"
       "DIR/image.bin: ファイルのデータ 0x0000～0x000F のうち 8 バイトが範囲 0x0000～0x0007 "
       "の外にあり、転送されません。何も転送しません（--partial で範囲を転送します）。\n",
       "DIR/image.bin: Binary: 16 bytes (0x0000 to 0x000F), 8 outside the range, 0 bad line(s)\n"
       "DIR/image.bin: 8 byte(s) of the file's data at 0x0000 to 0x000F lie outside the range "
       "0x0000 to 0x0007 and are not sent. Nothing sent (--partial sends the range).\n"},
      {"download: what the chip holds and what was saved",
       {"download", "DIR/out.bin", "--type", "2864", "--end", "0xF"},
       true,
       0,
       "応答待ち\n接続完了\nデータ受信中\n受信終了\n応答待ち\n接続完了\n受信完了\n"
       "ライター側チェックサム sum16=0x0FF0\nROMは空です（全バイト 0xFF）。\n"
       "DIR/out.bin に読み出した範囲を保存しました: 0x0000-0x000F sum16=0x0FF0 "
       "crc32=0x3FB3C61A\n",
       "Waiting for the writer\nConnected\nDownloading\nDownload finished\n"
       "Waiting for the writer\nConnected\nDownload done\nWriter's checksum sum16=0x0FF0\n"
       "The chip is blank (every byte 0xFF).\n"
       "Saved the range read as DIR/out.bin: 0x0000-0x000F sum16=0x0FF0 crc32=0x3FB3C61A\n"},
      {"open failure",
       {"blank-check", "--port", "DIR/no-such-port"},
       false,
       3,
       "通信回線が開けません\n通信回線が開けません。\n"
       "DIR/no-such-port を開けません: そのようなファイルやディレクトリはありません\n",
       "Cannot open the port\nCannot open the port.\n"
       "Cannot open DIR/no-such-port: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    for (const Locale& locale : kLocales) {
      SCOPED_TRACE(std::string(c.name) + " under " + locale.name);
      std::vector<std::string> args;
      for (const std::string& arg : c.args) args.push_back(Replaced(arg, "DIR", dir.string()));
      // The chip is reset to blank before every run, so the download case always reads 0xFF and a
      // programming case leaves nothing for the next run.
      writer->setChip(std::vector<std::uint8_t>(0x8000, 0xFF));
      const CliRun run = Cli(args, c.withPort, {.environment = locale.environment});
      EXPECT_EQ(run.status, c.status);
      // The folder is mapped back to DIR before comparing, so the expectations do not depend on
      // where the test runs.
      const std::string errors = Replaced(run.errors, dir.string(), "DIR");
      EXPECT_EQ(errors, locale.english ? c.english : c.japanese);
      if (locale.english) {
        // Standard output is searched too, so an English run may carry no Japanese on either
        // stream.
        EXPECT_FALSE(HoldsJapanese(run.output + run.errors));
      }
      // Successful program runs use --progress json, and its final event on standard output must
      // be the same in every language.
      if (c.args[0] == "program" && c.status == 0) {
        EXPECT_NE(
            run.output.find("{\"operation\":\"program\",\"outcome\":\"done\",\"exit_status\":0}"),
            std::string::npos)
            << run.output;
      }
    }
  }
}

}  // namespace
}  // namespace romwriter
