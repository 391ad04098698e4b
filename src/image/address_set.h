#pragma once

#include <cstdint>
#include <map>
#include <optional>

namespace romwriter {

// The addresses a load gave a byte, as runs: records come in runs, so a file of any size
// takes a node for each gap, never one for each byte. A byte given twice counts once.
class AddressSet {
 public:
  void Insert(std::int64_t first, std::int64_t count);

  std::uint64_t Count() const;
  // How many of them lie from `first` to `last`, both included.
  std::uint64_t CountWithin(std::int64_t first, std::int64_t last) const;
  std::optional<std::int64_t> Lowest() const;
  std::optional<std::int64_t> Highest() const;

 private:
  std::map<std::int64_t, std::int64_t> runs_;  // first address -> one past the last
};

}  // namespace romwriter
