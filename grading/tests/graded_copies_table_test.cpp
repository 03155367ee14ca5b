// The copy search of a list of elements and the grading groups that tie
// per-size elements together, on lines whose sizes and groups are set here.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "geometry/values/value_measure.h"
#include "grading/run/graded_copies_find.h"
#include "grading/run/graded_copies_table.h"
#include "grading/tests/graded_piece.h"
#include "platform/sync.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/work_store_fixture.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"

namespace {

class GradedCopiesTableTest : public storetest::WorkValueTest {
 protected:
  static int16_t LineIn(int16_t size, float y, int16_t group, float length = 10) {
    const int16_t n = gradingtest::Line(0, y, length, y, size);
    if (group != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &group);
    return n;
  }
  static int16_t GroupOf(int16_t n) {
    int16_t g = 0;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoMaster, &g);
    return g;
  }
};

TEST_F(GradedCopiesTableTest, CopiesByGroupAndNearestMidPoint) {
  const int16_t master = LineIn(3, 0, 0);  // group 0: its own master
  const int16_t copy2 = LineIn(2, 1, master);
  const int16_t far4 = LineIn(4, 5, master);
  const int16_t near4 = LineIn(4, 2, master);
  LineIn(5, 0, 0);  // group 0 in another size: not a copy
  const int16_t tieA = LineIn(1, -3, master);
  LineIn(1, 3, master);  // the same distance, a higher number
  int16_t reference = 0;
  std::vector<grading::LinkedCopiesRow> rows;
  EXPECT_EQ(grading::GradedCopiesListFind({master}, 0, reference, rows), 4);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(reference, 3);
  EXPECT_EQ(rows[0].copy[3], master);
  EXPECT_EQ(rows[0].copy[2], copy2);
  EXPECT_EQ(rows[0].copy[4], near4) << "nearer mid point than " << far4;
  EXPECT_EQ(rows[0].copy[1], tieA) << "a tie goes to the lower number";
  EXPECT_EQ(rows[0].copy[5], 0);
  // A size filter: that size only; the reference stays the master's size.
  EXPECT_EQ(grading::GradedCopiesListFind({copy2}, 4, reference, rows), 1);
  EXPECT_EQ(rows[0].copy[4], near4);
  EXPECT_EQ(rows[0].copy[3], 0);
  EXPECT_EQ(reference, 3);
}

// The 9999 limit and the kinds a copy may be: a lone copy counts only when
// its mid point lies less than 9999 from its master's, whatever its kind; of
// two in one size the nearer within the limit wins. A master listed twice
// gets the same copies in both rows.
TEST_F(GradedCopiesTableTest, CopiesWithinTheLimitWhateverTheirKind) {
  const int16_t master = LineIn(3, 0, 0);  // mid point (5, 0)
  auto tie = [master](int16_t n) {
    int16_t group = master;
    store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoMaster, &group);
    return n;
  };
  auto curveIn = [&](int16_t size, float y) {
    return tie(gradingtest::Curve({{0, y}, {5, y}, {10, y}}, size));
  };
  const struct {
    const char* what;
    int16_t size;
    int16_t element;
    bool taken;
  } cases[] = {
      {"a line 9998.5 away", 2, LineIn(2, 9998.5f, master), true},
      {"a line 9999 away", 4, LineIn(4, 9999, master), false},
      {"a line 12000 away", 5, LineIn(5, 12000, master), false},
      {"a curve near", 6, curveIn(6, 2), true},
      {"a curve 12000 away", 7, curveIn(7, 12000), false},
      {"a notch mark near", 8,
       tie(gradingtest::StoreElement(store::kKindNotchMark, 8, {5, 1, 6, 1})), true},
  };
  // Two in one size: both past the limit give none; else the nearer.
  LineIn(9, 10000, master);
  LineIn(9, 20000, master);
  LineIn(10, 30000, master);
  const int16_t near10 = LineIn(10, 4, master);
  int16_t reference = 0;
  std::vector<grading::LinkedCopiesRow> rows;
  EXPECT_EQ(grading::GradedCopiesListFind({master, master}, 0, reference, rows), 2 * 5);
  ASSERT_EQ(rows.size(), 2u);
  for (const grading::LinkedCopiesRow& row : rows) {
    for (const auto& c : cases)
      EXPECT_EQ(row.copy[static_cast<size_t>(c.size)], c.taken ? c.element : 0) << c.what;
    EXPECT_EQ(row.copy[3], master);
    EXPECT_EQ(row.copy[9], 0) << "two past the limit";
    EXPECT_EQ(row.copy[10], near10) << "the nearer of two";
  }
  EXPECT_EQ(reference, 3);
}

// One element's copies by its master, size by size: an element tied to a
// master finds the master and every copy; one never tied finds itself; a
// deleted one finds nothing.
TEST_F(GradedCopiesTableTest, TheCopiesOfOneElementByItsMaster) {
  int16_t master = LineIn(3, 0, 0);
  store::ElementInfoIo(1, store::kInfoWrite, master, store::kInfoMaster, &master);
  const int16_t copy2 = LineIn(2, 1, master);
  const int16_t copy5 = LineIn(5, 2, master);
  const int16_t alone = LineIn(4, 9, 0);
  const int16_t gone = LineIn(6, 3, master);
  store::ElementDelete(1, gone);
  std::array<int16_t, grading::kGradedSizes + 1> table{};
  int16_t size = 0;
  const struct {
    const char* what;
    int16_t element, result, size;
    std::vector<std::pair<int, int16_t>> copies;
  } cases[] = {
      {"a copy finds the master and the other copies",
       copy2,
       0,
       2,
       {{2, copy2}, {3, master}, {5, copy5}}},
      {"never tied: itself", alone, 0, 4, {{4, alone}}},
      {"deleted: nothing", gone, 1, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(grading::GradedCopiesFind(c.element, table, size), c.result) << c.what;
    EXPECT_EQ(size, c.size) << c.what;
    std::vector<std::pair<int, int16_t>> got;
    for (int s = 1; s <= grading::kGradedSizes; ++s)
      if (table[static_cast<size_t>(s)] != 0) got.emplace_back(s, table[static_cast<size_t>(s)]);
    EXPECT_EQ(got, c.copies) << c.what;
  }
}

TEST_F(GradedCopiesTableTest, OneCopyGivesItsSizeAndLongListsAreRefused) {
  // A master outside the graded sizes has no column: its one copy, in size
  // 8, is the only one found, and its size becomes the reference.
  const int16_t master = LineIn(150, 0, 0);
  const int16_t copy = LineIn(8, 1, master);
  int16_t reference = 0;
  std::vector<grading::LinkedCopiesRow> rows;
  EXPECT_EQ(grading::GradedCopiesListFind({copy}, 0, reference, rows), 1);
  EXPECT_EQ(rows[0].copy[8], copy);
  EXPECT_EQ(reference, 8) << "one element, no filter, one copy: that copy's size";
  const std::vector<int16_t> many(grading::kGradedCopiesMax + 1, copy);
  EXPECT_EQ(grading::GradedCopiesListFind(many, 0, reference, rows), 0);
  EXPECT_TRUE(rows.empty());
}

// Mid points are kept from one search to the next: a copy moved between
// two searches is seen where it now lies, whether the move rewrote its
// record in place (undo off), stored it anew (undo on), or an undo took it
// back.
TEST_F(GradedCopiesTableTest, ASearchSeesWhatMovedSinceTheLastOne) {
  platform::RuntimeFolderSet(folder_);
  store::UndoControl(store::kUndoLevelsSet, 1);
  ASSERT_EQ(store::UndoJournalOpen(), 0);
  store::UndoControl(store::kUndoCommandBegin, 0);
  const int16_t master = LineIn(3, 0, 0);  // mid point (5, 0)
  const int16_t lone = LineIn(4, 1, master);
  const int16_t nearer = LineIn(5, 2, master);
  const int16_t farther = LineIn(5, 5, master);
  auto moveTo = [](int16_t n, float y) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = 0;
    sc.rec[1] = y;
    sc.rec[2] = 10;
    sc.rec[3] = y;
    int16_t number = n;
    ASSERT_EQ(store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux), 0);
  };
  const struct {
    const char* what;
    std::function<void()> change;
    int16_t size4, size5;
  } steps[] = {
      {"as stored", [] {}, lone, nearer},
      {"moved, undo on",
       [&] {
         store::UndoControl(store::kUndoCommandBegin, 0);
         moveTo(lone, 12000);
         moveTo(nearer, 8);
       },
       0, farther},
      {"undone", [] { store::UndoControl(store::kUndoBack, 0); }, lone, nearer},
      {"moved in place, undo off",
       [&] {
         store::UndoControl(store::kUndoLevelsSet, -1);
         moveTo(lone, 9999);
         moveTo(nearer, 6);
       },
       0, farther},
      {"moved back in place", [&] { moveTo(nearer, 4.5f); }, 0, nearer},
  };
  for (const auto& step : steps) {
    step.change();
    int16_t reference = 0;
    std::vector<grading::LinkedCopiesRow> rows;
    grading::GradedCopiesListFind({master}, 0, reference, rows);
    ASSERT_EQ(rows.size(), 1u) << step.what;
    EXPECT_EQ(rows[0].copy[4], step.size4) << step.what;
    EXPECT_EQ(rows[0].copy[5], step.size5) << step.what;
  }
  store::UndoJournalClose();
  platform::RuntimeFolderSet("");
}

// A list of 2,000 rows may find more copies than a short counts: the count
// stops at the largest short instead of wrapping to nothing found.
TEST_F(GradedCopiesTableTest, ACountPastAShortStaysAtItsLargest) {
  const int16_t master = LineIn(1, 0, 0);
  for (int16_t size = 2; size <= 20; ++size) LineIn(size, size, master);
  const std::vector<int16_t> list(grading::kGradedCopiesMax, master);
  int16_t reference = 0;
  std::vector<grading::LinkedCopiesRow> rows;
  EXPECT_EQ(grading::GradedCopiesListFind(list, 0, reference, rows), 32767)
      << "2,000 rows of 20 copies";
  ASSERT_EQ(rows.size(), list.size());
  EXPECT_EQ(rows.back().copy[20], rows.front().copy[20]);
  EXPECT_NE(rows.back().copy[20], 0);
}

TEST_F(GradedCopiesTableTest, GroupsUnified) {
  std::array<int16_t, 100> bySize{};
  bySize[1] = LineIn(2, 0, 0);
  bySize[2] = LineIn(3, 1, 0);
  bySize[4] = LineIn(5, 2, 0);
  EXPECT_EQ(grading::GradingGroupsUnify(grading::kUnifyElements, bySize.data(), nullptr, 3), 0);
  for (int s : {1, 2, 4}) EXPECT_EQ(GroupOf(bySize[static_cast<size_t>(s)]), bySize[2]) << s;
  // Lists of different lengths: the first n positions are tied, n the
  // reference list's length.
  std::array<store::ValueHandle, 100> lists{};
  auto list = [](std::vector<int16_t> elements) {
    store::ValueHandle v{};
    for (int16_t e : elements)
      v = store::ValueListAppend(v, geometry::ElementRefValueMake(1, 1, e, 0, 0));
    return v;
  };
  const int16_t r1 = LineIn(1, 10, 0), r2 = LineIn(1, 11, 0);
  const int16_t a1 = LineIn(2, 10, 0), a2 = LineIn(2, 11, 0), a3 = LineIn(2, 12, 0);
  const int16_t b1 = LineIn(3, 10, 0);
  lists[0] = list({r1, r2});
  lists[1] = list({a1, a2, a3});
  lists[2] = list({b1});
  EXPECT_EQ(grading::GradingGroupsUnify(grading::kUnifyLists, nullptr, lists.data(), 1), 0);
  EXPECT_EQ(GroupOf(a1), r1);
  EXPECT_EQ(GroupOf(a2), r2);
  EXPECT_EQ(GroupOf(a3), 0) << "past the reference list";
  EXPECT_EQ(GroupOf(b1), r1);
  // Values in one size only change nothing.
  std::array<store::ValueHandle, 100> one{};
  one[1] = list({a3});
  EXPECT_EQ(grading::GradingGroupsUnify(grading::kUnifyLists, nullptr, one.data(), 2), 0);
  EXPECT_EQ(GroupOf(a3), 0);
}

}  // namespace
