// Seam element colours set record by record, remembered and put back, and
// the lookups from pattern edges to their records, on two pieces made by the
// test: a rectangle graded into sizes 2 and 3 and an L in size 1 only, with
// one window showing sizes 1 and 2.
#include "seams/records/seam_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "display/views/view.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_ops.h"
#include "store/files/work_file.h"
#include "store/values/value_lists.h"

namespace {

using seamtest::Piece;

class SeamColoursTest : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    display::ViewTableReset();
    display::ViewLayoutArrange(1);
    display::ViewSizesShow(1, 1, 1, 2);
    rect_ = Rectangle(0, 0, {1, 2, 3});
    l_ = LShape(30, 0, {1});
    for (Piece* p : {&rect_, &l_}) {
      // Seam lines are generated elements owned by their record; the
      // rectangle's first corner carries a corner mark in colour 2.
      for (int16_t line : p->seamLines.at(1))
        seams::EntryOwnerWrite(line, seams::kOwnerCodeSeam, p->record, -1);
    }
    mark_ = Line({0, -1}, {-1, 0});
    seams::EntryOwnerWrite(mark_, seams::kOwnerCodeSeam, rect_.record, -1);
    ColourSet(mark_, 2);
    seams::SeamAllowanceRecord r;
    ASSERT_TRUE(seams::SeamRecordRead(rect_.record, r));
    r.cornerMark[0] = mark_;
    ASSERT_TRUE(seams::SeamRecordWrite(rect_.record, r));
  }
  static void ColourSet(int16_t n, int16_t colour) {
    store::ElementUpdate(store::kUpdateColour, 1, 0, &n, colour, nullptr, nullptr);
  }
  static int16_t ColourOf(int16_t n) { return Keys(n).colour; }
  static int16_t RecordColour(int16_t record) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(record, r));
    return r.colour;
  }
  static store::ValueHandle List(const std::vector<int16_t>& elements) {
    store::ValueHandle v = store::ValueEmpty();
    for (int16_t n : elements) v = store::ValueListAppend(v, Ref(n));
    return v;
  }

  Piece rect_, l_;
  int16_t mark_ = 0;
  // The colours a remembering call kept, as easy grading keeps them.
  std::vector<seams::SeamColourRow> remembered_;
};

TEST_F(SeamColoursTest, LinesOfEveryRecordInTheShownSizes) {
  EXPECT_EQ(seams::SeamLinesDisplaySet(seams::kColoursLines, store::ValueEmpty(), 5, remembered_),
            0);
  for (const Piece* p : {&rect_, &l_}) {
    EXPECT_EQ(RecordColour(p->record), 5);
    for (int16_t line : p->seamLines.at(1)) EXPECT_EQ(ColourOf(line), 5) << line;
  }
  for (int16_t line : rect_.seamLines.at(2)) EXPECT_EQ(ColourOf(line), 5) << "a shown size";
  for (int16_t line : rect_.seamLines.at(3)) EXPECT_EQ(ColourOf(line), 7) << "a size not shown";
  for (int16_t edge : rect_.edges.at(1)) EXPECT_EQ(ColourOf(edge), 7) << "edges are not seam lines";
  EXPECT_EQ(ColourOf(mark_), 2) << "kind 1 leaves the marks";
}

TEST_F(SeamColoursTest, PicksStandForTheirRecords) {
  // An edge of the L stands for its seam line; the rectangle is not picked.
  seams::SeamLinesDisplaySet(seams::kColoursLines, List({l_.edges.at(1)[2]}), 4, remembered_);
  EXPECT_EQ(RecordColour(l_.record), 4);
  EXPECT_EQ(RecordColour(rect_.record), 3);
  EXPECT_EQ(ColourOf(rect_.seamLines.at(1)[0]), 7);
  // A graded copy of a seam line has no owner record: its master's counts.
  seams::SeamLinesDisplaySet(seams::kColoursLines, List({rect_.seamLines.at(2)[1]}), 6,
                             remembered_);
  EXPECT_EQ(RecordColour(rect_.record), 6);
  EXPECT_EQ(ColourOf(rect_.seamLines.at(1)[3]), 6);
  // Kind 2 colours the corner mark only.
  seams::SeamLinesDisplaySet(seams::kColoursMarks, List({rect_.seamLines.at(1)[0]}), 1,
                             remembered_);
  EXPECT_EQ(ColourOf(mark_), 1);
  EXPECT_EQ(RecordColour(rect_.record), 6);
}

TEST_F(SeamColoursTest, RememberedColoursComeBack) {
  seams::SeamLinesDisplaySet(seams::kColoursLines, store::ValueEmpty(), 3, remembered_);
  seams::SeamLinesDisplaySet(seams::kColoursRemember, store::ValueEmpty(), 0, remembered_);
  ASSERT_EQ(remembered_.size(), 2u);
  EXPECT_EQ(remembered_[0].record, rect_.record);
  EXPECT_EQ(remembered_[0].markColour, 2);
  EXPECT_EQ(remembered_[1].markColour, 0) << "no corner mark";
  seams::SeamLinesDisplaySet(seams::kColoursLines, store::ValueEmpty(), 0, remembered_);
  seams::SeamLinesDisplaySet(seams::kColoursMarks, store::ValueEmpty(), 0, remembered_);
  EXPECT_EQ(ColourOf(rect_.seamLines.at(2)[0]), 0);
  EXPECT_EQ(ColourOf(mark_), 0);
  seams::SeamLinesDisplaySet(seams::kColoursLines, store::ValueEmpty(), -1, remembered_);
  seams::SeamLinesDisplaySet(seams::kColoursMarks, store::ValueEmpty(), -1, remembered_);
  for (const Piece* p : {&rect_, &l_}) {
    EXPECT_EQ(RecordColour(p->record), 3);
    for (int16_t size : {int16_t{1}, int16_t{2}}) {
      if (p->seamLines.count(size) == 0) continue;
      for (int16_t line : p->seamLines.at(size)) EXPECT_EQ(ColourOf(line), 3) << line;
    }
  }
  for (int16_t line : rect_.seamLines.at(3)) EXPECT_EQ(ColourOf(line), 7);
  EXPECT_EQ(ColourOf(mark_), 2);
}

TEST_F(SeamColoursTest, WindowsOfTheReferencePatternAreLeftAlone) {
  store::ViewWorkFileAccessorSet(
      [](int16_t mode, int16_t, int16_t) -> int16_t { return mode == 4 ? 2 : 1; });
  seams::SeamLinesDisplaySet(seams::kColoursLines, store::ValueEmpty(), 5, remembered_);
  seams::SeamLinesDisplaySet(seams::kColoursRemember, store::ValueEmpty(), 0, remembered_);
  store::ViewWorkFileAccessorSet(nullptr);
  EXPECT_EQ(RecordColour(rect_.record), 3);
  EXPECT_EQ(ColourOf(rect_.seamLines.at(1)[0]), 7);
  EXPECT_TRUE(remembered_.empty());
}

TEST_F(SeamColoursTest, SeamLineOfAnEdgeAndRecordsOfEdges) {
  EXPECT_EQ(seams::SeamLineOfEdgeFind(rect_.edges.at(1)[2]), rect_.seamLines.at(1)[2]);
  EXPECT_EQ(seams::SeamLineOfEdgeFind(rect_.edges.at(3)[2]), rect_.seamLines.at(1)[2])
      << "a graded copy answers through its master";
  EXPECT_EQ(seams::SeamLineOfEdgeFind(Line({50, 50}, {60, 60})), 0);

  struct Case {
    const char* name;
    std::vector<int16_t> list;
    std::vector<int16_t> records, flags;
    int16_t result;
  };
  const std::vector<Case> cases = {
      {"an edge and its seam line",
       {rect_.edges.at(1)[0], rect_.seamLines.at(1)[0]},
       {rect_.record},
       {0},
       0},
      {"edges of both pieces",
       {l_.edges.at(1)[1], rect_.edges.at(1)[3]},
       {rect_.record, l_.record},
       {1, 1},
       0},
      {"a seam line alone", {rect_.seamLines.at(1)[0]}, {}, {}, 1},
      {"nothing", {}, {}, {}, 1},
  };
  // The records listed once and handed to each query answer alike; a
  // listed number that is not a live record (an edge, a deleted record) is
  // passed over.
  const std::vector<int16_t> listed = seams::SeamRecordsListed();
  EXPECT_EQ(listed, (std::vector<int16_t>{std::min(rect_.record, l_.record),
                                          std::max(rect_.record, l_.record)}));
  std::vector<int16_t> withOthers = listed;
  withOthers.insert(withOthers.begin(), rect_.edges.at(1)[0]);
  withOthers.push_back(static_cast<int16_t>(store::WorkFileSlot(1).elementCount + 5));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int16_t> records, flags;
    EXPECT_EQ(seams::SeamRecordsOfEdges(List(c.list), records, flags), c.result);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(flags, c.flags);
    for (const std::vector<int16_t>* given :
         std::initializer_list<const std::vector<int16_t>*>{&listed, &withOthers}) {
      EXPECT_EQ(seams::SeamRecordsOfEdges(List(c.list), *given, records, flags), c.result);
      EXPECT_EQ(records, c.records);
      EXPECT_EQ(flags, c.flags);
    }
  }
  // A deleted record is no longer found through the list made before.
  ASSERT_EQ(store::ElementDelete(1, l_.record), 0);
  std::vector<int16_t> records, flags;
  EXPECT_EQ(seams::SeamRecordsOfEdges(List({l_.edges.at(1)[1], rect_.edges.at(1)[3]}), listed,
                                      records, flags),
            0);
  EXPECT_EQ(records, (std::vector<int16_t>{rect_.record}));
  EXPECT_EQ(flags, (std::vector<int16_t>{1}));
}

}  // namespace
