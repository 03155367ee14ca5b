// Cylinder edges and cylinders; traced curves, their sampling through the
// B-spline, and curve features.
#include <gtest/gtest.h>

#include "data/feature_curve.h"
#include "data/feature_cylinder.h"

namespace {

C2DCoordinate P(double x, double y) { return C2DCoordinate(x, y, ECS_DIGITAL); }
C2DLineSegment S(double x1, double y1, double x2, double y2) {
  return C2DLineSegment(P(x1, y1), P(x2, y2));
}

// Ends are compared in order and with exact equality, so the same segment with its ends swapped
// does not pass.
void ExpectSameSegment(const C2DLineSegment& a, const C2DLineSegment& b) {
  C2DCoordinate a1, a2, b1, b2;
  a.GetEndPoints(a1, a2);
  b.GetEndPoints(b1, b2);
  EXPECT_EQ(a1, b1);
  EXPECT_EQ(a2, b2);
}

TEST(CylinderEdge, KeepsItsEdgesThroughClearAndSelfAssignment) {
  C2DCylinderEdge edge;
  edge.SetEdge(S(0, 0, 1, 9), S(5, 0, 6, 9));
  // Clear leaves both edges as they were set; the checks below read the pair from SetEdge again.
  edge.Clear();
  // `*&edge` names the same object, so the assignment gets its own target as its source and must
  // not lose the edges on the way.
  edge = *&edge;
  C2DLineSegment first, second;
  edge.GetEdge(first, second);
  ExpectSameSegment(first, S(0, 0, 1, 9));
  ExpectSameSegment(second, S(5, 0, 6, 9));
}

TEST(FeatureCylinder, ObservationsAreCopiesAndTheCovarianceIsSetAboveZero) {
  CFeatureCylinder cylinder;
  C2DCylinderEdge mine;
  mine.SetEdge(S(0, 0, 1, 9), S(5, 0, 6, 9));
  ASSERT_TRUE(cylinder.SetObservation(2, mine));
  mine.SetEdge(S(7, 7, 8, 8), S(7, 7, 8, 8));  // the stored pair stays
  C2DCylinderEdge out;
  ASSERT_TRUE(cylinder.GetObservation(2, out));
  C2DLineSegment first, second;
  out.GetEdge(first, second);
  ExpectSameSegment(first, S(0, 0, 1, 9));
  ExpectSameSegment(second, S(5, 0, 6, 9));

  // The nines show whether GetCovar writes anything: on a new cylinder it returns false, yet the
  // last value must come out as 0.
  double covariance[5] = {9, 9, 9, 9, 9};
  EXPECT_FALSE(cylinder.GetCovar(covariance));
  EXPECT_EQ(covariance[4], 0.0);
  // One value above zero is enough for the covariance to count as set; the other four stay 0.
  const double set[5] = {0, 0, 0, 0, 2};
  cylinder.SetCovar(set);
  EXPECT_TRUE(cylinder.GetCovar(covariance));
  EXPECT_EQ(covariance[4], 2.0);
  // Initialize undoes both halves of the test: the covariance is unset again and the observation
  // of image 2 is gone.
  cylinder.Initialize();
  EXPECT_FALSE(cylinder.GetCovar(covariance));
  EXPECT_EQ(cylinder.GetObservationNum(), 0);
}

// Adds the points in the order given and does not sample: a test has to call CalcCurvePoint before
// GetCurvePoint holds anything.
CFeatureCurve2D Curve(std::initializer_list<C2DCoordinate> points) {
  CFeatureCurve2D curve;
  for (const C2DCoordinate& p : points) curve.AddPoint(p);
  return curve;
}

TEST(FeatureCurve2D, ANewCurveIsEmptyAndCannotBeSampled) {
  CFeatureCurve2D curve;
  EXPECT_TRUE(curve.GetPoint().empty());
  EXPECT_TRUE(curve.GetCurvePoint().empty());
  EXPECT_EQ(curve.GetIntervalParam(), 10);
  EXPECT_FALSE(curve.CalcCurvePoint());
  curve.AddPoint(P(1, 1));
  // One pass point is refused just as none is.
  EXPECT_FALSE(curve.CalcCurvePoint());
}

TEST(FeatureCurve2D, SamplesTheSplineThroughThePassPoints) {
  CFeatureCurve2D curve = Curve({P(0, 0), P(50, 40), P(100, 0)});
  ASSERT_TRUE(curve.CalcCurvePoint());
  // The sample count is the pass points times the interval parameter: 3 * 10 = 30 with the
  // default.
  ASSERT_EQ(curve.GetCurvePoint().size(), 30u);
  // The samples are the B-spline's, through the pass points.
  C1DArray<C2DCoordinate> pass, samples;
  pass.SetSize(3);
  for (int i = 0; i < 3; ++i) pass[i] = curve.GetPoint()[static_cast<size_t>(i)];
  samples.SetSize(30);
  // The reference samples come straight from the spline, into an array already sized to the same
  // 30. They are compared exactly, so the curve has to pass the same arguments to get the same
  // values.
  ASSERT_EQ(C2DBSpline().GetSamplePoint(pass, 1.0, samples, true), EET_OK);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(curve.GetCurvePoint()[static_cast<size_t>(i)], samples[i]);
  // The first and last samples fall exactly on the first and last pass points, with no tolerance.
  EXPECT_EQ(curve.GetCurvePoint().front(), P(0, 0));
  EXPECT_EQ(curve.GetCurvePoint().back(), P(100, 0));

  curve.SetIntervalParam(4);
  // A new sampling replaces the old one: 3 * 4 = 12 samples, none of the earlier 30 left over.
  ASSERT_TRUE(curve.CalcCurvePoint());
  EXPECT_EQ(curve.GetCurvePoint().size(), 12u);
}

TEST(FeatureCurve2D, AnIntervalOfZeroOrBelowSamplesNothing) {
  for (const int interval : {0, -3}) {
    SCOPED_TRACE(interval);
    CFeatureCurve2D curve = Curve({P(0, 0), P(50, 40), P(100, 0)});
    // A good sampling comes first, so that there are 30 samples for the refused call to leave
    // alone.
    ASSERT_TRUE(curve.CalcCurvePoint());
    curve.SetIntervalParam(interval);
    EXPECT_FALSE(curve.CalcCurvePoint());
    EXPECT_EQ(curve.GetCurvePoint().size(), 30u);  // the former samples stay
  }
  CFeatureCurve2D twice = Curve({P(0, 0), P(1, 1)});
  // Two points times 2147483647 is 4294967294, about twice what a 32-bit int holds; wrapped round
  // it would be -2. The call must refuse the count before it sizes anything by it.
  twice.SetIntervalParam(0x7FFFFFFF);  // more samples than an int counts
  EXPECT_FALSE(twice.CalcCurvePoint());
}

TEST(FeatureCurve2D, EditingThePassPoints) {
  CFeatureCurve2D curve = Curve({P(1, 1), P(2, 2), P(3, 3)});
  // Indices run from 0 to the size less one, so with three points 3 is the first one out of range.
  // A refused delete leaves the list as it was.
  EXPECT_FALSE(curve.Delete(3));
  EXPECT_FALSE(curve.Delete(-1));
  EXPECT_TRUE(curve.Delete(0));
  EXPECT_EQ(curve.GetPoint(), (std::vector<C2DCoordinate>{P(2, 2), P(3, 3)}));
  // Index 2 was valid before the delete; with two points left it is out of range.
  EXPECT_FALSE(curve.SetPoint(2, P(9, 9)));
  EXPECT_FALSE(curve.SetPoint(-1, P(9, 9)));
  EXPECT_TRUE(curve.SetPoint(1, P(9, 9)));
  curve.InsertPoint(P(5, 5));
  EXPECT_EQ(curve.GetPoint(), (std::vector<C2DCoordinate>{P(2, 2), P(9, 9)}));

  // 4 differs from the default 10, so a copy or an assignment that dropped the parameter would
  // show.
  curve.SetIntervalParam(4);
  const CFeatureCurve2D copy(curve);
  CFeatureCurve2D assigned;
  assigned = curve;
  EXPECT_EQ(copy.GetIntervalParam(), 4);
  EXPECT_EQ(assigned.GetIntervalParam(), 4);
  EXPECT_EQ(assigned.GetPoint(), curve.GetPoint());
  // Samples are made first so that Clear has both lists to empty; it also puts the interval
  // parameter back to 10.
  curve.CalcCurvePoint();
  curve.Clear();
  EXPECT_TRUE(curve.GetPoint().empty());
  EXPECT_TRUE(curve.GetCurvePoint().empty());
  EXPECT_EQ(curve.GetIntervalParam(), 10);
}

TEST(FeatureCurve, ObservationsAreWholeCurvesAndProjectionsOnlyExist) {
  CFeatureCurve feature;
  CFeatureCurve2D traced = Curve({P(0, 0), P(10, 5)});
  traced.SetIntervalParam(3);
  traced.CalcCurvePoint();
  ASSERT_TRUE(feature.SetObservation(4, traced));
  CFeatureCurve2D out;
  // The observation carries the pass points, the samples and the interval parameter, so the reader
  // of it need not sample again.
  ASSERT_TRUE(feature.GetObservation(4, out));
  EXPECT_EQ(out.GetPoint(), traced.GetPoint());
  EXPECT_EQ(out.GetCurvePoint(), traced.GetCurvePoint());
  EXPECT_EQ(out.GetIntervalParam(), 3);

  // The projection object is empty, but the image still counts as projected.
  EXPECT_TRUE(feature.SetProjection(6, CFeatureCurveProjected2D()));
  EXPECT_TRUE(feature.IsProjectedInImage(6));
  EXPECT_EQ(feature.GetProjectionNum(), 1);

  CFeatureCurve3D space;
  // A single point in space is enough for the 3D shape to count as valid; Clear3DShape drops the
  // point and the validity together.
  space.points.push_back(C3DCoordinate(1, 2, 3, ECS_NONE));
  feature.Set3DShape(space);
  EXPECT_TRUE(feature.Is3DShapeValid());
  feature.Clear3DShape();
  EXPECT_TRUE(feature.Get3DShapeCRef().points.empty());
  EXPECT_FALSE(feature.Is3DShapeValid());
  EXPECT_EQ(feature.GetRuntimeClass(), RUNTIME_CLASS(CObject));
}

}  // namespace
