#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language.h"
#include "ui/settings_location.h"

namespace romwriter {

// The user's choices kept from one run to the next, in the file that LocateSettingsFile names.
struct Settings {
  std::string portName{"COM1"};
  std::string romType{"27256"};
  std::string fileName;
  // The image file's offset as typed and its split ("2:1"), beside the file name; written only
  // once set, as the verify below.
  std::string offset;
  std::string split;
  // "書き込み後に照合", in a section of its own ([WriterPage] VerifyAfterProgramming=1), written
  // only once it has been set, so a file that never had it gets none.
  bool verifyAfterProgramming = false;
  // "読み出し回数": how many times every read of the chip reads it ([WriterPage] ChipReads=2),
  // 1 to kMostChipReads, written only once set.
  int chipReads = 1;
  // The window's language, chosen in its 表示 menu ("ja" or "en"); none follows the locale.
  // Written only once it has been chosen; a language that is no longer wanted is written empty.
  std::optional<Language> language;
};

// The 量産 dialog's choices, in the same section and written only once set, as the offset
// above. Never the next serial number: the number file is the one place that hands numbers out,
// and a second copy could give a number twice.
struct ProductionSettings {
  // The ticked ports; none stored leaves the dialog's first choice, the writer page's port.
  std::optional<std::vector<std::string>> ports;
  bool writeSerialNumber = false;
  std::string serialAddress;  // as typed
  int serialBytes = 4;
  bool serialBigEndian = false;
  std::string serialNumberFile;
  std::string recordFile;
};

// For a writer whose firmware speaks other identification texts than the defaults: escaped
// texts from the settings file's "Writer" section, which the program reads and never writes.
struct WriterIdSettings {
  std::optional<std::string> idQuery;
  std::optional<std::string> idAnswer;
};

// A missing file, section or key gives the default.
Settings ReadSettings(const std::string& path);
WriterIdSettings ReadWriterIdSettings(const std::string& path);
ProductionSettings ReadProductionSettings(const std::string& path);

// Writes the keys one after another; a failure leaves the keys after it unwritten.
// std::nullopt when written, else the system's reason why the file cannot be written.
std::optional<std::string> WriteSettings(const std::string& path, const Settings& settings);
std::optional<std::string> WriteProductionSettings(const std::string& path,
                                                   const ProductionSettings& settings);

// "<path> を読めません（reason）。既定の設定で始めます" when the file is there but cannot be
// read (a pipe, a device, a file over 1 MiB); std::nullopt when it can, or is missing.
std::optional<std::string> SettingsReadProblemText(const std::string& path);

// "<path> に書き込めません": what the user is told when WriteSettings fails.
std::string SettingsWriteErrorText(const std::string& path);

}  // namespace romwriter
