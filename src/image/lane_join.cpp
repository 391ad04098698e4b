/*
 * Joins byte lanes into one erased image. Each lane's defined runs pass through a join filter for
 * that lane's index, then through the shared swap, offset and split filters, and into an
 * ImagePlacement. The placement's address sets and stored flags become the joined summary.
 */
#include "image/lane_join.h"

#include <algorithm>

#include "image/format_choice.h"
#include "image/image_placement.h"

namespace romwriter {
namespace {

// Any format index other than the two text formats counts as a raw image.
bool ReadRaw(const LoadSummary& summary) {
  return summary.formatIndex != kIntelHexItem && summary.formatIndex != kSRecordItem;
}

// Hands on each run of the addresses the lane's load defined.
void PutDefinedRuns(const ByteLane& lane, ByteSink& sink) {
  // A run ends at the first undefined address: flags 1 1 0 1 give a two-byte run at 0 and a
  // one-byte run at 3.
  const std::vector<bool>& defined = lane.summary.defined;
  std::size_t address = 0;
  while (address < defined.size()) {
    if (!defined[address]) {
      ++address;
      continue;
    }
    const std::size_t first = address;
    while (address < defined.size() && defined[address]) ++address;
    sink.Put(static_cast<std::int64_t>(first),
             std::span(lane.image).subspan(first, address - first));
  }
}

}  // namespace

LoadSummary JoinLanes(std::span<const ByteLane> lanes, const AddressFilters& filters,
                      ImageBuffer& image) {
  image.fill(kErasedByte);
  // Dumps of chips are raw images, whose erased bytes are no data, as in a single raw load.
  const bool allRaw =
      std::all_of(lanes.begin(), lanes.end(), [](const ByteLane& l) { return ReadRaw(l.summary); });
  ImagePlacement placement(
      image, kChipBytes,
      allRaw ? ImagePlacement::ErasedBytes::Ignore : ImagePlacement::ErasedBytes::Count);
  SplitFilter split(filters.splitWidth, filters.splitIndex, placement);
  OffsetFilter offset(filters.offset, split);
  SwapFilter swap(filters.swap, offset);
  LoadSummary joined;
  joined.filters = filters;
  if (!lanes.empty()) joined.formatIndex = lanes.front().summary.formatIndex;
  for (std::size_t k = 0; k < lanes.size(); ++k) {
    // A fresh join filter is made for each lane, given the lane count and this lane's index, while
    // the filters after it are shared by all lanes.
    JoinFilter join(static_cast<int>(lanes.size()), static_cast<int>(k), swap);
    PutDefinedRuns(lanes[k], join);
    joined.badLines += lanes[k].summary.badLines;
  }
  joined.addresses = placement.Addresses();
  joined.erasedAddresses = placement.ErasedAddresses();
  joined.defined = placement.TakeStored();
  return joined;
}

}  // namespace romwriter
