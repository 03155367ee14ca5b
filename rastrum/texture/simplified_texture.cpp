/*
 * Fills a texture atlas with one piece per triangle and writes the corners' atlas positions back
 * into the patches. Create first lets SearchImageID choose a photograph for each patch, then loads
 * each chosen photograph in turn and cuts the pieces of its patches, so one photograph's pixels
 * are held at a time. Both piece makers call StartPlacement before they work out the corner
 * positions, because it may move the cursor those positions are added to, and end in
 * FinishPlacement, which copies the piece and advances the cursor. The cursor and m_shelfBottom
 * are the shared packing state, so pieces have to be placed strictly one after another.
 */
#include "rastrum/texture/simplified_texture.h"

#include <cmath>
#include <cstring>

#include "coordix/small_matrices.h"
#include "data/feature_point.h"
#include "data/image_manager.h"
#include "data/image_object.h"
#include "data/patch_manager.h"
#include "img/image.h"

namespace {

// A position truncated toward zero, kept within int.
int Truncated(double v) {
  // The negated test also catches NaN, whose cast to int would be undefined. The limit leaves room
  // for the margin that Box adds without overflow.
  if (!(v > -1e9)) return -1000000000;
  if (v > 1e9) return 1000000000;
  return static_cast<int>(v);
}

// The corners' observations in the image; false when a point or an
// observation is missing.
bool Observations(const CFeaturePointManager& points, const CPatchManager& patches, long patchID,
                  long imageID, const CFeaturePoint* fp[3], C2DCoordinate p[3]) {
  // On false the arrays may be partly filled, so callers use neither of them then.
  int32_t ids[3];
  patches.GetPatch(static_cast<int32_t>(patchID)).GetPointID(ids);
  for (int k = 0; k < 3; ++k) {
    fp[k] = points.GetFeaturePtr(ids[k]);
    if (fp[k] == nullptr || !fp[k]->GetObservation(static_cast<int32_t>(imageID), p[k]))
      return false;
  }
  return true;
}

// Box of the positions: truncated bounds with a margin of 5 pixels.
void Box(const C2DCoordinate p[3], int& minX, int& minY, int& maxX, int& maxY) {
  // Corners at x 12.7, 40.2 and 30 give the bounds 12 and 40, and with the margin 7 and 45.
  minX = maxX = Truncated(p[0].GetData(0));
  minY = maxY = Truncated(p[0].GetData(1));
  for (int k = 1; k < 3; ++k) {
    const int x = Truncated(p[k].GetData(0)), y = Truncated(p[k].GetData(1));
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
  }
  minX -= 5;
  minY -= 5;
  maxX += 5;
  maxY += 5;
}

C3DVector Normalised(const C3DVector& v) {
  const double n = std::sqrt(v.GetData(0) * v.GetData(0) + v.GetData(1) * v.GetData(1) +
                             v.GetData(2) * v.GetData(2));
  // A vector of length 0 comes back as it is instead of being divided into NaN.
  if (n == 0) return v;
  return C3DVector(v.GetData(0) / n, v.GetData(1) / n, v.GetData(2) / n);
}

C3DVector Cross(const C3DVector& a, const C3DVector& b) {
  return C3DVector(a.GetData(1) * b.GetData(2) - a.GetData(2) * b.GetData(1),
                   a.GetData(2) * b.GetData(0) - a.GetData(0) * b.GetData(2),
                   a.GetData(0) * b.GetData(1) - a.GetData(1) * b.GetData(0));
}

// Applies c = R X + T, which takes a point from the project's frame to that of the camera.
C3DVector InCamera(const CCameraParam& cam, const C3DCoordinate& X) {
  const CRotateMatrix& R = cam.GetExtrinsicParam().GetRotateMatrix();
  const C3DVector& T = cam.GetExtrinsicParam().GetTranslateVector();
  double c[3];
  for (int i = 0; i < 3; ++i)
    c[i] = R.GetData(i, 0) * X.GetData(0) + R.GetData(i, 1) * X.GetData(1) +
           R.GetData(i, 2) * X.GetData(2) + T.GetData(i);
  return C3DVector(c[0], c[1], c[2]);
}

}  // namespace

// The sign tells the corners' turning direction: (0,0), (0,10), (10,0) gives (10 * 10 - 0 * 0) / 2
// = 50, and swapping the last two gives -50. SearchImageID relies on it to drop back views.
double CSimplifiedTexture::CalcAreaOfTriangle(const C2DCoordinate p[3]) const {
  const double ax = p[2].GetData(0) - p[0].GetData(0), ay = p[2].GetData(1) - p[0].GetData(1);
  const double bx = p[1].GetData(0) - p[0].GetData(0), by = p[1].GetData(1) - p[0].GetData(1);
  return (ax * by - ay * bx) / 2;
}

long CSimplifiedTexture::SearchImageID(const CImageManager& images,
                                       const CFeaturePointManager& points, const long ids[3],
                                       C2DCoordinate observed[3]) const {
  const CFeaturePoint* fp[3];
  for (int k = 0; k < 3; ++k) {
    fp[k] = points.GetFeaturePtr(static_cast<int32_t>(ids[k]));
    if (fp[k] == nullptr) return -1;
  }
  for (const CFeaturePoint* f : fp)
    if (!f->Is3DShapeValid()) return -1;
  // Starting at 0 with a strict comparison below refuses scores of 0 or less and keeps the earlier
  // image on a tie.
  double best = 0.0;
  long result = -1;
  for (const auto& [imageID, object] : images.GetImageObjectMapCRef()) {
    if (object == nullptr || !object->IsOptimized()) continue;
    C2DCoordinate p[3];
    bool seen = true;
    for (int k = 0; k < 3 && seen; ++k) seen = fp[k]->GetObservation(imageID, p[k]);
    // Written as a negation so that an area of NaN is refused together with flat and reversed
    // triangles.
    if (!seen || !(CalcAreaOfTriangle(p) > 0)) continue;
    C3DVector c[3];
    for (int k = 0; k < 3; ++k)
      c[k] = InCamera(object->GetCameraParamCRef(), fp[k]->Get3DShapeCRef().GetPoint());
    const C3DVector a(c[2].GetData(0) - c[0].GetData(0), c[2].GetData(1) - c[0].GetData(1),
                      c[2].GetData(2) - c[0].GetData(2));
    const C3DVector b(c[1].GetData(0) - c[0].GetData(0), c[1].GetData(1) - c[0].GetData(1),
                      c[1].GetData(2) - c[0].GetData(2));
    // The z part of the cross product is twice the triangle's area projected in parallel onto the
    // camera's x-y plane. The distance to the camera does not enter it, so a near and a far
    // photograph with the same viewing direction score alike.
    const double score = Cross(a, b).GetData(2);
    if (score > best) {
      best = score;
      result = imageID;
      for (int k = 0; k < 3; ++k) observed[k] = p[k];
    }
  }
  return result;
}

bool CSimplifiedTexture::StartPlacement(int w, int h, bool& scale) {
  const int W = GetWidth(), H = GetHeight();
  scale = false;
  // The piece must end before the last column and row: at W = 1000 and a cursor of 700, a width of
  // 299 stays on the shelf and 300 opens a new one. The move to the new shelf remains even if the
  // piece is refused below.
  if (static_cast<long>(m_cursorX) + w >= W || static_cast<long>(m_cursorY) + h >= H) {
    m_cursorX = 0;
    m_cursorY = m_shelfBottom;
  }
  if (static_cast<long>(m_cursorX) + w >= W || static_cast<long>(m_cursorY) + h >= H) {
    const double A = m_maxDivision;
    // Scaling is accepted only if the atlas side divided by A is less than the room left. With H =
    // 1000 and A = 2, a shelf starting at 400 passes (500 < 600) and one at 500 does not. A
    // division of 1 always fails here, as the cursor is at column 0.
    if (A < 1 || W / A >= W - m_cursorX || H / A >= H - m_cursorY) return false;
    scale = true;
  }
  return true;
}

bool CSimplifiedTexture::FinishPlacement(const CPixelArray& piece, CPatchManager& patches,
                                         long patchID, long textureID,
                                         const C2DCoordinate coordinates[3]) {
  // CopyPixel takes the row before the column. If it fails, neither the cursor nor the patch has
  // changed.
  if (!CopyPixel(m_cursorY, m_cursorX, piece)) return false;
  m_cursorX += piece.GetWidth();
  // The next shelf starts below the tallest piece so far, so a low piece after a high one must not
  // pull the bottom up.
  m_shelfBottom = std::max(m_shelfBottom, m_cursorY + piece.GetHeight());
  CTexturedPatch patch = patches.GetPatch(static_cast<int32_t>(patchID));
  patch.SetCoordinate2D(static_cast<int32_t>(textureID), coordinates);
  patches.SetPatch(patch, static_cast<int32_t>(patchID));
  return true;
}

bool CSimplifiedTexture::CreateTexturePixel(const CImageManager& /*images*/,
                                            const CFeaturePointManager& points,
                                            CPatchManager& patches, const CPixelArray& source,
                                            long imageID, long patchID, bool /*transformMode*/,
                                            long textureID) {
  const CFeaturePoint* fp[3];
  C2DCoordinate r[3];
  if (!Observations(points, patches, patchID, imageID, fp, r)) return false;
  int minX, minY, maxX, maxY;
  Box(r, minX, minY, maxX, maxY);
  // A box that leaves the photograph, margin included, is refused and not cut, so the crop keeps
  // its full border around the triangle.
  if (minX < 0 || minY < 0 || maxX > source.GetWidth() || maxY > source.GetHeight()) return false;
  CPixelArray crop;
  if (!source.GetPixelArray(RECT{minX, minY, maxX, maxY}, crop)) return false;
  double u[3], v[3];
  for (int k = 0; k < 3; ++k) {
    // Corner positions relative to the crop; the cursor is added only after placement and scaling
    // are settled.
    u[k] = r[k].GetData(0) - minX;
    v[k] = r[k].GetData(1) - minY;
  }
  bool scale;
  if (!StartPlacement(crop.GetWidth(), crop.GetHeight(), scale)) return false;
  if (scale) {
    const int W = GetWidth(), H = GetHeight();
    // The larger of the two ratios wins, which shrinks the piece the least. With W = H = 1000, a
    // division of 2 and a shelf at 400, they are 0.5 and 500 / 600, so G is about 0.83.
    double G = (W / m_maxDivision) / (W - m_cursorX);
    G = std::max(G, (H / m_maxDivision) / (H - m_cursorY));
    // G does not depend on the crop's size, so the scaled crop still has to be tested: at 0.83 a
    // width of 1100 fits into 1000, but 1300 does not.
    if (!(G > 0 && G < 1) || !(G * crop.GetWidth() + m_cursorX < W) ||
        !(G * crop.GetHeight() + m_cursorY < H))
      return false;
    CImage image;
    if (!image.Create(crop) ||
        !image.Resize(static_cast<int>(crop.GetWidth() * G),
                      static_cast<int>(crop.GetHeight() * G)) ||
        !image.GetPixel(crop))
      return false;
    for (int k = 0; k < 3; ++k) {
      u[k] *= G;
      v[k] *= G;
    }
  }
  C2DCoordinate t[3];
  for (int k = 0; k < 3; ++k) t[k] = C2DCoordinate(u[k] + m_cursorX, v[k] + m_cursorY, ECS_DIGITAL);
  return FinishPlacement(crop, patches, patchID, textureID, t);
}

bool CSimplifiedTexture::CreateFrontTexturePixel(const CImageManager& images,
                                                 const CFeaturePointManager& points,
                                                 CPatchManager& patches, const CPixelArray& source,
                                                 long imageID, long patchID, bool /*transformMode*/,
                                                 long textureID) {
  const CFeaturePoint* fp[3];
  C2DCoordinate p[3];
  if (!Observations(points, patches, patchID, imageID, fp, p)) return false;
  for (const CFeaturePoint* f : fp)
    if (!f->Is3DShapeValid()) return false;
  const CImageObject* object = images.GetImageObjectPtr(static_cast<int32_t>(imageID));
  if (object == nullptr) return false;
  const CCameraParam& cam = object->GetCameraParamCRef();
  const double f = cam.GetIntrinsicParam().GetFocalLength();
  const double px = cam.GetIntrinsicParam().GetPrincipalPoint().GetData(0);
  const double py = cam.GetIntrinsicParam().GetPrincipalPoint().GetData(1);
  C3DVector c[3];
  for (int k = 0; k < 3; ++k) c[k] = InCamera(cam, fp[k]->Get3DShapeCRef().GetPoint());
  const auto diff = [](const C3DVector& a, const C3DVector& b) {
    return C3DVector(a.GetData(0) - b.GetData(0), a.GetData(1) - b.GetData(1),
                     a.GetData(2) - b.GetData(2));
  };
  // e1 and u are two perpendicular unit directions in the triangle's plane, and n is its normal.
  // They become the axes of the frontal view, with the edge from corner 0 to corner 1 running
  // along its columns.
  const C3DVector e1 = Normalised(diff(c[1], c[0])), e2 = Normalised(diff(c[2], c[0]));
  const C3DVector n = Normalised(Cross(e2, e1));
  const C3DVector u = Normalised(Cross(n, e1));
  const C3DVector c0 = Normalised(c[0]);
  // A plane point c[0] + a * e1 + b * u equals M applied to (a, b, |c[0]|). The frontal view thus
  // shows the triangle at depth |c[0]| with the photograph's focal length: at f = 1000 and a
  // distance of 5, an edge of length 0.5 becomes 100 pixels long.
  C33Matrix M;
  for (int i = 0; i < 3; ++i) {
    M.GetData(i, 0) = e1.GetData(i);
    M.GetData(i, 1) = u.GetData(i);
    M.GetData(i, 2) = c0.GetData(i);
  }
  C33Matrix K;
  K.GetData(0, 0) = f;
  K.GetData(0, 1) = 0;
  K.GetData(0, 2) = px;
  K.GetData(1, 0) = 0;
  K.GetData(1, 1) = f;
  K.GetData(1, 2) = py;
  K.GetData(2, 0) = 0;
  K.GetData(2, 1) = 0;
  K.GetData(2, 2) = 1;
  C33Matrix Kinv = K;
  if (!K.GetInverseMatrix(Kinv)) Kinv = K;
  // F leads from frontal positions to photograph positions, which is what the sampling loop needs;
  // its inverse places the corners in the frontal view.
  const C33Matrix F = K * M * Kinv;
  C33Matrix Finv = F;
  if (!F.GetInverseMatrix(Finv)) Finv = F;
  C2DCoordinate q[3];
  for (int k = 0; k < 3; ++k) {
    const C3DVector h = Finv * C3DVector(p[k].GetData(0), p[k].GetData(1), 1.0);
    // A zero third coordinate has no finite position in the frontal view.
    if (h.GetData(2) == 0) return false;
    q[k] = C2DCoordinate(h.GetData(0) / h.GetData(2), h.GetData(1) / h.GetData(2), ECS_DIGITAL);
  }
  int minX, minY, maxX, maxY;
  Box(q, minX, minY, maxX, maxY);
  long w = static_cast<long>(maxX) - minX, h = static_cast<long>(maxY) - minY;
  double s = 1.0;
  // Bounds the sides before they are narrowed to int and a tile is allocated from them.
  if (w > 100000 || h > 100000) return false;
  bool scale;
  if (!StartPlacement(static_cast<int>(w), static_cast<int>(h), scale)) return false;
  if (scale) {
    // Here s is a divisor, the opposite of G above. With W = 1000, a division of 2 and w = 1500 it
    // is 3; bounds of 300 and 1800 then become 95 and 605, a fresh margin of 5 included.
    s = (m_cursorX + w) / (GetWidth() / m_maxDivision);
    s = std::max(s, (m_cursorY + h) / (GetHeight() / m_maxDivision));
    minY = Truncated(minY / s - 5);
    minX = Truncated(minX / s - 5);
    maxY = Truncated(maxY / s + 5);
    maxX = Truncated(maxX / s + 5);
    w = static_cast<long>(maxX) - minX;
    h = static_cast<long>(maxY) - minY;
  }
  // Needed for scaled tiles, whose size has changed since StartPlacement looked at it.
  if (m_cursorX + w > GetWidth() || m_cursorY + h > GetHeight()) return false;
  CPixelArray tile;
  if (!tile.Resize(static_cast<int>(w), static_cast<int>(h))) return false;
  const int SW = source.GetWidth(), SH = source.GetHeight();
  if (SW < 1 || SH < 1) return false;
  double m[9];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i * 3 + j] = F.GetData(i, j);
  const unsigned char* src = source.GetPixelPtr();
  unsigned char* dst = tile.GetPixelPtr();
  for (int i = minY; i < maxY; ++i) {
    // The tile is stored mirrored left to right. With minX = 10 and w = 20, j = 11 goes to column
    // 19 and j = 30 to column 0; j = minX would land on column 20, outside the row.
    for (int j = minX + 1; j <= maxX; ++j) {
      const double x = j * s, y = i * s;
      const double hw = m[6] * x + m[7] * y + m[8];
      if (hw == 0) return false;
      // Takes the pixel the position falls in, without interpolation; positions outside the
      // photograph repeat its border pixels.
      const int sx = std::clamp(Truncated((m[0] * x + m[1] * y + m[2]) / hw), 0, SW - 1);
      const int sy = std::clamp(Truncated((m[3] * x + m[4] * y + m[5]) / hw), 0, SH - 1);
      const unsigned char* from = src + (static_cast<std::size_t>(sy) * SW + sx) * 3;
      unsigned char* to =
          dst +
          (static_cast<std::size_t>(i - minY) * w + static_cast<std::size_t>(w - (j - minX))) * 3;
      to[0] = from[0];
      to[1] = from[1];
      to[2] = from[2];
    }
  }
  C2DCoordinate t[3];
  // Mirrors the column just as the pixels were mirrored, so that the corners stay on their picture
  // content.
  for (int k = 0; k < 3; ++k)
    t[k] = C2DCoordinate(w - (q[k].GetData(0) / s - minX) + m_cursorX,
                         q[k].GetData(1) / s - minY + m_cursorY, ECS_DIGITAL);
  return FinishPlacement(tile, patches, patchID, textureID, t);
}

std::vector<long> CSimplifiedTexture::Create(const CImageManager& images,
                                             const CFeaturePointManager& points,
                                             CPatchManager& patches, const std::vector<long>& ids,
                                             long textureID,
                                             const std::function<bool()>& callback) {
  std::vector<long> remaining = ids;
  if (GetSize() == 0 || GetPixelPtr() == nullptr) return remaining;
  std::memset(GetPixelPtr(), 0, static_cast<std::size_t>(GetSize()));
  std::vector<long> chosen;
  for (long id : ids) {
    int32_t corner[3];
    patches.GetPatch(static_cast<int32_t>(id)).GetPointID(corner);
    const long cornerIDs[3] = {corner[0], corner[1], corner[2]};
    C2DCoordinate observed[3];
    // Runs parallel to `remaining`, index by index; -1 marks a patch that no photograph suits.
    chosen.push_back(SearchImageID(images, points, cornerIDs, observed));
  }
  m_cursorX = m_cursorY = m_shelfBottom = 0;
  for (const auto& [imageID, object] : images.GetImageObjectMapCRef()) {
    // Photographs that no patch chose are not loaded at all.
    if (std::find(chosen.begin(), chosen.end(), imageID) == chosen.end()) continue;
    CPixelArray pixels;
    {
      CImage image;
      // A photograph that cannot be loaded ends the whole run; pieces placed before it stay in the
      // atlas and in their patches.
      if (object == nullptr || image.Load(object->GetImagePath(), CLoadOption()) < 1 ||
          !image.TakePixel(pixels))
        return remaining;
    }
    // Backwards, so that erasing entry k does not shift the entries still to be visited.
    for (std::size_t k = remaining.size(); k-- > 0;) {
      if (chosen[k] != imageID) continue;
      const bool done = m_transformMode
                            ? CreateFrontTexturePixel(images, points, patches, pixels, imageID,
                                                      remaining[k], m_transformMode, textureID)
                            : CreateTexturePixel(images, points, patches, pixels, imageID,
                                                 remaining[k], m_transformMode, textureID);
      // The first piece that fails ends this photograph: it and the photograph's patches before it
      // in the list stay in `remaining`, and the next photograph is tried.
      if (!done) break;
      remaining.erase(remaining.begin() + static_cast<long>(k));
      chosen.erase(chosen.begin() + static_cast<long>(k));
      // Patches textured before the stop keep their new texture data.
      if (callback && !callback()) return {};
    }
  }
  return remaining;
}
