// Feature curves: free-form curves of the photographed scene traced in
// photographs. In each image a curve is a few pass points (CFeatureCurve2D)
// through which a B-spline is sampled into dense curve points; a space
// curve is a list of space points (CFeatureCurve3D); the projected form
// carries nothing yet (CFeatureCurveProjected2D).
//
// CFeatureCurveManager keeps the curves of a run under their IDs (the shape
// of feature_manager_base.h). Curves live in memory only: the manager's
// archive record holds no curves, and loading it keeps those it held.
#pragma once

#include <cstdint>
#include <vector>

#include "coordix/vectors.h"
#include "data/feature_base.h"
#include "data/feature_manager_base.h"
#include "shape/bspline.h"

class CArchive;

// One traced curve in one image.
class CFeatureCurve2D {
 public:
  // Sample points per pass point of a new curve.
  static constexpr int kDefaultIntervalParam = 10;

  CFeatureCurve2D() = default;
  CFeatureCurve2D(const CFeatureCurve2D& src) = default;
  virtual ~CFeatureCurve2D() = default;
  // Copies pass points, curve points and interval parameter.
  const CFeatureCurve2D& operator=(const CFeatureCurve2D& src);

  // Appends a pass point.
  void AddPoint(const C2DCoordinate& point) { m_points.push_back(point); }
  // Does nothing.
  void InsertPoint(const C2DCoordinate& /*point*/) {}
  // Replaces pass point n; false for n out of range.
  bool SetPoint(int32_t n, const C2DCoordinate& point);
  // Removes pass point n (the later ones move up); false for n out of
  // range.
  bool Delete(int n);
  // No points, no curve points, interval parameter 10.
  void Clear();
  void SetIntervalParam(int param) { m_intervalParam = param; }
  int GetIntervalParam() const { return m_intervalParam; }
  const std::vector<C2DCoordinate>& GetPoint() const { return m_points; }
  const std::vector<C2DCoordinate>& GetCurvePoint() const { return m_curvePoints; }

  // Samples the B-spline through the pass points into (pass points x
  // interval parameter) curve points. False, the curve points as they
  // were, with fewer than two pass points, an interval parameter of 0 or
  // below, a sample count beyond an int, or when the spline fails.
  bool CalcCurvePoint();

  // Writes and reads nothing: curves are not archived.
  virtual void Serialize(CArchive& /*ar*/) {}

 private:
  std::vector<C2DCoordinate> m_points;
  std::vector<C2DCoordinate> m_curvePoints;
  C2DBSpline m_spline;
  int m_intervalParam = kDefaultIntervalParam;
};

// A curve in space: its points in order.
class CFeatureCurve3D {
 public:
  CFeatureCurve3D() = default;
  CFeatureCurve3D(const CFeatureCurve3D& src) = default;
  virtual ~CFeatureCurve3D() = default;
  CFeatureCurve3D& operator=(const CFeatureCurve3D& src) = default;

  std::vector<C3DCoordinate> points;
};

// The projected form of a curve in an image: no data.
class CFeatureCurveProjected2D {
 public:
  CFeatureCurveProjected2D() = default;
  CFeatureCurveProjected2D(const CFeatureCurveProjected2D&) = default;
  virtual ~CFeatureCurveProjected2D() = default;
  CFeatureCurveProjected2D& operator=(const CFeatureCurveProjected2D&) = default;
};

// A curve feature: one traced curve per image it was traced in. It has no
// class record of its own and is never written by class tag.
class CFeatureCurve
    : public CFeatureBase<CFeatureCurve3D, CFeatureCurve2D, CFeatureCurveProjected2D> {
 public:
  explicit CFeatureCurve(int32_t id = -1) : CFeatureBase(id) {}
  ~CFeatureCurve() override = default;
};

class CFeatureCurveManager : public CFeatureManagerBase<CFeatureCurve> {
  DATA_DECLARE_SERIAL(CFeatureCurveManager)

  explicit CFeatureCurveManager(CDataManager* owner = nullptr);
  ~CFeatureCurveManager() override = default;

  // The manager record without the curves.
  void Serialize(CArchive& ar) override { SerializeManager<false>(ar); }

 protected:
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override;
};
