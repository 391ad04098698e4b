#pragma once

#include <termios.h>

#include <cstdint>
#include <optional>

#include "serial/comm_port.h"

namespace romwriter {

// The Bnnn constant of a standard bit rate; none for a rate only termios2 can set.
std::optional<speed_t> StandardSpeed(std::uint32_t rate);

// Puts `settings` into raw mode with the line settings of `state`. False for a combination
// the line cannot take; the bit rate is set here only when it is a standard one.
bool ApplyLineState(const LineState& state, termios& settings);

// The line settings that `settings` holds, with the fields termios has no place for taken
// from `kept`. The bit rate is left to the caller.
LineState LineStateFromTermios(const termios& settings, const LineState& kept);

}  // namespace romwriter
