// CFeatureCylinder: a cylindrical part of the photographed scene measured
// by its outline, two straight edges in each photograph (C2DCylinderEdge).
// The library keeps, copies and archives cylinders; their space cylinder
// and projected edges are set from outside (Set3DShape, SetProjection).
// Five covariance values go with a cylinder.
//
// CFeatureCylinderManager keeps the project's cylinders under their IDs
// (the shape of feature_manager_base.h); deleting one sends no notice.
#pragma once

#include <cstdint>

#include "data/feature_base.h"
#include "data/feature_helpers.h"
#include "data/feature_manager_base.h"
#include "shape/plane_lines.h"
#include "shape/surfaces.h"

// The two outline edges of a cylinder in one image.
class C2DCylinderEdge : public CObject {
  DATA_DECLARE_SERIAL(C2DCylinderEdge)

  C2DCylinderEdge() = default;
  C2DCylinderEdge(const C2DCylinderEdge& src) : CObject() { *this = src; }
  ~C2DCylinderEdge() override = default;
  C2DCylinderEdge& operator=(const C2DCylinderEdge& src);

  void SetEdge(const C2DLineSegment& first, const C2DLineSegment& second);
  void GetEdge(C2DLineSegment& first, C2DLineSegment& second) const;
  // Nothing: the edges keep their values.
  void Clear() {}

  // 100, the first edge, the second edge.
  void Serialize(CArchive& ar) override;

 private:
  C2DLineSegment m_edges[2];
};

class CFeatureCylinder : public CFeatureBase<C3DCylinder, C2DCylinderEdge, C2DCylinderEdge> {
  DATA_DECLARE_SERIAL(CFeatureCylinder)

  static constexpr int kCovarianceCount = 5;

  // An empty cylinder (ID -1 whatever the argument) with zero covariance.
  explicit CFeatureCylinder(int32_t id = -1);
  ~CFeatureCylinder() override = default;

  // The template's Initialize, then ClearCovar.
  void Initialize() override;

  // Stores the five values.
  void SetCovar(const double* covariance) { m_covariance.Set(covariance); }
  // Copies the five values out; true when one of them is above 0.
  bool GetCovar(double* covariance) const { return m_covariance.Get(covariance); }
  void ClearCovar() { m_covariance.Clear(); }

  // 100, the shape, the observations and projections (edge pairs as
  // class-tagged objects), 5 and the five covariance values, the ID, then
  // valid, flag2, flag3 and flag4.
  void Serialize(CArchive& ar) override;

 private:
  data::CovarianceValues<kCovarianceCount> m_covariance;
};

class CFeatureCylinderManager : public CFeatureManagerBase<CFeatureCylinder> {
  DATA_DECLARE_SERIAL(CFeatureCylinderManager)

  explicit CFeatureCylinderManager(CDataManager* owner = nullptr);
  ~CFeatureCylinderManager() override = default;

  // The manager record with the cylinders.
  void Serialize(CArchive& ar) override { SerializeManager<true>(ar); }

 protected:
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override;
};
