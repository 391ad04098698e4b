#include "ui/log_file.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <optional>

#include "platform/shared_file.h"

namespace romwriter {
namespace {

// Several windows append to one log: each line goes in under the file's lock, into the file
// the name stands for once the lock is held. A file another window moved aside meanwhile is
// let go, and the line goes into the new one.
constexpr int kAttempts = 100;

}  // namespace

bool LogFile::Append(const QString& line) {
  const QByteArray bytes = (line + u'\n').toUtf8();
  if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) return false;
  const std::string path = m_path.toStdString();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::error_code error;
    std::optional<SharedFile> file = SharedFile::Open(path, error);
    if (!file) return false;
    const SharedFileLock lock(*file);
    if (lock.Error()) return false;
    if (!file->IsAt(path)) continue;
    std::uint64_t size = 0;
    if (file->Size(size)) return false;
    if (size > 0 && size + static_cast<std::uint64_t>(bytes.size()) >
                        static_cast<std::uint64_t>(m_rotateBytes)) {
      // Replaces the one moved aside before; the next attempt begins a new file.
      std::filesystem::rename(path, path + ".1", error);
      if (error) return false;
      continue;
    }
    return !file->Append(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  }
  return false;
}

}  // namespace romwriter
