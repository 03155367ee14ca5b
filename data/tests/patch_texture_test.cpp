// Patches and textured patches, the patch manager with its IDs and its
// notices, the automatic triangulation (with Qhull as the oracle), and the
// texture images with their manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <sstream>

#include "data/data_manager.h"
#include "data/patch_manager.h"
#include "data/tests/data_test_support.h"
#include "data/texture_manager.h"
#include "shape/tests/oracle_run.h"

namespace {

using data_test::TestFolder;
using data_test::WritePicture;

C2DCoordinate P(double x, double y) { return C2DCoordinate(x, y, ECS_DIGITAL); }

// The patch manager's steps, for the tests.
class Steps : public CPatchManager {
 public:
  using CPatchManager::CalculateInitialTriangle;
};

TEST(AutoPatch, WorkedExamples) {
  // `triangles` holds three indices into `points` per triangle, running clockwise with y up: for
  // {0, 2, 1} the corners (0, 0), (1, 3), (2, 1) give a Cross of 1 * 1 - 3 * 2 = -5.
  const struct {
    const char* what;
    std::vector<C2DCoordinate> points;
    bool result;
    std::vector<int> triangles;
  } cases[] = {
      {"one triangle", {P(0, 0), P(2, 1), P(1, 3)}, true, {0, 2, 1}},
      {"the farthest point straight above the centre",
       {P(0, 0), P(4, 0), P(2, 3), P(2, -3)},
       true,
       {0, 2, 1, 1, 3, 0}},
      {"a flat triangle whose circle holds an enclosing corner",
       {P(0, 0), P(10, 0), P(5, 0.1)},
       false,
       {}},
      {"points on one line", {P(0, 0), P(1, 1), P(2, 2), P(3, 3), P(5, 5)}, false, {}},
      {"one point thrice", {P(4, 4), P(4, 4), P(4, 4)}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The sevens show what happens to old content: the refused sets in the table leave the list
    // empty, while fewer than three points, below, leave it untouched.
    std::vector<int> triangles{7, 7, 7};
    EXPECT_EQ(CPatchManager::CalcAutoPatch2D(c.points, triangles), c.result);
    EXPECT_EQ(triangles, c.triangles);
  }
  for (const auto& few :
       {std::vector<C2DCoordinate>{}, std::vector<C2DCoordinate>{P(0, 0), P(1, 0)}}) {
    std::vector<int> untouched{7, 7, 7};
    EXPECT_FALSE(CPatchManager::CalcAutoPatch2D(few, untouched));
    EXPECT_EQ(untouched, (std::vector<int>{7, 7, 7}));
  }
}

// Twice the signed area of a, b, c: above 0 when they run counterclockwise with y up, below 0 when
// clockwise, 0 on one line. For (0, 0), (2, 1), (1, 3) it is 2 * 3 - 1 * 1 = 5.
double Cross(const C2DCoordinate& a, const C2DCoordinate& b, const C2DCoordinate& c) {
  return (b.GetData(0) - a.GetData(0)) * (c.GetData(1) - a.GetData(1)) -
         (b.GetData(1) - a.GetData(1)) * (c.GetData(0) - a.GetData(0));
}

// Whether q lies strictly inside the circle through a, b and c.
bool InCircle(const C2DCoordinate& a, const C2DCoordinate& b, const C2DCoordinate& c,
              const C2DCoordinate& q) {
  // Moving q to the origin turns the test into the sign of one determinant.
  const double ax = a.GetData(0) - q.GetData(0), ay = a.GetData(1) - q.GetData(1);
  const double bx = b.GetData(0) - q.GetData(0), by = b.GetData(1) - q.GetData(1);
  const double cx = c.GetData(0) - q.GetData(0), cy = c.GetData(1) - q.GetData(1);
  const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) -
                     (bx * bx + by * by) * (ax * cy - cx * ay) +
                     (cx * cx + cy * cy) * (ax * by - bx * ay);
  // The determinant changes sign with the direction of a, b, c, so the direction decides which
  // sign means inside. For (1, 0), (0, 1), (-1, 0) around q = (0, 0), Cross is 2 and det is 2:
  // inside.
  return Cross(a, b, c) > 0 ? det > 0 : det < 0;
}

// Seeded point sets in general position against Qhull: every triangle is
// one of Qhull's, each of Qhull's left out has an enclosing corner inside
// its circumcircle, and every triangle runs clockwise with y up.
TEST(AutoPatchOracle, AgreesWithQhull) {
  for (const unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1000.0);
    const int n = seed == 4 ? 2000 : 60 + 40 * static_cast<int>(seed);
    std::vector<C2DCoordinate> points;
    std::ostringstream in;
    // Seventeen significant digits carry a double through text unchanged, so Qhull works on the
    // very points our code gets.
    in.precision(17);
    in << n << "\n";
    for (int i = 0; i < n; ++i) {
      // Seed 3 squeezes y into 0 to 200, a cloud five times as wide as it is high.
      points.push_back(P(u(rng), seed == 3 ? 0.2 * u(rng) : u(rng)));
      in << points.back().GetData(0) << " " << points.back().GetData(1) << "\n";
    }
    const oracle::Result qhull = oracle::Run("delaunay.py", in.str());
    if (qhull.skipped) GTEST_SKIP() << "python3 with scipy is not installed";
    ASSERT_EQ(qhull.status, 0);
    std::set<std::array<int, 3>> theirs;
    for (const auto& row : qhull.rows) {
      ASSERT_EQ(row.size(), 3u);
      // Rows go in as they come, while our triangles are sorted before the lookup, so the script
      // must print the indices of a row in ascending order.
      theirs.insert({static_cast<int>(row[0]), static_cast<int>(row[1]), static_cast<int>(row[2])});
    }

    std::vector<int> triangles;
    ASSERT_TRUE(CPatchManager::CalcAutoPatch2D(points, triangles));
    ASSERT_EQ(triangles.size() % 3, 0u);
    std::set<std::array<int, 3>> ours;
    for (size_t t = 0; t < triangles.size(); t += 3) {
      const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
      // The direction has to be tested on the order CalcAutoPatch2D gave, before the sort loses
      // it.
      EXPECT_LT(Cross(points[a], points[b], points[c]), 0.0) << "not clockwise: " << t / 3;
      std::array<int, 3> sorted{a, b, c};
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(theirs.count(sorted), 1u) << sorted[0] << " " << sorted[1] << " " << sorted[2];
      EXPECT_TRUE(ours.insert(sorted).second) << "twice";
    }
    C2DCoordinate corners[3];
    // CalcAutoPatch2D does not hand out its enclosing corners, so they are computed again from the
    // same points.
    Steps::CalculateInitialTriangle(points, corners);
    int missing = 0;
    for (const auto& t : theirs) {
      if (ours.count(t) != 0) continue;
      ++missing;
      // A triangle is Delaunay only if no point lies inside its circle. The enclosing corners are
      // finite points, so one inside the circle keeps that triangle out; a missing triangle
      // without such a corner is an error.
      const bool holdsACorner = std::any_of(corners, corners + 3, [&](const C2DCoordinate& s) {
        return InCircle(points[t[0]], points[t[1]], points[t[2]], s);
      });
      EXPECT_TRUE(holdsACorner) << t[0] << " " << t[1] << " " << t[2];
    }
    // Only triangles along the hull are left out.
    EXPECT_LT(missing, n / 4);
  }
}

TEST(Patch, CornersAndCopies) {
  CTexturedPatch patch;
  int32_t ids[3];
  patch.GetPointID(ids);
  EXPECT_EQ(ids[0], -1);
  CPatchedPoint corners[3];
  corners[1].third = 8;
  patch.SetPoint(corners);
  const int32_t set[3] = {4, 5, 6};
  // SetPointID must change the point IDs alone: the 8 set above and the default values, 0 for
  // first and -1 for third, are still there afterwards.
  EXPECT_TRUE(patch.SetPointID(set));
  patch.GetPoint(corners);
  EXPECT_EQ(corners[0].first, 0);
  EXPECT_EQ(corners[0].pointID, 4);
  EXPECT_EQ(corners[1].third, 8);
  EXPECT_EQ(corners[2].third, -1);

  const C2DCoordinate texture[3] = {P(1, 2), P(3, 4), P(5, 6)};
  patch.SetCoordinate2D(9, texture);
  patch.SetPlane(C3DPlane(C3DVector(0, 1, 0), C3DCoordinate(0, 2, 0, ECS_NONE)));
  CTexturedPatch copy;
  copy = patch;
  C2DCoordinate out[3];
  copy.GetCoordinate2D(out);
  EXPECT_EQ(copy.GetTextureID(), 9);
  EXPECT_EQ(out[2], P(5, 6));
  // Equality ignores the coordinate system, as the cleared (0, 0) of ECS_NONE below equals P(0, 0)
  // of ECS_DIGITAL, so the system needs its own check.
  EXPECT_EQ(out[2].GetCoordinateSystem(), ECS_DIGITAL);
  copy.GetPoint(corners);
  EXPECT_EQ(corners[1].third, 8);

  copy.ClearTexture();
  copy.GetCoordinate2D(out);
  EXPECT_EQ(copy.GetTextureID(), -1);
  for (const C2DCoordinate& c : out) {
    EXPECT_EQ(c, P(0, 0));
    EXPECT_EQ(c.GetCoordinateSystem(), ECS_NONE);
  }
  patch.Initialize();
  double q[4];
  patch.GetPlane().GetPlaneParam(q);
  EXPECT_EQ(q[1], 0.0);
  EXPECT_EQ(q[2], 1.0);
  EXPECT_EQ(patch.GetTextureID(), -1);
  patch.GetPointID(ids);
  EXPECT_EQ(ids[2], 6);  // the corners stay
}

TEST(PatchManager, IdsAndMissingPatches) {
  CPatchManager manager;
  // An ID of -1 asks for the highest ID held plus one, not for the first gap: with 1, 2 and 5 held
  // it gives 6.
  EXPECT_EQ(manager.SetPatch(CTexturedPatch(), -1), 1);
  EXPECT_EQ(manager.SetPatch(CTexturedPatch(), 2), 2);
  EXPECT_EQ(manager.SetPatch(CTexturedPatch(), 5), 5);
  EXPECT_EQ(manager.SetPatch(CTexturedPatch(), -1), 6);
  EXPECT_TRUE(manager.Delete(6));
  EXPECT_TRUE(manager.Delete(5));
  EXPECT_FALSE(manager.Delete(5));
  // Deleted IDs are not remembered: with 1 and 2 left the next is 3, though 6 was given before.
  EXPECT_EQ(manager.SetPatch(CTexturedPatch(), -1), 3);
  // Unlike -1, the values 0 and -4 are taken as plain IDs.
  EXPECT_EQ(manager.SetPatch(CTexturedPatch(), 0), 0);
  EXPECT_EQ(manager.SetPatch(CTexturedPatch(), -4), -4);

  const CTexturedPatch missing = manager.GetPatch(77);
  CPatchedPoint corners[3];
  missing.GetPoint(corners);
  EXPECT_EQ(corners[0].first, -1);
  EXPECT_EQ(corners[1].pointID, -1);
  EXPECT_EQ(missing.GetTextureID(), -1);

  CPatchManager copy;
  // Patch 40 must be gone after the assignment, which replaces the map rather than adding to it.
  copy.SetPatch(CTexturedPatch(), 40);
  copy = manager;
  EXPECT_EQ(copy.GetPatchMapCRef().size(), manager.GetPatchMapCRef().size());
  EXPECT_EQ(copy.GetPatchMapCRef().count(40), 0u);
}

TEST(PatchManager, OnlyOneDeletedPointRemovesPatches) {
  CPatchManager manager;
  // The triangles share corners: point 1 lies in patches 1 and 3, point 3 in 1 and 2, point 5 in 2
  // and 3.
  const int32_t triangles[][3] = {{1, 2, 3}, {3, 4, 5}, {5, 6, 1}};
  for (const auto& t : triangles) {
    CTexturedPatch patch;
    patch.SetPointID(t);
    manager.SetPatch(patch, -1);
  }
  CDataSubject subject;
  subject.Attach(&manager);
  // The steps run on one manager, so `left` is a running count. No ID, two IDs, another kind and
  // an unused point leave all three patches; {1} alone takes patches 1 and 3 and leaves 2.
  const struct {
    EObserverInfoKind kind;
    std::vector<int32_t> ids;
    size_t left;
  } steps[] = {
      {EOIK_FEATURE_POINT_DELETED, {}, 3},  {EOIK_FEATURE_POINT_DELETED, {1, 3}, 3},
      {EOIK_IMAGE_DELETED, {1}, 3},         {EOIK_FEATURE_POINT_DELETED, {9}, 3},
      {EOIK_FEATURE_POINT_DELETED, {1}, 1},  // at the corners of two patches
  };
  for (const auto& s : steps) {
    CDataObserverInfo info;
    info.SetInfo(s.kind, s.ids);
    subject.Notify(info);
    EXPECT_EQ(manager.GetPatchMapCRef().size(), s.left);
  }
  EXPECT_EQ(manager.GetPatchMapCRef().count(2), 1u);
  subject.Detach(&manager);
}

TEST(TextureImage, NamesAndSizes) {
  TestFolder folder;
  const std::string wall = WritePicture(folder, "wall.bmp", 8, 6);
  // Sizes above 0 are taken as given without opening the file. If either is 0 or less, both come
  // from the file: 640 by -1 gives wall.bmp's own 8 by 6. A path ending in a separator has no file
  // name, so the whole path serves as one.
  const struct {
    std::string path;
    int width, height;
    bool result;
    std::string name;
    int cx, cy;
  } cases[] = {
      {"C:\\tex\\wall.bmp", 640, 480, true, "wall.bmp", 640, 480},  // not read
      {"/tex/wall.bmp", 640, 480, true, "wall.bmp", 640, 480},
      {"wall.bmp", 1, 1, true, "wall.bmp", 1, 1},
      {"C:\\tex\\", 2, 2, true, "C:\\tex\\", 2, 2},
      {wall, 0, 480, true, "wall.bmp", 8, 6},  // read from the file
      {wall, 640, -1, true, "wall.bmp", 8, 6},
      {folder / "missing.bmp", 0, 0, false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    CTextureImage image;
    EXPECT_EQ(image.SetTextureImage(c.path, c.width, c.height), c.result);
    EXPECT_EQ(image.GetFileName(), c.name);
    EXPECT_EQ(image.GetFilePath(), c.result ? c.path : "");
    EXPECT_EQ(image.GetImageSize().cx, c.cx);
    EXPECT_EQ(image.GetImageSize().cy, c.cy);
  }
}

CTextureImage Texture(const std::string& path) {
  CTextureImage image;
  // Both sizes are above 0, so these paths need not exist.
  image.SetTextureImage(path, 64, 32);
  return image;
}

TEST(TextureManager, FileNamesStandOnce) {
  CTextureManager manager;
  // Uniqueness goes by file name, not by path: wall.bmp under D: and /srv is refused with -1, even
  // for a free ID.
  EXPECT_EQ(manager.SetTextureImage(Texture("C:\\tex\\wall.bmp"), -1), 1);
  EXPECT_EQ(manager.SetTextureImage(Texture("D:\\other\\wall.bmp"), -1), -1);
  EXPECT_EQ(manager.SetTextureImage(Texture("/srv/wall.bmp"), 5), -1);      // a free ID too
  EXPECT_EQ(manager.SetTextureImage(Texture("C:\\tex\\wall.bmp"), 1), -1);  // its own entry
  EXPECT_EQ(manager.SetTextureImage(Texture("C:\\tex\\floor.bmp"), 1), 1);  // replaced
  ASSERT_NE(manager.GetTextureImage(1), nullptr);
  EXPECT_EQ(manager.GetTextureImage(1)->GetFileName(), "floor.bmp");
  // The name became free when floor.bmp took over entry 1.
  EXPECT_EQ(manager.SetTextureImage(Texture("wall.bmp"), -1), 2);
  EXPECT_EQ(manager.GetTextureImage(3), nullptr);
  EXPECT_FALSE(manager.Delete(3));
  EXPECT_TRUE(manager.Delete(2));
  EXPECT_EQ(manager.GetTextureMapCRef().size(), 1u);

  manager.SetTextureFolderPath("/srv/textures");
  CTextureManager copy;
  copy = manager;
  EXPECT_STREQ(copy.GetTextureFolderPath(), "/srv/textures");
  EXPECT_EQ(copy.GetTextureMapCRef().size(), 1u);
  manager.Initialize();
  EXPECT_STREQ(manager.GetTextureFolderPath(), "");
  EXPECT_TRUE(manager.GetTextureMapCRef().empty());
}

TEST(TextureManager, NoticesChangeNothing) {
  auto project = data_test::NewDataManager();
  CTextureManager& textures = project->GetTextureManager();
  // The texture's ID equals the ID in both notices, so a manager that took the feature point or
  // image ID for its own would lose the entry.
  textures.SetTextureImage(Texture("wall.bmp"), 1);
  CDataObserverInfo info;
  info.SetInfo(EOIK_FEATURE_POINT_DELETED, {1});
  project->Notify(info);
  info.SetInfo(EOIK_IMAGE_DELETED, {1});
  project->Notify(info);
  EXPECT_EQ(textures.GetTextureMapCRef().size(), 1u);
}

}  // namespace
