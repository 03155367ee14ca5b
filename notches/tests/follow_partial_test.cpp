// The split and merge follow-ups regenerate only the entries around the
// changed edge: the seam lines they leave must be those a regeneration of
// the whole record gives, in every size, and the entries far from the
// change must not be written at all.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "notches/followups/edit_followup.h"
#include "notches/tests/notch_fixture.h"
#include "seams/corners/seam_corner.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_update.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;

constexpr int kSides = 12;
constexpr float kSame = 1e-4f;

struct LineState {
  int16_t number = 0, kind = 0, size = 0;
  float rec[4] = {};
};

class FollowPartialTest : public notchtest::NotchTest {
 protected:
  static PointF Corner(int i) {
    const double a = 2 * M_PI * i / kSides;
    return PointF{20 + 10 * static_cast<float>(std::cos(a)),
                  20 + 10 * static_cast<float>(std::sin(a))};
  }

  // A twelve-sided piece in sizes 1 to 3 with its seam allowance generated
  // (plain crossings at every joint, or code `code` at joint `at`).
  void Make(int at = -1, int16_t code = seams::kCornerCrossing) {
    std::vector<PointF> corners;
    for (int i = 0; i < kSides; ++i) corners.push_back(Corner(i));
    piece_ = MakePiece(corners, {1, 2, 3}, {}, false);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (auto& [size, lines] : piece_.seamLines) {
      for (int16_t l : lines) store::ElementDelete(1, l);
      lines.clear();
    }
    for (int i = 0; i < r.count; ++i) {
      r.seamLine[i] = 0;
      r.width[i][0] = r.width[i][1] = 0.5f;
      r.corner[i] = seams::SeamCornerItem::Fresh();
    }
    if (at >= 0) r.corner[at].cornerCode = code;
    seams::SeamWork().turningSense = 0;
    for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    piece_.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    ASSERT_GT(piece_.record, 0);
  }

  seams::SeamAllowanceRecord Record() const {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(piece_.record, r));
    return r;
  }

  // Every live line of the drawing.
  static std::vector<LineState> Lines() {
    std::vector<LineState> out;
    for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
      if (!Live(n) || Keys(n).kind != store::kKindLine) continue;
      LineState s;
      s.number = n;
      s.kind = Keys(n).kind;
      s.size = Keys(n).size;
      const auto [a, b] = LineEnds(n);
      s.rec[0] = a.x, s.rec[1] = a.y, s.rec[2] = b.x, s.rec[3] = b.y;
      out.push_back(s);
    }
    return out;
  }

  // Edge k split at its middle, with the follow-up.
  void Split(int k) {
    const int16_t edge = piece_.edges.at(1)[static_cast<size_t>(k)];
    const PointF a = Corner(k), b = Corner((k + 1) % kSides);
    const PointF m{(a.x + b.x) / 2, (a.y + b.y) / 2};
    notches::EditSnapshotTake(snapshot_, 2, 0, List({edge}));
    LineSet(edge, a, m);
    const int16_t rest = Line(m, b);
    notches::EditFollowUpRun(snapshot_, 1, List({edge, rest}));
  }
  // Edges k and k + 1 refitted as one line under edge k's number, with the
  // follow-up.
  void Merge(int k) {
    const int16_t e1 = piece_.edges.at(1)[static_cast<size_t>(k)];
    const int16_t e2 = piece_.edges.at(1)[static_cast<size_t>((k + 1) % kSides)];
    const store::ValueHandle both = store::ValueListCombine(Ref(e1), Ref(e2));
    notches::EditSnapshotTake(snapshot_, 2, 0, both);
    const PointF a = Corner(k), c = Corner((k + 2) % kSides);
    geometry::ElementGeometryReplace(
        0, both,
        geometry::LineValueFromPoints(geometry::PointValueMake(a.x, a.y),
                                      geometry::PointValueMake(c.x, c.y)));
    notches::EditFollowUpRun(snapshot_, 2, List({e1}));
  }

  seamtest::Piece piece_;
  // The snapshot the edits take and their follow-ups read.
  notches::EditSnapshot snapshot_;
};

struct Case {
  const char* name;
  bool merge;
  int at;            // the split edge, or the first of the two merged
  int joint;         // a joint given corner code 3 (-1 none)
  bool wholeRecord;  // the whole record is regenerated
};

const Case kCases[] = {
    {"split in the middle", false, 5, -1, false},
    {"split of the first edge", false, 0, -1, false},
    {"split of the last edge", false, 11, -1, false},
    {"merge in the middle", true, 4, -1, false},
    {"merge across the chain's start", true, 11, -1, false},
    {"split beside a square corner", false, 5, 8, true},
    {"split with a square corner far off", false, 5, 10, false},
};

TEST_F(FollowPartialTest, TouchedEntriesRegenerateAsTheWholeRecordWould) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Make(c.joint, seams::kCornerSquare);
    if (c.merge)
      Merge(c.at);
    else
      Split(c.at);
    const std::vector<LineState> after = Lines();
    const seams::SeamAllowanceRecord r = Record();
    ASSERT_EQ(r.count, c.merge ? kSides - 1 : kSides + 1);
    int16_t line = 0;
    for (int i = 0; i < r.count && line == 0; ++i) line = r.seamLine[i];
    ASSERT_GT(line, 0);
    seams::SeamAllowanceUpdate(seams::kUpdateRecords, List({line}));
    const std::vector<LineState> whole = Lines();
    ASSERT_EQ(after.size(), whole.size());
    for (size_t i = 0; i < after.size(); ++i) {
      EXPECT_EQ(after[i].number, whole[i].number);
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(after[i].rec[k], whole[i].rec[k], kSame)
            << "line " << after[i].number << " size " << after[i].size;
    }
    const seams::SeamAllowanceRecord again = Record();
    for (int i = 0; i < r.count; ++i) {
      EXPECT_EQ(r.edge[i], again.edge[i]);
      EXPECT_EQ(r.seamLine[i], again.seamLine[i]);
    }
    TearDown();
  }
}

TEST_F(FollowPartialTest, EntriesFarFromTheChangeAreNotWritten) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Make(c.joint, seams::kCornerSquare);
    // The seam line opposite the change pushed off its place: only a
    // regeneration of the whole record puts it back.
    const int far = (c.at + kSides / 2) % kSides;
    const int16_t farLine = Record().seamLine[far];
    const auto [a, b] = LineEnds(farLine);
    const PointF pa{a.x + 0.3f, a.y}, pb{b.x + 0.3f, b.y};
    LineSet(farLine, pa, pb);
    if (c.merge)
      Merge(c.at);
    else
      Split(c.at);
    const auto [na, nb] = LineEnds(farLine);
    EXPECT_EQ(seamtest::Near(na, pa, 1e-6f) && seamtest::Near(nb, pb, 1e-6f), !c.wholeRecord);
    TearDown();
  }
}

}  // namespace
