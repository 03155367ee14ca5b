/*
 * Draws an orthographic image of the textured patches as seen along a given direction. The 3D
 * points are first expressed in axes made of the horizontal, the vertical and the viewing
 * direction, and their extent fixes scale and final image size. Patches are then visited texture
 * by texture; each triangle gets an affine map from image to texture and is filled row by row
 * against a depth buffer. The size the object has on entry is the space the result must fit, so it
 * has to be set before the call.
 */
#include "rastrum/texture/ortho.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "data/feature_point.h"
#include "data/patch_manager.h"
#include "data/texture_manager.h"
#include "img/image.h"
#include "rastrum/panorama/panorama.h"
#include "rastrum/texture/texture_common.h"

// Solves n . (q + t e - p0) = 0 for t. For the plane z = 5, q = (0,0,0) and e = (0,0,1), t is 5
// and x is (0,0,5). t may be negative, as the whole line is tested. Collinear corners or a
// direction parallel to the plane give false and leave x and t unset.
bool IntersectRayWithPlane(const double p0[3], const double p1[3], const double p2[3],
                           const double q[3], const double e[3], double x[3], double& t) {
  const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
  const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
  double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                 e1[0] * e2[1] - e1[1] * e2[0]};
  const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  if (len == 0) return false;
  for (double& c : n) c /= len;
  const double ne = n[0] * e[0] + n[1] * e[1] + n[2] * e[2];
  if (ne == 0) return false;
  t = (n[0] * (p0[0] - q[0]) + n[1] * (p0[1] - q[1]) + n[2] * (p0[2] - q[2])) / ne;
  for (int k = 0; k < 3; ++k) x[k] = q[k] + t * e[k];
  return true;
}

void COrtho::GetInterpolateRGB(const CPixelArray& image, double u, double v, int& r, int& g,
                               int& b) {
  rastrum::InterpolateRGB(image, u, v, r, g, b);
}

namespace {

using Ortho3 = std::array<double, 3>;

bool Normalised(const C3DVector& v, double out[3]) {
  const double x = v.GetData(0), y = v.GetData(1), z = v.GetData(2);
  const double len = std::sqrt(x * x + y * y + z * z);
  // Rejects the zero vector, NaN and overflow; out is then left untouched.
  if (!(len > 0) || !std::isfinite(len)) return false;
  out[0] = x / len;
  out[1] = y / len;
  out[2] = z / len;
  return true;
}

}  // namespace

bool COrtho::Create(const CFeaturePointManager& points, const CPatchManager& patches,
                    const CTextureManager& textures, const C3DCoordinate& origin,
                    const C3DVector& view, const C3DVector& horizontal) {
  if (GetSize() == 0) return false;
  double d[3], a[3], b[3];
  if (!Normalised(view, d) || !Normalised(horizontal, a)) return false;
  // The cross product vanishes when horizontal is parallel to view, and the call fails. horizontal
  // is only normalised, so the caller must pass it perpendicular to view for an undistorted image.
  const C3DVector bv(d[1] * a[2] - d[2] * a[1], d[2] * a[0] - d[0] * a[2],
                     d[0] * a[1] - d[1] * a[0]);
  if (!Normalised(bv, b)) return false;

  // Ortho coordinates of every point with a 3D position.
  std::map<long, Ortho3> ortho;
  const double o[3] = {origin.GetData(0), origin.GetData(1), origin.GetData(2)};
  for (const auto& [id, point] : points.GetFeatureMapCRef()) {
    if (point == nullptr) return false;
    if (!point->Is3DShapeValid()) continue;
    const C3DCoordinate& p = point->Get3DShapeCRef().GetPoint();
    const double r[3] = {p.GetData(0) - o[0], p.GetData(1) - o[1], p.GetData(2) - o[2]};
    ortho[id] = {a[0] * r[0] + a[1] * r[1] + a[2] * r[2], b[0] * r[0] + b[1] * r[1] + b[2] * r[2],
                 d[0] * r[0] + d[1] * r[1] + d[2] * r[2]};
  }
  // No point to measure the extent by: nothing can be drawn.
  if (ortho.empty()) return false;
  double xmin = ortho.begin()->second[0], xmax = xmin;
  double ymin = ortho.begin()->second[1], ymax = ymin;
  for (const auto& [id, p] : ortho) {
    xmin = std::min(xmin, p[0]);
    xmax = std::max(xmax, p[0]);
    ymin = std::min(ymin, p[1]);
    ymax = std::max(ymax, p[1]);
  }
  if (xmax - xmin == 0 || ymax - ymin == 0) return false;
  // The smaller ratio lets both directions fit. With 1000 by 800 pixels and an extent of 20 by 10,
  // the ratios are 50 and 80; s becomes 50 and the image is resized to 1000 by 500.
  double s = GetWidth() / (xmax - xmin);
  if (GetHeight() / (ymax - ymin) < s) s = GetHeight() / (ymax - ymin);
  if (s == 0 || !std::isfinite(s)) return false;
  const double wd = s * (xmax - xmin), hd = s * (ymax - ymin);
  if (!(wd >= 1 && hd >= 1 && wd <= INT_MAX && hd <= INT_MAX)) return false;
  const int W = static_cast<int>(wd), H = static_cast<int>(hd);
  const double ox = -s * xmin, oy = -s * ymin;
  if (!Resize(W, H)) return false;
  unsigned char* out = GetPixelPtr();
  std::memset(out, 0, static_cast<std::size_t>(W) * H * 3);
  // Depth along the view direction per pixel, where 0 means nothing drawn yet. Over a cell of 12 a
  // hit at 9 is drawn and one at 15 is not.
  std::vector<float> depth(static_cast<std::size_t>(W) * H, 0.0f);

  // Sorting by texture ID means each texture is loaded once and only one is held at a time. IDs
  // below 1 are passed over, so -1 can serve as the initial current.
  std::multimap<long, long> byTexture;
  for (const auto& [id, patch] : patches.GetPatchMapCRef())
    byTexture.emplace(patch.GetTextureID(), id);

  CImage image;
  CPixelArray texture;
  long current = -1;
  for (const auto& [textureID, patchID] : byTexture) {
    if (textureID < 1) continue;
    if (textureID != current) {
      image.Initialize();
      texture.Initialize();
      const CTextureImage* entry = textures.GetTextureImage(static_cast<int32_t>(textureID));
      if (entry == nullptr) return false;
      if (image.Load(entry->GetFilePath().c_str(), CLoadOption()) < 0) return false;
      if (!image.TakePixel(texture)) return false;
      current = textureID;
    }
    const CTexturedPatch patch = patches.GetPatch(static_cast<int32_t>(patchID));
    int32_t ids[3];
    patch.GetPointID(ids);
    const Ortho3* P[3];
    bool complete = true;
    for (int k = 0; k < 3; ++k) {
      const auto it = ortho.find(ids[k]);
      if (it == ortho.end()) {
        complete = false;
        break;
      }
      P[k] = &it->second;
    }
    if (!complete) continue;
    C2DCoordinate t[3];
    patch.GetCoordinate2D(t);
    double X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
      X[k] = s * (*P[k])[0] + ox;
      Y[k] = s * (*P[k])[1] + oy;
    }
    // A triangle seen edge-on, or mapped onto a line of its texture, covers
    // nothing and fixes no mapping: leave it out instead of failing the image.
    const double tu[3] = {t[0].GetData(0), t[1].GetData(0), t[2].GetData(0)};
    const double tv[3] = {t[0].GetData(1), t[1].GetData(1), t[2].GetData(1)};
    if (rastrum::TriangleIsFlat(X, Y) || rastrum::TriangleIsFlat(tu, tv)) continue;
    // The map from an image position to its texture position: with the
    // centroid as the fourth pair of points, the homography through the four
    // pairs is the affine map fixed by the three corners, solved here
    // directly.
    double m[6];
    {
      // Example: image corners (0,0), (10,0), (0,10) and texture corners (5,5), (25,5), (5,45)
      // give det = 100, m[0] = 2, m[4] = 4, m[1] = m[3] = 0 and m[2] = m[5] = 5, so pixel (3,2)
      // reads the texture at (11,13).
      const double ax = X[1] - X[0], ay = Y[1] - Y[0], bx = X[2] - X[0], by = Y[2] - Y[0];
      const double det = ax * by - ay * bx;
      const double du1 = tu[1] - tu[0], du2 = tu[2] - tu[0];
      const double dv1 = tv[1] - tv[0], dv2 = tv[2] - tv[0];
      // (u, v) = t0 + [du1 du2; dv1 dv2] * inverse([ax bx; ay by]) * (x - X0, y - Y0)
      const double i00 = by / det, i01 = -bx / det, i10 = -ay / det, i11 = ax / det;
      m[0] = du1 * i00 + du2 * i10;
      m[1] = du1 * i01 + du2 * i11;
      m[3] = dv1 * i00 + dv2 * i10;
      m[4] = dv1 * i01 + dv2 * i11;
      m[2] = tu[0] - m[0] * X[0] - m[1] * Y[0];
      m[5] = tv[0] - m[3] * X[0] - m[4] * Y[0];
      bool finite = true;
      for (double c : m) finite = finite && std::isfinite(c);
      if (!finite) return false;
    }
    const double* p0 = P[0]->data();
    const double* p1 = P[1]->data();
    const double* p2 = P[2]->data();
    const int tw = texture.GetWidth(), th = texture.GetHeight();
    // The plane of the triangle, fixed once: the ray of a pixel runs along
    // the depth axis, so its hit lies at depth (n . P0 - n . q) / n_z.
    double n[3], d0 = 0;
    {
      const double q0[3] = {0, 0, 0}, e0[3] = {0, 0, 1};
      double hit0[3], t0;
      // Only the verdict is used, not the hit. It fails when the plane contains the depth axis,
      // which is when n[2] is zero, and so guards the division by n[2] in the fill below.
      if (!IntersectRayWithPlane(p0, p1, p2, q0, e0, hit0, t0)) continue;
      const double e1[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const double e2[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      n[0] = e1[1] * e2[2] - e1[2] * e2[1];
      n[1] = e1[2] * e2[0] - e1[0] * e2[2];
      n[2] = e1[0] * e2[1] - e1[1] * e2[0];
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (double& c : n) c /= len;
      d0 = n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2];
    }
    // The callback indexes out and depth without checks of its own, so it depends on rows below H
    // and on column ranges, c1 excluded, within W.
    rastrum::FillTriangleRows(X, Y, W, H, [&](int i, int c0, int c1) {
      const double qy = ymin + i / s;
      for (int j = c0; j < c1; ++j) {
        const double qx = xmin + j / s;
        const double hitZ = (d0 - n[0] * qx - n[1] * qy) / n[2];
        const float z = static_cast<float>(hitZ);
        float& cell = depth[static_cast<std::size_t>(i) * W + j];
        if (!(cell == 0.0f || (z > 0 && cell > z))) continue;
        const double u = m[0] * j + m[1] * i + m[2];
        const double v = m[3] * j + m[4] * i + m[5];
        // Pixels mapped outside the texture are skipped before the depth is stored, so a patch
        // behind can still show there.
        if (!(u >= 0 && u < tw && v >= 0 && v < th)) continue;
        int r, g, bl;
        GetInterpolateRGB(texture, u, v, r, g, bl);
        unsigned char* px = out + (static_cast<std::size_t>(i) * W + j) * 3;
        px[0] = static_cast<unsigned char>(bl);
        px[1] = static_cast<unsigned char>(g);
        px[2] = static_cast<unsigned char>(r);
        cell = z;
      }
    });
  }
  return true;
}
