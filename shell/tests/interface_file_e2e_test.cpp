// The real program driven by a partner's interface file, end to end: it is
// started with the file and "itf", takes a command and its answer from
// "[COM", loads a pattern by "[CALL", saves it under another name by
// "[SAVE" (with the interface marks in its information record), runs the
// marker program by "[MARK" and quits at "[EXIT". An easy-order run whose
// blocks are wrong is told in a box titled "INTERF".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "files/tests/pattern_file_fixture.h"
#include "shell/startup.h"
#include "shell/tests/program_run.h"

namespace {

namespace fs = std::filesystem;

class InterfaceFileRun : public filestest::PatternFileTest {
 protected:
  void ListenersRegister() override { shell::HandlersRegister(); }
  void SetUp() override {
    PatternFileTest::SetUp();
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    home_ = Path("home");
    fs::create_directories(home_);
    programrun::ProgramFolderFill(home_);
    fs::create_directories(Path("runtime"));
    ::chmod(Path("runtime").c_str(), 0700);
    fs::create_directories(Path("patterns"));
    // The marker program notes its arguments and ends.
    std::ofstream(home_ + "/velk3.exe")
        << "#!/bin/sh\necho \"$@\" > \"$(dirname \"$0\")/velk3.args\"\n";
    ::chmod((home_ + "/velk3.exe").c_str(), 0755);
  }
  programrun::RunOutput Run(const std::string& interfaceText) {
    const std::string itf = home_ + "/order.itf";
    std::ofstream(itf) << interfaceText;
    const std::string script = home_ + "/empty.txt";
    std::ofstream(script) << "# the interface file drives the run\n";
    return programrun::ProgramRun(home_, Path("runtime"), script, {itf, "itf"});
  }
  std::string home_;
};

TEST_F(InterfaceFileRun, CommandsSizesLoadSaveMarkerAndExit) {
  Store(store::kKindLine, {0, 0, 30, 10}, {});
  Store(store::kKindPoint, {10, 20}, {});
  files::PatternInfo().sizeTableNumber = 1;
  ASSERT_EQ(files::PatternFileSave(Path("patterns").c_str(), "coat"), 0);
  ASSERT_EQ(files::PatternInfoAccess(files::kInfoWrite, Path("patterns").c_str(), "coat", nullptr),
            0);
  const std::string folder = Path("patterns");
  const programrun::RunOutput out =
      Run("; an order from the partner\n"
          "[CHECK off\n"
          "[SIZE M\n"
          "[CALL coat " +
          folder +
          "\n"
          "[COM,ul,10\n"
          "[SAVE order " +
          folder +
          "\n"
          "[MARK\n"
          "[EXIT\n");
  ASSERT_EQ(out.exitCode, 0) << out.errors << out.log;
  // The saved pattern: the elements of the one loaded, the three marks.
  const std::string saved = folder + "/order.pan";
  ASSERT_TRUE(fs::exists(saved)) << out.log;
  std::ifstream in(saved, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const size_t record = files::kPatternInfoStartSingle + files::kPatternInfoHeadBytes;
  ASSERT_GT(bytes.size(), record + files::kPatternInfoRecordBytes);
  EXPECT_EQ(bytes.substr(record + 16, 14), std::string("Orin-AndTavik\0", 14));
  EXPECT_EQ(bytes.substr(record + 40, 10), "MasterSize");
  EXPECT_EQ(bytes.substr(record + 138, 7), "Partner");
  // The marker program ran on the interface file, and the start is logged.
  std::ifstream args(home_ + "/velk3.args");
  std::string line;
  std::getline(args, line);
  EXPECT_EQ(line, home_ + "/order.itf itf cam");
  EXPECT_NE(out.log.find("process\t" + home_ + "/velk3.exe\t" + home_ + "/order.itf itf cam"),
            std::string::npos)
      << out.log;
}

TEST_F(InterfaceFileRun, AnEasyOrderRunWithoutAMasterSizeIsTold) {
  const programrun::RunOutput out = Run("[G-RULE coat\nGSIZE S3\n[END\n[END\n[EXIT\n");
  // The box has no scripted answer: the run ends on it, which is what shows
  // that it was asked.
  EXPECT_NE(out.errors.find("INTERF"), std::string::npos) << out.errors << out.log;
  EXPECT_NE(out.errors.find("Easy order: no master size (MSIZE)."), std::string::npos)
      << out.errors;
}

}  // namespace
