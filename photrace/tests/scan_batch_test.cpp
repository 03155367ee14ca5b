// The batch over chosen photographs with a conversion made by the test:
// failures reported one by one, cancel, the output folder, the progress line,
// disposal of converted photographs only, and photographs that the output
// would overwrite; the texts and the launch token.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "photrace/scan_batch.h"
#include "photrace/scan_texts.h"
#include "platform/tests/test_support.h"

namespace {

namespace fs = std::filesystem;
using photrace::PhotoScanResult;

// A conversion that writes a small file, fails for the names in `failing`
// and asks for a cancel on the names in `cancelling`.
struct FakeConversion {
  // Both sets hold bare file names such as "b.jpg", because the full input path is reduced with
  // PathNameOf before the lookup. A name in both sets counts as cancelling, since that set is
  // tested first.
  std::set<std::string> failing, cancelling;
  // Filled on entry, before the outcome is decided, so failed and cancelled photographs are
  // recorded too. An empty inputs therefore proves that the batch never reached the conversion at
  // all.
  std::vector<std::string> inputs, progressTexts;
  bool operator()(const std::string& in, const std::string& out,
                  const photrace::LatticeGeometry& lattice,
                  photrace::ConversionProgressDialog& progress, PhotoScanResult& result) {
    inputs.push_back(in);
    // The line is sampled at the moment of the call, which shows that the batch sets it before the
    // conversion starts.
    progressTexts.push_back(progress.Text());
    const std::string name = photrace::PathNameOf(in);
    if (cancelling.count(name) != 0) {
      // A cancel returns false just as a failure does. The batch can tell them apart only by the
      // request left in the progress dialog.
      progress.CancelRequest();
      return false;
    }
    if (failing.count(name) != 0) return false;
    platform_test::WriteText(out, "rectified " + name);
    // The numbers are handed back from the lattice the batch passed in, so the sizes seen in the
    // output list check the geometry that the batch derived from the settings.
    result = PhotoScanResult{out, lattice.dpi, lattice.outputWidth, lattice.outputHeight};
    return true;
  }
};

class ScanBatch : public ::testing::Test {
 protected:
  void SetUp() override {
    photos = dir / "photos";
    fs::create_directory(photos);
    // Each file's text names the file itself, so a photograph that was overwritten or swapped
    // would show when read back.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
      platform_test::WriteText(photos + "/" + name, std::string("photo ") + name);
    paths = {photos + "/a.jpg", photos + "/b.jpg", photos + "/c.jpg"};
  }
  // The conversion and the messages go through lambdas that capture the fixture, so what they
  // record stays in its members after the batch object is gone. Settings, paths and the failing or
  // cancelling names must be set before the call.
  photrace::PhotoScanBatchOutcome Run() {
    photrace::PhotoScanBatch batch{
        settings, progress,
        [this](const std::string& in, const std::string& out,
               const photrace::LatticeGeometry& lattice, photrace::ConversionProgressDialog& p,
               PhotoScanResult& r) { return conversion(in, out, lattice, p, r); },
        [this](const std::string& text) { messages.push_back(text); }};
    return photrace::PhotoScanBatchRun(batch, paths);
  }
  // The folder must end with a separator, since the file name is simply appended.
  std::string List(const std::string& folder) {
    return platform_test::ReadText(folder + "PTOutputImgInfo.txt");
  }

  platform_test::TestFolder dir;
  std::string photos;
  std::vector<std::string> paths;
  photrace::PhotoScanSettings settings;
  photrace::ConversionProgressDialog progress;
  FakeConversion conversion;
  std::vector<std::string> messages;
};

// The failure sits in the middle, so the run must carry on past it. With disposal 1 the converted
// photographs get the SCN_ prefix.
TEST_F(ScanBatch, SecondOfThreeFailsTheOthersAreListedAndDisposed) {
  settings.inputDisposal = 1;
  conversion.failing = {"b.jpg"};
  const photrace::PhotoScanBatchOutcome outcome = Run();
  const std::string out = photos + "/OutData/";
  EXPECT_EQ(outcome.outputFolder, out);
  // One failed photograph does not keep the settings from being saved; a cancel does, as the next
  // test shows.
  EXPECT_TRUE(outcome.saveSettings);
  EXPECT_EQ(settings.lastInputFolder, photos + "/");
  EXPECT_EQ(messages, std::vector<std::string>{"b.jpg: conversion failed"});
  EXPECT_EQ(conversion.progressTexts, (std::vector<std::string>{"a.jpg( 1/3 )Converting......",
                                                                "b.jpg( 2/3 )Converting......",
                                                                "c.jpg( 3/3 )Converting......"}));
  // The size agrees with the default sheet read as millimetres at 60 dpi: 1360 / 25.4 * 60 =
  // 3212.6, cut to 3212, and 1280 gives 3023.6, cut to 3023.
  EXPECT_EQ(List(out), "/IMAGE\r\n" + out + "out_a.jpg\r\n60 3212 3023\r\n\r\n/IMAGE\r\n" + out +
                           "out_c.jpg\r\n60 3212 3023\r\n\r\n/END");
  EXPECT_TRUE(fs::exists(photos + "/SCN_a.jpg"));
  EXPECT_TRUE(fs::exists(photos + "/b.jpg")) << "a failed photograph is left alone";
  EXPECT_TRUE(fs::exists(photos + "/SCN_c.jpg"));
}

TEST_F(ScanBatch, CancelDuringTheSecondEndsWithTheFirstListed) {
  // Disposal 2 deletes, so a missing a.jpg shows that the first photograph was finished completely
  // in spite of the later cancel.
  settings.inputDisposal = 2;
  conversion.cancelling = {"b.jpg"};
  const photrace::PhotoScanBatchOutcome outcome = Run();
  EXPECT_FALSE(outcome.saveSettings);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(conversion.inputs.size(), 2u) << "the third is never converted";
  // An assertion that stops the test, because the first result is read just below.
  ASSERT_EQ(outcome.results.size(), 1u);
  EXPECT_EQ(List(outcome.outputFolder),
            "/IMAGE\r\n" + outcome.results[0].outputPath + "\r\n60 3212 3023\r\n\r\n/END");
  EXPECT_FALSE(fs::exists(photos + "/a.jpg"));
  EXPECT_TRUE(fs::exists(photos + "/b.jpg"));
  EXPECT_TRUE(fs::exists(photos + "/c.jpg"));
}

TEST_F(ScanBatch, OutputFolderThatCannotBeMadeEndsTheRun) {
  // Two levels are missing and only the last one would be made, so preparing this folder fails.
  settings.outputFolder = dir / "no/such/";
  const std::string before = fs::current_path();
  // The list is expected in the current folder, so the test moves into its own folder first. The
  // working directory belongs to the whole process, hence the return before the expectations are
  // checked.
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const photrace::PhotoScanBatchOutcome outcome = Run();
  const std::string list = platform_test::ReadText(dir / "PTOutputImgInfo.txt");
  ASSERT_EQ(chdir(before.c_str()), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"The output folder cannot be made"});
  EXPECT_FALSE(outcome.saveSettings);
  EXPECT_TRUE(conversion.inputs.empty());
  EXPECT_EQ(list, "/END") << "the empty list in the current folder";
}

// Output folder = input folder with an empty affix: the output of a.jpg is
// a.jpg itself; with BMP input, "a.bmp" would give "a.jpg", a chosen
// photograph too.  Either fails before anything is written.
TEST_F(ScanBatch, APhotographTheOutputWouldOverwriteFails) {
  settings.outputFolder = photos + "/";
  settings.nameAffix = "";
  // Deleting is chosen so that the photographs still being there also proves that a refused one is
  // not disposed of.
  settings.inputDisposal = 2;
  platform_test::WriteText(photos + "/c.bmp", "photo c.bmp");
  // c.bmp comes before c.jpg, so its output name must be compared with all chosen paths, not just
  // with its own or with earlier ones.
  paths = {photos + "/a.jpg", photos + "/c.bmp", photos + "/c.jpg"};
  conversion.failing = {};
  const photrace::PhotoScanBatchOutcome outcome = Run();
  EXPECT_EQ(messages,
            (std::vector<std::string>{"a.jpg: conversion failed", "c.bmp: conversion failed",
                                      "c.jpg: conversion failed"}));
  EXPECT_TRUE(conversion.inputs.empty());
  EXPECT_TRUE(outcome.results.empty());
  EXPECT_EQ(platform_test::ReadText(photos + "/a.jpg"), "photo a.jpg");
  EXPECT_EQ(platform_test::ReadText(photos + "/c.jpg"), "photo c.jpg");
  EXPECT_EQ(platform_test::ReadText(photos + "/c.bmp"), "photo c.bmp");
  // Even with nothing converted the list is written, here into the photographs' own folder.
  EXPECT_EQ(List(photos + "/"), "/END");
}

TEST(ScanTexts, TableAndLaunchToken) {
  for (int n = 0; n < photrace::kPhotoScanTextCount; ++n)
    EXPECT_FALSE(photrace::PhotoScanTextGet(n).empty()) << n;
  EXPECT_EQ(photrace::PhotoScanTextGet(-1), "");
  // Together with the loop above, this shows that the table holds at most 27 texts, numbered from
  // 0; a number outside it gives an empty text.
  EXPECT_EQ(photrace::PhotoScanTextGet(27), "");
  EXPECT_EQ(photrace::PhotoScanTextGet(2), "Converting......");
  const std::string token = photrace::PhotoScanLaunchToken();
  EXPECT_EQ(token.size(), 11u);
  // The cast matters because isalpha is undefined for negative values, which a plain char may
  // hold.
  for (char c : token) EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << token;
  EXPECT_TRUE(photrace::PhotoScanLaunchAllowed(token));
  std::string other = token;
  for (char& c : other) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_FALSE(photrace::PhotoScanLaunchAllowed(other));
  EXPECT_FALSE(photrace::PhotoScanLaunchAllowed(""));
  // The comparison is exact: neither letter case nor a trailing blank is forgiven.
  EXPECT_FALSE(photrace::PhotoScanLaunchAllowed(token + " "));
}

}  // namespace
