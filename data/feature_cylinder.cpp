// C2DCylinderEdge, CFeatureCylinder and CFeatureCylinderManager.
#include "data/feature_cylinder.h"

#include <algorithm>

#include "data/archive.h"

// Holds the outline edges and covariance of cylinders and passes them through the archive; no
// shape is computed here. An edge pair has a record of its own, and the cylinder's record nests
// such pairs in its observations and projections. The manager leaves notices to its base class,
// which drops a deleted image from the cylinders.
DATA_IMPLEMENT_SERIAL(C2DCylinderEdge, CObject);
DATA_IMPLEMENT_SERIAL(CFeatureCylinder, CObject);
DATA_IMPLEMENT_SERIAL(CFeatureCylinderManager, CDataObserver);

// ---- C2DCylinderEdge ----

C2DCylinderEdge& C2DCylinderEdge::operator=(const C2DCylinderEdge& src) {
  if (&src != this) {
    m_edges[0] = src.m_edges[0];
    m_edges[1] = src.m_edges[1];
  }
  return *this;
}

void C2DCylinderEdge::SetEdge(const C2DLineSegment& first, const C2DLineSegment& second) {
  m_edges[0] = first;
  m_edges[1] = second;
}

void C2DCylinderEdge::GetEdge(C2DLineSegment& first, C2DLineSegment& second) const {
  first = m_edges[0];
  second = m_edges[1];
}

void C2DCylinderEdge::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_edges[0]);
  ArchiveSerialize(ar, m_edges[1]);
}

// ---- CFeatureCylinder ----

CFeatureCylinder::CFeatureCylinder(int32_t id) : CFeatureBase(id) {}

// The covariance is a member of this class, out of reach of the template's Initialize, so it needs
// its own reset.
void CFeatureCylinder::Initialize() {
  CFeatureBase::Initialize();
  ClearCovar();
}

// The order of these calls is the record layout; changing it would make archives already written
// unreadable.
void CFeatureCylinder::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_shape);
  ArchiveSerialize(ar, m_observations);
  ArchiveSerialize(ar, m_projections);
  data::ArchiveCovariance(ar, m_covariance.values, kCovarianceCount);
  SerializeIDAndFlags(ar);
}

// ---- CFeatureCylinderManager ----

CFeatureCylinderManager::CFeatureCylinderManager(CDataManager* owner)
    : CFeatureManagerBase(owner) {}

void CFeatureCylinderManager::Update(const CDataObserverInfo& info, CDataSubject* /*subject*/) {
  DeleteImageOnNotice(info);
}
