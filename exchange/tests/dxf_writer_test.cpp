// The DXF group writer: codes, integers and reals as they are written, the
// CR LF of every line, points relative to the current piece and divided by
// the scale, the TEXT entity, the same bytes whatever the numeric locale,
// and the placing of the finished file under the replace question.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_writer.h"
#include "exchange/export/export_run.h"
#include "exchange/export_params.h"
#include "exchange/tests/exchange_test_support.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using exchangetest::TextRead;
using exchangetest::TextWrite;

class DxfWriterTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    DxfWriterReset();
  }
  void TearDown() override {
    DxfWriterReset();
    storetest::TestInputRemove();
    ExchangeStoreTest::TearDown();
  }
  // The bytes the writer functions give.
  template <typename F>
  std::string Written(F&& write) {
    EXPECT_EQ(DxfWriterOpen("out.dxf"), 0);
    write();
    EXPECT_EQ(DxfWriterClose(), 0);
    return TextRead("out.dxf");
  }
};

TEST_F(DxfWriterTest, GroupsAsTheyAreWritten) {
  struct Case {
    const char* what;
    std::string (*text)();
    std::string expected;
  };
  const Case cases[] = {
      {"code 0", [] { return DxfCodeText(0); }, "  0"},
      {"code 8", [] { return DxfCodeText(8); }, "  8"},
      {"code 10", [] { return DxfCodeText(10); }, " 10"},
      {"code 999", [] { return DxfCodeText(999); }, "999"},
      {"real 0", [] { return DxfRealText(0.0); }, "0.0000"},
      {"real -12.34567", [] { return DxfRealText(-12.34567); }, "-12.3457"},
      {"real 123456.5", [] { return DxfRealText(123456.5); }, "123456.5000"},
      {"real 12.5", [] { return DxfRealText(12.5); }, "12.5000"},
      {"real -0.00001", [] { return DxfRealText(-0.00001); }, "0.0000"},
      {"integer 8", [] { return DxfIntText(8); }, "8"},
      {"integer -1", [] { return DxfIntText(-1); }, "-1"},
      {"integer 0", [] { return DxfIntText(0); }, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text(), c.expected) << c.what;
  // Every line ends in CR LF, written out whatever the platform does.
  EXPECT_EQ(Written([] {
              DxfTextGroupWrite(0, "SECTION");
              DxfIntGroupWrite(70, -1);
              DxfRealGroupWrite(40, 0.4);
              DxfEofWrite();
            }),
            "  0\r\nSECTION\r\n 70\r\n-1\r\n 40\r\n0.4000\r\n  0\r\nEOF\r\n");
  // A line is cut at 118 characters.
  const std::string long_(200, 'x');
  EXPECT_EQ(Written([&] { DxfLineWrite(long_.c_str(), 200); }), std::string(118, 'x') + "\r\n");
}

TEST_F(DxfWriterTest, PointsAreRelativeToThePieceAndScaled) {
  ExchangeState& s = Exchange();
  ExportRun run;
  run.work.scale = 0.1f;
  s.frameCount = 1;
  run.frame = 1;
  s.frames[1].box[0] = 10.0f;
  s.frames[1].box[1] = 20.0f;
  EXPECT_EQ(Written([&] { DxfPointWrite(run, 12.0, 25.0); }),
            " 10\r\n20.0000\r\n 20\r\n50.0000\r\n");
  // A TEXT entity: layer, point, height over the scale, angle as it is,
  // group 7 only with a style; an empty text gives an empty value line.
  EXPECT_EQ(Written([&] { DxfTextEntityWrite(run, 1, 10.0, 20.0, 0.28, 90.0, "", ""); }),
            "  0\r\nTEXT\r\n  8\r\n1\r\n 10\r\n0.0000\r\n 20\r\n0.0000\r\n 40\r\n2.8000\r\n"
            " 50\r\n90.0000\r\n  1\r\n\r\n");
  const std::string styled =
      Written([&] { DxfTextEntityWrite(run, 4, 10.0, 20.0, 0.01, 0.0, "# 1", "STANDARD"); });
  EXPECT_NE(styled.find("  1\r\n# 1\r\n  7\r\nSTANDARD\r\n"), std::string::npos) << styled;
}

TEST_F(DxfWriterTest, TheSameBytesUnderACommaDecimalLocale) {
  const auto write = [] {
    DxfRealGroupWrite(10, -12.34567);
    DxfRealGroupWrite(20, 123456.5);
  };
  const std::string plain = Written(write);
  // A locale whose decimal mark is a comma, made for the test when the
  // system has none installed.
  const char* const names[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8"};
  const char* chosen = nullptr;
  for (const char* n : names)
    if (std::setlocale(LC_NUMERIC, n) != nullptr) {
      chosen = n;
      break;
    }
  if (chosen == nullptr) {
    const std::string folder = (std::filesystem::current_path() / "loc").string();
    std::filesystem::create_directories(folder);
    // localedef reports warnings through its status; the locale is made
    // all the same.
    const int made = std::system(
        ("localedef -i de_DE -f UTF-8 " + folder + "/de_DE.UTF-8 >/dev/null 2>&1").c_str());
    (void)made;
    if (std::filesystem::exists(folder + "/de_DE.UTF-8")) {
      setenv("LOCPATH", folder.c_str(), 1);
      if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) chosen = "de_DE.UTF-8";
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no comma-decimal locale can be made here";
  char probe[16] = {};
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const std::string comma = Written(write);
  std::setlocale(LC_NUMERIC, "C");
  unsetenv("LOCPATH");
  ASSERT_STREQ(probe, "1,5") << "the locale does not use a comma";
  EXPECT_EQ(comma, plain);
}

class FilePlaceTest : public DxfWriterTest {
 protected:
  void SetUp() override {
    DxfWriterTest::SetUp();
    std::filesystem::create_directory("target");
    DxfExportParams p;
    std::strcpy(p.folder, "target");
    work.variant = kVariantAama;
    DxfExportParamsApply(work, p);
    DxfTextCopy(Exchange().header[kHeaderStyle], "coat");
    TextWrite(kDxfTempName, "  0\r\nEOF\r\n");
  }
  // The export's working options: the folder the file is placed in.
  DxfExportWork work;
  std::vector<std::string> titles;
  storetest::InputDouble& Answering(std::vector<int> answers) {
    storetest::InputDouble& input = storetest::TestInputFresh();
    input.messageBox = [this, answers, n = size_t{0}](const char*, const char* title,
                                                      unsigned) mutable {
      titles.push_back(title);
      return n < answers.size() ? answers[n++] : platform::ui::IDOK;
    };
    return input;
  }
};

TEST_F(FilePlaceTest, ANewTargetIsWrittenAndTold) {
  Answering({});
  EXPECT_EQ(DxfExportFilePlace("<< AAMA >>", work), kPlaceDone);
  EXPECT_EQ(TextRead("target/coat.dxf"), "  0\r\nEOF\r\n");
  EXPECT_FALSE(std::filesystem::exists(kDxfTempName));
  ASSERT_EQ(titles.size(), 1u);  // "de_file2" only
}

TEST_F(FilePlaceTest, AnExistingTargetIsReplacedOnlyAfterYes) {
  TextWrite("target/coat.dxf", "old");
  // Cancel: the old file stays, the work file goes.
  Answering({platform::ui::IDCANCEL});
  EXPECT_EQ(DxfExportFilePlace("<< AAMA >>", work), kPlaceCancelled);
  EXPECT_EQ(TextRead("target/coat.dxf"), "old");
  EXPECT_FALSE(std::filesystem::exists(kDxfTempName));
  // Yes: replaced, told; no temporary left in the target folder.
  TextWrite(kDxfTempName, "new");
  titles.clear();
  Answering({platform::ui::IDYES});
  EXPECT_EQ(DxfExportFilePlace("<< AAMA >>", work), kPlaceDone);
  EXPECT_EQ(TextRead("target/coat.dxf"), "new");
  EXPECT_EQ(titles.size(), 2u);
  for (const auto& e : std::filesystem::directory_iterator("target"))
    EXPECT_EQ(e.path().filename(), "coat.dxf");
}

TEST_F(FilePlaceTest, AFailedCopyKeepsTheOldTargetAndSaysSo) {
  // A folder of the target's name: the copy cannot be renamed over it.
  std::filesystem::create_directory("target/coat.dxf");
  TextWrite("target/coat.dxf/keep", "old");
  Answering({platform::ui::IDYES});
  EXPECT_EQ(DxfExportFilePlace("<< AAMA >>", work), kPlaceCancelled);
  EXPECT_EQ(TextRead("target/coat.dxf/keep"), "old");
  EXPECT_FALSE(std::filesystem::exists(kDxfTempName));
  // No temporary copy is left beside the target.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator("target")) entries += e.exists();
  EXPECT_EQ(entries, 1);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.back(), "Export file");  // "dxf_exfile1", not "de_file2"
}

// The boxes of the placing name the file by its native path, '/' between
// the names, never the drive form the export folder is kept in: a
// backslash reads as a yen sign in the program's fonts.
TEST_F(FilePlaceTest, TheBoxesNameTheFileByItsNativePath) {
  const std::string native = Folder() + "/target/coat.dxf";
  ASSERT_EQ(platform::DriveFolderSet(1, Folder() + "/target"), 0);
  DxfExportParams p;
  std::strcpy(p.folder, "a:\\");
  DxfExportParamsApply(work, p);
  std::vector<std::string> texts;
  storetest::InputDouble& input = storetest::TestInputFresh();
  input.messageBox = [&texts](const char* text, const char*, unsigned) {
    texts.push_back(text);
    return platform::ui::IDYES;
  };
  // A new file, then the same one again (asked before it is replaced).
  EXPECT_EQ(DxfExportFilePlace("<< AAMA >>", work), kPlaceDone);
  TextWrite(kDxfTempName, "new");
  EXPECT_EQ(DxfExportFilePlace("<< AAMA >>", work), kPlaceDone);
  EXPECT_EQ(TextRead("target/coat.dxf"), "new");
  platform::PathsReset();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "<< AAMA >> written to " + native);
  EXPECT_NE(texts[1].find(native), std::string::npos) << texts[1];
  EXPECT_EQ(texts[2], texts[0]);
  for (const std::string& t : texts) EXPECT_EQ(t.find('\\'), std::string::npos) << t;
}

TEST_F(FilePlaceTest, AStyleNameMustBeAPlainFileName) {
  const struct {
    const char* name;
    bool plain;
  } cases[] = {{"coat", true},  {"coat 2", true},  {"../coat", false},
               {"a/b", false},  {"c:coat", false}, {"..", false},
               {"a\\b", false}, {"a\tb", false},   {"", false}};
  for (const auto& c : cases) EXPECT_EQ(DxfStyleNamePlain(c.name), c.plain) << c.name;
  DxfExportParams p;
  EXPECT_STREQ(DxfExportParamsRefusal(p, "../x", false), "de_param15");
  EXPECT_STREQ(DxfExportParamsRefusal(p, " x", false), "de_param11");
  EXPECT_EQ(DxfExportParamsRefusal(p, "", true), nullptr);
  EXPECT_EQ(DxfExportParamsRefusal(p, "coat", false), nullptr);
  // Grade points on a contour that is not written, after either button.
  p.contours = kContoursInner;
  p.gradeContour = kGradeOnOuter;
  EXPECT_STREQ(DxfExportParamsRefusal(p, "coat", false), "de_param10");
  EXPECT_STREQ(DxfExportParamsRefusal(p, "coat", true), "de_param10");
  p.contours = kContoursOuter;
  p.gradeContour = kGradeOnInner;
  EXPECT_STREQ(DxfExportParamsRefusal(p, "coat", true), "de_param10");
}

}  // namespace
}  // namespace exchange
