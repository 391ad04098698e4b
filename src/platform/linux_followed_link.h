#pragma once

#include <optional>
#include <string>
#include <system_error>

namespace romwriter {

// Resolves the last component's symbolic links, so that a file is written where the link points
// even when nothing is there yet; folders on the way are left to the kernel. The kernel's rule
// of fs.protected_symlinks is kept whatever the setting (containers often turn it off): in a
// sticky folder that everyone may write to, such as /tmp, a link is followed only by its owner
// or when the folder's owner made it, so that nobody can steer another user's write (EACCES).
// Stops at a link of this process's descriptors (/dev/stdout, /proc/self/fd/N), which
// `descriptor` then names: such a link names an open file, not a path.
std::error_code FollowLinks(std::string& path, std::optional<int>& descriptor);

}  // namespace romwriter
