/*
 * Saves a BuiltIndex to a flat binary file and maps it back. The file holds a header (magic,
 * byte-order mark, struct sizes), then sources and skipped problems as length-prefixed fields,
 * then the ROM and set arrays at 8-byte-aligned offsets, then the text blob. Writer appends fields
 * in that order and Reader consumes them in the same order with bounds checks. Reader returns the
 * arrays as spans into the mapping rather than copies. The RomIndex keeps the mapping alive
 * through its storage, and ReferencesHold checks every offset before the index is handed out.
 */
#include "identify/index_cache.h"

#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/atomic_file.h"
#include "platform/mapped_file.h"

namespace romwriter {
namespace {

// The version changes whenever the layout does; an older file is simply built anew.
constexpr char kMagic[8] = {'R', 'W', 'R', 'O', 'M', 'I', 'X', '3'};
// Written in native order, so a machine of the other byte order reads 0x04030201 and rejects the
// file.
constexpr std::uint32_t kByteOrderMark = 0x01020304;
// Packs both struct sizes into one value: a 16-byte Rom and a 24-byte Set give 0x00100018. A
// change to either size therefore refuses older caches.
constexpr std::uint32_t kLayout = sizeof(RomIndex::Rom) << 16 | sizeof(RomIndex::Set);
// Far more than MAME's whole hash folder needs (a few MiB): a bigger file is no cache of ours.
constexpr std::size_t kLargestCache = std::size_t{1} << 30;

static_assert(std::is_trivially_copyable_v<RomIndex::Rom>);
static_assert(std::is_trivially_copyable_v<RomIndex::Set>);
// The arrays begin at multiples of this in the file, so that they can be used where they lie.
constexpr std::size_t kArrayAlignment = 8;
static_assert(alignof(RomIndex::Rom) <= kArrayAlignment && alignof(RomIndex::Set) <= kArrayAlignment);

class Writer {
 public:
  template <typename T>
  void Value(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    // Raw native bytes, padding included. The reader checks layout and byte order before trusting
    // them.
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  void Text(std::string_view text) {
    Value(static_cast<std::uint64_t>(text.size()));
    bytes_ += text;
  }
  template <typename T>
  void Array(std::span<const T> values) {
    Value(static_cast<std::uint64_t>(values.size()));
    // The count is written first, then zero bytes up to the next multiple of 8: a count ending at
    // offset 37 is padded to 40.
    bytes_.resize((bytes_.size() + kArrayAlignment - 1) / kArrayAlignment * kArrayAlignment);
    bytes_.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
  }
  std::span<const std::uint8_t> Bytes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
  }

 private:
  std::string bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes)
      : bytes_(reinterpret_cast<const char*>(bytes.data()), bytes.size()) {}

  template <typename T>
  bool Value(T& value) {
    // at_ never passes the end here, so the difference is exactly the bytes left and cannot wrap.
    if (bytes_.size() - at_ < sizeof value) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool Text(std::string_view& text) {
    std::uint64_t size = 0;
    // The length is compared to the bytes left rather than added to at_, so a huge damaged length
    // cannot wrap.
    if (!Value(size) || size > bytes_.size() - at_) return false;
    text = bytes_.substr(at_, size);
    at_ += size;
    return true;
  }
  bool Text(std::string& text) {
    std::string_view view;
    if (!Text(view)) return false;
    text.assign(view);
    return true;
  }
  // The array where it lies: the mapping begins on a page, and the array at a multiple of
  // kArrayAlignment from it.
  template <typename T>
  bool Array(std::span<const T>& values) {
    std::uint64_t count = 0;
    if (!Value(count)) return false;
    // Skips the padding the writer inserted. In a cut-short file at_ may pass the end, which the
    // next check catches.
    at_ = (at_ + kArrayAlignment - 1) / kArrayAlignment * kArrayAlignment;
    // Dividing the remaining bytes by sizeof(T) keeps count * sizeof(T) from overflowing in the
    // check.
    if (at_ > bytes_.size() || count > (bytes_.size() - at_) / sizeof(T)) return false;
    const char* first = bytes_.data() + at_;
    // Checks the real address, so a misaligned span is never formed even if the mapping does not
    // start where expected.
    if (reinterpret_cast<std::uintptr_t>(first) % alignof(T) != 0) return false;
    values = {reinterpret_cast<const T*>(first), static_cast<std::size_t>(count)};
    at_ += count * sizeof(T);
    return true;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool ReadSource(Reader& reader, DatabaseSource& source) {
  std::uint8_t kind = 0;
  // Kind values above RomFile are refused, so the enum never holds a value outside its list.
  if (!reader.Value(kind) || kind > static_cast<std::uint8_t>(DatabaseSource::Kind::RomFile)) {
    return false;
  }
  source.kind = static_cast<DatabaseSource::Kind>(kind);
  return reader.Text(source.path) && reader.Text(source.database) &&
         reader.Text(source.nameInFolder) && reader.Value(source.size) &&
         reader.Value(source.modified);
}

// Whether `text` names a whole text of the texts.
bool IsText(std::string_view texts, std::uint32_t text) {
  // `text` is an offset to a 4-byte length followed by that many bytes. The checks use subtraction
  // so neither a large offset nor a large length wraps. In a 10-byte blob, offset 6 passes the
  // first check and allows a length of at most 0.
  std::uint32_t length = 0;
  if (texts.size() < sizeof length || text > texts.size() - sizeof length) return false;
  std::memcpy(&length, texts.data() + text, sizeof length);
  return length <= texts.size() - sizeof length - text;
}

bool ReferencesHold(const RomIndex& index) {
  // kNoName marks a set without a name and is the only name value left unchecked.
  for (const RomIndex::Set& set : index.sets) {
    if ((set.name != RomIndex::kNoName && !IsText(index.texts, set.name)) ||
        !IsText(index.texts, set.description) || !IsText(index.texts, set.database)) {
      return false;
    }
  }
  // Keys must never decrease, since look-ups search by key.
  std::uint32_t lastKey = 0;
  for (const RomIndex::Rom& rom : index.roms) {
    // Look-ups search by key: the order must hold too.
    if (rom.key < lastKey || rom.set >= index.sets.size() || !IsText(index.texts, rom.name)) {
      return false;
    }
    lastKey = rom.key;
  }
  return true;
}

}  // namespace

std::optional<BuiltIndex> ReadIndexCache(const std::string& path) {
  std::error_code error;
  std::optional<MappedFile> mapped = MappedFile::Open(path, kLargestCache, error);
  if (!mapped) return std::nullopt;
  // Shared ownership lets the index's spans keep the mapping alive after this function returns.
  auto file = std::make_shared<const MappedFile>(std::move(*mapped));
  Reader reader(file->Bytes());
  char magic[sizeof kMagic] = {};
  std::uint32_t byteOrder = 0;
  std::uint32_t layout = 0;
  if (!reader.Value(magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0 ||
      !reader.Value(byteOrder) || byteOrder != kByteOrderMark || !reader.Value(layout) ||
      layout != kLayout) {
    return std::nullopt;
  }
  BuiltIndex built;
  std::uint64_t count = 0;
  // A damaged count runs out of bytes before it runs out of memory.
  if (!reader.Value(count)) return std::nullopt;
  for (; count > 0; --count) {
    // The entry is appended before it is read. On failure the whole result is discarded.
    if (!ReadSource(reader, built.sources.emplace_back())) return std::nullopt;
  }
  if (!reader.Value(count)) return std::nullopt;
  for (; count > 0; --count) {
    DatabaseProblem& problem = built.skipped.emplace_back();
    if (!reader.Text(problem.path) || !reader.Text(problem.reason)) return std::nullopt;
  }
  // Trailing bytes are refused as well (AtEnd). Texts larger than 32 bits can address are refused,
  // because offsets into them are uint32.
  if (!reader.Array(built.index.roms) || !reader.Array(built.index.sets) ||
      !reader.Text(built.index.texts) || !reader.AtEnd() ||
      built.index.texts.size() > std::numeric_limits<std::uint32_t>::max() ||
      !ReferencesHold(built.index)) {
    return std::nullopt;
  }
  // roms, sets and texts point into the mapping; storage keeps it mapped for as long as the index
  // lives.
  built.index.storage = std::move(file);
  return built;
}

// Writes fields in exactly the order ReadIndexCache reads them. A change to one must be matched in
// the other, along with a new magic.
std::error_code WriteIndexCache(const std::string& path, const BuiltIndex& built) {
  Writer writer;
  writer.Value(kMagic);
  writer.Value(kByteOrderMark);
  writer.Value(kLayout);
  writer.Value(static_cast<std::uint64_t>(built.sources.size()));
  for (const DatabaseSource& source : built.sources) {
    writer.Value(static_cast<std::uint8_t>(source.kind));
    writer.Text(source.path);
    writer.Text(source.database);
    writer.Text(source.nameInFolder);
    writer.Value(source.size);
    writer.Value(source.modified);
  }
  writer.Value(static_cast<std::uint64_t>(built.skipped.size()));
  for (const DatabaseProblem& problem : built.skipped) {
    writer.Text(problem.path);
    writer.Text(problem.reason);
  }
  writer.Array(built.index.roms);
  writer.Array(built.index.sets);
  writer.Text(built.index.texts);
  return SaveFileAtomically(path, writer.Bytes(), NonRegularTarget::kRefuse);
}

}  // namespace romwriter
