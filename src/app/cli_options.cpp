/*
 * Splits a subcommand's arguments into option values, flags and operands, checked against the
 * command's option specs. ParseArgs stops at the first bad option and returns what it has
 * gathered, with `error` set. The ParsedArgs accessors then look options up by name, and
 * ReadChipRange turns --start and --end into addresses checked against the chip's capacity.
 */
#include "app/cli_options.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "image/rom_type.h"

namespace romwriter::cli {

bool ParsedArgs::HasFlag(std::string_view name) const {
  return std::find(flags.begin(), flags.end(), name) != flags.end();
}

const std::string* ParsedArgs::Value(std::string_view name) const {
  auto it = values.find(name);
  // Repeated values are all kept; this gives the last, so "--type 2764 --type 27128" yields
  // "27128".
  return it == values.end() ? nullptr : &it->second.back();
}

std::vector<std::string> ParsedArgs::Values(std::string_view name) const {
  auto it = values.find(name);
  return it == values.end() ? std::vector<std::string>{} : it->second;
}

ParsedArgs ParseArgs(std::span<const std::string> args, std::span<const OptionSpec> specs) {
  ParsedArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      parsed.operands.insert(parsed.operands.end(), args.begin() + i + 1, args.end());
      break;
    }
    // A letter matches only a two-character argument, so "-ofile" and "-" become operands.
    const auto byLetter = std::find_if(specs.begin(), specs.end(), [&](const OptionSpec& s) {
      return arg.size() == 2 && arg[0] == '-' && s.letter != '\0' && s.letter == arg[1];
    });
    if (!arg.starts_with("--") && byLetter == specs.end()) {
      parsed.operands.push_back(arg);
      continue;
    }
    std::string_view body =
        byLetter == specs.end() ? std::string_view(arg).substr(2) : byLetter->name;
    std::string_view name = body.substr(0, body.find('='));
    auto spec = std::find_if(specs.begin(), specs.end(),
                             [&](const OptionSpec& s) { return s.name == name; });
    if (spec == specs.end()) {
      parsed.error = "unknown option --" + std::string(name);
      return parsed;
    }
    // "--start=0x100" splits into the name "start" and the value "0x100"; "--start=" gives an
    // empty value.
    const bool inlineValue = name.size() < body.size();
    if (!spec->takesValue) {
      if (inlineValue) {
        parsed.error = "option --" + std::string(name) + " takes no value";
        return parsed;
      }
      parsed.flags.emplace_back(name);
      continue;
    }
    if (inlineValue) {
      parsed.values[std::string(name)].emplace_back(body.substr(name.size() + 1));
    } else if (i + 1 < args.size()) {
      // The next argument is taken as the value even if it begins with a dash.
      parsed.values[std::string(name)].push_back(args[++i]);
    } else {
      parsed.error = "option --" + std::string(name) + " needs a value";
      return parsed;
    }
  }
  return parsed;
}

std::string ReadChipRange(const ParsedArgs& args, const std::string& romType, std::int32_t& start,
                          std::int32_t& end) {
  // A 27256 holds 32768 bytes, so the default range is 0 to 32767.
  const std::int32_t last = RomCapacity(romType) - 1;
  start = 0;
  end = last;
  for (auto [option, target] : {std::pair{"start", &start}, {"end", &end}}) {
    const std::string* text = args.Value(option);
    if (!text) continue;
    std::optional<std::int32_t> address = ParseAddress(*text);
    if (!address || *address > last) {
      return "--" + std::string(option) + " must be an address from 0 to " + std::to_string(last) +
             " for a " + romType;
    }
    *target = *address;
  }
  // Checked only after both are read; start equal to end, a single address, passes.
  if (start > end) return "--start lies above --end";
  return {};
}

}  // namespace romwriter::cli
