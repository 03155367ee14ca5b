// The archive records of the features, patches and textures: golden bytes,
// every class and manager written and read back, a whole project through
// the archive and the independent reader, the patch manager's loading into
// patches it holds, and covariance counts that do not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <memory>

#include "data/archive.h"
#include "data/data_manager.h"
#include "data/feature_curve.h"
#include "data/feature_cylinder.h"
#include "data/feature_line.h"
#include "data/feature_point.h"
#include "data/image_manager.h"
#include "data/patch_manager.h"
#include "data/tests/data_test_support.h"
#include "data/tests/scene_images.h"
#include "data/texture_manager.h"

namespace {

using data_test::Bytes;
using data_test::SceneImages;
using data_test::Stored;
using data_test::Vec;

C2DCoordinate P(double x, double y) { return C2DCoordinate(x, y, ECS_DIGITAL); }
C2DLineSegment S(double x1, double y1, double x2, double y2) {
  return C2DLineSegment(P(x1, y1), P(x2, y2));
}

// A 3D vector record: 100, x, y, z, untagged.
Bytes& Vector3(Bytes& b, double x, double y, double z) {
  // One vector takes 4 + 3 * 8 + 8 = 36 bytes, the last 8 being the frame record with code 0.
  return b.Int(100).Real(x).Real(y).Real(z).Frame(0);
}

TEST(FeatureArchive, ADefaultTexturedPatchIsItsGoldenBytes) {
  CTexturedPatch patch;
  double q[4];
  // The plane's parameters are taken from the patch itself, so the expected record follows the
  // default plane and the test checks where they stand in the record.
  patch.GetPlane().GetPlaneParam(q);
  Bytes expected;
  expected
      .Int(100)  // CPatch
      .Int(100)
      .Int(100)
      .Real(q[0])
      .Real(q[1])
      .Real(q[2])
      .Real(q[3])  // the plane
      .Int(-1)
      .Int(-1)
      .Int(-1)  // the corners' points
      .Int(100)
      .Int(-1)  // no texture
      .Coordinate2(0, 0, 0)
      .Coordinate2(0, 0, 0)
      .Coordinate2(0, 0, 0);
  // Pins one parameter of the default plane to a fixed number, as the comparison of bytes alone
  // would accept whatever the patch reports.
  EXPECT_EQ(q[2], 1.0);
  const std::vector<uint8_t> bytes = Stored([&](CArchive& ar) { patch.Serialize(ar); });
  // Three markers and four reals make 44 bytes, the corner IDs 12, the texture's marker and ID 8,
  // and three coordinates of 32 bytes each 96: 160 in all.
  EXPECT_EQ(bytes.size(), 160u);
  EXPECT_EQ(bytes, expected.Get());
  // Read back into a fresh patch: the same bytes again.
  CTexturedPatch back;
  // An archive built from bytes loads and one built without them stores; the same Serialize call
  // runs in either direction accordingly.
  CArchive ar(bytes);
  back.Serialize(ar);
  ASSERT_FALSE(ar.IsFailed());
  EXPECT_EQ(back.GetTextureID(), -1);
  EXPECT_EQ(Stored([&](CArchive& out) { back.Serialize(out); }), bytes);
}

TEST(FeatureArchive, AFeatureLineRecordIsItsGoldenBytes) {
  CFeatureLine line;
  line.SetID(7);
  line.SetObservation(2, S(1, 2, 3, 4));
  // The third value alone is above zero, so its place among the four shows in the record.
  const double covariance[4] = {0, 0, 0.1, 0};
  line.SetCovar(covariance);
  Bytes expected;
  expected.Int(100);
  // The default segment: the shape, 100, the zero axis, the range (0, 1).
  expected.Int(100).Int(100).Int(100);
  Vector3(expected, 0, 0, 0);
  Vector3(expected, 0, 0, 0);
  expected.Real(0).Int(100).Real(0).Real(1);
  // The observations: one segment in image 2; no projections.
  expected.Int(100).Int(1).Int(2).Int(100).Coordinate2(1, 2, 1).Coordinate2(3, 4, 1);
  // The projections have the same layout as the observations, a marker and then a count; with a
  // count of 0 nothing follows.
  expected.Int(100).Int(0);
  // The covariance carries its own count before the values. A loader has to go by that count,
  // which the test of counts that do not fit varies.
  expected.Int(4).Real(0).Real(0).Real(0.1).Real(0);
  // No shape was set, so the valid flag is 0 here; the other flags have their starting values.
  expected.Int(7).Int(0).Int(0).Int(1).Int(1);  // ID, valid, flag2, flag3, flag4
  EXPECT_EQ(Stored([&](CArchive& ar) { line.Serialize(ar); }), expected.Get());
}

// Writes the object, reads it back as its class and writes that again.
template <class T>
void ExpectRoundTrip(const T& object) {
  // WriteObject puts the class in front of the record, which is what lets ReadObjectOf create the
  // object; a bare Serialize call writes no class.
  const std::vector<uint8_t> bytes = Stored([&](CArchive& ar) { ar.WriteObject(&object); });
  CArchive ar(bytes);
  // The caller owns the object that the archive creates, hence the unique_ptr.
  std::unique_ptr<T> back(ar.ReadObjectOf<T>());
  // A failed ASSERT leaves only this helper, not the test that called it, so the round trips after
  // it still run.
  ASSERT_FALSE(ar.IsFailed()) << ar.GetErrorText();
  ASSERT_NE(back, nullptr);
  // Loading must use up exactly what storing wrote; bytes left over would mean that the two
  // directions disagree on the layout.
  EXPECT_EQ(ar.GetBytesLeft(), 0u);
  // Comparing the second record with the first needs no equality operator on T and covers each
  // field that Serialize writes.
  EXPECT_EQ(Stored([&](CArchive& out) { out.WriteObject(back.get()); }), bytes);
}

// The ID goes into the coordinates as well, so points with different IDs have different records:
// ID 3 is seen at (13, 20) in image 1 and at (30, 43) in image 4. The point is handed back by
// pointer because a copy of it would lose the covariance.
std::unique_ptr<CFeaturePoint> SomePoint(int32_t id) {
  auto owned = std::make_unique<CFeaturePoint>();
  CFeaturePoint& point = *owned;
  point.SetID(id);
  point.SetObservation(1, P(10 + id, 20));
  point.SetObservation(4, P(30, 40 + id));
  point.SetProjection(4, P(31, 41));
  point.Set3DShape(C3DPoint(C3DCoordinate(1, 2, id, ECS_NONE)));
  point.SetCovar(C3DVector(0.1, 0.2, 0.3));
  return owned;
}

std::unique_ptr<CFeatureLine> SomeLine(int32_t id) {
  auto owned = std::make_unique<CFeatureLine>();
  CFeatureLine& line = *owned;
  line.SetID(id);
  line.SetObservation(1, S(0, 0, 10, id));
  line.SetProjection(2, S(5, 5, 6, 6));
  line.Set3DShape(
      C3DLineSegment(C3DAxis(C3DVector(0, 0, 1), C3DVector(1, 0, 0), 2.0 + id), CRange()));
  const double covariance[4] = {1, 2, 3, 4.5};
  line.SetCovar(covariance);
  return owned;
}

// Observed in images 1 and 3 and projected in image 2, which the reader's expected text repeats.
// The ID also sets an edge's end and a number of the shape, 0.25 * 5 = 1.25 for ID 5.
std::unique_ptr<CFeatureCylinder> SomeCylinder(int32_t id) {
  auto owned = std::make_unique<CFeatureCylinder>();
  CFeatureCylinder& cylinder = *owned;
  cylinder.SetID(id);
  C2DCylinderEdge edge;
  edge.SetEdge(S(0, 0, 1, 9), S(5, 0, 6, id));
  cylinder.SetObservation(1, edge);
  cylinder.SetObservation(3, edge);
  cylinder.SetProjection(2, edge);
  C3DCylinder shape;
  shape.Set3DCylinder(C3DAxis(C3DVector(1, 0, 0), C3DVector(0, 1, 0), 1.0), CRange(), 0.25 * id,
                      true, true, true);
  cylinder.Set3DShape(shape);
  // Only the last value is above zero, so a loader that stopped after four values would lose it.
  const double covariance[5] = {0, 0, 0, 0, 2};
  cylinder.SetCovar(covariance);
  return owned;
}

TEST(FeatureArchive, EveryClassAndManagerReadsBackEqual) {
  ExpectRoundTrip(*SomePoint(3));
  ExpectRoundTrip(*SomeLine(4));
  ExpectRoundTrip(*SomeCylinder(5));
  C2DCylinderEdge edge;
  edge.SetEdge(S(1, 2, 3, 4), S(5, 6, 7, 8));
  ExpectRoundTrip(edge);
  CTexturedPatch patch;
  // The patch has corner IDs, a texture and a plane of its own, so none of these parts is at its
  // default when it is written.
  const int32_t ids[3] = {4, 5, 6};
  patch.SetPointID(ids);
  const C2DCoordinate uv[3] = {P(0.5, 0), P(1, 1), P(0, 1)};
  patch.SetCoordinate2D(2, uv);
  // A plane is stored as its four parameters: one whose point lies on an
  // axis reads back bit for bit.
  patch.SetPlane(C3DPlane(C3DVector(0, 0, 2), C3DCoordinate(0, 0, 3, ECS_NONE)));
  ExpectRoundTrip(patch);
  CTextureImage texture;
  texture.SetTextureImage("/srv/tex/wall.bmp", 64, 32);
  ExpectRoundTrip(texture);

  CFeaturePointManager points;
  // IDs 1 and 7 leave a gap, so a manager that numbered its entries afresh on loading would not
  // give the same bytes.
  points.SetFeature(*SomePoint(1), 1);
  points.SetFeature(*SomePoint(7), 7);
  // The covariance is no part of a feature's copy: it is set in place.
  points.GetFeaturePtr(7)->SetCovar(C3DVector(0.1, 0.2, 0.3));
  ExpectRoundTrip(points);
  CFeatureLineManager lines;
  lines.SetFeature(*SomeLine(2), 2);
  ExpectRoundTrip(lines);
  CFeatureCylinderManager cylinders;
  cylinders.SetFeature(*SomeCylinder(1), 1);
  ExpectRoundTrip(cylinders);
  CPatchManager patches;
  patches.SetPatch(patch, 3);
  // A patch left at its defaults, with texture -1, is stored next to the textured one, so the
  // manager's record holds both kinds.
  patches.SetPatch(CTexturedPatch(), 8);
  ExpectRoundTrip(patches);
  CTextureManager textures;
  textures.SetTextureImage(texture, 5);
  textures.SetTextureFolderPath("/srv/tex");
  ExpectRoundTrip(textures);

  // What was read is what was written, not only its bytes.
  const std::vector<uint8_t> bytes = Stored([&](CArchive& ar) { ar.WriteObject(&points); });
  CArchive ar(bytes);
  std::unique_ptr<CFeaturePointManager> back(ar.ReadObjectOf<CFeaturePointManager>());
  ASSERT_NE(back, nullptr);
  const CFeaturePoint* seven = back->GetFeaturePtr(7);
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->GetID(), 7);
  EXPECT_EQ(seven->GetObservedImageIDVec(), (std::vector<int32_t>{1, 4}));
  EXPECT_TRUE(seven->Is3DShapeValid());
  C3DVector covariance;
  // After a load GetCovar returns false and still writes out the three stored values, so its
  // result alone does not tell whether values are there.
  EXPECT_FALSE(seven->GetCovar(covariance));
  EXPECT_EQ(covariance, C3DVector(0.1, 0.2, 0.3));
}

TEST(FeatureArchive, TheCurveManagerKeepsNoCurves) {
  CFeatureCurveManager curves;
  CFeatureCurve curve;
  CFeatureCurve2D traced;
  traced.AddPoint(P(1, 1));
  curve.SetObservation(1, traced);
  // The manager holds a curve with an observation at this point, so the empty record below is not
  // due to an empty manager.
  curves.SetFeature(curve, 1);
  const std::vector<uint8_t> bytes = Stored([&](CArchive& ar) { ar.WriteObject(&curves); });
  // The record is the class tag, two markers and a zero word: 26 + 4 + 4 + 2 = 36 bytes, with
  // nothing of the curve in it.
  EXPECT_EQ(bytes, Bytes().NewClass("CFeatureCurveManager").Int(100).Int(100).Word(0).Get());
  CArchive ar(bytes);
  std::unique_ptr<CFeatureCurveManager> back(ar.ReadObjectOf<CFeatureCurveManager>());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetFeatureNum(), 0);
}

// A patch manager's record with the patches given (ID, corner points).
std::vector<uint8_t> PatchRecord(
    const std::vector<std::pair<int32_t, std::array<int32_t, 3>>>& ps) {
  CPatchManager manager;
  for (const auto& [id, corners] : ps) {
    CTexturedPatch patch;
    patch.SetPointID(corners.data());
    manager.SetPatch(patch, id);
  }
  // Serialize is called directly, so the record has no class in front and has to be loaded by
  // calling Serialize on an existing manager, not by ReadObjectOf.
  return Stored([&](CArchive& ar) { manager.Serialize(ar); });
}

std::array<CPatchedPoint, 3> Corners(const CPatchManager& manager, int32_t id) {
  // GetPoint fills three entries, so the array must have room for all three.
  std::array<CPatchedPoint, 3> corners;
  manager.GetPatch(id).GetPoint(corners.data());
  return corners;
}

TEST(FeatureArchive, PatchesLoadIntoTheEntriesOfTheirIds) {
  // Patch 1 has corners 1, 2, 3 and patch 2 has corners 4, 5, 6; both loads below use this record.
  const std::vector<uint8_t> bytes = PatchRecord({{1, {1, 2, 3}}, {2, {4, 5, 6}}});
  CPatchManager empty;
  {
    CArchive ar(bytes);
    empty.Serialize(ar);
    ASSERT_FALSE(ar.IsFailed()) << ar.GetErrorText();
  }
  const auto loaded = Corners(empty, 2);
  // For an entry that the load creates, only the point IDs come from the record; `first` and
  // `third` stay at -1.
  EXPECT_EQ(loaded[0].first, -1);
  EXPECT_EQ(loaded[0].pointID, 4);
  EXPECT_EQ(loaded[2].third, -1);

  CPatchManager holding;
  CTexturedPatch held;
  CPatchedPoint corners[3];
  // 8, 9 and 10 do not occur among the record's point IDs 1 to 6, so what survives the load can be
  // told from what was read.
  for (CPatchedPoint& c : corners) {
    c.first = 8;
    c.pointID = 9;
    c.third = 10;
  }
  held.SetPoint(corners);
  // ID 2 is also in the record and ID 9 is not, which gives the load one entry to overwrite and
  // one to leave alone.
  holding.SetPatch(held, 2);
  holding.SetPatch(held, 9);
  CArchive ar(bytes);
  holding.Serialize(ar);
  ASSERT_FALSE(ar.IsFailed()) << ar.GetErrorText();
  // Loading merges into the map and does not clear it: held 2 and 9 with archived 1 and 2 make the
  // three entries 1, 2 and 9.
  EXPECT_EQ(holding.GetPatchMapCRef().size(), 3u);
  const auto replaced = Corners(holding, 2);
  // The corner's point ID 9 gives way to the archived 5, while the two values beside it stay.
  EXPECT_EQ(replaced[1].pointID, 5);
  EXPECT_EQ(replaced[1].first, 8);  // carried along, not archived
  EXPECT_EQ(replaced[1].third, 10);
  EXPECT_EQ(Corners(holding, 9)[1].pointID, 9);
  EXPECT_EQ(Corners(holding, 1)[0].pointID, 1);
}

// A CFeatureLine or CFeatureCylinder record with `count` covariance values
// 1, 2, 3, ... and ID 5.
std::vector<uint8_t> RecordWithCovariance(bool cylinder, int32_t count, int written) {
  CFeatureLine line;
  CFeatureCylinder cyl;
  // The part before the covariance is written by the same archive functions the features use, on a
  // default shape, so that only the count and the values are made by hand.
  std::vector<uint8_t> head = cylinder ? Stored([&](CArchive& ar) {
    ArchiveVersion(ar);
    C3DCylinder shape;
    ArchiveSerialize(ar, shape);
    // Empty observations and empty projections, each a marker of 100 and a count of 0.
    ar << int32_t{100} << int32_t{0} << int32_t{100} << int32_t{0};
  })
                                       : Stored([&](CArchive& ar) {
                                           ArchiveVersion(ar);
                                           C3DLineSegment shape;
                                           ArchiveSerialize(ar, shape);
                                           ar << int32_t{100} << int32_t{0} << int32_t{100}
                                              << int32_t{0};
                                         });
  Bytes b;
  // `count` is what the record claims and `written` what really follows; keeping them apart lets a
  // record promise more values than it has.
  b.Append(head).Int(count);
  for (int i = 0; i < written; ++i) b.Real(i + 1);
  // The ID and the flags stand right after the covariance, so a loader that reads too few or too
  // many values takes something else for the ID.
  b.Int(5).Int(1).Int(0).Int(1).Int(1);
  return b.Get();
}

TEST(FeatureArchive, CovarianceCountsThatDoNotFit) {
  // The last two columns are the values expected after loading into a feature that held nines, so
  // a 9 marks a place the record did not fill. With four values a line is full and a cylinder
  // keeps its fifth. The last count, 0x10000000, times 8 bytes is 2147483648, one more than a
  // signed 32-bit int holds, while the record has two values.
  const struct {
    const char* what;
    int32_t count;
    int written;
    bool failed;
    double line[4];
    double cylinder[5];
  } cases[] = {
      {"as written for a line", 4, 4, false, {1, 2, 3, 4}, {1, 2, 3, 4, 9}},
      {"more than the feature holds: the rest is dropped",
       7,
       7,
       false,
       {1, 2, 3, 4},
       {1, 2, 3, 4, 5}},
      {"fewer", 2, 2, false, {1, 2, 9, 9}, {1, 2, 9, 9, 9}},
      {"none", 0, 0, false, {9, 9, 9, 9}, {9, 9, 9, 9, 9}},
      {"negative", -3, 0, false, {9, 9, 9, 9}, {9, 9, 9, 9, 9}},
      {"more than the bytes hold", 0x10000000, 2, true, {9, 9, 9, 9}, {9, 9, 9, 9, 9}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each record is loaded by both classes, since a line holds four values and a cylinder five:
    // with seven in the record the line drops three and the cylinder two.
    for (const bool cylinder : {false, true}) {
      SCOPED_TRACE(cylinder ? "cylinder" : "line");
      const std::vector<uint8_t> bytes = RecordWithCovariance(cylinder, c.count, c.written);
      CArchive ar(bytes);
      double values[5] = {9, 9, 9, 9, 9};
      int32_t id = 0;
      if (cylinder) {
        CFeatureCylinder feature;
        // The nines go into the feature before the load, so what the record does not supply is
        // seen to be kept and not zeroed.
        feature.SetCovar(values);
        feature.Serialize(ar);
        // GetCovar's result is ignored on purpose here: it writes the values out whether or not
        // they count as set.
        feature.GetCovar(values);
        id = feature.GetID();
      } else {
        CFeatureLine feature;
        feature.SetCovar(values);
        feature.Serialize(ar);
        feature.GetCovar(values);
        id = feature.GetID();
      }
      EXPECT_EQ(ar.IsFailed(), c.failed) << ar.GetErrorText();
      // After a refused count the record has not been read to its end, so only the kind of error
      // is checked.
      if (c.failed) {
        EXPECT_EQ(ar.GetError(), EArchiveError::kBadCount);
        continue;
      }
      // Values beyond what the feature holds must still be read past: with a count of 7 all 56
      // bytes are consumed, and only then do the ID and the flags line up.
      EXPECT_EQ(ar.GetBytesLeft(), 0u);
      EXPECT_EQ(id, 5);
      const double* expected = cylinder ? c.cylinder : c.line;
      for (int i = 0; i < (cylinder ? 5 : 4); ++i) EXPECT_EQ(values[i], expected[i]) << i;
    }
  }
}

// A project with every kind of object.
struct WholeProject {
  // The scene's pictures go into the project's own image manager, and `images` is ready before the
  // body starts, because the observations below are taken through it.
  explicit WholeProject(CDataManager& project) : images({true, true}, &project.GetImageManager()) {
    CFeaturePointManager& points = project.GetPointManager();
    for (int32_t id = 1; id <= 3; ++id) {
      // The points lie apart, from (0.1, -0.2, 0.3) for ID 1 to (0.3, -0.2, 0.9) for ID 3, and
      // both images observe the same X.
      const C3DCoordinate X(0.1 * id, -0.2, 0.3 * id, ECS_NONE);
      CFeaturePoint point;
      point.SetObservation(1, images.See(1, X));
      point.SetObservation(2, images.See(2, X));
      // The order matters: the projections are those of the 3D point that this call finds.
      point.CalcPoint3D(images.manager);
      point.CalcProjectPoint2D(images.manager);
      points.SetFeature(point, id);
    }
    // The covariance is no part of a feature's copy: it is set in place.
    points.GetFeaturePtr(2)->SetCovar(C3DVector(0.5, 0.25, 0.125));
    const double lineCovariance[4] = {1, 2, 3, 4.5};
    const double cylinderCovariance[5] = {0, 0, 0, 0, 2};
    project.GetLineManager().SetFeature(*SomeLine(4), 4);
    project.GetLineManager().GetFeaturePtr(4)->SetCovar(lineCovariance);
    project.GetCylinderManager().SetFeature(*SomeCylinder(1), 1);
    project.GetCylinderManager().GetFeaturePtr(1)->SetCovar(cylinderCovariance);
    CPatchManager& patches = project.GetPatchManager();
    CTexturedPatch patch;
    const int32_t a[3] = {1, 2, 3}, b[3] = {3, 2, 1};
    patch.SetPointID(a);
    const C2DCoordinate uv[3] = {P(0, 0), P(1, 0), P(0, 1)};
    // Texture 1 is named before any texture exists; it is the ID that the texture manager gives to
    // the wall picture further down.
    patch.SetCoordinate2D(1, uv);
    // With -1 the manager picks the ID itself: the two patches become 1 and 2, as the reader's
    // output shows.
    patches.SetPatch(patch, -1);
    patch.SetPointID(b);
    // The same patch object is used again, so its texture has to be dropped, or patch 2 would be
    // archived with texture 1.
    patch.ClearTexture();
    patches.SetPatch(patch, -1);
    CTextureManager& textures = project.GetTextureManager();
    CTextureImage wall;
    wall.SetTextureImage("/srv/tex/wall.bmp", 64, 32);
    textures.SetTextureImage(wall, -1);
    textures.SetTextureFolderPath("/srv/tex");
    CFeatureCurve curve;
    // The curve gives the curve manager something to hold; the archive leaves it out, and the
    // tests expect no curves after loading.
    curve.SetObservation(1, CFeatureCurve2D());
    project.GetCurveManager().SetFeature(curve, 1);
  }
  SceneImages images;
};

std::vector<uint8_t> Archived(const CDataManager& project) {
  CArchive ar;
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_TRUE(project.StoreProject(ar));
  return Vec(ar.GetBuffer());
}

TEST(FeatureArchive, AWholeProjectReadsBackEqualAndTheReaderAgrees) {
  auto original = data_test::NewDataManager();
  WholeProject fixture(*original);
  const std::vector<uint8_t> bytes = Archived(*original);

  auto loaded = data_test::NewDataManager();
  loaded->GetCurveManager();
  CArchive ar(bytes);
  ASSERT_TRUE(loaded->LoadProject(ar)) << ar.GetErrorText();
  // Storing the loaded project again must give the same bytes, which compares all that is archived
  // in one step.
  EXPECT_EQ(Archived(*loaded), bytes);
  EXPECT_EQ(loaded->GetPointManager().GetFeatureNum(), 3);
  EXPECT_EQ(loaded->GetCurveManager().GetFeatureNum(), 0);
  // The loaded managers hear each other: a point takes its patches along.
  EXPECT_TRUE(loaded->GetPointManager().Delete(1));
  // Both patches have point 1 as a corner, {1, 2, 3} and {3, 2, 1}, so deleting that one point
  // empties the map.
  EXPECT_TRUE(loaded->GetPatchManager().GetPatchMapCRef().empty());

  const std::string path = fixture.images.folder / "project.arc";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the reader opens it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  const data_test::ReaderRun run = data_test::RunArchiveReader(path);
  // The skip ends the test here, but the checks above have already run and a failure among them
  // still counts.
  if (run.skipped) GTEST_SKIP() << "no /usr/bin/python3";
  ASSERT_EQ(run.status, 0) << run.out;
  // rfind from position 0 can match only at the start, so a result of 0 means the output begins
  // with this text. The class list has no CFeatureCurve, as the curve manager stores none.
  EXPECT_EQ(run.out.rfind("classes C2DCylinderEdge,CDataManager,CFeatureCurveManager,"
                          "CFeatureCylinder,CFeatureCylinderManager,CFeatureLine,"
                          "CFeatureLineManager,CFeaturePoint,CFeaturePointManager,CImageManager,"
                          "CImageObject,CPatchManager,CTextureManager\nmanagers 1111111\n",
                          0),
            0u)
      << run.out;
  // The flags 1011 are valid, flag2, flag3 and flag4 in record order. Values here come from
  // WholeProject, SomeLine and SomeCylinder, so a change to those has to be followed here.
  const std::string tail =
      "point 1 id 1 flags 1011 observed 1,2 projected 1,2 covariance 0,0,0\n"
      "point 2 id 2 flags 1011 observed 1,2 projected 1,2 covariance 0.5,0.25,0.125\n"
      "point 3 id 3 flags 1011 observed 1,2 projected 1,2 covariance 0,0,0\n"
      "line 4 id 4 flags 1011 observed 1 projected 2 covariance 1,2,3,4.5\n"
      "cylinder 1 id 1 flags 1011 observed 1,3 projected 2 covariance 0,0,0,0,2\n"
      "patch 1 corners 1,2,3 texture 1\n"
      "patch 2 corners 3,2,1 texture -1\n"
      "texture_folder /srv/tex\n"
      "texture 1 name wall.bmp size 64x32 path /srv/tex/wall.bmp\n";
  // If the output were shorter than the tail, the unsigned subtraction below would wrap round and
  // substr would throw.
  ASSERT_GE(run.out.size(), tail.size());
  EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
}

TEST(FeatureArchive, DamagedFeatureRecordsAreRefusedAndTheProjectStays) {
  auto original = data_test::NewDataManager();
  WholeProject fixture(*original);
  const std::vector<uint8_t> bytes = Archived(*original);
  // This manager holds a good copy of the project through all the refused loads, and its bytes are
  // compared once at the end.
  auto held = data_test::NewDataManager();
  {
    CArchive ar(bytes);
    ASSERT_TRUE(held->LoadProject(ar));
  }
  // Cuts the archive at every seventh length, from no bytes at all upwards; `n` stays below the
  // full size, so each piece is incomplete and must be refused.
  for (size_t n = 0; n < bytes.size(); n += 7) {
    CArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
    ASSERT_FALSE(held->LoadProject(ar)) << n;
  }
  // An unknown class where the points stand.
  std::vector<uint8_t> unknown = bytes;
  // The tag includes the name's length, 13, so the search cannot stop at CFeaturePointManager,
  // whose length is 20.
  const std::vector<uint8_t> tag = Bytes().NewClass("CFeaturePoint").Get();
  const auto at = std::search(unknown.begin(), unknown.end(), tag.begin(), tag.end());
  ASSERT_NE(at, unknown.end());
  *(at + static_cast<std::ptrdiff_t>(tag.size()) - 1) = 'X';
  // Only the name's last letter has changed, giving CFeaturePoinX. Its length and all that follows
  // are intact, so the class name is the one thing to refuse.
  CArchive ar(unknown);
  EXPECT_FALSE(held->LoadProject(ar));
  EXPECT_EQ(ar.GetError(), EArchiveError::kUnknownClass);
  // The held project must still store the original bytes: neither the cut archives nor the unknown
  // class may leave a part behind.
  EXPECT_EQ(Archived(*held), bytes);
}

}  // namespace
