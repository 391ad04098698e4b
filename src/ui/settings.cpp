/*
 * Reads and writes the window's settings, the production-run settings and the writer's ID pair in
 * one INI file across three sections. Reads fall back to each struct's defaults and range-check
 * numbers. Writes create the folder first, then write keys in a chain that stops at the first
 * failure and returns the file's error. Apart from the port, ROM type and file name, keys still at
 * their unset value are written only if the file already has them.
 */
#include "ui/settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "ui/ini_file.h"
#include "ui/ui_text.h"
#include "writer/chip_reads.h"

namespace romwriter {
namespace {

constexpr std::string_view kSection = "TEVO-ROMWRITER";
constexpr std::string_view kPortKey = "通信ポート";
constexpr std::string_view kRomTypeKey = "ＲＯＭタイプ";
constexpr std::string_view kFileNameKey = "ファイル名";
constexpr std::string_view kOffsetKey = "オフセット";
constexpr std::string_view kSplitKey = "分割";
constexpr std::string_view kLanguageKey = "表示言語";
constexpr std::string_view kProductionPortsKey = "量産ポート";
constexpr std::string_view kSerialNumberKey = "シリアル番号を書き込む";
constexpr std::string_view kSerialAddressKey = "シリアル番号アドレス";
constexpr std::string_view kSerialBytesKey = "シリアル番号バイト数";
constexpr std::string_view kSerialOrderKey = "シリアル番号バイト順";
constexpr std::string_view kSerialNumberFileKey = "番号ファイル";
constexpr std::string_view kRecordFileKey = "記録ファイル";
// The byte orders as romwriter-cli's --serial spells them.
constexpr std::string_view kLittleEndian = "le";
constexpr std::string_view kBigEndian = "be";

constexpr std::string_view kPageSection = "WriterPage";
constexpr std::string_view kVerifyKey = "VerifyAfterProgramming";
constexpr std::string_view kChipReadsKey = "ChipReads";

constexpr std::string_view kWriterSection = "Writer";
constexpr std::string_view kIdQueryKey = "IdQuery";
constexpr std::string_view kIdAnswerKey = "IdAnswer";

// A key the user never set stays out of the file, so a file of the three keys keeps them only.
bool WriteOnceSet(IniFile& ini, std::string_view section, std::string_view key,
                  std::string_view value, std::string_view unset = {}) {
  // A value at its unset default is skipped only when the key is absent; if the file holds the
  // key, it is overwritten, so going back to the default is still stored.
  if (value == unset && !ini.readValue(section, key)) return true;
  return ini.writeString(section, key, value);
}

// Flags are stored as "1" and "0"; reads treat any other text as false.
std::string_view FlagText(bool flag) { return flag ? "1" : "0"; }

// Port names hold no commas: "COM3", "/dev/ttyUSB0".
std::string JoinPorts(const std::vector<std::string>& ports) {
  std::string joined;
  for (const std::string& port : ports) {
    if (!joined.empty()) joined += ',';
    joined += port;
  }
  return joined;
}

std::vector<std::string> SplitPorts(std::string_view joined) {
  std::vector<std::string> ports;
  while (!joined.empty()) {
    const std::size_t comma = joined.find(',');
    // Empty pieces are dropped: "COM3,,COM4," gives COM3 and COM4.
    if (const std::string_view port = joined.substr(0, comma); !port.empty()) {
      ports.emplace_back(port);
    }
    // Without a comma, the rest was the last port and the loop ends.
    joined = comma == std::string_view::npos ? std::string_view() : joined.substr(comma + 1);
  }
  return ports;
}

// A whole number from `least` to `most`, else the default.
int NumberBetween(const std::string& text, int least, int most, int fallback) {
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // from_chars must consume every character: "12x" parses 12 but stops early and falls back, and a
  // leading space or plus sign also fails.
  const bool whole = error == std::errc() && end == text.data() + text.size();
  // An out-of-range or unparsable value gives the fallback; 9 for serial bytes, whose range is 1
  // to 8, keeps the default.
  return whole && number >= least && number <= most ? number : fallback;
}

// Without regard to ASCII letter case, as the file's names are read: "BE" is "be".
bool SameLetters(std::string_view a, std::string_view b) {
  // Only ASCII capitals shift by 32 to lowercase; other bytes, including those of UTF-8 text,
  // compare as they are.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  // ranges::equal also compares lengths, so "b" does not match "be".
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

// Empty for the locale's language.
std::string LanguageText(std::optional<Language> language) {
  return language ? std::string(LanguageCode(*language)) : std::string();
}

}  // namespace

Settings ReadSettings(const std::string& path) {
  const IniFile ini(path);
  // A default-constructed Settings supplies the fallback for every key read as text.
  const Settings defaults;
  // Only "1" in the verify key turns verification on; a missing chip-read count, or one outside 1
  // to kMostChipReads, keeps the default.
  return Settings{
      .portName = ini.readString(kSection, kPortKey, defaults.portName),
      .romType = ini.readString(kSection, kRomTypeKey, defaults.romType),
      .fileName = ini.readString(kSection, kFileNameKey, defaults.fileName),
      .offset = ini.readString(kSection, kOffsetKey, defaults.offset),
      .split = ini.readString(kSection, kSplitKey, defaults.split),
      .verifyAfterProgramming = ini.readString(kPageSection, kVerifyKey, "0") == "1",
      .chipReads = NumberBetween(ini.readString(kPageSection, kChipReadsKey, ""), 1,
                                 kMostChipReads, defaults.chipReads),
      .language = LanguageFromCode(ini.readString(kSection, kLanguageKey, "")),
  };
}

WriterIdSettings ReadWriterIdSettings(const std::string& path) {
  const IniFile ini(path);
  // Both values stay optional, so a missing key is told apart from one set to an empty string.
  return {ini.readValue(kWriterSection, kIdQueryKey), ini.readValue(kWriterSection, kIdAnswerKey)};
}

ProductionSettings ReadProductionSettings(const std::string& path) {
  const IniFile ini(path);
  const ProductionSettings defaults;
  // Ports stay nullopt when the key is absent, which differs from a key holding an empty list.
  std::optional<std::vector<std::string>> ports;
  if (const std::optional<std::string> joined = ini.readValue(kSection, kProductionPortsKey)) {
    ports = SplitPorts(*joined);
  }
  // Any order text other than "be" in either case, a missing key included, reads as little-endian.
  return ProductionSettings{
      .ports = std::move(ports),
      .writeSerialNumber = ini.readString(kSection, kSerialNumberKey, "0") == "1",
      .serialAddress = ini.readString(kSection, kSerialAddressKey, defaults.serialAddress),
      .serialBytes =
          NumberBetween(ini.readString(kSection, kSerialBytesKey, ""), 1, 8, defaults.serialBytes),
      .serialBigEndian = SameLetters(ini.readString(kSection, kSerialOrderKey, ""), kBigEndian),
      .serialNumberFile = ini.readString(kSection, kSerialNumberFileKey, defaults.serialNumberFile),
      .recordFile = ini.readString(kSection, kRecordFileKey, defaults.recordFile),
  };
}

std::optional<std::string> WriteSettings(const std::string& path, const Settings& settings) {
  // The user's configuration folder may not exist before the first save.
  if (!CreateSettingsFolder(path)) return std::generic_category().message(errno);
  IniFile ini(path);
  // The && chain stops at the first failed write, and writeError then reports that failure; the
  // port, ROM type and file name are written even when empty.
  const bool written = ini.writeString(kSection, kPortKey, settings.portName) &&
                       ini.writeString(kSection, kRomTypeKey, settings.romType) &&
                       ini.writeString(kSection, kFileNameKey, settings.fileName) &&
                       WriteOnceSet(ini, kSection, kOffsetKey, settings.offset) &&
                       WriteOnceSet(ini, kSection, kSplitKey, settings.split) &&
                       WriteOnceSet(ini, kSection, kLanguageKey, LanguageText(settings.language)) &&
                       WriteOnceSet(ini, kPageSection, kVerifyKey,
                                    FlagText(settings.verifyAfterProgramming), FlagText(false)) &&
                       WriteOnceSet(ini, kPageSection, kChipReadsKey,
                                    std::to_string(settings.chipReads), "1");
  if (written) return std::nullopt;
  return ini.writeError();
}

std::optional<std::string> WriteProductionSettings(const std::string& path,
                                                   const ProductionSettings& settings) {
  if (!CreateSettingsFolder(path)) return std::generic_category().message(errno);
  IniFile ini(path);
  const ProductionSettings defaults;
  // An absent port list and an empty one both join to the empty string, so neither is written to a
  // file that lacks the key.
  const bool written =
      WriteOnceSet(ini, kSection, kProductionPortsKey,
                   JoinPorts(settings.ports.value_or(std::vector<std::string>()))) &&
      WriteOnceSet(ini, kSection, kSerialNumberKey, FlagText(settings.writeSerialNumber),
                   FlagText(false)) &&
      WriteOnceSet(ini, kSection, kSerialAddressKey, settings.serialAddress) &&
      WriteOnceSet(ini, kSection, kSerialBytesKey, std::to_string(settings.serialBytes),
                   std::to_string(defaults.serialBytes)) &&
      WriteOnceSet(ini, kSection, kSerialOrderKey,
                   settings.serialBigEndian ? kBigEndian : kLittleEndian, kLittleEndian) &&
      WriteOnceSet(ini, kSection, kSerialNumberFileKey, settings.serialNumberFile) &&
      WriteOnceSet(ini, kSection, kRecordFileKey, settings.recordFile);
  if (written) return std::nullopt;
  return ini.writeError();
}

std::optional<std::string> SettingsReadProblemText(const std::string& path) {
  // Only a file with a read problem gets a message, naming the path and the reason the INI reader
  // gave.
  const std::optional<std::string> problem = IniFile(path).readProblem();
  if (!problem) return std::nullopt;
  return UiText("%1 を読めません（%2）。既定の設定で始めます")
      .arg(QString::fromStdString(path), QString::fromStdString(*problem))
      .toStdString();
}

std::string SettingsWriteErrorText(const std::string& path) {
  // This text names only the path; WriteSettings returns the system's reason separately.
  return UiText("%1 に書き込めません").arg(QString::fromStdString(path)).toStdString();
}

}  // namespace romwriter
