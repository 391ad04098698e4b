#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "image/address_set.h"
#include "image/byte_sink.h"
#include "image/image_buffer.h"

namespace romwriter {

// The end of the address stream: stores each byte that falls into the image's first `limit`
// addresses, and notes every address the file gave a byte, inside the image or not, so that
// the load can tell what it held and what fell outside. An erased byte (0xFF) of a raw image
// is stored but not noted: a saved image of a smaller chip holds 0xFF beyond it, and that is
// no byte the user meant to program; nor is the raw image file's spare byte at 0x8000.
// A chip address given another value than it already holds from the file keeps the later one,
// and each run that does so is told with its first such address and its length: which value
// the file meant is not known.
class ImagePlacement : public ByteSink {
 public:
  enum class ErasedBytes { Count, Ignore };
  using ConflictReport = std::function<void(std::int64_t firstAddress, std::uint64_t count)>;

  ImagePlacement(ImageBuffer& image, std::size_t limit, ErasedBytes erased,
                 ConflictReport reportConflict = {});
  void Put(std::int64_t address, std::span<const std::uint8_t> bytes) override;

  const AddressSet& Addresses() const { return addresses_; }
  // The chip addresses given two different values.
  std::uint64_t ConflictingAddresses() const { return conflicting_; }
  // The raw image's bytes that were not noted.
  const AddressSet& ErasedAddresses() const { return erasedAddresses_; }
  // The raw image's noted bytes that are 0x00.
  const AddressSet& ZeroAddresses() const { return zeroAddresses_; }
  // The chip addresses that received a byte, erased ones included.
  std::vector<bool> TakeStored() { return std::move(stored_); }

 private:
  ImageBuffer& image_;
  std::int64_t limit_;
  ErasedBytes erased_;
  ConflictReport reportConflict_;
  AddressSet addresses_;
  AddressSet erasedAddresses_;
  AddressSet zeroAddresses_;
  std::vector<bool> stored_ = std::vector<bool>(kChipBytes, false);
  std::vector<bool> conflicted_ = std::vector<bool>(kChipBytes, false);
  std::uint64_t conflicting_ = 0;
};

}  // namespace romwriter
