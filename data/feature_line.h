// CFeatureLine: a straight edge of the photographed scene measured as an
// image segment in one or more photographs. Its shape is the space segment
// reconstructed from the observed segments, its projections that segment
// imaged back into every optimised image and clipped to the picture; four
// covariance values go with it.
//
// CFeatureLineManager keeps the project's lines under their IDs (the shape
// of feature_manager_base.h); deleting a line sends no notice.
#pragma once

#include <cstdint>
#include <map>

#include "data/feature_base.h"
#include "data/feature_helpers.h"
#include "data/feature_manager_base.h"
#include "shape/image_observations.h"
#include "shape/plane_lines.h"
#include "shape/space_lines.h"

class CImageManager;
class CImageObject;

class CFeatureLine : public CFeatureBase<C3DLineSegment, C2DLineSegment, C2DLineSegment> {
  DATA_DECLARE_SERIAL(CFeatureLine)

  static constexpr int kCovarianceCount = 4;

  // An empty line (ID -1 whatever the argument) with zero covariance.
  explicit CFeatureLine(int32_t id = -1);
  ~CFeatureLine() override = default;

  // The template's Initialize, then ClearCovar.
  void Initialize() override;

  // Stores the four values.
  void SetCovar(const double* covariance) { m_covariance.Set(covariance); }
  // Copies the four values out; true when one of them is above 0.
  bool GetCovar(double* covariance) const { return m_covariance.Get(covariance); }
  void ClearCovar() { m_covariance.Clear(); }

  // Reconstructs the shape from the observations in the images of the map
  // (optimised or not, flag2 untouched); at least three must serve.
  bool CalcLine3D(const std::map<int32_t, CImageObject*>& images);
  // Reconstructs the shape from the observations in the optimised images
  // of the manager; at least two must serve; clears flag2 on success.
  // Both: true with the shape valid, or false with a default shape, not
  // valid.
  bool CalcLine3D(const CImageManager& images);
  // Drops every projection, then images the valid shape into every
  // optimised image and keeps the segment clipped to the picture (an image
  // the line misses gets none). False, with no projections, when the shape
  // is not valid.
  bool CalcProjectLine2D(const CImageManager& images);
  // The image in which an observed end point lies farthest from the line
  // of the projection, and that distance. False (ID -1, distance 0) when
  // no image has both at a distance above 0.
  bool GetOutlier(int32_t& imageID, double& distance) const;

  // 100, the shape, the observations, the projections, 4 and the four
  // covariance values, the ID, then valid, flag2, flag3 and flag4.
  void Serialize(CArchive& ar) override;

 protected:
  // Clips the segment to the picture [0, width) x [0, height): each end
  // point outside is moved along the line onto the border, once per side
  // in the order left, right, top, bottom. False, segment unchanged, when
  // the line misses the picture or has no direction.
  bool FitProjectLine(C2DLineSegment& segment, int width, int height) const;

 private:
  // A copy of a line with its covariance; the managers copy through Clone.
  CFeatureLine(const CFeatureLine& src);
  CFeatureLine& operator=(const CFeatureLine& src);

  // The shape from the observations gathered; false when it cannot be
  // made (the caller clears the shape then).
  bool CreateShape(const C1DArray<SImageLine>& obs);

  data::CovarianceValues<kCovarianceCount> m_covariance;
};

class CFeatureLineManager : public CFeatureManagerBase<CFeatureLine> {
  DATA_DECLARE_SERIAL(CFeatureLineManager)

  explicit CFeatureLineManager(CDataManager* owner = nullptr);
  ~CFeatureLineManager() override = default;

  // The manager record with the lines.
  void Serialize(CArchive& ar) override { SerializeManager<true>(ar); }

 protected:
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override;
};
