// romwriter-cli identify: which ROM a file or a chip holds, by the databases people already
// have (MAME's lists, DAT files, folders of ROM files), in every shape a chip read takes.

#include <algorithm>
#include <array>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/chip_read.h"
#include "app/chip_reads_option.h"
#include "app/cli_commands.h"
#include "app/command_image_load.h"
#include "app/index_for_command.h"
#include "app/interrupt_signals.h"
#include "app/rom_identity.h"
#include "app/terminal_text.h"
#include "identify/database_locations.h"
#include "identify/loaded_bytes.h"
#include "identify/match_text.h"
#include "identify/rom_matcher.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/json_string.h"

namespace romwriter::cli {
namespace {

// The chip link and --reads options serve --port while the filters and checks serve FILE; LoadFile
// and ReadChip each refuse the options of the other mode.
constexpr auto kIdentifyOptions = Join(
    Join(Join(kChipLinkOptions, kChipReadsOption),
         std::array<OptionSpec, 4>{{
             {"format", true, "ihex, srec or raw (default: by FILE's extension, else its content)"},
             {"db", true,
              "a database file or a folder of them (.xml, .dat); may be repeated (default: "
              "~/.local/share/romwriter/databases and MAME's hash folder)"},
             {"roms", true, "a folder of ROM files, each one a ROM named by its file; may be repeated"},
             {"json", false, "print one JSON object on standard output"},
         }}),
    Join(kAddressFilterOptions, Join(kIgnoreBadLinesOption, kPartialOption)));

// Returns the usage status so that callers can return Usage(...) directly, also where an optional
// exit status is expected.
int Usage(const std::string& message) {
  std::cerr << "romwriter-cli identify: " << EscapeControlBytes(message) << '\n';
  return kExitUsage;
}

struct ReadToName {
  // The name labels every line printed about the read.
  std::string what;  // the file's name, or the port's
  std::vector<std::uint8_t> bytes;
};

// FILE loaded as convert loads it; its status as the exit status when it cannot be.
std::optional<int> LoadFile(const ParsedArgs& args, ReadToName& read) {
  // These options only apply to a chip read, so FILE mode rejects them before loading anything.
  for (const char* option : {"type", "start", "end", "id-query", "id-answer", "reads"}) {
    if (args.Value(option)) return Usage("--" + std::string(option) + " needs --port");
  }
  if (args.operands.size() != 1) return Usage("expects one FILE, or --port to read the chip");
  read.what = args.operands[0];
  const std::optional<int> formatIndex = CommandFormatIndex("identify", args, read.what);
  if (!formatIndex) return kExitUsage;
  LoadOptions load;
  if (std::string error = ReadLoadOptions(args, load); !error.empty()) return Usage(error);
  CancellationToken interruption;
  const InterruptSignals stopOnSignals(interruption);
  ImageBuffer image;
  LoadSummary summary;
  // A file with bad lines, or bytes beyond the image, would be named by what it left out: it
  // is refused as convert refuses it, unless asked for all the same.
  const bool loaded = LoadImageForCommand(
      "identify", read.what, *formatIndex, load, 0, static_cast<std::int64_t>(kChipBytes) - 1,
      ReadFileChecks(args, static_cast<std::int64_t>(kChipBytes)), interruption, image, &summary);
  if (interruption.IsCancelled()) {
    std::cerr << "romwriter-cli identify: interrupted\n";
    return InterruptedExitStatus(interruption);
  }
  if (!loaded) return kExitFailure;
  // LoadedBytes picks by the summary which bytes are identified; when it gives none, RunIdentify
  // reports that the file has no data at chip addresses.
  const std::span<const std::uint8_t> bytes = LoadedBytes(image, summary);
  read.bytes.assign(bytes.begin(), bytes.end());
  // No value means go on; a value is the exit status to return.
  return std::nullopt;
}

std::optional<int> ReadChip(const ParsedArgs& args, ReadToName& read) {
  for (const char* option : {"format", "offset", "split", "ignore-bad-lines", "partial"}) {
    // Both Value and HasFlag are asked because the list mixes options that take a value and flags.
    if (args.Value(option) || args.HasFlag(option)) {
      return Usage("--" + std::string(option) + " is for a FILE, not --port");
    }
  }
  ChipReadForCommand chip = ReadChipForCommand("identify", args);
  // ReadChipForCommand has already reported its failure; its status is passed through.
  if (chip.exitStatus != kExitOk) return chip.exitStatus;
  // RunIdentify calls this only when --port has a value, and the first --port names the read.
  read.what = args.Values("port").front();
  read.bytes = std::move(chip.bytes);
  return std::nullopt;
}

DatabaseChoice ChosenDatabases(const ParsedArgs& args) {
  DatabaseChoice choice;
  choice.databases = args.Values("db");
  // Any --db replaces the default databases entirely, while --roms folders are added either way.
  if (choice.databases.empty()) choice.databases = DefaultDatabases().databases;
  choice.romFolders = args.Values("roms");
  return choice;
}

void PrintText(const ReadToName& read, const ReadIdentity& identity) {
  std::cout << EscapeControlBytes(read.what + ": " + DigestText(identity.digest)) << '\n';
  // A read of one repeated value, e.g. all 0xFF, is told as an empty or absent chip instead of as
  // no match; any matches still print below.
  if (HoldsOneValue(read.bytes)) {
    char value[8];
    // Fills value with e.g. "0xFF", four characters and the terminator within eight bytes.
    std::snprintf(value, sizeof value, "0x%02X", read.bytes.front());
    std::cout << EscapeControlBytes(FillIn(
                     Translate("すべてのバイトが %1 です: 空のチップか、チップがありません（照合しません）"),
                     {value}))
              << '\n';
  } else if (identity.matches.empty()) {
    std::cout << Translate("一致なし: どのデータベースにもありません") << '\n';
  }
  for (const RomMatch& match : identity.matches) {
    std::cout << EscapeControlBytes(
                     FillIn(Translate("一致: %1"), {MatchText(identity, match)}))
              << '\n';
  }
}

std::string Json(const ReadIdentity& identity) {
  // Text fields go through JsonString; sizes are plain numbers and the CRC32 and SHA-1 are hex
  // text between quotes.
  std::string json = "{\"size\":" + std::to_string(identity.digest.size) + ",\"crc32\":\"" +
                     Crc32Text(identity.digest.crc32) + "\",\"sha1\":\"" +
                     Sha1Text(identity.digest.sha1) + "\",\"matches\":[";
  for (std::size_t i = 0; i < identity.matches.size(); ++i) {
    const RomMatch& match = identity.matches[i];
    if (i > 0) json += ',';
    // A match without a set writes "set":null, and "variant" gives the key of the read's shape,
    // from identity.variants, that matched.
    json += "{\"set\":" + (match.set ? JsonString(*match.set) : std::string("null")) +
            ",\"description\":" + JsonString(match.description) +
            ",\"rom\":" + JsonString(match.rom) +
            ",\"size\":" + std::to_string(match.digest.size) + ",\"crc32\":\"" +
            Crc32Text(match.digest.crc32) + "\",\"sha1\":\"" + Sha1Text(match.digest.sha1) +
            "\",\"database\":" + JsonString(match.database) + ",\"variant\":\"" +
            identity.variants[match.variant].Key() + "\",\"crc_only\":" +
            (match.crcOnly ? "true" : "false") + '}';
  }
  return json + "]}";
}

int RunIdentify(const ParsedArgs& args) {
  ReadToName read;
  // --port reads the chip; without it FILE is loaded, and either path may end with an exit status.
  const std::optional<int> failed = args.Value("port") ? ReadChip(args, read) : LoadFile(args, read);
  if (failed) return *failed;
  // Reached when a FILE held nothing at chip addresses; without bytes there is nothing to hash.
  if (read.bytes.empty()) {
    std::cerr << "romwriter-cli identify: "
              << EscapeControlBytes(FillIn(Translate("%1 にはチップのアドレスのデータがありません"),
                                           {read.what}))
              << '\n';
    return kExitFailure;
  }
  // Without databases the read's hashes are still worth printing, to look up elsewhere.
  const std::vector<RomIndex> indexes =
      IndexesForCommand("identify", ChosenDatabases(args)).value_or(std::vector<RomIndex>());
  // With no indexes the read is still hashed, giving a digest and no matches.
  const ReadIdentity identity = IdentifyRead(read.bytes, indexes);
  if (args.HasFlag("json")) {
    std::cout << Json(identity) << '\n';
  } else {
    PrintText(read, identity);
  }
  // The exit status is 0 only with a match, so a script can test whether the ROM was named; --json
  // does not change this.
  return identity.matches.empty() ? kExitFailure : kExitOk;
}

const Command kIdentifyCommand{
    "identify", "[FILE]",
    "name the ROM a file or the chip (--port) holds from MAME's lists, DAT files or a folder of "
    "ROM files, whole or as a chip read may hold it",
    kIdentifyOptions, RunIdentify};

constexpr const Command* kCommands[] = {&kIdentifyCommand};

}  // namespace

// identify is the only command this list offers.
std::span<const Command* const> IdentifyCommands() { return kCommands; }

std::string_view IdentifyUsageNote() { return {}; }

}  // namespace romwriter::cli
