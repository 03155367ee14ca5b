// Geometry updates of many elements in one call: the index, the records,
// the pick cells, the counts, the announcements and (undo on) the undo and
// redo steps come out as the same updates made one by one make them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/sync.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"

namespace storetest {
namespace {

using namespace store;

// What a run leaves: every entry, every live element's record, every pick
// cell, the counts and what was announced.
struct Snapshot {
  int elements = 0, live = 0, retired = 0;
  std::vector<uint8_t> entries;
  std::vector<float> records;
  std::vector<int16_t> cells;
  std::vector<int> events;
  bool operator==(const Snapshot&) const = default;
};

// One update asked for: the element's number and its new points.
struct Ask {
  int16_t number;
  std::vector<float> points;  // a line's four floats or a curve's through-points
};

class ElementBatchUpdate : public WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    platform::RuntimeFolderSet(folder_);
  }
  void TearDown() override {
    UndoJournalClose();
    platform::RuntimeFolderSet("");
    WorkStoreTest::TearDown();
  }

  // A fresh work file: lines, a curve of three points, a retired line, a
  // notch mark.
  void PatternMake(bool undo) {
    UndoJournalClose();
    ResetAll();
    ASSERT_EQ(DrawingStateInit(0), 0);
    UndoControl(kUndoLevelsSet, undo ? 1 : -1);
    if (undo) {
      ASSERT_EQ(UndoJournalOpen(), 0);
    }
    UndoControl(kUndoCommandBegin, 0);
    for (int i = 0; i < 6; ++i) StoreLine(1, float(i), 0, float(i), 10);
    float rec[kElementRecFloats] = {0, 0, 5, 5, 10, 0, 0.0f, 1.0f};
    int16_t aux[kElementAuxShorts] = {3};
    int16_t attrs[kAttrCount] = {2, 7, 1, 1, 0, 0};
    int16_t n = 0;
    ASSERT_EQ(ElementStore(1, kKindCurve, attrs, rec, aux, &n), 0);
    ASSERT_EQ(n, 7);
    StoreLine(1, 50, 50, 60, 60);  // 8, retired below
    ASSERT_EQ(ElementDelete(1, 8), 0);
    const float mark[kElementRecFloats] = {3, 3, 3, 5, 3, 4, 0, 0, 0, 0.5f};
    std::copy(mark, mark + 10, rec);
    ASSERT_EQ(ElementStore(1, kKindNotchMark, attrs, rec, aux, &n), 0);
    ASSERT_EQ(n, 9);
    UndoControl(kUndoCommandBegin, 0);
    Announced().clear();
  }

  // The updates: lines turned, the curve given more points than its space
  // holds (an update by exchange even with undo off), a retired element, a
  // number past the last element, and an element updated twice.
  static std::vector<Ask> Asks() {
    return {{1, {0, 10, 0, 0}}, {3, {2, 10, 2, 0}}, {7, {0, 0, 2, 3, 4, 1, 6, 3, 8, 0}},
            {8, {1, 1, 2, 2}},  {40, {1, 1, 2, 2}}, {5, {4, 10, 4, 0}},
            {3, {2, 5, 2, 1}},  {6, {5, 0, 5, 10}}};
  }

  struct Buffers {
    std::vector<std::vector<float>> recs;
    std::vector<std::vector<int16_t>> auxs;
  };
  static ElementGeometry Prepare(const Ask& a, Buffers& b) {
    b.recs.emplace_back(kElementRecFloats + 2, 0.0f);
    b.auxs.emplace_back(kElementAuxShorts, int16_t{0});
    std::vector<float>& rec = b.recs.back();
    std::copy(a.points.begin(), a.points.end(), rec.begin());
    if (a.points.size() > 4) {
      b.auxs.back()[0] = static_cast<int16_t>(a.points.size() / 2);
      rec[a.points.size()] = 0.0f;  // trim pair
      rec[a.points.size() + 1] = 1.0f;
    }
    return {a.number, rec.data(), b.auxs.back().data()};
  }

  static Snapshot Take() {
    Snapshot s;
    const WorkFile& wf = WorkFileSlot(1);
    s.elements = wf.elementCount;
    s.live = wf.liveCount;
    s.retired = wf.retiredCount;
    s.entries.resize(static_cast<size_t>(s.elements) * kEntrySize);
    EXPECT_EQ(ElementEntriesRead(1, 1, static_cast<int16_t>(s.elements), s.entries.data()), 0);
    ElementScratchBuffers sc;
    for (int16_t n = 1; n <= s.elements; ++n) {
      int16_t kind = -1;
      // A line's record keeps no box: the buffer would hold the last one read.
      std::fill(sc.extent, sc.extent + 4, 0.0f);
      ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
      s.records.push_back(kind);
      const int floats = kind == kKindLine        ? 4
                         : kind == kKindNotchMark ? 10
                         : kind == kKindCurve     ? 2 * sc.aux[0] + 2
                                                  : 0;
      s.records.insert(s.records.end(), sc.rec, sc.rec + floats);
      s.records.insert(s.records.end(), sc.extent, sc.extent + 4);
      int16_t cells[2];
      ElementPickCellsGet(n, cells);
      s.cells.insert(s.cells.end(), cells, cells + 2);
    }
    for (const ElementEvent& e : Announced()) {
      s.events.push_back(static_cast<int>(e.kind));
      s.events.push_back(e.number);
      s.events.push_back(e.inPlace ? 1 : 0);
      s.events.push_back(e.geometry ? 1 : 0);
      s.events.push_back(e.redraw);
    }
    return s;
  }
};

TEST_F(ElementBatchUpdate, MakesWhatSingleUpdatesMakeAndUndoesAndRedoesAlike) {
  for (bool undo : {false, true}) {
    SCOPED_TRACE(undo ? "undo on" : "undo off");
    // One by one.
    PatternMake(undo);
    Buffers one;
    std::vector<int16_t> numbersOne;
    int16_t failedOne = 0;
    for (const Ask& a : Asks()) {
      ElementGeometry g = Prepare(a, one);
      if (ElementUpdate(kUpdateGeometry, 1, 1, &g.number, 0, g.rec, g.aux) != 0) failedOne = 1;
      numbersOne.push_back(g.number);
    }
    UndoControl(kUndoCommandBegin, 0);
    const Snapshot single = Take();
    Snapshot singleUndone, singleRedone;
    if (undo) {
      UndoControl(kUndoBack, 0);
      singleUndone = Take();
      UndoStepForward();
      singleRedone = Take();
    }

    // In one call.
    PatternMake(undo);
    Buffers all;
    std::vector<ElementGeometry> batch;
    for (const Ask& a : Asks()) batch.push_back(Prepare(a, all));
    const int16_t failedBatch =
        ElementsGeometryUpdate(1, 1, batch.data(), static_cast<int>(batch.size()));
    UndoControl(kUndoCommandBegin, 0);
    const Snapshot together = Take();
    EXPECT_EQ(failedBatch, failedOne);
    for (size_t i = 0; i < batch.size(); ++i)
      EXPECT_EQ(batch[i].number, numbersOne[i]) << "update " << i;
    EXPECT_EQ(batch[3].number, 0) << "a retired element answers number 0";
    EXPECT_EQ(together.entries, single.entries);
    EXPECT_EQ(together.records, single.records);
    EXPECT_EQ(together.cells, single.cells);
    EXPECT_EQ(together.events, single.events);
    EXPECT_EQ(together, single);
    EXPECT_FALSE(together.events.empty());
    if (undo) {
      EXPECT_GT(together.elements, 8) << "undo on keeps the old versions";
      UndoControl(kUndoBack, 0);
      EXPECT_EQ(Take(), singleUndone);
      UndoStepForward();
      EXPECT_EQ(Take(), singleRedone);
    }
  }
}

TEST_F(ElementBatchUpdate, LinesTurnedInPlaceReadBackWithTheirNewBoxes) {
  PatternMake(false);
  int16_t cellsBefore[2];
  ElementPickCellsGet(4, cellsBefore);
  Buffers b;
  std::vector<ElementGeometry> batch = {Prepare({2, {1, 10, 1, 0}}, b),
                                        Prepare({4, {30, 40, 31, 45}}, b)};
  ASSERT_EQ(ElementsGeometryUpdate(1, 0, batch.data(), 2), 0);
  EXPECT_EQ(WorkFileSlot(1).elementCount, 9) << "in place: no new element";
  ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(ElementGet(1, 4, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
  EXPECT_EQ(kind, kKindLine);
  EXPECT_EQ(std::vector<float>(sc.rec, sc.rec + 4), (std::vector<float>{30, 40, 31, 45}));
  int16_t cells[2];
  ElementPickCellsGet(4, cells);
  EXPECT_NE(cells[0], 0);
  EXPECT_TRUE(cells[0] != cellsBefore[0] || cells[1] != cellsBefore[1]) << "cells follow the line";
  EXPECT_EQ(Announcements(ElementEventKind::Updating), 2);
  EXPECT_EQ(Announcements(ElementEventKind::Updated), 2);
  EXPECT_EQ(ElementsGeometryUpdate(3, 0, batch.data(), 2), 1) << "no such work file";
}

// Updates the caller shows itself, made in runs: the updates in place are
// made a run at a time and announced once a run. The work file comes out as the
// single updates leave it (a line moved far out grows the pick grid in the
// middle of a run), and a listener that follows each element's change ends
// in the same state through the runs' announcements as through the single
// ones.
TEST_F(ElementBatchUpdate, UpdatesShownByTheCallerAreAnnouncedOnceARunAndEndAlike) {
  // What a listener keeps: for every element, how often it heard of a
  // geometry change before and after, and the order of the afters.
  struct Follower {
    std::vector<int> before = std::vector<int>(64, 0), after = std::vector<int>(64, 0);
    std::vector<int16_t> order;
    void Hear(const ElementEvent& e) {
      auto bump = [](std::vector<int>& v, int16_t n) {
        if (n >= 0 && n < static_cast<int16_t>(v.size())) ++v[static_cast<size_t>(n)];
      };
      switch (e.kind) {
        case ElementEventKind::Updating:
          if (e.geometry) bump(before, e.number);
          break;
        case ElementEventKind::Updated:
          if (!e.geometry) break;
          bump(after, e.number);
          order.push_back(e.number);
          break;
        case ElementEventKind::UpdatingMany:
          for (int i = 0; i < e.count; ++i) bump(before, e.numbers[i]);
          break;
        case ElementEventKind::UpdatedMany:
          for (int i = 0; i < e.count; ++i) {
            bump(after, e.numbers[i]);
            order.push_back(e.numbers[i]);
          }
          break;
        default: break;
      }
    }
    bool operator==(const Follower&) const = default;
  };
  std::vector<Ask> asks = Asks();
  asks.insert(asks.begin() + 2, Ask{2, {500, 600, 520, 700}});  // past the grid
  asks.push_back({4, {3, 1, 3, 9}});
  asks.push_back({9, {6, 2, 6, 8, 6, 5, 0, 1, 0, 0.25f}});  // the mark moved and eased

  Follower one, together;
  ElementEventHandlerSet(ElementListener::Macros, [&](const ElementEvent& e) { one.Hear(e); });
  PatternMake(false);
  Buffers b1;
  int16_t failedOne = 0;
  std::vector<int16_t> numbersOne;
  for (const Ask& a : asks) {
    ElementGeometry g = Prepare(a, b1);
    if (ElementUpdate(kUpdateGeometry, 1, 0, &g.number, 0, g.rec, g.aux) != 0) failedOne = 1;
    numbersOne.push_back(g.number);
  }
  Snapshot single = Take();

  ElementEventHandlerSet(ElementListener::Macros, [&](const ElementEvent& e) { together.Hear(e); });
  PatternMake(false);
  Buffers b2;
  std::vector<ElementGeometry> batch;
  for (const Ask& a : asks) batch.push_back(Prepare(a, b2));
  EXPECT_EQ(ElementsGeometryUpdateInRuns(1, batch.data(), static_cast<int>(batch.size())),
            failedOne);
  const int many = Announcements(ElementEventKind::UpdatedMany);
  Snapshot runs = Take();
  ElementEventHandlerSet(ElementListener::Macros, nullptr);

  for (size_t i = 0; i < batch.size(); ++i) EXPECT_EQ(batch[i].number, numbersOne[i]) << i;
  EXPECT_GE(many, 2) << "the curve's update by exchange ends a run";
  EXPECT_EQ(Announcements(ElementEventKind::UpdatingMany), many);
  EXPECT_EQ(runs.entries, single.entries);
  EXPECT_EQ(runs.records, single.records);
  EXPECT_EQ(runs.cells, single.cells);
  EXPECT_EQ(runs.elements, single.elements);
  EXPECT_EQ(runs.live, single.live);
  EXPECT_EQ(together, one);
  EXPECT_FALSE(one.order.empty());
  int16_t far[2];
  ElementPickCellsGet(2, far);
  EXPECT_NE(far[0], 0) << "the line past the grid has cells";

  // Read again from their entries, the rewritten lines give their new points.
  const int16_t count = WorkFileSlot(1).elementCount;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * kEntrySize);
  ASSERT_EQ(ElementEntriesRead(1, 1, count, entries.data()), 0);
  ElementScratchBuffers sc;
  int16_t kind = 0;
  ASSERT_EQ(
      ElementGetByEntry(1, &entries[1 * kEntrySize], &kind, sc.attrs, sc.extent, sc.rec, sc.aux),
      0);
  EXPECT_EQ(std::vector<float>(sc.rec, sc.rec + 4), (std::vector<float>{500, 600, 520, 700}));
}

// Reading elements from the entries a block read gave: live lines, a curve
// and a retired element read as ElementGet reads them.
TEST_F(ElementBatchUpdate, ElementsReadFromTheirEntriesAsElementGetReadsThem) {
  PatternMake(false);
  const int16_t count = WorkFileSlot(1).elementCount;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * kEntrySize);
  ASSERT_EQ(ElementEntriesRead(1, 1, count, entries.data()), 0);
  for (int16_t n = 1; n <= count; ++n) {
    SCOPED_TRACE(n);
    ElementScratchBuffers one, other;
    int16_t kind = -2, kindByEntry = -2;
    const int16_t rc = ElementGet(1, n, &kind, one.attrs, one.extent, one.rec, one.aux);
    const int16_t rcByEntry =
        ElementGetByEntry(1, &entries[static_cast<size_t>(n - 1) * kEntrySize], &kindByEntry,
                          other.attrs, other.extent, other.rec, other.aux);
    EXPECT_EQ(rcByEntry, rc);
    EXPECT_EQ(kindByEntry, kind);
    if (kind <= 0) continue;
    EXPECT_EQ(0, std::memcmp(one.attrs, other.attrs, sizeof one.attrs));
    EXPECT_EQ(0, std::memcmp(one.rec, other.rec, sizeof one.rec));
    EXPECT_EQ(0, std::memcmp(one.aux, other.aux, sizeof one.aux));
    if (kind != kKindLine) {
      EXPECT_EQ(0, std::memcmp(one.extent, other.extent, sizeof one.extent));
    }
  }
  int16_t kind = 0;
  ElementScratchBuffers sc;
  EXPECT_EQ(ElementGetByEntry(3, entries.data(), &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 1);
  EXPECT_EQ(kind, -1) << "no such work file";
}

// Records of every size read from their entries as ElementGet reads them
// field by field: an arc and a curve small enough to be read whole,
// polylines running over a page of the data part, one larger than a whole
// read takes, and one whose entry gives it fewer bytes than it holds.
TEST_F(ElementBatchUpdate, RecordsOfEverySizeReadFromTheirEntriesAsElementGetReadsThem) {
  PatternMake(false);
  int16_t attrs[kAttrCount] = {2, 5, 1, 1, 0, 0};
  const auto store = [&](int16_t kind, std::vector<float> floats, int16_t count) {
    std::vector<float> rec(kElementRecFloats, 0.0f);
    std::vector<int16_t> aux(kElementAuxShorts, 0);
    std::copy(floats.begin(), floats.end(), rec.begin());
    aux[0] = count;
    int16_t n = 0;
    EXPECT_EQ(ElementStore(1, kind, attrs, rec.data(), aux.data(), &n), 0);
    return n;
  };
  const auto points = [](int count, float y) {
    std::vector<float> f;
    for (int i = 0; i < count; ++i) f.insert(f.end(), {0.5f * i, y + (i % 3) * 0.25f});
    return f;
  };
  std::vector<float> trimmed = points(15, 5);
  trimmed.insert(trimmed.end(), {0.5f, 13.0f});  // the trim pair
  store(kKindArc, {10, 10, 4, 30, 250}, 0);
  store(kKindCurve, trimmed, 15);
  // A hundred points a polyline (about 800 bytes): six of them cross pages.
  for (int i = 0; i < 6; ++i) store(kKindPolyline, points(100, 20.0f * i), 100);
  store(kKindPolyline, points(400, 200), 400);  // past the bytes of a whole read
  const int16_t shrunk = store(kKindPolyline, points(60, 300), 60);
  uint8_t raw[kEntrySize];
  int16_t kind = 0;
  ASSERT_EQ(ElementEntryRawIo(1, kEntryRead, shrunk, &kind, raw), 0);
  raw[16] = 40, raw[17] = 0;  // its data size: 40 bytes
  ASSERT_EQ(ElementEntryRawIo(1, kEntryWrite, shrunk, &kind, raw), 0);

  const int16_t count = WorkFileSlot(1).elementCount;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * kEntrySize);
  ASSERT_EQ(ElementEntriesRead(1, 1, count, entries.data()), 0);
  int compared = 0;
  for (int16_t n = 1; n <= count; ++n) {
    SCOPED_TRACE(n);
    ElementScratchBuffers one, other;
    int16_t kindOne = -2, kindByEntry = -2;
    const int16_t rc = ElementGet(1, n, &kindOne, one.attrs, one.extent, one.rec, one.aux);
    ASSERT_EQ(ElementGetByEntry(1, &entries[static_cast<size_t>(n - 1) * kEntrySize], &kindByEntry,
                                other.attrs, other.extent, other.rec, other.aux),
              rc);
    ASSERT_EQ(kindByEntry, kindOne);
    if (kindOne != kKindArc && kindOne != kKindCurve && kindOne != kKindPolyline) continue;
    ++compared;
    EXPECT_EQ(0, std::memcmp(one.attrs, other.attrs, sizeof one.attrs));
    EXPECT_EQ(0, std::memcmp(one.extent, other.extent, sizeof one.extent));
    EXPECT_EQ(0, std::memcmp(one.rec, other.rec, sizeof one.rec));
    EXPECT_EQ(0, std::memcmp(one.aux, other.aux, sizeof one.aux));
  }
  EXPECT_EQ(compared, 11);
  ElementScratchBuffers whole;
  ASSERT_EQ(ElementGet(1, shrunk, &kind, whole.attrs, whole.extent, whole.rec, whole.aux), 0);
  EXPECT_EQ(whole.aux[0], 60) << "the polyline keeps its points";
}

// Points, lines and notch marks read straight from their records give the
// floats ElementGet gives, also for records that run over a page of the
// data part; other kinds, retired elements and numbers out of range are
// left to ElementGet.
TEST_F(ElementBatchUpdate, PointsLinesAndMarksReadStraightFromTheirRecords) {
  PatternMake(false);
  int16_t attrs[kAttrCount] = {2, 7, 1, 1, 0, 0};
  for (int i = 0; i < 150; ++i) {
    float rec[kElementRecFloats] = {};
    for (int k = 0; k < 10; ++k) rec[k] = float(i) + 0.125f * float(k);
    int16_t aux[kElementAuxShorts] = {};
    int16_t n = 0;
    ASSERT_EQ(ElementStore(1, i % 3 == 0 ? kKindPoint : kKindNotchMark, attrs, rec, aux, &n), 0);
  }
  const int16_t count = WorkFileSlot(1).elementCount;
  std::vector<uint8_t> entries(static_cast<size_t>(count) * kEntrySize);
  ASSERT_EQ(ElementEntriesRead(1, 1, count, entries.data()), 0);
  int marks = 0;
  for (int16_t n = 1; n <= count; ++n) {
    SCOPED_TRACE(n);
    ElementScratchBuffers sc;
    int16_t kind = -2;
    ASSERT_EQ(ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
    const int floats = kind == kKindPoint       ? 2
                       : kind == kKindLine      ? 4
                       : kind == kKindNotchMark ? 10
                                                : 0;
    float straight[16], byEntry[16];
    int16_t straightKind = -2, entryKind = -2;
    const int16_t rc = ElementPointsGet(1, n, &straightKind, straight);
    const int16_t rcByEntry = ElementPointsGetByEntry(
        1, &entries[static_cast<size_t>(n - 1) * kEntrySize], &entryKind, byEntry);
    if (floats == 0) {
      EXPECT_EQ(rc, 1);
      EXPECT_EQ(straightKind, -1);
      EXPECT_EQ(rcByEntry, 1);
      continue;
    }
    marks += kind == kKindNotchMark;
    ASSERT_EQ(rc, 0);
    ASSERT_EQ(rcByEntry, 0);
    EXPECT_EQ(straightKind, kind);
    EXPECT_EQ(entryKind, kind);
    EXPECT_EQ(std::vector<float>(straight, straight + floats),
              std::vector<float>(sc.rec, sc.rec + floats));
    EXPECT_EQ(std::vector<float>(byEntry, byEntry + floats),
              std::vector<float>(sc.rec, sc.rec + floats));
  }
  EXPECT_EQ(marks, 1 + 100);
  float rec[16];
  int16_t kind = 0;
  for (const int16_t n : {int16_t{0}, static_cast<int16_t>(count + 1)}) {
    EXPECT_EQ(ElementPointsGet(1, n, &kind, rec), 1);
    EXPECT_EQ(kind, -1);
  }
  EXPECT_EQ(ElementPointsGet(3, 1, &kind, rec), 1) << "no such work file";
}

}  // namespace
}  // namespace storetest
