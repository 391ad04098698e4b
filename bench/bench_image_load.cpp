// Loading a whole 64 KiB image file, as the window's load does it: open, read, parse every
// record into the staging area, copy the chip addresses into the image buffer.
// Target: under 2 ms for the 64 KiB Intel HEX file and the 64 KiB S3 file.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "image/image_loader.h"

namespace romwriter {
namespace {

constexpr std::uint32_t kImageBytes = 0x10000;
constexpr std::uint32_t kRecordBytes = 16;

std::uint8_t ByteAt(std::uint32_t address) { return static_cast<std::uint8_t>(address * 31 + 7); }

void AppendHex(std::string& text, std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  text += kDigits[(value >> 4) & 0xF];
  text += kDigits[value & 0xF];
}

// objcopy's form: 16 data bytes a record, CR LF, an end-of-file record.
std::string IntelHex64k() {
  std::string text;
  for (std::uint32_t address = 0; address < kImageBytes; address += kRecordBytes) {
    std::uint32_t sum = kRecordBytes + (address >> 8) + (address & 0xFF);
    text += ':';
    AppendHex(text, kRecordBytes);
    AppendHex(text, address >> 8);
    AppendHex(text, address & 0xFF);
    AppendHex(text, 0);
    for (std::uint32_t i = 0; i < kRecordBytes; ++i) {
      AppendHex(text, ByteAt(address + i));
      sum += ByteAt(address + i);
    }
    AppendHex(text, (0x100 - (sum & 0xFF)) & 0xFF);
    text += "\r\n";
  }
  return text + ":00000001FF\r\n";
}

// srec_cat's form with 32-bit addresses: S3 records of 16 data bytes, LF.
std::string SRecord3_64k() {
  std::string text;
  constexpr std::uint32_t kCount = 4 + kRecordBytes + 1;
  for (std::uint32_t address = 0; address < kImageBytes; address += kRecordBytes) {
    std::uint32_t sum = kCount;
    text += "S3";
    AppendHex(text, kCount);
    for (int shift = 24; shift >= 0; shift -= 8) {
      AppendHex(text, (address >> shift) & 0xFF);
      sum += (address >> shift) & 0xFF;
    }
    for (std::uint32_t i = 0; i < kRecordBytes; ++i) {
      AppendHex(text, ByteAt(address + i));
      sum += ByteAt(address + i);
    }
    AppendHex(text, 0xFF - (sum & 0xFF));
    text += '\n';
  }
  return text + "S70500000000FA\n";
}

// The file lives for the whole benchmark, in a folder of its own.
class BenchFile {
 public:
  BenchFile(const std::string& name, const std::string& text) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "romwriter-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    folder_ = pattern;
    path_ = (folder_ / name).string();
    std::ofstream(path_, std::ios::binary) << text;
  }
  BenchFile(const BenchFile&) = delete;
  BenchFile& operator=(const BenchFile&) = delete;
  ~BenchFile() { std::filesystem::remove_all(folder_); }

  const std::string& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

void LoadFile(benchmark::State& state, const std::string& text, int formatIndex) {
  const BenchFile file("image", text);
  ImageBuffer image;
  std::size_t diagnostics = 0;
  for (auto _ : state) {
    const LoadResult result =
        LoadImageFile(file.path(), formatIndex, image, [&](const std::string&) { ++diagnostics; });
    if (result.status != LoadResult::Status::Loaded) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(image.data());
  }
  if (diagnostics != 0 || image[0x7FFF] != ByteAt(0x7FFF)) state.SkipWithError("wrong image");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LoadIntelHex64k(benchmark::State& state) { LoadFile(state, IntelHex64k(), kIntelHexItem); }
void BM_LoadSRecord3_64k(benchmark::State& state) { LoadFile(state, SRecord3_64k(), kSRecordItem); }

BENCHMARK(BM_LoadIntelHex64k)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSRecord3_64k)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace romwriter

BENCHMARK_MAIN();
