// Drawing attributes, the sizes each view shows, text settings and the size
// list of a command.
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/tests/display_test_support.h"

namespace {

using disptest::DisplayTest;

// Exercises the display state that drawing commands share: the current drawing attributes, the
// sizes each window shows, the text settings and the size list. The tests change this state partly
// through references to the live structures and partly through the setters, then read it back by
// the matching getters. Because the state is global, the inherited fixture resets it before and
// after each test, and the default values expected below rest on that reset. No test here opens a
// window.
class DrawAttrsTest : public DisplayTest {};

TEST_F(DrawAttrsTest, DecorativeSubStyleTravelsInThePenKindField) {
  display::DrawAttrs& a = display::DrawAttrsCurrent();
  a = {12, 3, 5, 150, 2, 9};
  display::DrawDecorSubStyle() = 21;
  int16_t record[6];
  display::DrawAttrsSave(record);
  EXPECT_EQ(record[2], 21);
  // Both are cleared so that the values checked after the restore can only have come from the
  // record.
  a = {};
  display::DrawDecorSubStyle() = 0;
  display::DrawAttrsRestore(record);
  EXPECT_EQ(a.lineStyle, 150);
  EXPECT_EQ(a.penKind, 21);
  EXPECT_EQ(display::DrawDecorSubStyle(), 21);

  // The sub-style is still 21 here; with line style 1 the slot takes the pen kind instead, so the
  // line style decides which of the two is saved.
  a.lineStyle = 1;
  a.penKind = 4;
  display::DrawAttrsSave(record);
  EXPECT_EQ(record[2], 4);
}

// Sizes 1 to 255 are accepted: 0 and 256 leave the reset value 43 in place. In DrawKindSet the
// first argument picks the field, 1 for the pen kind and 2 for the line style.
TEST_F(DrawAttrsTest, SettersIgnoreValuesOutOfRange) {
  display::DrawAttrs& a = display::DrawAttrsCurrent();
  display::DrawSizeSet(0);
  display::DrawSizeSet(256);
  EXPECT_EQ(a.size, 43);
  display::DrawSizeSet(255);
  EXPECT_EQ(a.size, 255);
  display::DrawKindSet(1, 0);
  display::DrawKindSet(2, 300);
  EXPECT_EQ(a.penKind, 1);
  EXPECT_EQ(a.lineStyle, 1);
  display::DrawKindSet(1, 7);
  display::DrawKindSet(2, 101);
  EXPECT_EQ(a.penKind, 7);
  EXPECT_EQ(a.lineStyle, 101);
  display::DrawColourSet(-99);  // unchecked
  EXPECT_EQ(a.colour, -99);
}

TEST_F(DrawAttrsTest, SizesShownPerWindow) {
  display::ViewLayoutArrange(2);
  display::ViewSelect(1);
  // Answers for the selected window, so the ViewSelect calls below decide whose sizes are read.
  auto shown = [](int16_t size) { return display::ViewSizeVisible(0, 0, size); };
  display::ViewSizesShow(1, 0, 5, 3);  // reversed range: nothing changes
  EXPECT_EQ(shown(1), 1);
  display::ViewSizesShow(1, 1, 3, 5);
  EXPECT_EQ(shown(2), 0);
  EXPECT_EQ(shown(3), 1);
  EXPECT_EQ(shown(5), 1);
  EXPECT_EQ(shown(6), 0);
  // Mode 2 adds a range to the sizes already shown, where mode 1 replaced them; mode 3 below takes
  // a range away.
  display::ViewSizesShow(2, 1, 200, 255);
  EXPECT_EQ(shown(255), 1);
  display::ViewSizesShow(3, 1, 4, 4);
  EXPECT_EQ(shown(4), 0);
  display::ViewSelect(2);
  EXPECT_EQ(shown(2), 1);  // window 2 untouched
  // Issued while window 2 is selected, yet size 2 comes back in window 1: window argument 0 is not
  // limited to the selected window.
  display::ViewSizesShow(4, 0, 0, 0);
  display::ViewSelect(1);
  EXPECT_EQ(shown(2), 1);
  display::DrawSizeSet(9);
  // Mode 5 leaves the current size showing and ignores the zero range, hence 9 is shown and 8 is
  // not.
  display::ViewSizesShow(5, 1, 0, 0);
  EXPECT_EQ(shown(9), 1);
  EXPECT_EQ(shown(8), 0);

  // The single shown size overrides in mode 1 only.
  display::ViewSizeVisible(2, 0, 8);
  // Size 8 is hidden and 9 shown by the mode 5 call, so both answers are the reverse of what mode
  // 0 gives.
  EXPECT_EQ(display::ViewSizeVisible(1, 0, 8), 1);
  EXPECT_EQ(display::ViewSizeVisible(1, 0, 9), 0);
  EXPECT_EQ(display::ViewSizeVisible(0, 0, 9), 1);
  display::ViewSizeVisible(3, 0, 0);
  EXPECT_EQ(display::ViewSizeVisible(1, 0, 9), 1);
}

TEST_F(DrawAttrsTest, TextSettingsRangesAndBlocks) {
  const float tiny = 0.0005f, ok = 2.5f, angle = -400.0f;
  // A refused value keeps the earlier one: height stays 1, slant 0 and alignment 2. The cast is
  // needed because the same pointer argument also serves the calls that write a setting out.
  display::TextSettingsAccess(store::kTextHeight, const_cast<float*>(&tiny));
  EXPECT_FLOAT_EQ(display::TextSettingsCurrent().height, 1.0f);
  display::TextSettingsAccess(store::kTextHeight, const_cast<float*>(&ok));
  EXPECT_FLOAT_EQ(display::TextSettingsCurrent().height, 2.5f);
  display::TextSettingsAccess(store::kTextSlant, const_cast<float*>(&angle));
  EXPECT_FLOAT_EQ(display::TextSettingsCurrent().slant, 0.0f);
  int16_t align = 4;
  display::TextSettingsAccess(store::kTextHAlign, &align);
  EXPECT_EQ(display::TextSettingsCurrent().hAlign, 2);
  align = 3;
  display::TextSettingsAccess(store::kTextHAlign, &align);
  EXPECT_EQ(display::TextSettingsCurrent().hAlign, 3);

  float reals[7] = {1, 2, 3, 4, 5, 6, 7};
  display::TextSettingsAccess(store::kTextRealsSet, reals);
  float out[7] = {};
  display::TextSettingsAccess(store::kTextRealsGet, out);
  EXPECT_EQ(std::memcmp(out, reals, sizeof out), 0);
  int16_t shorts[4] = {9, 9, 9, 9};  // unchecked
  display::TextSettingsAccess(store::kTextShortsSet, shorts);
  int16_t back[4] = {};
  display::TextSettingsAccess(store::kTextShortsGet, back);
  EXPECT_EQ(back[3], 9);
}

TEST_F(DrawAttrsTest, TextDisplayModeForcedAndRestored) {
  // A writable array, since mkdtemp fills in the name in place. Setting the mode writes a file to
  // the current folder, so the test moves to a temporary one.
  char dir[] = "/tmp/quelmar-dispattrs-XXXXXX";
  const std::string folder = ::mkdtemp(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  int16_t mode = 7;
  display::TextSettingsAccess(store::kTextDisplayModeSet, &mode);
  EXPECT_EQ(display::TextDisplayMode(), 2);  // above 2 becomes 2
  EXPECT_EQ(std::filesystem::file_size(folder + "/$$text.par"), 2u);
  // Mode 0 differs from the forced 2, so the restore has a visible effect.
  mode = 0;
  display::TextSettingsAccess(store::kTextDisplayModeSet, &mode);
  int16_t on = 1, off = 0;
  display::TextSettingsAccess(store::kTextDisplayForce, &on);
  EXPECT_EQ(display::TextDisplayMode(), 2);
  display::TextSettingsAccess(store::kTextDisplayRestore, &off);
  EXPECT_EQ(display::TextDisplayMode(), 0);
  // The current folder is put back before the temporary one is removed, or later tests would start
  // in a deleted folder.
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(folder);
}

// Sizes 1 to 12 in width 4 form the groups 1-4, 5-8 and 9-12. Mode 1 lists the group of the
// current size; mode -1 lists the same place in each group, so size 6, second in its group, gives
// 2, 6, 10.
TEST_F(DrawAttrsTest, SizeListsByGroup) {
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t.first = 1;
  t.last = 12;
  t.groupWidth = 4;
  struct Case {
    int16_t mode;
    int16_t current;
    std::vector<int16_t> sizes;
  } cases[] = {
      {1, 6, {5, 6, 7, 8}},
      {-1, 6, {2, 6, 10}},
      {0, 6, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
      {1, 12, {9, 10, 11, 12}},
      {-1, 43, {1, 5, 9}},  // outside the range: the current size becomes the first
  };
  for (const Case& c : cases) {
    display::DrawAttrsCurrent().size = c.current;
    display::SizeListBuild(c.mode);
    std::vector<int16_t> got;
    for (int16_t i = 1; i <= display::SizeListCount(); ++i)
      got.push_back(display::SizeListEntry(i));
    EXPECT_EQ(got, c.sizes) << "mode " << c.mode << " size " << c.current;
    EXPECT_EQ(display::SizeListMode(), c.mode);
  }
  // These checks read what the last case left: current size 1 and the list 1, 5, 9. Positions
  // count from 1, so 0 and 4 are outside.
  EXPECT_EQ(display::DrawAttrsCurrent().size, 1);
  EXPECT_EQ(display::SizeListEntry(0), -1);
  EXPECT_EQ(display::SizeListEntry(4), -1);
  EXPECT_EQ(display::SizeListFind(9), 3);
  EXPECT_EQ(display::SizeListFind(2), -1);

  // Group width 4 cut at the last size.
  t.last = 10;
  // Size 10 lies in the group 9-12, which now ends at 10 and leaves two entries.
  display::DrawAttrsCurrent().size = 10;
  display::SizeListBuild(1);
  EXPECT_EQ(display::SizeListCount(), 2);
}

TEST_F(DrawAttrsTest, SizeNamesTrimmedOrCentred) {
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t.first = 1;
  t.last = 3;
  // Names fill six bytes with no terminator, so exactly six are copied.
  std::memcpy(t.names[0], "M     ", 6);
  std::memcpy(t.names[1], "LL    ", 6);
  std::memcpy(t.names[2], "XXLONG", 6);
  display::SizeListBuild(0);
  char out[8];
  // Form 2 centres the name in six characters, with an odd space going to the right: "M" gets two
  // before and three after. Form 1 trims it.
  EXPECT_EQ(display::SizeListName(2, 2, out), 2);
  EXPECT_STREQ(out, "  LL  ");
  EXPECT_EQ(display::SizeListName(1, 2, out), 2);
  EXPECT_STREQ(out, "LL");
  display::SizeListName(2, 1, out);
  EXPECT_STREQ(out, "  M   ");
  display::SizeListName(2, 3, out);
  EXPECT_STREQ(out, "XXLONG");
  EXPECT_EQ(display::SizeListName(1, 4, out), -1);
}

}  // namespace
