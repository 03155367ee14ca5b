// Patches: triangles of the reconstructed surface whose corners are
// feature points (kept by their IDs), each with the plane it lies in
// (CPatch); a textured patch (CTexturedPatch) also carries the ID of a
// texture image and the texture coordinate of each corner.
#pragma once

#include <cstdint>

#include "coordix/vectors.h"
#include "data/object.h"
#include "shape/surfaces.h"

// One corner of a patch: the feature-point ID between two values that are
// carried along and copied but mean nothing to the library (the first is
// set to 0 with the ID; neither is archived).
class CPatchedPoint {
 public:
  CPatchedPoint() = default;  // all three -1
  CPatchedPoint(const CPatchedPoint&) = default;
  CPatchedPoint& operator=(const CPatchedPoint&) = default;

  // All three -1.
  void Clear() { first = pointID = third = -1; }

  int32_t first = -1;
  int32_t pointID = -1;  // the corner's feature point
  int32_t third = -1;
};

class CPatch : public CObject {
  DATA_DECLARE_SERIAL(CPatch)

  // The default plane; every corner value -1.
  CPatch() = default;
  CPatch(const CPatch& src) : CObject() { *this = src; }
  ~CPatch() override = default;
  // Copies the plane and all nine corner values.
  CPatch& operator=(const CPatch& src);

  // A default plane; the corners stay.
  void Initialize() { m_plane = C3DPlane(); }
  const C3DPlane& GetPlane() const { return m_plane; }
  void SetPlane(const C3DPlane& plane) { m_plane = plane; }
  // Corner k gets ids[k] as its feature point and 0 as its first value.
  // True.
  bool SetPointID(const int32_t* ids);
  // ids[k] = the feature point of corner k.
  void GetPointID(int32_t* ids) const;
  void SetPoint(const CPatchedPoint* corners);
  void GetPoint(CPatchedPoint* corners) const;

  // 100, the plane, the three feature-point IDs. Loading sets the plane
  // from its four parameters and only the IDs of the corners.
  void Serialize(CArchive& ar) override;

 private:
  C3DPlane m_plane;
  CPatchedPoint m_corners[3];
};

class CTexturedPatch : public CPatch {
  DATA_DECLARE_SERIAL(CTexturedPatch)

  // A default patch without texture: ID -1, three (0, 0) untagged.
  CTexturedPatch() = default;
  CTexturedPatch(const CTexturedPatch& src) : CPatch(src) { *this = src; }
  ~CTexturedPatch() override = default;
  CTexturedPatch& operator=(const CTexturedPatch& src);

  // CPatch's Initialize, then ClearTexture.
  void Initialize();
  // Texture ID -1; every texture coordinate (0, 0), untagged.
  void ClearTexture();
  // The texture and the texture coordinate of corners 0, 1 and 2.
  void SetCoordinate2D(int32_t textureID, const C2DCoordinate* coordinates);
  void GetCoordinate2D(C2DCoordinate* coordinates) const;
  // -1 without texture. Nothing checks it against the texture manager.
  int32_t GetTextureID() const { return m_textureID; }

  // The CPatch record, 100, the texture ID, the three texture coordinates.
  void Serialize(CArchive& ar) override;

 private:
  int32_t m_textureID = -1;
  C2DCoordinate m_coordinates[3];
};

// The record of a patch held by value in a map.
void ArchiveSerialize(CArchive& ar, CTexturedPatch& value);
