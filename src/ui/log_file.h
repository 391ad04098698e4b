#pragma once

#include <QString>
#include <cstdint>

namespace romwriter {

// The operation log kept on disk, so that yesterday's runs can still be looked up: UTF-8 lines
// appended one by one. A file that would grow past its limit is first moved aside to the same
// name with ".1" behind it (replacing the one moved aside before), and a new one begun. Any
// number of windows may share the file: a line and a move aside happen under the file's lock,
// so that no line is lost or lands in a file moved aside twice.
class LogFile {
 public:
  static constexpr std::int64_t kRotateBytes = 1024 * 1024;

  // `rotateBytes` other than the default only for tests that want many files moved aside.
  explicit LogFile(QString path, std::int64_t rotateBytes = kRotateBytes)
      : m_path(std::move(path)), m_rotateBytes(rotateBytes) {}

  const QString& Path() const { return m_path; }
  // Appends one line and its line feed, making the folder when there is none; false when the
  // file could not be written, or is not a regular file (a pipe, a device, a link another user
  // planted in a folder everyone may write to), which is never written.
  bool Append(const QString& line);

 private:
  QString m_path;
  std::int64_t m_rotateBytes;
};

}  // namespace romwriter
