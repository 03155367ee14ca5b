// Element tagging size by size with the picks and answers a user gives, and
// the pitches of the "input" items applied over the sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "display/element_names.h"
#include "files/size_settings.h"
#include "grading/checksheet/check_item_tagging.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_rows.h"
#include "grading/handlers_register.h"
#include "grading/tests/element_ref.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_heap.h"

namespace {

using grading::CheckSheet;
using grading::CheckSheetTable;
namespace ui = platform::ui;

class TaggingTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    grading::CheckSheetClear(grading::kGradingSheet);
    files::SizeCodeTable& z = files::SizeCodeTableCurrent();
    z.first = 1;
    z.last = 5;
    z.groupWidth = 0;
    store::DrawAttrsCurrent().size = 3;
    input_.pick = [this](const char* prompt, int16_t) {
      prompts_.emplace_back(prompt);
      if (picks_.empty()) return store::ValueEmpty();
      const int16_t n = picks_.front();
      picks_.pop_front();
      return Ref(n);
    };
    input_.point = [this](const char* prompt, int16_t) {
      prompts_.emplace_back(prompt);
      return store::ValueEmpty();
    };
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.emplace_back(text);
      if (answers_.empty()) return static_cast<int>(ui::IDCANCEL);
      const int a = answers_.front();
      answers_.pop_front();
      return a;
    };
    input_.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    grading::CheckSheetClear(grading::kGradingSheet);
    WorkValueTest::TearDown();
  }

  static store::ValueHandle Ref(int16_t n) { return gradingtest::ElementRef(n); }
  static int16_t Line(int16_t size, const char* name = nullptr) {
    store::ElementScratchBuffers sc;
    std::fill(sc.rec, sc.rec + 64, 0.0f);
    sc.rec[2] = 10.0f;
    sc.rec[3] = 10.0f;
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    if (name != nullptr) Name(n, name);
    return n;
  }
  static void Name(int16_t n, const char* name) {
    char six[8];
    std::memset(six, ' ', sizeof six);
    std::memcpy(six, name, std::strlen(name));
    int16_t count = 0;
    display::ElementNameQuery(2, six, &n, 0, &count);
  }
  static std::string NameOf(int16_t n) {
    char names[8] = {};
    int16_t count = 0;
    display::ElementNameQuery(1, names, &n, 0, &count);
    std::string s(names, 6);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
  }
  static void Row(int16_t kind, const char* tag, int16_t compute = 1) {
    char name[12], eight[8];
    uint8_t rec[grading::kCheckItemBytes] = {};
    int16_t flag = 0, row = 0;
    grading::CheckSheetItemTemplate(grading::kTemplateNew, &kind, &flag, name, eight, rec);
    std::memcpy(name, tag, std::strlen(tag));
    std::memcpy(eight, tag, std::strlen(tag));
    ASSERT_EQ(
        grading::CheckSheetRowIo(grading::kRowInsert, &kind, &compute, name, eight, rec, &row), 0);
  }
  static void Sizes(int count) {
    CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
    t.sizeCount = static_cast<int16_t>(count);
    for (int s = 0; s < count; ++s) t.sizeFlags[s] = 1;
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& p : prompts_) n += p.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  storetest::InputDouble input_;
  std::deque<int16_t> picks_;
  std::deque<int> answers_;
  std::vector<std::string> prompts_, boxes_;
};

// Mode 1 in sizes 1 to 3: in size 1 the first pick is named already and
// the user says Yes; in size 2 No and then an unnamed element; in size 3
// Cancel goes on with the next item; in size 4 everything is found.
TEST_F(TaggingTest, ModeOneNamesWhatIsNotFoundAskingBeforeRenaming) {
  Sizes(4);
  Row(grading::kItemEntity, "AB");
  Row(grading::kItemEntity, "OFF", 0);  // compute flag off: never asked for
  const int16_t a1 = Line(1, "ZZ");
  const int16_t a2named = Line(2, "YY"), a2 = Line(2);
  const int16_t a3named = Line(3, "XX");
  Line(4, "AB");
  Line(4, "OFF");
  picks_ = {a1, a2named, a2, a3named};
  answers_ = {ui::IDYES, ui::IDNO, ui::IDCANCEL};
  EXPECT_EQ(grading::CheckSheetElementTagging(grading::kTagUnnamed, nullptr), 0);
  EXPECT_EQ(NameOf(a1), "AB");
  EXPECT_EQ(NameOf(a2named), "YY");
  EXPECT_EQ(NameOf(a2), "AB");
  EXPECT_EQ(NameOf(a3named), "XX");
  ASSERT_EQ(boxes_.size(), 3u);
  EXPECT_EQ(boxes_[0], "Already named ZZ: name it anyway?");
  EXPECT_EQ(boxes_[2], "Already named XX: name it anyway?");
  // Four picks asked for, one "go on" click a size, size 4 included.
  EXPECT_EQ(Count("AB: pick AB in size"), 4);
  EXPECT_EQ(Count("Click to go on"), 4);
}

TEST_F(TaggingTest, ModesTwoToFiveNameMarkedReviewAndClear) {
  Sizes(2);
  Row(grading::kItemEntity, "AB");
  Row(grading::kItemEntity, "CD");
  const int16_t e1 = Line(1, "AB"), e2 = Line(2, "AB");
  const int16_t f1 = Line(1), f2 = Line(2);
  // Mode 2: only the marked row (CD) is asked for, in both sizes.
  const int16_t marks[grading::kCheckItemsMax] = {0, 1};
  picks_ = {f1, f2};
  grading::CheckSheetElementTagging(grading::kTagMarked, marks);
  EXPECT_EQ(NameOf(f1), "CD");
  EXPECT_EQ(NameOf(f2), "CD");
  EXPECT_EQ(Count("CD: pick CD"), 2);
  EXPECT_EQ(Count("AB: pick"), 0);
  // Mode 3 only clicks through the sizes.
  prompts_.clear();
  grading::CheckSheetElementTagging(grading::kTagReview, nullptr);
  EXPECT_EQ(prompts_, std::vector<std::string>(2, "Click to go on to the next size"));
  // Mode 4: the picked element of size 1 loses its name; size 2 ends at once.
  picks_ = {e1};
  grading::CheckSheetElementTagging(grading::kTagClear, nullptr);
  EXPECT_EQ(NameOf(e1), "");
  EXPECT_EQ(NameOf(e2), "AB");
  // Mode 5: Cancel keeps the names, OK clears them all.
  answers_ = {ui::IDCANCEL, ui::IDOK};
  grading::CheckSheetElementTagging(grading::kTagClearAll, nullptr);
  EXPECT_EQ(NameOf(e2), "AB");
  grading::CheckSheetElementTagging(grading::kTagClearAll, nullptr);
  EXPECT_EQ(NameOf(e2), "");
  EXPECT_EQ(NameOf(f1), "");
}

// Naming moves a name: the element of the size that had it loses it, so
// one element of a size carries it; the same name in another size stays.
TEST_F(TaggingTest, NamingMovesTheNameFromTheElementOfTheSizeThatHadIt) {
  Sizes(2);
  Row(grading::kItemEntity, "AR");
  const int16_t old1 = Line(1, "AR"), twin1 = Line(1, "AR"), old2 = Line(2, "AR");
  const int16_t new1 = Line(1), new2 = Line(2, "ZZ");
  // Mode 2 in both sizes: size 1 had the name twice (as older drawings
  // may), size 2 once; the new element of size 2 had another name.
  const int16_t marks[grading::kCheckItemsMax] = {1};
  picks_ = {new1, new2};
  grading::CheckSheetElementTagging(grading::kTagMarked, marks);
  EXPECT_EQ(NameOf(new1), "AR");
  EXPECT_EQ(NameOf(new2), "AR");
  EXPECT_EQ(NameOf(old1), "");
  EXPECT_EQ(NameOf(twin1), "");
  EXPECT_EQ(NameOf(old2), "");
  // Picking the element that has the name already keeps it there.
  picks_ = {new1};
  grading::CheckSheetElementTagging(grading::kTagMarked, marks);
  EXPECT_EQ(NameOf(new1), "AR");
  EXPECT_EQ(NameOf(new2), "AR");
  // Mode 1 with Yes on an element named otherwise, in a size where the name
  // is not found: nothing else loses a name.
  grading::CheckSheetClear(grading::kGradingSheet);
  Sizes(3);
  Row(grading::kItemEntity, "AR");
  const int16_t other3 = Line(3, "BB"), picked3 = Line(3, "CC");
  picks_ = {picked3};
  answers_ = {ui::IDYES};
  CheckSheet(grading::kGradingSheet).sizeFlags[0] = 0;
  CheckSheet(grading::kGradingSheet).sizeFlags[1] = 0;
  grading::CheckSheetElementTagging(grading::kTagUnnamed, nullptr);
  EXPECT_EQ(NameOf(picked3), "AR");
  EXPECT_EQ(NameOf(other3), "BB");
  EXPECT_EQ(NameOf(new1), "AR");
}

TEST_F(TaggingTest, PitchesStepOverTheFlaggedSizesFromTheCurrentOne) {
  struct Case {
    const char* what;
    std::vector<int16_t> flags;
    std::vector<float> values;
  } cases[] = {
      {"all flagged", {1, 1, 1, 1, 1}, {76, 78, 80, 82, 84}},
      {"size 4 not flagged", {1, 1, 1, 0, 1}, {76, 78, 80, 0, 82}},
      {"sizes 1 and 3 not flagged", {0, 1, 0, 1, 1}, {0, 78, 80, 82, 84}},
  };
  for (const Case& c : cases) {
    grading::CheckSheetClear(grading::kGradingSheet);
    Row(grading::kItemInput, "IN");
    Row(grading::kItemForm, "FO");
    CheckSheetTable& t = CheckSheet(grading::kGradingSheet);
    t.sizeCount = 6;
    for (int s = 0; s < 5; ++s) t.sizeFlags[s] = c.flags[static_cast<size_t>(s)];
    t.pitchBases[0] = 80.0f;
    t.pitchSteps[0] = 2.0f;
    t.values[0][5] = 7.0f;  // size 6 lies outside the size range
    t.values[1][0] = 5.0f;  // not an input item
    grading::CheckSheetPitchRun(grading::kPitchApply);
    EXPECT_EQ(std::vector<float>(t.values[0], t.values[0] + 5), c.values) << c.what;
    EXPECT_EQ(t.values[0][5], 7.0f) << c.what;
    EXPECT_EQ(t.values[1][0], 5.0f) << c.what;
  }
  // No input item: nothing is applied and the screen does not open.
  grading::CheckSheetClear(grading::kGradingSheet);
  Row(grading::kItemForm, "FO");
  CheckSheet(grading::kGradingSheet).pitchBases[0] = 80.0f;
  grading::CheckSheetPitchRun(grading::kPitchApply);
  grading::CheckSheetPitchRun(grading::kPitchScreen);
  EXPECT_EQ(CheckSheet(grading::kGradingSheet).values[0][2], 0.0f);
}

}  // namespace
