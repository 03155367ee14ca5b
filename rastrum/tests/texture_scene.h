// A small photogrammetry project for the ortho image and texture atlas
// tests: feature points with 3D positions, textured patches and texture
// files written into a fresh temporary folder.
#pragma once

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "data/feature_point.h"
#include "data/patch_manager.h"
#include "data/texture_manager.h"
#include "img/image.h"
#include "img/pixel_array.h"

namespace texture_test {

// A picture whose pixel (x, y) takes colour(x, y) as red, green, blue.
inline CPixelArray MakePicture(int w, int h, const std::function<void(int, int, int*)>& colour) {
  CPixelArray p(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int c[3];
      colour(x, y, c);
      p.SetR(y, x, static_cast<unsigned char>(c[0]));
      p.SetG(y, x, static_cast<unsigned char>(c[1]));
      p.SetB(y, x, static_cast<unsigned char>(c[2]));
    }
  return p;
}

inline CPixelArray Solid(int w, int h, int r, int g, int b) {
  return MakePicture(w, h, [&](int, int, int* c) {
    c[0] = r;
    c[1] = g;
    c[2] = b;
  });
}

// A smooth colour field over [0, 1] x [0, 1]: the albedo of the scored
// scenes.
inline void Albedo(double s, double t, int* c) {
  c[0] = static_cast<int>(128 + 100 * std::sin(5.0 * s + 1.0) * std::cos(3.0 * t));
  c[1] = static_cast<int>(128 + 90 * std::cos(4.0 * t - 2.0 * s));
  c[2] = static_cast<int>(40 + 180 * s * t);
}

struct Scene {
  CFeaturePointManager points;
  CPatchManager patches;
  CTextureManager textures;
  std::filesystem::path dir;

  Scene() {
    dir = std::filesystem::temp_directory_path() /
          ("quelmar-texture-" + std::to_string(getpid()) + "-" + std::to_string(Counter()++));
    std::filesystem::create_directories(dir);
  }
  ~Scene() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  static int& Counter() {
    static int n = 0;
    return n;
  }

  int32_t AddPoint(double x, double y, double z) {
    CFeaturePoint p;
    p.Set3DShape(C3DPoint(C3DCoordinate(x, y, z, ECS_NONE)));
    return points.SetFeature(p, -1);
  }
  // A point with observations only, no 3D position.
  int32_t AddPointWithout3D() {
    CFeaturePoint p;
    return points.SetFeature(p, -1);
  }
  std::string SavePicture(const CPixelArray& pixels, const std::string& name) const {
    CImage image;
    image.Create(pixels);
    const std::string path = (dir / name).string();
    image.Save(path.c_str());
    return path;
  }
  int32_t AddTexture(const CPixelArray& pixels, int32_t id) {
    CTextureImage t;
    t.SetTextureImage(SavePicture(pixels, "tex" + std::to_string(id) + ".bmp"), pixels.GetWidth(),
                      pixels.GetHeight());
    return textures.SetTextureImage(t, id);
  }
  int32_t AddPatch(int32_t a, int32_t b, int32_t c, int32_t texture, const C2DCoordinate* t,
                   int32_t id = -1) {
    CTexturedPatch p;
    const int32_t ids[3] = {a, b, c};
    p.SetPointID(ids);
    if (t != nullptr) p.SetCoordinate2D(texture, t);
    return patches.SetPatch(p, id);
  }
  // Two patches over the rectangle [x0, x1] x [y0, y1] at depth z, mapped
  // onto the whole of a tw x th texture.
  void AddQuad(double x0, double y0, double x1, double y1, double z, int32_t texture, int tw,
               int th) {
    const int32_t a = AddPoint(x0, y0, z), b = AddPoint(x1, y0, z), c = AddPoint(x1, y1, z),
                  d = AddPoint(x0, y1, z);
    const C2DCoordinate ta(0, 0, ECS_DIGITAL), tb(tw - 1, 0, ECS_DIGITAL),
        tc(tw - 1, th - 1, ECS_DIGITAL), td(0, th - 1, ECS_DIGITAL);
    const C2DCoordinate t1[3] = {ta, tb, tc}, t2[3] = {ta, tc, td};
    AddPatch(a, b, c, texture, t1);
    AddPatch(a, c, d, texture, t2);
  }
};

}  // namespace texture_test

#include "data/image_manager.h"
#include "data/image_object.h"

namespace texture_test {

// A flat project in the plane z = 0 over [0, 4] x [0, 2], painted with the
// albedo, seen by cameras looking along +z from z = -dist; the photographs
// are rendered exactly from the albedo and every grid point is observed at
// its exact projection.  The grid's triangles face the cameras.
struct PhotoScene : Scene {
  CImageManager images;
  int cols = 4, rows = 2;
  std::vector<int32_t> grid;  // point IDs, row by row
  std::vector<long> patchIDs;

  // Albedo at model position (x, y).
  static void ModelAlbedo(double x, double y, int* c) { Albedo(x / 4, y / 2, c); }

  // A camera at (cx, cy, -dist) turned by `tilt` degrees about the y axis.
  static CCameraParam MakeCamera(double cx, double cy, double dist, double tilt, double f, int w,
                                 int h) {
    CCameraParam cam;
    cam.SetIntrinsicParam(CIntrinsicParam(C2DCoordinate(w / 2.0, h / 2.0, ECS_DIGITAL), f));
    const double a = tilt * M_PI / 180, c = std::cos(a), s = std::sin(a);
    CRotateMatrix R;
    R.GetData(0, 0) = c;
    R.GetData(0, 2) = -s;
    R.GetData(2, 0) = s;
    R.GetData(2, 2) = c;
    const double C[3] = {cx, cy, -dist};
    C3DVector t(-(c * C[0] - s * C[2]), -C[1], -(s * C[0] + c * C[2]));
    cam.SetExtrinsicParam(CExtrinsicParam(R, t));
    return cam;
  }
  int32_t AddCamera(double cx, double cy, double dist, double f = 600, int w = 320, int h = 240,
                    bool optimised = true, double tilt = 0) {
    const double a = tilt * M_PI / 180, co = std::cos(a), si = std::sin(a);
    const CPixelArray photo = MakePicture(w, h, [&](int u, int v, int* c) {
      // The ray R^T (x, y, 1) from the centre to the plane z = 0.
      const double x = (u - w / 2.0) / f, y = (v - h / 2.0) / f;
      const double dx = co * x + si, dy = y, dz = -si * x + co;
      const double l = dist / dz;
      ModelAlbedo(cx + l * dx, cy + l * dy, c);
    });
    const std::string path =
        SavePicture(photo, "photo" + std::to_string(images.GetImageNum()) + ".bmp");
    const int32_t id = images.Add(path.c_str(), -1);
    CImageObject* o = images.GetImageObjectPtr(id);
    o->SetCameraParam(MakeCamera(cx, cy, dist, tilt, f, w, h));
    o->SetOptimizedFlg(optimised);
    return id;
  }
  // Grid points over the quad, then every camera's observation of each.
  void AddGrid(int c, int r) {
    cols = c;
    rows = r;
    for (int y = 0; y <= rows; ++y)
      for (int x = 0; x <= cols; ++x) grid.push_back(AddPoint(4.0 * x / cols, 2.0 * y / rows, 0));
    Observe();
  }
  void Observe() {
    for (const auto& [pid, point] : points.GetFeatureMapCRef()) {
      if (!point->Is3DShapeValid()) continue;
      for (const auto& [iid, object] : images.GetImageObjectMapCRef()) {
        C2DCoordinate p;
        // Observed only inside the photograph.
        const int w = object->GetImage().GetWidth(), h = object->GetImage().GetHeight();
        if (object->GetCameraParamCRef().GetReprojectionPoint(point->Get3DShapeCRef().GetPoint(),
                                                              p) &&
            p.GetData(0) >= 0 && p.GetData(0) < w && p.GetData(1) >= 0 && p.GetData(1) < h)
          point->SetObservation(iid, C2DCoordinate(p.GetData(0), p.GetData(1), ECS_DIGITAL));
      }
    }
  }
  int32_t At(int x, int y) const { return grid[y * (cols + 1) + x]; }
  // Two front-facing patches per cell, cell by cell, row by row.
  void AddGridPatches() {
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < cols; ++x) {
        patchIDs.push_back(AddPatch(At(x, y), At(x + 1, y + 1), At(x + 1, y), -1, nullptr));
        patchIDs.push_back(AddPatch(At(x, y), At(x, y + 1), At(x + 1, y + 1), -1, nullptr));
      }
  }
};

// The PSNR of an atlas against the albedo inside the placed patches'
// texture triangles (kept `margin` pixels clear of their edges): each atlas
// pixel goes back through its patch's texture coordinates to the model.
inline double AtlasPsnr(const CPixelArray& atlas, const Scene& s, const std::vector<long>& ids,
                        long textureID, double margin, long* counted = nullptr) {
  double total = 0;
  long n = 0;
  for (long id : ids) {
    const CTexturedPatch p = s.patches.GetPatch(static_cast<int32_t>(id));
    if (p.GetTextureID() != textureID) continue;
    C2DCoordinate t[3];
    p.GetCoordinate2D(t);
    int32_t pid[3];
    p.GetPointID(pid);
    double X[3], Y[3];
    for (int k = 0; k < 3; ++k) {
      const C3DCoordinate& c = s.points.GetFeaturePtr(pid[k])->Get3DShapeCRef().GetPoint();
      X[k] = c.GetData(0);
      Y[k] = c.GetData(1);
    }
    const double x0 = t[0].GetData(0), y0 = t[0].GetData(1);
    const double ax = t[1].GetData(0) - x0, ay = t[1].GetData(1) - y0;
    const double bx = t[2].GetData(0) - x0, by = t[2].GetData(1) - y0;
    const double det = ax * by - ay * bx;
    if (det == 0) continue;
    const double len[3] = {std::hypot(ax, ay), std::hypot(bx, by), std::hypot(bx - ax, by - ay)};
    for (int v = 0; v < atlas.GetHeight(); ++v)
      for (int u = 0; u < atlas.GetWidth(); ++u) {
        const double du = u - x0, dv = v - y0;
        const double l1 = (du * by - dv * bx) / det, l2 = (ax * dv - ay * du) / det;
        const double l0 = 1 - l1 - l2;
        // Barycentric weight times the opposite... distance to each edge.
        const double area2 = std::fabs(det);
        if (l0 * area2 / len[2] < margin || l1 * area2 / len[1] < margin ||
            l2 * area2 / len[0] < margin)
          continue;
        int c[3];
        PhotoScene::ModelAlbedo(l0 * X[0] + l1 * X[1] + l2 * X[2],
                                l0 * Y[0] + l1 * Y[1] + l2 * Y[2], c);
        const int got[3] = {atlas.GetR(v, u), atlas.GetG(v, u), atlas.GetB(v, u)};
        for (int k = 0; k < 3; ++k) total += (got[k] - c[k]) * (got[k] - c[k]);
        n += 3;
      }
  }
  if (counted != nullptr) *counted = n / 3;
  if (n == 0) return 0;
  const double mse = total / n;
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace texture_test
