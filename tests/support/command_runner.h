#pragma once

// Runs a program as the tests' subject: no shell between, so no argument needs quoting.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

namespace romwriter::test {

struct CommandOptions {
  // Written to the program's standard input, which then ends; none: /dev/null.
  std::optional<std::string> input;
  // "NAME=value" entries set on top of the test's own environment, in which the language
  // variables ask for Japanese messages, the texts the tests compare.
  std::vector<std::string> environment;
  // Standard output a pipe that nobody reads: its reader has gone, as `| head` leaves it.
  bool outputReaderGone = false;
};

struct CommandResult {
  // The exit status; 128 plus the signal's number for a program killed by one; -1 when it
  // could not be started.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs argv[0] (a path) with the arguments argv and waits for it to end.
CommandResult RunCommand(const std::vector<std::string>& argv, const CommandOptions& options = {});

// A program left running while the test goes on, its standard output on a pipe; killed and
// reaped when it goes, if it has not been waited for.
class BackgroundCommand {
 public:
  BackgroundCommand() = default;
  BackgroundCommand(const BackgroundCommand&) = delete;
  BackgroundCommand& operator=(const BackgroundCommand&) = delete;
  ~BackgroundCommand();

  bool start(const std::vector<std::string>& argv);
  // The same with a pseudo-terminal as its standard input, output and error, as a user's
  // terminal is; readLine and readUntil then read what it writes there.
  bool startOnTerminal(const std::vector<std::string>& argv);
  // Types `text` on the terminal of a command started there, as a user at its keyboard.
  bool type(std::string_view text);
  // What it writes up to and including `text`; empty when that does not come in time.
  std::string readUntil(std::string_view text,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));
  // The next line of standard output, without its line feed; empty when none comes in time.
  std::string readLine(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  void signal(int signal);
  // Sends the signal and waits for the end: the status as RunCommand gives it.
  int stop(int signal);
  int wait();
  // Whether one of its threads has come to wait in a read of its standard input, within
  // `timeout`; the system shows that in /proc.
  bool waitUntilReadingInput(std::chrono::milliseconds timeout);
  // Sends the signal and waits for the end within `timeout`: none when it goes on (it is then
  // killed when this goes).
  std::optional<int> stopWithin(int signal, std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  UniqueFd out_;
};

}  // namespace romwriter::test
