// The conversion of a whole script file: reading CP932 lines, rejected
// lines, the script kept or deleted, the workbook's file name and failures
// to read or write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "celmacro/conversion.h"
#include "celmacro/tests/test_helpers.h"
#include "platform/tests/seeded_mutation.h"

namespace celmacro {
namespace {

using testing::ReadText;
using testing::RecordedView;
using testing::ScriptBytes;
using testing::TempFolder;
using testing::WriteText;

namespace fs = std::filesystem;

class Conversion : public ::testing::Test {
 protected:
  std::string Script() const { return folder_ / kScriptName; }
  ConversionResult Run(const std::string& bytes) {
    WriteText(Script(), bytes);
    return ConversionRun(folder_.path(), view_.view);
  }
  TempFolder folder_;
  RecordedView view_;
};

TEST_F(Conversion, AScriptOfOneCellMakesTheWorkbookAndGoes) {
  const ConversionResult r = Run(ScriptBytes({"A1=abc"}));
  EXPECT_EQ(r.outcome, ConversionOutcome::Done);
  EXPECT_EQ(r.workbookPath, folder_ / "ZORDAL3.xlsx");
  EXPECT_EQ(r.linesAccepted, 1);
  EXPECT_FALSE(fs::exists(Script()));
  ASSERT_TRUE(fs::exists(r.workbookPath));
  EXPECT_EQ(ReadText(r.workbookPath).substr(0, 2), "PK");  // a zip package
  ASSERT_EQ(view_.workbooks.size(), 1u);
  EXPECT_EQ(view_.workbooks[0], folder_ / "ZORDAL3.xlsx");
  ASSERT_EQ(view_.worksheets.size(), 1u);
  EXPECT_EQ(view_.worksheets[0], "ZOR");
  EXPECT_TRUE(view_.messages.empty());
}

TEST_F(Conversion, NotCorrectLinesStopTheReadingAndKeepTheScript) {
  const struct {
    const char* what;
    std::string bytes;
    int accepted;
  } cases[] = {
      {"an empty line", "A1=first\r\n\r\nA2=second\r\n", 1},
      {"a line without =", "A1=first\r\nA2 second\r\nA3=third\r\n", 1},
      {"a NUL byte", std::string("A1=first\r\nA2=x\0y\r\n", 18), 1},
      {"an over-long line", "A1=first\r\nA2=" + std::string(kMaxLineBytes, 'x') + "\r\n", 1},
      {"an empty last line", "A1=first\r\nA2=second\r\n\r\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    view_.messages.clear();
    const ConversionResult r = Run(c.bytes);
    EXPECT_EQ(r.outcome, ConversionOutcome::LineRejected);
    EXPECT_EQ(r.linesAccepted, c.accepted);
    ASSERT_EQ(view_.messages.size(), 1u);
    EXPECT_EQ(view_.messages[0], "The data is not correct.");
    EXPECT_EQ(ReadText(Script()), c.bytes);
    // The lines before it are still made into a workbook.
    EXPECT_TRUE(fs::exists(r.workbookPath));
    fs::remove(r.workbookPath);
  }
}

TEST_F(Conversion, LineEndsAndTheLastLine) {
  // LF alone, CR LF, and a last line without a line end are all lines.
  const ConversionResult r = Run("A1=a\nA2=b\r\nA3=c");
  EXPECT_EQ(r.outcome, ConversionOutcome::Done);
  EXPECT_EQ(r.linesAccepted, 3);
  // An empty script makes an empty workbook.
  const ConversionResult empty = Run("");
  EXPECT_EQ(empty.outcome, ConversionOutcome::Done);
  EXPECT_EQ(empty.linesAccepted, 0);
}

TEST_F(Conversion, AMissingScriptIsReportedAndNothingIsMade) {
  const ConversionResult r = ConversionRun(folder_.path(), view_.view);
  EXPECT_EQ(r.outcome, ConversionOutcome::ScriptUnreadable);
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0], "53 File not found: " + Script());
  EXPECT_TRUE(view_.workbooks.empty());
  EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(Conversion, AnExistingWorkbookIsNeverReplaced) {
  WriteText(folder_ / "list.xlsx", "keep me");
  WriteText(folder_ / "list (2).xlsx", "me too");
  const ConversionResult r = Run(ScriptBytes({"WORKBOOK=list.xls", "A1=1"}));
  EXPECT_EQ(r.outcome, ConversionOutcome::Done);
  EXPECT_EQ(r.workbookPath, folder_ / "list (3).xlsx");
  EXPECT_EQ(ReadText(folder_ / "list.xlsx"), "keep me");
  EXPECT_EQ(ReadText(folder_ / "list (2).xlsx"), "me too");
  // The window shows the name the workbook was written under.
  ASSERT_FALSE(view_.workbooks.empty());
  EXPECT_EQ(view_.workbooks.back(), folder_ / "list (3).xlsx");
}

TEST_F(Conversion, AFailedWriteIsReportedAndKeepsTheScript) {
  const std::string bytes = ScriptBytes({"WORKBOOK=" + (folder_ / "no/such/list.xls"), "A1=1"});
  const ConversionResult r = Run(bytes);
  EXPECT_EQ(r.outcome, ConversionOutcome::WriteFailed);
  EXPECT_TRUE(r.workbookPath.empty());
  ASSERT_EQ(view_.messages.size(), 1u);
  EXPECT_EQ(view_.messages[0], "76 - Path not found: " + (folder_ / "no/such/list.xlsx"));
  EXPECT_EQ(ReadText(Script()), bytes);
}

TEST_F(Conversion, Cp932LinesBecomeUtf8) {
  // "寸法" and a sheet name in Shift-JIS; 0x5C as a second byte ("表" is
  // 0x95 0x5C) is part of the character, not a folder separator.
  const ConversionResult r = Run(ScriptBytes({"WORKSHEET=寸法表", "A1=表示", "WORKBOOK=表.xls"}));
  EXPECT_EQ(r.outcome, ConversionOutcome::Done);
  ASSERT_EQ(view_.worksheets.size(), 2u);
  EXPECT_EQ(view_.worksheets[1], "寸法表");
  EXPECT_EQ(r.workbookPath, folder_ / "表.xlsx");
}

// Seeded random damage to a good script for a few seconds: every damaged
// script converts, or stops at its first bad line, within the limits of a
// line and a sheet. QUELMAR_MUTATION_SEED replays a run whose seed a failure
// printed.
TEST_F(Conversion, RandomlyDamagedScriptsConvertOrStopAtTheBadLine) {
  const std::string good =
      ScriptBytes({"WORKSHEET=Size list,ORIENT=2", "A1=abc,BOLD=1,FSIZE=14",
                   "B2=1234,NFRMAT=#,##0.00", "C3=x,COLOR=12,HALIGN=LEFT", "A4=wrap,WRAPT=1",
                   "D5=solid,PATRN=16,PATRGB=14", "A1=,WIDTH=20", "E6=,BLWHT=9,BLTYP=0"});
  const uint64_t seed = mutationtest::Seed();
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  const int rounds = mutationtest::ForSeconds(
      2.0, seed, mutationtest::Bytes(good.begin(), good.end()),
      [&](const mutationtest::Bytes& b) {
        const ConversionResult r = Run(std::string(b.begin(), b.end()));
        EXPECT_GE(r.linesAccepted, 0);
        EXPECT_LE(r.linesAccepted, std::count(b.begin(), b.end(), '\n') + 1);
        if (!r.workbookPath.empty()) fs::remove(r.workbookPath);
        fs::remove(Script());
      },
      [] { return ::testing::Test::HasFailure(); });
  EXPECT_GT(rounds, 0);
}

}  // namespace
}  // namespace celmacro
