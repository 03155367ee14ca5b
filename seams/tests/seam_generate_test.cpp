// Seam-line generation on whole pieces, in their own size and in graded
// sizes, against shapely's mitred buffer of the same outlines; and the
// cases of the generation's passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/curves/curve.h"
#include "geometry/primitives.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_ends.h"
#include "seams/corners/seam_corner.h"
#include "seams/generate/seam_generate.h"
#include "seams/records/seam_lookups.h"
#include "seams/tests/seam_fixture.h"
#include "shape/tests/oracle_run.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seamtest::Near;
using seamtest::Piece;

class SeamGenerateTest : public seamtest::SeamTest {
 protected:
  // The piece's own seam lines are removed in every size and the record
  // (in the work record) made fresh: corner code 1, width w everywhere.
  static void Strip(Piece& piece, float w) {
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (auto& [size, lines] : piece.seamLines) {
      for (int16_t l : lines) store::ElementDelete(1, l);
      lines.clear();
    }
    for (int i = 0; i < r.count; ++i) {
      r.seamLine[i] = 0;
      r.corner[i] = seams::SeamCornerItem::Fresh();
      r.width[i][0] = r.width[i][1] = w;
    }
    seams::SeamWork().turningSense = 0;
  }

  // Creates the seam lines in every size, the record's own first, and
  // stores the record.
  static int16_t Create(const std::vector<int16_t>& sizes) {
    for (int16_t size : sizes) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
    return seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
  }

  // The start of each seam line along the chain: the joined outline.
  static std::vector<PointF> Outline(const std::vector<int16_t>& lines) {
    std::vector<PointF> out;
    for (int16_t l : lines) {
      store::ValueHandle a, b;
      PointF p, q;
      geometry::ValueEndPoints(Ref(l), a, b, p, q);
      out.push_back(p);
    }
    return out;
  }

  static std::string Points(const std::vector<PointF>& pts) {
    std::string s;
    for (PointF p : pts) s += " " + std::to_string(p.x) + " " + std::to_string(p.y);
    return s;
  }

  // The corners of the piece in `size` along the chain.
  static std::vector<PointF> Corners(const Piece& piece, int16_t size) {
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    std::vector<PointF> out;
    for (size_t i = 0; i < piece.edges.at(size).size(); ++i) {
      store::ValueHandle a, b;
      PointF p, q;
      geometry::ValueEndPoints(Ref(piece.edges.at(size)[i]), a, b, p, q);
      // A copy drawn against its base runs from the next corner.
      int16_t base = r.edge[i];
      const auto [bp, bq] = LineEnds(base);
      const bool against =
          size != r.size && (q.x - p.x) * (bq.x - bp.x) + (q.y - p.y) * (bq.y - bp.y) < 0;
      out.push_back(against ? q : p);
    }
    return out;
  }

  // An open chain through `points` (the chain's outside on its right) in
  // every size, scaled like MakePiece about the first point; the copy of
  // edge 1 in the last size is drawn against its base. The record (corner
  // code `closing` at joint 0, where the chain's two free ends meet; plain
  // crossings elsewhere; width w) is left in the work record.
  static Piece OpenChain(const std::vector<PointF>& points, const std::vector<int16_t>& sizes,
                         int16_t closing, float w) {
    Piece piece;
    const PointF origin = points[0];
    for (int16_t size : sizes) {
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      for (size_t i = 0; i + 1 < points.size(); ++i) {
        const bool base = size == sizes[0];
        auto at = [&](size_t k) {
          return PointF{origin.x + f * (points[k].x - origin.x),
                        origin.y + f * (points[k].y - origin.y)};
        };
        const int16_t master = base ? -1 : piece.edges[sizes[0]][i];
        const bool back = size == sizes.back() && !base && i == 1;
        piece.edges[size].push_back(back ? Line(at(i + 1), at(i), size, master)
                                         : Line(at(i), at(i + 1), size, master));
      }
    }
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = sizes[0];
    r.colour = 3;
    r.count = static_cast<int16_t>(points.size() - 1);
    for (int i = 0; i < r.count; ++i) {
      r.edge[i] = piece.edges[sizes[0]][static_cast<size_t>(i)];
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = w;
      r.corner[i] = seams::SeamCornerItem::Fresh();
    }
    r.corner[0].cornerCode = closing;
    seams::SeamWork().turningSense = 0;
    return piece;
  }
};

// Straight-edged pieces with constant width and plain crossings: the seam
// lines joined in chain order are shapely's mitred buffer vertex for
// vertex, in every size, also where a copy runs against its base.
TEST_F(SeamGenerateTest, StraightPiecesEqualTheMitredBufferInEverySize) {
  struct PieceCase {
    const char* name;
    bool lShape;
    float width;
  };
  const std::vector<int16_t> sizes = {1, 2, 3};
  for (const PieceCase& c : {PieceCase{"rectangle", false, 1.0f}, PieceCase{"L", true, 0.8f}}) {
    SCOPED_TRACE(c.name);
    // The pieces lie apart in one drawing.
    const float x = c.lShape ? 40.0f : 0.0f;
    Piece piece =
        c.lShape ? MakePiece({{x, 0}, {x + 10, 0}, {x + 10, 4}, {x + 4, 4}, {x + 4, 10}, {x, 10}},
                             sizes, {{3, 1}}, false)
                 : Rectangle(x, 0, sizes, {{3, 1}}, false);
    Strip(piece, c.width);
    ASSERT_GT(Create(sizes), 0);
    EXPECT_EQ(seams::SeamWork().turningSense, -1);

    std::string input;
    std::vector<std::vector<PointF>> outlines;
    for (int16_t size : sizes) {
      const std::vector<int16_t> lines = SeamLinesIn(size);
      for (int16_t l : lines) ASSERT_NE(l, 0);
      outlines.push_back(Outline(lines));
      const std::vector<PointF> corners = Corners(piece, size);
      input += std::to_string(size) + " 0 " + std::to_string(c.width) + Points(corners) + "\n";
      input += std::to_string(10 + size) + " 1 " + std::to_string(corners.size()) +
               Points(outlines.back()) + Points(corners) + " " + std::to_string(c.width) + "\n";
    }
    const oracle::Result ref = oracle::Run("mitred_buffer.py", input);
    if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
    ASSERT_EQ(ref.status, 0);
    ASSERT_EQ(ref.rows.size(), 2 * sizes.size());
    for (size_t s = 0; s < sizes.size(); ++s) {
      const std::vector<double>& ring = ref.rows[2 * s];
      const std::vector<PointF>& outline = outlines[s];
      ASSERT_EQ(ring.size(), 1 + 2 * outline.size()) << "size " << sizes[s];
      for (PointF p : outline) {
        bool found = false;
        for (size_t k = 1; k + 1 < ring.size(); k += 2)
          found = found || Near(p, PointF{float(ring[k]), float(ring[k + 1])});
        EXPECT_TRUE(found) << "size " << sizes[s] << ": " << p.x << " " << p.y;
      }
      const std::vector<double>& check = ref.rows[2 * s + 1];
      EXPECT_EQ(check[1], 1) << "outline not simple, size " << sizes[s];
      EXPECT_EQ(check[2], 1) << "outline does not contain the piece, size " << sizes[s];
    }
    // Every generated element carries its marks: base lines their own
    // master and the record, copies the base line and no record.
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (int16_t size : sizes) {
      const std::vector<int16_t> lines = SeamLinesIn(size);
      for (int i = 0; i < r.count; ++i) {
        const seams::EntryKeys k = Keys(lines[i]);
        EXPECT_EQ(k.ownerCode, seams::kOwnerCodeSeam);
        EXPECT_EQ(k.master, r.seamLine[i]);
        EXPECT_EQ(k.size, size);
        if (size != r.size) {
          EXPECT_EQ(k.owner, 0);
          EXPECT_EQ(k.group, Keys(r.seamLine[i]).group);
        }
      }
    }
  }
}

// Points along a stored line, curve or arc from its start to its end.
std::vector<PointF> Samples(int16_t n) {
  const geometry::ValueGeom g =
      geometry::ValueGeomGet(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
  std::vector<PointF> out;
  if (g.kind == store::kKindCurve) {
    out.resize(geometry::kCurveExpandCapacity);
    geometry::CurveSmoothLevelSet(4);
    int count = 0;
    geometry::CurveExpand(g.points(), g.count(), out.data(), geometry::kCurveExpandCapacity, count);
    out.resize(static_cast<size_t>(count));
  } else if (g.kind == store::kKindArc) {
    const geometry::ArcRec a = g.arc();
    float sweep = a.end - a.start;
    while (sweep <= 0) sweep += 360.0f;
    constexpr int kSteps = 96;
    for (int k = 0; k <= kSteps; ++k) {
      const double t = (a.start + sweep * k / kSteps) * M_PI / 180.0;
      out.push_back(PointF{static_cast<float>(a.cx + a.radius * std::cos(t)),
                           static_cast<float>(a.cy + a.radius * std::sin(t))});
    }
  } else {
    store::ValueHandle a, b;
    PointF p, q;
    geometry::ValueEndPoints(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f), a, b, p, q);
    out = {p, q};
  }
  return out;
}

// The pieces of a chain joined into one ring: each piece turned so that it
// starts where the one before it ended (the first so that it ends at the
// second).
std::vector<PointF> Joined(std::vector<std::vector<PointF>> parts) {
  std::vector<PointF> ring;
  if (parts.size() < 2) return ring;
  const std::vector<PointF>& next = parts[1];
  auto nearNext = [&](PointF p) {
    return std::min(geometry::PointDistanceF(p, next.front()),
                    geometry::PointDistanceF(p, next.back()));
  };
  if (nearNext(parts[0].front()) < nearNext(parts[0].back()))
    std::reverse(parts[0].begin(), parts[0].end());
  for (size_t i = 1; i < parts.size(); ++i)
    if (geometry::PointDistanceF(parts[i].back(), parts[i - 1].back()) <
        geometry::PointDistanceF(parts[i].front(), parts[i - 1].back()))
      std::reverse(parts[i].begin(), parts[i].end());
  for (const std::vector<PointF>& part : parts)
    for (size_t k = 0; k + 1 < part.size(); ++k) ring.push_back(part[k]);
  return ring;
}

// A rectangle whose bottom edge is a curve and whose top edge an arc, both
// bulging outward, in three sizes (the right edge of size 3 drawn against
// its base): the seam lines joined along the chain follow shapely's mitred
// buffer of the densified piece within 0.03 (Hausdorff; the
// samples of the curves and arcs lie about 0.02 apart from it), the outline is
// simple and holds the piece, in every size.
TEST_F(SeamGenerateTest, CurveAndArcEdgesFollowTheBufferInEverySize) {
  const std::vector<int16_t> sizes = {1, 2, 3};
  Piece piece = Rectangle(0, 0, sizes, {{3, 1}}, false);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  EdgesBend(piece, sizes, 0, {{0, 0}, {3, -0.8f}, {7, -1.2f}, {10, 0}}, 2, {10, 6}, {5, 7.5f},
            {0, 6});
  ASSERT_EQ(Keys(r.edge[0]).kind, store::kKindCurve);
  ASSERT_EQ(Keys(r.edge[2]).kind, store::kKindArc);
  const float w = 1.0f;
  Strip(piece, w);
  ASSERT_GT(Create(sizes), 0);

  std::string input;
  for (int16_t size : sizes) {
    std::vector<std::vector<PointF>> edges, lines;
    for (int16_t e : piece.edges[size]) edges.push_back(Samples(e));
    for (int16_t l : SeamLinesIn(size)) {
      ASSERT_NE(l, 0) << "size " << size;
      lines.push_back(Samples(l));
    }
    EXPECT_EQ(Keys(SeamLinesIn(size)[0]).kind, store::kKindCurve) << size;
    EXPECT_EQ(Keys(SeamLinesIn(size)[2]).kind, store::kKindArc) << size;
    const std::vector<PointF> outline = Joined(lines);
    const std::vector<PointF> body = Joined(edges);
    input += std::to_string(size) + " 1 " + std::to_string(outline.size()) + Points(outline) +
             Points(body) + " " + std::to_string(w) + "\n";
  }
  const oracle::Result ref = oracle::Run("mitred_buffer.py", input);
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), sizes.size());
  for (size_t s = 0; s < sizes.size(); ++s) {
    const std::vector<double>& check = ref.rows[s];
    EXPECT_EQ(check[1], 1) << "outline not simple, size " << sizes[s];
    EXPECT_EQ(check[2], 1) << "outline does not contain the piece, size " << sizes[s];
    EXPECT_LT(check[3], 0.03) << "Hausdorff distance to the buffer, size " << sizes[s];
  }
}

// Tapered widths: a seam line whose widths differ at its two ends runs
// from the one width to the other and meets its neighbours at their
// crossings, in the base size and in graded sizes alike.
TEST_F(SeamGenerateTest, TaperedWidthsRunFromOneWidthToTheOther) {
  const std::vector<int16_t> sizes = {1, 2, 3};
  Piece piece = Rectangle(0, 0, sizes, {{3, 1}}, false);
  Strip(piece, 1.0f);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.width[0][0] = 1.0f;  // the bottom edge: 1 at its start, 2 at its end
  r.width[0][1] = 2.0f;
  r.width[1][0] = r.width[1][1] = 0.5f;  // the right edge
  ASSERT_GT(Create(sizes), 0);
  for (int16_t size : sizes) {
    SCOPED_TRACE(size);
    const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
    const float L = 10 * f;
    const std::vector<int16_t> lines = SeamLinesIn(size);
    // The bottom seam line: y = -(1 + x / L); it meets x = -1 (left, width
    // 1) and x = L + 0.5 (right, width 0.5).
    auto bottomY = [&](float x) { return -(1.0f + x / L); };
    const auto [a, b] = LineEnds(lines[0]);
    EXPECT_TRUE(Near(a, PointF{-1, bottomY(-1)})) << a.x << " " << a.y;
    EXPECT_TRUE(Near(b, PointF{L + 0.5f, bottomY(L + 0.5f)})) << b.x << " " << b.y;
    const auto [c, d] = LineEnds(lines[1]);
    EXPECT_TRUE(Near(c, b) || Near(d, b)) << "the right seam line starts at the crossing";
  }
}

// A chain that turns the other way offsets to the other side.
TEST_F(SeamGenerateTest, TurningSenseChoosesTheSide) {
  Piece piece = Rectangle(0, 0, {1}, {}, false);
  Strip(piece, 1.0f);
  seams::SeamWork().turningSense = 1;  // as if the chain ran clockwise
  ASSERT_GT(Create({1}), 0);
  const std::vector<PointF> outline = Outline(SeamLinesIn(1));
  // Inside the 10 x 6 rectangle by one unit.
  EXPECT_TRUE(Near(outline[0], PointF{1, 1})) << outline[0].x << " " << outline[0].y;
  EXPECT_TRUE(Near(outline[2], PointF{9, 5}));
}

// Open chains (a seam allowance along part of a piece). The record closes
// every chain at joint 0, between its last and first entry; the free ends
// come out flat where the end seam lines cannot cross (parallel end edges,
// plain crossing) or where one end cut through the chain start meets both.
// The seam lines joined along the chain are then shapely's parallel offset
// (mitred joins, flat ends) vertex for vertex, in every size.
TEST_F(SeamGenerateTest, OpenChainsEqualTheParallelOffsetInEverySize) {
  struct ChainCase {
    const char* name;
    std::vector<PointF> points;
    int16_t closing;
    float width;
  };
  const std::vector<int16_t> sizes = {1, 2, 3};
  const std::vector<ChainCase> cases = {
      // Three sides of a rectangle: the end seam lines are parallel.
      {"U, plain crossings", {{0, 0}, {10, 0}, {10, 6}, {0, 6}}, seams::kCornerCrossing, 1.0f},
      // Five sides of an L (a reflex corner), ends parallel.
      {"L without its side, plain crossings",
       {{40, 0}, {50, 0}, {50, 4}, {44, 4}, {44, 10}, {40, 10}},
       seams::kCornerCrossing,
       0.8f},
      // Ends on one line square to both end edges, cut along it.
      {"U, end cut square", {{80, 0}, {90, 0}, {90, 6}, {80, 6}}, seams::kCornerEndSquare, 0.5f},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenChain(c.points, sizes, c.closing, c.width);
    ASSERT_GT(Create(sizes), 0);

    std::string input;
    std::vector<std::vector<PointF>> offsets;
    const PointF origin = c.points[0];
    for (int16_t size : sizes) {
      const std::vector<int16_t> lines = SeamLinesIn(size);
      for (int16_t l : lines) ASSERT_NE(l, 0);
      std::vector<PointF> joined = Outline(lines);
      store::ValueHandle a, b;
      PointF p, q;
      geometry::ValueEndPoints(Ref(lines.back()), a, b, p, q);
      joined.push_back(q);
      offsets.push_back(joined);
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      std::vector<PointF> chain;
      for (PointF pt : c.points)
        chain.push_back({origin.x + f * (pt.x - origin.x), origin.y + f * (pt.y - origin.y)});
      input += std::to_string(size) + " 2 " + std::to_string(c.width) + Points(chain) + "\n";
    }
    const oracle::Result ref = oracle::Run("mitred_buffer.py", input);
    if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
    ASSERT_EQ(ref.status, 0);
    ASSERT_EQ(ref.rows.size(), sizes.size());
    for (size_t s = 0; s < sizes.size(); ++s) {
      const std::vector<double>& line = ref.rows[s];
      const std::vector<PointF>& got = offsets[s];
      ASSERT_EQ(line.size(), 1 + 2 * got.size()) << "size " << sizes[s];
      for (size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(Near(got[k], PointF{float(line[1 + 2 * k]), float(line[2 + 2 * k])}))
            << "size " << sizes[s] << " vertex " << k << ": " << got[k].x << " " << got[k].y
            << " against " << line[1 + 2 * k] << " " << line[2 + 2 * k];
    }
  }
}

// The cases of the generation's passes.
TEST_F(SeamGenerateTest, EmptyRecordAndRecordWithoutSeamLinesGenerateNothing) {
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.Clear();
  const int before = seams::ElementCountOf(1);
  EXPECT_EQ(seams::SeamLinesGenerate(seams::kGenerateCreate, 1, 0), 0);
  EXPECT_EQ(seams::ElementCountOf(1), before);

  Piece piece = Rectangle(0, 0, {1}, {}, false);
  Strip(piece, 1.0f);
  const int count = seams::ElementCountOf(1);
  EXPECT_EQ(seams::SeamLinesGenerate(seams::kGenerateRewrite, 1, -1), 0);
  EXPECT_EQ(seams::ElementCountOf(1), count);
}

// Mode rewrite keeps the numbers; with one entry only that seam line and
// its two joints change.
TEST_F(SeamGenerateTest, RewriteKeepsNumbersAndOneEntryTouchesOnlyItsJoints) {
  Piece piece = Rectangle(0, 0, {1}, {}, false);
  Strip(piece, 1.0f);
  ASSERT_GT(Create({1}), 0);
  const std::vector<int16_t> lines = SeamLinesIn(1);
  const int count = seams::ElementCountOf(1);

  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.width[1][0] = r.width[1][1] = 2.0f;  // the right edge, x = 10
  seams::SeamLinesGenerate(seams::kGenerateRewrite, 1, 1);
  EXPECT_EQ(seams::ElementCountOf(1), count);
  EXPECT_EQ(SeamLinesIn(1), lines);
  // Entry 1 lies at x = 12 from its crossing with entry 0 to that with 2.
  auto [a, b] = LineEnds(lines[1]);
  EXPECT_TRUE(Near(a, PointF{12, -1})) << a.x << " " << a.y;
  EXPECT_TRUE(Near(b, PointF{12, 7})) << b.x << " " << b.y;
  // Entries 0 and 2 are cut at their joints with entry 1, entry 3 as it was.
  EXPECT_TRUE(Near(LineEnds(lines[0]).second, PointF{12, -1}));
  EXPECT_TRUE(Near(LineEnds(lines[2]).first, PointF{12, 7}));
  EXPECT_TRUE(Near(LineEnds(lines[3]).first, PointF{0 - 1, 7}));
  EXPECT_TRUE(Near(LineEnds(lines[3]).second, PointF{-1, -1}));
}

// Joints with codes that build their own cut, and held joints, stay out of
// the pre-trim at both of their seam lines. Joint 1 has code 21, whose
// builder changes nothing, so the start of entry 1 (the right edge, x = 11)
// shows whether the pre-trim ran: cut to the crossing at y = -1, or the
// offset's own end at y = 0.
TEST_F(SeamGenerateTest, PreTrimLeavesOutJointsWithTheirOwnCuts) {
  struct Case {
    int16_t code;  // at joint 2; -1: held
    float startY;
  };
  float x = 0;
  for (const Case& c : {Case{21, -1}, Case{1, -1}, Case{10, 0}, Case{11, 0}, Case{12, 0},
                        Case{17, 0}, Case{22, 0}, Case{23, 0}, Case{-1, 0}}) {
    SCOPED_TRACE(c.code);
    x += 30.0f;  // the pieces lie apart in one drawing
    Piece piece = Rectangle(x, 0, {1}, {}, false);
    Strip(piece, 1.0f);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.corner[1].cornerCode = seams::kCornerNone;
    if (c.code < 0)
      r.corner[2].hold = 1;
    else
      r.corner[2].cornerCode = c.code;
    ASSERT_GT(Create({1}), 0);
    const auto [a, b] = LineEnds(seams::SeamWork().record.seamLine[1]);
    EXPECT_NEAR(a.x, x + 11.0f, 1e-3f);
    EXPECT_NEAR(a.y, c.startY, 1e-3f);
  }
}

// A held joint without corner lines is closed by the plain crossing.
TEST_F(SeamGenerateTest, HeldJointWithoutCornerLinesClosesByTheCrossing) {
  Piece piece = Rectangle(0, 0, {1}, {}, false);
  Strip(piece, 1.0f);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  for (int i = 0; i < 4; ++i) r.corner[i].hold = 1;
  ASSERT_GT(Create({1}), 0);
  const std::vector<int16_t> lines = SeamLinesIn(1);
  EXPECT_TRUE(Near(LineEnds(lines[0]).second, PointF{11, -1}));
  EXPECT_TRUE(Near(LineEnds(lines[1]).first, PointF{11, -1}));
}

// An edge that became a curve gets a new seam line; the old one goes.
TEST_F(SeamGenerateTest, EdgeOfAnotherKindGetsANewSeamLine) {
  Piece piece = Rectangle(0, 0, {1}, {}, false);
  Strip(piece, 1.0f);
  ASSERT_GT(Create({1}), 0);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  const int16_t old = r.seamLine[0];
  // The bottom edge becomes a curve through (5, -1).
  store::ValueHandle pts;
  for (PointF p : {PointF{0, 0}, PointF{5, -1}, PointF{10, 0}})
    pts = store::ValueListAppend(pts, geometry::PointValueMake(p.x, p.y));
  const int16_t edge = r.edge[0];
  geometry::ElementGeometryReplace(0, Ref(edge), geometry::CurveValueMake(pts));
  ASSERT_EQ(Keys(edge).kind, store::kKindCurve);
  seams::SeamLinesGenerate(seams::kGenerateRewrite, 1, -1);
  EXPECT_FALSE(Live(old));
  ASSERT_NE(r.seamLine[0], 0);
  EXPECT_NE(r.seamLine[0], old);
  EXPECT_EQ(Keys(r.seamLine[0]).kind, store::kKindCurve);
  EXPECT_EQ(Keys(r.seamLine[0]).ownerCode, seams::kOwnerCodeSeam);
}

namespace dartcases {

// A 30 x 20 panel with a waist dart from (16,20) down to its point at
// (15,12) and up to (14,20), drawn counter-clockwise from (0,0); `rise`
// lifts the waist's outer corners, so that the waist slopes down into the
// dart from either side. Entries 3 and 4 are the legs.
std::vector<PointF> DartPanel(float rise = 0) {
  return {{0, 0}, {30, 0}, {30, 20 + rise}, {16, 20}, {15, 12}, {14, 20}, {0, 20 + rise}};
}

}  // namespace dartcases

// A seam allowance round a piece with an open dart: the waist's seam lines
// keep their own ends at the dart's mouth, and the legs' seam lines are the
// two halves of the bridge between those ends, so that the outline runs on
// over the dart at the seam line, closed and simple, in every size. Worked
// by hand: the waist's seam line ends the width w square off the waist at
// each leg, at (16 f, 20 f + w) and (14 f, 20 f + w) for the level waist
// (f the size's scale), at (16, 20) + (-2, 14) / sqrt(200) and (14, 20) +
// (2, 14) / sqrt(200) for the waist rising by 2 on either side with w = 1.
// The same panel drawn clockwise gives the same lines.
TEST_F(SeamGenerateTest, OpenDartIsBridgedAtTheSeamLine) {
  struct Case {
    const char* name;
    float rise;
    bool clockwise;
    float width;
    float mouthDx, mouthY;  // the bridge's ends: (16 f - dx, 20 f + y), (14 f + dx, ...)
  };
  const float s = 1.0f / std::sqrt(200.0f);
  const std::vector<int16_t> sizes = {1, 2, 3};
  float x = 0;
  // Width 1.5 reaches past the legs' crossing 1.5 / sin(atan(1/8)) = 12.09
  // above the point, 4.09 above the waist: offset as they stand, the legs'
  // seam lines would poke out there and the waist's run past each other.
  for (const Case& c : {Case{"level waist", 0, false, 1, 0, 1},
                        Case{"wider than the dart", 0, false, 1.5f, 0, 1.5f},
                        Case{"sloping waist", 2, false, 1, 2 * s, 14 * s},
                        Case{"drawn clockwise", 0, true, 1, 0, 1}}) {
    SCOPED_TRACE(c.name);
    std::vector<PointF> corners = dartcases::DartPanel(c.rise);
    if (c.clockwise) std::reverse(corners.begin(), corners.end());
    for (PointF& p : corners) p.x += x;  // the pieces lie apart in one drawing
    Piece piece = MakePiece(corners, sizes, {}, false);
    Strip(piece, c.width);
    ASSERT_GT(Create(sizes), 0);
    const int first = c.clockwise ? 1 : 3;  // the first leg along the chain
    std::string input;
    for (int16_t size : sizes) {
      SCOPED_TRACE(size);
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      // MakePiece scales about the first corner.
      const float ox = corners[0].x, oy = corners[0].y;
      auto scaled = [&](float px, float py) {
        return PointF{ox + f * (px + x - ox), oy + f * (py - oy)};
      };
      const PointF m1 = scaled(16, 20), m2 = scaled(14, 20);
      const PointF in{m1.x - c.mouthDx, m1.y + c.mouthY}, out{m2.x + c.mouthDx, m2.y + c.mouthY};
      const PointF mid{(in.x + out.x) / 2, (in.y + out.y) / 2};
      const std::vector<int16_t> lines = SeamLinesIn(size);
      for (int16_t l : lines) ASSERT_NE(l, 0);
      auto hasLine = [&](int16_t l, PointF p, PointF q) {
        const auto [a, b] = LineEnds(l);
        return (Near(a, p) && Near(b, q)) || (Near(a, q) && Near(b, p));
      };
      const int second = first + 1;
      EXPECT_EQ(Keys(lines[first]).kind, store::kKindLine);
      EXPECT_TRUE(hasLine(lines[first], c.clockwise ? out : in, mid)) << "the first leg's half";
      EXPECT_TRUE(hasLine(lines[second], mid, c.clockwise ? in : out)) << "the second leg's half";
      const std::vector<PointF> outline = Outline(lines);
      const std::vector<PointF> piecePts = Corners(piece, size);
      input += std::to_string(size) + " 1 " + std::to_string(outline.size()) + Points(outline) +
               Points(piecePts) + " " + std::to_string(c.width) + "\n";
    }
    const oracle::Result ref = oracle::Run("mitred_buffer.py", input);
    if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
    ASSERT_EQ(ref.status, 0);
    ASSERT_EQ(ref.rows.size(), sizes.size());
    for (const std::vector<double>& row : ref.rows) {
      EXPECT_EQ(row[1], 1) << "outline not simple, size " << row[0];
      EXPECT_EQ(row[2], 1) << "outline does not hold the piece, size " << row[0];
    }
    x += 50.0f;
  }
}

// An opening as wide as 80 degrees is no dart: its seam lines are mitred
// like any inward corner, shapely's mitred buffer vertex for vertex.
TEST_F(SeamGenerateTest, WideNotchIsMitredLikeAnyCorner) {
  Piece piece =
      MakePiece({{0, 0}, {30, 0}, {30, 20}, {20, 20}, {15, 14}, {10, 20}, {0, 20}}, {1}, {}, false);
  Strip(piece, 1.0f);
  ASSERT_GT(Create({1}), 0);
  const std::vector<PointF> outline = Outline(SeamLinesIn(1));
  const oracle::Result ref =
      oracle::Run("mitred_buffer.py", "1 0 1" + Points(Corners(piece, 1)) + "\n");
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), 1u);
  const std::vector<double>& ring = ref.rows[0];
  ASSERT_EQ(ring.size(), 1 + 2 * outline.size());
  for (PointF p : outline) {
    bool found = false;
    for (size_t k = 1; k + 1 < ring.size(); k += 2)
      found = found || Near(p, PointF{float(ring[k]), float(ring[k + 1])});
    EXPECT_TRUE(found) << p.x << " " << p.y;
  }
}

// The bridge follows the seam lines it joins: a wider waist before the
// dart, regenerated alone, moves the first leg's half with it, numbers
// kept; a whole rewrite gives the same, and rebuilding the corners at the
// dart's mouths and point leaves the bridge as it is and stores nothing.
TEST_F(SeamGenerateTest, BridgeFollowsAWidthChangeAndKeepsItsCorners) {
  Piece piece = MakePiece(dartcases::DartPanel(), {1}, {}, false);
  Strip(piece, 1.0f);
  ASSERT_GT(Create({1}), 0);
  const std::vector<int16_t> lines = SeamLinesIn(1);
  const int count = seams::ElementCountOf(1);
  seams::SeamAllowanceRecord& r = seams::SeamWork().record;
  r.width[2][0] = r.width[2][1] = 2.0f;  // the waist from the side seam to the dart
  auto check = [&](const char* step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(seams::ElementCountOf(1), count);
    EXPECT_EQ(SeamLinesIn(1), lines);
    EXPECT_TRUE(Near(LineEnds(lines[2]).second, PointF{16, 22}));
    EXPECT_TRUE(Near(LineEnds(lines[3]).first, PointF{16, 22}));
    EXPECT_TRUE(Near(LineEnds(lines[3]).second, PointF{15, 21.5f}));
    EXPECT_TRUE(Near(LineEnds(lines[4]).first, PointF{15, 21.5f}));
    EXPECT_TRUE(Near(LineEnds(lines[4]).second, PointF{14, 21}));
    EXPECT_TRUE(Near(LineEnds(lines[5]).first, PointF{14, 21}));
  };
  seams::SeamLinesGenerate(seams::kGenerateRewrite, 1, 2);
  check("one entry");
  seams::SeamLinesGenerate(seams::kGenerateRewrite, 1, -1);
  check("all entries");
  for (int16_t joint : {3, 4, 5}) seams::SeamCornerRebuild(1, joint, seams::kGenerateRewrite);
  check("corners rebuilt");
}

// Two darts in one waist: the stretch of waist between them keeps both of
// its own ends, one at each dart's mouth, and each dart gets its bridge.
TEST_F(SeamGenerateTest, TwoDartsShareTheWaistBetweenThem) {
  Piece piece = MakePiece({{0, 0},
                           {40, 0},
                           {40, 20},
                           {28, 20},
                           {27, 12},
                           {26, 20},
                           {14, 20},
                           {13, 12},
                           {12, 20},
                           {0, 20}},
                          {1}, {}, false);
  Strip(piece, 1.0f);
  ASSERT_GT(Create({1}), 0);
  const std::vector<int16_t> lines = SeamLinesIn(1);
  // Entries 2 to 8, along the chain: the waist from the side seam, the
  // first dart's legs, the waist between the darts, the second dart's
  // legs, the waist to the other side seam.
  const std::pair<PointF, PointF> expected[] = {
      {{41, 21}, {28, 21}}, {{28, 21}, {27, 21}}, {{27, 21}, {26, 21}}, {{26, 21}, {14, 21}},
      {{14, 21}, {13, 21}}, {{13, 21}, {12, 21}}, {{12, 21}, {-1, 21}},
  };
  for (int i = 2; i <= 8; ++i) {
    const auto [a, b] = LineEnds(lines[static_cast<size_t>(i)]);
    const auto& [p, q] = expected[i - 2];
    EXPECT_TRUE(Near(a, p) && Near(b, q))
        << "entry " << i << ": " << a.x << "," << a.y << " " << b.x << "," << b.y;
  }
}

}  // namespace
