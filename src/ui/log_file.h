#pragma once

#include <QString>
#include <cstdint>

namespace romwriter {

// The operation log kept on disk, so that yesterday's runs can still be looked up: UTF-8 lines
// appended one by one. A file that would grow past its limit is first moved aside to the same
// name with ".1" behind it (replacing the one moved aside before), and a new one begun.
class LogFile {
 public:
  static constexpr std::int64_t kRotateBytes = 1024 * 1024;

  explicit LogFile(QString path) : m_path(std::move(path)) {}

  const QString& Path() const { return m_path; }
  // Appends one line and its line feed, making the folder when there is none; false when the
  // file could not be written.
  bool Append(const QString& line);

 private:
  QString m_path;
};

}  // namespace romwriter
