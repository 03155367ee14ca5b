// The item generator, modifier and arranger and the change of panels of the
// menu-screen editor, run as the page runs items 12, 13, 18 and 19, the
// forms answered as the user would leave them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "macros/screens/menu_screen_forms.h"
#include "macros/screens/menu_screen_items.h"
#include "macros/tests/menu_screen_fixture.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace {

using macros::MenuScreenItem;
using screentest::Num;

class MenuScreenFormsTest : public screentest::MenuScreenFixture {
 protected:
  // The item form left with these values and closed by `item`.
  struct Form {
    int16_t item = 1;
    std::vector<std::pair<int, int16_t>> choices;  // (switch from 0, value)
    std::vector<std::pair<int, float>> numbers;
    const char* text = nullptr;
  };
  static void FormPush(const Form& f, const char* name) {
    display::PanelDialogAnswer a;
    a.form = name;
    a.item = f.item;
    a.choices = f.choices;
    a.numbers = f.numbers;
    if (f.text != nullptr)
      display::PanelDialogScriptPush(a, {{0, f.text}});
    else
      display::PanelDialogScriptPush(a);
  }

  int16_t ItemStore(int16_t group, int16_t value, int16_t length, int16_t style, const char* text,
                    float x, float y) {
    MenuScreenItem m;
    m.group = group;
    m.value = value;
    m.length = length;
    m.style = style;
    m.textLength = static_cast<int16_t>(std::strlen(text));
    std::memset(m.text, ' ', sizeof m.text);
    std::memcpy(m.text, text, std::strlen(text));
    int16_t aux[store::kElementAuxShorts] = {};
    macros::MenuScreenItemEncode(m, reinterpret_cast<uint8_t*>(aux));
    float rec[store::kElementRecFloats] = {};
    for (int k = 0; k < 5; ++k) {
      rec[2 * k] = x;
      rec[2 * k + 1] = y;
    }
    int16_t attrs[6] = {1, 2, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindMenuItem, attrs, rec, aux, &n), 0);
    return n;
  }

  std::vector<int16_t> ItemsLeft() {
    std::vector<int16_t> out;
    for (int16_t n = 1; n <= Last(); ++n) {
      int16_t kind = 0, size = 0, master = 0;
      if (store::ElementKindOf(n, &kind, &size, &master) == 0 && kind == store::kKindMenuItem)
        out.push_back(n);
    }
    return out;
  }

  // The cell of an item's first point.
  std::pair<int16_t, int16_t> CellOf(int16_t n) {
    const Read r = Get(n);
    geometry::PointF p{r.rec[0], r.rec[1]};
    int16_t row = 0, column = 0;
    macros::MenuScreenCellPoint(macros::kCellOfPoint, p, row, column);
    return {row, column};
  }
  std::pair<float, float> Centre(int16_t row, int16_t column) {
    geometry::PointF p;
    macros::MenuScreenCellPoint(macros::kCellCentre, p, row, column);
    return {p.x, p.y};
  }
};

TEST_F(MenuScreenFormsTest, GeneratorMakesEveryKindFromTheForm) {
  struct Case {
    Form form;
    std::vector<std::pair<float, float>> points;
    int16_t group, value, length, style;
    uint8_t option[2];
    std::vector<float> rect;  // the five corners
  };
  const std::vector<float> at = {10, 20, 10, 20, 10, 20, 10, 20, 10, 20};
  const std::vector<float> box = {10, 20, 10, 60, 50, 60, 50, 20, 10, 20};
  const Case cases[] = {
      // A button of flag group 5 answering -1 in skin variant 3, its own length.
      {{1, {{0, 7}, {1, 3}, {2, 2}}, {{0, -1}, {1, 5}, {2, 12}}, "OK"},
       {{10, 20}},
       5,
       -1,
       12,
       2,
       {0, 0},
       at},
      // A text field of variant 5 whose length follows its text.
      {{1, {{0, 8}, {1, 5}, {2, 1}}, {{0, 3}, {2, 30}}, "Name"},
       {{10, 20}},
       -1,
       3,
       4,
       2,
       {0, 0},
       at},
      {{1, {{0, 9}, {1, 1}, {2, 2}}, {{0, 2}, {2, 8}}, "Qty"}, {{10, 20}}, -2, 2, 8, 0, {0, 0}, at},
      // A message always takes the length of its text.
      {{1, {{0, 10}, {1, 1}, {2, 2}}, {{0, 0}, {2, 20}}, "Hello"},
       {{10, 20}},
       0,
       0,
       5,
       0,
       {0, 0},
       at},
      // A titled panel from two corners, with its alignment codes.
      {{1, {{0, 1}, {4, 2}, {5, 3}}, {{0, 0}}, "Title"},
       {{50, 60}, {10, 20}},
       -8,
       0,
       5,
       0,
       {2, 3},
       box},
      {{1, {{0, 3}, {2, 2}}, {{2, 9}}, nullptr}, {{10, 20}, {50, 60}}, -4, 0, 9, 0, {0, 0}, box},
      {{1, {{0, 4}, {2, 2}}, {{2, 9}}, nullptr}, {{10, 20}, {50, 60}}, -3, 0, 9, 0, {0, 0}, box},
      {{1, {{0, 5}, {2, 2}}, {{2, 9}}, nullptr}, {{10, 20}, {50, 60}}, -5, 0, 9, 0, {0, 0}, box},
      {{1, {{0, 6}, {2, 2}}, {{2, 9}}, "GD_Title_1"},
       {{10, 60}, {50, 20}},
       -6,
       0,
       10,
       0,
       {0, 0},
       box},
  };
  for (const Case& c : cases) {
    display::PanelDialogScriptReset();
    FormPush(c.form, "sys$gamn");
    FormPush({2, {}, {}, nullptr}, "sys$gamn");
    points_.assign(c.points.begin(), c.points.end());
    const int16_t before = Last();
    EXPECT_EQ(Edit(12, {}), 1);
    ASSERT_EQ(Last(), before + 1) << c.group;
    const Read r = Get(Last());
    ASSERT_EQ(r.kind, store::kKindMenuItem);
    EXPECT_EQ(r.item.group, c.group);
    EXPECT_EQ(r.item.value, c.value) << c.group;
    EXPECT_EQ(r.item.length, c.length) << c.group;
    EXPECT_EQ(r.item.style, c.style) << c.group;
    EXPECT_EQ(r.item.option[0], c.option[0]);
    EXPECT_EQ(r.item.option[1], c.option[1]);
    EXPECT_EQ(r.rec, c.rect) << c.group;
    EXPECT_EQ(r.attrs[store::kAttrGroup], 0);
    if (c.form.text != nullptr) {
      EXPECT_EQ(std::string(r.item.text, static_cast<size_t>(r.item.textLength)), c.form.text);
    }
  }
  // The form's settings are kept for the next item; the text is not.
  macros::MenuScreenGenSettings kept;
  ASSERT_EQ(macros::MenuScreenGenRead(kept), 0);
  EXPECT_EQ(kept.switches[macros::kSwitchKind], 6);
  EXPECT_FLOAT_EQ(kept.length, 9);
}

TEST_F(MenuScreenFormsTest, GeneratorRefusalsStoreNothingAndShowTheFormAgain) {
  struct Case {
    Form form;
    int points;  // points given (and asked)
    const char* box;
  };
  const Case cases[] = {
      {{1, {{0, 1}, {4, 0}, {5, 3}}, {}, "Title"}, 0, "Choose both alignment codes."},
      {{1, {{0, 10}}, {}, nullptr}, 0, "Give the item a text."},
      // A button of variant 4 is placed before it is refused.
      {{1, {{0, 7}, {1, 4}}, {}, "OK"}, 1, "This variant is not made for this kind."},
      {{1, {{0, 8}, {1, 2}}, {}, "Name"}, 1, "This variant is not made for this kind."},
      {{1, {{0, 2}}, {}, "Open"}, 0, "This kind makes no item: choose another."},
  };
  for (const Case& c : cases) {
    display::PanelDialogScriptReset();
    FormPush(c.form, "sys$gamn");
    FormPush({2, {}, {}, nullptr}, "sys$gamn");
    points_.clear();
    for (int k = 0; k < c.points; ++k) points_.push_back({10, 20});
    prompts_.clear();
    boxes_.clear();
    const int16_t before = Last();
    EXPECT_EQ(Edit(12, {}), 1);
    EXPECT_EQ(Last(), before) << c.box;
    ASSERT_EQ(boxes_.size(), 1u) << c.box;
    EXPECT_EQ(boxes_[0], c.box);
    EXPECT_EQ(prompts_.size(), static_cast<size_t>(c.points));
    if (c.points > 0) {
      EXPECT_EQ(prompts_[0], "Click the place of the item");
    }
    EXPECT_EQ(display::PanelDialogLog().size(), 2u) << "the form comes back";
  }
  // A placement not given ends the command with nothing made.
  display::PanelDialogScriptReset();
  FormPush({1, {{0, 9}, {1, 1}}, {}, "Qty"}, "sys$gamn");
  points_.clear();
  const int16_t before = Last();
  EXPECT_EQ(Edit(12, {}), 1);
  EXPECT_EQ(Last(), before);
  EXPECT_EQ(display::PanelDialogLog().size(), 1u);
}

TEST_F(MenuScreenFormsTest, ModifierChangesThePickedItems) {
  const int16_t a = ItemStore(4, -2, 10, 1, "Go", 10, 20);
  const int16_t b = ItemStore(4, -3, 10, 1, "Stop", 30, 20);
  const int16_t c = ItemStore(-2, 1, 8, 0, "Qty", 50, 20);
  // Answer 1 changes the first picked item alone, with what the form was
  // preset from it, a new value and a new place.
  pickLists_ = {{a, b, c}};
  points_ = {{70, 40}};
  FormPush({1, {}, {{0, 9}}, nullptr}, "sys$gamn");
  EXPECT_EQ(Edit(13, {}), 1);
  Read r = Get(a);
  EXPECT_EQ(r.item.group, 4);
  EXPECT_EQ(r.item.value, 9);
  EXPECT_EQ(r.item.length, 10);
  EXPECT_EQ(r.item.style, 1);
  EXPECT_EQ(std::string(r.item.text, static_cast<size_t>(r.item.textLength)), "Go");
  EXPECT_FLOAT_EQ(r.rec[0], 70);
  EXPECT_FLOAT_EQ(r.rec[9], 40);
  EXPECT_EQ(Get(b).item.value, -3);
  EXPECT_FLOAT_EQ(Get(b).rec[0], 30);
  EXPECT_EQ(Get(c).item.value, 1);
  EXPECT_EQ(Get(c).item.group, -2);

  // Answer 7 gives every picked item the value; answer 8 the flag group.
  display::PanelDialogScriptReset();
  pickLists_ = {{a, b, c}, {b, c}};
  FormPush({7, {}, {{0, -5}}, nullptr}, "sys$gamn");
  FormPush({8, {}, {{1, 6}}, nullptr}, "sys$gamn");
  EXPECT_EQ(Edit(13, {}), 1);
  EXPECT_EQ(Get(a).item.value, -5);
  EXPECT_EQ(Get(b).item.value, -5);
  EXPECT_EQ(Get(c).item.value, -5);
  EXPECT_EQ(Get(a).item.group, 4);
  EXPECT_EQ(Get(b).item.group, 6);
  EXPECT_EQ(Get(c).item.group, 6);

  // A style the kind has no variant for leaves that item as it was.
  display::PanelDialogScriptReset();
  pickLists_ = {{c}};
  FormPush({4, {{0, 8}, {1, 2}}, {}, nullptr}, "sys$gamn");
  boxes_.clear();
  EXPECT_EQ(Edit(13, {}), 1);
  EXPECT_EQ(Get(c).item.style, 0);
  EXPECT_EQ(boxes_, std::vector<std::string>{"This variant is not made for this kind."});

  // A first pick that is no item is told and the next pick asked.
  int16_t attrs[6] = {1, 2, 1, 1, 0, 0};
  float rec[store::kElementRecFloats] = {0, 0, 10, 0};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t line = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, rec, aux, &line), 0);
  display::PanelDialogScriptReset();
  pickLists_ = {{line, a}};
  boxes_.clear();
  EXPECT_EQ(Edit(13, {}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Not COM Data_ERRROR "});
  EXPECT_TRUE(display::PanelDialogLog().empty());
}

TEST_F(MenuScreenFormsTest, ArrangerOrdersByGroupAndValueAndSpreadsRows) {
  const int16_t flag3 = ItemStore(3, -1, 6, 0, "Three", 10, 20);
  const int16_t flag1 = ItemStore(1, 2, 6, 0, "One", 30, 20);
  const int16_t field = ItemStore(-2, 1, 8, 0, "", 50, 20);
  const auto [x, y] = Centre(4, 3);
  // Rows from cell (4, 3) a row apart, by group and value: the number
  // field, then flag 1, then flag 3.
  display::PanelDialogAnswer rows;
  rows.form = "sys$gpos";
  rows.item = 1;
  rows.numbers = {{0, 1}, {1, 10}};
  rows.choices = {{1, 1}, {2, 1}};
  display::PanelDialogScriptPush(rows);
  display::PanelDialogAnswer end;
  end.item = 9;
  display::PanelDialogScriptPush(end);
  pickLists_ = {{flag3, flag1, field}};
  points_ = {{x, y}};
  EXPECT_EQ(Edit(19, {}), 1);
  EXPECT_EQ(CellOf(field), std::make_pair(int16_t{4}, int16_t{3}));
  EXPECT_EQ(CellOf(flag1), std::make_pair(int16_t{5}, int16_t{3}));
  EXPECT_EQ(CellOf(flag3), std::make_pair(int16_t{6}, int16_t{3}));
  // Every point of an item lies on its cell's centre.
  const Read r = Get(field);
  for (int k = 0; k < 5; ++k) {
    EXPECT_FLOAT_EQ(r.rec[2 * k], x);
    EXPECT_FLOAT_EQ(r.rec[2 * k + 1], y);
  }
  macros::MenuScreenArrangeSettings kept;
  ASSERT_EQ(macros::MenuScreenArrangeRead(kept), 0);
  EXPECT_EQ(kept.order, macros::kOrderByGroup);

  // Five items spread between rows 2 and 10 in the order picked.
  std::vector<int16_t> five;
  for (int k = 0; k < 5; ++k) five.push_back(ItemStore(0, 0, 4, 0, "Text", 10.0f * k, 80));
  display::PanelDialogScriptReset();
  display::PanelDialogAnswer spread;
  spread.item = 4;
  spread.choices = {{1, 1}, {2, 2}};
  display::PanelDialogScriptPush(spread);
  display::PanelDialogScriptPush(end);
  pickLists_ = {{five[3], five[0], five[1], five[2], five[4]}};
  const auto [x2, y2] = Centre(2, 7);
  const auto [x10, y10] = Centre(10, 7);
  points_ = {{x2, y2}, {x10, y10}};
  EXPECT_EQ(Edit(19, {}), 1);
  const int16_t want[] = {2, 4, 6, 8, 10};
  const int16_t order[] = {3, 0, 1, 2, 4};
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(CellOf(five[order[k]]), std::make_pair(want[k], int16_t{7})) << k;

  // Only menu-screen items are lined up: a line in the pick is told and
  // the form shown again.
  int16_t attrs[6] = {1, 2, 1, 1, 0, 0};
  float rec[store::kElementRecFloats] = {0, 0, 10, 0};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t line = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindLine, attrs, rec, aux, &line), 0);
  display::PanelDialogScriptReset();
  display::PanelDialogScriptPush(rows);
  display::PanelDialogScriptPush(end);
  pickLists_ = {{field, line}};
  boxes_.clear();
  EXPECT_EQ(Edit(19, {}), 1);
  EXPECT_EQ(boxes_, std::vector<std::string>{"Only menu-screen items can be arranged."});
  EXPECT_EQ(display::PanelDialogLog().size(), 2u);
}

TEST_F(MenuScreenFormsTest, ArrangerMovesAndReordersTheDrawing) {
  const int16_t first = ItemStore(1, -1, 6, 0, "First", 10, 20);
  const int16_t second = ItemStore(2, -2, 6, 0, "Second", 30, 20);
  int16_t attrs[6] = {1, 2, 12, 4, 3, 0};
  float rec[store::kElementRecFloats] = {10, 20, 60, 20, 60, 50, 10, 50, 10, 20};
  int16_t aux[store::kElementAuxShorts] = {5};
  int16_t panel = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindPolyline, attrs, rec, aux, &panel), 0);
  // Move by two cells down and three across: every point of the item and
  // the panel shifted by the difference of the cell centres.
  const auto [ax, ay] = Centre(3, 4);
  const auto [bx, by] = Centre(5, 7);
  display::PanelDialogAnswer move;
  move.item = 6;
  move.choices = {{1, 1}};
  display::PanelDialogScriptPush(move);
  display::PanelDialogAnswer end;
  end.item = 9;
  display::PanelDialogScriptPush(end);
  pickLists_ = {{second, panel}};
  points_ = {{ax + 0.1f, ay - 0.1f}, {bx, by}};
  EXPECT_EQ(Edit(19, {}), 1);
  const float dx = bx - ax, dy = by - ay;
  EXPECT_NEAR(Get(second).rec[0], 30 + dx, 1e-3);
  EXPECT_NEAR(Get(second).rec[9], 20 + dy, 1e-3);
  const Read p = Get(panel);
  EXPECT_NEAR(p.rec[4], 60 + dx, 1e-3);
  EXPECT_NEAR(p.rec[5], 50 + dy, 1e-3);
  EXPECT_FLOAT_EQ(Get(first).rec[0], 10);

  // The list action 8 brings the given elements to the front of the work
  // file (drawn first, so at the bottom); 7 sends them to its end.
  macros::MenuScreenItemArrange(macros::kArrangeToFront,
                                store::ValueListCombine(screentest::Ref(panel)));
  auto texts = [this]() {
    std::vector<std::string> out;
    for (int16_t n : ItemsLeft()) out.push_back(Get(n).item.text[0] == 'F' ? "F" : "S");
    return out;
  };
  std::vector<int16_t> live;
  for (int16_t n = 1; n <= Last(); ++n) {
    int16_t kind = 0, size = 0, master = 0;
    if (store::ElementKindOf(n, &kind, &size, &master) == 0) live.push_back(kind);
  }
  EXPECT_EQ(live, (std::vector<int16_t>{store::kKindPolyline, store::kKindMenuItem,
                                        store::kKindMenuItem}));
  EXPECT_EQ(texts(), (std::vector<std::string>{"F", "S"}));
  macros::MenuScreenItemArrange(macros::kArrangeToEnd,
                                store::ValueListCombine(screentest::Ref(ItemsLeft()[0])));
  EXPECT_EQ(texts(), (std::vector<std::string>{"S", "F"}));
}

TEST_F(MenuScreenFormsTest, ArrangeFormBringsPickedItemsToTheEnd) {
  // The form's answer 7 saves the pattern, loads it back and copies the
  // picked items to the end of the work file.
  const int16_t first = ItemStore(1, -1, 6, 0, "First", 10, 20);
  ItemStore(2, -2, 6, 0, "Second", 30, 20);
  ItemStore(3, -3, 6, 0, "Third", 50, 20);
  display::PanelDialogAnswer toEnd;
  toEnd.item = 7;
  toEnd.choices = {{1, 1}};
  display::PanelDialogScriptPush(toEnd);
  display::PanelDialogAnswer end;
  end.item = 9;
  display::PanelDialogScriptPush(end);
  pickLists_ = {{first}};
  EXPECT_EQ(Edit(19, {}), 1);
  std::vector<std::string> order;
  for (int16_t n : ItemsLeft()) {
    const Read r = Get(n);
    order.emplace_back(r.item.text, static_cast<size_t>(r.item.textLength));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Second", "Third", "First"}));
}

TEST_F(MenuScreenFormsTest, PanelChangesAreStoredAnewWhenComplete) {
  // A plain panel of width 0 recoloured is stored anew at once.
  int16_t attrs[6] = {1, 6, 11, 0, 0, 6};
  float rec[store::kElementRecFloats] = {10, 20, 60, 20, 60, 50, 10, 50, 10, 20};
  int16_t aux[store::kElementAuxShorts] = {5};
  int16_t plain = 0;
  ASSERT_EQ(store::ElementStore(1, store::kKindPolyline, attrs, rec, aux, &plain), 0);
  picks_ = {plain};
  numbers_ = {4, 9, 0};  // face colour 9, then out of the menu; no next panel
  EXPECT_EQ(Edit(18, {}), 1);
  Read r = Get(Last());
  ASSERT_EQ(r.kind, store::kKindPolyline);
  EXPECT_NE(Last(), plain);
  EXPECT_EQ(r.attrs[store::kAttrColour], 9);
  EXPECT_EQ(r.attrs[store::kAttrGroup], 9);
  EXPECT_EQ(r.attrs[store::kAttrPenKind], 11);
  EXPECT_EQ(r.rec, std::vector<float>(rec, rec + 10));
  int16_t kind = 0, size = 0, master = 0;
  EXPECT_NE(store::ElementKindOf(plain, &kind, &size, &master), 0) << "the old one is gone";
  ASSERT_FALSE(shown_.empty());
  EXPECT_EQ(shown_[0], "plain Dir[  ] Width[  0] Face[ 6] Edge[ 0]");

  // Made a shadowed panel: the direction is asked first, then the width;
  // a width of 0 stores nothing and the menu comes back.
  const int16_t now = Last();
  picks_ = {now};
  prompts_.clear();
  numbers_ = {1, 2, 3, 0, 0};
  EXPECT_EQ(Edit(18, {}), 1);
  EXPECT_EQ(Last(), now);
  ASSERT_GE(prompts_.size(), 4u);
  EXPECT_EQ(prompts_[2], "Kind 1 plain 2 shade 3 fill 4 btn 5 frame:");
  EXPECT_EQ(prompts_[3], "Shadow to 1 NE 2 NW 3 SW 4 SE:");
  EXPECT_EQ(prompts_[4], "Shadow offset or border width:");
  picks_ = {now};
  numbers_ = {1, 2, 3, 4, 0};
  EXPECT_EQ(Edit(18, {}), 1);
  r = Get(Last());
  EXPECT_NE(Last(), now);
  EXPECT_EQ(r.attrs[store::kAttrPenKind], 12);
  EXPECT_EQ(r.attrs[store::kAttrLineKind], 3);
  EXPECT_EQ(r.attrs[store::kAttrLineWidth], 4);
}

TEST_F(MenuScreenFormsTest, CellsOfTheInterfaceGrid) {
  // The cell of a point is its pixel over the cell size, the row one less
  // above the view's top; the centre of a cell lies in that cell.
  for (int16_t row : {0, 3, 17})
    for (int16_t column : {0, 5, 40}) {
      geometry::PointF p;
      int16_t r = row, c = column;
      macros::MenuScreenCellPoint(macros::kCellCentre, p, r, c);
      int16_t pixel[2] = {};
      display::ViewWorldToScreen(1, &p, pixel);
      EXPECT_EQ(pixel[0], column * 12 + 6);
      EXPECT_EQ(pixel[1], row * 26 + 13);
      int16_t backRow = -1, backColumn = -1;
      macros::MenuScreenCellPoint(macros::kCellOfPoint, p, backRow, backColumn);
      EXPECT_EQ(backRow, row);
      EXPECT_EQ(backColumn, column);
    }
}

}  // namespace
