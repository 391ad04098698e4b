/*
 * Opens a database file and reads ahead up to kStartBytes into a buffer, so callers can look at
 * the format through Start before streaming. Read then replays that buffer before reading on from
 * the file. A read error met while filling the buffer is reported only once the buffer is used up.
 */
#include "identify/database_stream.h"

#include <algorithm>
#include <cstring>

namespace romwriter {
namespace {

constexpr std::size_t kStartBytes = 4096;

}  // namespace

std::variant<DatabaseStream, IoError> DatabaseStream::Open(const std::string& path) {
  std::variant<InputFile, IoError> opened = InputFile::Open(path);
  if (IoError* error = std::get_if<IoError>(&opened)) return *error;
  DatabaseStream stream(std::move(std::get<InputFile>(opened)));
  stream.start_.resize(kStartBytes);
  std::size_t filled = 0;
  // ReadSome may return fewer bytes than asked, so this loops until 4 KiB are read, the file ends
  // (count 0) or an error occurs.
  while (filled < kStartBytes) {
    std::size_t count = 0;
    stream.startError_ = stream.file_.ReadSome({stream.start_.data() + filled, kStartBytes - filled}, count);
    if (stream.startError_ || count == 0) break;
    filled += count;
  }
  stream.start_.resize(filled);
  return stream;
}

std::optional<IoError> DatabaseStream::Read(std::span<char> into, std::size_t& count) {
  if (startTaken_ < start_.size()) {
    count = std::min(into.size(), start_.size() - startTaken_);
    std::memcpy(into.data(), start_.data() + startTaken_, count);
    startTaken_ += count;
    return std::nullopt;
  }
  // An error hit during the look-ahead is returned at the point where it happened instead of
  // reading on.
  if (startError_) {
    count = 0;
    return startError_;
  }
  return file_.ReadSome(into, count);
}

}  // namespace romwriter
