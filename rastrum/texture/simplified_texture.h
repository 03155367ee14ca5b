// A texture atlas of triangle patches, each patch's piece taken from the one
// photograph that sees its triangle best: an axis-aligned crop of the
// photograph or a frontal (rectified) view of the triangle.  The object is
// the atlas (a CPixelArray the caller sizes); Create packs the pieces shelf
// by shelf, grouped by photograph, writes the textured patches back with the
// texture ID and their corners' atlas positions, and returns the patches it
// could not texture.
#pragma once

#include <functional>
#include <vector>

#include "coordix/vectors.h"
#include "img/pixel_array.h"

class CImageManager;
class CFeaturePointManager;
class CPatchManager;

class CSimplifiedTexture : public CPixelArray {
 public:
  CSimplifiedTexture() = default;
  CSimplifiedTexture(const CSimplifiedTexture& other) = default;
  CSimplifiedTexture& operator=(const CSimplifiedTexture& other) = default;
  ~CSimplifiedTexture() override = default;

  // Pieces too large for a fresh shelf are scaled when the division is above
  // 1 (values of 0 and below are ignored).
  void SetMaxDivisionParam(double division) {
    if (division > 0) m_maxDivision = division;
  }
  double GetMaxDivisionParam() const { return m_maxDivision; }
  // True: frontal views; false: axis-aligned crops.
  void SetTransformMode(bool frontal) { m_transformMode = frontal; }
  bool GetTransformMode() const { return m_transformMode; }
  // The division back to 1 and the packing cursor to the atlas's top left.
  void Initialize() {
    m_maxDivision = 1.0;
    m_cursorX = m_cursorY = m_shelfBottom = 0;
  }

  // Clears the atlas and textures the patches of `ids`: the IDs not
  // textured come back in their order, or an empty list when the callback
  // (asked after each textured patch) answers false.
  std::vector<long> Create(const CImageManager& images, const CFeaturePointManager& points,
                           CPatchManager& patches, const std::vector<long>& ids, long textureID,
                           const std::function<bool()>& callback);

 protected:
  // The optimised image that sees the triangle from its front largest in
  // the camera's own frame, the lower ID on a tie; -1 for none.  `observed`
  // receives the corners' positions in it.
  long SearchImageID(const CImageManager& images, const CFeaturePointManager& points,
                     const long ids[3], C2DCoordinate observed[3]) const;
  bool CreateTexturePixel(const CImageManager& images, const CFeaturePointManager& points,
                          CPatchManager& patches, const CPixelArray& source, long imageID,
                          long patchID, bool transformMode, long textureID);
  bool CreateFrontTexturePixel(const CImageManager& images, const CFeaturePointManager& points,
                               CPatchManager& patches, const CPixelArray& source, long imageID,
                               long patchID, bool transformMode, long textureID);
  double CalcAreaOfTriangle(const C2DCoordinate p[3]) const;

 private:
  // Where a w x h piece goes: a new shelf when it does not fit beside the
  // last piece; false when it would need scaling and the division refuses.
  // `scale` tells whether it must be scaled.
  bool StartPlacement(int w, int h, bool& scale);
  // Copies the piece to the cursor, advances it and writes the patch back.
  bool FinishPlacement(const CPixelArray& piece, CPatchManager& patches, long patchID,
                       long textureID, const C2DCoordinate coordinates[3]);

  double m_maxDivision = 1.0;
  bool m_transformMode = true;
  int m_cursorX = 0, m_cursorY = 0, m_shelfBottom = 0;
};
