// The ortho image: a parallel projection of the textured triangle surface of
// a photogrammetry project, hidden parts removed with a depth buffer.  The
// object is its own output image (a CPixelArray): the caller sizes it to the
// largest size it accepts, and Create scales the extent of every point with a
// 3D position so that one side fills that size.
#pragma once

#include "coordix/vectors.h"
#include "img/pixel_array.h"

class CFeaturePointManager;
class CPatchManager;
class CTextureManager;

// Intersection X (at ray parameter t) of the ray q + t * e with the plane
// through p0, p1 and p2.  False for three points that span no plane or a ray
// parallel to it.
bool IntersectRayWithPlane(const double p0[3], const double p1[3], const double p2[3],
                           const double q[3], const double e[3], double x[3], double& t);

class COrtho : public CPixelArray {
 public:
  COrtho() = default;
  COrtho(const COrtho& other) : CPixelArray(other) {}
  COrtho& operator=(const COrtho& other) {
    CPixelArray::operator=(other);
    return *this;
  }
  ~COrtho() override = default;

  // Renders the patches seen along `view`, columns along `horizontal`, rows
  // along view x horizontal, the origin at depth 0.  True when the whole
  // image was drawn.  False, nothing touched, for a 0-sized object, a
  // direction of length 0 or the two parallel; false, with the image at its
  // new size holding what was drawn so far, for a missing texture image or
  // file, or a texture mapping that overflows.  Patches with no
  // texture (ID below 1), a corner without a 3D position or no area in the
  // image or in their texture are left out.
  bool Create(const CFeaturePointManager& points, const CPatchManager& patches,
              const CTextureManager& textures, const C3DCoordinate& origin, const C3DVector& view,
              const C3DVector& horizontal);

 protected:
  // Colour of `image` at (u, v): the panoramas' interpolation.
  static void GetInterpolateRGB(const CPixelArray& image, double u, double v, int& r, int& g,
                                int& b);
};
