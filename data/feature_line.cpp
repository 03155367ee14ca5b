// CFeatureLine and CFeatureLineManager: reconstruction, clipped
// reprojection and the worst image of a line.
#include "data/feature_line.h"

#include <algorithm>
#include <vector>

#include "coordix/array_1d.h"
#include "data/archive.h"
#include "data/image_manager.h"
#include "shape/image_observations.h"

// Turns the segments observed in several images into one space segment and images that segment
// back for comparison. CalcLine3D gathers camera and segment pairs and passes them to CreateShape,
// CalcProjectLine2D needs the valid shape this leaves and fills the projections, and GetOutlier
// measures observations against those projections. A new shape does not refresh the projections,
// so the calls belong in that order.
DATA_IMPLEMENT_SERIAL(CFeatureLine, CObject);
DATA_IMPLEMENT_SERIAL(CFeatureLineManager, CDataObserver);

// ---- CFeatureLine ----

CFeatureLine::CFeatureLine(int32_t id) : CFeatureBase(id) {}

CFeatureLine::CFeatureLine(const CFeatureLine& src) : CFeatureBase(-1) { *this = src; }

CFeatureLine& CFeatureLine::operator=(const CFeatureLine& src) {
  if (&src == this) return *this;
  src.Clone(*this);
  // Clone is inherited from the template, which does not know this member, so the covariance is
  // copied separately.
  m_covariance = src.m_covariance;
  return *this;
}

void CFeatureLine::Initialize() {
  CFeatureBase::Initialize();
  ClearCovar();
}

// Works directly on m_shape: when CalcRange fails the new axis is already in place, which is why
// both callers clear the shape after a false.
bool CFeatureLine::CreateShape(const C1DArray<SImageLine>& obs) {
  C3DLine line;
  if (!line.CreateFromImageLines(obs)) return false;
  // Only the axis is taken here; the range comes from the end points.
  m_shape.Set3DLineSegment(line.Get3DAxis(), CRange(), true, false);
  return m_shape.CalcRange(obs);
}

bool CFeatureLine::CalcLine3D(const std::map<int32_t, CImageObject*>& images) {
  C1DArray<SImageLine> obs;
  int filled = 0;
  if (obs.SetSize(GetObservationNum())) {
    for (const auto& [imageID, observed] : m_observations) {
      const auto it = images.find(imageID);
      if (it == images.end() || it->second == nullptr || observed == nullptr) continue;
      obs[filled].camera = it->second->GetCameraParamCRef();
      obs[filled].line = *observed;
      ++filled;
    }
  }
  // The array was sized for all observations, so it is cut to the filled entries before use. With
  // 5 observations and 2 of their images absent from the map, filled is 3 and the line is still
  // computed; with one more absent it is not.
  if (filled >= 3 && obs.SetSize(filled) && CreateShape(obs)) {
    m_valid = true;
    return true;
  }
  Clear3DShape();
  return false;
}

bool CFeatureLine::CalcLine3D(const CImageManager& images) {
  const auto used = data::ObservedInOptimisedImages<CFeatureLine, C2DLineSegment>(*this, images);
  C1DArray<SImageLine> obs;
  if (used.size() >= 2 && obs.SetSize(static_cast<int>(used.size()))) {
    for (int i = 0; i < obs.GetSize(); ++i) {
      obs[i].camera = used[i].first->GetCameraParamCRef();
      obs[i].line = *used[i].second;
    }
    if (CreateShape(obs)) {
      m_valid = true;
      m_flag2 = false;
      return true;
    }
  }
  Clear3DShape();
  return false;
}

// Solves a*x + b*y + c = 0 for the other coordinate whenever an end is moved to a border. In a 100
// x 100 picture with a = 1, b = -2, c = 20, the end (-40, -10) becomes (0, 10) and the end (300,
// 160) becomes (99, 59.5).
bool CFeatureLine::FitProjectLine(C2DLineSegment& segment, int width, int height) const {
  const double w = width;
  const double h = height;
  if (!segment.IsIn(w, h)) return false;
  double p[3];
  segment.GetLineParams(p);
  const double a = p[0], b = p[1], c = p[2];
  if (a == 0.0 && b == 0.0) return false;
  C2DCoordinate ends[2];
  segment.GetEndPoints(ends[0], ends[1]);
  for (C2DCoordinate& end : ends) {
    double x = end.GetData(0);
    double y = end.GetData(1);
    // On a horizontal line y is constant and a cannot be a divisor, so x alone is clamped; the
    // next branch does the same for vertical lines.
    if (a == 0.0) {
      if (x < 0.0) x = 0.0;
      if (x >= w) x = w - 1.0;
    } else if (b == 0.0) {
      if (y < 0.0) y = 0.0;
      if (y >= h) y = h - 1.0;
    } else {
      // One pass over the four sides: a point moved by a later side is not
      // tested against the earlier ones again.
      if (x < 0.0) {
        x = 0.0;
        y = -c / b;
      }
      if (x >= w) {
        x = w - 1.0;
        y = (-(w - 1.0) * a - c) / b;
      }
      if (y < 0.0) {
        y = 0.0;
        x = -c / a;
      }
      if (y >= h) {
        y = h - 1.0;
        x = (-(h - 1.0) * b - c) / a;
      }
    }
    end.SetData(0, x);
    end.SetData(1, y);
  }
  segment.SetEndPoints(ends[0], ends[1]);
  return true;
}

// The old projections go before the validity test, so a false never leaves outdated ones behind.
// The loop takes begin() afresh each time because DeleteProjection removes the entry it is given.
bool CFeatureLine::CalcProjectLine2D(const CImageManager& images) {
  while (!m_projections.empty()) DeleteProjection(m_projections.begin()->first);
  if (!Is3DShapeValid()) return false;
  for (const auto& [imageID, image] : images.GetImageObjectMapCRef()) {
    if (image == nullptr || !image->IsOptimized()) continue;
    C2DLineSegment projected;
    if (!m_shape.Reproject(image->GetCameraParamCRef(), projected, nullptr, nullptr)) continue;
    if (FitProjectLine(projected, image->GetImage().GetWidth(), image->GetImage().GetHeight()))
      SetProjection(imageID, projected);
  }
  return true;
}

bool CFeatureLine::GetOutlier(int32_t& imageID, double& distance) const {
  imageID = -1;
  distance = 0.0;
  for (const auto& [id, projected] : m_projections) {
    const C2DLineSegment* observed = GetObservationPtr(id);
    if (projected == nullptr || observed == nullptr) continue;
    // Distances are taken to the whole line, not the clipped segment, so an observed edge that is
    // merely longer than its projection does not count as an outlier.
    const C2DLine line(*projected);
    C2DCoordinate ends[2];
    observed->GetEndPoints(ends[0], ends[1]);
    for (const C2DCoordinate& end : ends) {
      const double d = line.GetDistance(end);
      // The strict comparison keeps the lowest image ID on a tie: with 1.2 in image 3 and again in
      // image 7, image 3 is reported.
      if (d > distance) {
        distance = d;
        imageID = id;
      }
    }
  }
  return imageID != -1;
}

void CFeatureLine::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_shape);
  ArchiveSerialize(ar, m_observations);
  ArchiveSerialize(ar, m_projections);
  data::ArchiveCovariance(ar, m_covariance.values, kCovarianceCount);
  SerializeIDAndFlags(ar);
}

// ---- CFeatureLineManager ----

CFeatureLineManager::CFeatureLineManager(CDataManager* owner) : CFeatureManagerBase(owner) {}

void CFeatureLineManager::Update(const CDataObserverInfo& info, CDataSubject* /*subject*/) {
  DeleteImageOnNotice(info);
}
