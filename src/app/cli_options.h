#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/written_number.h"
#include "writer/outcome_report.h"

namespace romwriter::cli {

// GNU-style long options for the subcommands: "--name value", "--name=value", flags
// without a value, a letter of its own for a few ("-o value"), and "--" before operands that
// begin with a dash.
struct OptionSpec {
  std::string_view name;  // without the leading "--"
  bool takesValue;
  std::string_view help;  // one line for the command's --help
  char letter = '\0';     // the short form "-o", when it has one
};

struct ParsedArgs {
  // Options that take a value, each value in the order given.
  std::map<std::string, std::vector<std::string>, std::less<>> values;
  std::vector<std::string> flags;  // options without a value
  std::vector<std::string> operands;
  std::string error;  // empty when the arguments parsed

  bool HasFlag(std::string_view name) const;
  // The last value given.
  const std::string* Value(std::string_view name) const;
  // Every value given, for an option that may be repeated.
  std::vector<std::string> Values(std::string_view name) const;
};

// The options of two sets, for a command that takes both.
template <std::size_t N, std::size_t M>
constexpr std::array<OptionSpec, N + M> Join(const std::array<OptionSpec, N>& first,
                                             const std::array<OptionSpec, M>& second) {
  std::array<OptionSpec, N + M> both{};
  std::copy(first.begin(), first.end(), both.begin());
  std::copy(second.begin(), second.end(), both.begin() + N);
  return both;
}

ParsedArgs ParseArgs(std::span<const std::string> args, std::span<const OptionSpec> specs);

// Reads --start and --end into the range of a `romType` chip (the whole chip by default);
// an error message when they fall outside it or start lies above end.
std::string ReadChipRange(const ParsedArgs& args, const std::string& romType, std::int32_t& start,
                          std::int32_t& end);

}  // namespace romwriter::cli
