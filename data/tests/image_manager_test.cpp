// The image manager and its image objects: adding pictures by name and ID,
// the two connection methods, the walk below an image, turning the links
// round a new root, the principal point as the picture turns,
// calibrations, copies and clones.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/image_manager.h"
#include "data/tests/data_test_support.h"

namespace {

using data_test::TestFolder;
using data_test::WritePicture;

// Links are stored as the base type CConnection, so each node is cast back to read its ID. The
// nodes must be image objects: another type would give a null pointer, which is used unchecked.
// The order of the links is kept.
std::vector<int32_t> Ids(const std::vector<CConnection*>& nodes) {
  std::vector<int32_t> ids;
  for (CConnection* n : nodes) ids.push_back(dynamic_cast<CImageObject*>(n)->GetID());
  return ids;
}

// A manager with the pictures 1.bmp .. n.bmp under IDs 1 .. n.
struct Images {
  // Picture i is 4 + i wide and 3 high, so the widths differ and later tests can count on picture
  // 1 being 5 x 3. The method is set before any image or link exists.
  explicit Images(int n, EConnectionMethod method = ECM_TREE) {
    manager.SetConnectionMethod(method);
    for (int i = 1; i <= n; ++i) {
      const std::string path = WritePicture(folder, std::to_string(i) + ".bmp", 4 + i, 3);
      EXPECT_EQ(manager.Add(path.c_str(), -1), i);
    }
  }
  // Dereferences without a check, so the ID must exist in the manager.
  CImageObject& operator[](int32_t id) { return *manager.GetImageObjectPtr(id); }
  // Declared before the manager and so destroyed after it: the folder object outlives the images
  // that refer to its files.
  TestFolder folder;
  CImageManager manager;
};

TEST(ImageManager, AddChoosesIdsAndRefusesNamesAndIdsTaken) {
  TestFolder folder;
  std::filesystem::create_directories(folder / "data");
  std::filesystem::create_directories(folder / "other");
  const std::string a = WritePicture(folder, "data/a.bmp", 8, 6);
  const std::string otherA = WritePicture(folder, "other/a.bmp", 8, 6);
  const std::string b = WritePicture(folder, "data/b.bmp", 8, 6);
  const std::string c = WritePicture(folder, "data/c.bmp", 8, 6);
  // Where the backslash is not a separator, this is one file called x\a.bmp in the folder data.
  // The manager is still expected to read its name as a.bmp.
  const std::string backslashA = WritePicture(folder, "data/x\\a.bmp", 8, 6);
  const std::string d = WritePicture(folder, "data/d.bmp", 8, 6);
  const std::string missing = folder / "data/missing.bmp";
  CImageManager manager;
  // The cases share one manager and must run in this order. The first takes a.bmp and ID 1, which
  // the next three run into; 7 is then given by hand, so the next chosen ID is 8. A result of -1
  // means refused.
  const struct {
    const char* path;
    int32_t id;
    int32_t result;
  } cases[] = {
      {a.c_str(), -1, 1},
      {otherA.c_str(), -1, -1},      // the name a.bmp is taken
      {backslashA.c_str(), -1, -1},  // a name after a backslash too
      {b.c_str(), 1, -1},            // the ID is taken
      {b.c_str(), 7, 7},
      {c.c_str(), -1, 8},
      {nullptr, -1, -1},
      {"", -1, -1},
      {missing.c_str(), -1, -1},
      {d.c_str(), 0, 0},  // any ID but -1 may be given
  };
  for (const auto& k : cases) {
    EXPECT_EQ(manager.Add(k.path, k.id), k.result) << (k.path ? k.path : "null") << " " << k.id;
  }
  // Only the cases with the results 1, 7, 8 and 0 have stored an image; the refused ones must
  // leave nothing behind.
  EXPECT_EQ(manager.GetImageNum(), 4);
  const CImageObject* first = manager.GetImageObjectPtr(1);
  EXPECT_STREQ(first->GetImageName(), "a.bmp");
  EXPECT_STREQ(first->GetImagePath(), a.c_str());
  EXPECT_EQ(first->GetImageManagerPtr(), &manager);
  // Only the header is read; the principal point is the picture's centre.
  EXPECT_FALSE(first->GetImage().IsLoad());
  EXPECT_EQ(first->GetImage().GetWidth(), 8);
  EXPECT_EQ(first->GetCameraParamCRef().GetIntrinsicParam().GetPrincipalPoint(),
            C2DCoordinate(4, 3, ECS_NONE));

  EXPECT_EQ(manager.GetID(b.c_str()), 7);
  std::string upper = b;
  // Changes b.bmp into b.bmP, which must not be found: the lookup respects case.
  upper.back() = 'P';
  EXPECT_EQ(manager.GetID(upper.c_str()), -1);
  EXPECT_EQ(manager.GetID(""), -1);
  EXPECT_EQ(manager.GetID(nullptr), -1);
}

TEST(ImageManager, ImageNames) {
  // Both kinds of slash end a folder, whichever comes last. The flag matters only for a path that
  // ends in one: the name is then empty, or the whole path if the flag is set.
  const struct {
    const char* path;
    bool wholeWhenTrailing;
    const char* name;
  } cases[] = {
      {"/data/a.jpg", false, "a.jpg"},
      {"C:\\data\\a.jpg", false, "a.jpg"},
      {"d/x\\y/z.bmp", false, "z.bmp"},
      {"plain.bmp", false, "plain.bmp"},
      {"/data/", false, ""},
      {"/data/", true, "/data/"},
      {"C:\\data\\", true, "C:\\data\\"},
      {"", true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(data::ImageNameOf(c.path, c.wholeWhenTrailing), c.name) << c.path;
}

TEST(ImageManager, TreeMethodRefusesSecondParentsCyclesAndParentsOfTheRoot) {
  Images images(5);
  CImageManager& m = images.manager;
  ASSERT_TRUE(m.Connect(1, 2));
  ASSERT_TRUE(m.Connect(2, 3));
  EXPECT_TRUE(images[1].IsRoot());  // the first link's parent
  const struct {
    // With the links 1 to 2 to 3 in place, {3, 1} would close a cycle, {4, 2} give image 2 a
    // second parent, {4, 1} give the root a parent and {4, 4} link an image to itself. The last
    // two pairs name image 9, which does not exist.
    int32_t parent, child;
  } refused[] = {{3, 1}, {4, 2}, {4, 1}, {4, 4}, {1, 9}, {9, 1}};
  for (const auto& r : refused)
    EXPECT_FALSE(m.Connect(r.parent, r.child)) << r.parent << "->" << r.child;
  // Image 4 took part in three refused links and can still be connected, so a refusal leaves no
  // half-made link.
  EXPECT_TRUE(m.Connect(3, 4));
  EXPECT_EQ(Ids(images[4].GetParent()), std::vector<int32_t>{3});
  EXPECT_TRUE(m.Disconnect(3, 4));
  EXPECT_FALSE(m.Disconnect(3, 4));
  EXPECT_FALSE(images[4].IsParent());
}

TEST(ImageManager, NetworkMethodRefusesRepeatsOppositesAndSelfLinks) {
  Images images(3, ECM_NETWORK);
  CImageManager& m = images.manager;
  ASSERT_TRUE(m.Connect(1, 2));
  // Two images can share one link at most, whichever way it runs. Even without the tree's rules, 2
  // to 1 is refused once 1 to 2 exists.
  EXPECT_FALSE(m.Connect(2, 1));
  EXPECT_FALSE(m.Connect(1, 2));
  EXPECT_FALSE(m.Connect(1, 1));
  EXPECT_TRUE(m.Connect(3, 2));  // a second parent is fine here
  EXPECT_FALSE(m.Connect(2, 3));
}

TEST(ImageManager, TheWalkBelowAnImageListsItsLinksBreadthFirst) {
  Images images(4);
  CImageManager& m = images.manager;
  ASSERT_TRUE(m.Connect(1, 2));
  ASSERT_TRUE(m.Connect(1, 3));
  ASSERT_TRUE(m.Connect(2, 4));
  // The list is flat and has to be read in pairs of parent and child: 1-2, 1-3, 2-4. Both links of
  // image 1 come before the one of image 2, which makes the walk breadth-first.
  EXPECT_EQ(m.GetConnectedImageIDVecCRef(1), (std::vector<int32_t>{1, 2, 1, 3, 2, 4}));
  EXPECT_EQ(m.GetConnectedImageIDVecCRef(2), (std::vector<int32_t>{2, 4}));
  EXPECT_TRUE(m.GetConnectedImageIDVecCRef(4).empty());
  // An unknown ID gives the same empty list as an image without children, so the caller cannot
  // tell the two apart here.
  EXPECT_TRUE(m.GetConnectedImageIDVecCRef(99).empty());
}

TEST(ImageManager, AnImageReachedTwiceIsExpandedOnce) {
  Images images(4, ECM_NETWORK);
  CImageManager& m = images.manager;
  for (auto [p, c] : {std::pair{1, 2}, {1, 3}, {2, 4}, {3, 4}}) ASSERT_TRUE(m.Connect(p, c));
  // Image 4 is reached through 2 and through 3, and both links appear, because the list records
  // links and not images. A caller collecting images has to remove such repeats.
  EXPECT_EQ(m.GetConnectedImageIDVecCRef(1), (std::vector<int32_t>{1, 2, 1, 3, 2, 4, 3, 4}));
}

TEST(ImageManager, SetRootImageTurnsTheLinksAboveIt) {
  Images images(3);
  CImageManager& m = images.manager;
  ASSERT_TRUE(m.Connect(1, 2));
  ASSERT_TRUE(m.Connect(2, 3));
  // The chain 1 to 2 to 3 becomes 3 to 2 to 1: each link on the way up from the new root is
  // reversed, and the root mark moves from image 1 to image 3.
  EXPECT_TRUE(m.SetRootImage(3));
  EXPECT_TRUE(images[3].IsRoot());
  EXPECT_FALSE(images[1].IsRoot());
  EXPECT_EQ(Ids(images[3].GetChild()), std::vector<int32_t>{2});
  EXPECT_EQ(Ids(images[2].GetChild()), std::vector<int32_t>{1});
  EXPECT_FALSE(images[3].IsParent());
  EXPECT_FALSE(images[1].IsChild());
  // An absent ID: true, nothing changes.
  EXPECT_TRUE(m.SetRootImage(42));
  EXPECT_TRUE(images[3].IsRoot());
  // Only the root mark goes; the reversed links stay as they are.
  m.InitializeRootImage();
  EXPECT_FALSE(images[3].IsRoot());
  EXPECT_EQ(Ids(images[3].GetChild()), std::vector<int32_t>{2});
}

TEST(ImageObject, SetRotationAngleTurnsThePrincipalPoint) {
  CImage picture;
  ASSERT_TRUE(picture.Create(CPixelArray(640, 480)));
  // The point (10, 20) in a 640 x 480 picture: 90 gives (640 - 20, 10) = (620, 10), 180 gives (640
  // - 10, 480 - 20) = (630, 460) and 270 gives (20, 480 - 10) = (20, 470). The angles 360 and -1
  // are out of range and change neither the point nor the stored angle.
  const struct {
    double angle;
    double x, y;
    double stored;
  } cases[] = {
      {90, 620, 10, 90}, {180, 630, 460, 180}, {270, 20, 470, 270},
      {0, 10, 20, 0},    {360, 10, 20, 30},    {-1, 10, 20, 30},
  };
  for (const auto& c : cases) {
    CImageObject image;
    image.SetImage(picture);
    CCameraParam camera;
    camera.GetIntrinsicParam().SetPrincipalPoint(C2DCoordinate(10, 20, ECS_DIGITAL));
    image.SetCameraParam(camera);
    // A stored 30 is what a refused angle must leave behind; starting from 0, a refusal would look
    // the same as setting 0.
    image.SetRotationAngle(30);
    // The camera is set again so that each case starts from (10, 20), whatever the turn by 30 did
    // to the point.
    camera.GetIntrinsicParam().SetPrincipalPoint(C2DCoordinate(10, 20, ECS_DIGITAL));
    image.SetCameraParam(camera);
    image.SetRotationAngle(c.angle);
    const C2DCoordinate& p = image.GetCameraParamCRef().GetIntrinsicParam().GetPrincipalPoint();
    EXPECT_NEAR(p.GetData(0), c.x, 1e-4) << c.angle;
    EXPECT_NEAR(p.GetData(1), c.y, 1e-4) << c.angle;
    EXPECT_EQ(p.GetCoordinateSystem(), ECS_DIGITAL);
    EXPECT_EQ(image.GetRotationAngle(), c.stored) << c.angle;
  }
}

TEST(ImageObject, CopyLeavesTheTargetsLinksAndEmptiesItsIdLists) {
  Images images(3);
  // Gives the target a parent, which must still be there after the copy: links belong to the
  // object's place in the tree and not to its content.
  images.manager.Connect(1, 2);
  CImageObject& source = images[3];
  // Source and target both start with a filled ID list of a different kind, so the empty lists at
  // the end show that nothing is copied and nothing old is kept.
  source.SetPointID({4, 5});
  source.SetOptimizedFlg(true);
  source.SetRotationAngle(90);
  CImageObject& target = images[2];
  target.SetLineID({9});
  source.Copy(target);
  // The ID travels with the copy, so the object fetched under 2 now reports 3.
  EXPECT_EQ(target.GetID(), 3);
  EXPECT_STREQ(target.GetImageName(), "3.bmp");
  EXPECT_TRUE(target.IsOptimized());
  EXPECT_EQ(target.GetRotationAngle(), 90);
  EXPECT_EQ(target.GetImageManagerPtr(), &images.manager);
  EXPECT_EQ(Ids(target.GetParent()), std::vector<int32_t>{1});
  EXPECT_TRUE(target.GetPointIDCVec().empty());
  EXPECT_TRUE(target.GetLineIDCVec().empty());
  // Copying onto itself must do nothing; otherwise the step that empties the target's lists would
  // lose the source's own.
  source.Copy(source);
  EXPECT_EQ(source.GetPointIDCVec(), (std::vector<int32_t>{4, 5}));
}

TEST(ImageObject, ReloadLoadsThePixelsAndAppliesTheCorrectionsAgain) {
  Images images(1);
  CImageObject& image = images[1];
  ASSERT_FALSE(image.GetImage().IsLoad());
  CCorrectionParam correction;
  correction.SetR(30);
  // The correction is set while no pixels are loaded. ReloadImage has to carry it across the
  // loading and apply it to the fresh pixels.
  image.GetImage().SetCorrectionParam(correction);
  EXPECT_TRUE(image.ReloadImage());
  EXPECT_TRUE(image.GetImage().IsLoad());
  EXPECT_EQ(image.GetImage().GetCorrectionParam().GetR(), 30);
  const unsigned char red = img_test::Pattern(5, 3).GetR(1, 1);
  // The corrected value stops at 255: a red of 250 becomes 255 and not 280, which would not fit
  // into a byte.
  EXPECT_EQ(image.GetImage().GetR(1, 1), std::min(255, red + 30));
  image.UnloadImage();
  EXPECT_FALSE(image.GetImage().IsLoad());
  // Unloading drops the pixels and keeps the path, so the image can be loaded again later.
  EXPECT_STREQ(image.GetImage().GetFilePath(), image.GetImagePath());

  // A failed load must not leave a path behind. With the path still empty, ReloadImage has nothing
  // to load and fails too.
  CImageObject missing;
  EXPECT_FALSE(missing.LoadImageA(nullptr, true));
  EXPECT_FALSE(missing.LoadImageA((images.folder / "none.bmp").c_str(), true));
  EXPECT_STREQ(missing.GetImagePath(), "");
  EXPECT_FALSE(missing.ReloadImage());
}

TEST(ImageManager, CalibrationsAreAssignedAndCleared) {
  Images images(2);
  CImageManager& m = images.manager;
  ASSERT_EQ(m.Add(WritePicture(images.folder, "zero.bmp", 6, 4).c_str(), 0), 0);
  CImageManager::SCalibrationParam lens{CIntrinsicParam(C2DCoordinate(100, 50, ECS_DIGITAL), 900),
                                        "lens"};
  // Calibration IDs follow the same scheme as image IDs: -1 gives 1 in an empty map, a taken ID is
  // refused with -1, and after 4 the next choice is 5.
  EXPECT_EQ(m.AddCalibrationParam(lens, -1), 1);
  EXPECT_EQ(m.AddCalibrationParam(lens, 1), -1);
  EXPECT_EQ(m.AddCalibrationParam(lens, 4), 4);
  EXPECT_EQ(m.AddCalibrationParam(lens, -1), 5);
  EXPECT_EQ(m.GetCalibrationNum(), 3);

  EXPECT_FALSE(m.SetCalibratedImage(0, 1));  // an image under ID 0 is stored but not calibrated
  // Calibrations 0 and 2 do not exist, and neither does image 9, so these three calls fail for
  // want of one side of the pair.
  EXPECT_FALSE(m.SetCalibratedImage(1, 0));
  EXPECT_FALSE(m.SetCalibratedImage(1, 2));
  EXPECT_FALSE(m.SetCalibratedImage(9, 1));
  EXPECT_TRUE(m.SetCalibratedImage(1, 4));
  EXPECT_TRUE(m.SetCalibratedImage(2, 1));
  // A reference into the image's own camera, kept so that the checks after the deletion below read
  // the changed values.
  const CIntrinsicParam& in = images[1].GetCameraParamCRef().GetIntrinsicParam();
  EXPECT_EQ(images[1].GetCalibrationID(), 4);
  EXPECT_EQ(in.GetFocalLength(), 900);
  EXPECT_TRUE(in.IsFixedIntrinsicParam());
  EXPECT_EQ(in.GetPrincipalPoint(), C2DCoordinate(100, 50, ECS_NONE));

  EXPECT_FALSE(m.DeleteCalibrationParam(0));
  EXPECT_FALSE(m.DeleteCalibrationParam(3));
  // Deleting a calibration also releases the images that use it. Image 1 loses the ID and the
  // fixed mark, and its principal point returns to the centre of the 5 x 3 picture, (2.5, 1.5).
  // The focal length of 900 stays, and image 2, which uses calibration 1, is not touched.
  EXPECT_TRUE(m.DeleteCalibrationParam(4));
  EXPECT_EQ(images[1].GetCalibrationID(), -1);
  EXPECT_FALSE(in.IsFixedIntrinsicParam());
  EXPECT_EQ(in.GetFocalLength(), 900);
  EXPECT_EQ(in.GetPrincipalPoint(), C2DCoordinate(2.5, 1.5, ECS_NONE));
  EXPECT_EQ(images[2].GetCalibrationID(), 1);

  CImageManager::SCalibrationParam read;
  EXPECT_TRUE(m.GetCalibrationParam(5, read));
  EXPECT_EQ(read.text, "lens");
  // This changes the local copy only; the stored calibration follows when it is set again. Setting
  // works on existing IDs and does not create one, so 6 is refused.
  read.text = "changed";
  EXPECT_TRUE(m.SetCalibrationParam(5, read));
  EXPECT_FALSE(m.SetCalibrationParam(6, read));
  EXPECT_EQ(m.GetCalibrationMapCRef().at(5).text, "changed");
  m.DeleteAllCalibrationParam();
  EXPECT_EQ(m.GetCalibrationNum(), 0);
  EXPECT_EQ(images[2].GetCalibrationID(), -1);
  // Initialize keeps the calibrations.
  m.AddCalibrationParam(lens, -1);
  m.Initialize();
  EXPECT_EQ(m.GetImageNum(), 0);
  EXPECT_EQ(m.GetCalibrationNum(), 1);
}

TEST(ImageManager, CloneCopiesImagesRootAndLinksIntoItsTarget) {
  Images images(4);
  CImageManager& m = images.manager;
  ASSERT_TRUE(m.Connect(1, 2));
  ASSERT_TRUE(m.Connect(1, 3));
  ASSERT_TRUE(m.Connect(3, 4));
  images[2].SetRotationAngle(90);
  images[3].SetOptimizedFlg(true);
  m.AddCalibrationParam(CImageManager::SCalibrationParam{CIntrinsicParam(), "c"}, -1);
  // The target cannot read picture 4 any more: it is left out.
  std::filesystem::remove(images[4].GetImagePath());

  CImageManager target;
  // Image 9 is there to be removed: a clone replaces the target's images and does not add to them.
  target.Add(WritePicture(images.folder, "old.bmp", 4, 4).c_str(), 9);
  m.Clone(target);
  // Of the four images, 4 is missing because the target opens the picture files itself, and that
  // file is gone.
  EXPECT_EQ(target.GetImageNum(), 3);
  EXPECT_FALSE(target.IsExist(9));
  EXPECT_FALSE(target.IsExist(4));
  for (const auto& [id, image] : target.GetImageObjectMapCRef()) {
    EXPECT_EQ(image->GetImageManagerPtr(), &target) << id;
    // The target must own separate objects. Shared ones would point back to the wrong manager.
    EXPECT_NE(image, m.GetImageObjectPtr(id));
    EXPECT_STREQ(image->GetImagePath(), m.GetImageObjectPtr(id)->GetImagePath());
  }
  EXPECT_TRUE(target.GetImageObjectPtr(1)->IsRoot());
  EXPECT_EQ(target.GetImageObjectPtr(2)->GetRotationAngle(), 90);
  EXPECT_TRUE(target.GetImageObjectPtr(3)->IsOptimized());
  // The links among the copied images are rebuilt in their old order. The link from 3 to 4 cannot
  // be, as the target has no image 4.
  EXPECT_EQ(Ids(target.GetImageObjectPtr(1)->GetChild()), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(target.GetCalibrationNum(), 1);

  // Onto itself: nothing changes.
  m.Clone(m);
  // Image 4 is still present although its file is gone, so cloning onto itself neither cleared the
  // images nor read the files again.
  EXPECT_EQ(m.GetImageNum(), 4);
  EXPECT_EQ(Ids(images[3].GetChild()), std::vector<int32_t>{4});
}

}  // namespace
