#include "rastrum/texture/simplified_texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "rastrum/tests/texture_scene.h"

using texture_test::PhotoScene;

namespace {

std::array<double, 4> TextureBox(const PhotoScene& s, long id) {
  C2DCoordinate t[3];
  s.patches.GetPatch(static_cast<int32_t>(id)).GetCoordinate2D(t);
  std::array<double, 4> b{1e9, 1e9, -1e9, -1e9};
  for (const C2DCoordinate& c : t) {
    b[0] = std::min(b[0], c.GetData(0));
    b[1] = std::min(b[1], c.GetData(1));
    b[2] = std::max(b[2], c.GetData(0));
    b[3] = std::max(b[3], c.GetData(1));
  }
  return b;
}

int Written(const PhotoScene& s, long textureID) {
  int n = 0;
  for (const auto& [id, p] : s.patches.GetPatchMapCRef()) n += p.GetTextureID() == textureID;
  return n;
}

struct Fixture {
  PhotoScene s;
  explicit Fixture(int cols = 4, int rows = 2) {
    s.AddCamera(2, 1, 10);
    s.AddCamera(1.7, 1.2, 9.5, 600, 320, 240, true, 4);
    s.AddGrid(cols, rows);
    s.AddGridPatches();
  }
};

}  // namespace

TEST(SimplifiedTextureTest, NothingToDo) {
  Fixture f;
  CSimplifiedTexture atlas;
  EXPECT_EQ(atlas.Create(f.s.images, f.s.points, f.s.patches, f.s.patchIDs, 5, nullptr),
            f.s.patchIDs);
  EXPECT_EQ(Written(f.s, 5), 0);
  atlas.Resize(64, 64);
  std::memset(atlas.GetPixelPtr(), 9, atlas.GetSize());
  EXPECT_TRUE(atlas.Create(f.s.images, f.s.points, f.s.patches, {}, 5, nullptr).empty());
  EXPECT_EQ(atlas.GetPixelPtr()[100], 0);
  // An unknown patch gets no image and comes back.
  atlas.Resize(512, 512);
  EXPECT_EQ(atlas.Create(f.s.images, f.s.points, f.s.patches, {999, f.s.patchIDs[0]}, 5, nullptr),
            std::vector<long>{999});
  for (double ignored : {0.0, -1.0}) {
    atlas.SetMaxDivisionParam(ignored);
    EXPECT_EQ(atlas.GetMaxDivisionParam(), 1.0);
  }
  atlas.SetMaxDivisionParam(3);
  atlas.SetTransformMode(false);
  const CSimplifiedTexture copy(atlas);
  EXPECT_EQ(copy.GetMaxDivisionParam(), 3);
  EXPECT_FALSE(copy.GetTransformMode());
  atlas.Initialize();
  EXPECT_EQ(atlas.GetMaxDivisionParam(), 1.0);
  EXPECT_FALSE(atlas.GetTransformMode());
}

TEST(SimplifiedTextureTest, CropEqualsThePhotographsBox) {
  Fixture f;
  CSimplifiedTexture atlas;
  atlas.SetTransformMode(false);
  atlas.Resize(512, 512);
  const long id = f.s.patchIDs[0];
  ASSERT_TRUE(atlas.Create(f.s.images, f.s.points, f.s.patches, {id}, 5, nullptr).empty());
  // Both cameras see it; the untilted one (image 1) sees it largest.
  int32_t pid[3];
  f.s.patches.GetPatch(id).GetPointID(pid);
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
  for (int32_t p : pid) {
    C2DCoordinate o;
    ASSERT_TRUE(f.s.points.GetFeaturePtr(p)->GetObservation(1, o));
    minX = std::min(minX, static_cast<int>(o.GetData(0)));
    minY = std::min(minY, static_cast<int>(o.GetData(1)));
    maxX = std::max(maxX, static_cast<int>(o.GetData(0)));
    maxY = std::max(maxY, static_cast<int>(o.GetData(1)));
  }
  CImage photo;
  ASSERT_EQ(photo.Load(f.s.images.GetImageObjectPtr(1)->GetImagePath()), 1);
  CPixelArray pixels;
  ASSERT_TRUE(photo.GetPixel(pixels));
  CPixelArray box, placed;
  ASSERT_TRUE(pixels.GetPixelArray(RECT{minX - 5, minY - 5, maxX + 5, maxY + 5}, box));
  ASSERT_TRUE(atlas.GetPixelArray(RECT{0, 0, box.GetWidth(), box.GetHeight()}, placed));
  EXPECT_EQ(std::memcmp(box.GetPixelPtr(), placed.GetPixelPtr(), box.GetSize()), 0);
  const auto b = TextureBox(f.s, id);
  // The texture positions are the observations within the crop.
  EXPECT_GE(b[0], 5.0);
  EXPECT_LT(b[0], 6.0);

  // A corner within 5 pixels of the photograph's border fails the patch.
  PhotoScene edge;
  edge.AddCamera(2, 1, 10, 600, 320, 240);
  const int32_t a = edge.AddPoint(2 - 157.0 / 60, 1, 0);  // 3 pixels from the left border
  const int32_t b2 = edge.AddPoint(2, 1.5, 0), c = edge.AddPoint(2, 0.5, 0);
  edge.Observe();
  const long tri = edge.AddPatch(a, b2, c, -1, nullptr);
  CSimplifiedTexture crop;
  crop.SetTransformMode(false);
  crop.Resize(512, 512);
  EXPECT_EQ(crop.Create(edge.images, edge.points, edge.patches, {tri}, 5, nullptr),
            std::vector<long>{tri});
}

TEST(SimplifiedTextureTest, ShelvesAndScaling) {
  // Crops of cells 60 pixels wide plus the margin: 70 x 70.
  Fixture f;
  CSimplifiedTexture atlas;
  atlas.SetTransformMode(false);
  const long one = f.s.patchIDs[0], two = f.s.patchIDs[2];
  const auto width = [&](long id) {
    atlas.Resize(1024, 1024);
    atlas.Create(f.s.images, f.s.points, f.s.patches, {id}, 5, nullptr);
    const auto b = TextureBox(f.s, id);
    return static_cast<int>(b[2]) - static_cast<int>(b[0]) + 10;
  };
  const int w1 = width(one), w2 = width(two);
  // The second piece exactly fills the space left: it starts a new shelf.
  atlas.Resize(w1 + w2, 1024);
  ASSERT_TRUE(atlas.Create(f.s.images, f.s.points, f.s.patches, {one, two}, 5, nullptr).empty());
  // Two was placed first (later patches first), one on the next shelf.
  EXPECT_LT(TextureBox(f.s, two)[1], 10.0);
  EXPECT_LT(TextureBox(f.s, one)[0], 10.0);
  EXPECT_GE(TextureBox(f.s, one)[1], 60.0);

  // A piece wider than the atlas: refused by default, scaled with 2.0.
  atlas.Resize(w1 - 5, 1024);
  EXPECT_EQ(atlas.Create(f.s.images, f.s.points, f.s.patches, {one}, 6, nullptr),
            std::vector<long>{one});
  atlas.SetMaxDivisionParam(2.0);
  EXPECT_TRUE(atlas.Create(f.s.images, f.s.points, f.s.patches, {one}, 6, nullptr).empty());
  EXPECT_LT(TextureBox(f.s, one)[2], (w1 - 5) / 2.0 + 1);
}

TEST(SimplifiedTextureTest, ChoiceOrderAndCancel) {
  // Equal scores: two identical cameras, the second's photograph repainted.
  {
    PhotoScene s;
    s.AddCamera(2, 1, 10);
    s.AddCamera(2, 1, 10);
    s.SavePicture(texture_test::Solid(320, 240, 0, 0, 250), "photo1.bmp");
    s.AddGrid(4, 2);
    s.AddGridPatches();
    CSimplifiedTexture atlas;
    atlas.SetTransformMode(false);
    atlas.Resize(512, 512);
    ASSERT_TRUE(atlas.Create(s.images, s.points, s.patches, {s.patchIDs[0]}, 5, nullptr).empty());
    EXPECT_NE(atlas.GetB(20, 20), 250);
  }
  // Image 1 tilted sees everything; image 2 looks squarely at the right
  // half only, so it wins there.
  PhotoScene s;
  s.AddCamera(1.2, 1, 10, 600, 480, 360, true, 5);
  s.AddCamera(3.2, 1, 6, 600, 200, 360);
  s.AddGrid(4, 2);
  s.AddGridPatches();
  CSimplifiedTexture atlas;
  atlas.SetTransformMode(false);
  atlas.Resize(2048, 2048);
  ASSERT_TRUE(atlas.Create(s.images, s.points, s.patches, s.patchIDs, 5, nullptr).empty());
  // Pieces by ascending image ID, later patches first within one image:
  // the atlas columns of the patches run against their order within each.
  std::vector<std::pair<double, long>> placed;
  for (long id : s.patchIDs) placed.push_back({TextureBox(s, id)[0], id});
  std::sort(placed.begin(), placed.end());
  std::vector<long> order;
  for (const auto& p : placed) order.push_back(p.second);
  std::vector<long> left, right;
  for (long id : s.patchIDs) {
    int32_t pid[3];
    s.patches.GetPatch(id).GetPointID(pid);
    C2DCoordinate o;
    bool all = true;
    for (int32_t p : pid) all = all && s.points.GetFeaturePtr(p)->GetObservation(2, o);
    (all ? right : left).push_back(id);
  }
  ASSERT_FALSE(right.empty());
  ASSERT_FALSE(left.empty());
  std::vector<long> expected(left.rbegin(), left.rend());
  expected.insert(expected.end(), right.rbegin(), right.rend());
  EXPECT_EQ(order, expected);

  // A refusing callback: one patch written, an empty result.
  PhotoScene c;
  c.AddCamera(2, 1, 10);
  c.AddGrid(4, 2);
  c.AddGridPatches();
  int calls = 0;
  EXPECT_TRUE(atlas
                  .Create(c.images, c.points, c.patches, c.patchIDs, 8,
                          [&] {
                            ++calls;
                            return false;
                          })
                  .empty());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Written(c, 8), 1);
}

// Crops and frontal views of a scene seen by tilted cameras, mapped back
// through their texture coordinates onto the model.
TEST(SimplifiedTextureTest, ScoredScene) {
  for (bool frontal : {false, true}) {
    PhotoScene s;
    s.AddCamera(1.2, 1, 10, 600, 480, 360, true, 5);
    s.AddCamera(2.5, 1, 9, 600, 480, 360, true, -6);
    s.AddGrid(4, 2);
    s.AddGridPatches();
    CSimplifiedTexture atlas;
    atlas.SetTransformMode(frontal);
    atlas.Resize(1024, 1024);
    ASSERT_TRUE(atlas.Create(s.images, s.points, s.patches, s.patchIDs, 3, nullptr).empty());
    long counted = 0;
    EXPECT_GE(texture_test::AtlasPsnr(atlas, s, s.patchIDs, 3, 1.5, &counted), 30.0)
        << (frontal ? "frontal" : "crop");
    EXPECT_GT(counted, 16 * 1000);
  }
}
