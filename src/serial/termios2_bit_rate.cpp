// termios2 lives in its own file because the kernel's <asm/termbits.h>, which declares it,
// cannot share a translation unit with the C library's <termios.h>; the POSIX interface
// itself only knows the fixed Bnnn rates.
#include "serial/termios2_bit_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace romwriter {

bool SetTermios2BitRate(int fd, std::uint32_t rate) {
  termios2 settings{};
  if (ioctl(fd, TCGETS2, &settings) != 0) return false;
  settings.c_cflag &= ~CBAUD;
  settings.c_cflag |= BOTHER;
  settings.c_cflag &= ~(CBAUD << IBSHIFT);
  settings.c_cflag |= BOTHER << IBSHIFT;
  settings.c_ospeed = rate;
  settings.c_ispeed = rate;
  return ioctl(fd, TCSETS2, &settings) == 0;
}

std::optional<std::uint32_t> GetTermios2BitRate(int fd) {
  termios2 settings{};
  if (ioctl(fd, TCGETS2, &settings) != 0) return std::nullopt;
  return settings.c_ospeed;
}

}  // namespace romwriter
