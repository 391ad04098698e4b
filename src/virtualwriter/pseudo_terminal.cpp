/*
 * Opens a raw pseudo-terminal pair with openpty, marks both descriptors close-on-exec and the
 * master non-blocking, and reports any failure as text through the error argument.
 */
#include "virtualwriter/pseudo_terminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace romwriter::virtualwriter {
namespace {

termios RawTermios() {
  termios raw{};
  cfmakeraw(&raw);
  cfsetispeed(&raw, B9600);
  cfsetospeed(&raw, B9600);
  // CLOCAL ignores modem status lines and CREAD enables the receiver, on top of raw mode.
  raw.c_cflag |= CLOCAL | CREAD;
  // VMIN 1 with VTIME 0 makes a blocking read return as soon as one byte arrives.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool SetCloseOnExec(int fd) { return ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0; }

bool SetNonBlocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

std::optional<PseudoTerminal> OpenPseudoTerminal(std::string& error) {
  int master = -1;
  int slave = -1;
  std::array<char, 256> name{};
  termios raw = RawTermios();
  if (::openpty(&master, &slave, name.data(), &raw, nullptr) != 0) {
    error = std::string("cannot open a pseudo-terminal: ") + std::strerror(errno);
    return std::nullopt;
  }
  PseudoTerminal terminal{UniqueFd(master), UniqueFd(slave), name.data()};
  // Only the master is made non-blocking; the slave stays blocking.
  if (!SetCloseOnExec(master) || !SetCloseOnExec(slave) || !SetNonBlocking(master)) {
    error = std::string("cannot set up the pseudo-terminal: ") + std::strerror(errno);
    return std::nullopt;
  }
  return terminal;
}

}  // namespace romwriter::virtualwriter
