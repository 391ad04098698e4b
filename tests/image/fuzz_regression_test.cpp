// Replays every input the fuzzer ever found, and its seeds, through the fuzzer's own check:
// under the sanitizer build a read past a line or a store outside the staging area fails here.

#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/load_check.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

TEST(FuzzRegressionTest, EveryCommittedInputPassesTheLoadCheck) {
  const std::filesystem::path fuzzFolder =
      std::filesystem::path(ROMWRITER_FUZZ_REGRESSIONS).parent_path();
  std::size_t replayed = 0;
  for (const char* folder : {"regressions", "corpus"}) {
    for (const auto& entry : std::filesystem::directory_iterator(fuzzFolder / folder)) {
      SCOPED_TRACE(entry.path().string());
      fuzz::CheckTextLoad(test::ReadBytes(entry.path().string()));
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0u);
}

}  // namespace
}  // namespace romwriter
