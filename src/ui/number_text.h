#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// An address as every address field of the window takes it, the rule of a person who reads hex
// dumps all day: hexadecimal, bare or marked ("1FFF", "0x1FFF", "$1FFF", "1FFFh"), and decimal
// only when marked ("#8191", "8191d"). Blanks around it and a sign before it are allowed
// ("-0xE000", "-#16"). std::nullopt for anything else, the empty text included, and for a
// number beyond 32 bits; hexadecimal takes up to eight digits, read as the 32-bit two's
// complement ("FFFFFFFF" is -1).
std::optional<std::int32_t> ParseAddressText(std::string_view text);

// A number as the settings file has always kept the fields' numbers: hexadecimal after "0x",
// "$" or "x", before "h", or with a letter among its digits; decimal digits alone are decimal.
std::optional<std::int32_t> ParseStoredNumberText(std::string_view text);

// The field's text for a number the settings file keeps: the stored text itself when the
// field's rule reads it as the settings file does, else the same number marked for the field
// ("4096" becomes "#4096").
std::string FieldTextOfStoredNumber(std::string_view stored);
// The settings file's text for a field's number: the field's text itself when the settings
// file's rule reads it the same, else the same number as the settings file reads it ("#4096"
// becomes "4096", "1000" becomes "0x1000"), so a stored number keeps its meaning for this and
// every earlier version. A text that is no number is kept as typed.
std::string StoredTextOfFieldNumber(std::string_view field);

// An address field's text: at least four upper-case hexadecimal digits, unmarked ("1FFF"); a
// negative number with its sign ("-0001").
std::string AddressFieldText(std::int32_t value);

// "0x" and at least four upper-case hexadecimal digits; a negative number as its 32-bit two's
// complement (-1 gives 0xFFFFFFFF).
std::string HexDisplayText(std::int32_t value);

}  // namespace romwriter
