// CFeatureCurve2D sampling and CFeatureCurveManager.
#include "data/feature_curve.h"

#include <limits>

#include "coordix/array_1d.h"
#include "data/archive.h"

// Keeps a traced curve as editable pass points and turns them into dense curve points on request:
// CalcCurvePoint hands a copy of the pass points to the spline member and stores what it samples.
// Editing and sampling are separate steps, so after a pass point changes the curve points are
// those of the former shape until CalcCurvePoint runs again. The manager's part here is its
// reaction to notices, which it leaves to its base class.
DATA_IMPLEMENT_SERIAL(CFeatureCurveManager, CDataObserver);

// ---- CFeatureCurve2D ----

const CFeatureCurve2D& CFeatureCurve2D::operator=(const CFeatureCurve2D& src) {
  if (&src != this) {
    m_points = src.m_points;
    m_curvePoints = src.m_curvePoints;
    m_intervalParam = src.m_intervalParam;
  }
  return *this;
}

bool CFeatureCurve2D::SetPoint(int32_t n, const C2DCoordinate& point) {
  if (n < 0 || static_cast<size_t>(n) >= m_points.size()) return false;
  m_points[static_cast<size_t>(n)] = point;
  return true;
}

bool CFeatureCurve2D::Delete(int n) {
  if (n < 0 || static_cast<size_t>(n) >= m_points.size()) return false;
  m_points.erase(m_points.begin() + n);
  return true;
}

void CFeatureCurve2D::Clear() {
  m_points.clear();
  m_curvePoints.clear();
  m_intervalParam = kDefaultIntervalParam;
}

bool CFeatureCurve2D::CalcCurvePoint() {
  if (m_points.size() < 2 || m_intervalParam <= 0) return false;
  // The product is formed in long long so it can be tested before the cast to int: 4 pass points
  // at 10 give 40 samples, while 2 at 1500000000 give 3000000000 and are refused.
  const long long count = static_cast<long long>(m_points.size()) * m_intervalParam;
  if (count > std::numeric_limits<int>::max()) return false;
  C1DArray<C2DCoordinate> pass;
  C1DArray<C2DCoordinate> samples;
  if (!pass.SetSize(static_cast<int>(m_points.size())) || !samples.SetSize(static_cast<int>(count)))
    return false;
  for (int i = 0; i < pass.GetSize(); ++i) pass[i] = m_points[static_cast<size_t>(i)];
  // The interval is not used on the curve through the pass points.
  if (m_spline.GetSamplePoint(pass, 30.0, samples, true) != EET_OK) return false;
  // Sampling fills a local array first, so a failed run leaves the former curve points whole.
  m_curvePoints.assign(samples.GetData(), samples.GetData() + samples.GetSize());
  return true;
}

// ---- CFeatureCurveManager ----

CFeatureCurveManager::CFeatureCurveManager(CDataManager* owner) : CFeatureManagerBase(owner) {}

void CFeatureCurveManager::Update(const CDataObserverInfo& info, CDataSubject* /*subject*/) {
  DeleteImageOnNotice(info);
}
