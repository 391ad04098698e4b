#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <system_error>

#include "platform/cancellation_token.h"

namespace romwriter {

// What a save does when the name is taken by something other than a regular file.
enum class NonRegularTarget {
  kWriteInPlace,  // a device or a pipe receives the bytes as a stream
  kRefuse,        // only a regular file may be written
};

// Saves the bytes as the file at path, whole or not at all. They go to a new file of a random
// name beside the target, reach the disk and then replace the target in one rename, so a full
// disk, a lost device or a kill leaves the file that was there as it was. A symbolic link,
// dangling or not, is followed: the file it names is created or replaced, the link stays.
//
// A replaced file keeps its permission bits but never set-user-ID, set-group-ID or sticky; a
// new file gets 0666 less the umask. A file that cannot be opened for writing (read-only) and
// a folder that takes no new file are refused with the system's reason, never written over in
// place. Devices and pipes are written in place or refused, as nonRegular says, and so is a
// link to one of this process's descriptors (/dev/stdout, /proc/self/fd/N): the descriptor
// itself is written, at its position or appending as it was opened.
//
// On Windows the temporary file reaches the disk (FlushFileBuffers) and is then moved over the
// target (MoveFileExW, replacing and written through); a symbolic link there is replaced, not
// followed, and a read-only file or a folder is refused as access denied.
//
// A save whose cancellation token is set by the time it would replace the target (or write to a
// device) stops there with EINTR (ERROR_OPERATION_ABORTED on Windows) and leaves nothing of its
// own behind.
//
// Empty on success, else the system's error code (errno, or GetLastError on Windows) of the
// step that failed.
std::error_code SaveFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                   NonRegularTarget nonRegular,
                                   const CancellationToken* cancellation = nullptr);

}  // namespace romwriter
