#include "ui/settings.h"

#include <cerrno>
#include <system_error>

#include "ui/ini_file.h"
#include "ui/ui_text.h"

namespace romwriter {
namespace {

constexpr std::string_view kSection = "TEVO-ROMWRITER";
constexpr std::string_view kPortKey = "通信ポート";
constexpr std::string_view kRomTypeKey = "ＲＯＭタイプ";
constexpr std::string_view kFileNameKey = "ファイル名";
constexpr std::string_view kOffsetKey = "オフセット";
constexpr std::string_view kSplitKey = "分割";
constexpr std::string_view kLanguageKey = "表示言語";

constexpr std::string_view kPageSection = "WriterPage";
constexpr std::string_view kVerifyKey = "VerifyAfterProgramming";

constexpr std::string_view kWriterSection = "Writer";
constexpr std::string_view kIdQueryKey = "IdQuery";
constexpr std::string_view kIdAnswerKey = "IdAnswer";

// A key the user never set stays out of the file, so a file of the three keys keeps them only.
bool WriteOnceSet(IniFile& ini, std::string_view key, const std::string& value) {
  if (value.empty() && !ini.readValue(kSection, key)) return true;
  return ini.writeString(kSection, key, value);
}

bool WriteVerifyAfterProgramming(IniFile& ini, bool verify) {
  if (!verify && !ini.readValue(kPageSection, kVerifyKey)) return true;
  return ini.writeString(kPageSection, kVerifyKey, verify ? "1" : "0");
}

// Empty for the locale's language.
std::string LanguageText(std::optional<Language> language) {
  return language ? std::string(LanguageCode(*language)) : std::string();
}

}  // namespace

Settings ReadSettings(const std::string& path) {
  const IniFile ini(path);
  const Settings defaults;
  return Settings{
      .portName = ini.readString(kSection, kPortKey, defaults.portName),
      .romType = ini.readString(kSection, kRomTypeKey, defaults.romType),
      .fileName = ini.readString(kSection, kFileNameKey, defaults.fileName),
      .offset = ini.readString(kSection, kOffsetKey, defaults.offset),
      .split = ini.readString(kSection, kSplitKey, defaults.split),
      .verifyAfterProgramming = ini.readString(kPageSection, kVerifyKey, "0") == "1",
      .language = LanguageFromCode(ini.readString(kSection, kLanguageKey, "")),
  };
}

WriterIdSettings ReadWriterIdSettings(const std::string& path) {
  const IniFile ini(path);
  return {ini.readValue(kWriterSection, kIdQueryKey), ini.readValue(kWriterSection, kIdAnswerKey)};
}

std::optional<std::string> WriteSettings(const std::string& path, const Settings& settings) {
  // The user's configuration folder may not exist before the first save.
  if (!CreateSettingsFolder(path)) return std::generic_category().message(errno);
  IniFile ini(path);
  const bool written = ini.writeString(kSection, kPortKey, settings.portName) &&
                       ini.writeString(kSection, kRomTypeKey, settings.romType) &&
                       ini.writeString(kSection, kFileNameKey, settings.fileName) &&
                       WriteOnceSet(ini, kOffsetKey, settings.offset) &&
                       WriteOnceSet(ini, kSplitKey, settings.split) &&
                       WriteOnceSet(ini, kLanguageKey, LanguageText(settings.language)) &&
                       WriteVerifyAfterProgramming(ini, settings.verifyAfterProgramming);
  if (written) return std::nullopt;
  return ini.writeError();
}

std::optional<std::string> SettingsReadProblemText(const std::string& path) {
  const std::optional<std::string> problem = IniFile(path).readProblem();
  if (!problem) return std::nullopt;
  return UiText("%1 を読めません（%2）。既定の設定で始めます")
      .arg(QString::fromStdString(path), QString::fromStdString(*problem))
      .toStdString();
}

std::string SettingsWriteErrorText(const std::string& path) {
  return UiText("%1 に書き込めません").arg(QString::fromStdString(path)).toStdString();
}

}  // namespace romwriter
