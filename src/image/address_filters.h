#pragma once

#include <cstdint>
#include <span>

#include "image/byte_sink.h"

namespace romwriter {

// What the user asked to do to the file's addresses before its bytes are placed, in the order
// srec_cat applies "-byte-swap 2 -offset N -split W I": first the swap, then the offset, then
// the split.
struct AddressFilters {
  bool swap = false;  // the bytes of each even/odd pair change places
  std::int64_t offset = 0;
  int splitWidth = 1;  // 1: no split; else 2 or 4
  int splitIndex = 0;  // below splitWidth

  bool operator==(const AddressFilters&) const = default;
};

// Adds a signed offset to every address.
class OffsetFilter : public ByteSink {
 public:
  OffsetFilter(std::int64_t offset, ByteSink& next) : offset_(offset), next_(next) {}
  void Put(std::int64_t address, std::span<const std::uint8_t> bytes) override;

 private:
  std::int64_t offset_;
  ByteSink& next_;
};

// Keeps the bytes whose address modulo `width` is `index`, each at its address divided by
// `width`: one EPROM of a 16-bit (width 2) or 32-bit (width 4) bus.
class SplitFilter : public ByteSink {
 public:
  SplitFilter(int width, int index, ByteSink& next) : width_(width), index_(index), next_(next) {}
  void Put(std::int64_t address, std::span<const std::uint8_t> bytes) override;

 private:
  int width_;
  int index_;
  ByteSink& next_;
};

// Puts each byte of an even address at the odd one after it and the other way round, as
// srec_cat -byte-swap 2 does: a 16-bit image whose bytes are in the other CPU's order.
class SwapFilter : public ByteSink {
 public:
  SwapFilter(bool swap, ByteSink& next) : swap_(swap), next_(next) {}
  void Put(std::int64_t address, std::span<const std::uint8_t> bytes) override;

 private:
  bool swap_;
  ByteSink& next_;
};

// The inverse of the split: puts each byte of lane `lane` of `width` at address * width + lane,
// as srec_cat -unsplit W I does, so that the dumps of an even and an odd EPROM (or of the four
// of a 32-bit bus) interleave into one image.
class JoinFilter : public ByteSink {
 public:
  JoinFilter(int width, int lane, ByteSink& next) : width_(width), lane_(lane), next_(next) {}
  void Put(std::int64_t address, std::span<const std::uint8_t> bytes) override;

 private:
  int width_;
  int lane_;
  ByteSink& next_;
};

}  // namespace romwriter
