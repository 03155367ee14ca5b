// CFeaturePoint: a point of the photographed scene measured in one or more
// photographs. Its observations are the measured image points, its shape
// the space point triangulated from the observations in the images whose
// cameras are optimised, its projections that point imaged back into every
// optimised image; the distance between a projection and its observation
// shows how well the point fits. A covariance vector goes with it.
//
// CFeaturePointManager keeps the project's points under their IDs (the
// shape of feature_manager_base.h). Deleting a point tells the other
// managers (EOIK_FEATURE_POINT_DELETED through the owner), so that the
// patch manager drops the triangles with that corner; points with equal
// observations in one image can be merged into one.
#pragma once

#include <cstdint>

#include "coordix/vectors.h"
#include "data/feature_base.h"
#include "data/feature_manager_base.h"
#include "shape/space_lines.h"

class CImageManager;

class CFeaturePoint : public CFeatureBase<C3DPoint, C2DCoordinate, C2DCoordinate> {
  DATA_DECLARE_SERIAL(CFeaturePoint)

  // An empty point (ID -1 whatever the argument) with a zero covariance.
  explicit CFeaturePoint(int32_t id = -1);
  ~CFeaturePoint() override = default;

  // The template's Initialize, then ClearCovar.
  void Initialize() override;

  void SetCovar(const C3DVector& covariance) { m_covariance = covariance; }
  // Copies the covariance out. True while it is the zero vector (each
  // component within 1e-6, tags ignored), false once it holds a value: the
  // reverse of the lines' and cylinders' GetCovar.
  bool GetCovar(C3DVector& covariance) const;
  // The zero vector, untagged.
  void ClearCovar() { m_covariance = C3DVector(); }

  // Triangulates the shape from the observations in the optimised images
  // of `images` (ascending image ID). True, the shape valid and flag2
  // cleared, when at least two images serve and the triangulation
  // succeeds; otherwise false with a default shape, not valid.
  bool CalcPoint3D(const CImageManager& images);
  // Drops every projection, then images the valid shape into every
  // optimised image (observed there or not) where it lies in front of the
  // camera. False, with no projections, when the shape is not valid.
  bool CalcProjectPoint2D(const CImageManager& images);
  // The image whose projection lies farthest from its observation, and
  // that distance. A tie keeps the lower image ID; a distance of 0 selects
  // nothing. False (ID -1, distance 0) when no image has both at a
  // distance above 0.
  bool GetOutlier(int32_t& imageID, double& distance) const;
  // Takes over the other point's observations and projections in the
  // images this point lacks them; nothing else changes on either side.
  void Unify(const CFeaturePoint& other);

  // 100, the shape, the observations, the projections, the covariance,
  // the ID, then valid, flag2, flag3 and flag4.
  void Serialize(CArchive& ar) override;

 private:
  C3DVector m_covariance;
};

class CFeaturePointManager : public CFeatureManagerBase<CFeaturePoint> {
  DATA_DECLARE_SERIAL(CFeaturePointManager)

  // No points; `owner` receives the notices (none are sent without one).
  explicit CFeaturePointManager(CDataManager* owner = nullptr);
  ~CFeaturePointManager() override = default;

  // Frees the point and, with an owner, tells every manager
  // (EOIK_FEATURE_POINT_DELETED with its ID). False, nothing sent, for an
  // absent ID.
  bool Delete(int32_t id) override;
  // Merges points with equal observations (within 1e-6) in one image: in
  // ascending ID, each point absorbs (Unify) the first other point, from
  // the lowest ID, that has an equal observation in the image of one of
  // its observations, which is then freed without a notice. Observations
  // gained this way are visited in turn, so merges chain.
  void UnifyMultipleFeaturePoint();

  // The manager record with the points.
  void Serialize(CArchive& ar) override { SerializeManager<true>(ar); }

 protected:
  // An image deleted drops its observations (DeleteImageOnNotice).
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override;
};
