// Corresponding points and template matching: the pair lookups, the
// bookkeeping of partners, the medians and their filter, the colour check,
// the refused calls and progress, and the window correlation against
// OpenCV's matchTemplate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "rastrum/analysis/corresponding_point.h"
#include "rastrum/tests/matching_fixture.h"

namespace {

using matching_fixture::CopiedPairs;
using matching_fixture::Points;
using matching_fixture::SPair;
using matching_fixture::ToPixels;
using XY = std::vector<std::pair<double, double>>;

// Spelled out as byte escapes, so the comparison in the progress test does not depend on the
// encoding of this source file.
const std::string kMatchingText =
    "\x83\x65\x83\x93\x83\x76\x83\x8c\x81\x5b\x83\x67\x83\x7d\x83\x62\x83\x60\x83\x93\x83\x4f";

// State shared by the tests that pass Record as the progress callback. It outlives each test, so a
// test clears the reports before the call it measures and puts g_answer back to true after a
// cancelled run.
std::vector<std::pair<std::string, double>> g_reports;
bool g_answer = true;
bool Record(const std::string& text, double percent) {
  g_reports.emplace_back(text, percent);
  return g_answer;
}

// Here d is the half size of the window: 5 compares 11 x 11 pixels, 1 compares 3 x 3. The trailing
// true switches progress reports on, which matters only once a callback is set.
bool Match(CCorrespondingPointGroup& g, const SPair& s, int id1, int id2, int d = 5) {
  return g.TemplateMatching(ToPixels(s.first), id1, ToPixels(s.second), id2, s.points1, s.points2,
                            d, true);
}

// Keeps the stored order, so comparing the result checks the order of the matches as well as which
// points were matched.
std::vector<std::pair<double, double>> FirstPoints(const C1DArray<CCorrespondingPoint>& a) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < a.GetSize(); ++i)
    out.emplace_back(a[i].GetFirstPoint().GetData(0), a[i].GetFirstPoint().GetData(1));
  return out;
}

TEST(CorrespondingPoint, SetDataSetPosAndDefaults) {
  CCorrespondingPoint p;
  EXPECT_EQ(p.GetFirstImageID(), -1);
  EXPECT_EQ(p.GetSecondImageID(), -1);
  // Below any real score: a score is the sum of three correlation coefficients, each at least -1,
  // so it cannot fall under -3.
  EXPECT_EQ(p.GetCorrelationValue(), -4.0);
  EXPECT_EQ(p.GetFirstPoint().GetCoordinateSystem(), ECS_NONE);
  p.SetData(3, C2DCoordinate(10, 20, ECS_DIGITAL), 4, C2DCoordinate(15, 27, ECS_DIGITAL), 2.5);
  // SetPos replaces the two positions only. The displacement stays as SetData derived it, 15 - 10
  // = 5 and 27 - 20 = 7, although the new positions differ by 1.
  p.SetPos(C2DCoordinate(0, 0, ECS_DIGITAL), C2DCoordinate(1, 1, ECS_DIGITAL));
  double dx = 0, dy = 0;
  p.GetDelta(dx, dy);
  EXPECT_EQ(dx, 5.0);
  EXPECT_EQ(dy, 7.0);
  EXPECT_EQ(p.GetSecondPoint().GetData(0), 1.0);
  EXPECT_EQ(p.GetSecondPoint().GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ(p.GetCorrelationValue(), 2.5);
}

TEST(CorrespondingPointGroup, LookupsAreKeyedByTheOrderedPairAndAnswerFromTheFirstRecord) {
  const SPair a =
      CopiedPairs(200, 120, {{30, 30}, {80, 40}, {150, 90}}, {{33, 32}, {83, 42}, {153, 92}}, 5, 1);
  // Differs from the first pair in both count and shift, two points moved by (10, 20) instead of
  // three moved by (3, 2), so the answers below tell which record they came from.
  const SPair b = CopiedPairs(200, 120, {{30, 30}, {80, 40}}, {{40, 50}, {90, 60}}, 5, 2);
  CCorrespondingPointGroup g;
  g.SetAverageAndDistributionSize(3, 10);
  ASSERT_TRUE(Match(g, a, 1, 2));
  C1DArray<CCorrespondingPoint> out;
  out.SetSize(1);
  // A recognisable entry: a failed lookup has to leave the caller's array as it was, neither
  // emptied nor overwritten. The 9 in dx below serves the same purpose.
  out[0].SetData(7, C2DCoordinate(), 8, C2DCoordinate(), 1.0);
  EXPECT_FALSE(g.GetCorrespondingPoints(2, 1, out));
  EXPECT_FALSE(g.GetNewCorrespondingPoints(2, 1, out));
  ASSERT_EQ(out.GetSize(), 1);
  EXPECT_EQ(out[0].GetFirstImageID(), 7);
  double dx = 9, dy = 9;
  EXPECT_FALSE(g.GetMedianOfDelta(2, 1, dx, dy));
  EXPECT_EQ(dx, 9);

  // A second record for the same pair is never reached.
  ASSERT_TRUE(Match(g, b, 1, 2));
  ASSERT_TRUE(g.GetCorrespondingPoints(1, 2, out));
  EXPECT_EQ(out.GetSize(), 3);
  ASSERT_TRUE(g.GetNewCorrespondingPoints(1, 2, out));
  EXPECT_EQ(out.GetSize(), 3);
  ASSERT_TRUE(g.GetMedianOfDelta(1, 2, dx, dy));
  EXPECT_EQ(dx, 3.0);
  EXPECT_EQ(dy, 2.0);
  const CCorrespondingPoint best = g.GetMaxCorrelationPoint(1, 2);
  EXPECT_EQ(best.GetFirstImageID(), 1);
  // Exact copies score 1 in each of the three channels; the small margin below 3 allows for
  // rounding.
  EXPECT_GT(best.GetCorrelationValue(), 2.99);
  best.GetDelta(dx, dy);
  EXPECT_EQ(dx, 3.0);

  // Initialize empties the lists and keeps the threshold.
  g.SetCorrelationThreshold(0.5);
  g.Initialize();
  EXPECT_FALSE(g.GetCorrespondingPoints(1, 2, out));
  EXPECT_EQ(g.GetCorrelationThreshold(), 0.5);
}

TEST(CorrespondingPointGroup, PairWithoutMatchesHasAnEmptyCpRecordOnly) {
  SPair s = CopiedPairs(100, 100, {}, {}, 5, 3);
  // A uniform window has zero variance, so its normalised correlation is undefined and must not
  // count as a match.
  s.first.setTo(cv::Scalar(10, 20, 30));  // uniform windows never match
  s.points1 = Points({{30, 30}, {60, 60}});
  s.points2 = Points({{40, 40}});
  CCorrespondingPointGroup g;
  g.SetAverageAndDistributionSize(2, 5);
  EXPECT_FALSE(Match(g, s, 0, 1));
  C1DArray<CCorrespondingPoint> out;
  EXPECT_FALSE(g.GetCorrespondingPoints(0, 1, out));
  EXPECT_FALSE(g.GetNewCorrespondingPoints(0, 1, out));
  double dx = 1, dy = 1;
  EXPECT_FALSE(g.GetMedianOfDelta(0, 1, dx, dy));
  // With no match to choose from, the answer equals a default-constructed point, so callers can
  // recognise it by the image IDs of -1.
  const CCorrespondingPoint none = g.GetMaxCorrelationPoint(0, 1);
  EXPECT_EQ(none.GetFirstImageID(), -1);
  EXPECT_EQ(none.GetSecondImageID(), -1);
  EXPECT_EQ(none.GetCorrelationValue(), -4.0);
}

// With a half size of 5 in a 100 x 50 image, x must lie in 5..94 and y in 5..44, where 94 = 100 -
// 1 - 5 and 44 = 50 - 1 - 5. The values are not truncated first: 94.5 and 44.1 are dropped
// although 94 and 44 would fit. TemplateMatching itself is more lenient and accepts 94.5.
TEST(TemplateMatching, DeleteOverTemplatePointsTestsRealCoordinates) {
  CPixelArray image(100, 50);
  C1DArray<C2DCoordinate> pts =
      Points({{4.5, 20}, {5.0, 20}, {94.0, 20}, {94.5, 20}, {50, 4.9}, {50, 44.0}, {50, 44.1}});
  CCorrespondingPointGroup g;
  g.DeleteOverTemplatePoints(image, pts, 5);
  // The coordinates are wrapped into correspondences only so that FirstPoints can turn them into
  // comparable pairs.
  EXPECT_EQ(FirstPoints([&] {
              C1DArray<CCorrespondingPoint> a;
              a.SetSize(pts.GetSize());
              for (int i = 0; i < pts.GetSize(); ++i) a[i].SetData(0, pts[i], 1, pts[i], 0);
              return a;
            }()),
            (XY{{5.0, 20}, {94.0, 20}, {50, 44.0}}));
}

// Exact windows: 3 x 3 patterns of deviations +-2 around 100 (sum of
// squares 16) score exactly 3.0 against themselves or a brightened copy.
cv::Mat PatternImage(int w, int h) { return cv::Mat(h, w, CV_8UC3, cv::Scalar(100, 100, 100)); }
// Writes the nine deviations row by row, with index 4 on the centre (cx, cy). The offset brightens
// all nine pixels alike, which correlation ignores because it subtracts the mean.
void PutPattern(cv::Mat& m, int cx, int cy, const std::vector<int>& dev, int offset = 0) {
  for (int k = 0; k < 9; ++k) {
    const int v = 100 + offset + dev[static_cast<size_t>(k)];
    m.at<cv::Vec3b>(cy - 1 + k / 3, cx - 1 + k % 3) = cv::Vec3b(v, v, v);
  }
}
// The deviations sum to zero and their squares to 16, so a self-match gives 16 / sqrt(16 * 16) = 1
// without rounding, and tests can compare with 3.0 exactly. kP and kQ are non-zero at different
// pixels, so they correlate at 0 and cannot take each other's partner.
const std::vector<int> kP = {2, 2, -2, -2, 0, 0, 0, 0, 0};
const std::vector<int> kQ = {0, 0, 0, 0, 0, 2, 2, -2, -2};
// The extra 1 in the centre lowers the match with the plain pattern: 16 / sqrt(16 * 16.89) is
// about 0.973 per channel, or 2.92 in total. That is a good match which an exact one still beats.
const std::vector<int> kPNear = {2, 2, -2, -2, 1, 0, 0, 0, 0};
const std::vector<int> kQNear = {0, 0, 0, 0, 1, 2, 2, -2, -2};

TEST(TemplateMatching, PartnerBookkeeping) {
  CCorrespondingPointGroup g;
  g.SetAverageAndDistributionSize(2, 10);
  {
    // Equal scores for one partner: the earlier point keeps it.
    cv::Mat a = PatternImage(100, 100), b = PatternImage(100, 100);
    PutPattern(a, 20, 20, kP);
    PutPattern(a, 60, 60, kP, 10);
    PutPattern(b, 30, 25, kP);
    SPair s{a, b, Points({{20, 20}, {60, 60}}), Points({{30, 25}})};
    // The half size of 1 makes the window cover just the 3 x 3 pattern. Both first points score
    // 3.0, so this shows that a takeover needs a strictly higher score.
    ASSERT_TRUE(Match(g, s, 0, 1, 1));
    C1DArray<CCorrespondingPoint> out;
    ASSERT_TRUE(g.GetCorrespondingPoints(0, 1, out));
    EXPECT_EQ(FirstPoints(out), (XY{{20, 20}}));
    EXPECT_EQ(out[0].GetCorrelationValue(), 3.0);
  }
  {
    // Later points take over partners: a takeover moves the match to the
    // end, the matches behind the removed one move up, and the recorded
    // positions follow (the second takeover removes the right match).
    cv::Mat a = PatternImage(200, 100), b = PatternImage(200, 100);
    PutPattern(a, 20, 20, kPNear);
    PutPattern(a, 60, 20, kQNear);
    PutPattern(a, 100, 20, kP);
    PutPattern(a, 140, 20, kQ, 5);
    PutPattern(b, 30, 50, kP);
    PutPattern(b, 70, 50, kQ);
    SPair s{a, b, Points({{20, 20}, {60, 20}, {100, 20}, {140, 20}}), Points({{30, 50}, {70, 50}})};
    // Without this the record of the block above would still answer for the pair (0, 1), since
    // lookups stop at the first record.
    g.Initialize();
    g.SetAverageAndDistributionSize(2, 10);
    // The near patterns at 60 and 20 are matched first, giving the list 20, 60. Point 100 takes
    // over the partner at 30, which leaves 60, 100 and shifts the match of 60 from index 1 to 0.
    // Point 140 then has to remove index 0; with the old index it would delete the match of 100
    // instead.
    ASSERT_TRUE(Match(g, s, 0, 1, 1));
    C1DArray<CCorrespondingPoint> out;
    ASSERT_TRUE(g.GetCorrespondingPoints(0, 1, out));
    EXPECT_EQ(FirstPoints(out), (XY{{100, 20}, {140, 20}}));
    EXPECT_EQ(out[0].GetSecondPoint().GetData(0), 30);
    EXPECT_EQ(out[1].GetSecondPoint().GetData(0), 70);
    // Highest correlation twice: the earlier point.
    const CCorrespondingPoint best = g.GetMaxCorrelationPoint(0, 1);
    EXPECT_EQ(best.GetFirstPoint().GetData(0), 100);
    EXPECT_EQ(best.GetCorrelationValue(), 3.0);
  }
}

TEST(TemplateMatching, MedianAndDisplacementFilter) {
  // One row holds the horizontal displacements of its points, the median expected from them, and
  // how many matches remain in the filtered list.
  struct Case {
    std::vector<double> dx;
    double medianX;
    size_t filed;
  };
  // The median is cut towards zero: -3.7 gives -3.0, not -4.0. With four values, 2.0 rules out the
  // lower middle value 1.2. The displacement 502 lies exactly 500 from that median and is already
  // left out, so three of the four remain.
  const Case cases[] = {{{-3.7, 1.2, 2.9, 502.0}, 2.0, 3}, {{-5.5, -3.7, 1.0}, -3.0, 3}};
  for (const Case& c : cases) {
    XY p1, p2;
    for (size_t i = 0; i < c.dx.size(); ++i) {
      const double x = 30.0 + 40.0 * static_cast<double>(i);
      p1.emplace_back(x, 30.0);
      p2.emplace_back(x + c.dx[i], 30.0);
    }
    // The width of 720 leaves room for the far copy at 150 + 502 = 652 and its window.
    const SPair s = CopiedPairs(720, 60, p1, p2, 5, 7);
    CCorrespondingPointGroup g;
    g.SetAverageAndDistributionSize(2, 10);
    ASSERT_TRUE(Match(g, s, 0, 1));
    C1DArray<CCorrespondingPoint> all, near;
    ASSERT_TRUE(g.GetCorrespondingPoints(0, 1, all));
    EXPECT_EQ(all.GetSize(), static_cast<int>(c.dx.size()));
    // my starts at 1 so that the expected 0.0 has to be written by the call.
    double mx = 0, my = 1;
    ASSERT_TRUE(g.GetMedianOfDelta(0, 1, mx, my));
    EXPECT_EQ(mx, c.medianX);
    EXPECT_EQ(my, 0.0);
    ASSERT_TRUE(g.GetNewCorrespondingPoints(0, 1, near));
    EXPECT_EQ(near.GetSize(), static_cast<int>(c.filed));
    for (int i = 0; i < near.GetSize(); ++i) {
      double dx = 0, dy = 0;
      near[i].GetDelta(dx, dy);
      EXPECT_LT(dx, 500.0);
    }
  }
}

TEST(TemplateMatching, UniformChannelNeverMatches) {
  cv::Mat a = PatternImage(60, 60), b = PatternImage(60, 60);
  for (int k = 0; k < 9; ++k) {
    const int v = 100 + kP[static_cast<size_t>(k)];
    a.at<cv::Vec3b>(19 + k / 3, 19 + k % 3) = cv::Vec3b(100, v, v);  // blue uniform
    b.at<cv::Vec3b>(29 + k / 3, 29 + k % 3) = cv::Vec3b(100, v, v);
  }
  CCorrespondingPointGroup g;
  g.SetAverageAndDistributionSize(2, 2);
  // No coefficient can be below -1, so this threshold rejects nothing. Green and red match
  // perfectly, which leaves the flat blue channel as the only reason for the refusal.
  g.SetCorrelationThreshold(-2.0);
  SPair s{a, b, Points({{20, 20}}), Points({{30, 30}})};
  EXPECT_FALSE(Match(g, s, 0, 1, 1));
}

TEST(TemplateMatching, RefusedCallsFileNothing) {
  // Valid input on which each case below changes one thing, so a refusal can be traced to that
  // change.
  const SPair s = CopiedPairs(100, 100, {{30, 30}, {60, 60}}, {{33, 30}, {63, 60}}, 5, 11);
  struct Case {
    int id1, id2, cols;
    C1DArray<C2DCoordinate> p1;
    int d;
  };
  const C1DArray<C2DCoordinate> edge = Points({{30, 30}, {94.5, 60}});
  // A window around column 95 would reach column 100, one past the last column of the image.
  const C1DArray<C2DCoordinate> outside = Points({{30, 30}, {95.0, 60}});
  // Used with a half size of 0: truncation would turn -0.5 into column 0, where a one-pixel window
  // fits, so the sign has to be tested before truncating.
  const C1DArray<C2DCoordinate> negative = Points({{-0.5, 30}});
  // Every ordered comparison with NaN is false, so a test for "too small or too large" alone would
  // let it through.
  const C1DArray<C2DCoordinate> nan = Points({{std::nan(""), 30}});
  // In order: the same image twice, a negative ID, an ID equal to the first size of 2, a second
  // size of 1 for two points, a window past the edge, a negative coordinate, NaN, a negative half
  // size, and a 121-pixel window in a 100-pixel image.
  const Case cases[] = {
      {0, 0, 5, s.points1, 5}, {-1, 1, 5, s.points1, 5}, {0, 2, 5, s.points1, 5},
      {0, 1, 1, s.points1, 5}, {0, 1, 5, outside, 5},    {0, 1, 5, negative, 0},
      {0, 1, 5, nan, 5},       {0, 1, 5, s.points1, -1}, {0, 1, 5, s.points1, 60},
  };
  for (const Case& c : cases) {
    CCorrespondingPointGroup g;
    g.SetAverageAndDistributionSize(2, c.cols);
    g_reports.clear();
    g.SetProgressCallback(Record);
    EXPECT_FALSE(g.TemplateMatching(ToPixels(s.first), c.id1, ToPixels(s.second), c.id2, c.p1,
                                    s.points2, c.d, true));
    C1DArray<CCorrespondingPoint> out;
    double dx = 0, dy = 0;
    EXPECT_FALSE(g.GetCorrespondingPoints(c.id1, c.id2, out));
    EXPECT_FALSE(g.GetMedianOfDelta(c.id1, c.id2, dx, dy));
    // Refusal comes before the first progress report, so a caller sees no progress for a call that
    // did no work.
    EXPECT_TRUE(g_reports.empty());
  }
  // Truncated to 94, its window ends at column 99: accepted.
  CCorrespondingPointGroup g;
  g.SetAverageAndDistributionSize(2, 5);
  EXPECT_TRUE(
      g.TemplateMatching(ToPixels(s.first), 0, ToPixels(s.second), 1, edge, s.points2, 5, false));
}

TEST(TemplateMatching, ProgressTextsFractionsAndCancel) {
  const SPair s = CopiedPairs(200, 100, {{30, 30}, {80, 40}, {150, 60}},
                              {{33, 32}, {83, 42}, {153, 62}}, 5, 13);
  CCorrespondingPointGroup g;
  g.SetAverageAndDistributionSize(2, 5);
  g.SetProgressCallback(Record);
  g_answer = true;
  g_reports.clear();
  ASSERT_TRUE(Match(g, s, 0, 1));
  // One report per first point, at 100 * k / (n - 1) percent: 0, 50 and 100 for three points. A
  // single point would make the divisor zero, hence the separate case below.
  ASSERT_EQ(g_reports.size(), 3u);
  EXPECT_EQ(g_reports[0], std::make_pair(kMatchingText, 0.0));
  EXPECT_EQ(g_reports[1], std::make_pair(kMatchingText, 50.0));
  EXPECT_EQ(g_reports[2], std::make_pair(kMatchingText, 100.0));

  // One first point: 100 percent.
  g.Initialize();
  g.SetAverageAndDistributionSize(2, 5);
  g_reports.clear();
  const C1DArray<C2DCoordinate> one = Points({{30, 30}});
  ASSERT_TRUE(
      g.TemplateMatching(ToPixels(s.first), 0, ToPixels(s.second), 1, one, s.points2, 5, true));
  ASSERT_EQ(g_reports.size(), 1u);
  EXPECT_EQ(g_reports[0].second, 100.0);

  // Reports off: never called.
  g_reports.clear();
  EXPECT_TRUE(g.TemplateMatching(ToPixels(s.first), 0, ToPixels(s.second), 1, s.points1, s.points2,
                                 5, false));
  EXPECT_TRUE(g_reports.empty());

  // A false answer stops at once; nothing is filed.
  g.Initialize();
  g.SetAverageAndDistributionSize(2, 5);
  g_answer = false;
  g_reports.clear();
  EXPECT_FALSE(Match(g, s, 0, 1));
  g_answer = true;
  // The callback refused at its first report, so no second one may follow.
  EXPECT_EQ(g_reports.size(), 1u);
  C1DArray<CCorrespondingPoint> out;
  double dx = 0, dy = 0;
  EXPECT_FALSE(g.GetCorrespondingPoints(0, 1, out));
  EXPECT_FALSE(g.GetMedianOfDelta(0, 1, dx, dy));
}

// Flattens both lists of the pair (0, 1) for comparison as a whole. Matches become rows of three
// values and entries of the filtered list rows of two, so the row length tells them apart. A
// failed lookup adds no rows.
std::vector<std::vector<double>> Records(const CCorrespondingPointGroup& g) {
  std::vector<std::vector<double>> out;
  C1DArray<CCorrespondingPoint> a;
  if (g.GetCorrespondingPoints(0, 1, a)) {
    for (int i = 0; i < a.GetSize(); ++i)
      out.push_back({a[i].GetFirstPoint().GetData(0), a[i].GetSecondPoint().GetData(0),
                     a[i].GetCorrelationValue()});
  }
  if (g.GetNewCorrespondingPoints(0, 1, a)) {
    for (int i = 0; i < a.GetSize(); ++i) out.push_back({a[i].GetFirstPoint().GetData(0), -1});
  }
  return out;
}

TEST(TemplateMatching, ColourCheck) {
  SPair s = CopiedPairs(200, 100, {{30, 30}, {80, 40}, {150, 60}, {2, 7}},
                        {{33, 32}, {83, 42}, {153, 62}, {20, 20}}, 2, 17);
  // Moves the point off whole pixels without changing its window: it truncates to (2, 7), and with
  // a half size of 2 the window then starts at column 0.
  s.points1[3] = C2DCoordinate(2.9, 7.99, ECS_NONE);
  // The copy of (150, 60) differs by one in red at its own pixel only.
  cv::Vec3b& px = s.second.at<cv::Vec3b>(62, 153);
  // Channel 2 is red in OpenCV's order. At 255 the value steps down, since adding one would wrap
  // to 0 and make a large difference.
  px[2] = static_cast<unsigned char>(px[2] == 255 ? 254 : px[2] + 1);
  const CPixelArray a = ToPixels(s.first), b = ToPixels(s.second);

  // Each run uses a fresh group, because an earlier record for the pair would otherwise answer the
  // lookups.
  auto run = [&](bool check, int t, bool& result) {
    CCorrespondingPointGroup g;
    g.SetAverageAndDistributionSize(2, 5);
    result = check ? g.TemplateMatchingWithColorCheck(a, 0, b, 1, s.points1, s.points2, 2, t, true)
                   : g.TemplateMatching(a, 0, b, 1, s.points1, s.points2, 2, true);
    return Records(g);
  };
  bool plain = false, r = false;
  const auto reference = run(false, 0, plain);
  ASSERT_TRUE(plain);
  ASSERT_EQ(reference.size(), 8u);  // four matches, four near the median
  // Channel values differ by at most 255, so this tolerance rejects nothing, and the result must
  // equal the unchecked one in matches, scores and order.
  EXPECT_EQ(run(true, 255, r), reference);
  EXPECT_TRUE(r);
  EXPECT_EQ(run(true, 1000, r), reference);
  EXPECT_TRUE(run(true, -1, r).empty());
  EXPECT_FALSE(r);
  // T = 0: identical colours only; (2.9, 7.99) reads column 2, row 7.
  const auto exact = run(true, 0, r);
  EXPECT_TRUE(r);
  std::vector<double> firsts;
  for (const auto& row : exact)
    if (row.size() == 3) firsts.push_back(row[0]);
  // The point at 150 is missing because of its one-level difference in red, although its window
  // still correlates well enough to match in the unchecked run.
  EXPECT_EQ(firsts, (std::vector<double>{30, 80, 2.9}));
}

// Every accepted match at thresholds of 0.5 and above went through its
// whole window: its score is the sum of OpenCV's normalised correlation
// coefficients of the two windows, channel by channel.
TEST(TemplateMatching, ScoresAgreeWithMatchTemplate) {
  cv::Mat base = matching_fixture::Noise(320, 240, 21);
  cv::GaussianBlur(base, base, cv::Size(0, 0), 2.0);
  cv::Mat moved;
  // Moves the picture 4 pixels right and 3 down, so the true partner of (x, y) is (x + 4, y + 3).
  const cv::Mat shift = (cv::Mat_<double>(2, 3) << 1, 0, 4, 0, 1, 3);
  cv::warpAffine(base, moved, shift, base.size());
  cv::Mat noise(base.size(), CV_8UC3);
  // Negative draws saturate to 0 in the 8-bit image, so the noise only brightens pixels.
  cv::randn(noise, cv::Scalar::all(0), cv::Scalar::all(6));
  moved += noise;
  XY p1, p2;
  std::mt19937 rng(5);
  // These ranges keep each 11 x 11 window inside the 320 x 240 picture even after the shift: at
  // most 300 + 4 + 5 = 309 across and 220 + 3 + 5 = 228 down.
  std::uniform_real_distribution<double> ux(10, 300), uy(10, 220);
  for (int k = 0; k < 80; ++k) {
    const double x = ux(rng), y = uy(rng);
    p1.emplace_back(x, y);
    // Each coordinate gets the true shift with a chance of 190 / 290, about 66%, so roughly 43% of
    // the points have their real partner and the rest are decoys.
    p2.emplace_back(ux(rng) < 200 ? x + 4 : ux(rng), ux(rng) < 200 ? y + 3 : uy(rng));
  }
  for (double threshold : {0.5, 0.7}) {
    CCorrespondingPointGroup g;
    g.SetCorrelationThreshold(threshold);
    g.SetAverageAndDistributionSize(2, 100);
    ASSERT_TRUE(g.TemplateMatching(ToPixels(base), 0, ToPixels(moved), 1, Points(p1), Points(p2), 5,
                                   false));
    C1DArray<CCorrespondingPoint> out;
    ASSERT_TRUE(g.GetCorrespondingPoints(0, 1, out));
    // Keeps the loop below from passing merely because there was little or nothing to compare.
    EXPECT_GE(out.GetSize(), 20);
    for (int i = 0; i < out.GetSize(); ++i) {
      const auto& q1 = out[i].GetFirstPoint();
      const auto& q2 = out[i].GetSecondPoint();
      // Truncates the coordinates as the matcher does; rounding would compare a neighbouring
      // window.
      const cv::Rect w1(static_cast<int>(q1.GetData(0)) - 5, static_cast<int>(q1.GetData(1)) - 5,
                        11, 11);
      const cv::Rect w2(static_cast<int>(q2.GetData(0)) - 5, static_cast<int>(q2.GetData(1)) - 5,
                        11, 11);
      std::vector<cv::Mat> c1, c2;
      cv::split(base(w1), c1);
      cv::split(moved(w2), c2);
      double sum = 0.0;
      for (int c = 0; c < 3; ++c) {
        cv::Mat r;
        // Image and template have the same size, so the result is a single coefficient at (0, 0).
        cv::matchTemplate(c1[static_cast<size_t>(c)], c2[static_cast<size_t>(c)], r,
                          cv::TM_CCOEFF_NORMED);
        const double v = r.at<float>(0, 0);
        // The threshold applies to each channel by itself, not to the sum. The slack covers the
        // single-precision result of OpenCV.
        EXPECT_GT(v, threshold - 1e-3);
        sum += v;
      }
      EXPECT_NEAR(out[i].GetCorrelationValue(), sum, 3e-3);
    }
  }
}

}  // namespace
