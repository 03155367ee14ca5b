// The sleeve tool's element tags on a small pattern: which positions get
// which names, notch rows that skip other elements, the vent, the armhole
// tables collected and cleared side by side, and the current size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geometry/values/value_measure.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/sleeve_tags.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

using store::ValueHandle;

// Each test stores elements in the work store, passes their numbers to the tagging call as a list
// of references, and reads the names back from the store. The state record only supplies the
// settings the naming depends on, such as the vent length and the dart count.
class SleeveTagsTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override { WorkValueTest::SetUp(); }
  // The tool run's working record, fresh for each test.
  SleeveToolState state_;
  // A stored element of the kind in the grading size (the current one when
  // 0); its number.
  static int16_t Stored(int16_t kind, int16_t size = 0) {
    int16_t attrs[store::kAttrCount] = {
        size != 0 ? size : store::DrawAttrsCurrent().size, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    // One record serves lines and notch marks alike, since these tests look only at names and
    // numbers, not at shape.
    const float rec[10] = {0, 0, 10, 0, 5, 1, 5, -1, 5, 0};
    std::memcpy(sc.rec, rec, sizeof rec);
    int16_t n = 0;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns a number.
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // The order of the numbers matters: the first entry is position 1 for the tagging, so n[4] in a
  // test is the fifth name of its row.
  static ValueHandle ListOf(const std::vector<int16_t>& numbers) {
    ValueHandle list = store::ValueEmpty();
    for (int16_t n : numbers)
      list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, n, 0, 0));
    return list;
  }
  static std::vector<int16_t> Lines(int n) {
    std::vector<int16_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Stored(store::kKindLine));
    return out;
  }
  // A stored name is six bytes with no terminator, as "obwaki" fills them all. The explicit length
  // keeps trailing zeros in the string, so it compares equal only to a text padded by Tag.
  static std::string Name(int16_t n) {
    char name[6] = {};
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoName, name);
    return std::string(name, 6);
  }
  // Pads with zeros to six bytes: "fah1" becomes those four letters and two zeros, and "" becomes
  // six zeros, the form of an element without a name.
  static std::string Tag(const char* t) {
    return (std::string(t) + std::string(6, '\0')).substr(0, 6);
  }
  static std::vector<int16_t> Numbers(ValueHandle list) {
    std::vector<int16_t> out;
    for (const ValueHandle v : store::ValueListHandles(list)) {
      int16_t file = 0, n = 0;
      store::ValueElementRef(v, file, n);
      out.push_back(n);
    }
    return out;
  }
};

TEST_F(SleeveTagsTest, TheOuterPieceNamesItsVentOnlyWhenThereIsOne) {
  // The two lengths sit on either side of the limit. At 0.001 there is no vent and "oskuch" is
  // fifth; at 0.0011 "obaki" takes the fifth place and moves "oskuch" to the sixth.
  const struct {
    float vent;
    const char* fifth;
    const char* sixth;
  } cases[] = {{0.001f, "oskuch", ""}, {0.0011f, "obaki", "oskuch"}};
  for (const auto& c : cases) {
    state_.item.ventLength = c.vent;
    const std::vector<int16_t> n = Lines(6);
    SleeveElementTags(state_, kTagsTwoPiece, 1, ListOf(n));
    EXPECT_EQ(Name(n[0]), Tag("ofslb"));
    EXPECT_EQ(Name(n[3]), Tag("obwaki"));
    EXPECT_EQ(Name(n[4]), Tag(c.fifth)) << c.vent;
    EXPECT_EQ(Name(n[5]), Tag(c.sixth)) << c.vent;
    // Clearing gets an empty list, so it has to find the tagged elements by itself.
    SleeveElementTags(state_, kTagsClear, 0, store::ValueEmpty());
    for (int16_t k : n) EXPECT_EQ(Name(k), Tag("")) << "cleared";
  }
}

TEST_F(SleeveTagsTest, NotchRowsNameNotchMarksByPosition) {
  // Row 6 has blank names at its third and sixth places.
  std::vector<int16_t> marks;
  for (int i = 0; i < 7; ++i) marks.push_back(Stored(store::kKindNotchMark));
  SleeveElementTags(state_, kTagsTwoPiece, 6, ListOf(marks));
  // Blank names are really written: the third is six spaces, the sixth three spaces and three
  // zeros. Both differ from the seventh mark, which lies past the named places and stays all
  // zeros.
  const char* row6[7] = {"owaij1", "owaij2", "      ", "owaij3", "owaij4", "   ", ""};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Name(marks[i]), Tag(row6[i])) << i;
  // A line in a notch list keeps its place but gets no name.
  const std::vector<int16_t> mixed = {Stored(store::kKindNotchMark), Stored(store::kKindLine),
                                      Stored(store::kKindNotchMark)};
  SleeveElementTags(state_, kTagsTwoPiece, 4, ListOf(mixed));
  EXPECT_EQ(Name(mixed[0]), Tag("osaij1"));
  EXPECT_EQ(Name(mixed[1]), Tag(""));
  // "osaij3", not "osaij2": the line between the marks used up the second name.
  EXPECT_EQ(Name(mixed[2]), Tag("osaij3"));
}

TEST_F(SleeveTagsTest, TheOnePieceOutlineFollowsItsDarts) {
  state_.item.onePieceDarts = 1;
  const std::vector<int16_t> n = Lines(14);
  SleeveElementTags(state_, kTagsOnePiece, 1, ListOf(n));
  EXPECT_EQ(Name(n[3]), Tag("obuwki"));
  EXPECT_EQ(Name(n[7]), Tag("")) << "position 8 is not named with one dart";
  EXPECT_EQ(Name(n[10]), Tag("ovlin"));
  EXPECT_EQ(Name(n[13]), Tag("oelbo"));
  // With four darts the outline gets no names, not even at the first position.
  state_.item.onePieceDarts = 4;
  const std::vector<int16_t> none = Lines(2);
  SleeveElementTags(state_, kTagsOnePiece, 1, ListOf(none));
  EXPECT_EQ(Name(none[0]), Tag(""));
}

TEST_F(SleeveTagsTest, ArmholeTablesAreCollectedFrontThenBack) {
  const std::vector<int16_t> front = Lines(3), back = Lines(1);
  SleeveElementTags(state_, kTagsArmholeElements, 1, ListOf(front));
  SleeveElementTags(state_, kTagsArmholeElements, 2, ListOf(back));
  // The third argument picks the side: 1 is the front, 2 the back, and 0 both with the front
  // first.
  EXPECT_EQ(Numbers(SleeveElementTags(state_, kTagsElementsCollect, 0, store::ValueEmpty())),
            (std::vector<int16_t>{front[0], front[1], front[2], back[0]}));
  EXPECT_EQ(Numbers(SleeveElementTags(state_, kTagsElementsCollect, 2, store::ValueEmpty())),
            (std::vector<int16_t>{back[0]}));
  // Only "fah1" and "fah3" left: two elements.
  char blank[6] = {};
  // Erasing the middle name leaves a gap in the numbering, which collecting must step over instead
  // of stopping there.
  store::ElementInfoIo(1, store::kInfoWrite, front[1], store::kInfoName, blank);
  EXPECT_EQ(Numbers(SleeveElementTags(state_, kTagsElementsCollect, 1, store::ValueEmpty())),
            (std::vector<int16_t>{front[0], front[2]}));
  // Notch marks of both sides, then the front's tags cleared.
  const std::vector<int16_t> notches = {Stored(store::kKindNotchMark),
                                        Stored(store::kKindNotchMark)};
  SleeveElementTags(state_, kTagsArmholeNotches, 2, ListOf(notches));
  EXPECT_EQ(Numbers(SleeveElementTags(state_, kTagsNotchesCollect, 0, store::ValueEmpty())),
            notches);
  // Clearing side 1 must leave the back alone, both its line tag and its notch tag.
  SleeveElementTags(state_, kTagsArmholeClear, 1, store::ValueEmpty());
  EXPECT_EQ(Name(front[0]), Tag(""));
  EXPECT_EQ(Name(back[0]), Tag("bah1"));
  EXPECT_EQ(Name(notches[0]), Tag("barmu"));
}

TEST_F(SleeveTagsTest, TheCurrentSizeAndTheHighestNumberCount) {
  const int16_t size = store::DrawAttrsCurrent().size;
  // Gives a size that differs from the current one: 2 when that is 1, otherwise 1.
  const int16_t other = static_cast<int16_t>(size == 1 ? 2 : 1);
  const int16_t low = Stored(store::kKindLine), high = Stored(store::kKindLine);
  const int16_t elsewhere = Stored(store::kKindLine, other);
  for (int16_t n : {low, high, elsewhere}) {
    char name[6] = {'f', 'a', 'h', '1', 0, 0};
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoName, name);
  }
  // The element of the other size was stored last but is passed over; of the two in the current
  // size, the later one wins.
  EXPECT_EQ(SleeveTagFind("fah1"), high);
  EXPECT_EQ(SleeveTagFind("fah2"), 0);
}

}  // namespace
}  // namespace sleeve
