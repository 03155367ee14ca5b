// The plane-scene optimiser: parameter layout and start, point weights, the
// exact console trace, the angle normalisation, the analytic Jacobian
// against central differences and the fit against Eigen's
// Levenberg-Marquardt on the same weighted residuals.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "rastrum/panorama/marquardt.h"
#include "rastrum/tests/eigen_minimum.h"
#include "rastrum/tests/plane_scene.h"

namespace {

// Camera shared by the synthetic scenes. The principal point is whole, so TableOf can cast it to
// int for u0 and v0 without loss.
constexpr double kF = 800, kCx = 320, kCy = 240;
constexpr int kW = 640, kH = 480;

// Gives the first n of four fixed poses, so n must not exceed 4. The poses for n = 2 are a prefix
// of those for n = 3 and n = 4.
std::vector<plane_scene::Pose> ScenePoses(int n) {
  const double centres[4][3] = {{1.5, 1.5, 4}, {2.5, 1.5, 4.2}, {2, 2.1, 3.8}, {1.6, 1.0, 4.4}};
  const double tilts[4][3] = {
      {0.05, -0.08, 0.1}, {-0.1, 0.12, -0.2}, {0.15, 0.05, 0.3}, {-0.05, -0.12, -0.1}};
  std::vector<plane_scene::Pose> poses;
  for (int i = 0; i < n; ++i) poses.push_back(plane_scene::LookDown(centres[i], tilts[i]));
  return poses;
}

// Expects the points picture by picture: point j of picture i sits at m * i + j, so with m = 100
// point 5 of picture 2 is element 205. pts must hold at least n * m entries.
CFeaturePointTable TableOf(const C1DArray<C2DVector>& pts, int n, int m) {
  CFeaturePointTable t;
  t.SetSize(n, m);
  t.focus = kF;
  t.u0 = static_cast<int>(kCx);
  t.v0 = static_cast<int>(kCy);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < m; ++j)
      t.SetPoint(i, j, pts[m * i + j].GetData(0), pts[m * i + j].GetData(1));
  return t;
}

// The 100 passed to Observe and the 100 passed to TableOf must stay equal, since TableOf uses it
// as the stride between pictures. TraceOfASmallRun builds its table twice and relies on equal
// arguments giving equal points.
CFeaturePointTable SceneTable(int n, int noise, unsigned seed) {
  const auto poses = ScenePoses(n);
  return TableOf(
      plane_scene::Observe(poses, kF, kCx, kCy, kW, kH, 100, 0.8, 3.2, 0.6, 2.4, noise, seed), n,
      100);
}

// Runs quietly; returns the result and the printed text.
int RunQuiet(CMarquardt& m, int lambda, std::string* printed = nullptr) {
  // GoogleTest permits one stdout capture at a time, so this helper must not be called while a
  // test has its own capture open. The capture also has to be read back before the next one
  // starts.
  testing::internal::CaptureStdout();
  const int r = m.Execute(lambda);
  const std::string out = testing::internal::GetCapturedStdout();
  if (printed) *printed = out;
  return r;
}

TEST(Marquardt, LayoutStartAndUnusableTables) {
  // Two pictures take 8 parameters and each further one adds 6: 8 for n = 2, 14 for n = 3.
  for (int n : {2, 3}) {
    // The first constructor argument is the power of ten of the start values: -3 gives 1e-3. Index
    // 2, the distance PrintParam shows as d, starts at 1 instead.
    CMarquardt m(-3, SceneTable(n, 0, 1));
    ASSERT_EQ(m.GetParamCount(), n == 2 ? 8 : 14);
    for (int k = 0; k < m.GetParamCount(); ++k)
      EXPECT_EQ(m.GetParam()[k], k == 2 ? 1.0 : 1e-3) << k;
  }
  CFeaturePointTable one;
  one.SetSize(1, 4);
  // The casts give both list elements one type, which the braced list needs for deduction. The
  // null entry stands for a default-constructed table, the other for a table with a single
  // picture.
  for (const CFeaturePointTable* t : {static_cast<const CFeaturePointTable*>(&one),
                                      static_cast<const CFeaturePointTable*>(nullptr)}) {
    testing::internal::CaptureStdout();
    CMarquardt m(-8, t ? *t : CFeaturePointTable());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Invalid Feature Point Data\n");
    // An unusable table is reported by the constructor alone. The object remains callable: the
    // count reads -1, and Execute returns 0 without printing.
    EXPECT_EQ(m.GetParamCount(), -1);
    std::string out;
    EXPECT_EQ(RunQuiet(m, -4, &out), 0);
    EXPECT_EQ(out, "");
  }
  testing::internal::CaptureStdout();
  CMarquardt missing(-8, "/nonexistent/points.txt");
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "cannot open data file/nonexistent/points.txt\nInvalid Feature Point Data\n");
  EXPECT_EQ(missing.GetParamCount(), -1);
}

TEST(Marquardt, PointWeightsInErrorAndTarget) {
  // Point 0 seen by pictures 0 and 1, point 1 by all three, point 2 by one.
  CFeaturePointTable t;
  t.SetSize(3, 3);
  t.focus = kF;
  t.u0 = 320;
  t.v0 = 240;
  // Indexed by picture, point, then x and y; (-1, -1) marks a point the picture does not see.
  const int obs[3][3][2] = {{{100, 120}, {300, 200}, {50, 60}},
                            {{110, 90}, {310, 260}, {-1, -1}},
                            {{-1, -1}, {280, 230}, {-1, -1}}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t.SetPoint(i, j, obs[i][j][0], obs[i][j][1]);
  // Points 0 and 1 count and point 2 does not, so the target is 2 / 2 = 1.
  CMarquardt m(-2, t);
  // Half the number of points seen by two pictures or more.
  EXPECT_DOUBLE_EQ(m.CalcTarget(), 1.0);
  double E = 0;
  // A point seen by m pictures has m(m - 1) ordered pairs and is weighted by the inverse: 1 / (2 *
  // 1) = 0.5 and 1 / (3 * 2) = 1/6. Its pairs therefore add up to a weight of 1 however many
  // pictures see it. A point seen once has no pair and gets 0.
  const double w[3] = {0.5, 1.0 / 6, 0};
  for (int j = 0; j < 3; ++j)
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        double rx, ry;
        // Both orders of a pair are summed, as CalcError does. CalcResidual returns false when
        // either picture lacks the point, and rx and ry must not be read then.
        if (a != b && m.CalcResidual(a, b, j, rx, ry)) E += w[j] * (rx * rx + ry * ry) / 2;
      }
  // Without this, an E of 0 would make the next tolerance 0 and let two empty sums agree.
  EXPECT_GT(E, 0);
  EXPECT_NEAR(m.CalcError(), E, 1e-12 * E);
  double rx, ry;
  EXPECT_FALSE(m.CalcResidual(0, 2, 2, rx, ry));
}

TEST(Marquardt, RunWhoseCandidatesAllFailKeepsTheStartByteForByte) {
  // No point is seen twice: E = 0, and no step can lower it.
  CFeaturePointTable t;
  t.SetSize(2, 2);
  t.focus = kF;
  t.SetPoint(0, 0, 10, 10);
  t.SetPoint(0, 1, -1, -1);
  t.SetPoint(1, 0, -1, -1);
  t.SetPoint(1, 1, 20, 20);
  CMarquardt m(-8, t);
  std::string out;
  // The single iteration carries the exponent from -4 up to 100, where the run gives up. It still
  // counts as a loop, hence the result 1.
  EXPECT_EQ(RunQuiet(m, -4, &out), 1);
  EXPECT_EQ(out,
            "\n**** Marquardt Start\ttarget0.000000000000000\n"
            "E[   0]=0.000000000000000\tlambda=10^- 4\n"
            "E[   1]=0.000000000000000\tlambda=10^100\n"
            "\n**** Marquardt Exit.\t\tloop=1\tlambda=100\n");
  // Compared exactly: rejected steps must leave the start values bit for bit, not merely close
  // after adding and undoing a step.
  for (int k = 0; k < 8; ++k) EXPECT_EQ(m.GetParam()[k], k == 2 ? 1.0 : 1e-8);
}

TEST(Marquardt, PrintParamByteForByte) {
  CFeaturePointTable t;
  t.SetSize(3, 1);
  t.focus = kF;
  for (int i = 0; i < 3; ++i) t.SetPoint(i, 0, i == 0 ? 5 : -1, 5);
  CMarquardt m(0, t);
  // Layout as printed: two angles, d, the rotation r2 in 3 to 5, two more angles in 6 and 7, then
  // for the third picture a rotation in 8 to 10 and a translation in 11 to 13.
  const double p[14] = {0.5, -1.25, 2, 0.1, -0.2, 0.3, 1, 2, 0.01, 0.02, 0.03, -1, 0, 1};
  for (int k = 0; k < 14; ++k) m.GetParam()[k] = p[k];
  testing::internal::CaptureStdout();
  m.PrintParam();
  // The literals are split after the hex escapes because such an escape swallows every hex digit
  // that follows; joined, the digit 1 or 2 would become part of the byte.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\nE=0.000000000000\n"
            "\x83\xc6"
            "1= 0.5000\t\x83\xd3"
            "1=-1.2500\td= 2.0000\n"
            "r2=[ 0.1000 -0.2000  0.3000 ]\t\x83\xc6"
            "2= 1.0000\t\x83\xd3"
            "2= 2.0000\n"
            "(r03,t03)=[  0.0100  0.0200  0.0300 -1.0000  0.0000  1.0000]\n");
}

TEST(Marquardt, TraceOfASmallRun) {
  CMarquardt m(-8, SceneTable(2, 0, 3));
  std::string out;
  const int loops = RunQuiet(m, -4, &out);
  ASSERT_GT(loops, 1);
  std::istringstream in(out);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(in, line)) lines.push_back(line);
  // Besides one line per loop there are five: a blank, the start line, E[0], another blank and the
  // exit line.
  ASSERT_EQ(static_cast<int>(lines.size()), loops + 5);
  // Sixteen significant digits, in scientific or plain form. The alternation binds loosest, so
  // every pattern that uses num has to wrap it in parentheses.
  const std::string num = "-?[0-9]\\.[0-9]{15}(e[-+][0-9]+)?|-?[0-9]+\\.[0-9]*";
  EXPECT_EQ(lines[0], "");
  EXPECT_TRUE(
      std::regex_match(lines[1], std::regex("\\*\\*\\*\\* Marquardt Start\ttarget(" + num + ")")))
      << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("E\\[   0\\]=(" + num + ")\tlambda=10\\^- 4")));
  for (int k = 1; k <= loops; ++k) {
    // Repeats the four-column padding of the loop number: k = 1 becomes three spaces and a 1. The
    // exponent pattern below accepts forms such as "- 4", "  0" and "100".
    char head[32];
    std::snprintf(head, sizeof head, "E\\[%4d\\]=", k);
    EXPECT_TRUE(std::regex_match(lines[2 + k], std::regex(std::string(head) + "(" + num +
                                                          ")\tlambda=10\\^[- ]{0,2}[0-9]{1,3}")))
        << lines[2 + k];
  }
  EXPECT_EQ(lines[3 + loops], "");
  EXPECT_TRUE(
      std::regex_match(lines[4 + loops], std::regex("\\*\\*\\*\\* Marquardt Exit\\.\t\tloop=" +
                                                    std::to_string(loops) + "\tlambda=-?[0-9]+")));
  // Sixteen significant digits: the start error reads back to 1e-15.
  const std::string e0 = lines[2].substr(8, lines[2].find('\t') - 8);
  // A fresh optimiser is needed, since m has already moved away from its start.
  const double e0Exact = CMarquardt(-8, SceneTable(2, 0, 3)).CalcError();
  EXPECT_NEAR(std::stod(e0), e0Exact, 1e-15 * e0Exact);
}

TEST(Marquardt, TraceAndParametersOfAFixedRunByteForByte) {
  // Two pictures of five points: the run ends one iteration after E falls
  // below the target of 2.5.
  CFeaturePointTable t;
  t.SetSize(2, 5);
  t.focus = 500;
  t.u0 = 160;
  t.v0 = 120;
  const int obs[2][5][2] = {{{40, 30}, {280, 35}, {150, 200}, {60, 210}, {250, 190}},
                            {{52, 41}, {300, 30}, {168, 208}, {75, 222}, {272, 188}}};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 5; ++j) t.SetPoint(i, j, obs[i][j][0], obs[i][j][1]);
  CMarquardt m(-8, t);
  std::string out;
  EXPECT_EQ(RunQuiet(m, -4, &out), 17);
  // All sixteen digits are fixed, so even reordering a floating-point sum can fail this. A line
  // stands for an iteration, not a trial step: the exponent jumps from -5 to 0 between E[1] and
  // E[2].
  EXPECT_EQ(out, std::string("\n"
                             "**** Marquardt Start\ttarget2.500000000000000\n"
                             "E[   0]=30801.56194854001\tlambda=10^- 4\n"
                             "E[   1]=6405.711178780431\tlambda=10^- 5\n"
                             "E[   2]=1877.783850894509\tlambda=10^  0\n"
                             "E[   3]=135.9912653836481\tlambda=10^- 1\n"
                             "E[   4]=42.92278078602823\tlambda=10^  0\n"
                             "E[   5]=19.79362340601467\tlambda=10^- 1\n"
                             "E[   6]=8.873170214489981\tlambda=10^  0\n"
                             "E[   7]=7.718508685130334\tlambda=10^  0\n"
                             "E[   8]=6.369340188218867\tlambda=10^  0\n"
                             "E[   9]=4.719691925116948\tlambda=10^  0\n"
                             "E[  10]=3.568475018186448\tlambda=10^  0\n"
                             "E[  11]=3.155070120634071\tlambda=10^  0\n"
                             "E[  12]=2.812328149995152\tlambda=10^  0\n"
                             "E[  13]=2.650080107543333\tlambda=10^  0\n"
                             "E[  14]=2.564691606763636\tlambda=10^  0\n"
                             "E[  15]=2.516776125419377\tlambda=10^  0\n"
                             "E[  16]=2.499249500117399\tlambda=10^- 1\n"
                             "E[  17]=2.425771201776167\tlambda=10^- 2\n"
                             "\n"
                             "**** Marquardt Exit.\t\tloop=17\tlambda=-2\n"));
  // The E printed here, to twelve decimals, agrees with E[17], so the object holds the parameters
  // of the last traced line.
  testing::internal::CaptureStdout();
  m.PrintParam();
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            std::string("\n"
                        "E=2.425771201776\n"
                        "\x83"
                        "\xc6"
                        "1= 1.4698\t\x83"
                        "\xd3"
                        "1= 2.9504\td= 12.9413\n"
                        "r2=[-0.0035  0.0382 -0.0198 ]\t\x83"
                        "\xc6"
                        "2= 2.2641\t\x83"
                        "\xd3"
                        "2= 2.1351\n"));
}

TEST(Marquardt, NormalizeParamKeepsTheModel) {
  CMarquardt m(-8, SceneTable(3, 0, 1));
  // The pointer refers to the optimiser's own storage, so writes through it change the model and
  // NormalizeParam's results can be read back through it.
  double* p = m.GetParam();
  p[0] = 4;
  p[1] = 0.5;
  p[6] = -2.5;
  p[7] = 7;
  p[3] = 7;  // a rotation vector longer than one turn
  p[4] = 0;
  p[5] = 0;
  // Has to be taken before normalising, as the reference for the unchanged model.
  const double e = m.CalcError();
  m.NormalizeParam();
  // The first angle of a pair is folded into 0 to pi, and the second turns by half a turn to keep
  // the same direction: 4 becomes about 2.283 while 0.5 becomes about 3.642.
  EXPECT_DOUBLE_EQ(p[0], 2 * M_PI - 4);
  EXPECT_DOUBLE_EQ(p[1], 0.5 + M_PI);
  EXPECT_DOUBLE_EQ(p[6], 2.5);
  EXPECT_NEAR(p[7], 7 - 2 * M_PI + M_PI, 1e-12);
  EXPECT_NEAR(p[3], 7 - 2 * M_PI, 1e-12);
  EXPECT_NEAR(m.CalcError(), e, 1e-9 * e);
  // Infinite and huge angles end (in a NaN or an angle in range).
  p[0] = INFINITY;
  // Doubles near 1e20 lie 16384 apart, so subtracting 2 pi leaves the value unchanged; a loop that
  // did so until the angle was in range would never end.
  p[1] = 1e20;
  p[6] = -1e300;
  m.NormalizeParam();
  EXPECT_TRUE(std::isnan(p[0]));
  EXPECT_GE(p[1], 0);
  EXPECT_LT(p[1], 2 * M_PI);
  EXPECT_GE(p[6], 0);
  EXPECT_LE(p[6], M_PI);
}

TEST(Marquardt, JacobianMatchesCentralDifferences) {
  const int n = 4;
  CMarquardt m(-8, SceneTable(n, 1, 5));
  RunQuiet(m, -4);
  const int P = m.GetParamCount();
  // Away from the fitted point too: every parameter moved a little.
  for (int k = 0; k < P; ++k) m.GetParam()[k] += 0.03 * std::sin(1.7 * k + 0.4);
  std::vector<double> jx(P), jy(P);
  int checked = 0;
  for (int j = 0; j < 100; j += 7)
    for (int a = 0; a < n; ++a)
      for (int b = 0; b < n; ++b) {
        if (a == b || !m.CalcJacobian(a, b, j, jx.data(), jy.data())) continue;
        double rowMax = 0;
        // The tolerance scales with the largest derivative of the two rows, because entries at or
        // near 0 cannot meet a relative tolerance of their own.
        for (int k = 0; k < P; ++k) rowMax = std::max({rowMax, std::fabs(jx[k]), std::fabs(jy[k])});
        for (int k = 0; k < P; ++k) {
          // The step grows with large parameters but never falls below 1e-6, so a parameter near 0
          // still gets a usable difference.
          const double p0 = m.GetParam()[k], h = 1e-6 * std::max(1.0, std::fabs(p0));
          double xp, yp, xm, ym;
          m.GetParam()[k] = p0 + h;
          m.CalcResidual(a, b, j, xp, yp);
          m.GetParam()[k] = p0 - h;
          m.CalcResidual(a, b, j, xm, ym);
          // Restores the saved value rather than adding h back, which could leave a rounding
          // error. The Jacobian was taken once at this point, so every later k depends on it.
          m.GetParam()[k] = p0;
          EXPECT_NEAR(jx[k], (xp - xm) / (2 * h), 1e-6 * rowMax) << a << b << j << " k=" << k;
          EXPECT_NEAR(jy[k], (yp - ym) / (2 * h), 1e-6 * rowMax) << a << b << j << " k=" << k;
        }
        ++checked;
      }
  // Up to 15 points times 12 ordered pairs, 180 in all, can be checked; this guards against a
  // scene where nearly all of them are skipped as unseen.
  EXPECT_GT(checked, 50);
}

TEST(Marquardt, ReachesTheErrorOfEigensLevenbergMarquardt) {
  // Noise of up to 3 pixels keeps E above the target, so the run ends by
  // convergence rather than by the target rule.  The steps solve the normal
  // equations of one direction of every pair while E sums both, so the run
  // settles a little off E's own minimum: within 1e-3 of it (2e-4 here).
  for (int n : {2, 3, 4}) {
    SCOPED_TRACE(n);
    const CFeaturePointTable table = SceneTable(n, 3, 11 + n);
    // The -8 has to match the one in EigenMinimum, which takes its start from its own CMarquardt
    // when given a null pointer.
    CMarquardt ours(-8, table);
    ASSERT_GT(RunQuiet(ours, -4), 0);
    const double eOurs = ours.CalcError();
    EXPECT_GT(eOurs, ours.CalcTarget());
    // From the same start Eigen reaches the same minimum with two pictures;
    // with three or four it stalls in a worse one (the start puts pictures
    // 2.. at the centre of picture 0), which ours escapes.
    const double eSameStart = plane_residuals::EigenMinimum(table, nullptr);
    if (n == 2)
      EXPECT_NEAR(eOurs, eSameStart, 1e-3 * eSameStart);
    else
      EXPECT_LT(eOurs, eSameStart * (1 + 1e-3));
    // Polished from our result Eigen finds E's minimum next to it.
    const double ePolished = plane_residuals::EigenMinimum(table, ours.GetParam());
    // Eigen begins at our parameters here and should not end higher; the factor allows for
    // rounding only.
    EXPECT_LE(ePolished, eOurs * (1 + 1e-12));
    EXPECT_NEAR(eOurs, ePolished, 1e-3 * ePolished);
    std::printf("pictures %d: E ours %.10g, Eigen same start %.10g, Eigen polished %.10g\n", n,
                eOurs, eSameStart, ePolished);
  }
}

}  // namespace
