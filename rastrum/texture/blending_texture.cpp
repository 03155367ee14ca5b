/*
 * Renders triangle patches as frontal textures blended from several photographs and packs them
 * into one atlas. For each patch in turn, the packing selects the photographs that show the
 * triangle's front, keeps just those in a cache, measures the texture, picks a place on the
 * current or the next shelf, and lets a scratch object render the piece before copying it in.
 * Measuring and rendering build the same frontal frame, so both start from the same projected
 * corners. When the run stops early, patches already written back stay written.
 */
#include "rastrum/texture/blending_texture.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "data/feature_point.h"
#include "data/image_manager.h"
#include "data/image_object.h"
#include "data/patch_manager.h"
#include "img/image.h"
#include "rastrum/texture/texture_common.h"

namespace {

struct Vec {
  double x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Norm(Vec a) { return std::sqrt(Dot(a, a)); }
Vec Scale(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec FromCoordinate(const C3DVector& v) { return {v.GetData(0), v.GetData(1), v.GetData(2)}; }

// A camera as plain numbers: rotation rows, translation, focal length and
// principal point.
struct Camera {
  double R[9], t[3], f, px, py;
  explicit Camera(const CCameraParam& c) {
    const CRotateMatrix& r = c.GetExtrinsicParam().GetRotateMatrix();
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) R[i * 3 + j] = r.GetData(i, j);
    const C3DVector& tv = c.GetExtrinsicParam().GetTranslateVector();
    for (int i = 0; i < 3; ++i) t[i] = tv.GetData(i);
    f = c.GetIntrinsicParam().GetFocalLength();
    px = c.GetIntrinsicParam().GetPrincipalPoint().GetData(0);
    py = c.GetIntrinsicParam().GetPrincipalPoint().GetData(1);
  }
  Vec ToCamera(Vec p) const {
    return {R[0] * p.x + R[1] * p.y + R[2] * p.z + t[0],
            R[3] * p.x + R[4] * p.y + R[5] * p.z + t[1],
            R[6] * p.x + R[7] * p.y + R[8] * p.z + t[2]};
  }
  // The camera centre -R^T t.
  Vec Centre() const {
    return {-(R[0] * t[0] + R[3] * t[1] + R[6] * t[2]), -(R[1] * t[0] + R[4] * t[1] + R[7] * t[2]),
            -(R[2] * t[0] + R[5] * t[1] + R[8] * t[2])};
  }
};

// The frontal view of a triangle: a virtual camera at distance d in front of
// it, looking along its normal az, with the cameras' mean focal length.
struct PatchFrame {
  Vec ax, ay, az, O;
  double d = 0, F = 0;
  double x[3], y[3];

  // Fails without cameras, or when the corners coincide or lie on a line and no normal exists. The
  // normal e2 x e1 points away from a viewer who sees the corners counterclockwise: for (0,0,0),
  // (1,0,0), (0,1,0) ax is (1,0,0), az is (0,0,-1) and ay is (0,-1,0), so the virtual camera sits
  // at (0,0,d), looks down at the triangle, and image y grows downwards.
  bool Build(const C1DArray<CCameraParam>& cameras, const Vec P[3]) {
    const int n = cameras.GetSize();
    if (n == 0) return false;
    const Vec e1 = Sub(P[1], P[0]), e2 = Sub(P[2], P[0]);
    const Vec nrm = Cross(e2, e1);
    const double l1 = Norm(e1), ln = Norm(nrm);
    if (!(l1 > 0) || Norm(e2) == 0 || !(ln > 0)) return false;
    ax = Scale(e1, 1 / l1);
    az = Scale(nrm, 1 / ln);
    ay = Cross(az, ax);
    d = 0;
    F = 0;
    for (int i = 0; i < n; ++i) {
      const Camera c(cameras[i]);
      d += Norm(c.ToCamera(P[0]));
      F += c.f;
    }
    d /= n;
    F /= n;
    O = Sub(P[0], Scale(az, d));
    return Project(P);
  }
  // Frontal positions of the corners with the current F.
  bool Project(const Vec P[3]) {
    for (int k = 0; k < 3; ++k) {
      const Vec r = Sub(P[k], O);
      // The corners lie in the plane at distance d, so z equals d up to rounding and the
      // projection is a scaling by F / d. It is zero when d is.
      const double z = Dot(az, r);
      if (z == 0 || !std::isfinite(z)) return false;
      x[k] = F * Dot(ax, r) / z;
      y[k] = F * Dot(ay, r) / z;
    }
    return true;
  }
};

Vec CornerOf(const C3DCoordinate& c) { return FromCoordinate(c); }

// The patch textures' own interpolation: bilinear, and black on the last row
// and column except for the very last pixel.  Inline: every texel samples
// every photograph with it.
inline void BlendInterpolate(const CPixelArray& image, double u, double v, int& r, int& g, int& b) {
  const int W = image.GetWidth(), H = image.GetHeight();
  r = g = b = 0;
  // The negated comparisons also catch NaN, which leaves the result black and keeps the casts
  // below in range.
  if (image.GetPixelPtr() == nullptr || !(u >= 0) || !(v >= 0) || !(u < W) || !(v < H)) return;
  const int i = static_cast<int>(u), j = static_cast<int>(v);
  if (i < W - 1 && j < H - 1) {
    // The four weights add up to 1. For u = 2.25 and v = 3.5, i = 2 and j = 3, which gives a00 =
    // 0.75 * 0.5 = 0.375, a10 = 0.125, a01 = 0.375 and a11 = 0.125. The 0.5 added in channel
    // rounds to nearest.
    const double a00 = (i + 1 - u) * (j + 1 - v), a10 = (u - i) * (j + 1 - v);
    const double a01 = (i + 1 - u) * (v - j), a11 = (u - i) * (v - j);
    const unsigned char* p00 = image.GetPixelPtr() + (static_cast<std::size_t>(j) * W + i) * 3;
    const unsigned char* p01 = p00 + static_cast<std::size_t>(W) * 3;
    const auto channel = [&](int c) {
      return static_cast<int>(a00 * p00[c] + a10 * p00[c + 3] + a01 * p01[c] + a11 * p01[c + 3] +
                              0.5);
    };
    r = channel(2);
    g = channel(1);
    b = channel(0);
  } else if (i == W - 1 && j == H - 1) {
    // The last pixel itself; the rest of the last row and column is black.
    r = image.GetR(j, i);
    g = image.GetG(j, i);
    b = image.GetB(j, i);
  }
}

}  // namespace

// Signed area. With y growing downwards it is positive for corners that appear counterclockwise:
// (0,0), (1,0), (0,-1) gives (0 * 0 - (-1) * 1) / 2 = 0.5. Create relies on this sign to pick
// front views, and it has to agree with the direction of the normal in PatchFrame::Build.
double CBlendingTexture::CalcAreaOfTriangle(const C2DCoordinate& p0, const C2DCoordinate& p1,
                                            const C2DCoordinate& p2) const {
  const double ax = p2.GetData(0) - p0.GetData(0), ay = p2.GetData(1) - p0.GetData(1);
  const double bx = p1.GetData(0) - p0.GetData(0), by = p1.GetData(1) - p0.GetData(1);
  return (ax * by - ay * bx) / 2;
}

void CBlendingTexture::GetInterpolateRGB(const CPixelArray& image, double u, double v, int& r,
                                         int& g, int& b) const {
  BlendInterpolate(image, u, v, r, g, b);
}

// Predicts the size of a patch at natural scale without rendering it. (0, 0) means failure; a
// valid size is at least 10 each way because of the border, so Create can simply test for zero.
C2DCoordinate CBlendingTexture::CalcTextureSize(const C1DArray<CPixelArray>& photographs,
                                                const C1DArray<CCameraParam>& cameras,
                                                const C3DCoordinate corners[3]) const {
  if (photographs.GetSize() != cameras.GetSize() || cameras.GetSize() == 0)
    return C2DCoordinate(0, 0, ECS_DIGITAL);
  const Vec P[3] = {CornerOf(corners[0]), CornerOf(corners[1]), CornerOf(corners[2])};
  PatchFrame frame;
  if (!frame.Build(cameras, P)) return C2DCoordinate(0, 0, ECS_DIGITAL);
  long xs[3], ys[3];
  for (int k = 0; k < 3; ++k) {
    // NaN fails this test too, and differences up to 2e9 still fit a 32-bit long.
    if (!(std::fabs(frame.x[k]) < 1e9 && std::fabs(frame.y[k]) < 1e9))
      return C2DCoordinate(0, 0, ECS_DIGITAL);
    // Truncating each position can give one texel less than truncating the extent: -0.6 and 10.5
    // become 0 and 10, hence 20 with the border, while CreateOnePatch truncates 11.1 and arrives
    // at 21. The strict comparisons in Create leave room for that texel.
    xs[k] = static_cast<long>(frame.x[k]);
    ys[k] = static_cast<long>(frame.y[k]);
  }
  const long w = std::max({xs[0], xs[1], xs[2]}) - std::min({xs[0], xs[1], xs[2]}) + 10;
  const long h = std::max({ys[0], ys[1], ys[2]}) - std::min({ys[0], ys[1], ys[2]}) + 10;
  return C2DCoordinate(static_cast<double>(w), static_cast<double>(h), ECS_DIGITAL);
}

// Resizes this object to Y by Z texels plus a border of 5 on each side. A negative maximum lifts
// the limit. With naturalSize a patch that does not fit is refused, otherwise F is rescaled. After
// a false result the pixels and texturePositions may be half written.
bool CBlendingTexture::CreateOnePatch(const C1DArray<CPixelArray>& photographs,
                                      const C1DArray<CCameraParam>& cameras,
                                      const C3DCoordinate corners[3],
                                      C2DCoordinate texturePositions[3], long maxWidth,
                                      long maxHeight, bool naturalSize) {
  const int n = cameras.GetSize();
  if (photographs.GetSize() != n || n == 0) return false;
  const Vec P[3] = {CornerOf(corners[0]), CornerOf(corners[1]), CornerOf(corners[2])};
  PatchFrame frame;
  if (!frame.Build(cameras, P)) return false;
  const auto extremes = [&](double& xmin, double& xmax, double& ymin, double& ymax) {
    xmin = std::min({frame.x[0], frame.x[1], frame.x[2]});
    xmax = std::max({frame.x[0], frame.x[1], frame.x[2]});
    ymin = std::min({frame.y[0], frame.y[1], frame.y[2]});
    ymax = std::max({frame.y[0], frame.y[1], frame.y[2]});
  };
  double xmin, xmax, ymin, ymax;
  extremes(xmin, xmax, ymin, ymax);
  if (!(xmax - xmin < 1e8 && ymax - ymin < 1e8)) return false;
  long Y = static_cast<long>(xmax - xmin), Z = static_cast<long>(ymax - ymin);
  if (maxWidth >= 0 && maxHeight >= 0) {
    if (naturalSize) {
      if (maxWidth < Y + 10 || maxHeight < Z + 10) return false;
    } else {
      // Scaled so that the texture with its border fits the space.
      if (maxWidth <= 10 || maxHeight <= 10) return false;
      // One factor for both directions keeps the proportions. An extent of 490 by 200 in a space
      // of 255 by 255 gives min(245 / 490, 245 / 200) = 0.5; F is halved and the texture measures
      // 255 by 110 with its border.
      double k = (maxWidth - 10) / (xmax - xmin);
      k = std::min(k, (maxHeight - 10) / (ymax - ymin));
      frame.F *= k;
      if (!frame.Project(P)) return false;
      extremes(xmin, xmax, ymin, ymax);
      Y = std::min(static_cast<long>(xmax - xmin), maxWidth - 10);
      Z = std::min(static_cast<long>(ymax - ymin), maxHeight - 10);
    }
  }
  std::vector<Camera> views;
  std::vector<double> weight(n);
  const Vec centroid = Scale(
      {P[0].x + P[1].x + P[2].x, P[0].y + P[1].y + P[2].y, P[0].z + P[1].z + P[2].z}, 1.0 / 3);
  for (int i = 0; i < n; ++i) {
    views.emplace_back(cameras[i]);
    const Vec ray = Sub(centroid, views.back().Centre());
    const double len = Norm(ray);
    if (!(len > 0)) return false;
    // Cosine between the patch normal and the line from the camera to the centroid: 1 for a
    // head-on view, small for a grazing one, zero or negative from behind, where the camera is
    // dropped below.
    weight[i] = Dot(frame.az, ray) / len;
  }
  if (Y + 10 > INT_MAX || Z + 10 > INT_MAX) return false;
  const int TW = static_cast<int>(Y + 10), TH = static_cast<int>(Z + 10);
  if (!Resize(TW, TH)) return false;
  std::memset(GetPixelPtr(), 0, static_cast<std::size_t>(TW) * TH * 3);
  for (int k = 0; k < 3; ++k)
    texturePositions[k] = C2DCoordinate(frame.x[k] - xmin + 5, frame.y[k] - ymin + 5, ECS_DIGITAL);

  // The plane point of texel (j, i) is O + d M ((j + xmin) / F, (i + ymin) / F, 1):
  // linear in j and i.
  const double s = frame.d / frame.F;
  const Vec base = {frame.O.x + frame.d * frame.az.x + s * (xmin * frame.ax.x + ymin * frame.ay.x),
                    frame.O.y + frame.d * frame.az.y + s * (xmin * frame.ax.y + ymin * frame.ay.y),
                    frame.O.z + frame.d * frame.az.z + s * (xmin * frame.ax.z + ymin * frame.ay.z)};
  // The cameras that face the patch, with their photographs.
  struct Look {
    // Points into views, so looks may be filled only once views has stopped growing; a
    // reallocation would invalidate the pointers.
    const Camera* camera;
    const CPixelArray* photo;
    double weight;
  };
  std::vector<Look> looks;
  for (int k = 0; k < n; ++k)
    if (weight[k] > 0) looks.push_back(Look{&views[k], &photographs[k], weight[k]});
  unsigned char* out = GetPixelPtr();
  for (int i = 0; i < Z; ++i) {
    unsigned char* px = out + (static_cast<std::size_t>(i + 5) * TW + 5) * 3;
    for (int j = 0; j < Y; ++j, px += 3) {
      const Vec X = {base.x + s * (j * frame.ax.x + i * frame.ay.x),
                     base.y + s * (j * frame.ax.y + i * frame.ay.y),
                     base.z + s * (j * frame.ax.z + i * frame.ay.z)};
      double Om = 0, R = 0, G = 0, B = 0;
      for (const Look& look : looks) {
        const Camera& c = *look.camera;
        const Vec pc = c.ToCamera(X);
        if (pc.z == 0) return false;
        const double u = c.f * pc.x / pc.z + c.px, v = c.f * pc.y / pc.z + c.py;
        const CPixelArray& photo = *look.photo;
        const int PW = photo.GetWidth(), PH = photo.GetHeight();
        if (!(u >= 0 && u < PW && v >= 0 && v < PH)) continue;
        // The weight falls to zero towards the photograph's edge, which avoids a visible seam
        // where a picture ends. At u = 100, v = 700 in a 4000 by 3000 photograph with a cosine of
        // 0.8, om is 100 * 0.8 = 80.
        const double om = std::min(std::min(u, PW - u), std::min(v, PH - v)) * look.weight;
        int r, g, b;
        BlendInterpolate(photo, u, v, r, g, b);
        Om += om;
        R += om * r;
        G += om * g;
        B += om * b;
      }
      // Om stays zero if no photograph covers the texel, which then keeps the black of the memset.
      // Since om is never negative, each quotient is an average between 0 and 255.
      if (Om != 0) {
        px[0] = static_cast<unsigned char>(B / Om);
        px[1] = static_cast<unsigned char>(G / Om);
        px[2] = static_cast<unsigned char>(R / Om);
      }
    }
  }
  rastrum::FillTextureBorder(*this, static_cast<int>(Y), static_cast<int>(Z));
  return true;
}

std::vector<long> CBlendingTexture::Create(const CImageManager& images,
                                           const CFeaturePointManager& points,
                                           CPatchManager& patches, const std::vector<long>& ids,
                                           long textureID,
                                           const std::function<bool()>& callback) const {
  // The caller's positions still in the result; the current patch leaves by
  // its position, whatever was skipped before it.
  std::vector<bool> gone(ids.size(), false);
  const auto remaining = [&] {
    std::vector<long> left;
    for (std::size_t k = 0; k < ids.size(); ++k)
      if (!gone[k]) left.push_back(ids[k]);
    return left;
  };
  const long WA = GetWidth(), HA = GetHeight();
  if (WA * HA == 0 || GetPixelPtr() == nullptr) return ids;
  std::memset(const_cast<unsigned char*>(GetPixelPtr()), 0, static_cast<std::size_t>(GetSize()));
  // Pieces go left to right from cursorX with their top at shelfTop; shelfBottom is the row below
  // the tallest one. In an atlas 1000 wide, pieces of 400 by 300 and 400 by 200 share a shelf, and
  // a third of width 300 no longer fits the remaining 200 and starts at column 0, row 300.
  long cursorX = 0, shelfTop = 0, shelfBottom = 0;
  struct Slot {
    int32_t id;
    CPixelArray pixels;
    CCameraParam camera;
    bool free;
  };
  std::vector<Slot> cache;
  // The cache as the arrays the patch textures are made from.  The pixels
  // move between the two without a copy: back into the cache while it may
  // change, out again for the patch.  The cameras are rebuilt only when a
  // photograph came or went.
  C1DArray<CPixelArray> photographs;
  C1DArray<CCameraParam> cameras;
  bool cacheChanged = true;
  CBlendingTexture piece;
  for (std::size_t at = 0; at < ids.size(); ++at) {
    CTexturedPatch patch = patches.GetPatch(static_cast<int32_t>(ids[at]));
    int32_t pid[3];
    patch.GetPointID(pid);
    const CFeaturePoint* fp[3];
    for (int k = 0; k < 3; ++k) {
      fp[k] = points.GetFeaturePtr(pid[k]);
      if (fp[k] == nullptr) return remaining();
    }
    // Not marked gone, so the patch is returned. Leaving before the first lend keeps the pixels
    // where they are.
    if (!fp[0]->Is3DShapeValid() || !fp[1]->Is3DShapeValid() || !fp[2]->Is3DShapeValid()) continue;
    std::vector<int32_t> selected;
    for (const auto& [imageID, object] : images.GetImageObjectMapCRef()) {
      if (object == nullptr) return remaining();
      if (!object->IsOptimized()) continue;
      C2DCoordinate p[3];
      bool seen = true;
      for (int k = 0; k < 3 && seen; ++k) seen = fp[k]->GetObservation(imageID, p[k]);
      if (seen && CalcAreaOfTriangle(p[0], p[1], p[2]) > 0) selected.push_back(imageID);
    }
    // Swaps slot k with array entry k, so a second call undoes the first. That holds only if the
    // cache keeps its order while the pixels are out, which is why slots are added and erased only
    // between the call below and the later one.
    const auto lend = [&] {
      for (std::size_t k = 0; k < cache.size() && static_cast<int>(k) < photographs.GetSize(); ++k)
        std::swap(cache[k].pixels, photographs[static_cast<int>(k)]);
    };
    lend();  // back into the cache
    // The cache keeps exactly the photographs of this patch, loading only
    // those it lacks.
    for (Slot& slot : cache) slot.free = true;
    // Slots still marked free belong to no photograph of this patch; they are reused before the
    // cache grows, and the rest are erased.
    for (int32_t id : selected) {
      bool cached = false;
      for (Slot& slot : cache)
        if (slot.id == id) {
          slot.free = false;
          cached = true;
        }
      if (cached) continue;
      const CImageObject* object = images.GetImageObjectPtr(id);
      if (object == nullptr) return remaining();
      CImage image;
      CPixelArray pixels;
      // A photograph that cannot be read ends the run like a missing one.
      if (image.Load(object->GetImagePath(), CLoadOption()) < 1 || !image.TakePixel(pixels))
        return remaining();
      Slot* target = nullptr;
      for (Slot& slot : cache)
        if (slot.free) {
          target = &slot;
          break;
        }
      if (target == nullptr) {
        cache.push_back(Slot{});
        target = &cache.back();
      }
      target->id = id;
      target->pixels = std::move(pixels);
      target->camera = object->GetCameraParamCRef();
      target->free = false;
      cacheChanged = true;
    }
    for (std::size_t k = cache.size(); k-- > 0;)
      if (cache[k].free) {
        cache.erase(cache.begin() + static_cast<long>(k));
        cacheChanged = true;
      }
    if (cache.empty()) {
      // No photograph shows the front, so another atlas would not help: the patch is left out of
      // the returned list.
      gone[at] = true;
      continue;
    }
    if (cacheChanged) {
      if (!photographs.SetSize(static_cast<int>(cache.size())) ||
          !cameras.SetSize(static_cast<int>(cache.size())))
        return remaining();
      for (std::size_t k = 0; k < cache.size(); ++k) cameras[static_cast<int>(k)] = cache[k].camera;
      cacheChanged = false;
    }
    lend();  // out to the arrays
    C3DCoordinate corners[3];
    for (int k = 0; k < 3; ++k) corners[k] = fp[k]->Get3DShapeCRef().GetPoint();
    const C2DCoordinate size = CalcTextureSize(photographs, cameras, corners);
    const long w = static_cast<long>(size.GetData(0)), h = static_cast<long>(size.GetData(1));
    if (w == 0 || h == 0) return remaining();
    C2DCoordinate positions[3];
    bool made;
    if (w < WA - cursorX && h < HA - shelfTop) {
      made = piece.CreateOnePatch(photographs, cameras, corners, positions, WA - cursorX,
                                  HA - shelfTop, true);
    } else {
      cursorX = 0;
      shelfTop = shelfBottom;
      if (w < WA && h < HA - shelfTop) {
        made =
            piece.CreateOnePatch(photographs, cameras, corners, positions, WA, HA - shelfTop, true);
      } else if (m_maxDivision >= 1 && HA / m_maxDivision <= HA - shelfTop) {
        // Scales the patch into a box of 1 / m_maxDivision of the atlas. For 4096 by 4096 and a
        // division of 4 the box is 1024 by 1024, and it is tried only while shelfTop is at most
        // 3072.
        made = piece.CreateOnePatch(photographs, cameras, corners, positions,
                                    static_cast<long>(WA / m_maxDivision),
                                    static_cast<long>(HA / m_maxDivision), false);
      } else {
        return remaining();
      }
    }
    if (!made) return remaining();
    // A texture that does not fit where it goes is not written: its patch
    // would point into nothing.
    if (!CopyPixel(static_cast<int>(shelfTop), static_cast<int>(cursorX), piece))
      return remaining();
    for (C2DCoordinate& p : positions)
      p = C2DCoordinate(p.GetData(0) + cursorX, p.GetData(1) + shelfTop, ECS_DIGITAL);
    patch.SetCoordinate2D(static_cast<int32_t>(textureID), positions);
    patches.SetPatch(patch, static_cast<int32_t>(ids[at]));
    gone[at] = true;
    // Advances by the rendered size, since scaling and rounding can make it differ from w and h.
    cursorX += piece.GetWidth();
    shelfBottom = std::max(shelfBottom, shelfTop + piece.GetHeight());
    // The patch just placed stays written. A fully successful run can return an empty list too, so
    // the caller has to remember that its callback ended the run.
    if (callback && !callback()) return {};
  }
  return remaining();
}
