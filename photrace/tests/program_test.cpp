// The photrace program run headless and scripted, as the main program starts
// it: the launch token, the file dialog answered by the script, the batch
// over synthetic photographs with one that cannot be converted, the output
// list and the settings file compared with texts built here from their
// layouts, and the output images read back by ImageMagick's identify.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "photrace/scan_dialogs.h"
#include "photrace/scan_texts.h"
#include "photrace/tests/synthetic.h"
#include "platform/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

std::string Ini(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

class PhotraceProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    home = dir / "home";
    cwd = dir / "cwd";
    fs::create_directory(home);
    fs::create_directory(cwd);
  }
  // Runs the program with `arguments` (already quoted) and the script text;
  // its exit code.
  int Run(const std::string& arguments, const std::string& script) {
    platform_test::WriteText(dir / "script.txt", script);
    const std::string command = "cd '" + cwd + "' && QT_QPA_PLATFORM=offscreen QUELMAR_HOME='" +
                                home + "' QUELMAR_SCRIPT='" + (dir / "script.txt") +
                                "' QUELMAR_SCRIPT_LOG='" + (dir / "log.txt") + "' '" +
                                QUELMAR_BIN_DIR + "/photrace' " + arguments + " 2>/dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Log() { return platform_test::ReadText(dir / "log.txt"); }

  platform_test::TestFolder dir;
  std::string home, cwd;
  const std::string token = photrace::PhotoScanLaunchToken();
};

TEST_F(PhotraceProgram, AnythingButTheTokenEndsAtOnceWritingNothing) {
  std::string upper = token;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const std::string& arguments : {std::string(), upper, token + " more", "'" + token + " '"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(Run(arguments, "dialog cancel\n"), 0);
    EXPECT_TRUE(fs::is_empty(home));
    EXPECT_TRUE(fs::is_empty(cwd));
  }
}

TEST_F(PhotraceProgram, CancelledFileDialogWritesTheEmptyListAndTheSettings) {
  // Line feeds alone and format 2: rewritten in the file's own layout.
  platform_test::WriteText(home + "/Photrace.ini",
                           "/KVX-Photrace-Option\nNONE\n_x\n1\n45\n2\n0\nNONE\n1000 900\n/END\n");
  ASSERT_EQ(Run(token, "dialog cancel\n"), 0);
  EXPECT_EQ(platform_test::ReadText(cwd + "/PTOutputImgInfo.txt"), "/END");
  EXPECT_EQ(platform_test::ReadText(home + "/Photrace.ini"),
            Ini({"/KVX-Photrace-Option", "NONE", "_x", "1", "45", "2", "0", "NONE",
                 "1000.000000 900.000000", "/END"}));
}

// Three photographs, the second a uniform grey picture without markers: one
// message for it, two list entries, only the first and third renamed.
TEST_F(PhotraceProgram, BatchOfThreeWithOneThatFails) {
  const SyntheticPhoto first = SyntheticRender("program_first", "seed=11 angle=4", "jpg");
  const SyntheticPhoto third = SyntheticRender("program_third", "seed=12 angle=-3", "bmp");
  ASSERT_FALSE(first.image.empty());
  ASSERT_FALSE(third.image.empty());
  const std::string photos = dir / "photos";
  fs::create_directory(photos);
  const std::string a = photos + "/first.jpg", b = photos + "/grey.jpg", c = photos + "/third.bmp";
  fs::copy_file(first.image, a);
  fs::copy_file(third.image, c);
  ASSERT_TRUE(cv::imwrite(b, cv::Mat(1200, 1600, CV_8UC3, cv::Scalar(128, 128, 128))));
  platform_test::WriteText(home + "/Photrace.ini",
                           Ini({"/KVX-Photrace-Option", "NONE", "out_", "0", "60", "0", "1", "NONE",
                                "1360.000000 1280.000000", "/END"}));

  ASSERT_EQ(Run(token, "dialog " + a + "|" + b + "|" + c + "\nbox OK\n"), 0);

  const std::string log = Log();
  EXPECT_NE(log.find("grey.jpg: conversion failed"), std::string::npos) << log;
  EXPECT_EQ(log.find("first.jpg: conversion failed"), std::string::npos) << log;
  EXPECT_EQ(log.find("third.bmp: conversion failed"), std::string::npos) << log;
  const std::string out = photos + "/OutData/";
  EXPECT_EQ(platform_test::ReadText(out + "PTOutputImgInfo.txt"),
            "/IMAGE\r\n" + out + "out_first.jpg\r\n60 3212 3023\r\n\r\n/IMAGE\r\n" + out +
                "out_third.jpg\r\n60 3212 3023\r\n\r\n/END");
  EXPECT_EQ(platform_test::ReadText(home + "/Photrace.ini"),
            Ini({"/KVX-Photrace-Option", "NONE", "out_", "0", "60", "0", "1", photos + "/",
                 "1360.000000 1280.000000", "/END"}));
  EXPECT_TRUE(fs::exists(photos + "/SCN_first.jpg"));
  EXPECT_TRUE(fs::exists(photos + "/grey.jpg"));
  EXPECT_TRUE(fs::exists(photos + "/SCN_third.bmp"));
  for (const char* name : {"out_first.jpg", "out_third.jpg"}) {
    SCOPED_TRACE(name);
    const std::string command =
        "identify -units PixelsPerInch -format '%w %h %x' '" + out + name + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[200] = {};
    const std::size_t got = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    pclose(pipe);
    EXPECT_EQ(std::string(buffer, got).substr(0, 12), "3212 3023 60");
  }
}

// The screens a user sees in a run, saved as the script goes: the preview of
// a synthetic photograph with its size, the settings dialog opened from the
// file dialog, and the sheet-size dialog.  What is changed in the settings
// dialog reaches the settings file of the cancelled run.
TEST_F(PhotraceProgram, FileDialogPreviewsAndItsSettingsDialogChangesTheSettings) {
  const SyntheticPhoto first = SyntheticRender("program_first", "seed=11 angle=4", "jpg");
  ASSERT_FALSE(first.image.empty());
  const cv::Mat photo = cv::imread(first.image);
  const std::string width = std::to_string(photo.cols);
  const std::string shots = dir / "shots";
  fs::create_directory(shots);
  platform_test::WriteText(home + "/Photrace.ini",
                           Ini({"/KVX-Photrace-Option", "NONE", "out_", "0", "45", "2", "0", "NONE",
                                "1360.000000 1280.000000", "/END"}));
  const std::string script = "select " + first.image + "\nawait 1001 (pixel) : " + width +
                             "\nshot " + shots +
                             "/file_dialog_preview.png\n"
                             "control 1000 click\n"
                             "control 1008 text 61\nbox OK\n"
                             "shot " +
                             shots +
                             "/settings_dialog.png\n"
                             "control 1012 click\ncontrol 1007 text _r\ncontrol 1006 click\n"
                             "control 1022 click\nshot " +
                             shots +
                             "/sheet_size_dialog.png\n"
                             "control 1023 text 1400\ncontrol 1 click\n"
                             "control 1 click\n"
                             "dialog cancel\n";
  ASSERT_EQ(Run(token, script), 0) << Log();
  const std::string log = Log();
  EXPECT_NE(log.find("box\tPhotrace\tThe output image DPI is at most 60\tOK"), std::string::npos)
      << log;
  // Format 2 has no button and stays; dpi 45 came back after the 61.
  EXPECT_EQ(platform_test::ReadText(home + "/Photrace.ini"),
            Ini({"/KVX-Photrace-Option", "NONE", "_r", "1", "45", "2", "1", "NONE",
                 "1400.000000 1280.000000", "/END"}));
  for (const char* name :
       {"file_dialog_preview.png", "settings_dialog.png", "sheet_size_dialog.png"}) {
    SCOPED_TRACE(name);
    const cv::Mat shot = cv::imread(shots + "/" + name);
    ASSERT_FALSE(shot.empty());
    EXPECT_GT(shot.cols, 200);
  }
}

// Cancel pressed in the progress dialog while the second of three converts:
// the first is listed and disposed of, the second left alone, the third never
// converted, and the settings file keeps its old contents.
TEST_F(PhotraceProgram, CancelDuringTheSecondOfThree) {
  const SyntheticPhoto first = SyntheticRender("program_first", "seed=11 angle=4", "jpg");
  ASSERT_FALSE(first.image.empty());
  const std::string photos = dir / "photos";
  fs::create_directory(photos);
  const std::string a = photos + "/a.jpg", b = photos + "/b.jpg", c = photos + "/c.jpg";
  for (const std::string& p : {a, b, c}) fs::copy_file(first.image, p);
  const std::string ini = Ini({"/KVX-Photrace-Option", "NONE", "out_", "0", "60", "0", "1", "NONE",
                               "1360.000000 1280.000000", "/END"});
  platform_test::WriteText(home + "/Photrace.ini", ini);
  const std::string shot = dir / "progress_dialog.png";
  ASSERT_EQ(Run(token, "dialog " + a + "|" + b + "|" + c +
                           "\nawait 1017 b.jpg( 2/3 )Converting......\nawait 1018 40%\nshot " +
                           shot + "\ncontrol 1019 click\n"),
            0)
      << Log();
  const std::string out = photos + "/OutData/";
  EXPECT_EQ(platform_test::ReadText(out + "PTOutputImgInfo.txt"),
            "/IMAGE\r\n" + out + "out_a.jpg\r\n60 3212 3023\r\n\r\n/END");
  EXPECT_EQ(platform_test::ReadText(home + "/Photrace.ini"), ini);
  EXPECT_TRUE(fs::exists(photos + "/SCN_a.jpg"));
  EXPECT_TRUE(fs::exists(b));
  EXPECT_TRUE(fs::exists(c));
  EXPECT_FALSE(fs::exists(out + "out_b.jpg"));
  EXPECT_FALSE(fs::exists(out + "out_c.jpg"));
  EXPECT_FALSE(cv::imread(shot).empty());
}

}  // namespace
