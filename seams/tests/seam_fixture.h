// Shared fixture of the seam-allowance tests: a fresh drawing with the value
// heap, the seam work record and the reference index back to start, and a
// maker of pieces: a closed chain of pattern edges in the base size 1 with
// seam lines one unit outside, graded copies of both in further sizes
// (scaled about the piece's first corner; the seam lines' copies marked as
// generated), and the piece's record stored.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/curves/curve.h"
#include "geometry/records.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "notch_records/ref_index.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_lookups.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace seamtest {

using geometry::PointF;

// One piece: per size, its edges and seam lines in chain order.
struct Piece {
  std::map<int16_t, std::vector<int16_t>> edges;
  std::map<int16_t, std::vector<int16_t>> seamLines;
  int16_t record = 0;
};

class SeamTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    display::DrawAttrsReset();
    display::DrawAttrsCurrent().size = 1;
    geometry::CurveReset();
    seams::SeamWorkReset();
    notches::RefIndexReset();
  }

  // Stores a line in `size`; master -1 makes it its own master.
  static int16_t Line(PointF a, PointF b, int16_t size = 1, int16_t master = -1) {
    store::ElementScratchBuffers sc;
    sc.rec[0] = a.x;
    sc.rec[1] = a.y;
    sc.rec[2] = b.x;
    sc.rec[3] = b.y;
    return Stored(store::kKindLine, size, master, sc);
  }

  // Stores the element held in `sc`; master -1: its own number.
  static int16_t Stored(int16_t kind, int16_t size, int16_t master,
                        store::ElementScratchBuffers& sc) {
    const int16_t attrs[store::kAttrCount] = {size, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, sc.rec, sc.aux, &n), 0);
    seams::EntryOwnerWrite(n, -1, -1, master < 0 ? n : master);
    return n;
  }

  static seams::EntryKeys Keys(int16_t n) {
    seams::EntryKeys k;
    seams::EntryKeysRead(n, k);
    return k;
  }
  static bool Live(int16_t n) { return Keys(n).Live(); }

  static store::ValueHandle Ref(int16_t n) {
    return geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f);
  }

  // The corners of a closed polygon moved one unit outward (the polygon
  // runs counter-clockwise): corner i joins the offsets of sides i - 1 and i.
  static std::vector<PointF> Outside(const std::vector<PointF>& p, float width = 1.0f) {
    const size_t n = p.size();
    std::vector<PointF> out(n);
    for (size_t i = 0; i < n; ++i) {
      const PointF a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      auto normal = [](PointF u, PointF v) {
        const double dx = v.x - u.x, dy = v.y - u.y, l = std::hypot(dx, dy);
        return std::pair<double, double>{dy / l, -dx / l};
      };
      const auto [n1x, n1y] = normal(a, b);
      const auto [n2x, n2y] = normal(b, c);
      // The crossing of the two offset lines through b.
      const double denom = 1.0 + n1x * n2x + n1y * n2y;
      out[i] = PointF{static_cast<float>(b.x + width * (n1x + n2x) / denom),
                      static_cast<float>(b.y + width * (n1y + n2y) / denom)};
    }
    return out;
  }

  // The piece `corners` (counter-clockwise) in size 1 and, scaled by 1 +
  // 0.1 (s - 1) about the first corner, in every further size; `reversed`
  // lists (size, edge index) pairs whose copy is stored from its end to its
  // start. The record (colour 3, direction +1, widths 1) is stored unless
  // `store` is false, when it is left in the work record.
  Piece MakePiece(const std::vector<PointF>& corners, const std::vector<int16_t>& sizes = {1},
                  const std::vector<std::pair<int16_t, int>>& reversed = {}, bool store = true) {
    Piece piece;
    const size_t n = corners.size();
    const PointF origin = corners[0];
    for (int16_t size : sizes) {
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      std::vector<PointF> p(n);
      for (size_t i = 0; i < n; ++i)
        p[i] = PointF{origin.x + f * (corners[i].x - origin.x),
                      origin.y + f * (corners[i].y - origin.y)};
      const std::vector<PointF> s = Outside(p);
      for (size_t i = 0; i < n; ++i) {
        const bool base = size == sizes[0];
        const bool back = std::find(reversed.begin(), reversed.end(),
                                    std::pair<int16_t, int>{size, int(i)}) != reversed.end();
        const PointF a = p[i], b = p[(i + 1) % n];
        piece.edges[size].push_back(back ? Line(b, a, size, base ? -1 : piece.edges[sizes[0]][i])
                                         : Line(a, b, size, base ? -1 : piece.edges[sizes[0]][i]));
      }
      for (size_t i = 0; i < n; ++i) {
        const bool base = size == sizes[0];
        const int16_t line =
            Line(s[i], s[(i + 1) % n], size, base ? -1 : piece.seamLines[sizes[0]][i]);
        // A generated copy: owner code 21, no owner record.
        if (!base) seams::EntryOwnerWrite(line, seams::kOwnerCodeSeam, 0, -1);
        piece.seamLines[size].push_back(line);
      }
    }
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.size = sizes[0];
    r.colour = 3;
    // A piece of more edges than a record holds fills the record's entries
    // with its first edges.
    const size_t entries = std::min<size_t>(n, seams::kSeamEntriesMax);
    r.count = static_cast<int16_t>(entries);
    for (size_t i = 0; i < entries; ++i) {
      r.edge[i] = piece.edges[sizes[0]][i];
      r.seamLine[i] = piece.seamLines[sizes[0]][i];
      r.direction[i] = 1;
      r.width[i][0] = r.width[i][1] = 1.0f;
    }
    if (store)
      piece.record = seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    return piece;
  }

  // Removes the piece's seam lines in every size and the work record's
  // names of them, to be generated anew.
  static void SeamLinesRemove(Piece& piece) {
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (auto& [size, lines] : piece.seamLines) {
      for (int16_t l : lines) store::ElementDelete(1, l);
      lines.clear();
    }
    for (int i = 0; i < r.count; ++i) r.seamLine[i] = 0;
  }

  // Bends two edges of a piece whose first corner is (0, 0), in each size
  // scaled like MakePiece: edge `curveEdge` becomes the curve through
  // `through`, edge `arcEdge` the arc through a, m and b.
  static void EdgesBend(Piece& piece, const std::vector<int16_t>& sizes, int curveEdge,
                        const std::vector<PointF>& through, int arcEdge, PointF a, PointF m,
                        PointF b) {
    for (int16_t size : sizes) {
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      store::ValueHandle pts;
      for (PointF p : through)
        pts = store::ValueListAppend(pts, geometry::PointValueMake(f * p.x, f * p.y));
      geometry::ElementGeometryReplace(0, Ref(piece.edges[size][static_cast<size_t>(curveEdge)]),
                                       geometry::CurveValueMake(pts));
      const store::ValueHandle arc = geometry::ArcValueThrough3Points(
          geometry::PointValueMake(f * a.x, f * a.y), geometry::PointValueMake(f * m.x, f * m.y),
          geometry::PointValueMake(f * b.x, f * b.y));
      geometry::ElementGeometryReplace(0, Ref(piece.edges[size][static_cast<size_t>(arcEdge)]),
                                       arc);
    }
  }

  // A 10 x 6 rectangle with its first corner at (x, y).
  Piece Rectangle(float x = 0, float y = 0, const std::vector<int16_t>& sizes = {1},
                  const std::vector<std::pair<int16_t, int>>& reversed = {}, bool store = true) {
    return MakePiece({{x, y}, {x + 10, y}, {x + 10, y + 6}, {x, y + 6}}, sizes, reversed, store);
  }

  // An L of six edges with its first corner at (x, y).
  Piece LShape(float x, float y, const std::vector<int16_t>& sizes = {1},
               const std::vector<std::pair<int16_t, int>>& reversed = {}) {
    return MakePiece(
        {{x, y}, {x + 10, y}, {x + 10, y + 4}, {x + 4, y + 4}, {x + 4, y + 10}, {x, y + 10}}, sizes,
        reversed);
  }

  // The level-3 expansion of a curve value.
  static std::vector<PointF> Expanded(store::ValueHandle v) {
    const geometry::ValueGeom g = geometry::ValueGeomGet(v);
    std::vector<PointF> out(geometry::kCurveExpandCapacity);
    geometry::CurveSmoothLevelSet(3);
    int n = 0;
    geometry::CurveExpand(g.points(), g.count(), out.data(), geometry::kCurveExpandCapacity, n);
    out.resize(static_cast<size_t>(n));
    return out;
  }

  // The seam lines of the work record in `size`, in chain order (0 where
  // an entry has none there).
  static std::vector<int16_t> SeamLinesIn(int16_t size) {
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    std::vector<int16_t> out;
    for (int i = 0; i < r.count; ++i) {
      int16_t copy = 0;
      seams::SeamSizeOfElement(size, r.seamLine[i], copy);
      out.push_back(copy);
    }
    return out;
  }

  // The two end points of a stored line.
  static std::pair<PointF, PointF> LineEnds(int16_t n) {
    int16_t kind = 0, attrs[store::kAttrCount];
    float extent[4];
    store::ElementScratchBuffers sc;
    store::ElementGet(1, n, &kind, attrs, extent, sc.rec, sc.aux);
    return {PointF{sc.rec[0], sc.rec[1]}, PointF{sc.rec[2], sc.rec[3]}};
  }
};

inline bool Near(PointF a, PointF b, float tol = 1e-3f) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

}  // namespace seamtest
