#pragma once

namespace romwriter {

// What the writer is asked to do, the low four bits of the command byte. Code 6 is never sent.
// The virtual writer serves the same codes.
enum OperationCode : int {
  OpTransferAndProgram = 1,
  OpProgramFromWriter = 2,
  OpTransferToWriter = 3,
  OpReadToPc = 4,
  OpReadIntoWriter = 5,
  OpCompare = 7,
  OpBlankCheck = 8,
  OpChecksum = 9,
};

}  // namespace romwriter
