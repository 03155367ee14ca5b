// End-to-end run of the macro text slots (macros/tests/e2e/slot_*.txt): the
// text file, the slot file and the switch of the texts in brackets that the
// run left, byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/tests/program_run.h"

namespace shell {
namespace macro_text_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "macros/tests/e2e";

class MacroTextEndToEnd : public programrun::ProgramRunTest {
 protected:
  MacroTextEndToEnd() : ProgramRunTest("slots") {}
  std::vector<uint8_t> Left(const std::string& name) {
    for (const auto& f : fs::recursive_directory_iterator(folders_.home)) {
      if (f.path().filename() != name) continue;
      std::ifstream in(f.path(), std::ios::binary);
      return {std::istreambuf_iterator<char>(in), {}};
    }
    ADD_FAILURE() << name << " was not written";
    return {};
  }
};

TEST_F(MacroTextEndToEnd, SlotsWrittenToATextFileAndASlotFile) {
  ScriptRunVisit(kScripts / "slot_files.txt",
                 [](int16_t, int16_t, store::ElementScratchBuffers&) {});
  const std::vector<uint8_t> text = Left("out.txt");
  EXPECT_EQ(std::string(text.begin(), text.end()), "Hello,World\n");
  // Two slots: their 80-byte texts, then their lengths.
  const std::vector<uint8_t> slots = Left("abc7.mbf");
  ASSERT_EQ(slots.size(), 164u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slots.data()), 5), "Hello");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(slots.data() + 80), 5), "World");
  EXPECT_EQ(std::vector<uint8_t>(slots.begin() + 160, slots.end()),
            (std::vector<uint8_t>{5, 0, 5, 0}));
  EXPECT_EQ(Left("$$vmcdsp.par"), (std::vector<uint8_t>{0, 0}));
}

}  // namespace
}  // namespace macro_text_e2e_cases
}  // namespace shell
