#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace romwriter::virtualwriter {

// The chip kept between runs of a demo: a raw file of the socket's bytes, address 0 first.

// Fills chip from the file; a file shorter than the chip leaves the rest erased. A file
// that does not exist yet is an erased chip, not an error.
bool LoadChipFile(const std::string& path, std::span<std::uint8_t> chip, std::string& error);

// Saves the chip whole or not at all (see SaveFileAtomically): an interrupted save never leaves
// half a chip behind, and nothing planted beside the file is written through.
bool SaveChipFile(const std::string& path, std::span<const std::uint8_t> chip, std::string& error);

}  // namespace romwriter::virtualwriter
