// Texture atlases of the triangle patches of a photogrammetry project, each
// patch texture a frontal view of its triangle blended from every optimised
// photograph that sees the triangle from its front.  The object is the
// atlas (a CPixelArray the caller sizes); Create packs the patch textures
// into it shelf by shelf, writes the placed patches back with the atlas's
// texture ID and their corners' atlas positions, and returns the patches
// left over for a further atlas.
#pragma once

#include <functional>
#include <vector>

#include "coordix/array_1d.h"
#include "coordix/camera.h"
#include "coordix/vectors.h"
#include "img/pixel_array.h"

class CImageManager;
class CFeaturePointManager;
class CPatchManager;

class CBlendingTexture : public CPixelArray {
 public:
  CBlendingTexture() = default;
  CBlendingTexture(const CBlendingTexture& other)
      : CPixelArray(other), m_maxDivision(other.m_maxDivision) {}
  CBlendingTexture& operator=(const CBlendingTexture& other) {
    CPixelArray::operator=(other);
    m_maxDivision = other.m_maxDivision;
    return *this;
  }
  ~CBlendingTexture() override = default;

  // A patch too large for a fresh shelf is scaled down to at most 1 /
  // division of the atlas in each direction (values of 0 and below are
  // ignored; below 1 nothing is scaled).
  void SetMaxDivisionParam(double division) {
    if (division > 0) m_maxDivision = division;
  }
  double GetMaxDivisionParam() const { return m_maxDivision; }

  // Clears the atlas and fills it with the patches of `ids` in order.  The
  // patches neither placed nor seen by any photograph from their front are
  // returned (a patch with a corner lacking a 3D position among them); the
  // run ends early with them when a patch fits nowhere, a photograph, its
  // image object or a feature point is missing.  A callback answering false
  // after a placed patch ends the run with an empty list.
  std::vector<long> Create(const CImageManager& images, const CFeaturePointManager& points,
                           CPatchManager& patches, const std::vector<long>& ids, long textureID,
                           const std::function<bool()>& callback) const;

 private:
  friend class CBlendingTextureTestAccess;

  bool CreateOnePatch(const C1DArray<CPixelArray>& photographs,
                      const C1DArray<CCameraParam>& cameras, const C3DCoordinate corners[3],
                      C2DCoordinate texturePositions[3], long maxWidth, long maxHeight,
                      bool naturalSize);
  C2DCoordinate CalcTextureSize(const C1DArray<CPixelArray>& photographs,
                                const C1DArray<CCameraParam>& cameras,
                                const C3DCoordinate corners[3]) const;
  double CalcAreaOfTriangle(const C2DCoordinate& p0, const C2DCoordinate& p1,
                            const C2DCoordinate& p2) const;
  void GetInterpolateRGB(const CPixelArray& image, double u, double v, int& r, int& g,
                         int& b) const;

  double m_maxDivision = 1.0;
};
