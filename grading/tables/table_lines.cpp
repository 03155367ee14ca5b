// The size table, its files and the constructions; see the header.
#include "grading/tables/table_lines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "files/file_ops.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "geometry/units.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "grading/grading_input.h"
#include "grading/points/grading_point.h"
#include "grading/grading_settings.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"

namespace grading {

namespace {

using geometry::PointF;

// Turns a size table into control lines that are stored as grading points. A construction collects
// end points and a box from the piece, picks numbered guide points from them, and lays its lines
// between those points. For each line the amounts per size come from the table's differences to
// the reference size, and the line is stored with them unless they are all negligible.
// GradedPairState is the shared state: kinds 1 and 4 write measurements of the piece into its
// extra row before making the lines whose formulas read them, and kind 2 may rewrite two of its
// columns.
constexpr float kPi = 3.1415927f;
constexpr float kSameCandidate = 0.001f;
constexpr size_t kCandidatesMost = 100;
// A candidate farther than this from the grid point is not picked, and the point passed in then
// keeps its earlier value.
constexpr float kStartDistance = 9999.9f;
// This code uses the coordinate already in the point as the target; being positive, it still lets
// the result snap to the nearest candidate.
constexpr int16_t kKeepCoordinate = 99;
constexpr float kAmountLeast = 0.001f;
// Lies just above kAmountLeast, so an amount raised to 0.001 by FloorAmount neither has its sign
// turned nor counts as a real movement.
constexpr float kRuleLeast = 0.0011f;
constexpr float kShortSide = 0.001f;
constexpr int16_t kGuideColour = 2;
constexpr size_t kSetNameBytes = 10;
constexpr int kMostLines9 = 10;
constexpr int16_t kInputPointMode = 2;

const char* const kFileNames[kPairKinds] = {"$$mtemp", "$$stemp", "$$ptemp", "$$sktemp"};

// Default options o0 .. o5 of a new table, by kind.
constexpr int16_t kDefaults[kPairKinds][6] = {
    {1, 2, 2, 1, 1, 1}, {1, 0, 1, 0, 0, 0}, {1, 2, 0, 1, 5, 0}, {1, 0, 1, 1, 0, 0}};

float Length(PointF a, PointF b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The point at distance d from a towards b (beyond a when negative); a when
// the two lie closer than 0.001.
PointF D(PointF a, PointF b, float d) { return geometry::SegmentDivisionPoint(d, 0, a, b); }
// a + t (b - a); a when the two lie closer than 0.001.
PointF F(PointF a, PointF b, float t) {
  if (Length(a, b) < kShortSide) return a;
  return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
}
PointF Mid(PointF a, PointF b) { return F(a, b, 0.5f); }

// The crossing of line ab with line cd; false when either is no line or
// they are parallel.
bool Crossing(PointF a, PointF b, PointF c, PointF d, PointF& out) {
  geometry::LineEq e1{}, e2{};
  if (geometry::LineEqFromPoints(a, b, e1) != 0 || geometry::LineEqFromPoints(c, d, e2) != 0)
    return false;
  return geometry::LineEqIntersect(e1, e2, out) == 1;
}
// The crossing of line ab with the horizontal line at height y.
bool CrossingHorizontal(PointF a, PointF b, float y, PointF& out) {
  return Crossing(a, b, {0.0f, y}, {1.0f, y}, out);
}

// Replaces a near-zero amount by 0.001. An end amount of exactly 0 is filled with the start amount
// on storing, so 0.001 is how a formula says that this end stays where it is; the value itself is
// too small to be written.
float FloorAmount(float v) { return std::fabs(v) >= kAmountLeast ? v : kAmountLeast; }

float Unit() { return geometry::UnitFactor(); }

// The guide points of one layout row, found in order and drawn.
std::vector<PointF> GuidePoints(GuideCandidates& c, const int16_t (*codes)[2], int count) {
  std::vector<PointF> p(static_cast<size_t>(count));
  PointF at{};
  for (int i = 0; i < count; ++i) {
    // The candidates must have been collected by an earlier call with codes 0, 0. A row of codes
    // must not hold that pair itself, as it would empty the collection.
    GradingGuidePointFind(codes[i][0], codes[i][1], c, {}, at);
    p[static_cast<size_t>(i)] = at;
  }
  return p;
}

void GuideDraw(const std::vector<PointF>& points) {
  // The current colour is kept and put back afterwards, so the marks do not change the colour of
  // what is drawn next.
  const int16_t colour = store::DrawAttrsCurrent().colour;
  store::DrawColourSet(kGuideColour);
  for (const PointF& p : points) display::PointMarkDraw(p);
  store::DrawColourSet(colour);
}

// One line of a construction: computes its amounts and stores it.
struct LineMaker {
  // Held by reference, so table values written after the maker is built still reach its later
  // lines; kind 4 fills the measured row that way. The state must outlive the maker.
  const GradedPairState& state;
  int family;
  PairOptions c;
  void Make(int16_t type, int line, PointF a, PointF b, PointF m, float e) const {
    LineAmounts amounts;
    GradingLineAmountsCompute(family, line, c, state, amounts);
    GeneratedGradingLineStore(kLineStore, state, type, a, b, m, amounts, e);
  }
  void Make(int16_t type, int line, PointF a, PointF b) const {
    // The short form puts the middle point a third of the way along and extends both ends by 3
    // units.
    Make(type, line, a, b, F(a, b, 1.0f / 3.0f), 3.0f * Unit());
  }
};

void MeasuredRowClear(GradedPairState& s) {
  for (int k = 1; k <= kPairColumns; ++k) s.V(kPairMeasuredRow, k) = 0.0f;
}

// The amounts of family 1 and 2 (kind 1), `p` the piece.
void Family12(int p, int line, const PairOptions& c, const GradedPairState& st, int s, float& x,
              float& y, float& z) {
  const int r = st.Reference();
  // Difference of column k between this size and the reference; for the reference size itself it
  // is 0, so that size gets no movement.
  const auto d = [&](int k) { return st.V(s, k) - st.V(r, k); };
  const auto m = [&](int k) { return st.V(kPairMeasuredRow, k); };
  // Piece 1 takes its own values from columns 5 and 9, piece 2 from columns 6 and 10; the other
  // columns serve both pieces, some of them halved.
  const float h1 = d(1) / 2, h2 = d(2), h3 = d(3) / 2, h4 = d(4) / 2, h5 = d(4 + p);
  float h7 = d(7);
  const float h8 = d(8) / 2, h9 = d(8 + p);
  // w is the sideways offset and l the length of the edge P3 to P4, both measured on the drawn
  // piece by GradingLinesKind1Build.
  const float w = std::fabs(m(1) - m(3)), l = m(7), t1 = m(9), t2 = m(10);
  // Here column 7 is a change of height and is turned into a change of the slanted edge's length.
  // With w = 3, l = 5, no width change, t1 = 0 and h7 = 1, the height goes from 4 to 5 and h7
  // becomes sqrt(9 + 25) - 5 = 0.83.
  if (c[0] == 3) {
    if (l > w) {
      const float sq = std::sqrt(l * l - w * w);
      // The cosine test keeps a steep or backward angle from dividing by almost nothing; the
      // height change is then taken as 0.
      const float t = std::cos(t1) > 0.001f ? h7 / std::cos(t1) - std::tan(t1) * h3 : 0.0f;
      h7 = std::sqrt((w + h1 - h3) * (w + h1 - h3) + (sq + t) * (sq + t)) - l;
    } else {
      h7 = 0.0f;
    }
  }
  const float k = c[2] == 2 || c[0] == 3 ? std::tan(t1) * (h3 - h4) : 0.0f;
  float rr = 0.0f;
  if (c[0] == 1) {
    rr = h7 - ((h5 - k) + (h1 - h3));
  } else if (l >= w) {
    const float sq = std::sqrt(l * l - w * w);
    // Recomputes the upright side of the triangle from its new base and new slanted length. With w
    // = 3, l = 5, h1 - h3 = 1 and h7 = 0 the side goes from 4 to sqrt(25 - 16) = 3, so rr = -1 -
    // (h5 - k). A length too short for the base leaves rr at 0.
    const float xx = (h1 - h3) + w, yy = l + h7;
    if (yy >= xx) rr = (std::sqrt(yy * yy - xx * xx) - sq) - (h5 - k);
  }
  const float n = c[3] == 2 ? std::tan(t2) * ((h2 - h5) - rr) : 0.0f;
  switch (line) {
    case 1: x = h4; break;
    case 2: x = h3 - h4; break;
    case 3:
      x = c[3] == 1 ? FloorAmount(h8 - h3) : FloorAmount((h1 - h3) - n);
      y = FloorAmount(h1 - h3);
      z = FloorAmount(h1 - h3);
      break;
    case 4:
      x = FloorAmount(h5);
      z = FloorAmount(h5 - k);
      break;
    case 5: x = rr / 2; break;
    case 6: x = h2 - (h5 + rr + h9); break;
    case 7: x = h9; break;
    default: break;
  }
}

// Family 3 (kind 2): c1 is the pass number.
void Family3(int line, const PairOptions& c, const GradedPairState& st, int s, float& x, float& y,
             float& z) {
  const int r = st.Reference();
  const auto d = [&](int k) { return st.V(s, k) - st.V(r, k); };
  // The pass number selects the column: pass 1 spreads column 1 and pass 2 column 2.
  const float yy = d(c[0] == 2 ? 2 : 1);
  switch (line) {
    case 1:
    case 2: x = FloorAmount(d(5) / 4), y = z = FloorAmount(yy / 4); break;
    case 3: x = FloorAmount(d(5) / 6), y = z = FloorAmount(yy / 6); break;
    case 4: x = FloorAmount(d(5) / 3), y = z = FloorAmount(yy / 3); break;
    case 5: x = d(4); break;
    case 6: x = d(3) - (d(4) + d(7)); break;
    case 7: x = d(7); break;
    default: break;
  }
}

// Used both for the number of lines laid and as the divisor of their amount, so the parts add up
// to d(7) and the divisor cannot be 0.
int LinesOf9(int16_t c1) { return std::clamp<int>(c1, 1, kMostLines9); }

// Family 4 and 5 (kind 3 of piece 1 and 2).
void Family45(int p, int line, const PairOptions& c, const GradedPairState& st, int s, float& x,
              float& y, float& z) {
  const int r = st.Reference();
  const auto d = [&](int k) { return st.V(s, k) - st.V(r, k); };
  // Piece 1 reads column 1 and piece 2 column 2. Columns 8 and 9 act on piece 1 alone.
  const float aq = p == 1 ? d(1) : d(2);
  const float z8 = p == 1 ? d(8) : 0.0f, z9 = p == 1 ? d(9) : 0.0f;
  switch (line) {
    case 1:
      x = y = FloorAmount(aq / 2);
      z = FloorAmount(d(5) / 2);
      break;
    case 2:
      x = FloorAmount(aq / 2 - z8);
      y = FloorAmount(d(3) / 2 - z8);
      z = FloorAmount(d(5) / 2);
      break;
    case 3:
      x = FloorAmount(aq - z8);
      y = FloorAmount(d(3) - z8);
      z = FloorAmount(d(5));
      break;
    case 4:
    case 5:
      if (c[2] == 2) {
        x = d(4);
      } else {
        x = y = d(4) + (d(3) - aq) / 2;
        // The end is held still; a plain 0 here would be replaced by the start amount on storing.
        z = kAmountLeast;
      }
      break;
    case 6:
      x = y = z8;
      z = kAmountLeast;
      break;
    case 7: x = std::fabs(z9) < kAmountLeast ? d(6) : z9; break;
    case 8: x = std::fabs(z9) < kAmountLeast ? 0.0f : d(6) - z9; break;
    case 9: x = d(7) / static_cast<float>(LinesOf9(c[0])); break;
    default: break;
  }
}

// Family 6 (kind 4).
void Family6(int line, const PairOptions& c, const GradedPairState& st, int s, float& x, float& y,
             float& z) {
  const int r = st.Reference();
  const auto d = [&](int k) { return st.V(s, k) - st.V(r, k); };
  const auto m = [&](int k) { return st.V(kPairMeasuredRow, k); };
  const float k = c[1] == 1 ? d(5) : d(3) - std::tan(m(10)) * (d(2) - d(4)) * m(11);
  const float root2 = std::sqrt(2.0f);
  switch (line) {
    case 1:
      x = FloorAmount(d(1) / 2);
      y = z = FloorAmount(d(3) / 2);
      break;
    case 2: x = k - d(3); break;
    case 3: x = d(4); break;
    case 4:
      x = FloorAmount(d(2) - d(4));
      z = FloorAmount((d(2) - d(4)) - std::tan(m(9)) * k);
      break;
    case 5: x = d(1) / 2; break;
    case 6: x = d(2) / root2 - d(1) / 2; break;
    case 7:
      x = d(1) / 2 + (d(2) - d(2) / root2);
      z = d(2) - d(2) / root2;
      break;
    default: break;
  }
}

}  // namespace

// ---- the table and its files ----

const char* GradedPairFileName(int16_t kind) {
  // A kind outside 1 to 4 gets the nearest valid entry instead of reading past the table.
  return kFileNames[std::clamp<int>(kind, 1, kPairKinds) - 1];
}

std::string GradedPairPath(int16_t kind) { return GradingParPath(GradedPairFileName(kind)); }

std::string GradedPairSetPath(const std::string& name) {
  return GradingParPath(("$" + name).c_str());
}

bool GradedPairSetNameTake(const char* field, std::string& name) {
  // The field may fill all 10 bytes without a terminator, so the length is bounded before the
  // copy.
  std::string s(field, strnlen(field, kSetNameBytes));
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  // The name is handed back even when it is refused, so the caller has to go by the result.
  name = s;
  return files::FileNamePlain(s);
}

int16_t GradedPairFileIo(int16_t mode, const std::string& path, GradedPairState& state) {
  // Rows 1 to 100 only: the measured row is never saved.
  constexpr int16_t kTableItems = kPairSizes * kPairColumns;
  constexpr int16_t kRecordBytes = 4;
  const int16_t result = store::ParFileReadWrite(mode, path.c_str(), state.values.data(),
                                                 kTableItems, state.setup.data(), kPairSetupNumbers,
                                                 kRecordBytes, state.shorts.data(), kPairShorts);
  // A failed read resets the whole state, the measured row included; a failed write leaves the
  // table in memory as it was.
  if (result != 0 && mode == kParRead) state = GradedPairState{};
  return result;
}

void GradedPairStart(int16_t kind, int16_t reference, GradedPairState& state) {
  state.values.fill(0.0f);
  state.shorts.fill(0);
  const int k = std::clamp<int>(kind, 1, kPairKinds) - 1;
  // Six of the seven options have a default; the last one keeps the 0 from the clearing above.
  for (int i = 0; i < 6; ++i) state.Option(i) = kDefaults[k][i];
  // The reference size lives in the same array as marks and options, so it has to be set after
  // that array is cleared.
  state.Reference() = reference;
}

void GradedPairLinearFill(GradedPairState& st) {
  const int r = st.Reference();
  // With no valid reference size the table and the setup numbers stay untouched.
  if (r < 1 || r > kPairSizes) return;
  for (int c = 1; c <= kPairColumns; ++c) st.Setup(c) = st.V(r, c);
  for (int s = 1; s <= kPairSizes; ++s) {
    // The reference row is the source for all other rows and is kept even when its own size is
    // unmarked. With reference 10, value 50 and step 2, size 13 gets 56 and size 8 gets 46.
    if (s == r) continue;
    for (int c = 1; c <= kPairColumns; ++c)
      st.V(s, c) = st.Mark(s) != 0
                       ? st.V(r, c) + static_cast<float>(s - r) * st.Setup(kPairStepFirst - 1 + c)
                       : 0.0f;
  }
}

int16_t GradedPairPage(int16_t first, int16_t move, int16_t rangeFirst, int16_t rangeLast,
                       int16_t pageWidth) {
  constexpr int16_t kRows = 9;
  // A page width is used when it is non-zero and below nine rows; otherwise a step is nine sizes.
  const int16_t step = pageWidth != 0 && pageWidth < kRows ? pageWidth : kRows;
  switch (move) {
    case 1: first = static_cast<int16_t>(first - step); break;
    case 2: first = static_cast<int16_t>(first + step); break;
    case 3: first = static_cast<int16_t>(first - 1); break;
    case 4: first = static_cast<int16_t>(first + 1); break;
    default: break;
  }
  // The upper limit comes first so that the lower one wins in a short range. In 1 to 30 a step
  // forward from 25 gives 34, pulled back to 22, which shows 22 to 30. In 5 to 8 the pull-back
  // gives 0, and the next line raises it to 5.
  if (first + step > rangeLast) first = static_cast<int16_t>(rangeLast - step + 1);
  if (first <= rangeFirst) first = rangeFirst;
  return first;
}

// ---- guide points ----

int16_t GradingGuidePointFind(int16_t cx, int16_t cy, GuideCandidates& c,
                              const std::vector<int16_t>& elements, PointF& point) {
  if (cx == 0 && cy == 0) {
    c.points.clear();
    geometry::BoxExtend(geometry::kBoxEmpty, nullptr, 0, &c.box);
    store::ElementScratchBuffers b;
    const auto add = [&](PointF p) {
      // A point beyond the hundredth is dropped quietly, but its element has still widened the
      // box.
      for (const PointF& q : c.points)
        if (Length(p, q) < kSameCandidate) return;
      if (c.points.size() < kCandidatesMost) c.points.push_back(p);
    };
    for (const int16_t n : elements) {
      int16_t kind = 0;
      if (store::ElementGet(1, n, &kind, b.attrs, b.extent, b.rec, b.aux) != 0) continue;
      PointF s{}, e{};
      if (kind == store::kKindLine) {
        s = {b.rec[0], b.rec[1]};
        e = {b.rec[2], b.rec[3]};
        const float pts[4] = {s.x, s.y, e.x, e.y};
        geometry::BoxExtend(geometry::kBoxExtend, pts, 2, &c.box);
      } else if (kind == store::kKindArc || kind == store::kKindCurve ||
                 kind == store::kKindPolyline) {
        if (kind == store::kKindPolyline) {
          const int count = b.aux[0];
          // Without a point there is no last point to read. With three points the last one sits at
          // record positions 4 and 5.
          if (count < 1) continue;
          s = {b.rec[0], b.rec[1]};
          e = {b.rec[2 * (count - 1)], b.rec[2 * (count - 1) + 1]};
        } else {
          store::ValueHandle sv, ev;
          if (geometry::ValueEndPoints(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f), sv, ev,
                                       s, e) != 0)
            continue;
        }
        // The box grows by the stored extent and not by the end points, because a curve can bulge
        // beyond its ends.
        const float pts[4] = {b.extent[0], b.extent[1], b.extent[2], b.extent[3]};
        geometry::BoxExtend(geometry::kBoxExtend, pts, 2, &c.box);
      } else {
        continue;
      }
      add(s);
      add(e);
    }
    return c.points.empty() ? 1 : 0;
  }
  const auto grid = [](int16_t code, float lo, float hi, float kept) {
    if (code == kKeepCoordinate) return kept;
    // Codes 1 to 7 divide the side into six equal steps and the sign is ignored here: from 0 to
    // 60, code 1 gives 0, code 3 gives 20 and code 7 gives 60.
    return lo + (hi - lo) / 6.0f * static_cast<float>(std::abs(code) - 1);
  };
  const PointF g{grid(cx, c.box.xmin, c.box.xmax, point.x),
                 grid(cy, c.box.ymin, c.box.ymax, point.y)};
  // Unless both codes are negative, the point snaps to the nearest candidate; a negative code then
  // puts its own coordinate back on the grid. So (3, -7) takes x from a candidate and y from the
  // box edge, while (-1, -1) is the bare box corner.
  if (cx >= 0 || cy >= 0) {
    float best = kStartDistance;
    for (const PointF& q : c.points) {
      const float d = Length(q, g);
      // At equal distance the later candidate wins, so the order of the elements can decide.
      if (d <= best) {
        best = d;
        point = q;
      }
    }
  }
  if (cx < 0) point.x = g.x;
  if (cy < 0) point.y = g.y;
  return 0;
}

// ---- storing a line ----

int16_t GeneratedGradingLineStore(int16_t mode, const GradedPairState& state, int16_t type,
                                  PointF a, PointF b, PointF m, LineAmounts amounts, float e) {
  if (mode != kLineStore) return 0;
  bool any = false, anyY = false;
  for (int s = 1; s <= kPairSizes; ++s) {
    if (state.Mark(s) == 0) continue;
    const size_t i = static_cast<size_t>(s - 1);
    // An end amount of 0 means the same as the start. The amounts were passed by value, so the
    // caller's copy is not changed.
    if (amounts.z[i] == 0.0f) amounts.z[i] = amounts.x[i];
    for (const float v : {amounts.x[i], amounts.y[i], amounts.z[i]}) {
      // One amount that is not finite in a marked size abandons the whole line before anything is
      // recorded.
      if (!std::isfinite(v)) return 0;
      if (std::fabs(v) > kAmountLeast) any = true;
    }
    if (std::fabs(amounts.y[i]) > kAmountLeast) anyY = true;
  }
  if (!any) return 0;
  // A negative distance lies outside the segment, so both ends move outwards by e while the middle
  // stays as given.
  const PointF positions[3] = {D(a, b, -e), m, D(b, a, -e)};
  for (const PointF& p : positions)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
  int16_t k = 0, pitch = 0;
  int16_t flags[2] = {type, 0};
  GradingPointRecord record;
  GradingRecordAccess(record, kAccessInit, &k, nullptr, nullptr, flags, positions, 3, &pitch);
  const int16_t current = store::DrawAttrsCurrent().size;
  const auto row = [&](const std::array<float, kPairSizes>& v, int16_t key) {
    float values[kGradingSizes] = {};
    for (int s = 1; s <= kPairSizes; ++s) {
      const float a0 = v[static_cast<size_t>(s - 1)];
      if (state.Mark(s) == 0 || std::fabs(a0) <= kAmountLeast) continue;
      // GradingLineAmountsCompute has already turned the sizes below the reference, so a size
      // below both gets its original difference back: with reference and current size 10, a
      // difference of -4 at size 8 arrives as 4 and is written as -4.
      values[s - 1] = s < current ? -a0 : a0;
    }
    int16_t n = 0, rowFlags[2] = {};
    GradingRecordAccess(record, kAccessPut, &key, values, nullptr, rowFlags, nullptr, 0, &n);
  };
  row(amounts.x, 1);
  // The middle row is left out when no marked size moves there.
  if (anyY) row(amounts.y, 2);
  row(amounts.z, 3);
  display::ViewSizesShow(kSizesAlso, 0, kGradingMarkSize, kGradingMarkSize);
  return GradingPointStoreNew(record) != 0 ? 1 : 0;
}

// ---- amounts ----

void GradingLineAmountsCompute(int family, int line, const PairOptions& c,
                               const GradedPairState& state, LineAmounts& out) {
  // Cleared first, so an invalid reference size yields all zeros and nothing is stored for the
  // line.
  out = LineAmounts{};
  const int r = state.Reference();
  if (r < 1 || r > kPairSizes) return;
  for (int s = 1; s <= kPairSizes; ++s) {
    if (state.Mark(s) == 0) continue;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    switch (family) {
      case 1:
      case 2: Family12(family, line, c, state, s, x, y, z); break;
      case 3: Family3(line, c, state, s, x, y, z); break;
      case 4:
      case 5: Family45(family - 3, line, c, state, s, x, y, z); break;
      case 6: Family6(line, c, state, s, x, y, z); break;
      default: break;
    }
    bool any = false;
    for (float* v : {&x, &y, &z}) {
      // Each amount is judged on its own: in a size below the reference the real ones change sign,
      // while a floored 0.001 keeps its own.
      if (std::fabs(*v) > kRuleLeast) {
        any = true;
        if (s < r) *v = -*v;
      }
    }
    // When only floored amounts remain the size does not move at all, so they are dropped.
    if (!any) x = y = z = 0.0f;
    const size_t i = static_cast<size_t>(s - 1);
    out.x[i] = x;
    out.y[i] = y;
    out.z[i] = z;
  }
}

// ---- the constructions ----

int16_t GradingLinesKind1Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& st) {
  // The second layout mirrors the first from left to right: column codes 1 and 7, and 3 and 5,
  // change places with their signs kept, and the row codes are equal.
  static constexpr int16_t kCodes[2][6][2] = {{{-1, -1}, {1, 6}, {3, -7}, {7, 7}, {7, 4}, {7, 1}},
                                              {{-7, -1}, {7, 6}, {5, -7}, {1, 7}, {1, 4}, {1, 1}}};
  GuideCandidates cand;
  PointF none{};
  if (GradingGuidePointFind(0, 0, cand, elements, none) != 0) return 1;
  const int layout = p.layout == 2 ? 2 : 1;
  std::vector<PointF> g = GuidePoints(cand, kCodes[layout - 1], 6);
  const bool extra = p.c[1] == 2 && p.hasExtraPoint && p.piece == 1;
  // The given point replaces P1 before the marks are drawn and the piece is measured, so both
  // follow it.
  if (extra) g[1] = p.extraPoint;
  GuideDraw(g);
  const PointF p0 = g[0], p1 = g[1], p2 = g[2], p3 = g[3], p4 = g[4], p5 = g[5];
  const float u = Unit();
  MeasuredRowClear(st);
  const auto mset = [&](int k, float v) { st.V(kPairMeasuredRow, k) = v; };
  mset(1, std::fabs(p4.x - p0.x));
  mset(3, std::fabs(p3.x - p1.x));
  mset(7, Length(p3, p4));
  const float a = geometry::PointAngleRad(p2, p3);
  // The two layouts see mirrored edges, and each formula brings them to the same slope: 2 pi - 0.1
  // in layout 1 and pi + 0.1 in layout 2 both give 0.1.
  mset(9, layout == 1 ? 2 * kPi - a : a - kPi);
  if (p.c[3] == 2) {
    const float b = geometry::PointAngleRad(p4, p5);
    mset(10, layout == 1 ? 1.5f * kPi - b : b - 1.5f * kPi);
  }
  const LineMaker mk{st, p.piece, p.c};
  mk.Make(kGeneratedX, 1, D(p0, p5, 1.5f * u), D(p1, p3, 1.5f * u));
  mk.Make(kGeneratedX, 2, Mid(p0, p5), Mid(p2, p3));
  {
    const PointF b = D(p4, p1, 1.5f * u);
    const PointF a0 = D(p3, p2, -0.75f * u);
    PointF aa{}, m{};
    // Parallel lines give no crossing: the line is left out.
    if (Crossing(a0, b, p0, p5, aa)) {
      // A crossing nearer than 3 units to P5, or one that fails the box test for P0 and P5, is
      // replaced by a point 3 units from P5 towards P0.
      if (Length(aa, p5) < 3 * u || geometry::PointInBoxTest(aa, p0, p5) == 0)
        aa = D(p5, p0, 3 * u);
      if (CrossingHorizontal(aa, b, p4.y, m)) mk.Make(kGeneratedX, 3, aa, b, m, 3 * u);
    }
  }
  {
    const PointF a = D(p2, p0, 0.5f * u), b = D(p3, p4, 0.5f * u);
    mk.Make(kGeneratedY, 4, a, b, F(a, b, 1.0f / 3.0f), 1.5f * u);
  }
  for (const int w : {2, 4}) {
    const PointF b = F(p3, p4, static_cast<float>(w - 1) / 4.0f);
    float y = w == 2 ? p1.y - 3 * u : b.y;
    if (extra) y = p1.y - static_cast<float>(w - 1) * 1.5f * u;
    mk.Make(kGeneratedY, 5, {p0.x, y}, b);
  }
  {
    const PointF b = F(p4, p5, 0.25f);
    mk.Make(kGeneratedY, 6, extra ? Mid(p0, p1) : PointF{p0.x, b.y}, b);
  }
  mk.Make(kGeneratedY, 7, D(p0, p1, 1.5f * u), D(p5, p4, 1.5f * u));
  return 0;
}

int16_t GradingLinesKind2Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& st) {
  static constexpr int16_t kCodes[4][8][2] = {
      {{-1, -1}, {1, 7}, {-7, 6}, {7, -1}, {7, 2}, {-1, 6}, {-1, -1}, {-1, 2}},
      {{-7, -1}, {7, 7}, {-1, 6}, {1, -1}, {1, 2}, {-7, 6}, {-7, -1}, {-7, 2}},
      {{-4, -1}, {4, 7}, {-7, 6}, {7, -1}, {7, 2}, {-1, 6}, {1, -1}, {1, 2}},
      {{-4, -1}, {4, 7}, {-1, 6}, {1, -1}, {1, 2}, {-7, 6}, {7, -1}, {7, 2}}};
  GuideCandidates cand;
  PointF none{};
  if (GradingGuidePointFind(0, 0, cand, elements, none) != 0) return 1;
  const float width = cand.box.xmax - cand.box.xmin, height = cand.box.ymax - cand.box.ymin;
  // The height is tested first, as it is the divisor.
  if (height > kShortSide && width / height > 1.0f) {
    // A wide piece: the user points at it; the guide points found next
    // take its place, so the answer is not used.
    store::Input().InputModeSet(kInputPointMode);
    store::Input().Point(GradingLine("gisleb1", 1).c_str(), 1);
  }
  const int layout = std::clamp<int>(p.layout, 1, 4);
  const std::vector<PointF> g = GuidePoints(cand, kCodes[layout - 1], 8);
  GuideDraw(g);
  const float u = Unit();
  const int r = st.Reference();
  // Layouts 3 and 4 start from the middle of the box and have two sides, so the lines are laid
  // once for each.
  const int passes = layout >= 3 ? 2 : 1;
  static constexpr float kT[4] = {1.0f / 20, 0.25f, 0.75f, 19.0f / 20};
  for (int j = 1; j <= passes; ++j) {
    const PointF qa = j == 1 ? g[3] : g[6], qb = j == 1 ? g[2] : g[5];
    if (p.c[0] == 2) {
      // The table's values of column j become the chords of the picked
      // curve's length in every size.
      const store::ValueHandle el = p.extraElement[j - 1];
      PointF s{}, e{};
      store::ValueHandle sv, ev;
      if (store::ValueIsEmpty(el) || geometry::ValueEndPoints(el, sv, ev, s, e) != 0) return 1;
      const PointF pick = PickPointOf(el);
      // The end nearer to the pick point counts as the start of the curve.
      const bool startNear = Length(s, pick) <= Length(e, pick);
      const PointF nn = startNear ? s : e, zz = startNear ? e : s;
      const float l = geometry::ValueLength(el);
      const float dx = std::fabs(nn.x - zz.x), dy = std::fabs(nn.y - zz.y), ch = Length(nn, zz);
      // These values serve as divisors or as the base of the scaling, so a missing or tiny one
      // ends the construction.
      if (ch < 0.1f || std::fabs(st.V(r, j)) < 0.01f || l <= 0.0f) return 1;
      // Taken before the loop, which may overwrite the reference value it is built from. It is the
      // gap between the table's length and the drawn one.
      const float d0 = st.V(r, j) - l;
      const float ref4 = st.V(r, 4);
      for (int sz = 1; sz <= kPairSizes; ++sz) {
        if (st.Mark(sz) == 0) continue;
        // The chord is taken to grow in proportion to the curve. With reference 52, l = 50, ch =
        // 40, dy = 24 and dx = 32, a size of 57 with columns 4 and 8 adding nothing gives (57 - 2)
        // * 40 / 50 = 44, then sqrt(44 * 44 - 24 * 24) = 36.9, which is 4.9 more than the
        // reference.
        const float gg = (st.V(sz, j) - d0 + st.V(sz, 8)) * ch / l;
        float h = dy + (st.V(sz, 4) - ref4);
        st.V(sz, j) = h > gg ? dx : std::sqrt(gg * gg - h * h);
      }
      // The reference gets the drawn width itself, so the later differences start from the piece
      // as it lies.
      st.V(r, j) = dx;
    }
    PairOptions c = p.c;
    // The amount formulas of this family expect the pass number here, so it is set in a copy and
    // the piece's own option stays intact.
    c[0] = static_cast<int16_t>(j);
    const LineMaker mk{st, 3, c};
    for (int i = 1; i <= 4; ++i) {
      PointF a = F(g[0], qa, static_cast<float>(i) / 8.0f);
      const PointF b = F(g[1], qb, kT[i - 1]);
      // The first line is made upright; the other three keep their slant.
      if (i == 1) a.x = b.x;
      PointF m{};
      if (!CrossingHorizontal(a, b, g[2].y, m)) continue;
      mk.Make(kGeneratedX, i, a, b, m, 3 * u);
    }
  }
  const LineMaker mk{st, 3, p.c};
  {
    PointF b = F(g[1], g[2], 0.25f);
    // The height is taken before the x of b is replaced, which makes the line level.
    const PointF a{g[5].x, b.y};
    b.x = g[2].x;
    mk.Make(kGeneratedY, 5, a, b);
  }
  {
    PointF b = F(g[2], g[3], 0.2f);
    const PointF a{g[5].x, b.y};
    b.x = g[2].x;
    mk.Make(kGeneratedY, 6, a, b);
  }
  {
    const PointF a{g[6].x, g[0].y + u};
    mk.Make(kGeneratedY, 7, a, {g[3].x, a.y});
  }
  return 0;
}

int16_t GradingLinesKind3Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& st) {
  static constexpr int16_t kCodes[2][7][2] = {
      {{1, 1}, {1, 5}, {1, 7}, {6, 7}, {-7, -7}, {7, 1}, {7, 6}},
      {{7, 1}, {7, 5}, {7, 7}, {2, 7}, {-1, -7}, {1, 1}, {1, 6}}};
  GuideCandidates cand;
  PointF none{};
  if (GradingGuidePointFind(0, 0, cand, elements, none) != 0) return 1;
  const int layout = p.layout == 2 ? 2 : 1;
  std::vector<PointF> g = GuidePoints(cand, kCodes[layout - 1], 7);
  const int16_t c3 = p.c[2];
  if (c3 == 3 && p.hasExtraPoint) g[1] = p.extraPoint;
  const PointF p0 = g[0], p1 = g[1], p2 = g[2], p3 = g[3], p4 = g[4], p5 = g[5];
  PointF p6 = g[6];
  PointF p7 = c3 == 2 ? PointF{p2.x, p0.y} : Mid(p0, p5);
  // The computed P7 is added to a copy for drawing; the lines below use the separate points.
  std::vector<PointF> drawn = g;
  drawn.push_back(p7);
  GuideDraw(drawn);
  const float u = Unit();
  const int r = st.Reference();
  const float r10 = st.V(r, 10), r11 = st.V(r, 11);
  const float h = std::fabs(p2.y - p1.y);
  // Keeps the lower part of the x lines longer than the upper. With u = 1, P1.y = 70 and h = 20,
  // P7.y = 45 leaves 25 - 10 = 15, less than 20, so y0 is 40; P7.y = 0 is far enough and is used
  // itself.
  const float y0 = std::fabs(p1.y - p7.y) - 10 * u < h ? p1.y - h - 10 * u : p7.y;
  const LineMaker mk{st, 3 + p.piece, p.c};
  // x lines: the middle where the line crosses the horizontal through P1;
  // parallel lines give none and the line is left out.
  const auto x = [&](int line, PointF a, PointF b) {
    PointF m{};
    if (CrossingHorizontal(a, b, p1.y, m)) mk.Make(kGeneratedX, line, a, b, m, 3 * u);
  };
  if (c3 == 2) {
    const PointF a = D(p2, p3, 2 * u);
    x(3, a, {a.x, y0});
  } else {
    PointF b = D(p7, p0, 2 * u);
    PointF a{b.x, p2.y};
    b.y = y0;
    x(1, a, b);
    b = D(p7, p5, 2 * u);
    a = {b.x, p2.y};
    b.y = y0;
    x(2, a, b);
  }
  {
    const PointF a = D(p1, p3, u);
    PointF b{};
    if (c3 == 2)
      b = Mid(p0, p7);
    else if (p.piece == 1 || c3 == 3)
      b = F(p0, p5, 0.25f);
    else
      b = {a.x, p1.y - 20 * u};
    x(4, a, b);
  }
  x(6, D(p4, p2, u), F(p5, p7, 1.0f / 3.0f));
  mk.Make(kGeneratedY, 7, D(p2, p0, r10 + u), D(p3, p5, r10 + u));
  {
    const PointF a = D(p2, p0, r10 + 2 * u);
    p6.x = p3.x;
    PointF b{};
    if (Crossing(a, {p6.x, p6.y - u}, p4, p5, b)) mk.Make(kGeneratedY, 8, a, b);
  }
  {
    const int n = LinesOf9(p.c[0]);
    p7.y = std::max(p0.y, p5.y);
    // A single line needs no spacing, and the test avoids dividing by 0. With u = 1, P7.y = 0, r11
    // = 4 and four lines, P1.y = 19 gives a step of 3 and heights 5, 8, 11, 14; a higher P1 is
    // capped at a step of 5.
    float step = n == 1 ? 0.0f : (p1.y - p7.y - r11 - 6 * u) / static_cast<float>(n - 1);
    step = std::min(step, 5 * u);
    float y = r11 + p7.y + u;
    for (int i = 0; i < n; ++i) {
      mk.Make(kGeneratedY, 9, {p1.x, y}, {p4.x, y});
      y += step;
    }
  }
  return 0;
}

int16_t GradingLinesKind4Build(const std::vector<int16_t>& elements, const PairPiece& p,
                               GradedPairState& st) {
  static constexpr int16_t kCodes[2][6][2] = {{{1, 1}, {1, 6}, {2, 7}, {7, 7}, {7, 1}, {-7, -1}},
                                              {{7, 1}, {7, 6}, {6, 7}, {1, 7}, {1, 1}, {-1, -1}}};
  GuideCandidates cand;
  PointF none{};
  if (GradingGuidePointFind(0, 0, cand, elements, none) != 0) return 1;
  const int layout = p.layout == 2 ? 2 : 1;
  const bool shaped = p.c[0] == 1 && p.hasExtraPoint;
  int16_t codes[6][2];
  // The shared codes are constant, so they are copied before the shaped form raises the row code
  // of P1 from 6 to 7.
  std::memcpy(codes, kCodes[layout - 1], sizeof codes);
  if (shaped) codes[1][1] = 7;
  std::vector<PointF> g = GuidePoints(cand, codes, 6);
  const float u = Unit();
  const LineMaker mk{st, 6, p.c};
  const PointF p0 = g[0], p1 = g[1], p2 = g[2], p3 = g[3], p4 = g[4], p5 = g[5];
  if (shaped) {
    const PointF p7 = p.extraPoint, p6{p0.x, p7.y};
    g.push_back(p6);
    g.push_back(p7);
    GuideDraw(g);
    // Must precede the shaped lines, whose amounts read the measured row through the maker built
    // above.
    MeasuredRowClear(st);
    const auto mset = [&](int k, float v) { st.V(kPairMeasuredRow, k) = v; };
    const float a = geometry::PointAngleRad(p0, p4);
    mset(9, layout == 1 ? a : kPi - a);
    const float d1 = std::fabs(p0.y - p7.y), d2 = std::fabs(p4.y - p7.y);
    // Stays at or below 1: distances of 40 and 30 give 0.75, and a first distance that is tiny or
    // not the larger gives 1.
    mset(11, d1 > 0.001f && d1 > d2 ? d2 / d1 : 1.0f);
    if (p.c[1] == 2) {
      const float b = geometry::PointAngleRad(p7, p4);
      mset(10, layout == 1 ? 1.5f * kPi - b : b - 1.5f * kPi);
    }
    for (const int w : {2, 3}) {
      const PointF a0 = F(p1, p3, static_cast<float>(w - 1) / 3.0f);
      const PointF b0 = F(p0, p4, static_cast<float>(w - 1) / 4.0f);
      PointF m{};
      // Parallel lines give no crossing: the line is left out.
      if (Crossing(a0, b0, p6, p7, m)) mk.Make(kGeneratedX, 1, a0, b0, m, 3 * u);
    }
    mk.Make(kGeneratedX, 2, Mid(p4, p7), F(p4, p0, 0.25f));
    mk.Make(kGeneratedY, 3, D(p6, p1, 3 * u), D(p7, p3, 3 * u));
    mk.Make(kGeneratedY, 4, Mid(p0, p6), Mid(p4, p7));
    return 0;
  }
  GuideDraw(g);
  {
    const PointF a = D(p0, p5, 3 * u);
    mk.Make(kGeneratedX, 5, a, {a.x, p1.y});
  }
  mk.Make(kGeneratedX, 6, F(p2, p3, 1.0f / 3.0f), F(p0, p5, 1.0f / 3.0f));
  mk.Make(kGeneratedX, 7, F(p2, p3, 2.0f / 3.0f), F(p5, p0, 1.0f / 6.0f));
  {
    const PointF a = D(p3, p5, 3 * u);
    mk.Make(kGeneratedY, 5, a, {p2.x, a.y});
  }
  mk.Make(kGeneratedY, 6, F(p1, p0, 1.0f / 3.0f), F(p3, p5, 1.0f / 3.0f));
  mk.Make(kGeneratedY, 7, F(p1, p0, 2.0f / 3.0f), F(p5, p3, 1.0f / 6.0f));
  return 0;
}

}  // namespace grading
