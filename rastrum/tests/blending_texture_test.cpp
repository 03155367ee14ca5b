/*
 * Checks how CBlendingTexture lays patch textures out in an atlas, samples photographs and reports
 * the patches it did not place. Each scenario builds its own Fixture, since Create writes texture
 * IDs and atlas coordinates back into the scene's patches, and sets the atlas size with Resize
 * before Create. The tests then read both outcomes: the returned ID list and the state left in the
 * patches, where texture ID -1 marks one not written. The access class exposes the size
 * calculation and pixel sampling, so that expected placements can be computed independently of a
 * run.
 */
#include "rastrum/texture/blending_texture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "rastrum/tests/texture_scene.h"

using texture_test::PhotoScene;

class CBlendingTextureTestAccess {
 public:
  // Computes the texture size of one patch from the first camera alone. The shelf test compares
  // these widths and heights with the placements Create makes from real photographs, so the size
  // must not depend on the blank 4 x 4 picture passed here.
  static C2DCoordinate Size(const CBlendingTexture& t, const PhotoScene& s, long patchID) {
    C1DArray<CPixelArray> photos;
    C1DArray<CCameraParam> cams;
    photos.SetSize(1);
    cams.SetSize(1);
    photos[0] = CPixelArray(4, 4);
    cams[0] = s.images.GetImageObjectMapCRef().begin()->second->GetCameraParamCRef();
    const CTexturedPatch p = s.patches.GetPatch(static_cast<int32_t>(patchID));
    int32_t id[3];
    p.GetPointID(id);
    C3DCoordinate c[3];
    for (int k = 0; k < 3; ++k) c[k] = s.points.GetFeaturePtr(id[k])->Get3DShapeCRef().GetPoint();
    return t.CalcTextureSize(photos, cams, c);
  }
  static std::array<int, 3> Sample(const CBlendingTexture& t, const CPixelArray& p, double u,
                                   double v) {
    std::array<int, 3> c;
    t.GetInterpolateRGB(p, u, v, c[0], c[1], c[2]);
    return c;
  }
};

namespace {

using Access = CBlendingTextureTestAccess;

// The top-left atlas position of a placed patch's texture.
std::pair<long, long> PlacedAt(const PhotoScene& s, long id) {
  // The smallest u and v of the three corners lie 5 pixels inside the texture's own rectangle, so
  // subtracting that border gives its origin: a minimum of (5, 5) means a texture placed at (0,
  // 0).
  C2DCoordinate t[3];
  s.patches.GetPatch(static_cast<int32_t>(id)).GetCoordinate2D(t);
  double u = 1e9, v = 1e9;
  for (const C2DCoordinate& c : t) {
    u = std::min(u, c.GetData(0));
    v = std::min(v, c.GetData(1));
  }
  return {std::lround(u - 5), std::lround(v - 5)};
}

// The default 4 x 2 grid yields 16 patches, two to a cell, and the three cameras stand close
// around its middle, (2, 1).
struct Fixture {
  PhotoScene s;
  Fixture(int cols = 4, int rows = 2) {
    s.AddCamera(2, 1, 10);
    s.AddCamera(1.7, 1.2, 9.5);
    s.AddCamera(2.3, 0.8, 10.5);
    s.AddGrid(cols, rows);
    s.AddGridPatches();
  }
};

}  // namespace

TEST(BlendingTextureTest, EmptyAtlasAndParameters) {
  Fixture f;
  CBlendingTexture atlas;
  // No Resize came before this, so nothing can be placed and the whole list comes back in its
  // order.
  EXPECT_EQ(atlas.Create(f.s.images, f.s.points, f.s.patches, f.s.patchIDs, 7, nullptr),
            f.s.patchIDs);
  for (long id : f.s.patchIDs) EXPECT_EQ(f.s.patches.GetPatch(id).GetTextureID(), -1);
  // Zero and negative divisions are dropped without notice, leaving the initial 1.0.
  for (double ignored : {0.0, -1.0}) {
    atlas.SetMaxDivisionParam(ignored);
    EXPECT_EQ(atlas.GetMaxDivisionParam(), 1.0);
  }
  atlas.SetMaxDivisionParam(2.5);
  CBlendingTexture copy(atlas);
  EXPECT_EQ(copy.GetMaxDivisionParam(), 2.5);
}

TEST(BlendingTextureTest, InterpolationBlackOnTheLastRowAndColumn) {
  // Linear ramps make interpolated values easy to predict: at x = 1.5 the first channel is the
  // mean of 11 and 21, which is 16.
  const CPixelArray p = texture_test::MakePicture(6, 5, [](int x, int y, int* c) {
    c[0] = 10 * x + 1;
    c[1] = 10 * y + 2;
    c[2] = 77;
  });
  CBlendingTexture t;
  // Column 5 is the last, so u = 5.5 has no right-hand neighbour to blend with.
  EXPECT_EQ(Access::Sample(t, p, 6 - 0.5, 2.3), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(Access::Sample(t, p, 2.5, 4.0), (std::array<int, 3>{0, 0, 0}));
  // Whole coordinates need no neighbour, so even the last pixel is read directly: 10 * 5 + 1 = 51
  // and 10 * 4 + 2 = 42.
  EXPECT_EQ(Access::Sample(t, p, 5, 4), (std::array<int, 3>{51, 42, 77}));
  // Halfway between columns 1 and 2, rows 3 and 4: 15.5 + 0.5 and 35.5 + 0.5.
  EXPECT_EQ(Access::Sample(t, p, 1.5, 3.5), (std::array<int, 3>{16, 37, 77}));
}

TEST(BlendingTextureTest, ShelvesAndScoredTextures) {
  Fixture f;  // cells of 1 x 1 seen at 60 pixels a unit: textures of about 70
  const long w1 = std::lround(Access::Size(CBlendingTexture(), f.s, f.s.patchIDs[0]).GetData(0));
  const long w2 = std::lround(Access::Size(CBlendingTexture(), f.s, f.s.patchIDs[1]).GetData(0));
  const long w3 = std::lround(Access::Size(CBlendingTexture(), f.s, f.s.patchIDs[2]).GetData(0));
  std::vector<long> heights;
  for (int k = 0; k < 3; ++k)
    heights.push_back(
        std::lround(Access::Size(CBlendingTexture(), f.s, f.s.patchIDs[k]).GetData(1)));
  CBlendingTexture atlas;
  // The 5 spare pixels are far fewer than a fourth width of about 70, which forces a new shelf.
  atlas.Resize(static_cast<int>(w1 + w2 + w3 + 5), 1024);  // three fit, the fourth not
  const std::vector<long> four(f.s.patchIDs.begin(), f.s.patchIDs.begin() + 4);
  EXPECT_TRUE(atlas.Create(f.s.images, f.s.points, f.s.patches, four, 3, nullptr).empty());
  EXPECT_EQ(PlacedAt(f.s, four[0]), std::make_pair(0L, 0L));
  EXPECT_EQ(PlacedAt(f.s, four[1]), std::make_pair(w1, 0L));
  EXPECT_EQ(PlacedAt(f.s, four[2]), std::make_pair(w1 + w2, 0L));
  // The second shelf starts below the tallest of the first three textures, not below the last one.
  EXPECT_EQ(PlacedAt(f.s, four[3]),
            std::make_pair(0L, *std::max_element(heights.begin(), heights.end())));
  // All sixteen, each mapped back through its coordinates onto the model.
  CBlendingTexture big;
  big.Resize(1024, 1024);
  EXPECT_TRUE(big.Create(f.s.images, f.s.points, f.s.patches, f.s.patchIDs, 4, nullptr).empty());
  long counted = 0;
  EXPECT_GE(texture_test::AtlasPsnr(big, f.s, f.s.patchIDs, 4, 1.5, &counted), 30.0);
  // Guards against a good score earned on a handful of pixels; half a 60 x 60 cell is about 1800
  // pixels.
  EXPECT_GT(counted, 16 * 1000);
}

TEST(BlendingTextureTest, PatchesLeftAndEndedRuns) {
  // A patch facing away from every camera leaves the list unwritten; a patch
  // with a corner lacking its 3D position stays in the result (the ones
  // after it are still placed).
  {
    Fixture f;
    const long away = f.s.AddPatch(f.s.At(0, 0), f.s.At(1, 0), f.s.At(1, 1), -1, nullptr);
    const long no3d =
        f.s.AddPatch(f.s.At(0, 0), f.s.AddPointWithout3D(), f.s.At(1, 1), -1, nullptr);
    // The patch without a 3D corner comes first, so the later placements prove that the run
    // carries on past it.
    const std::vector<long> ids = {no3d, away, f.s.patchIDs[0], f.s.patchIDs[1]};
    CBlendingTexture atlas;
    atlas.Resize(512, 512);
    EXPECT_EQ(atlas.Create(f.s.images, f.s.points, f.s.patches, ids, 2, nullptr),
              std::vector<long>{no3d});
    // Absence from the returned list does not prove that a patch was written.
    EXPECT_EQ(f.s.patches.GetPatch(away).GetTextureID(), -1);
    EXPECT_EQ(f.s.patches.GetPatch(f.s.patchIDs[1]).GetTextureID(), 2);
  }
  // A patch larger than the atlas with a division below 1 ends the run.
  {
    Fixture f;
    CBlendingTexture atlas;
    atlas.Resize(40, 40);
    atlas.SetMaxDivisionParam(0.5);
    EXPECT_EQ(atlas.Create(f.s.images, f.s.points, f.s.patches, f.s.patchIDs, 2, nullptr),
              f.s.patchIDs);
    // Division 1: scaled to fit the whole atlas with its border, one a shelf.
    atlas.SetMaxDivisionParam(1.0);
    // The first patch fills the 40 x 40 atlas, so the other 15 come back.
    const std::vector<long> left =
        atlas.Create(f.s.images, f.s.points, f.s.patches, f.s.patchIDs, 2, nullptr);
    EXPECT_EQ(left.size(), f.s.patchIDs.size() - 1);
    C2DCoordinate t[3];
    f.s.patches.GetPatch(f.s.patchIDs[0]).GetCoordinate2D(t);
    // The far border takes 5 of the 40 pixels, hence the limit of 35.
    for (const C2DCoordinate& c : t) {
      EXPECT_LE(c.GetData(0), 35.0);
      EXPECT_LE(c.GetData(1), 35.0);
    }
  }
  // A callback refusing after the first patch: empty result, one written.
  {
    Fixture f;
    CBlendingTexture atlas;
    atlas.Resize(512, 512);
    int calls = 0;
    // A refused run also returns an empty list, so callers cannot tell it from a complete one by
    // the result alone.
    EXPECT_TRUE(atlas
                    .Create(f.s.images, f.s.points, f.s.patches, f.s.patchIDs, 2,
                            [&] {
                              ++calls;
                              return false;
                            })
                    .empty());
    EXPECT_EQ(calls, 1);
    int written = 0;
    for (long id : f.s.patchIDs) written += f.s.patches.GetPatch(id).GetTextureID() == 2;
    EXPECT_EQ(written, 1);
  }
  // A photograph that cannot be read ends the run with every patch.
  {
    Fixture f;
    // The file is deleted after the scene is built, so the failure arises when Create loads the
    // photographs.
    std::filesystem::remove(f.s.images.GetImageObjectPtr(2)->GetImagePath());
    CBlendingTexture atlas;
    atlas.Resize(512, 512);
    EXPECT_EQ(atlas.Create(f.s.images, f.s.points, f.s.patches, f.s.patchIDs, 2, nullptr),
              f.s.patchIDs);
  }
}
