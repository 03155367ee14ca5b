// The element-name mode: pick symbols named by element names, scalars
// named by check-sheet tags, the recorder finding a named element's symbol,
// and the menu command that turns the mode on and shows the names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/element_names.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_element_names.h"
#include "macros/record/macro_menu.h"
#include "macros/record/macro_play.h"
#include "macros/record/macro_record.h"
#include "macros/tests/macro_fixture.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/macro_state.h"
#include "store/values/value_lists.h"

namespace macros {
namespace {

using macrotest::MacroTest;

// The first three tests store lines in the drawing or answers for the check sheet, then ask the
// macro lookups for a symbol with the mode off and again with it on, so that the difference is the
// mode's alone. The mode is one field of store::MacroState() and is turned on through
// MacroMenuRun, which has to come after Start because a new start clears it. Answers come from the
// fixture's queue of typed texts, and its list of prompts shows whether the user was asked. The
// last test follows the mode and the display of the names through the end of the facility.
constexpr int16_t kElementNamesGroup = 18;

class MacroElementNames : public MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    // The fixture's Line stores its elements with size 1, so this makes them elements of the
    // current size, whatever an earlier test left here.
    store::DrawAttrsCurrent().size = 1;
  }
  void TearDown() override {
    // The item function outlives the test that set it, so it is emptied here and cannot answer for
    // a later test.
    MacroSheetItemSet({});
    MacroTest::TearDown();
  }
  static store::ValueHandle Ref(int16_t element, float x, float y) {
    return geometry::ElementRefValueMake(1, 1, element, x, y);
  }
  static void Name(int16_t element, const char* name) {
    // The name goes in as eight characters padded with blanks and without a terminator, so "front"
    // is followed by three blanks. A name longer than eight characters would overrun the array.
    char names[8];
    std::memset(names, ' ', sizeof names);
    std::memcpy(names, name, std::strlen(name));
    int16_t count = 1;
    display::ElementNameQuery(2, names, &element, 0, &count);
  }
  static int16_t ElementOf(store::ValueHandle v) {
    int16_t file = 0, element = 0;
    // Just the first item of the value is read, and 0 comes back when no element number is
    // written.
    store::ValueElementRef(store::ValueListItems(v, 1, 1), file, element);
    return element;
  }
  static int16_t SizeTwoLine() {
    // The same attributes as the fixture's Line except for the first, the size, which is 2 here
    // and so differs from the current size 1.
    int16_t attrs[store::kAttrCount] = {2, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = 0, sc.rec[1] = 20, sc.rec[2] = 10, sc.rec[3] = 20;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
};

TEST_F(MacroElementNames, APickSymbolThatHoldsNothingNamesTheElementOfTheCurrentSize) {
  const int16_t front = Line(0, 0, 10, 0), back = Line(0, 5, 10, 5);
  const int16_t other = SizeTwoLine();
  Name(front, "front");
  Name(back, "back");
  Name(other, "other");
  Start();
  Add(kListPick, "@back");  // an entry with no value yet
  store::MacroState().runState = store::kMacroPlaying;

  store::ValueHandle v{};
  EXPECT_EQ(MacroSymbolValue("@front", 6, kListPick, &v), 1) << "the mode is off: asked";
  // Set again before a lookup so that it starts from playing, whatever asking did to the run state
  // in the lookup before.
  store::MacroState().runState = store::kMacroPlaying;

  MacroMenuRun(kElementNamesGroup, 1, nullptr, 0);
  // The cases below mean nothing with the mode off, so the test stops here if the command failed
  // to set it.
  ASSERT_EQ(store::MacroState().elementNameMode, 1);
  struct Case {
    const char* token;
    int16_t element;  // 0: asked
  } cases[] = {
      {"@front", front},  // no entry: one is added
      {"@back", back},    // an entry without a value takes the element
      {"@Lback", back},   // a side letter before the name
      {"@other", 0},      // named, but in another size
      {"@none", 0},       // no element bears the name
  };
  for (const Case& c : cases) {
    store::MacroState().runState = store::kMacroPlaying;
    // Emptied so that the element of the case before cannot pass for this one's.
    v = {};
    const int16_t r =
        MacroSymbolValue(c.token, static_cast<int16_t>(std::strlen(c.token)), kListPick, &v);
    if (c.element == 0) {
      // For @other the element exists but was stored with size 2 while the current size is 1, so
      // the lookup ends like the one for a name that no element bears.
      EXPECT_EQ(r, 1) << c.token;
      continue;
    }
    ASSERT_EQ(r, 0) << c.token;
    EXPECT_EQ(ElementOf(v), c.element) << c.token;
  }
  int16_t index = 0;
  // MacroSymbolFind returns the number of the list, or -1 when the name is missing, and sets a
  // position counted from 0. List numbers count from 1, hence the minus one when the lists are
  // indexed.
  ASSERT_EQ(MacroSymbolFind("@front", 6, kListPick, &index), kListPick);
  EXPECT_EQ(Macro().lists[kListPick - 1][index].comment, -1) << "added without a comment";
  EXPECT_EQ(MacroSymbolFind("@other", 6, kListPick, &index), -1) << "nothing bound, nothing added";
}

TEST_F(MacroElementNames, AScalarWithoutAnEntryNamesTheCheckSheetItemOfItsTag) {
  // The tag arrives without its leading @, so the scalar @waist asks for "waist". Returning false
  // says that the sheet has no such item.
  MacroSheetItemSet([](const std::string& tag, float* value) {
    if (tag != "waist") return false;
    *value = 68.5f;
    return true;
  });
  Start();
  store::MacroState().runState = store::kMacroPlaying;
  int16_t whole = 0;
  float value = 0;
  typed_ = {"12", ""};  // the mode is off: the value and no comment are typed
  ASSERT_EQ(MacroScalarGet("@waist", 1, 6, &whole, &value), 0);
  EXPECT_FLOAT_EQ(value, 12.0f);
  EXPECT_EQ(prompts_.size(), 2u);

  // The first half kept @waist as 12. With that entry still there the lookup would have no reason
  // to turn to the check sheet.
  Reset();
  Start();
  MacroMenuRun(kElementNamesGroup, 1, nullptr, 0);
  // Reset leaves the fixture's own members alone, so the two prompts of the first half would still
  // be listed.
  prompts_.clear();
  ASSERT_EQ(MacroScalarGet("@waist", 1, 6, &whole, &value), 0);
  EXPECT_FLOAT_EQ(value, 68.5f);
  // The whole number is the value with its fraction cut off, 68.5 giving 68.
  EXPECT_EQ(whole, 68);
  EXPECT_TRUE(prompts_.empty()) << "nothing asked";
  EXPECT_FLOAT_EQ(ScalarValue("@waist"), 68.5f) << "kept as a scalar";
  typed_ = {"3", ""};
  ASSERT_EQ(MacroScalarGet("@hip", 1, 4, &whole, &value), 0) << "no item bears it: asked";
  EXPECT_FLOAT_EQ(value, 3.0f);
}

TEST_F(MacroElementNames, ARecordedPickOfANamedElementFindsTheSymbolOfItsName) {
  const int16_t front = Line(0, 0, 10, 0), plain = Line(0, 5, 10, 5);
  Name(front, "front");
  Start();
  // The order of these three calls fixes the positions checked below: @zp1 at 0, @front at 1 and
  // @zp2 at 2. @front has a name but no value, so with the mode on it can be found by the
  // element's name alone.
  ASSERT_EQ(MacroPickSet("@zp1", 4, Ref(front, 5, 0)), 0);
  Add(kListPick, "@front");
  ASSERT_EQ(MacroPickSet("@zp2", 4, Ref(plain, 5, 5)), 0);
  int16_t index = -1;
  EXPECT_EQ(MacroValueSymbolFind(Ref(front, 5, 0), kListPick, &index), 0);
  EXPECT_EQ(index, 0) << "the mode is off: the symbol bound to it";

  MacroMenuRun(kElementNamesGroup, 1, nullptr, 0);
  EXPECT_EQ(MacroValueSymbolFind(Ref(front, 5, 0), kListPick, &index), 0);
  EXPECT_EQ(index, 1) << "the symbol of its name";
  EXPECT_EQ(MacroValueSymbolFind(Ref(plain, 5, 5), kListPick, &index), 0);
  EXPECT_EQ(index, 2) << "an element without a name as before";
}

TEST_F(MacroElementNames, TheCommandShowsTheNamesAndTheFacilityEndsBoth) {
  Start();
  MacroMenuRun(kElementNamesGroup, 1, nullptr, 0);
  EXPECT_EQ(store::MacroState().elementNameMode, 1);
  EXPECT_TRUE(display::ElementNamesShown());
  MacroFacilityEnd();
  EXPECT_FALSE(display::ElementNamesShown());
  Start();
  // The mode is checked only after the new start, while the display of the names has to be off as
  // soon as the facility ends.
  EXPECT_EQ(store::MacroState().elementNameMode, 0) << "a new start clears the mode";
}

}  // namespace
}  // namespace macros
