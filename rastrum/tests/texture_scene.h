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
