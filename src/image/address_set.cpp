/*
 * Holds addresses as disjoint runs in a map from first address to one past the last. Insert merges
 * any run it overlaps or touches. Count and CountWithin add run lengths, and Lowest and Highest
 * read the ends of the map.
 */
#include "image/address_set.h"

#include <algorithm>
#include <iterator>

namespace romwriter {

void AddressSet::Insert(std::int64_t first, std::int64_t count) {
  if (count <= 0) return;
  std::int64_t end = first + count;
  // Joins every run that overlaps or touches the new one, so runs never touch each other.
  auto run = runs_.upper_bound(first);
  // The run before may reach `first`: with {0→4}, Insert(4, 2) steps back to it and leaves {0→6}.
  if (run != runs_.begin() && std::prev(run)->second >= first) --run;
  while (run != runs_.end() && run->first <= end) {
    first = std::min(first, run->first);
    end = std::max(end, run->second);
    run = runs_.erase(run);
  }
  runs_.emplace_hint(run, first, end);
}

std::uint64_t AddressSet::Count() const {
  std::uint64_t count = 0;
  for (const auto& [first, end] : runs_) count += static_cast<std::uint64_t>(end - first);
  return count;
}

std::uint64_t AddressSet::CountWithin(std::int64_t first, std::int64_t last) const {
  std::uint64_t count = 0;
  for (const auto& [runFirst, runEnd] : runs_) {
    const std::int64_t from = std::max(first, runFirst);
    // `last` is inclusive, so its exclusive end is last + 1.
    const std::int64_t to = std::min(last + 1, runEnd);
    if (from < to) count += static_cast<std::uint64_t>(to - from);
  }
  return count;
}

std::optional<std::int64_t> AddressSet::Lowest() const {
  if (runs_.empty()) return std::nullopt;
  return runs_.begin()->first;
}

std::optional<std::int64_t> AddressSet::Highest() const {
  if (runs_.empty()) return std::nullopt;
  // Ends are exclusive, so the highest address is one below.
  return runs_.rbegin()->second - 1;
}

}  // namespace romwriter
