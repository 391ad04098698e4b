#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// A settings file in the Windows INI format, as the Windows profile functions read and write
// it: "[section]" lines and "key=value" lines, section and key names matched without regard
// to ASCII letter case, blanks around names and values ignored. Names and values are UTF-8
// in the program and Shift-JIS (CP932) on disk; a value that CP932 cannot hold is stored as
// UTF-8 so that nothing is lost, and read back as such.
class IniFile {
 public:
  explicit IniFile(std::string path) : m_path(std::move(path)) {}

  const std::string& path() const { return m_path; }

  // Why the file cannot be read, when it is there and cannot: a pipe or a device, or a file
  // over 1 MiB (which is never written either); std::nullopt when it can, or is missing.
  std::optional<std::string> readProblem() const;

  // std::nullopt when the file, the section or the key is missing. A value is read whole,
  // whatever its length.
  std::optional<std::string> readValue(std::string_view section, std::string_view key) const;
  std::string readString(std::string_view section, std::string_view key,
                         std::string_view fallback) const {
    return readValue(section, key).value_or(std::string(fallback));
  }

  // Creates the file and the section when they are missing, replaces the key's value or adds
  // the key at the end of its section, and keeps every other line as it was; a value equal to
  // the one read keeps its bytes on disk. The file is replaced only once the new one is
  // complete. False when it cannot be written or is not a regular file, which is never read
  // either; writeError() then says why, in the system's words.
  bool writeString(std::string_view section, std::string_view key, std::string_view value);
  const std::string& writeError() const { return m_writeError; }

 private:
  std::string m_path;
  std::string m_writeError;
};

}  // namespace romwriter
