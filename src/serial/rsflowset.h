#pragma once

#include <cstdint>
#include <initializer_list>

namespace romwriter {

// Member n stands for bit n of the DCB flag word.
enum class rsflow : std::uint8_t {
  dfBinary,
  dfParity,
  dfOutxCtsFlow,
  dfOutxDsrFlow,
  dfDtrControl_b0,
  dfDtrControl_b1,
  dfDsrSensitivity,
  dfTXContinueOnXoff,
  dfOutX,
  dfInX,
  dfErrorChar,
  dfNull,
  dfRtsControl_b0,
  dfRtsControl_b1,
  dfAbortOnError,
};

// A set of rsflow members held in 16 bits, bit n for member n; bit 15 is never set.
class rsflowset {
 public:
  constexpr rsflowset() = default;
  constexpr rsflowset(std::initializer_list<rsflow> members) {
    for (rsflow member : members) insert(member);
  }
  static constexpr rsflowset FromBits(std::uint32_t bits) {
    rsflowset set;
    set.bits_ = static_cast<std::uint16_t>(bits & kMemberBits);
    return set;
  }

  constexpr bool contains(rsflow member) const { return (bits_ & Bit(member)) != 0; }
  constexpr void insert(rsflow member) { bits_ |= Bit(member); }
  constexpr void erase(rsflow member) { bits_ &= static_cast<std::uint16_t>(~Bit(member)); }
  constexpr std::uint16_t bits() const { return bits_; }

  constexpr bool operator==(const rsflowset&) const = default;

 private:
  static constexpr std::uint16_t kMemberBits = 0x7FFF;
  static constexpr std::uint16_t Bit(rsflow member) {
    return static_cast<std::uint16_t>(1u << static_cast<unsigned>(member));
  }

  std::uint16_t bits_ = 0;
};

}  // namespace romwriter
