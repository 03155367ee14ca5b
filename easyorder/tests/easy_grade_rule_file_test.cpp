// Rule files: the bytes the writer lays down (the empty snapshot byte for
// byte), the lines it keeps and drops, what the reader adds (templates with
// their ends paired to points, lines wrapped for work files, items merged by
// tag, the file's base size), damaged files refused with the loaded rules
// untouched, seeded mutations of a sound file, the overwrite question, and
// the renaming of point names in rule lines.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "easyorder/rules/easy_grade_convert.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "grading/checksheet/check_sheet.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/files/le_codec.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;

// The stream is a temporary, so its destructor flushes and closes the file at the end of the
// statement, and a read in the next statement sees all the bytes. An existing file of the name is
// cut to nothing first.
void FilePut(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// The rule lines in use end at the first slot that starts with a zero byte, so a blank line within
// the table shows up here only if it is stored as a space.
std::vector<std::string> Lines() {
  std::vector<std::string> out;
  for (const auto& slot : EasyGradeStateGet().ruleLines) {
    if (slot[0] == '\0') break;
    out.emplace_back(slot.data());
  }
  return out;
}

// Every slot is cleared first, as a shorter list would otherwise leave old lines behind its end
// for the writer to find. Nothing checks the lengths: the lines must fit the slots and their
// number.
void LinesPut(const std::vector<std::string>& lines) {
  auto& slots = EasyGradeStateGet().ruleLines;
  for (auto& slot : slots) slot.fill('\0');
  for (size_t i = 0; i < lines.size(); ++i) std::strcpy(slots[i].data(), lines[i].c_str());
}

// Only the characters are copied, without an ending zero, so the rest of both fields stays as a
// new item has it. Name and tag must fit their fields.
RuleFileItem Item(const char* name, const char* tag) {
  RuleFileItem item;
  std::memcpy(item.name, name, std::strlen(name));
  std::memcpy(item.tag, tag, std::strlen(tag));
  return item;
}

class RuleFile : public EasyGradeTest {
 protected:
  // The check sheet and its mirror are emptied so that items one test merged do not count in the
  // next. The size 43 is the one the snapshot and the written file are expected to hold as base
  // size.
  void SetUp() override {
    EasyGradeTest::SetUp();
    grading::CheckSheetClear(grading::kEasyOrderSheet);
    EasyGradeMirror() = grading::CheckSheetTable{};
    store::DrawAttrsCurrent().size = 43;
  }
  // The work: one piece of two lines meeting at (10, 0), numbered 1 to 3.
  void WorkMake() {
    // The lines share the end (10, 0), so three points are stored, not four, and the loop below
    // numbers them -1, -2 and -3. The box reaches one unit past the lines, and its right side 11
    // comes back as that of the file's view box.
    EasyGradeState& s = EasyGradeStateGet();
    EasyGradePiece piece;
    std::strcpy(piece.name, "FRONT");
    piece.pick = piece.frame = EasyGradeBox{-1, -1, 11, 6};
    s.pieces.push_back(piece);
    ASSERT_EQ(Register(Line(0, 0, 10, 0), 1), 0);
    ASSERT_EQ(Register(Line(10, 0, 10, 5), 1), 0);
    for (int i = 0; i < s.storedCount; ++i) s.points[static_cast<size_t>(i)].number = -(i + 1);
  }
  static void Write(const RuleFileContent& c, const char* name) {
    FilePut(std::string(name) + ".eru", RuleFileBytes(c));
  }
};

// The expected bytes are built by hand instead of through the parser, so a mistake made alike in
// writer and parser would still show.
TEST_F(RuleFile, AnEmptySnapshotIsTheHeaderTheTitleZeroCountsAndTheSizeList) {
  ASSERT_EQ(EasyGradeSnapshotWrite("$$temp"), 0);
  storetest::Golden g;
  g.S(7);
  // Each position is a page and a byte, both counted from 1. The seven pairs and the short before
  // them take 30 bytes, so the title starts at byte 31; its 24 bytes put the pieces at 55, then
  // come the rule lines at 59, the box at 61, the points at 77 and the measures at 79. The first
  // pair, 287, is the byte behind the last one used.
  for (int byte : {287, 31, 55, 59, 61, 77, 79}) g.S(1).S(static_cast<int16_t>(byte));
  g.Text("$$temp.eru", 10).Zeros(14);
  g.S(0).S(0);  // pieces, their element total
  g.S(0);       // rule lines
  // The empty box is inside out, its lower corner above its upper one, so it cannot be taken for a
  // real extent.
  g.F(99999.9f).F(99999.9f).F(-99999.9f).F(-99999.9f);
  g.S(0);  // points
  g.S(0).S(100).S(43).Zeros(200).S(0);
  // The content ends after 286 bytes and the file is filled with zeros to a whole page of 512.
  g.Zeros(512 - 286);
  EXPECT_EQ(FileBytes("$$temp.eru"), g.bytes);
}

TEST_F(RuleFile, WritingKeepsPiecesElementsNumberedPointsAndTheLinesThatAreNoChecks) {
  WorkMake();
  LinesPut({"a=1", "check(1)", "b=2", "check(0)", "xy"});
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileWrite, "", "coat"), 0);
  EXPECT_TRUE(boxes_.empty()) << "every piece holds elements: no warning";
  RuleFileContent c;
  ASSERT_EQ(RuleFileParse(FileBytes("coat.eru"), &c), "");
  EXPECT_EQ(std::string(c.name), "coat");
  ASSERT_EQ(c.pieces.size(), 1u);
  EXPECT_EQ(c.elementCounts, std::vector<int16_t>{2});
  EXPECT_EQ(c.lines, (std::vector<std::string>{"a=1", "b=2"}))
      << "checks never stored; a last line of two characters lost";
  ASSERT_EQ(c.elements.size(), 2u);
  EXPECT_EQ(c.elements[1].kind, 2);
  EXPECT_EQ(c.elements[1].rec, (std::vector<float>{10, 0, 10, 5}));
  ASSERT_EQ(c.points.size(), 3u);
  EXPECT_EQ(c.points[2].number, -3);
  EXPECT_EQ(c.viewBox.x2, 11);
  const std::vector<uint8_t> b = FileBytes("coat.eru");
  // The seventh position stands at offsets 26 and 28, behind the first short and six pairs of four
  // bytes. Page and byte become an offset from 0: page 1, byte 79 would give 78. The 4 added below
  // skips the item count and the 100.
  const int measures = (store::LeShortGet(&b[26]) - 1) * 512 + store::LeShortGet(&b[28]) - 1;
  EXPECT_EQ(store::LeShortGet(&b[static_cast<size_t>(measures) + 4]), 43)
      << "the current size as the base size, behind no item and the 100";
  EXPECT_EQ(EasyGradeStateGet().ruleFileName, "coat");

  // Without a piece: n = 0, the empty box, the warning, and still a file.
  EasyGradeReset(kResetAll);
  boxes_.clear();
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileWrite, "", "bare"), 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Rule file: A piece holds no element (or no piece)."});
  ASSERT_EQ(RuleFileParse(FileBytes("bare.eru"), &c), "");
  EXPECT_TRUE(c.pieces.empty());
  EXPECT_EQ(c.viewBox.x1, 99999.9f);
}

TEST_F(RuleFile, WritingOverAFileIsAskedFirst) {
  WorkMake();
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileWrite, "", "coat"), 0);
  const std::vector<uint8_t> before = FileBytes("coat.eru");
  // Without its pieces the work would write other bytes, so comparing the file shows whether a
  // write took place.
  EasyGradeStateGet().pieces.clear();
  input_.messageBox = [this](const char* text, const char* title, unsigned) {
    boxes_.push_back(std::string(title) + ": " + text);
    return platform::ui::IDCANCEL;
  };
  EXPECT_EQ(EasyGradeRuleFileIo(kRuleFileWrite, "", "coat"), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Rule file: The rule file exists. Write over it?"});
  EXPECT_EQ(FileBytes("coat.eru"), before) << "declined: the file stays";
  // This call lets the next write go ahead without the question. The box handler still answers
  // cancel, so status 0 shows that the answer was not needed.
  EasyGradeRuleFileCreated("", "coat");
  EXPECT_EQ(EasyGradeRuleFileIo(kRuleFileWrite, "", "coat"), 0) << "its caller asked already";
  EXPECT_NE(FileBytes("coat.eru"), before);
}

TEST_F(RuleFile, ReadingAddsTemplatesWithTheirEndsOnTheFilesPoints) {
  WorkMake();
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileWrite, "", "coat"), 0);
  EasyGradeReset(kResetKeepWork);
  EasyGradeStateGet().ruleFileNumber = 1;
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "coat"), 0);
  // The counts are those of this one read, not the totals of both files: 1 piece, 2 elements and 3
  // points, while the tables hold twice that.
  RuleFileCounts counts;
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "coat", &counts), 0) << "a second file adds";
  const EasyGradeState& s = EasyGradeStateGet();
  ASSERT_EQ(s.templatePieces.size(), 2u);
  ASSERT_EQ(s.templateElements.size(), 4u);
  ASSERT_EQ(s.templatePoints.size(), 6u);
  EXPECT_EQ(s.templatePoints[4].piece, 2) << "the second file's pieces behind the first's";
  ASSERT_EQ(s.templateRanges.size(), 2u);
  EXPECT_EQ(s.templateRanges[1].first, 3);
  EXPECT_EQ(s.templateRanges[1].count, 2);
  EXPECT_EQ(s.templateRanges[1].ruleFile, 1);
  // The points as registered: (0,0), (10,0), (10,5).
  const EasyGradeState::TemplateElement& e = s.templateElements[3];
  // The second file's numbers are moved up by what the first one left: its second element becomes
  // 2 + 2 = 4, and its ends, points 2 and 3 of the file, become 3 + 2 = 5 and 3 + 3 = 6.
  EXPECT_EQ(e.ordinal, 4);
  EXPECT_EQ(e.start, 5);
  EXPECT_EQ(e.end, 6);
  EXPECT_EQ(e.piece, 2);
  EXPECT_EQ(counts.pieces, 1);
  EXPECT_EQ(counts.elements, 2);
  EXPECT_EQ(counts.points, 3);
}

// An empty line must come back as a space, since an empty slot would end the table and hide the
// lines after it. The same content is written under both names, so only the name decides on the
// check lines around it.
TEST_F(RuleFile, LinesComeBackBlankForEmptyWrappedForWorkFilesAndRenumbered) {
  RuleFileContent c;
  c.lines = {"a=1", "", "p9003=P9003+p9004"};
  Write(c, "plain");
  Write(c, "$work");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
  } cases[] = {
      {"plain", {"a=1", " ", "p9001=p9001+p9002"}},
      {"$work", {"check(1)", "a=1", " ", "p9001=p9001+p9002", "check(0)"}},
  };
  for (const Case& k : cases) {
    EasyGradeReset(kResetKeepWork);
    // The counter of renamed auxiliary points is set back by hand, so that each case starts again
    // at p9001.
    EasyGradeStateGet().auxRenamed = 0;
    ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", k.name), 0) << k.name;
    EXPECT_EQ(Lines(), k.lines) << k.name;
    EXPECT_EQ(EasyGradeStateGet().pointCheck, 0) << k.name;
  }
  // A second file's auxiliary names go on from the first's.
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "plain"), 0);
  // The last case left the counter at 2, so p9003 and p9004 are given the numbers 3 and 4. They
  // look untouched but are newly numbered.
  EXPECT_EQ(Lines().back(), "p9003=p9003+p9004");
}

// Tags are compared without regard to case, so "waist" and "WAIST" are one item. It takes name and
// tag from the later file but keeps the values of the earlier one: 70 stays and 99 is dropped.
// Index 42 holds the value of size 43.
TEST_F(RuleFile, ItemsMergeByTagAndOnlyASizeInRangeBecomesTheFilesBaseSize) {
  RuleFileContent first, second;
  first.items = {Item("Waist one", "waist")};
  first.values.resize(1);
  first.values[0][42] = 70;
  first.baseSize = 44;
  second.items = {Item("Waist two", "WAIST"), Item("Hip", "hip")};
  second.values.resize(2);
  second.values[0][42] = 99;
  second.values[1][42] = 90;
  second.baseSize = 0;
  Write(first, "first");
  Write(second, "second");
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "first"), 0);
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "second"), 0);
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  ASSERT_EQ(t.itemCount, 2);
  EXPECT_EQ(std::string(t.names[0], 9), "Waist two") << "the second file's name";
  EXPECT_EQ(std::string(t.tags[0], 5), "WAIST");
  EXPECT_EQ(t.values[0][42], 70) << "the first file's values";
  EXPECT_EQ(t.values[1][42], 90);
  EXPECT_EQ(EasyGradeStateGet().fileBaseSize, 44) << "base size 0 leaves it";
  second.baseSize = 101;
  Write(second, "second");
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "second"), 0);
  EXPECT_EQ(EasyGradeStateGet().fileBaseSize, 44) << "base size 101 leaves it";
}

TEST_F(RuleFile, ADamagedFileIsRefusedAndTheLoadedRulesStay) {
  RuleFileContent c;
  EasyGradePiece p;
  c.pieces = {p};
  c.elementCounts = {1};
  RuleFileElement line;
  line.kind = 2;
  line.rec = {0, 0, 1, 1};
  c.elements = {line};
  c.lines = {"a=1"};
  const std::vector<uint8_t> sound = RuleFileBytes(c);
  // Each case starts from a fresh copy of the sound bytes and overwrites a few in place, so it has
  // one damage only and keeps its length.
  auto Damaged = [&](size_t at, std::vector<uint8_t> with) {
    std::vector<uint8_t> b = sound;
    std::copy(with.begin(), with.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    return b;
  };
  // Offsets 10 and 18 are the page numbers of the third and fifth header positions. The sums
  // follow the layout from offset 54: piece count 2 bytes, piece 74, two shorts of element counts,
  // line count 2, line length 2, "a=1" 3, view box 16. The last one, 157, is where the line's kind
  // stands, replaced by kind 7 with a count of 0.
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"cut inside the header", std::vector<uint8_t>(sound.begin(), sound.begin() + 20)},
      {"a position on page 0", Damaged(10, {0, 0})},
      {"a position past the end", Damaged(18, {9, 0})},
      {"101 pieces", Damaged(54, {101, 0})},
      {"an element count past the file", Damaged(54 + 2 + 74 + 2, {0x30, 0x75})},
      {"a line of 129 characters", Damaged(54 + 2 + 74 + 4 + 2, {129, 0})},
      {"a curve of 0 points", Damaged(54 + 2 + 74 + 4 + 2 + 2 + 3 + 16, {7, 0, 0, 0})},
  };
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "none"), 1) << "missing: nothing told";
  EXPECT_TRUE(boxes_.empty());
  Write(c, "good");
  // Sound rules are loaded first, so that a refused file which had added some of its content
  // before the fault was found would change the counts checked below.
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "good"), 0);
  for (const Case& k : cases) {
    FilePut("bad.eru", k.bytes);
    boxes_.clear();
    EXPECT_EQ(EasyGradeRuleFileIo(kRuleFileRead, "", "bad"), 1) << k.what;
    ASSERT_EQ(boxes_.size(), 1u) << k.what;
    // Finding the text at position 0 is a test of the beginning only, as the reason after the
    // colon differs from case to case.
    EXPECT_EQ(boxes_[0].rfind("Easy order: The rule file bad.eru cannot be read: ", 0), 0u)
        << boxes_[0];
    EXPECT_EQ(EasyGradeStateGet().templatePieces.size(), 1u) << k.what;
    EXPECT_EQ(EasyGradeStateGet().templateElements.size(), 1u) << k.what;
    EXPECT_EQ(Lines(), std::vector<std::string>{"a=1"}) << k.what;
  }
}

TEST_F(RuleFile, SeededMutationsOfASoundFileAreReadOrRefusedNeverOverrun) {
  WorkMake();
  LinesPut({"a=1", "p9001=ill(p1,p2)"});
  const RuleFileContent work = RuleFileContentOfWork("coat", true);
  const std::vector<uint8_t> sound = RuleFileBytes(work);
  // The fixed seed gives the same mutations on each run, so a failing round can be repeated.
  std::mt19937 random(20261216);
  int read = 0;
  for (int round = 0; round < 1500; ++round) {
    std::vector<uint8_t> b = sound;
    const int flips = 1 + static_cast<int>(random() % 4);
    for (int f = 0; f < flips; ++f) b[random() % b.size()] = static_cast<uint8_t>(random());
    // About one round in five also cuts the file, to any length from 0 to one byte short of the
    // whole.
    if (random() % 5 == 0) b.resize(random() % b.size());
    RuleFileContent c;
    if (!RuleFileParse(b, &c).empty()) continue;
    ++read;
    // Every readable mutation is added to tables emptied beforehand; otherwise the content of many
    // rounds would pile up in them.
    EasyGradeReset(kResetKeepWork);
    store::ValueHeapControl(store::kHeapBaseClear);
    RuleFileContentAdd(c, false);
  }
  EXPECT_GT(read, 0) << "some mutations leave a readable file";
}

TEST_F(RuleFile, AuxiliaryNamesGetOneNewNumberEachWhateverTheirCase) {
  // In the first case both spellings of p9003 become p9001 and p9005 becomes p9002. The ";" ends
  // the renaming for the later lines as well, so x=p9003 stays. In the second, p90012 has a digit
  // too many to be an auxiliary name. In the third, two new numbers would take the counter from
  // 998 to 1000, so lines and counter stay as given.
  struct Case {
    std::vector<std::string> in, out;
    int16_t counter, after;
    int16_t status;
  } cases[] = {
      {{"a=P9003+p9003", "b=p9005 ;p9007", "x=p9003"},
       {"a=p9001+p9001", "b=p9002 ;p9007", "x=p9003"},
       0,
       2,
       0},
      {{"p90012=p9001+1"}, {"p90012=p9006+1"}, 5, 6, 0},
      {{"a=p9001+p9002"}, {"a=p9001+p9002"}, 998, 998, 1},
  };
  for (Case& c : cases) {
    int16_t counter = c.counter;
    EXPECT_EQ(EasyGradePointNamesRenumberLines(c.in, &counter), c.status) << c.out[0];
    EXPECT_EQ(c.in, c.out);
    EXPECT_EQ(counter, c.after) << c.out[0];
  }
}

TEST_F(RuleFile, ConditionTargetsAreRenamedAndOldLinesJoined) {
  // The targets p12 and p7 get the next auxiliary numbers wherever they are used, in either case,
  // while p120 only begins like p12 and is left alone. The target p9005 is an auxiliary name
  // already and keeps its number.
  std::vector<std::string> lines = {"p12=ill(p3,p4)", "p6=p12+p120+P12", "p9005=onl(p1,p2)",
                                    "p7=dir(p1,p2)"};
  ASSERT_EQ(EasyGradeConditionPointsRenameLines(lines), 0);
  EXPECT_EQ(lines, (std::vector<std::string>{"p9001=ill(p3,p4)", "p6=p9001+p120+p9001",
                                             "p9005=onl(p1,p2)", "p9002=dir(p1,p2)"}));
  // The second line is exactly 128 characters long, and p1 turned into p9001 would add three. The
  // refusal must also leave the first line alone, though that one would have room.
  std::vector<std::string> full = {"p1=ill(p2,p3)", "a=" + std::string(124, 'p') + "p1"};
  full[1].resize(128);
  full[1].replace(120, 3, "+p1");
  const std::vector<std::string> kept = full;
  EXPECT_EQ(EasyGradeConditionPointsRenameLines(full), 1) << "a line past 128 characters";
  EXPECT_EQ(full, kept);

  // An "&" at the end, blanks after it aside, joins the next line. The line taken in stays as a
  // space, so the number of lines does not change. In "g&h&" the text is overwritten from the
  // first "&", which loses the h and gives "gi".
  EXPECT_EQ(EgdLinesJoin({"abc&   ", "def    ", "g&h&", "i", "j", std::string(5, '\0')}),
            (std::vector<std::string>{"abcdef", " ", "gi", " ", "j", " "}))
      << "the next line is written from the \"&\" on";
  EXPECT_EQ(EgdLinesJoin({"a&", "b&", "c"}), (std::vector<std::string>{"abc", " ", " "}));
}

// The current size 47 lies in the decade from 40, so the nine sizes go to entries 41 to 49. The
// file's own size is its third, which makes the current size 40 + 3 = 43, and the third value, 72,
// lands at index 42.
TEST_F(RuleFile, AVersionFiveDataFilePutsItsNineSizesInTheDecadeOfTheCurrentSize) {
  EgdContent c;
  c.version = 5;
  std::memcpy(c.title, "OLD", 3);
  c.itemNames = {std::string("Waist") + std::string(7, ' '), std::string(12, '\0')};
  c.sizeShort = 3;
  for (int16_t k = 1; k <= 9; ++k) c.sizes.push_back(static_cast<int16_t>(10 + k));
  c.values = {std::vector<float>(9, 0), std::vector<float>(9, 0)};
  c.values[0][2] = 72;
  c.pairs = {{{1.5f, 2.5f}}, {{0, 0}}};
  int16_t current = 47;
  ASSERT_EQ(EgdContentAdd(c, 1, &current), 0);
  EXPECT_EQ(current, 43);
  const EasyGradeState& s = EasyGradeStateGet();
  EXPECT_EQ(s.sizeList[39], 0);
  EXPECT_EQ(s.sizeList[40], 11) << "list entry 41";
  EXPECT_EQ(s.sizeList[48], 19) << "list entry 49";
  EXPECT_EQ(s.sizeList[49], 0);
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  EXPECT_EQ(t.itemCount, 1) << "up to the first empty name";
  EXPECT_EQ(std::string(t.tags[0]), "s1");
  EXPECT_EQ(t.values[0][42], 72);
  EXPECT_EQ(t.pitchBases[0], 1.5f);
  EXPECT_EQ(t.sizeFlags[40], 1);
  EXPECT_EQ(t.sizeFlags[39], 0);
}

}  // namespace
}  // namespace easyorder
