// CFeaturePoint and CFeaturePointManager: triangulation, reprojection, the
// worst image, merging, and the notice sent for a deleted point.
#include "data/feature_point.h"

#include <cmath>
#include <vector>

#include "coordix/array_1d.h"
#include "data/archive.h"
#include "data/data_manager.h"
#include "data/feature_helpers.h"
#include "data/image_manager.h"
#include "shape/image_observations.h"

// Turns image measurements of a scene point into a space point, images it back into the
// photographs and measures how far the two disagree. CalcPoint3D fills the shape,
// CalcProjectPoint2D needs that shape, and GetOutlier compares the stored projections with the
// observations, so they run in that order, and again once observations or cameras change. The
// manager part frees points, announces a deletion through the owner and merges points that share a
// measurement.
DATA_IMPLEMENT_SERIAL(CFeaturePoint, CObject);
DATA_IMPLEMENT_SERIAL(CFeaturePointManager, CDataObserver);

// ---- CFeaturePoint ----

CFeaturePoint::CFeaturePoint(int32_t id) : CFeatureBase(id) {}

void CFeaturePoint::Initialize() {
  CFeatureBase::Initialize();
  ClearCovar();
}

bool CFeaturePoint::GetCovar(C3DVector& covariance) const {
  covariance = m_covariance;
  return m_covariance == C3DVector();
}

bool CFeaturePoint::CalcPoint3D(const CImageManager& images) {
  const auto used = data::ObservedInOptimisedImages<CFeaturePoint, C2DCoordinate>(*this, images);
  C1DArray<SImagePoint> obs;
  // One image fixes only a ray, so two are the least that can meet in a point. Too few images, a
  // failed SetSize and a failed triangulation end alike in Clear3DShape, so an earlier shape does
  // not outlive a failure.
  if (used.size() >= 2 && obs.SetSize(static_cast<int>(used.size()))) {
    for (int i = 0; i < obs.GetSize(); ++i) {
      obs[i].camera = used[i].first->GetCameraParamCRef();
      obs[i].point = *used[i].second;
    }
    if (m_shape.CreateFromImagePoints(obs)) {
      m_valid = true;
      m_flag2 = false;
      return true;
    }
  }
  Clear3DShape();
  return false;
}

// The old projections go before the shape is tested, so an invalid shape leaves none behind. The
// first key is read afresh each round because DeleteProjection removes the entry.
bool CFeaturePoint::CalcProjectPoint2D(const CImageManager& images) {
  while (!m_projections.empty()) DeleteProjection(m_projections.begin()->first);
  if (!Is3DShapeValid()) return false;
  for (const auto& [imageID, image] : images.GetImageObjectMapCRef()) {
    if (image == nullptr || !image->IsOptimized()) continue;
    C2DCoordinate projected;
    if (m_shape.Reproject(image->GetCameraParamCRef(), projected, nullptr, nullptr))
      SetProjection(imageID, projected);
  }
  return true;
}

bool CFeaturePoint::GetOutlier(int32_t& imageID, double& distance) const {
  imageID = -1;
  distance = 0.0;
  for (const auto& [id, projected] : m_projections) {
    const C2DCoordinate* observed = GetObservationPtr(id);
    if (projected == nullptr || observed == nullptr) continue;
    const double dx = projected->GetData(0) - observed->GetData(0);
    const double dy = projected->GetData(1) - observed->GetData(1);
    // Squares order as distances do, so one root at the end is enough: offsets of (3, 4) and (0,
    // 2) give 25 and 4, the first wins, and 25 becomes 5.
    const double squared = dx * dx + dy * dy;
    if (squared > distance) {
      distance = squared;
      imageID = id;
    }
  }
  if (imageID == -1) return false;
  distance = std::sqrt(distance);
  return true;
}

// Own values win: with images 1 and 2 here and 2 and 3 there, only 3 is taken over. The shape is
// not recomputed; new observations count in it after the next CalcPoint3D.
void CFeaturePoint::Unify(const CFeaturePoint& other) {
  if (&other == this) return;
  for (const auto& [imageID, value] : other.m_observations) {
    if (value != nullptr && !IsObservedInImage(imageID)) SetObservation(imageID, *value);
  }
  for (const auto& [imageID, value] : other.m_projections) {
    if (value != nullptr && !IsProjectedInImage(imageID)) SetProjection(imageID, *value);
  }
}

void CFeaturePoint::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_shape);
  ArchiveSerialize(ar, m_observations);
  ArchiveSerialize(ar, m_projections);
  ArchiveSerialize(ar, m_covariance);
  SerializeIDAndFlags(ar);
}

// ---- CFeaturePointManager ----

CFeaturePointManager::CFeaturePointManager(CDataManager* owner) : CFeatureManagerBase(owner) {}

bool CFeaturePointManager::Delete(int32_t id) {
  if (!CFeatureManagerBase::Delete(id)) return false;
  // Sent after the removal, so a manager that reacts finds the ID already gone.
  if (m_pOwner != nullptr) {
    CDataObserverInfo info;
    info.SetInfo(EOIK_FEATURE_POINT_DELETED, {id});
    m_pOwner->Notify(info);
  }
  return true;
}

void CFeaturePointManager::Update(const CDataObserverInfo& info, CDataSubject* /*subject*/) {
  DeleteImageOnNotice(info);
}

void CFeaturePointManager::UnifyMultipleFeaturePoint() {
  for (auto outer = m_features.begin(); outer != m_features.end(); ++outer) {
    CFeaturePoint* point = outer->second;
    if (point == nullptr) continue;
    // Unify adds observations while this walk goes on; map iterators stay
    // valid, and one gained beyond the current image is visited in turn.
    const auto& observations = point->GetObservationMapCRef();
    for (auto obs = observations.begin(); obs != observations.end(); ++obs) {
      const int32_t imageID = obs->first;
      if (obs->second == nullptr) continue;
      const C2DCoordinate observed = *obs->second;
      for (auto inner = m_features.begin(); inner != m_features.end(); ++inner) {
        CFeaturePoint* other = inner->second;
        if (other == nullptr || other == point) continue;
        const C2DCoordinate* there = other->GetObservationPtr(imageID);
        if (there == nullptr || !(*there == observed)) continue;
        // Unify reads the other point, so it must come before the delete. The erased entry is
        // never the outer one, as point itself was skipped above, but inner is dead after the
        // erase, hence the break.
        point->Unify(*other);
        delete other;
        m_features.erase(inner);
        break;
      }
    }
  }
}
