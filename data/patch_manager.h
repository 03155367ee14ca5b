// CPatchManager: the project's surface patches (textured triangles) under
// their IDs. A patch goes when one of its corner points is deleted (the
// point manager's notice). CalcAutoPatch2D triangulates a point set in the
// plane (Delaunay, by inserting the points one at a time into an enclosing
// triangle) and gives every triangle in one turning sense, for callers
// that make patches of it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "coordix/vectors.h"
#include "data/observer.h"
#include "data/patch.h"

class CPatchManager : public CDataObserver {
  DATA_DECLARE_SERIAL(CPatchManager)

  using PatchMap = std::map<int32_t, CTexturedPatch>;

  // One triangle of the working list of the triangulation: three indices
  // into the working points, and its circumcircle, computed once when the
  // triangle is made (hasCircle false when its corners are too close to a
  // line for one).
  struct STriangle {
    int corner[3];
    double centerX = 0.0;
    double centerY = 0.0;
    double squaredRadius = 0.0;
    bool hasCircle = false;
  };
  using TriangleList = std::vector<STriangle>;

  // No patches; `owner` is kept for the record.
  explicit CPatchManager(CDataManager* owner = nullptr);
  ~CPatchManager() override = default;
  // Copies the patches; the owner stays.
  CPatchManager& operator=(const CPatchManager& src);

  // Removes every patch.
  void Initialize() { m_patches.clear(); }
  // Stores a copy under `id` (replacing one there), -1 choosing the largest
  // ID + 1 (or 1). The ID used; -1 when none is left above the largest.
  int32_t SetPatch(const CTexturedPatch& patch, int32_t id);
  // A copy of the patch; a default patch (corners -1, no texture) for an
  // absent ID.
  CTexturedPatch GetPatch(int32_t id) const;
  // False for an absent ID.
  bool Delete(int32_t id) { return m_patches.erase(id) != 0; }
  const PatchMap& GetPatchMapCRef() const { return m_patches; }

  void SetDataManagerPtr(CDataManager* owner) override { m_pOwner = owner; }

  // The CDataObserver record, 100, the patches (100, count, then per patch
  // its ID and its record without class tag), the owner. Loading reads each
  // patch into the entry of its ID, made when absent; the others stay.
  void Serialize(CArchive& ar) override;

  // Triangulates the points (x and y; tags ignored): three indices per
  // triangle into `triangles`, clockwise with the y axis up. False with
  // fewer than three points (triangles untouched) or no triangle.
  static bool CalcAutoPatch2D(const std::vector<C2DCoordinate>& points,
                              std::vector<int>& triangles);

 protected:
  // A deleted feature point (exactly one ID) takes every patch with that
  // corner along; every other notice is ignored.
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override;

  // The equilateral triangle whose inscribed circle, about the centroid,
  // has 1.5 times the distance of the farthest point as radius.
  static void CalculateInitialTriangle(const std::vector<C2DCoordinate>& points,
                                       C2DCoordinate* corners);
  // Inserts working point `index`: the triangles whose circumcircle holds
  // it strictly are replaced by a fan from it to their outline. The list
  // stays as it was when that outline is not one closed path.
  static void DealOnePoint(const std::vector<C2DCoordinate>& points, int index,
                           TriangleList& triangles);
  // The circumcircle of triangle n; false (outputs untouched) when its
  // corners are too close to a line.
  static bool CalcCircleParameter(int n, const std::vector<C2DCoordinate>& points,
                                  const TriangleList& triangles, C2DCoordinate& center,
                                  double& radius);
  // Replaces `out` by the triangles' corners less 3, each triangle ordered
  // from its leftmost corner: clockwise with the y axis up when clockwise
  // is set, counter-clockwise otherwise.
  static void ChangeTurn(const std::vector<C2DCoordinate>& points, const TriangleList& triangles,
                         std::vector<int>& out, bool clockwise);

 private:
  CPatchManager(const CPatchManager&) = delete;

  // A triangle of the working points with its circumcircle.
  static STriangle MakeTriangle(const std::vector<C2DCoordinate>& points, int a, int b, int c);

  PatchMap m_patches;
  CDataManager* m_pOwner = nullptr;
};
