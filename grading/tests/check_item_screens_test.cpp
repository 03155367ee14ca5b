// The help screen of the item notebooks, the item editors and the chooser,
// answered the way a played macro answers the in-window dialogs (panel and
// item a token), on a window of the test; the notebooks they leave are
// read back by Python's struct (tests/oracle/records_reader.py notebook).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "display/element_names.h"
#include "display/tests/panel_test_support.h"
#include "display/views/view.h"
#include "display/views/view_bridge.h"
#include "files/device_settings.h"
#include "files/pattern_archive.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_item_editor.h"
#include "grading/checksheet/check_sheet_command.h"
#include "grading/grading_command.h"
#include "grading/checksheet/check_item_notebook.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/tests/check_item_test_support.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/environment/var_records.h"
#include "store/tests/input_double.h"

namespace {

namespace fs = std::filesystem;
using grading::CheckSheetNotebook;

using itemtest::Hex;
using itemtest::NotebookRead;

std::string Padded(const std::string& text, size_t n) {
  std::string p = text;
  p.resize(n, ' ');
  return p;
}

// Panels and buttons of the help screen as its user meets them.
constexpr const char* kPageViewTitle = "m5 8 1 ";  // the title field, then the text
constexpr const char* kNameTyped = "m5 5 1 ";      // the record view's name field
constexpr const char* kTagTyped = "m5 6 1 ";       // its tag field
constexpr const char* kAccept = "m1 9 3 ";         // OK: return the fields / add the page
constexpr const char* kCancel = "m1 9 4 ";         // Cancel
constexpr const char* kRecordAdd = "m1 9 5 ";      // register the typed record
constexpr const char* kPageDown = "m1 9 2 ";       // ten rows on
constexpr const char* kNameOfRow = "m1 2 ";        // a shown row's name, then the row

class ItemScreensTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    char pattern[] = "/tmp/quelmar-items-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    ASSERT_EQ(files::DeviceFolderSet(19, folder_), 0);
    // The screens' settings files go to the current folder in a test.
    fs::current_path(folder_);
    WindowOpen();
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.emplace_back(text);
      return answer_;
    };
    input_.Install();
    grading::CheckSheetClear(grading::kGradingSheet);
    store::MacroState().mode = 1;
    store::MacroState().runState = 1;
  }
  void TearDown() override {
    store::MacroState().mode = 0;
    store::MacroState().runState = 0;
    grading::CheckSheetClear(grading::kGradingSheet);
    input_.Uninstall();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
    PanelTest::TearDown();
  }

  // The help screen of a slot answered by the tokens; name and tag in and out.
  int16_t Help(int16_t slot, const std::string& tokens, std::string& name, std::string& tag) {
    paneltest::MacroPlaybackSet(tokens);
    char n[12], t[8];
    std::memcpy(n, Padded(name, 12).data(), 12);
    std::memcpy(t, Padded(tag, 8).data(), 8);
    const int16_t r = grading::CheckSheetHelpScreen(slot, n, t);
    name.assign(n, 12);
    tag.assign(t, 8);
    EXPECT_TRUE(paneltest::MacroAnswers().tokens.empty()) << "tokens left over";
    return r;
  }

  // A notebook of the slot with one page of the given records.
  void Notebook(int16_t slot, const std::vector<std::string>& names) {
    grading::CheckSheetNotebookFile book;
    char title[12];
    CheckSheetNotebook(book, grading::kNotebookOpen, slot, 0, nullptr, nullptr, title, nullptr);
    std::string page = Padded("Standard", 12);
    ASSERT_EQ(CheckSheetNotebook(book, grading::kNotebookAdd, grading::kNotebookPages, 0, nullptr,
                                 nullptr, page.data(), nullptr),
              0);
    for (const std::string& n : names) {
      std::string name = Padded(n, 12), tag = Padded(n.substr(0, 2), 8);
      ASSERT_EQ(CheckSheetNotebook(book, grading::kNotebookAdd, grading::kNotebookRecords, 0,
                                   name.data(), tag.data(), nullptr, nullptr),
                0);
    }
    CheckSheetNotebook(book, grading::kNotebookClose, 0, 0, nullptr, nullptr, nullptr, nullptr);
  }

  std::string folder_;
  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
  int answer_ = 1;
};

TEST_F(ItemScreensTest, AFirstVisitMakesTheNotebookAndPagesAndRecordsAreAddedAndPicked) {
  std::string name, tag;
  const std::string tokens = std::string(kPageViewTitle) + "Skirt " + kAccept + kNameTyped +
                             "Waist " + kTagTyped + "W " + kRecordAdd + kNameTyped + "Hip " +
                             kTagTyped + "H " + kRecordAdd + kNameOfRow + "2";
  ASSERT_EQ(Help(grading::kItemDist, tokens, name, tag), 0);
  EXPECT_EQ(name, Padded("Hip", 12));
  EXPECT_EQ(tag, Padded("H", 8));
  const std::vector<std::string> expected = {
      "length 340",
      "head 1 1 1 zero 1",
      "page 1 2 " + Hex("Skirt", 12),
      "record 1 1 " + Hex("Waist", 12) + " " + Hex("W", 8),
      "record 1 2 " + Hex("Hip", 12) + " " + Hex("H", 8),
  };
  EXPECT_EQ(NotebookRead(folder_ + "/dist.ntb"), expected);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(ItemScreensTest, TheRecordViewReopensWhereItWasLeft) {
  std::vector<std::string> names;
  for (int n = 1; n <= 15; ++n) names.push_back("Row" + std::to_string(n));
  Notebook(grading::kItemInput, names);
  std::string name, tag;
  EXPECT_EQ(Help(grading::kItemInput, std::string(kPageDown) + kCancel, name, tag), 1);
  EXPECT_EQ(Help(grading::kItemInput, std::string(kNameOfRow) + "1", name, tag), 0);
  EXPECT_EQ(name, Padded("Row11", 12));
  EXPECT_EQ(tag, Padded("Ro", 8));
}

TEST_F(ItemScreensTest, AnEmptyAnswerReturnsTheTwoFields) {
  Notebook(grading::kItemInput, {"Waist"});
  std::string name = "Chest", tag = "C";
  EXPECT_EQ(Help(grading::kItemInput, std::string(kNameTyped) + "Front", name, tag), 0);
  EXPECT_EQ(name, Padded("Front", 12));
  EXPECT_EQ(tag, Padded("C", 8));
}

TEST_F(ItemScreensTest, APickWithMarksReordersAndOneWithoutReturns) {
  Notebook(grading::kItemInput, {"A", "B", "C", "D", "E"});
  std::string name, tag;
  // Marks on B and E, then D picked: the records move; nothing is returned.
  EXPECT_EQ(Help(grading::kItemInput, "m3 1 2 m3 1 5 m1 2 4 m1 9 4", name, tag), 1);
  const std::vector<std::string> lines = NotebookRead(folder_ + "/input.ntb");
  std::string order;
  for (const std::string& l : lines)
    if (l.rfind("record", 0) == 0)
      order += static_cast<char>(std::stoi(l.substr(11, 2), nullptr, 16));
  EXPECT_EQ(order, "ACDBE");
  EXPECT_EQ(Help(grading::kItemInput, "m1 3 3", name, tag), 0);
  EXPECT_EQ(name, Padded("D", 12));
}

// A pattern variable's name notebook: the same notebook file under the
// variable kind's slot, six 8-character names a page, a name chosen by a
// click, Cancel of the group view back to the names.
TEST_F(ItemScreensTest, AVariableNameNotebookStartsWithItsGroupsAndChoosesByAClick) {
  constexpr const char* kGroupTyped = "m5 8 1 ";  // the group view's field
  constexpr const char* kGroupAdd = "m1 9 3 ";    // OK: the typed group added and opened
  constexpr const char* kNameAdd = "m1 9 4 ";     // register the typed name
  const auto notebook = [](int16_t kind, const std::string& tokens, std::string& name) {
    paneltest::MacroPlaybackSet(tokens);
    char n[8];
    std::memcpy(n, Padded(name, 8).data(), 8);
    const int16_t r = grading::VarNameNotebook(kind, n);
    name.assign(n, 8);
    EXPECT_TRUE(paneltest::MacroAnswers().tokens.empty()) << "tokens left over";
    return r;
  };
  std::string name = "zd1";
  const std::string tokens = std::string(kGroupTyped) + "Front " + kGroupAdd + kNameTyped +
                             "dart1 " + kNameAdd + kNameTyped + "hemline " + kNameAdd + kNameOfRow +
                             "2";
  ASSERT_EQ(notebook(store::kVarDistance, tokens, name), 0);
  EXPECT_EQ(name, "hemline ");
  const std::vector<std::string> expected = {
      "length 340",
      "head 1 1 1 zero 1",
      "page 1 2 " + Hex("Front", 12),
      "record 1 1 " + Hex("dart1", 12) + " " + Hex("", 8),
      "record 1 2 " + Hex("hemline", 12) + " " + Hex("", 8),
  };
  EXPECT_EQ(NotebookRead(folder_ + "/vdist.ntb"), expected);

  // Eight names: the second page starts at the seventh; closing keeps it.
  Notebook(static_cast<int16_t>(store::kVarLength + grading::kNotebookVariableSlots),
           {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8"});
  name = "zl1";
  EXPECT_EQ(notebook(store::kVarLength, "m1 9 2 m1 9 3", name), 1);
  EXPECT_EQ(name, "zl1     ") << "closing leaves the name";
  EXPECT_EQ(notebook(store::kVarLength, std::string(kNameOfRow) + "2", name), 0);
  EXPECT_EQ(name, "a8      ");
  // The group button and the group view's Cancel go back to the names'
  // first page; a kind outside 1 to 7 has no notebook.
  EXPECT_EQ(notebook(store::kVarLength, "m1 7 1 m1 9 4 m1 2 1", name), 0);
  EXPECT_EQ(name, "a1      ");
  EXPECT_EQ(grading::VarNameNotebook(8, name.data()), 1);
}

// The fixed tags of the items that change the pattern are reserved words of
// the sheet's names, or only one item of each such kind could be stored.
TEST_F(ItemScreensTest, TheFixedTagsAreTheReservedWords) {
  for (int16_t kind : {grading::kItemModify, grading::kItemNotch, grading::kItemSeam}) {
    char tag[8];
    grading::CheckSheetFixedTag(kind, tag);
    EXPECT_EQ(grading::CheckSheetRowOfTag(tag), 0) << kind;
    int16_t k = kind, compute = 1, row = 0;
    char name[12];
    std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
    std::memset(name, ' ', 12);
    for (int twice = 0; twice < 2; ++twice)
      EXPECT_EQ(grading::CheckSheetRowIo(grading::kRowInsert, &k, &compute, name, tag,
                                         record.data(), &row),
                0)
          << kind;
  }
  EXPECT_EQ(grading::CheckSheet(grading::kGradingSheet).itemCount, 6);
}

// Kinds 4 and 5 in the editor: the fixed tag, the third button of a new
// item, a mode change of a "modify" item, and the kind changed.
TEST_F(ItemScreensTest, TheEditorsOfModifyAndNotchItems) {
  Notebook(grading::kItemModify, {"Waist"});
  struct Case {
    const char* what;
    int16_t purpose, kind;
    const char* tokens;
    int16_t answer, kindAfter;
  } cases[] = {
      {"new modify, picked from the notebook, button 3", grading::kEditNew, grading::kItemModify,
       "m1 2 1 m1 13 3", grading::kEditAgain, grading::kItemModify},
      {"existing modify, button 3 deletes", grading::kEditExisting, grading::kItemModify, "m1 13 3",
       grading::kEditDelete, grading::kItemModify},
      {"existing notch, button 4 runs the values", grading::kEditExisting, grading::kItemNotch,
       "m1 13 4", grading::kEditAgain, grading::kItemNotch},
      {"existing notch, OK", grading::kEditExisting, grading::kItemNotch, "m1 13 1",
       grading::kEditOk, grading::kItemNotch},
      {"modify turned into dist", grading::kEditExisting, grading::kItemModify, "m7 12 3",
       grading::kEditAgain, grading::kItemDist},
  };
  for (const Case& c : cases) {
    int16_t kind = c.kind, compute = 1, row = 0;
    char name[12], tag[8];
    std::vector<uint8_t> record(grading::kCheckItemBytes, 0xAB);
    grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &compute, name, tag,
                                    record.data());
    paneltest::MacroPlaybackSet(c.tokens);
    EXPECT_EQ(grading::CheckSheetItemEditScreen(c.purpose, &row, &kind, name, tag, record.data()),
              c.answer)
        << c.what;
    EXPECT_EQ(kind, c.kindAfter) << c.what;
    if (c.kindAfter == grading::kItemDist) {
      // A fresh "dist" record: mode 1, ends 1 and 1, factor 1, the rest zero.
      const grading::DistItem d = grading::DistItemGet(record.data());
      EXPECT_EQ(d.mode, 1);
      EXPECT_EQ(d.firstEnd, 1);
      EXPECT_EQ(d.secondEnd, 1);
      EXPECT_EQ(d.factor, 1.0f);
      for (int b = 22; b < grading::kCheckItemBytes; ++b) ASSERT_EQ(record[b], 0) << b;
    } else {
      const char* fixed = c.kindAfter == grading::kItemModify ? "NAME    " : "CODE    ";
      EXPECT_EQ(std::string(tag, 8), fixed) << c.what;
    }
  }
}

}  // namespace

namespace {

// The grading check sheet (tools code 23) on a working copy with one input
// item whose pitch is base 80, step 2 in size 3 of sizes 1 to 5.
class GradingSheetTest : public ItemScreensTest {
 protected:
  void SetUp() override {
    ItemScreensTest::SetUp();
    files::SizeCodeTable& z = files::SizeCodeTableCurrent();
    z.first = 1;
    z.last = 5;
    z.groupWidth = 0;
    store::DrawAttrsCurrent().size = 3;
    grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    int16_t kind = grading::kItemInput, compute = 1, row = 0;
    char name[12], tag[8];
    std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
    grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &compute, name, tag,
                                    record.data());
    std::memcpy(name, "Waist", 5);
    std::memcpy(tag, "W", 1);
    ASSERT_EQ(grading::CheckSheetRowIo(grading::kRowInsert, &kind, &compute, name, tag,
                                       record.data(), &row),
              0);
    t.sizeCount = 5;
    for (int s = 0; s < 5; ++s) t.sizeFlags[s] = 1;
    t.pitchBases[0] = 80.0f;
    t.pitchSteps[0] = 2.0f;
    ASSERT_EQ(grading::CheckSheetFileIo(grading::kSheetWrite, grading::kSheetGrading,
                                        folder_.c_str(), "$$temp"),
              0);
    grading::CheckSheetClear(grading::kGradingSheet);
    files::SideFileFlags()[1] = 0;
  }
  void TearDown() override {
    files::SideFileFlags()[1] = 0;
    ItemScreensTest::TearDown();
  }
  // The values of the input item in sizes 1 to 5 as the working copy keeps them.
  std::vector<float> Kept() {
    grading::CheckSheetClear(grading::kGradingSheet);
    EXPECT_EQ(grading::CheckSheetFileIo(grading::kSheetRead, grading::kSheetGrading,
                                        folder_.c_str(), "$$temp"),
              0);
    const grading::CheckSheetTable& t = grading::CheckSheet(grading::kGradingSheet);
    return std::vector<float>(t.values[0], t.values[0] + 5);
  }
};

// The pitch list (applied at once), then the end or the cancel button.
constexpr const char* kPitchApplied = "m7 25 1 ";
constexpr const char* kSheetEnd = "m1 5 1";
constexpr const char* kSheetCancel = "m1 5 2";

TEST_F(GradingSheetTest, EndingKeepsThePitchedValuesAndMarksTheWorkingCopy) {
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  a.colour = 6;
  a.penKind = 2;
  paneltest::MacroPlaybackSet(std::string(kPitchApplied) + kSheetEnd);
  EXPECT_EQ(grading::GradingCommand(23, nullptr), 1);
  EXPECT_EQ(a.size, 3);
  EXPECT_EQ(a.colour, 6);
  EXPECT_EQ(a.penKind, 2);
  EXPECT_TRUE(paneltest::MacroAnswers().tokens.empty());
  EXPECT_EQ(files::SideFileFlags()[1], 1);
  EXPECT_EQ(Kept(), (std::vector<float>{76, 78, 80, 82, 84}));
}

// Cancelled: the working-copy flag is set all the same, and what the pitch
// changed was never written, so the sheet reads back as it was.
TEST_F(GradingSheetTest, CancellingDropsWhatWasNotWrittenAndStillMarksTheCopy) {
  paneltest::MacroPlaybackSet(std::string(kPitchApplied) + kSheetCancel);
  EXPECT_EQ(grading::GradingSheetRun(), 0);
  EXPECT_EQ(files::SideFileFlags()[1], 1);
  EXPECT_EQ(Kept(), (std::vector<float>(5, 0.0f)));
  EXPECT_EQ(grading::CheckSheet(grading::kGradingSheet).itemCount, 1);
}

}  // namespace

namespace {

// The seam item's editor: at most 18 widths and 12 corners, deletion by
// marks, and the title item turning the item into an empty "input" item.
TEST_F(ItemScreensTest, TheSeamItemEditorKeepsItsListsBounded) {
  int16_t kind = grading::kItemSeam, compute = 1, row = 0;
  char name[12], tag[8];
  std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
  grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &compute, name, tag, record.data());
  std::string tokens;
  for (int k = 0; k < 19; ++k) tokens += "m1 7 1 ";  // add a width, once too often
  tokens += "m1 3 2 ";                               // the corners page
  for (int k = 0; k < 13; ++k) tokens += "m1 7 1 ";
  tokens += "m1 7 2 ";                // delete with nothing marked
  tokens += "m1 3 1 m3 4 2 m3 4 3 ";  // widths 2 and 3 marked
  tokens += "m1 7 2 m1 6 1";          // deleted, then OK
  paneltest::MacroPlaybackSet(tokens);
  EXPECT_EQ(grading::CheckSheetSeamItemScreen(grading::kEditExisting, &row, &kind, name, tag,
                                              record.data()),
            grading::kEditOk);
  EXPECT_TRUE(paneltest::MacroAnswers().tokens.empty());
  EXPECT_EQ(std::string(tag, 8), "VALUES  ");
  const grading::SeamItem m = grading::SeamItemGet(record.data());
  EXPECT_EQ(m.widthCount, 16);
  EXPECT_EQ(m.cornerCount, 12);
  EXPECT_EQ(m.widths[15], 1.0f);
  EXPECT_EQ(m.widthEnds[15], 1);
  EXPECT_EQ(m.widths[16], 0.0f) << "nothing left behind the kept widths";
  EXPECT_EQ(m.cornerShapeValues[11][1], 0.2f);
  EXPECT_EQ(m.cornerEnds[11], 1);
  EXPECT_EQ(m.cornerSecondEnds[11], 1);
  // Width count at bytes 0-1, corner count at 254-255.
  EXPECT_EQ(record[0], 16);
  EXPECT_EQ(record[254], 12);

  // The title item: an "input" item with no byte of the lists left.
  paneltest::MacroPlaybackSet("m1 1 1");
  EXPECT_EQ(grading::CheckSheetSeamItemScreen(grading::kEditExisting, &row, &kind, name, tag,
                                              record.data()),
            grading::kEditAgain);
  EXPECT_EQ(kind, grading::kItemInput);
  for (int b = 0; b < grading::kCheckItemBytes; ++b) ASSERT_EQ(record[b], 0) << b;
}

// The view windows drawn while the editor runs: rectangle, box and whether
// the element names were shown.
struct DrawnView {
  std::vector<int16_t> rect;
  std::vector<float> box;
  bool names = false;
};
std::vector<DrawnView>& DrawnViews() {
  static std::vector<DrawnView> v;
  return v;
}

TEST_F(ItemScreensTest, TheSeamItemEditorShowsThePatternBesideIt) {
  display::ViewLayoutArrange(1);
  float set[4] = {0, 0, 100, 50}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, 1, set, &scale);
  float view1[4] = {};
  display::ViewBoxAccess(display::kBoxRead, 1, view1, &scale);
  int16_t window = 1, found = 0, rect1[4] = {};
  display::ViewWindowManage(1, &window, rect1, &found);
  DrawnViews().clear();
  display::bridge::SizeBarHooks hooks;
  hooks.drawn = [](int16_t w) {
    DrawnView d;
    int16_t r[4] = {}, f = 0;
    display::ViewWindowManage(1, &w, r, &f);
    float b[4] = {}, sc = 0;
    display::ViewBoxAccess(display::kBoxRead, w, b, &sc);
    d.rect.assign(r, r + 4);
    d.box.assign(b, b + 4);
    d.names = display::ElementNamesShown();
    DrawnViews().push_back(d);
  };
  display::bridge::SizeBarHooksSet(hooks);

  int16_t kind = grading::kItemSeam, compute = 1, row = 0;
  char name[12], tag[8];
  std::vector<uint8_t> record(grading::kCheckItemBytes, 0);
  grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &compute, name, tag, record.data());
  paneltest::MacroPlaybackSet("m1 6 1");  // OK
  EXPECT_EQ(grading::CheckSheetSeamItemScreen(grading::kEditExisting, &row, &kind, name, tag,
                                              record.data()),
            grading::kEditOk);
  display::bridge::SizeBarHooksSet({});

  // One window from x 5 to 475 short of the right edge, over the drawing
  // area's height, on view 1's box narrowed to 0.8 times its height about
  // its centre: taller than wide, so it keeps the height and widens to the
  // window's shape.
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  const std::vector<int16_t> beside = {5, m.drawTop, static_cast<int16_t>(m.clientWidth - 475),
                                       m.drawBottom};
  ASSERT_FALSE(DrawnViews().empty());
  const DrawnView& d = DrawnViews().front();
  EXPECT_EQ(d.rect, beside);
  const float height = view1[3] - view1[1];
  const float width = height * static_cast<float>(beside[2] - beside[0]) /
                      static_cast<float>(beside[3] - beside[1]);
  ASSERT_LT(width, view1[2] - view1[0]);
  EXPECT_NEAR(d.box[1], view1[1], 1e-3);
  EXPECT_NEAR(d.box[3], view1[3], 1e-3);
  EXPECT_NEAR((d.box[0] + d.box[2]) / 2, (view1[0] + view1[2]) / 2, 1e-3);
  EXPECT_NEAR(d.box[2] - d.box[0], width, 1e-2);
  EXPECT_TRUE(d.names);

  // Afterwards the views are as they were.
  int16_t after[4] = {};
  window = 1;
  display::ViewWindowManage(1, &window, after, &found);
  EXPECT_EQ(std::vector<int16_t>(after, after + 4), std::vector<int16_t>(rect1, rect1 + 4));
  float box[4] = {};
  display::ViewBoxAccess(display::kBoxRead, 1, box, &scale);
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(box[k], view1[k], 1e-3) << k;
}

TEST_F(ItemScreensTest, ACornerTypeSetsItsParameterDefault) {
  grading::SeamItem m;
  ASSERT_TRUE(grading::SeamCornerAdd(m));
  const struct {
    int16_t type;
    float parameter;
  } cases[] = {{1, 0.5f}, {3, 90.0f}, {0, 0.0f}, {4, 0.0f}};
  for (const auto& c : cases) {
    grading::SeamCornerTypeSet(m, 0, c.type);
    EXPECT_EQ(m.cornerParameters[0], c.parameter) << c.type;
  }
}

}  // namespace
