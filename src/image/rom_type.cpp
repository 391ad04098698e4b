#include "image/rom_type.h"

#include <array>

namespace romwriter {
namespace {

// The 2864 EEPROM has a type code of its own only for programming; the writer reads,
// compares and blank-checks it as a 2764.
constexpr std::array<RomType, 4> kRomTypes{{
    {"27256", 32768, 3, 3},
    {"27128", 16384, 2, 2},
    {"2764", 8192, 1, 1},
    {"2864", 8192, 4, 1},
}};

constexpr std::int32_t kUnknownTypeCapacity = 8192;

}  // namespace

const RomType* FindRomType(std::string_view text) {
  for (const RomType& type : kRomTypes) {
    if (type.text == text) return &type;
  }
  return nullptr;
}

std::int32_t RomCapacity(std::string_view text) {
  const RomType* type = FindRomType(text);
  return type ? type->capacity : kUnknownTypeCapacity;
}

std::optional<std::uint8_t> RomTypeCode(std::string_view text, bool programmingOperation) {
  const RomType* type = FindRomType(text);
  if (!type) return std::nullopt;
  return programmingOperation ? type->programmingTypeCode : type->otherTypeCode;
}

}  // namespace romwriter
