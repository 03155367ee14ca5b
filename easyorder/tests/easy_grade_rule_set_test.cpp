// Rule sets: reorder and delete by marks, set files in their byte layout
// (1,782 bytes of folder and name per entry and the count), a set loaded
// behind the entries or refused (too many, unreadable), the older layout of
// names only read with the remembered rule folder,
// saved and read back, applied once (every file read, numbered in turn)
// and applied again (told, and everything cleared); the rule list's text;
// the file lists of the choosers.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/rules/easy_grade_rule_list.h"
#include "easyorder/rules/easy_grade_rule_set.h"
#include "easyorder/tests/easy_grade_fixture.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "platform/paths.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"

namespace easyorder {
namespace {

using easyordertest::EasyGradeTest;

// The order of the entries is kept, so comparing the result with a list of names checks the order
// as well as the content.
std::vector<std::string> Names(const std::vector<RuleSetEntry>& entries) {
  std::vector<std::string> out;
  for (const RuleSetEntry& e : entries) out.push_back(e.name);
  return out;
}

// All the entries share one folder and have an empty comment, so a comment found later was put
// there by the code under test.
std::vector<RuleSetEntry> Entries(const std::vector<std::string>& names,
                                  const std::string& folder = "f") {
  std::vector<RuleSetEntry> out;
  for (const std::string& n : names) out.push_back({n, folder, ""});
  return out;
}

// A file that cannot be opened gives an empty vector, so callers must check the size before they
// index into it.
std::vector<uint8_t> Bytes(const std::string& nativePath) {
  std::ifstream in(nativePath, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// An existing file is replaced. The stream is a temporary, closed at the end of the statement, so
// the bytes are on file before the caller reads them back.
void Put(const std::string& nativePath, const std::vector<uint8_t>& bytes) {
  std::ofstream(nativePath, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// A rule file of one piece named as the file with one line element and
// one numbered point, a rule line and one item.
void RuleWrite(const std::string& folder, const std::string& name, const char* tag) {
  RuleFileContent c;
  EasyGradePiece p;
  // No terminator is copied: the name ends at the zeros already in the field, and the callers'
  // names must be shorter than it.
  std::memcpy(p.name, name.data(), name.size());
  p.frame = p.pick = {0, 0, 10, 5};
  c.pieces.push_back(p);
  // The counts run parallel to the pieces: the single piece owns the single element added below.
  c.elementCounts.push_back(1);
  c.viewBox = {0, 0, 10, 5};
  RuleFileElement e;
  e.kind = 2;
  e.rec = {0, 0, 10, 0};
  c.elements.push_back(e);
  c.points.push_back({-1, 0, 0, 1});
  c.lines.push_back("p1=" + name);
  RuleFileItem item;
  std::memcpy(item.name, "WAIST", 5);
  std::memcpy(item.tag, tag, std::strlen(tag));
  c.items.push_back(item);
  c.values.push_back({});
  c.baseSize = 43;
  Put(platform::NativePath(files::FilePathMake(folder.c_str(), name.c_str(), ".eru")),
      RuleFileBytes(c));
}

class RuleSet : public EasyGradeTest {};

// A mark of 0 means unmarked, and entries with equal marks keep their list order. With marks 0, 2,
// 1, 9 the entry marked 1 (e3) comes first, then e2, then e4, and the unmarked e1 goes last.
TEST(RuleSetMarks, ReorderPutsMarkOneThenTwoUpToNineThenTheUnmarkedInListOrder) {
  struct Case {
    std::vector<int16_t> marks;
    std::vector<std::string> reordered, unmarked;
  };
  const std::vector<std::string> four = {"e1", "e2", "e3", "e4"};
  const Case cases[] = {
      {{1, 0, 1, 0}, {"e1", "e3", "e2", "e4"}, {"e2", "e4"}},
      {{0, 2, 1, 9}, {"e3", "e2", "e4", "e1"}, {"e1"}},
      {{0, 0, 0, 0}, four, four},
      {{1, 1, 1, 1}, four, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(RuleSetReordered(Entries(four), c.marks)), c.reordered);
    EXPECT_EQ(Names(RuleSetUnmarked(Entries(four), c.marks)), c.unmarked);
  }
}

// One record is 128 bytes of folder and 50 of name, 178 in all. Ten records fill 1,780 bytes and
// the count takes the last two. The initializers give the name first, while the file holds the
// folder first.
TEST_F(RuleSet, ASetFileIsTenRecordsOfFolderAndNameAndTheCount) {
  const std::string path = RuleSetFilePath("pair");
  ASSERT_EQ(RuleSetFileWrite(path, {{"coat", "c:\\rules", ""}, {"sleeve", "d:\\x", ""}}), "");
  const std::vector<uint8_t> b = Bytes(path);
  // This must stop the test on a mismatch, because the lines below index up to byte 1781.
  ASSERT_EQ(b.size(), 1782u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0])), "c:\\rules");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[128])), "coat");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[178])), "d:\\x");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[178 + 128])), "sleeve");
  // Byte 356 is 2 * 178, the start of the third record, the first one that the two entries leave
  // unused.
  EXPECT_EQ(b[356], 0) << "an unused record is empty";
  EXPECT_EQ(store::LeShortGet(&b[1780]), 2);

  std::vector<RuleSetEntry> back;
  int16_t count = 0;
  EXPECT_EQ(RuleSetFileRead(path, &back, &count), kSetWithFolders);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(Names(back), (std::vector<std::string>{"coat", "sleeve"}));
  EXPECT_EQ(back[1].folder, "d:\\x");
}

TEST_F(RuleSet, LoadingASetAppendsItsEntriesWithItsNameOrRefusesIt) {
  ASSERT_EQ(RuleSetFileWrite(RuleSetFilePath("two"), Entries({"a", "b"})), "");
  // This set is valid in itself. It is refused below only because one entry is already in the list
  // and 1 + 10 exceeds ten.
  ASSERT_EQ(RuleSetFileWrite(RuleSetFilePath("ten"),
                             Entries({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"})),
            "");
  // The older layout: ten 50-byte names and the count, 502 bytes.
  std::vector<uint8_t> old(502, ' ');
  std::memcpy(old.data(), "coat", 4);
  store::LeShortPut(&old[500], 1);
  Put(RuleSetFilePath("old"), old);
  // A count of 0 and one of 11 in the new layout.
  std::vector<uint8_t> bad = Bytes(RuleSetFilePath("two"));
  // Only the count differs from the good set "two", so a refusal can come from nothing else. 0 and
  // 11 lie just outside the valid range of 1 to 10.
  store::LeShortPut(&bad[1780], 0);
  Put(RuleSetFilePath("zero"), bad);
  store::LeShortPut(&bad[1780], 11);
  Put(RuleSetFilePath("eleven"), bad);

  RuleSetEntriesPut({{"first", "", "mine"}});
  EXPECT_EQ(RuleSetLoad("two"), "");
  const std::vector<RuleSetEntry> got = RuleSetEntries();
  EXPECT_EQ(Names(got), (std::vector<std::string>{"first", "a", "b"}));
  // The loaded entries take the set's name as their comment, while the entry that was there before
  // keeps its own.
  EXPECT_EQ(got[1].comment, "two");
  EXPECT_EQ(got[2].folder, "f");
  EXPECT_EQ(got[0].comment, "mine");

  // The list is set once for all four names. Each refusal has to leave it untouched, or the next
  // round would start from a different list.
  RuleSetEntriesPut({{"first", "", ""}});
  for (const auto& [name, key] :
       std::vector<std::pair<std::string, std::string>>{{"ten", "egruinp2"},
                                                        {"missing", "egruinp4"},
                                                        {"zero", "egruinp4"},
                                                        {"eleven", "egruinp4"}}) {
    EXPECT_EQ(RuleSetLoad(name), key) << name;
    EXPECT_EQ(Names(RuleSetEntries()), std::vector<std::string>{"first"}) << name;
  }
}

TEST_F(RuleSet, AnOlderSetOfNamesOnlyLoadsItsRulesFromTheRememberedRuleFolder) {
  // 502 bytes: ten blank-padded 50-byte names and the count.
  std::vector<uint8_t> old(502, ' ');
  std::memcpy(old.data(), "coat", 4);
  // The second name starts at byte 50. It loads as "sleeve", so a name in this layout ends at its
  // first blank.
  std::memcpy(old.data() + 50, "sleeve x", 8);
  // The count keeps the eight blank records that follow from becoming entries.
  store::LeShortPut(&old[500], 2);
  Put(RuleSetFilePath("old"), old);

  struct Case {
    const char* remembered;  // nullptr: no "$rulesv.par"
    std::string folder;
  } cases[] = {{"c:\\rules", "c:\\rules"}, {nullptr, files::DataFolder()}};
  for (const Case& c : cases) {
    char rulesv[store::kPathMax] = {};
    store::SettingsPathBuild("$rulesv", ".par", rulesv);
    // The remembered folder lives in a file that would outlast the first case, so it is removed
    // before each one. The second case then really runs without it and falls back to the data
    // folder.
    std::remove(platform::NativePath(rulesv).c_str());
    if (c.remembered != nullptr) {
      ASSERT_EQ(RuleFolderWrite(c.remembered), 0);
    }
    // Loading appends, so the list is put back to one entry; otherwise the second case would end
    // with five.
    RuleSetEntriesPut({{"first", "d:\\mine", ""}});
    EXPECT_EQ(RuleSetLoad("old"), "") << "the older layout is read, not refused";
    const std::vector<RuleSetEntry> got = RuleSetEntries();
    EXPECT_EQ(Names(got), (std::vector<std::string>{"first", "coat", "sleeve"}));
    ASSERT_EQ(got.size(), 3u);
    // The remembered folder goes to the loaded entries only; an entry already in the list keeps
    // its own.
    EXPECT_EQ(got[0].folder, "d:\\mine");
    EXPECT_EQ(got[1].folder, c.folder);
    EXPECT_EQ(got[2].folder, c.folder);
    EXPECT_EQ(got[2].comment, "old");
  }
}

// A rule file is named in its folder: a set that names one with a folder
// separator, a drive or ".." is refused as such a typed name is, whatever
// the folder of the entry, and nothing of it is taken.
TEST_F(RuleSet, ASetNamingARuleFileOutsideItsFolderIsRefused) {
  for (const char* name : {"..\\coat", "../coat", "sub\\coat", "c:coat", ".."}) {
    // Writing accepts such a name; the refusal comes on loading. The good entry stands first, so
    // the check below also shows that entries ahead of the bad one are not taken.
    ASSERT_EQ(RuleSetFileWrite(RuleSetFilePath("bad"), {{"fine", "f", ""}, {name, "f", ""}}), "");
    RuleSetEntriesPut({{"first", "", ""}});
    EXPECT_EQ(RuleSetLoad("bad"), "egruinp6") << name;
    EXPECT_EQ(Names(RuleSetEntries()), std::vector<std::string>{"first"}) << name;
  }
}

TEST_F(RuleSet, SavingWritesTheEntriesAndTakesThemBackCommentedWithTheName) {
  RuleSetEntriesPut({{"coat", "c:\\r", "old"}, {"sleeve", "c:\\s", ""}});
  ASSERT_EQ(RuleSetSave("jacket"), "");
  const std::vector<RuleSetEntry> got = RuleSetEntries();
  ASSERT_EQ(got.size(), 2u);
  // Saving replaces the earlier comment "old" with the name of the set.
  EXPECT_EQ(got[0].comment, "jacket");
  EXPECT_EQ(got[1].folder, "c:\\s");
  EXPECT_EQ(Bytes(RuleSetFilePath("jacket")).size(), 1782u);
  // The name is listed without folder or extension. The comparison is exact, so no other set file
  // may be in the folder.
  EXPECT_EQ(RuleSetNamesListed(), std::vector<std::string>{"jacket"});
}

TEST_F(RuleSet, AddingAnEleventhRuleFileIsRefused) {
  RuleSetEntriesPut(Entries({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
  // The refusal answers 1 and shows one box, and the ten entries stay as they were.
  EXPECT_EQ(RuleSetAdd({"11", "f", ""}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Rule set: A rule set holds ten rule files at most."});
  EXPECT_EQ(RuleSetEntries().size(), 10u);
}

TEST_F(RuleSet, ApplyReadsEveryFileInTurnAndASecondApplyClearsEverything) {
  const std::string folder = files::DataFolder();
  RuleWrite(folder, "front", "W");
  RuleWrite(folder, "back", "W");
  // The entry without a file stands in the middle on purpose: "back" is then the second file read
  // but the third entry, which tells the two ways of numbering apart.
  RuleSetEntriesPut({{"front", folder, ""}, {"missing", folder, ""}, {"back", folder, ""}});
  // This is a reference to the shared state, so the checks after the second apply see what that
  // call cleared.
  EasyGradeState& s = EasyGradeStateGet();
  ASSERT_EQ(RuleSetApply(), 0);
  EXPECT_EQ(s.rulesLoaded, 1);
  ASSERT_EQ(s.templatePieces.size(), 2u) << "the missing file skipped";
  EXPECT_STREQ(s.templatePieces[1].name, "back");
  ASSERT_EQ(s.templateRanges.size(), 2u);
  EXPECT_EQ(s.templateRanges[0].ruleFile, 1);
  EXPECT_EQ(s.templateRanges[1].ruleFile, 3) << "numbered by the entry";
  // The lines of both files stand one after the other, with no gap for the missing file.
  EXPECT_STREQ(s.ruleLines[0].data(), "p1=front");
  EXPECT_STREQ(s.ruleLines[1].data(), "p1=back");
  EXPECT_TRUE(boxes_.empty());

  // The second apply answers 0 as well; only the box and the emptied state tell it from the first.
  ASSERT_EQ(RuleSetApply(), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0],
            "Rule set: The rules were applied already.\nAll rules and marks are cleared now.\n"
            "Clear, then add the rule files again\nand apply them once.\n");
  EXPECT_EQ(s.rulesLoaded, 0);
  EXPECT_TRUE(s.templatePieces.empty());
  EXPECT_TRUE(RuleSetEntries().empty());
  // The line slots stay in place, and an empty one is known by its zero first byte.
  EXPECT_EQ(s.ruleLines[0][0], '\0');
}

TEST_F(RuleSet, TheRuleListHasHeadingsNumberedLinesItemsAndTheEndInCrLf) {
  RuleFileItem w;
  std::memcpy(w.name, "WAIST", 5);
  std::memcpy(w.tag, "W", 1);
  w.pitchBase = 70;
  w.pitchStep = 2.5f;
  // A line of one blank is still listed and numbered, and the items start again from 1. Values are
  // printed with two decimals, so 2.5 becomes 2.50.
  EXPECT_EQ(RuleListText({"p1=0,0", " "}, {w}),
            "Rule lines\r\n   1: p1=0,0\r\n   2:  \r\nMeasurement items\r\n"
            "   1: WAIST         W          70.00    2.50 \r\n<<END>>\r\n");
  EXPECT_EQ(RuleListText({}, {}), "Rule lines\r\nMeasurement items\r\n<<END>>\r\n")
      << "no items: the two headings and the end";
}

TEST_F(RuleSet, ThePrintOutStoresEachTemplateMovedFramedNamedAndItsNumberedPoints) {
  NumberAnswers({});
  PointAnswers({{{100, 100}}});
  EXPECT_EQ(EasyGradeTemplatesPrint(), 1) << "no template";
  EXPECT_EQ(boxes_,
            std::vector<std::string>{"Easy order: There is no template to take pieces from."});

  RuleWrite(files::DataFolder(), "front", "W");
  EasyGradeStateGet().ruleFileNumber = 1;
  ASSERT_EQ(EasyGradeRuleFileIo(kRuleFileRead, files::DataFolder().c_str(), "front"), 0);
  // The answers are set afresh, so it does not matter whether the refused call above used up its
  // point.
  PointAnswers({{{100, 100}}});
  ASSERT_EQ(EasyGradeTemplatesPrint(), 0);
  // The one point (0, 0) framed 1.5 around: the area's corner (-1.5, -1.5)
  // goes to (100, 100).
  struct Made {
    int16_t kind;
    std::vector<float> first;
  };
  std::vector<Made> made;
  store::ElementScratchBuffers sc;
  // Forty numbers are scanned though eight elements are expected, so surplus ones would show in
  // the count. The buffers are reused on each call, which is why the first four values are copied
  // out.
  for (int16_t n = 1; n <= 40; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind == 0)
      continue;
    made.push_back({kind, {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]}});
  }
  ASSERT_EQ(made.size(), 1u + 4 + 1 + 2)
      << "the line, the frame, the name, one point and its label";
  // The shift is 100 - (-1.5) = 101.5 in both directions, so the line from (0, 0) to (10, 0)
  // starts at (101.5, 101.5) and ends at x = 111.5.
  EXPECT_EQ(made[0].first, (std::vector<float>{101.5f, 101.5f, 111.5f, 101.5f}));
  // The frame: moved to (100, 100)-(103, 103), then 2.5 further out.
  EXPECT_EQ(made[1].first, (std::vector<float>{97.5f, 97.5f, 105.5f, 97.5f}));
  EXPECT_EQ(made[5].kind, store::kKindText);
  EXPECT_EQ(made[6].kind, store::kKindPoint);
  EXPECT_EQ(made[6].first[0], 101.5f);
  EXPECT_EQ(made[7].kind, store::kKindText);
  // The point lies at x = 101.5, and 101.5 + 0.7 = 102.2.
  EXPECT_FLOAT_EQ(made[7].first[0], 102.2f) << "the label the text size (0.7) off";
}

TEST_F(RuleSet, TheRuleFileListLeavesOutTheWorkFileAndPagesByTen) {
  const std::string folder = files::DataFolder();
  for (const char* n : {"gradtemp", "coat", "cape", "dress"}) RuleWrite(folder, n, "W");
  std::vector<std::string> listed = RuleFilesListed(folder, "", ".eru");
  // The test does not rely on the order in which the files are listed, so it sorts before
  // comparing.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"cape", "coat", "dress"}));
  listed = RuleFilesListed(folder, "c", ".eru");
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{"cape", "coat"})) << "by the typed beginning";
  // 23 files: pages from 1, 11 and 21; on from the last page stays there.
  EXPECT_EQ(RuleListPage(1, 23, 1), 11);
  EXPECT_EQ(RuleListPage(11, 23, 1), 21);
  // The next page would start at 31, beyond the 23 files, so the start stays at 21. Paging back
  // from 1 stays at 1 in the same way.
  EXPECT_EQ(RuleListPage(21, 23, 1), 21);
  EXPECT_EQ(RuleListPage(21, 23, -1), 11);
  EXPECT_EQ(RuleListPage(1, 23, -1), 1);
}

}  // namespace
}  // namespace easyorder
