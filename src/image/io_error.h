#pragma once

#include <string>
#include <string_view>

namespace romwriter {

// An image file's open, read, write or close failed. The code is the one the error box names:
// 2 no such file, 3 no such folder or a name the system refuses, 4 too many open files,
// 5 access denied, 995 stopped by a signal, and the system's own number for everything else;
// a name that is no file (a pipe, a device) has a code of its own below every system's.
struct IoError {
  int code;

  friend bool operator==(const IoError&, const IoError&) = default;
};

inline constexpr int kIoFileNotFound = 2;
inline constexpr int kIoBadFileName = 3;
inline constexpr int kIoTooManyOpenFiles = 4;
inline constexpr int kIoAccessDenied = 5;
// Windows' number for an operation aborted, which errno's EINTR (4) stands for here.
inline constexpr int kIoInterrupted = 995;
inline constexpr int kIoNotARegularFile = -1;

// Classifies an errno value. ENOENT becomes "no such file": use IoErrorForPath when the
// failing name is known, so that a missing folder is told apart.
IoError IoErrorFromErrno(int err);

// The error box's code for the system's error `err` (errno on Linux, GetLastError on Windows)
// from a call on fileName. A missing folder is told apart from a missing file as code 3.
IoError IoErrorForPath(int err, const std::string& fileName);

// "ファイルが見つかりません" and the rest of the table; "I/O エラー (n)" for any other code.
std::string IoErrorText(int code);

// The error box's text: a "." is added when the last character sorts above ".".
std::string ErrorBoxText(std::string_view text);

}  // namespace romwriter
