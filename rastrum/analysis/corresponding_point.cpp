// Correspondences, pair records and the lookups of CCorrespondingPointGroup.
#include "rastrum/analysis/corresponding_point.h"

namespace {

// Stores correspondences and answers lookups by image pair. The four public getters differ just in
// the list they pass to CopyPairPoints, which finds the record through FindPair and copies its
// points out. CollectPairPoints instead splits a record into two parallel coordinate lists for the
// estimations. The pair is ordered, so (0, 1) does not find a record filed as (1, 0), and the
// first record filed for a pair hides later ones.
const SImageCnv* FindPair(const std::vector<SImageCnv>& list, int firstID, int secondID) {
  for (const SImageCnv& r : list) {
    if (r.firstImageID == firstID && r.secondImageID == secondID) return &r;
  }
  return nullptr;
}

bool CopyPairPoints(const std::vector<SImageCnv>& list, int firstID, int secondID,
                    C1DArray<CCorrespondingPoint>& out) {
  const SImageCnv* r = FindPair(list, firstID, secondID);
  if (r == nullptr || r->points.GetSize() == 0) return false;
  // Copying into a local list first leaves the caller's list as it was if memory runs out; out is
  // replaced after the sizes have been compared.
  C1DArray<CCorrespondingPoint> copy(r->points);
  if (copy.GetSize() != r->points.GetSize()) return false;  // out of memory
  out = std::move(copy);
  return true;
}

}  // namespace

void CCorrespondingPoint::SetData(int firstID, const C2DCoordinate& first, int secondID,
                                  const C2DCoordinate& second, double correlation) {
  m_firstID = firstID;
  m_secondID = secondID;
  m_first = first;
  m_second = second;
  m_correlation = correlation;
  m_dx = second.GetData(0) - first.GetData(0);
  m_dy = second.GetData(1) - first.GetData(1);
}

// The stored displacement is not recomputed, so GetDelta keeps giving the value of the last
// SetData.
void CCorrespondingPoint::SetPos(const C2DCoordinate& first, const C2DCoordinate& second) {
  m_first = first;
  m_second = second;
}

void CCorrespondingPointGroup::Initialize() {
  RemoveAllCP();
  RemoveAllNewCP();
  RemoveAllCPAfterRANSAC_H();
  RemoveAllCPAfterRANSAC_F();
  SetAverageAndDistributionSize(0, 0);
}

bool CCorrespondingPointGroup::GetCorrespondingPoints(int firstID, int secondID,
                                                      C1DArray<CCorrespondingPoint>& out) const {
  return CopyPairPoints(m_cp, firstID, secondID, out);
}

bool CCorrespondingPointGroup::GetNewCorrespondingPoints(int firstID, int secondID,
                                                         C1DArray<CCorrespondingPoint>& out) const {
  return CopyPairPoints(m_newCP, firstID, secondID, out);
}

bool CCorrespondingPointGroup::GetCPsAfterRANSAC_H(int firstID, int secondID,
                                                   C1DArray<CCorrespondingPoint>& out) const {
  return CopyPairPoints(m_ransacH, firstID, secondID, out);
}

bool CCorrespondingPointGroup::GetCPsAfterRANSAC_F(int firstID, int secondID,
                                                   C1DArray<CCorrespondingPoint>& out) const {
  return CopyPairPoints(m_ransacF, firstID, secondID, out);
}

CCorrespondingPoint CCorrespondingPointGroup::GetMaxCorrelationPoint(int firstID, int secondID) {
  CCorrespondingPoint best;
  // The comparison is strict, so the first of equal scores stays: of 2.5, 2.9 and 2.9 the second
  // point is returned. Without a record the default point comes back, whose identifiers of -1 let
  // a caller recognise that nothing matched.
  double bestValue = -3.0;
  if (const SImageCnv* r = FindPair(m_cp, firstID, secondID)) {
    for (int i = 0; i < r->points.GetSize(); ++i) {
      if (r->points[i].GetCorrelationValue() > bestValue) {
        best = r->points[i];
        bestValue = best.GetCorrelationValue();
      }
    }
  }
  return best;
}

bool CCorrespondingPointGroup::GetMedianOfDelta(int firstID, int secondID, double& dx,
                                                double& dy) const {
  const SImageCnv* r = FindPair(m_newCP, firstID, secondID);
  if (r == nullptr) return false;
  dx = r->medianDeltaX;
  dy = r->medianDeltaY;
  return true;
}

// Gives the pair's points as two lists in which equal indexes belong together. With fallbackBelow
// 5, a new-CP record of 4 points is dropped in favour of the CP record, while one of 5 is kept.
// Finding no points still returns true with empty lists; false means that a list could not be
// sized.
bool CCorrespondingPointGroup::CollectPairPoints(int firstID, int secondID, int fallbackBelow,
                                                 C1DArray<C2DCoordinate>& first,
                                                 C1DArray<C2DCoordinate>& second) const {
  auto fill = [&](const std::vector<SImageCnv>& list) {
    const SImageCnv* r = FindPair(list, firstID, secondID);
    const int n = r == nullptr ? 0 : r->points.GetSize();
    if (!first.SetSize(n) || !second.SetSize(n)) return false;
    for (int i = 0; i < n; ++i) {
      first[i] = C2DCoordinate(r->points[i].GetFirstPoint(), ECS_DIGITAL);
      second[i] = C2DCoordinate(r->points[i].GetSecondPoint(), ECS_DIGITAL);
    }
    return true;
  };
  if (!fill(m_newCP)) return false;
  // The second fill resizes and overwrites both lists, so matches from the two sources are never
  // mixed, even when the CP record turns out to be the smaller one.
  if (first.GetSize() < fallbackBelow && !fill(m_cp)) return false;
  return true;
}
