/*
 * Parses the --serial text into a SerialNumberSpec, or into the reason it is not one. The text is
 * split at colons and the field count is checked. Then the address and start are parsed, followed
 * by the optional width and byte order. Last, the start must fit the width.
 */
#include "app/serial_option.h"

#include <vector>

#include "app/cli_options.h"

namespace romwriter::cli {
namespace {

// "100:7:2" gives three fields, text with no colon gives one field, and a trailing colon gives an
// empty last field.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t colon = text.find(':');
    fields.push_back(text.substr(0, colon));
    if (colon == std::string_view::npos) return fields;
    text.remove_prefix(colon + 1);
  }
}

}  // namespace

ParsedSerialNumberSpec ParseSerialNumberSpec(std::string_view text) {
  const std::vector<std::string_view> fields = SplitAtColons(text);
  // Only ADDR:START, with an optional BYTES and an optional byte order after it, makes 2 to 4
  // fields.
  if (fields.size() < 2 || fields.size() > 4) {
    return {std::nullopt, "--serial takes ADDR:START[:BYTES[:le|be]]"};
  }
  SerialNumberSpec spec;
  const std::optional<std::int32_t> address = ParseAddress(fields[0]);
  if (!address) return {std::nullopt, "--serial: ADDR must be an address"};
  spec.address = *address;
  const std::optional<std::uint64_t> start = ParseNumber(fields[1]);
  if (!start) return {std::nullopt, "--serial: START must be a number"};
  spec.start = *start;
  if (fields.size() >= 3) {
    const std::optional<std::uint64_t> bytes = ParseNumber(fields[2]);
    if (!bytes || *bytes < 1 || *bytes > 8) return {std::nullopt, "--serial: BYTES is 1 to 8"};
    spec.bytes = static_cast<int>(*bytes);
  }
  if (fields.size() == 4) {
    if (fields[3] != "le" && fields[3] != "be") {
      return {std::nullopt, "--serial: the byte order is le or be"};
    }
    spec.bigEndian = fields[3] == "be";
  }
  // This check comes after BYTES is read, so it uses either the given width or the default of 4.
  // With BYTES 1, a START above what one byte holds is refused.
  if (spec.start > spec.Largest()) {
    return {std::nullopt,
            "--serial: START does not fit in " + std::to_string(spec.bytes) + " byte(s)"};
  }
  return {spec, {}};
}

}  // namespace romwriter::cli
