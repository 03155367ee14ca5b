// The item store, the define operations and the values read back, the
// pull-down pages, the field editing keys and the answer records.
#include <cstring>
#include <string>

#include "display/tests/panel_test_support.h"
#include "store/environment/environment_settings.h"

namespace {

using namespace display;
using paneltest::PanelTest;
namespace ui = platform::ui;

// Reads one item through PanelItemIo and rebuilds its text from the returned length, because the
// buffer alone does not say where the text ends. A failed read is reported with EXPECT, so the
// calling test carries on with the record as it stands.
PanelItem ItemGet(int16_t panel, int16_t item, std::string* text = nullptr) {
  PanelItem r;
  char buffer[kPanelTextMax] = {};
  int16_t length = 0;
  EXPECT_EQ(PanelItemIo(display::kItemRead, panel, &item, &r, buffer, &length), 0);
  if (text) *text = std::string(buffer, static_cast<size_t>(length));
  return r;
}

const char* const kNone[10] = {"", "", "", "", "", "", "", "", "", ""};

// Each case starts at row 3, column 4 and checks where the second label lands. Step -5 keeps the
// row and moves 5 columns right (4 + 5 = 9), step 1 goes one row down, and step 200 goes one row
// up, to 2.
TEST_F(PanelTest, LayoutStepsPlaceLabelsInRowsColumnsOrUpward) {
  struct Case {
    int16_t step;
    int16_t row2, column2;
  } cases[] = {{-5, 3, 9}, {1, 4, 4}, {200, 2, 4}};
  for (const Case& c : cases) {
    PanelsReset(0);
    PanelLayoutSet(3, 4, c.step, 0, 15, 7);
    const char* texts[10] = {"One", "Two", "", "", "", "", "", "", "", ""};
    PanelLabelsAdd(1, texts);
    ASSERT_EQ(PanelCountGet(1), 2) << c.step;
    PanelItem second = ItemGet(1, 2);
    EXPECT_EQ(second.row, c.row2) << c.step;
    EXPECT_EQ(second.column, c.column2) << c.step;
  }
}

TEST_F(PanelTest, LabelIsCutAtItsSemicolonAndEmptyLabelsAddNothing) {
  PanelsReset(0);
  const char* texts[10] = {"ab;cd", "", "", "", "", "", "", "", "", ""};
  // Ten empty labels make the call return 1 and leave the panel without items, so the count is
  // checked before a real label is added.
  EXPECT_EQ(PanelLabelsAdd(1, kNone), 1);
  EXPECT_EQ(PanelCountGet(1), 0);
  PanelLabelsAdd(1, texts);
  std::string text;
  PanelItem r = ItemGet(1, 1, &text);
  EXPECT_EQ(r.width, 2);
  EXPECT_EQ(text, "ab");
}

TEST_F(PanelTest, ItemReadsOutsideThePanelFailAndChangeNothing) {
  PanelsReset(0);
  PanelTextsDefine(5, 2, 4, "abcdwxyz");
  struct Case {
    // Panel 5 holds two items, so 0 and 3 miss on either side. Panel 6 has none, and panels 0, 66
    // and -4 are refused whatever the item.
    int16_t mode, panel, item;
  } cases[] = {{1, 0, 1}, {2, 0, 1}, {1, 5, 3},  {1, 5, 0}, {2, 6, 1},
               {3, 0, 1}, {3, 5, 3}, {1, 66, 1}, {3, -4, 1}};
  for (const Case& c : cases) {
    PanelItem r;
    int16_t item = c.item, length = 0;
    char text[kPanelTextMax] = {};
    EXPECT_EQ(PanelItemIo(c.mode, c.panel, &item, &r, text, &length), 1)
        << c.mode << " " << c.panel << " " << c.item;
  }
  std::string text;
  // The second text must still be the one defined above, which shows that none of the refused
  // calls wrote to the store.
  ItemGet(5, 2, &text);
  EXPECT_EQ(text, "wxyz");
}

TEST_F(PanelTest, RecordsAndTextsStopAtTheBlockLimits) {
  PanelsReset(0);
  PanelItem r;
  int16_t reserve = kPanelRecordMax, none = 0;
  // The number of records to reserve travels in the item argument. Taking the whole maximum for
  // panel 1 leaves nothing for panel 2, so the add that follows has to fail without raising that
  // panel's count.
  EXPECT_EQ(PanelItemIo(display::kItemsReserve, 1, &reserve, &r, nullptr, &none), 0);
  EXPECT_EQ(PanelItemAdd(1, 2, 0, 0, 0, 3, "abc", 3), 1);  // record 731 does not exist
  EXPECT_EQ(PanelCountGet(2), 0);

  // The reset gives back the reserved records, so the second half meets the text limit and not the
  // record limit.
  PanelsReset(0);
  // 28 fields of 1,024 bytes fill the text rows exactly; the next is refused.
  for (int k = 0; k < 28; ++k) ASSERT_EQ(PanelItemAdd(1, 1, 0, 0, 0, 1024, "x", 1), 0) << k;
  // Space is taken by the field width, not by the text length: the fields before this one hold a
  // single character each but use 28 * 1024 = 28672 bytes. Even a field of width 1 no longer fits.
  EXPECT_EQ(PanelItemAdd(1, 1, 0, 0, 0, 1, "y", 1), 1);
  EXPECT_EQ(PanelCountGet(1), 28);
}

// A list window adds a row's text to one panel and its switch to another,
// row by row: each panel keeps every item it was given.
TEST_F(PanelTest, ItemsAddedToTwoPanelsInTurnKeepTheirOwnTexts) {
  PanelsReset(0);
  const char* rows[3] = {"Acme", "Bolt", "Zed"};
  const char* marks[3] = {" 1", " 2", " 3"};
  for (int r = 0; r < 3; ++r) {
    // The layout is set again before each add because the two panels share one current position:
    // panel 1 goes to column 5 and panel 2 to column 1 of the same row.
    PanelLayoutSet(static_cast<int16_t>(1 + r), 5, 0, 1, 15, 7);
    ASSERT_EQ(PanelItemAdd(1, 1, 0, 0, 0, 6, rows[r], static_cast<int16_t>(std::strlen(rows[r]))),
              0)
        << r;
    PanelLayoutSet(static_cast<int16_t>(1 + r), 1, 0, 1, 15, 7);
    ASSERT_EQ(PanelItemAdd(1, 2, 0, 0, 0, 3, marks[r], 2), 0) << r;
  }
  ASSERT_EQ(PanelCountGet(1), 3);
  ASSERT_EQ(PanelCountGet(2), 3);
  for (int16_t r = 0; r < 3; ++r) {
    std::string text;
    EXPECT_EQ(ItemGet(1, static_cast<int16_t>(r + 1), &text).row, r + 1);
    // "Acme" was given 6 cells but reads back as 4 characters, so the returned length leaves out
    // the padding.
    EXPECT_EQ(text, rows[r]);
    EXPECT_EQ(ItemGet(2, static_cast<int16_t>(r + 1), &text).column, 1);
    EXPECT_EQ(text, marks[r]);
  }
}
// A button's caption longer than the cells it is given keeps every
// character and gets the cells it needs; a length past the end of the text
// asks for none. A plain (unskinned) item keeps its cells.
TEST_F(PanelTest, CaptionLongerThanItsCellsIsKeptWhole) {
  PanelsReset(0);
  // Width is the cells asked for and cells is the width expected back. "Fill to current" has 15
  // characters and widens 14 cells to 15. "OK" is passed with length 5, beyond its two characters,
  // and stays at 3 cells.
  const struct {
    int16_t width;
    const char* text;
    int16_t length;
    int16_t cells;
    const char* kept;
  } cases[] = {
      {14, "Fill to current", 15, 15, "Fill to current"},
      {5, "Cancel", 6, 6, "Cancel"},
      {6, "Cancel", 6, 6, "Cancel"},
      {3, "OK", 5, 3, "OK"},
  };
  int16_t item = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PanelLayoutSet(static_cast<int16_t>(1 + item), 1, 0, 1, 15, 7);
    ASSERT_EQ(PanelItemAdd(1, 1, 0, 0, 0, c.width, c.text, c.length), 0);
    ++item;
    std::string text;
    EXPECT_EQ(ItemGet(1, item, &text).width, c.cells);
    // Going through c_str() ends the comparison at the first zero byte, so the "OK" case does not
    // depend on the length returned for it.
    EXPECT_EQ(std::string(text.c_str()), c.kept);
  }
  // The fourth layout argument changes from 1 to 0 here, and the three-character caption now stays
  // at the 2 cells it was given.
  PanelLayoutSet(1, 1, 0, 0, 15, 7);
  ASSERT_EQ(PanelItemAdd(1, 2, 0, 0, 0, 2, " C1", 3), 0);
  EXPECT_EQ(ItemGet(2, 1).width, 2);
}

TEST_F(PanelTest, ChoicesKeepLabelsAndMarkOnlyTheGivenChoice) {
  PanelsReset(0);
  const char* texts[10] = {"Yes", "No", "", "", "", "", "", "", "", ""};
  PanelLabelsAdd(1, texts);
  int16_t none = 0, second = 2;
  // A count of -1 with null texts turns the existing labels into choices instead of replacing
  // them, which is why "Yes" can still be read at the end. Choice 0 marks neither item.
  PanelChoicesDefine(1, kPanelButton, -1, 0, nullptr, &none);
  EXPECT_EQ(PanelKindGet(1), kPanelButton);
  EXPECT_EQ(ItemGet(1, 1).state, 0);
  EXPECT_EQ(ItemGet(1, 2).state, 0);
  PanelChoicesDefine(1, kPanelRadio, -1, 0, nullptr, &second);
  EXPECT_EQ(ItemGet(1, 2).state, 2);
  std::string text;
  ItemGet(1, 1, &text);
  EXPECT_EQ(text, "Yes");
}

TEST_F(PanelTest, DropListShowsTheChosenEntryInItsHead) {
  // The text is cut into slots of 4 characters, with the head as item 1. Choice 2 is therefore
  // "Pear" in item 3, and its text replaces the head. Choice 4 lies past the three entries and,
  // like 0, leaves "Head" in place and no entry marked.
  struct Case {
    int16_t choice;
    const char* head;
    int16_t chosenItem;
  } cases[] = {{2, "Pear", 3}, {4, "Head", 0}, {0, "Head", 0}};
  for (const Case& c : cases) {
    PanelsReset(0);
    PanelLayoutSet(1, 1, 1, 0, 15, 7);
    PanelDropListDefine(1, 2, 4, 4, "HeadAplePearPlum", &c.choice);
    std::string head;
    ItemGet(1, 1, &head);
    EXPECT_EQ(head, c.head) << c.choice;
    for (int16_t i = 2; i <= 4; ++i)
      EXPECT_EQ(ItemGet(1, i).state != 0, i == c.chosenItem) << c.choice << " " << i;
  }
}

TEST_F(PanelTest, ValuesOfListsTogglesTextsAndNumbers) {
  PanelsReset(0);
  int16_t entry = 3;
  PanelDropListDefine(1, 2, 5, 4, "HeadAaaaBbbbCcccDddd", &entry);
  PanelChangedSet(1);
  int16_t values[64] = {}, count = 0, changed = 0;
  PanelValuesGet(1, values, &count, &changed);
  EXPECT_EQ(values[0], 3);
  EXPECT_EQ(changed, 1);
  PanelValuesGet(0, values, &count, &changed);
  // Entry 3 is item 4 once the head is counted as item 1, and 4 is the value returned when the
  // panel number is 0.
  EXPECT_EQ(values[0], 4);
  EXPECT_EQ(count, 1);

  // Toggles switched on in the order 3, 1; then 3 off and 2 on.
  int16_t off[3] = {0, 0, 0};
  PanelChoicesDefine(2, kPanelToggle, 3, 2, "t1t2t3", off);
  // Reads the record first and writes it back with only the state changed, so the toggle keeps its
  // position and width. The state is a running sequence number, or 0 for off.
  auto set = [](int16_t item, int16_t value) {
    PanelItem r;
    int16_t none = 0;
    PanelItemIo(display::kItemRecordRead, 2, &item, &r, nullptr, nullptr);
    r.state = value;
    PanelItemIo(display::kItemWrite, 2, &item, &r, nullptr, &none);
  };
  set(3, PanelSequenceNext());
  set(1, PanelSequenceNext());
  PanelValuesGet(2, values, &count, &changed);
  // The values are ranks in the order of switching on, not the stored sequence numbers: toggle 3
  // came first, toggle 1 second, and toggle 2 is off.
  EXPECT_EQ(std::vector<int16_t>(values, values + 3), (std::vector<int16_t>{2, 0, 1}));
  set(3, 0);
  set(2, PanelSequenceNext());
  PanelValuesGet(2, values, &count, &changed);
  // With toggle 3 off, toggle 1 moves up to rank 1 and the newly set toggle 2 takes rank 2.
  EXPECT_EQ(std::vector<int16_t>(values, values + 3), (std::vector<int16_t>{1, 2, 0}));

  PanelTextsDefine(3, 2, 3, "ab cde");
  char texts[6] = {};
  PanelValuesGet(3, texts, &count, &changed);
  // The two 3-character fields come back joined, with the blank inside the first one kept. The
  // array has no room for a terminator, so the length is given.
  EXPECT_EQ(std::string(texts, 6), "ab cde");

  float numbers[2] = {1.25f, -3.0f};
  PanelNumbersDefine(4, 2, 6, numbers);
  std::string text;
  ItemGet(4, 1, &text);
  EXPECT_EQ(text, "1.25");
  float back[2] = {};
  // The type written to the output follows the kind of panel: int16_t for lists and toggles,
  // characters for texts, floats here. The caller must pass a matching buffer.
  PanelValuesGet(4, back, &count, &changed);
  EXPECT_FLOAT_EQ(back[1], -3.0f);
}

TEST_F(PanelTest, ListPagesHoldMarksAtTheirEnds) {
  // Step 103 gives three slots a page. Marks at both ends leave one slot for moving on, so page 2
  // starts at entry 2 and seven entries need 7 - 3 + 1 = 5 pages. Step 102 leaves no slot between
  // the marks and gives 0 pages.
  struct Case {
    int16_t step, items, pages;
    int16_t firstOfPage2, slotsOfPage2;
  } cases[] = {{103, 7, 5, 2, 3}, {200, 4, 1, 1, 4}, {105, 4, 1, 1, 4}, {102, 6, 0, 0, 0}};
  for (const Case& c : cases) {
    PanelsReset(0);
    PanelLayoutSet(10, 1, c.step, 0, 15, 7);
    PanelDropListDefine(1, 1, c.items, 2, "h0e1e2e3e4e5e6e7", nullptr);
    PanelOpenListSet(1);
    int16_t first = 0, slots = 0;
    EXPECT_EQ(PanelListPage(0, 1, &first, &slots), c.pages) << c.step;
    if (c.pages > 1) {
      PanelListPage(1, 1, &first, &slots);
      EXPECT_EQ(first, 1);
      EXPECT_EQ(slots, c.step % 100);
      PanelListPage(1, 2, &first, &slots);
      EXPECT_EQ(first, c.firstOfPage2) << c.step;
      EXPECT_EQ(slots, c.slotsOfPage2) << c.step;
    }
  }
}

TEST_F(PanelTest, FieldEditKeysMoveTheCaretByWholeCharacters) {
  // The literal is split because a hex escape takes in as many hex digits as follow it, and "b" is
  // one.
  char buffer[32] =
      "a\x82\xa0"
      "b";  // a, one double-byte character, b
  int16_t length = 4;
  PanelCaretSet(4);
  // The steps build on each other, since buffer, length and caret carry over. The caret counts
  // bytes: mode 4 goes from 3 to 1 across the double-byte character, and mode 3 then removes both
  // of its bytes.
  struct Step {
    int16_t mode;
    const char* insert;
    const char* after;
    int16_t caret;
  } steps[] = {
      {4, nullptr,
       "a\x82\xa0"
       "b",
       3},
      {4, nullptr,
       "a\x82\xa0"
       "b",
       1},
      {3, nullptr, "ab", 1},
      {1, "xy", "axyb", 3},
      {2, nullptr, "axb", 2},
      {7, nullptr, "axb", 3},
      {6, nullptr, "axb", 0},
      {5, nullptr, "axb", 1},
      {8, nullptr, "a", 1},
  };
  for (const Step& s : steps) {
    PanelFieldEdit(s.mode, buffer, &length, 4, s.insert,
                   s.insert ? static_cast<int16_t>(std::strlen(s.insert)) : 0);
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), s.after) << s.mode;
    EXPECT_EQ(PanelCaretGet(), s.caret) << s.mode;
  }
  // The buffer takes at most twice the width.
  PanelCaretSet(1);
  // Width 2 allows 4 bytes. The buffer holds "a", so only three of the six characters go in, and
  // the next insert returns 1 because nothing fits.
  PanelFieldEdit(1, buffer, &length, 2, "123456", 6);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(PanelFieldEdit(1, buffer, &length, 2, "9", 1), 1);
  length = 0;
  PanelCaretSet(0);
  // Deleting at the caret in an empty field also returns 1.
  EXPECT_EQ(PanelFieldEdit(3, buffer, &length, 2, nullptr, 0), 1);
}

TEST_F(PanelTest, FocusMovesThroughTheFieldsRowByRowAndWrapsAround) {
  PanelsReset(0);
  PanelLayoutSet(2, 10, 1, 0, 15, 7);
  PanelTextsDefine(5, 2, 4, "aaaabbbb");  // rows 2 and 3, column 10
  PanelLayoutSet(5, 11, 1, 0, 15, 7);
  float value = 1.0f;
  PanelNumbersDefine(6, 1, 4, &value);
  PanelInputActiveSet(true);
  // Mode 2 goes forward and mode 1 back. From item 1 of panel 5 the forward moves reach its item
  // 2, then panel 6, then wrap to the start. The first backward move wraps the other way.
  struct Step {
    int16_t mode, panel, item;
  } steps[] = {{2, 5, 2}, {2, 6, 1}, {2, 5, 1}, {1, 6, 1}, {1, 5, 2}};
  PanelEntryFieldSet(5, 1);
  for (const Step& s : steps) {
    // The moves start from the field being edited.
    int16_t panel = 0, item = 0;
    ASSERT_EQ(PanelFieldFocus(s.mode, nullptr), 0);
    PanelEntryFieldGet(&panel, &item);
    EXPECT_EQ(panel, s.panel);
    EXPECT_EQ(item, s.item);
  }
}

TEST_F(PanelTest, AnswersAreRecordedAsMacroTokensAndReadBack) {
  store::MacroState().mode = 1;
  store::MacroState().runState = 0;
  struct Case {
    int16_t kind, panel, item;
    const char* text;
    const char* line;
  } cases[] = {{5, 64, 2, "", "m5 64 2   "},
               {6, 63, 1, "2.5", "m6 63 1 2.5 "},
               {2, 3, 4, nullptr, "m2 3 4 "}};
  for (const Case& c : cases) {
    int16_t kind = c.kind, panel = c.panel, item = c.item;
    int16_t length = c.text ? static_cast<int16_t>(std::strlen(c.text)) : 0;
    char text[kPanelTextMax] = {};
    if (c.text) std::memcpy(text, c.text, static_cast<size_t>(length));
    // The text buffer is passed in each case, so the kind decides whether a text part is written:
    // kind 5 with an empty text ends in extra blanks, while kind 2 ends after the item number.
    ASSERT_EQ(PanelAnswerRecord(2, &kind, &panel, &item, text, &length), 0);
    EXPECT_EQ(paneltest::MacroAnswers().lines.back(), c.line);
  }

  store::MacroState().runState = 1;
  paneltest::MacroPlaybackSet("t-1 n2 3.5 f4 2 m7 1 3 ! 1|5|10|x");
  // The short tokens imply kind and panel: t gives 5 and 64, n gives 6 and 63, f gives 2 with the
  // panel spelled out, and m spells out everything. Status 2 comes back at "!" and again at the
  // end of the input, and status 3 hands over the bar-separated word as raw text.
  struct Play {
    int16_t status, kind, panel, item;
    const char* text;
  } plays[] = {{0, 5, 64, -1, "$$$"}, {0, 6, 63, 2, "3.5"},  {0, 2, 4, 2, nullptr},
               {0, 7, 1, 3, nullptr}, {2, 0, 0, 0, nullptr}, {3, 0, 0, 0, "1|5|10|x"},
               {2, 0, 0, 0, nullptr}};
  for (const Play& p : plays) {
    int16_t kind = 0, panel = 0, item = 0, length = 0;
    char text[kPanelTextMax + 1] = {};
    EXPECT_EQ(PanelAnswerRecord(1, &kind, &panel, &item, text, &length), p.status);
    if (p.status == 0) {
      EXPECT_EQ(kind, p.kind);
      EXPECT_EQ(panel, p.panel);
      EXPECT_EQ(item, p.item);
    }
    if (p.text) {
      EXPECT_EQ(std::string(text, static_cast<size_t>(length)), p.text);
    }
  }
}

TEST_F(PanelTest, KeysAreClassifiedByTheirClass) {
  // The same key, F3, gives 3 in class 1 and 13 in class 2. Class 0 gives 0 even for a function
  // key, as does a plain letter.
  struct Case {
    int16_t keyClass, key, position;
  } cases[] = {{1, ui::VK_F1 + 2, 3}, {2, ui::VK_F1 + 2, 13}, {2, ui::VK_ESCAPE, 31},
               {0, ui::VK_F1, 0},     {1, ui::VK_UP, 25},     {1, 'A', 0}};
  for (const Case& c : cases) EXPECT_EQ(KeyCodeClassify(c.keyClass, c.key), c.position) << c.key;
}

TEST_F(PanelTest, CursorShapeFollowsThePointerInAndOutOfTheDrawingArea) {
  CursorShapeSet(2, 0, 0);
  // Shape 99 only reacts to the pointer position and does not replace the stored shape. At x = 3
  // the current shape becomes -2, and back at 300 the earlier shape 2 returns.
  EXPECT_EQ(CursorShapeSet(99, 3, 300), 1);
  EXPECT_EQ(CursorShapeCurrent(), -2);
  EXPECT_EQ(CursorShapeSet(99, 300, 300), 0);
  EXPECT_EQ(CursorShapeCurrent(), 2);
}

TEST_F(PanelTest, PlacementCentresClampsAndRemembersByTitle) {
  display::ScreenMetricsCurrent().clientWidth = 1000;
  display::ScreenMetricsCurrent().clientBottom = 700;
  PanelAreaSet(0, 700);
  PanelsReset(0);
  int16_t origin[2] = {};
  PanelPlace(0, 0, 0, 400, 300, "Form one", 8, 2, 2);
  PanelOrigin(5, origin);
  // Centred in the 1000 by 700 client area: (1000 - 400) / 2 = 300 and (700 - 300) / 2 = 200.
  EXPECT_EQ(origin[0], 300);
  EXPECT_EQ(origin[1], 200);
  // Pushed back inside the window.
  PanelPlace(0, 0, 0, 400, 300, "", 0, 3, 3);
  PanelOrigin(5, origin);
  // Pushed against the right edge, the panel keeps 15 units free: 1000 - 400 - 15 = 585.
  EXPECT_EQ(origin[0], 585);
  PanelPlace(0, 900, 650, 1200, 800, "", 0, 4, 4);
  PanelOrigin(5, origin);
  // A panel larger than the window lines up with its right and bottom edges, so its origin turns
  // negative: 1000 - 1200 = -200 and 700 - 800 = -100.
  EXPECT_EQ(origin[0], -200);
  EXPECT_EQ(origin[1], -100);
  // A remembered position wins unless the horizontal code is negative.
  int16_t kept[2] = {40, 50};
  // Code 0 sets the current origin, where code 5 reads it. The recall in mode 2 stores that
  // origin, so it has to be set first.
  PanelOrigin(0, kept);
  PanelPositionRecall(2, "Form(1)", 1);
  PanelPlace(0, 0, 0, 400, 300, "Form", 4, 2, 2);
  PanelOrigin(5, origin);
  EXPECT_EQ(origin[0], 40);
  PanelPlace(0, 0, 0, 400, 300, "Form", 4, -2, 2);
  PanelOrigin(5, origin);
  EXPECT_EQ(origin[0], 300);
}

// Positions live in the environment block, so they are saved with it; a
// parenthesised tail names the same panel, and the 400 names are bounded.
TEST_F(PanelTest, RememberedPositionsAreBoundedAndMatchTheBareName) {
  store::EnvironmentBlock& env = store::Environment();
  EXPECT_EQ(PanelPositionRecall(0, nullptr, 0), 0);
  int16_t at[2] = {40, 50};
  PanelOrigin(0, at);
  EXPECT_EQ(PanelPositionRecall(2, "dialog", 1), 1);  // added
  at[0] = 70;
  PanelOrigin(0, at);
  EXPECT_EQ(PanelPositionRecall(2, "dialog", 1), 0);  // replaced
  EXPECT_EQ(env.panelPositionCount, 1);
  EXPECT_EQ(std::string(env.panelNames[0], 20), "dialog              ");
  EXPECT_EQ(env.panelPositions[0].x, 70);
  // Clearing the origin first proves that the 70 read below comes from the stored entry and was
  // not left over.
  int16_t zero[2] = {0, 0};
  PanelOrigin(0, zero);
  EXPECT_EQ(PanelPositionRecall(1, "dialog(2)", 1), 0);
  int16_t origin[2] = {};
  PanelOrigin(5, origin);
  EXPECT_EQ(origin[0], 70);
  EXPECT_EQ(std::string(env.panelLastName, 6), "dialog");
  EXPECT_EQ(PanelPositionRecall(1, "dial", 1), 1);  // a prefix is another name
  // An empty name is refused and does not become the last name asked for; the nameless store below
  // still goes under "dial".
  EXPECT_EQ(PanelPositionRecall(1, "", 1), 1);
  // Mode 2 without a name stores under the name last asked for.
  EXPECT_EQ(PanelPositionRecall(2, nullptr, 1), 1);
  EXPECT_EQ(std::string(env.panelNames[1], 4), "dial");
  // "dialog" and "dial" already hold the first two places, so counting from 2 fills the table
  // exactly.
  for (int i = 2; i < store::kPanelPositionMax; ++i)
    EXPECT_EQ(PanelPositionRecall(2, ("p" + std::to_string(i)).c_str(), 1), 1);
  EXPECT_EQ(env.panelPositionCount, 400);
  // Storing returns 1 both for a new name and for a refused one, so the unchanged count and the
  // failed recall are what show the refusal.
  EXPECT_EQ(PanelPositionRecall(2, "one-too-many", 1), 1);
  EXPECT_EQ(env.panelPositionCount, 400);
  EXPECT_EQ(PanelPositionRecall(1, "one-too-many", 1), 1);
  // Mode 0 empties the table, so "dialog" is no longer found.
  EXPECT_EQ(PanelPositionRecall(0, nullptr, 0), 0);
  EXPECT_EQ(PanelPositionRecall(1, "dialog", 1), 1);
}

}  // namespace
