// The easy-order link: the rule set it loads, the size and value blocks it
// reads and checks with their messages, a run that ends with nothing
// graded, and a run whose rule line fails telling that line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "easyorder/windows/easy_grade_layout.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/windows/easy_grade_windows.h"
#include "easyorder/order_grading.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/interface_file.h"
#include "files/size_settings.h"
#include "platform/paths.h"
#include "platform/ui/script.h"
#include "platform/ui/window.h"
#include "store/files/par_file.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "store/tests/work_store_fixture.h"

namespace easyorder {
namespace {

namespace ui = platform::ui;

// Every test starts from the same known size table, an empty interface script and reset grading
// state, so sizes can be written as S2 or S3 in the interface text and checked by number. The
// helpers write input files of each kind, and the tests then load them through the real readers.
class OrderGrading : public storetest::WorkValueTest {
 protected:
  // The base fixture is set up first and torn down last, so the resets here run inside its
  // lifetime.
  void SetUp() override {
    WorkValueTest::SetUp();
    files::InterfaceFileReset();
    platform::ui::ScriptReset();
    EasyGradeReset(0);
    files::SizeCodeTable& t = files::SizeCodeTableCurrent();
    // The table is reached by reference and shared by the whole process. It is copied here before
    // being overwritten, and TearDown puts the copy back so later tests see the old sizes.
    kept_ = t;
    t = files::SizeCodeTable{};
    // All 100 names are filled, but the range in use is only 1 to 10. S99 therefore has a name
    // while lying outside the range.
    t.first = 1;
    t.last = 10;
    for (int s = 1; s <= 100; ++s) {
      const std::string name = "S" + std::to_string(s);
      // A name is six bytes padded with blanks and has no terminator. Size number s sits at index
      // s - 1, so S2 is found at index 1.
      std::memset(t.names[s - 1], ' ', 6);
      std::memcpy(t.names[s - 1], name.data(), name.size());
    }
  }
  void TearDown() override {
    files::InterfaceFileReset();
    files::SizeCodeTableCurrent() = kept_;
    platform::ui::ScriptReset();
    WorkValueTest::TearDown();
  }
  void Open(const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the next line opens it.
    std::ofstream("t.itf", std::ios::binary) << text;
    ASSERT_EQ(files::InterfaceFileOpenClose(0, "t.itf"), 0);
  }
  // The rule list file in the data folder.
  static void ListWrite(const std::string& name, const std::vector<std::string>& rules) {
    // Ten blank-padded records of 50 bytes, the same 10 and 50 passed to the write below. Callers
    // must keep to ten rules and to names of at most 50 bytes, as neither is checked.
    char records[10][50];
    std::memset(records, ' ', sizeof records);
    for (size_t i = 0; i < rules.size(); ++i)
      std::memcpy(records[i], rules[i].data(), rules[i].size());
    int16_t used = static_cast<int16_t>(rules.size());
    char path[store::kPathMax] = {};
    store::PathBuild(name.c_str(), files::DataFolder().c_str(), ".egp", path);
    ASSERT_EQ(store::ParFileReadWrite(2, path, nullptr, 0, records, 10, 50, &used, 1), 0);
  }
  // Returns the message boxes logged since the last call. The block cases rely on this: each
  // expects exactly its own box, with no reset between the failing ones.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.title + ": " + e.text);
    return out;
  }
  // A rule file with one piece named as the file, no elements.
  static void RuleWrite(const std::string& folder, const std::string& name) {
    // Pieces and element counts run in parallel, so each piece pushed needs one count, here zero.
    RuleFileContent c;
    EasyGradePiece p;
    std::memcpy(p.name, name.data(), name.size());
    c.pieces.push_back(p);
    c.elementCounts.push_back(0);
    const std::vector<uint8_t> bytes = RuleFileBytes(c);
    const std::string path = files::FilePathMake(folder.c_str(), name.c_str(), ".eru");
    std::ofstream(platform::NativePath(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::string> TemplateNames() {
    std::vector<std::string> out;
    for (const EasyGradePiece& p : EasyGradeStateGet().templatePieces) out.emplace_back(p.name);
    return out;
  }
  files::SizeCodeTable kept_;
};

TEST_F(OrderGrading, RulesComeAloneOrFromTheirListInOrder) {
  for (const char* rule : {"coat", "front", "back", "sleeve"}) RuleWrite(files::DataFolder(), rule);
  ASSERT_EQ(OrderGradingRuleLoad("coat"), 0);
  // A reference, not a copy: the checks after the second load read the new rule set through it.
  const EasyGradeWorkspace& w = EasyGradeWorkspaceGet();
  ASSERT_EQ(w.rules, std::vector<std::string>{"coat"});
  EXPECT_EQ(TemplateNames(), std::vector<std::string>{"coat"}) << "read from the data folder";

  EasyGradeReset(0);
  // The name is 32 characters, 36 with its extension. The file is still found by the full name;
  // only the source recorded for each rule is cut.
  const std::string longList = "a-list-name-longer-than-the-slot";
  ListWrite(longList, {"front", "back", "sleeve"});
  ASSERT_EQ(OrderGradingRuleLoad((longList + ".egp").c_str()), 0);
  EXPECT_EQ(w.rules, (std::vector<std::string>{"front", "back", "sleeve"}));
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"front", "back", "sleeve"}))
      << "in list order";
  ASSERT_EQ(EasyGradeStateGet().templateRanges.size(), 3u);
  EXPECT_EQ(EasyGradeStateGet().templateRanges[2].ruleFile, 3) << "each file's number in the set";
  for (const std::string& s : w.sources) {
    EXPECT_EQ(s.size(), kRuleSourceBytes - 1) << "cut to its slot";
    EXPECT_EQ(s, (longList + ".egp").substr(0, kRuleSourceBytes - 1));
  }

  // The answer is queued before the call because the box opens inside it.
  platform::ui::ScriptAppend("box OK\n");
  EXPECT_EQ(OrderGradingRuleLoad("none.egp"), 1);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{"EASY_ORDER_GRADING: The rules cannot be found [ none.egp ]"});
}

TEST_F(OrderGrading, ASetOfTheRuleSetScreenNamesEachRulesFolder) {
  // 1,782 bytes: per entry a 128-byte folder and a 50-byte name, then the
  // count; each rule comes from its own entry's folder.
  std::filesystem::create_directories("one");
  std::filesystem::create_directories("two");
  RuleWrite("one", "front");
  RuleWrite("two", "back");
  // Ten entries of 178 bytes make 1780, and the count takes the last two. The second entry's
  // folder starts at 178 and its name at 178 + 128 = 306.
  std::vector<uint8_t> bytes(1782, 0);
  const std::pair<const char*, const char*> entries[] = {{"one", "front"}, {"two", "back"}};
  for (size_t i = 0; i < 2; ++i) {
    // The absolute path must fit in 128 bytes, since the name field begins right after it.
    const std::string folder = std::filesystem::absolute(entries[i].first).string();
    std::memcpy(bytes.data() + 178 * i, folder.data(), folder.size());
    std::memcpy(bytes.data() + 178 * i + 128, entries[i].second, std::strlen(entries[i].second));
  }
  // The low byte of the two-byte count; the high byte stays zero from the fill.
  bytes[1780] = 2;
  char path[store::kPathMax] = {};
  store::PathBuild("pair", files::DataFolder().c_str(), ".egp", path);
  std::ofstream(platform::NativePath(path), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(OrderGradingRuleLoad("pair.egp"), 0);
  EXPECT_EQ(TemplateNames(), (std::vector<std::string>{"front", "back"}));
}

TEST_F(OrderGrading, BlocksAreCheckedWithTheirMessages) {
  struct Case {
    const char* what;
    std::string file;
    int16_t status;
    const char* box;  // "" none
  } cases[] = {
      {"no master size", "GSIZE S3\n[END\n[END\n", 1,
       "INTERF: Easy order: no master size (MSIZE)."},
      {"no size to make", "MSIZE S2\nGSIZE nosuch\n[END\n[END\n", 1,
       "INTERF: Easy order: no size to make (GSIZE)."},
      {"a value of an unknown size", "MSIZE S2\nGSIZE S3\n[END\nS99 waist 70\n[END\n", 1,
       "INTERF: Easy order: a value names no size."},
      {"a value that is no number", "MSIZE S2\nGSIZE S3\n[END\nS3 waist 7x\n[END\n", 1,
       "INTERF: Easy order: a value is not a number."},
      {"no end of the values", "MSIZE S2\nGSIZE S3\n[END\nS3 waist 70\n", 1,
       "INTERF: Easy order: the values end without [END."},
      {"good blocks", "MSIZE S2\nGSIZE S3\nGSIZE S5\nOUTPUT\nother\n[END\nS3 waist 70.5\n[END\n", 0,
       ""},
  };
  for (const Case& c : cases) {
    Open(c.file);
    platform::ui::ScriptAppend("box OK\n");
    // Both readers work through the one open file in turn: the sizes end at the first [END and the
    // values at the second. The values are read only when the sizes were accepted.
    int16_t status = OrderGradingSizesRead();
    if (status == 0) status = OrderGradingTableRead();
    EXPECT_EQ(status, c.status) << c.what;
    const auto boxes = Boxes();
    if (c.box[0]) {
      EXPECT_EQ(boxes, std::vector<std::string>{c.box}) << c.what;
    } else {
      EXPECT_TRUE(boxes.empty()) << c.what;
      // The good case opens no box, so its queued OK is still waiting. The reset drops it before
      // it can answer a later box.
      platform::ui::ScriptReset();
    }
  }
  // These checks see what the last case left behind, so the good blocks must stay last in the
  // list. Flags are indexed by size number: S3 and S5 are set, S4 between them is not.
  const OrderSizes& s = OrderGradingSizes();
  EXPECT_EQ(s.master, 2);
  EXPECT_EQ(s.count, 2);
  EXPECT_TRUE(s.make[3] && s.make[5] && !s.make[4]);
  EXPECT_TRUE(s.output);

  // All 101 lines name the same size, so the limit of 100 counts GSIZE lines, repeats included,
  // not distinct sizes.
  std::string many = "MSIZE S1\n";
  for (int i = 0; i < 101; ++i) many += "GSIZE S2\n";
  Open(many + "[END\n");
  platform::ui::ScriptAppend("box OK\n");
  EXPECT_EQ(OrderGradingSizesRead(), 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"INTERF: Easy order: more than 100 sizes to make."});
}

TEST_F(OrderGrading, ARunReadsItsBlocksAndEndsWithNothingGraded) {
  EXPECT_EQ(OrderGradingRun(), 1) << "outside interface mode";
  // No grading point in the master size: the partner's run ends.
  Open("[G-RULE coat\nMSIZE S2\nGSIZE S3\n[END\n[END\n");
  char text[256];
  int16_t length = 0, kind = 0, code = 0, button = 0;
  // Running the interface file takes the [G-RULE line and hands back the command text. The size
  // and value blocks stay unread for OrderGradingRun.
  ASSERT_EQ(files::InterfaceFileRun(&code, text, &length, &kind, &button), 1);
  EXPECT_STREQ(text, "ego");
  platform::ui::ScriptAppend("box OK\n");
  EXPECT_EQ(OrderGradingRun(), kOrderNoPoints);
  // The run closes easy-order grading: inactive, its rule set cleared.
  EXPECT_EQ(EasyGradeStateGet().active, 0);
  EXPECT_TRUE(EasyGradeWorkspaceGet().rules.empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{"INTERFACE: Easy order: no grading point in size."});
}

TEST_F(OrderGrading, AFailingRuleLineIsToldByItsNumber) {
  // A static initialiser runs once per process, so repeating the test does not register the same
  // class name again.
  static const bool registered =
      ui::WindowClassRegister("OrderOwnerTest", ui::WindowProcDefault) == 1;
  ASSERT_TRUE(registered);
  const ui::Hwnd owner = ui::WindowCreate("OrderOwnerTest", "owner", ui::Rect{0, 0, 1024, 768});
  // The previous screen window is kept so that it can be put back before the owner made here is
  // destroyed.
  const ui::Hwnd kept = store::ScreenWindow();
  store::ScreenWindowSet(owner);
  EasyGradeWindowsInit(owner);
  // A grading point of the master size S2: a line numbered 1 and 2.
  std::vector<float> rec(store::kElementRecFloats, 0.0f);
  rec[2] = 10;
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[store::kAttrCount] = {2, 7, 1, 1, 1, 0};
  int16_t made = 0;
  // The store returns the new element's number in made, which the next call needs to attach the
  // point numbers.
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, rec.data(), aux, &made), 0);
  // Two 16-bit numbers fill the four bytes written, one for each end of the line.
  int16_t numbers[2] = {1, 2};
  store::ElementInfoIo(1, store::kInfoWrite, made, store::kInfoFourBytes, numbers);
  // Line 2 of the rules cannot be worked out.
  RuleFileContent c;
  EasyGradePiece p;
  std::memcpy(p.name, "coat", 4);
  c.pieces.push_back(p);
  c.elementCounts.push_back(0);
  c.lines = {"B1 = 2", "B2 = (1 +", "B3 = )"};
  const std::vector<uint8_t> bytes = RuleFileBytes(c);
  std::ofstream(
      platform::NativePath(files::FilePathMake(files::DataFolder().c_str(), "coat", ".eru")),
      std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  Open("[G-RULE coat\nMSIZE S2\nGSIZE S3\n[END\n[END\n");
  char text[256];
  int16_t length = 0, kind = 0, code = 0, button = 0;
  ASSERT_EQ(files::InterfaceFileRun(&code, text, &length, &kind, &button), 1);
  platform::ui::ScriptAppend("box OK\n");
  // A failing rule line is told by its box alone; the run still returns 0.
  EXPECT_EQ(OrderGradingRun(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Rule run:  Error Step = 2 "});
  // The grading windows were set up with this owner, so they go first, then the screen window is
  // restored, and the owner is destroyed last.
  EasyGradeWindowsShow(kWindowsDestroy);
  store::ScreenWindowSet(kept);
  ui::WindowDestroy(owner);
}

}  // namespace
}  // namespace easyorder
