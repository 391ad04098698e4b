// Makes the small images the example board files name, in OUTDIR: the same bytes at every
// build, so that the CRC-32 values the board files give hold.
//
//   make_example_images OUTDIR

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "image/format_choice.h"
#include "image/image_buffer.h"
#include "image/record_image_file.h"
#include "platform/atomic_file.h"

namespace {

using romwriter::ImageBuffer;

ImageBuffer Erased() {
  ImageBuffer image;
  image.fill(romwriter::kErasedByte);
  return image;
}

void Put(ImageBuffer& image, std::size_t address, std::string_view text) {
  for (char c : text) image[address++] = static_cast<std::uint8_t>(c);
}

bool Save(const std::filesystem::path& folder, const char* name, int formatIndex,
          const ImageBuffer& image, std::uint32_t first, std::uint32_t last) {
  const std::string file = (folder / name).string();
  if (formatIndex == romwriter::kRawImageItem) {
    const auto bytes = std::span(image).subspan(first, last - first + 1);
    return !romwriter::SaveFileAtomically(file, bytes, romwriter::NonRegularTarget::kRefuse);
  }
  return !romwriter::WriteImageFile(file, formatIndex, image, first, last);
}

// A Z80 board's program: 4 KiB from 0x0000, in Intel HEX.
ImageBuffer Z80Program() {
  ImageBuffer image = Erased();
  for (std::size_t a = 0; a < 0x1000; ++a) image[a] = static_cast<std::uint8_t>(a * 7 + 3);
  Put(image, 0x0000, "\xF3\x31\x00\x80\xC3\x00\x01");  // di; ld sp,8000h; jp 0100h
  Put(image, 0x0100, "romwriter Z80 example board");
  return image;
}

// Its character generator: 2 KiB of 8-line glyphs, kept as the raw dump of a 2716's worth.
ImageBuffer Z80Font() {
  ImageBuffer image = Erased();
  for (std::size_t a = 0; a < 0x800; ++a) {
    image[a] = a % 8 == 7 ? 0x00 : static_cast<std::uint8_t>((a / 8) * 37 + a % 8);
  }
  return image;
}

// Its sound chip's table, linked at 0x4000 where the sound CPU sees it: the board file moves it
// to the chip's address 0 with an offset.
ImageBuffer Z80Sound() {
  ImageBuffer image = Erased();
  for (std::size_t a = 0; a < 0x800; ++a) image[0x4000 + a] = static_cast<std::uint8_t>(a * a);
  return image;
}

// A 68000 board's program, 16 KiB from 0x000000 in S-records: the reset vectors, a banner and
// code, split over an even and an odd 27256 by the board file.
ImageBuffer M68kProgram() {
  ImageBuffer image = Erased();
  for (std::size_t a = 0; a < 0x4000; ++a) image[a] = static_cast<std::uint8_t>(a * 13 + (a >> 8));
  Put(image, 0x0000, std::string_view("\x00\x01\x00\x00\x00\x00\x04\x00", 8));  // SSP, PC
  Put(image, 0x0100, "romwriter 68000 example board");
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_example_images OUTDIR\n");
    return 2;
  }
  const std::filesystem::path folder(argv[1]);
  std::filesystem::create_directories(folder);
  const bool made =
      Save(folder, "z80-program.hex", romwriter::kIntelHexItem, Z80Program(), 0, 0x0FFF) &&
      Save(folder, "z80-font.bin", romwriter::kRawImageItem, Z80Font(), 0, 0x07FF) &&
      Save(folder, "z80-sound.hex", romwriter::kIntelHexItem, Z80Sound(), 0x4000, 0x47FF) &&
      Save(folder, "m68k-program.mot", romwriter::kSRecordItem, M68kProgram(), 0, 0x3FFF);
  if (!made) {
    std::fprintf(stderr, "make_example_images: cannot write into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
