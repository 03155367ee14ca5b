// Corners by corner code against an independent construction of the same
// steps in exact arithmetic (sympy) and, where a corner equals a standard
// offset join, against shapely's offset of the corner.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "platform/trace.h"
#include "display/draw_attrs.h"
#include "seams/corners/seam_corner.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "seams/tests/seam_fixture.h"
#include "shape/tests/oracle_run.h"
#include "store/values/value_lists.h"
#include "geometry/primitives.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace {

using geometry::PointF;

struct Seg {
  float x1, y1, x2, y2;
};

// One joint: the pattern corner at (0, 0), the previous edge E1 ending
// there, this edge E2 starting there and the two seam lines one unit to
// the right of them (the piece runs counter-clockwise).
struct Joint {
  const char* name;
  Seg e1, e2, s1, s2;
};

Seg RightOffset(Seg e, float w) {
  const double dx = e.x2 - e.x1, dy = e.y2 - e.y1, l = std::hypot(dx, dy);
  const float nx = static_cast<float>(dy / l * w), ny = static_cast<float>(-dx / l * w);
  return Seg{e.x1 + nx, e.y1 + ny, e.x2 + nx, e.y2 + ny};
}

Joint MakeJoint(const char* name, Seg e1, Seg e2) {
  return Joint{name, e1, e2, RightOffset(e1, 1.0f), RightOffset(e2, 1.0f)};
}

// A convex corner (the chain turns left by about 112 degrees) and a reflex
// one (it turns right).
const Joint kConvex = MakeJoint("convex", {-12, -3, 0, 0}, {0, 0, -4, 10});
const Joint kReflex = MakeJoint("reflex", {-12, -3, 0, 0}, {0, 0, 4, -10});

struct Case {
  int16_t code;
  int16_t side;
  int16_t mode = 0;  // code 17
  float p4 = 0, p8 = 0, p12 = 0, p20 = 0;
  bool core = false;  // SeamCornerCompute instead of SeamCornerBuild
};

struct Outcome {
  Seg s1{}, s2{};
  bool hasC = false;
  Seg c{};
  int16_t result = 0;
  std::vector<PointF> cPoints;
};

class SeamCornerTest : public seamtest::SeamTest {
 protected:
  static store::ValueHandle L(Seg s) {
    return geometry::LineValueFromCoords(s.x1, s.y1, s.x2, s.y2);
  }

  static Seg Ends(store::ValueHandle v) {
    store::ValueHandle a, b;
    PointF pa, pb;
    geometry::ValueEndPoints(v, a, b, pa, pb);
    return Seg{pa.x, pa.y, pb.x, pb.y};
  }

  // Runs the corner on the joint with corner item 1 of a two-entry record.
  static Outcome Run(const Joint& j, const Case& c, float width = 1.0f) {
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.count = 2;
    for (int i = 0; i < 2; ++i) r.width[i][0] = r.width[i][1] = width;
    seams::SeamCornerItem& item = r.corner[1];
    item = seams::SeamCornerItem::Fresh();
    item.cornerCode = c.code;
    item.side = c.side;
    item.code17Mode = c.mode;
    item.param1 = c.p4;
    item.param2 = c.p8;
    item.param3 = c.p12;
    item.param5 = c.p20;
    store::ValueHandle s1 = L(j.s1), s2 = L(j.s2), corner;
    const store::ValueHandle p = geometry::PointValueMake(0, 0);
    Outcome o;
    if (c.core) {
      const seams::SeamCornerParams params{c.p4, c.p8, c.p12, 0, c.p20};
      o.result = seams::SeamCornerCompute(c.code, p, L(j.e1), L(j.e2), s1, s2, corner, 1, params);
    } else {
      o.result = seams::SeamCornerBuild(c.code, p, L(j.e1), L(j.e2), s1, s2, corner, 1, false);
    }
    o.s1 = Ends(s1);
    o.s2 = Ends(s2);
    o.hasC = !store::ValueIsEmpty(corner);
    if (o.hasC) {
      o.c = Ends(corner);
      const geometry::ValueGeom g = geometry::ValueGeomGet(corner);
      if (g.kind == store::kValueCurve)
        for (int k = 0; k < g.count(); ++k) o.cPoints.push_back(g.point(k));
    }
    return o;
  }

  static std::string Row(int id, const Joint& j, const Case& c, float width = 1.0f) {
    std::ostringstream s;
    s.precision(9);
    s << id << ' ' << c.code << ' ' << c.side << ' ' << c.mode << ' ' << (c.core ? 1 : 0);
    for (const Seg& g : {j.e1, j.e2, j.s1, j.s2})
      s << ' ' << g.x1 << ' ' << g.y1 << ' ' << g.x2 << ' ' << g.y2;
    s << ' ' << c.p4 << ' ' << c.p8 << ' ' << c.p12 << ' ' << c.p20 << ' ' << width << '\n';
    return s.str();
  }
};

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-3; }
bool NearSeg(const Seg& s, const std::vector<double>& r, size_t k) {
  return Near(s.x1, r[k]) && Near(s.y1, r[k + 1]) && Near(s.x2, r[k + 2]) && Near(s.y2, r[k + 3]);
}
// A corner line in either direction.
bool NearLine(const Seg& s, const std::vector<double>& r, size_t k) {
  return NearSeg(s, r, k) || NearSeg(Seg{s.x2, s.y2, s.x1, s.y1}, r, k);
}

// Runs every case, hands the same fixtures to the oracle and compares the
// seam lines, the corner line (or its absence), the result and, for curved
// corners, the through-points.
void CheckAgainstOracle(const std::vector<std::pair<const Joint*, Case>>& cases,
                        const std::function<Outcome(const Joint&, const Case&)>& run,
                        const std::function<std::string(int, const Joint&, const Case&)>& row) {
  std::string input;
  std::vector<Outcome> outcomes;
  for (size_t i = 0; i < cases.size(); ++i) {
    input += row(static_cast<int>(i), *cases[i].first, cases[i].second);
    outcomes.push_back(run(*cases[i].first, cases[i].second));
  }
  const oracle::Result ref = oracle::Run("corner_steps.py", input);
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with sympy is not installed";
  ASSERT_EQ(ref.status, 0);
  size_t seen = 0;
  for (const std::vector<double>& r : ref.rows) {
    const size_t id = static_cast<size_t>(r[0]);
    ASSERT_LT(id, cases.size());
    const Case& c = cases[id].second;
    const Outcome& o = outcomes[id];
    const std::string what = std::string(cases[id].first->name) + " code " +
                             std::to_string(c.code) + " side " + std::to_string(c.side) + " mode " +
                             std::to_string(c.mode) + (c.core ? " (core)" : "") + " p " +
                             std::to_string(c.p4) + "," + std::to_string(c.p8) + "," +
                             std::to_string(c.p12) + "," + std::to_string(c.p20);
    if (r.size() > 1 && r[1] == 9.0 && r.size() != 15) {
      // The through-points of a curved corner.
      ASSERT_EQ(o.cPoints.size() * 2, r.size() - 2) << what;
      for (size_t k = 0; k < o.cPoints.size(); ++k)
        EXPECT_TRUE(Near(o.cPoints[k].x, r[2 + 2 * k]) && Near(o.cPoints[k].y, r[3 + 2 * k]))
            << what << " point " << k << ": " << o.cPoints[k].x << " " << o.cPoints[k].y
            << " against " << r[2 + 2 * k] << " " << r[3 + 2 * k];
      continue;
    }
    ++seen;
    ASSERT_EQ(r.size(), 15u) << what;
    EXPECT_TRUE(NearSeg(o.s1, r, 1))
        << what << ": S1 " << o.s1.x1 << " " << o.s1.y1 << " " << o.s1.x2 << " " << o.s1.y2
        << " against " << r[1] << " " << r[2] << " " << r[3] << " " << r[4];
    EXPECT_TRUE(NearSeg(o.s2, r, 5))
        << what << ": S2 " << o.s2.x1 << " " << o.s2.y1 << " " << o.s2.x2 << " " << o.s2.y2
        << " against " << r[5] << " " << r[6] << " " << r[7] << " " << r[8];
    EXPECT_EQ(o.hasC, r[9] == 1.0) << what;
    if (o.hasC && r[9] == 1.0) {
      EXPECT_TRUE(NearLine(o.c, r, 10))
          << what << ": C " << o.c.x1 << " " << o.c.y1 << " " << o.c.x2 << " " << o.c.y2
          << " against " << r[10] << " " << r[11] << " " << r[12] << " " << r[13];
    }
    EXPECT_EQ(o.result, static_cast<int16_t>(r[14])) << what;
  }
  EXPECT_EQ(seen, cases.size());
}

TEST_F(SeamCornerTest, BuiltCornersFollowTheirConstruction) {
  std::vector<std::pair<const Joint*, Case>> cases;
  for (const Joint* j : {&kConvex, &kReflex})
    for (int16_t side : {0, 1}) {
      for (int16_t code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
        cases.push_back({j, Case{code, side}});
      for (float offset : {0.0f, 0.5f, -0.5f}) {
        Case c{12, side};
        c.p12 = offset;
        cases.push_back({j, c});
      }
      for (auto [mode, z] : std::vector<std::pair<int16_t, float>>{
               {1, 0.5f}, {1, 0.0f}, {1, -1.0f}, {2, 0.5f}, {3, 0.5f}, {4, 0.5f}}) {
        Case c{17, side, mode};
        c.p20 = z;
        cases.push_back({j, c});
      }
    }
  CheckAgainstOracle(
      cases, [](const Joint& j, const Case& c) { return Run(j, c); },
      [](int id, const Joint& j, const Case& c) { return Row(id, j, c); });
}

TEST_F(SeamCornerTest, CoreCornersFollowTheirConstruction) {
  std::vector<std::pair<const Joint*, Case>> cases;
  auto add = [&](const Joint* j, Case c) {
    c.core = true;
    cases.push_back({j, c});
  };
  for (const Joint* j : {&kConvex, &kReflex})
    for (int16_t side : {0, 1}) {
      for (float chord : {0.0f, 5.0f}) add(j, Case{13, side, 0, 0, 0, chord});
      for (int16_t mode : {1, 2, 3, 4}) add(j, Case{17, side, mode, 0, 0, 0, 0.5f});
      add(j, Case{17, side, 9, 0, 0, 0, 0.5f});  // read as mode 1
      for (float z : {0.0f, 1.0f}) add(j, Case{19, side, 0, 0, 0, 0, z});
      add(j, Case{20, side, 0, 0, 0});
      add(j, Case{20, side, 0, 2, 3});
      add(j, Case{22, side, 0, 0.5f, 0.75f});
    }
  for (int16_t side : {0, 1})
    for (int16_t code : {14, 15, 16}) add(&kConvex, Case{code, side});
  CheckAgainstOracle(
      cases, [](const Joint& j, const Case& c) { return Run(j, c); },
      [](int id, const Joint& j, const Case& c) { return Row(id, j, c); });
}

// The plain crossing is the mitred offset's vertex; the cut-off corner of
// mode 1 at the bevel's distance on a symmetric corner is the bevelled
// offset's cut.
TEST_F(SeamCornerTest, CrossingAndCutOffMatchShapelysJoins) {
  const Joint symmetric = MakeJoint("symmetric", {-8, 6, 0, 0}, {0, 0, 8, 6});
  std::string input;
  int id = 0;
  for (const Joint* j : {&kConvex, &kReflex, &symmetric}) {
    input += std::to_string(id++) + " 2 " + std::to_string(j->e1.x1) + " " +
             std::to_string(j->e1.y1) + " 0 0 " + std::to_string(j->e2.x2) + " " +
             std::to_string(j->e2.y2) + " 1\n";
  }
  input += "3 3 -8 6 0 0 8 6 1\n";
  const oracle::Result ref = oracle::Run("offset_joins.py", input);
  if (ref.skipped) GTEST_SKIP() << "/usr/bin/python3 with shapely is not installed";
  ASSERT_EQ(ref.status, 0);
  ASSERT_EQ(ref.rows.size(), 4u);
  const Joint* joints[3] = {&kConvex, &kReflex, &symmetric};
  for (int k = 0; k < 3; ++k) {
    ASSERT_EQ(ref.rows[k].size(), 3u);
    for (int16_t side : {0, 1}) {
      const Outcome o = Run(*joints[k], Case{1, side});
      EXPECT_TRUE(Near(o.s1.x2, ref.rows[k][1]) && Near(o.s1.y2, ref.rows[k][2]))
          << joints[k]->name << ": " << o.s1.x2 << " " << o.s1.y2;
      EXPECT_TRUE(Near(o.s2.x1, ref.rows[k][1]) && Near(o.s2.y1, ref.rows[k][2]));
      EXPECT_FALSE(o.hasC);
    }
  }
  // The bevel lies as far from the corner as the middle of the two
  // offset ends at the corner: (0.6, 0.8) and (-0.6, 0.8) below it.
  const std::vector<double>& bevel = ref.rows[3];
  ASSERT_EQ(bevel.size(), 5u);
  Case c{17, 0, 1};
  c.p20 = 0.8f;
  const Outcome o = Run(symmetric, c);
  ASSERT_TRUE(o.hasC);
  EXPECT_TRUE(Near(o.s1.x2, bevel[1]) && Near(o.s1.y2, bevel[2])) << o.s1.x2 << " " << o.s1.y2;
  EXPECT_TRUE(Near(o.s2.x1, bevel[3]) && Near(o.s2.y1, bevel[4])) << o.s2.x1 << " " << o.s2.y1;
  EXPECT_TRUE(NearLine(o.c, bevel, 1));
}

// The end cuts tell the user when they miss a seam line and change
// nothing: the horizontal through the corner never meets a horizontal
// seam line.
TEST_F(SeamCornerTest, EndCutMissingASeamLineWarnsOnceAndChangesNothing) {
  static std::vector<std::string> shown;
  shown.clear();
  seams::SeamMessageHandlerSet([](const char* key) { shown.emplace_back(key); });
  int beeps = 0;
  platform::EventObserverSet([&](const platform::PlatformEvent& e) {
    if (e.kind == platform::PlatformEventKind::Beep) ++beeps;
    return platform::EventAction::Skip;
  });
  const Joint flat = MakeJoint("flat", {-12, 0, 0, 0}, {0, 0, -4, 10});
  const Outcome o = Run(flat, Case{10, 0});
  platform::EventObserverSet({});
  seams::SeamMessageHandlerSet(nullptr);
  EXPECT_EQ(o.result, 0);
  EXPECT_FALSE(o.hasC);
  EXPECT_TRUE(NearSeg(o.s1, {0, flat.s1.x1, flat.s1.y1, flat.s1.x2, flat.s1.y2}, 1));
  EXPECT_TRUE(NearSeg(o.s2, {0, flat.s2.x1, flat.s2.y1, flat.s2.x2, flat.s2.y2}, 1));
  EXPECT_EQ(shown, std::vector<std::string>{"nunoch4"});
  EXPECT_EQ(beeps, 1);
}

// Codes nothing builds, crossings that are missing and crossings too far:
// the seam lines stay as they are, never cut at a point read from nothing.
TEST_F(SeamCornerTest, CornersWithoutTheirCrossingsLeaveTheSeamLines) {
  // Collinear edges with seam lines of different widths: parallel seam
  // lines that never meet; nearly collinear ones cross 48 units away.
  const Seg flat1{-12, 0, 0, 0}, flat2{0, 0, 12, 0}, tilted2{0, 0, 12, 0.05f};
  const Joint straight{"straight", flat1, flat2, RightOffset(flat1, 1), RightOffset(flat2, 1.2f)};
  const Joint shallow{"shallow", flat1, tilted2, RightOffset(flat1, 1), RightOffset(tilted2, 1.2f)};
  struct Row {
    const Joint* joint;
    Case c;
    int16_t result;
  };
  const std::vector<Row> rows = {
      {&kConvex, Case{21, 0}, 0},
      {&kConvex, Case{24, 0}, 0},
      {&kConvex, Case{29, 1}, 0},
      {&kConvex, Case{21, 0, 0, 0, 0, 0, 0, true}, 0},
      {&kConvex, Case{25, 1, 0, 0, 0, 0, 0, true}, 0},
      {&straight, Case{1, 0}, 0},
      {&straight, Case{8, 1}, 0},
      {&straight, Case{17, 0, 1, 0, 0, 0, 0.5f}, 0},
      {&straight, Case{17, 0, 4, 0, 0, 0, 0.5f}, 1},
      {&shallow, Case{17, 0, 1, 0, 0, 0, 0.5f, true}, 1},
      {&shallow, Case{17, 0, 4, 0, 0, 0, 0.5f}, 1},
      {&straight, Case{18, 0, 0, 0, 0, 3, 0, true}, 1},
      {&straight, Case{20, 0, 0, 2, 3, 0, 0, true}, 1},
      {&kConvex, Case{18, 0, 0, 0, 0, 0.005f, 0, true}, 1},
      {&kConvex, Case{19, 0, 0, 0, 0, 0, -1, true}, 1},
      {&kConvex, Case{17, 0, 4, 0, 0, 0, 0.005f}, 1},
  };
  for (const Row& r : rows) {
    const Outcome o = Run(*r.joint, r.c);
    const std::string what = std::string(r.joint->name) + " code " + std::to_string(r.c.code);
    EXPECT_EQ(o.result, r.result) << what;
    EXPECT_FALSE(o.hasC) << what;
    const Joint& j = *r.joint;
    EXPECT_TRUE(NearSeg(o.s1, {0, j.s1.x1, j.s1.y1, j.s1.x2, j.s1.y2}, 1)) << what;
    EXPECT_TRUE(NearSeg(o.s2, {0, j.s2.x1, j.s2.y1, j.s2.x2, j.s2.y2}, 1)) << what;
  }
}

// The round corner touches both seam lines, as far from their crossing on
// each; a negative radius makes the same corner.
TEST_F(SeamCornerTest, RoundCornerTouchesBothSeamLinesAtEqualLengths) {
  for (const Joint* j : {&kConvex, &kReflex}) {
    Outcome outcomes[2];
    for (int k = 0; k < 2; ++k)
      outcomes[k] = Run(*j, Case{18, 0, 0, 0, 0, k == 0 ? 3.0f : -3.0f, 0, true});
    const Outcome& o = outcomes[0];
    ASSERT_EQ(o.result, 0) << j->name;
    ASSERT_EQ(o.cPoints.size(), 7u);
    // The crossing of the untouched seam lines.
    const store::ValueHandle v =
        geometry::ElementIntersection(L(j->s1), L(j->s2), store::ValueEmpty());
    PointF pv;
    ASSERT_TRUE(geometry::ValuePointGet(v, pv));
    const PointF r = o.cPoints.front(), t = o.cPoints.back();
    EXPECT_NEAR(geometry::PointDistance(r, pv), 3.0, 1e-3);
    EXPECT_NEAR(geometry::PointDistance(t, pv), 3.0, 1e-3);
    EXPECT_TRUE(Near(o.s1.x2, r.x) && Near(o.s1.y2, r.y));
    EXPECT_TRUE(Near(o.s2.x1, t.x) && Near(o.s2.y1, t.y));
    // Tangent: the radius at each end is square to its seam line, and all
    // points lie on one circle.
    const double d1x = j->s1.x2 - j->s1.x1, d1y = j->s1.y2 - j->s1.y1;
    const double d2x = j->s2.x2 - j->s2.x1, d2y = j->s2.y2 - j->s2.y1;
    // Centre: r + s n1 with n1 square to S1, equally far from t.
    const double l1 = std::hypot(d1x, d1y);
    const double n1x = -d1y / l1, n1y = d1x / l1;
    const double s = ((t.x - r.x) * (t.x - r.x) + (t.y - r.y) * (t.y - r.y)) /
                     (2 * ((t.x - r.x) * n1x + (t.y - r.y) * n1y));
    const double cx = r.x + s * n1x, cy = r.y + s * n1y;
    EXPECT_NEAR((t.x - cx) * d2x + (t.y - cy) * d2y, 0.0, 1e-3 * std::hypot(d2x, d2y));
    for (const PointF& p : o.cPoints)
      EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), std::fabs(s), 1e-3);
    for (size_t k = 0; k < o.cPoints.size(); ++k)
      EXPECT_TRUE(Near(o.cPoints[k].x, outcomes[1].cPoints[k].x) &&
                  Near(o.cPoints[k].y, outcomes[1].cPoints[k].y));
  }
}

// The parabolic corner curve: A + t(B - A) + t^2(Cp - B) at n points; the
// S-curve of code 23 runs from the first cut through the middle to the
// second.
TEST_F(SeamCornerTest, ParabolicCurveAndSCurvedEnd) {
  const store::ValueHandle curve =
      seams::ParabolicCornerCurve(4, geometry::PointValueMake(0, 0), geometry::PointValueMake(3, 0),
                                  geometry::PointValueMake(3, 3));
  const geometry::ValueGeom g = geometry::ValueGeomGet(curve);
  ASSERT_EQ(g.kind, store::kValueCurve);
  ASSERT_EQ(g.count(), 4);
  for (int k = 0; k < 4; ++k) {
    const double t = k / 3.0;
    EXPECT_NEAR(g.point(k).x, 3 * t, 1e-4);
    EXPECT_NEAR(g.point(k).y, 3 * t * t, 1e-4);
  }
  EXPECT_TRUE(store::ValueIsEmpty(seams::ParabolicCornerCurve(4, geometry::PointValueMake(0, 0),
                                                              geometry::PointValueMake(3, 0),
                                                              geometry::PointValueMake(0.05f, 0))));

  // Code 23 ends where code 22's chamfer ends, through the chamfer's middle.
  const Outcome chamfer = Run(kConvex, Case{22, 0, 0, 0.5f, 0.75f, 0, 0, true});
  const Outcome s = Run(kConvex, Case{23, 0, 0, 0.5f, 0.75f, 0, 0, true});
  ASSERT_EQ(s.result, 0);
  ASSERT_EQ(s.cPoints.size(), 7u);
  EXPECT_TRUE(NearLine(s.c, {0, chamfer.c.x1, chamfer.c.y1, chamfer.c.x2, chamfer.c.y2}, 1));
  EXPECT_NEAR(s.cPoints[3].x, (chamfer.c.x1 + chamfer.c.x2) / 2, 1e-3);
  EXPECT_NEAR(s.cPoints[3].y, (chamfer.c.y1 + chamfer.c.y2) / 2, 1e-3);
}

// The direction of a curved reference edge at the corner is taken over a
// chord of a tenth of its length, at most 0.5: 0.3 on an arc of 3, 0.5 on
// one of 20. The other seam line is cut where that chord's line crosses it.
TEST_F(SeamCornerTest, DirectionChordOfACurvedReferenceEdge) {
  constexpr double kRadius = 10.0;
  for (const auto& [length, chord] : std::vector<std::pair<double, double>>{{3, 0.3}, {20, 0.5}}) {
    // E1 on the circle about (0, -10), ending at the corner (0, 0) at 90
    // degrees; running counter-clockwise it arrives heading to -x.
    auto at = [&](double rad) {
      return geometry::PointValueMake(static_cast<float>(kRadius * std::cos(rad)),
                                      static_cast<float>(-kRadius + kRadius * std::sin(rad)));
    };
    const double top = 3.141592653589793 / 2, sweep = length / kRadius;
    const store::ValueHandle e1 =
        geometry::ArcValueThrough3Points(at(top - sweep), at(top - sweep / 2), at(top));
    ASSERT_NEAR(geometry::ValueLength(e1), length, 1e-3);
    const store::ValueHandle e2 = geometry::LineValueFromCoords(0, 0, -3, -8);
    store::ValueHandle s1 = geometry::LineValueFromCoords(12, -1, 1, -1);
    store::ValueHandle s2 = geometry::LineValueFromCoords(-1, -5, -1, 10);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    r.Clear();
    r.count = 2;
    r.corner[1] = seams::SeamCornerItem::Fresh();
    r.corner[1].cornerCode = 3;
    store::ValueHandle c;
    seams::SeamCornerBuild(3, geometry::PointValueMake(0, 0), e1, e2, s1, s2, c, 1, false);
    // The chord's far end T and where its line meets x = -1.
    const double tx = kRadius * std::sin(chord / kRadius);
    const double ty = -kRadius + kRadius * std::cos(chord / kRadius);
    const double wy = -1.0 / tx * ty;
    const Seg cut = Ends(s2);
    EXPECT_NEAR(cut.x1, -1.0, 1e-3) << length;
    EXPECT_NEAR(cut.y1, wy, 1e-3) << length;
  }
}

// The feedback drawing of a shown size only draws: the seam lines, the
// corner line and the corner strokes are never stored, and the result is
// the same as when the size is hidden.
TEST_F(SeamCornerTest, FeedbackDrawingStoresNothing) {
  const Outcome hidden = Run(kConvex, Case{3, 0});
  display::ViewSizesShow(1, 0, 1, 1);
  ASSERT_EQ(display::ViewSizeVisible(0, 0, display::DrawAttrsCurrent().size), 1);
  seams::SeamMarkBlock& block = seams::SeamWork().markTable[1];
  const int16_t before = seams::ElementCountOf(1);
  for (int16_t type : {1, 3}) {
    block = seams::SeamMarkBlock{};
    block.form1 = block.form2 = 1;
    block.entry = block.element = 1;
    block.markType = type;
    const Outcome shown = Run(kConvex, Case{3, 0});
    EXPECT_TRUE(NearSeg(shown.s1, {0, hidden.s1.x1, hidden.s1.y1, hidden.s1.x2, hidden.s1.y2}, 1));
    EXPECT_TRUE(NearLine(shown.c, {0, hidden.c.x1, hidden.c.y1, hidden.c.x2, hidden.c.y2}, 1));
  }
  EXPECT_EQ(seams::ElementCountOf(1), before);
}

}  // namespace
