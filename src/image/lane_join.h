#pragma once

#include <span>

#include "image/address_filters.h"
#include "image/image_buffer.h"
#include "image/load_summary.h"

namespace romwriter {

// One byte lane of a 16- or 32-bit bus: the image its dump loaded into, and what the load
// found there.
struct ByteLane {
  const ImageBuffer& image;
  const LoadSummary& summary;
};

// Interleaves the lanes (two for a 16-bit bus, four for a 32-bit one, the lowest byte's
// first) into `image`, which is erased first: lane k's byte at address a lands at
// a * lanes + k, as srec_cat's "-unsplit" puts it. The joined bytes then go through `filters`
// as one file's bytes would, so a joined image can be swapped, offset or split again. Only the
// bytes each lane's load defined are joined; the summary tells what the joined image holds,
// with the lanes' bad lines added up.
LoadSummary JoinLanes(std::span<const ByteLane> lanes, const AddressFilters& filters,
                      ImageBuffer& image);

}  // namespace romwriter
