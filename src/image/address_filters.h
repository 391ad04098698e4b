#pragma once

#include <cstdint>
#include <span>

#include "image/byte_sink.h"

namespace romwriter {

// What the user asked to do to the file's addresses before its bytes are placed, in the order
// srec_cat applies "-offset N -split W I": first the offset, then the split.
struct AddressFilters {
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

}  // namespace romwriter
