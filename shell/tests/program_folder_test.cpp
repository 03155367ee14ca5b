// The program folder a scripted run starts in: the shipped data linked in
// from the build, what a run left in the build's folder kept out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "shell/tests/program_run.h"

namespace shell {
namespace program_folder_cases {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ProgramFolder, ShippedTextsAreDataAndWhatARunLeavesIsNot) {
  const struct {
    const char* name;
    bool data;
  } cases[] = {
      {"$$egscr.edt", true}, {"Quarnel.edt", true}, {"zive-venq.tbl", true}, {"$$-2", false},
      {"$$-1", false},       {"$$temp.mac", false}, {"$$size.par", false},   {"$$plot.pl1", false},
      {"$$TEMP.ahs", false}, {"sys$data1", false},  {"cnodezor.par", false}, {"$$edt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(programrun::ProgramFolderData(c.name), c.data) << c.name;
}

TEST(ProgramFolder, ARunsProgramFolderHoldsTheSideWindowTexts) {
  const fs::path shipped = programrun::kBin / "$$egscr.edt";
  ASSERT_TRUE(fs::is_regular_file(shipped)) << "the build writes the side windows' texts";
  char pattern[] = "/tmp/quelmar-progfolder-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path home = pattern;
  programrun::ProgramFolderFill(home.string());
  EXPECT_EQ(Bytes(home / "$$egscr.edt"), Bytes(shipped));
  EXPECT_FALSE(Bytes(shipped).empty());
  std::error_code ec;
  fs::remove_all(home, ec);
}

}  // namespace
}  // namespace program_folder_cases
}  // namespace shell
