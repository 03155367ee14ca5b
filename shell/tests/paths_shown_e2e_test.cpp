// What the user reads of a path, from the window: a program folder that
// lacks one of its pictures tells at the start which file is missing, by
// the file's own path ('/' between its names), not in the Windows form
// whose backslashes the Japanese fonts draw as yen signs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/tests/program_run.h"

namespace shell {
namespace paths_shown_e2e_cases {
namespace {

namespace fs = std::filesystem;

class PathsShownRun : public programrun::ProgramRunTest {
 protected:
  PathsShownRun() : ProgramRunTest("pth") {}
};

TEST_F(PathsShownRun, AMissingPictureIsToldByItsNativePath) {
  // The pictures folder of the program folder, every picture but the last
  // one the start loads.
  const fs::path pictures = fs::path(folders_.home) / "g_bmp";
  fs::remove(pictures);
  fs::create_directory(pictures);
  for (const auto& entry : fs::directory_iterator(programrun::kBin / "g_bmp"))
    if (entry.path().filename() != "GS_SBackD_2.bmp")
      fs::create_symlink(entry.path(), pictures / entry.path().filename());
  const std::string script = folders_.home + "/missing.txt";
  {
    std::ofstream out(script);
    out << "box OK\n";
  }
  const programrun::RunOutput out =
      programrun::ProgramRun(folders_.home, folders_.runtime, script, {}, 60);
  const std::string told =
      "box\tGAMEN_DISPLAY\tNOT Found BMP File [" + pictures.string() + "/GS_SBackD_2.bmp]\tOK";
  EXPECT_NE(out.log.find(told), std::string::npos) << out.log;
  EXPECT_EQ(out.log.find('\\'), std::string::npos) << out.log;
}

}  // namespace
}  // namespace paths_shown_e2e_cases
}  // namespace shell
