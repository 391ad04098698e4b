#pragma once

#include <cstddef>
#include <string_view>

namespace romwriter {

// The identification exchange that opens every connection, as the writer's firmware
// defines it. The program and the virtual writer both take these defaults from here.
inline constexpr std::size_t kIdQueryLength = 18;
inline constexpr std::size_t kIdAnswerLength = 21;
inline constexpr std::string_view kDefaultIdQuery = "TEVO-ROM WRITER?\r\n";
inline constexpr std::string_view kDefaultIdAnswer = "TEVO-ROM WRITER V1.02";

static_assert(kDefaultIdQuery.size() == kIdQueryLength);
static_assert(kDefaultIdAnswer.size() == kIdAnswerLength);

}  // namespace romwriter
