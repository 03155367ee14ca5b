// The feature interface and the feature managers' shape, through a test
// feature of points: observations and projections by image, clones, the
// template's archive record, features dropped with a deleted image and the
// notices that follow, and merging two features.
#include <gtest/gtest.h>

#include "data/data_manager.h"
#include "data/feature_base.h"
#include "data/feature_manager_base.h"
#include "data/image_manager.h"
#include "data/tests/data_test_support.h"

namespace {

using PointBase = CFeatureBase<C3DPoint, C2DCoordinate, C2DCoordinate>;

// A feature with a field of its own that its Initialize clears, as the
// feature classes clear their covariance.
class TestPoint : public PointBase {
 public:
  // Passing an ID here does not make it the feature's ID: TestPoint(12) still reports -1, as the
  // first test checks. SetID or a manager's SetFeature assigns it.
  explicit TestPoint(int32_t id = -1) : PointBase(id) {}
  void Initialize() override {
    // The base call resets the ID, the observations and the flags; without it an override would
    // clear its own field only.
    PointBase::Initialize();
    extra = 0;
  }
  // The field needs its own initialiser: a virtual call made while the base is being constructed
  // would not reach this class's Initialize.
  int extra = 0;
  bool Flag2() const { return m_flag2; }
  bool Flag3() const { return m_flag3; }
  // Writes the protected flags directly. There is no getter for m_flag4 here; only the archive
  // record shows it.
  void SetFlags(bool f2, bool f3, bool f4) {
    m_flag2 = f2;
    m_flag3 = f3;
    m_flag4 = f4;
  }
};

// A point manager: drops images on notice and tells the others about each
// point it deletes.
class TestPointManager : public CFeatureManagerBase<TestPoint> {
 public:
  using CFeatureManagerBase::CFeatureManagerBase;
  // The sender is ignored and the base does the filtering, so this manager may safely hear the
  // point notices that it sends itself.
  void Update(const CDataObserverInfo& info, CDataSubject*) override { DeleteImageOnNotice(info); }
  bool Delete(int32_t id) override {
    // The point is removed before anyone is told, and an unknown ID ends here, so observers hear
    // only of points that are really gone. A manager without an owner deletes silently.
    if (!CFeatureManagerBase::Delete(id)) return false;
    if (m_pOwner != nullptr) {
      CDataObserverInfo info;
      info.SetInfo(EOIK_FEATURE_POINT_DELETED, {id});
      m_pOwner->Notify(info);
    }
    return true;
  }
};

// Stands for the patch manager: records the points it is told are gone.
class PointNoticeRecorder : public CDataObserver {
 public:
  void Update(const CDataObserverInfo& info, CDataSubject*) override {
    EObserverInfoKind kind;
    std::vector<int32_t> ids;
    info.GetInfo(kind, ids);
    // Appending keeps the order of arrival, since one image deletion can bring several notices.
    if (kind == EOIK_FEATURE_POINT_DELETED) deleted.insert(deleted.end(), ids.begin(), ids.end());
  }
  std::vector<int32_t> deleted;
};

C2DCoordinate P(double x, double y) { return C2DCoordinate(x, y, ECS_DIGITAL); }

TEST(Feature, ANewFeatureIsEmpty) {
  TestPoint f(12);
  EXPECT_EQ(f.GetID(), -1);
  EXPECT_EQ(f.GetObservationNum(), 0);
  EXPECT_EQ(f.GetProjectionNum(), 0);
  EXPECT_TRUE(f.GetObservedImageIDVec().empty());
  EXPECT_TRUE(f.GetProjectedImageIDVec().empty());
  EXPECT_FALSE(f.Is3DShapeValid());
  EXPECT_FALSE(f.Flag2());
  // A new feature has flag 3 on and flag 2 off; Initialize returns to the same values.
  EXPECT_TRUE(f.Flag3());
  EXPECT_FALSE(f.Check(0));
  EXPECT_FALSE(f.Check(-7));
  EXPECT_EQ(f.GetRuntimeClass(), RUNTIME_CLASS(CObject));
}

TEST(Feature, ObservationsAndProjectionsByImage) {
  TestPoint f;
  EXPECT_TRUE(f.SetObservation(7, P(1, 1)));
  // The address is kept to show that a second SetObservation for image 7 overwrites the stored
  // point. A caller holding this pointer sees the new value.
  const C2DCoordinate* stored = f.GetObservationPtr(7);
  EXPECT_TRUE(f.SetObservation(7, P(2, 3)));
  EXPECT_EQ(f.GetObservationNum(), 1);
  EXPECT_EQ(f.GetObservationPtr(7), stored);  // assigned in place
  EXPECT_EQ(*stored, P(2, 3));
  // The images are added as 7, 2, 5 and listed as 2, 5, 7: the order is by ID, not by insertion.
  f.SetObservation(2, P(0, 0));
  f.SetObservation(5, P(0, 0));
  EXPECT_EQ(f.GetObservedImageIDVec(), (std::vector<int32_t>{2, 5, 7}));

  // The failed lookup must leave the caller's value alone, hence a start value that is not stored
  // anywhere.
  C2DCoordinate out = P(9, 9);
  EXPECT_FALSE(f.GetObservation(4, out));
  EXPECT_EQ(out, P(9, 9));
  EXPECT_TRUE(f.GetObservation(7, out));
  EXPECT_EQ(out, P(2, 3));
  EXPECT_FALSE(f.DeleteObservation(4));
  EXPECT_TRUE(f.DeleteObservation(5));
  EXPECT_FALSE(f.IsObservedInImage(5));
  EXPECT_EQ(f.GetObservationPtr(5), nullptr);

  // Observations and projections are kept apart: image 3 gets the one without the other.
  EXPECT_TRUE(f.SetProjection(3, P(4, 4)));
  EXPECT_TRUE(f.IsProjectedInImage(3));
  EXPECT_FALSE(f.IsObservedInImage(3));
  EXPECT_TRUE(f.GetProjection(3, out));
  EXPECT_EQ(out, P(4, 4));
  EXPECT_TRUE(f.DeleteProjection(3));
  EXPECT_FALSE(f.DeleteProjection(3));

  f.Set3DShape(C3DPoint(C3DCoordinate(1, 2, 3, ECS_NONE)));
  EXPECT_TRUE(f.Is3DShapeValid());
  // Clearing reports true even when there is no shape left, so the result does not tell whether
  // one existed.
  EXPECT_TRUE(f.Clear3DShape());
  EXPECT_TRUE(f.Clear3DShape());
  EXPECT_FALSE(f.Is3DShapeValid());
  EXPECT_EQ(f.Get3DShapeCRef().GetPoint(), C3DCoordinate());
}

TEST(Feature, CloneMakesAnEqualCopyAndNothingOntoItself) {
  TestPoint source;
  source.SetID(4);
  source.SetObservation(1, P(1, 1));
  source.SetObservation(3, P(3, 3));
  source.SetProjection(1, P(1.5, 1));
  source.Set3DShape(C3DPoint(C3DCoordinate(5, 6, 7, ECS_NONE)));
  // Flag 2 on and flag 3 off are both the reverse of a new feature's values, so the target can
  // only show them if they were copied.
  source.SetFlags(true, false, false);
  source.extra = 5;

  TestPoint target;
  // These entries are in images the source does not have. They must vanish, because a clone
  // replaces the target's content and does not merge into it.
  target.SetObservation(2, P(2, 2));
  target.SetProjection(8, P(8, 8));
  target.extra = 9;
  source.Clone(target);
  EXPECT_EQ(target.GetID(), 4);
  EXPECT_EQ(target.GetObservedImageIDVec(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(target.GetProjectedImageIDVec(), std::vector<int32_t>{1});
  // Equal values at different addresses: the target has its own storage, and later changes to one
  // feature do not reach the other.
  EXPECT_NE(target.GetObservationPtr(1), source.GetObservationPtr(1));
  EXPECT_EQ(*target.GetObservationPtr(3), P(3, 3));
  EXPECT_TRUE(target.Is3DShapeValid());
  EXPECT_EQ(target.Get3DShapeCRef().GetPoint(), C3DCoordinate(5, 6, 7, ECS_NONE));
  EXPECT_TRUE(target.Flag2());
  EXPECT_FALSE(target.Flag3());
  EXPECT_EQ(target.extra, 0);  // the target's own Initialize ran; the field is not cloned

  // Cloning initialises its target first, so without a check for the same object the source would
  // be wiped. The 5 still in extra shows that Initialize did not run.
  source.Clone(source);
  EXPECT_EQ(source.GetObservationNum(), 2);
  EXPECT_EQ(source.GetID(), 4);
  EXPECT_EQ(source.extra, 5);

  source.Initialize();
  EXPECT_EQ(source.GetID(), -1);
  EXPECT_EQ(source.GetObservationNum(), 0);
  EXPECT_FALSE(source.Flag2());
  EXPECT_TRUE(source.Flag3());
}

TEST(Feature, TheTemplateRecordKeepsTheFlagsOnLoading) {
  TestPoint f;
  f.SetID(31);
  f.SetFlags(true, false, true);
  f.Set3DShape(C3DPoint());
  CArchive out;
  f.Serialize(out);
  // After the ID 31 the record ends in 1, 0, 1, which matches flags 2, 3 and 4 as set above.
  EXPECT_EQ(data_test::Vec(out.GetBuffer()),
            data_test::Bytes().Int(100).Int(31).Int(1).Int(1).Int(0).Int(1).Get());

  TestPoint read;
  CArchive in(out.GetBuffer());
  read.Serialize(in);
  EXPECT_FALSE(in.IsFailed());
  EXPECT_EQ(read.GetID(), 31);
  // The record was written by a feature with a valid shape, flag 2 on and flag 3 off. The reader
  // takes the ID but stays as it was, so these states do not survive saving and loading through
  // the template alone.
  EXPECT_FALSE(read.Is3DShapeValid());
  EXPECT_FALSE(read.Flag2());
  EXPECT_TRUE(read.Flag3());
}

TEST(FeatureManager, SetFeatureChoosesIdsAndOverwritesInPlace) {
  TestPointManager manager;
  TestPoint f;
  f.SetObservation(1, P(1, 1));
  EXPECT_EQ(manager.SetFeature(f, -1), 1);
  EXPECT_EQ(manager.SetFeature(f, 5), 5);
  // The chosen ID is one above the highest, so after 5 comes 6 and the gap from 2 to 4 is not
  // filled.
  EXPECT_EQ(manager.SetFeature(f, -1), 6);
  TestPoint* stored = manager.GetFeaturePtr(5);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetID(), 5);
  f.SetObservation(2, P(2, 2));
  EXPECT_EQ(manager.SetFeature(f, 5), 5);
  EXPECT_EQ(manager.GetFeaturePtr(5), stored);
  EXPECT_EQ(stored->GetObservationNum(), 2);
  EXPECT_EQ(manager.GetFeatureNum(), 3);
  EXPECT_EQ(manager.GetFeatureNumInImage(2), 1);
  EXPECT_EQ(manager.GetFeatureIDVecInImage(1), (std::vector<int32_t>{1, 5, 6}));
  EXPECT_EQ(manager.GetFeaturePtr(4), nullptr);
  EXPECT_FALSE(manager.Delete(4));
  EXPECT_TRUE(manager.Delete(6));
  // With 6 deleted the highest ID is 5 again, so 6 is given out a second time. An ID kept after a
  // deletion may thus come to mean another feature.
  EXPECT_EQ(manager.SetFeature(f, -1), 6);

  TestPointManager copy;
  copy.SetFeature(f, 40);
  manager.Clone(copy);
  EXPECT_EQ(copy.GetFeatureNum(), 3);
  EXPECT_EQ(copy.GetFeaturePtr(40), nullptr);
  // The copy holds features of its own, so deleting one in either manager does not leave the other
  // with a dead pointer.
  EXPECT_NE(copy.GetFeaturePtr(5), stored);
  EXPECT_EQ(copy.GetFeaturePtr(5)->GetObservationNum(), 2);
  manager.Clone(manager);
  EXPECT_EQ(manager.GetFeatureNum(), 3);
  manager.Initialize();
  EXPECT_EQ(manager.GetFeatureNum(), 0);
}

TEST(FeatureManager, UnifyMovesObservationsOfDisjointFeatures) {
  TestPointManager manager;
  TestPoint a, b, c;
  a.SetObservation(1, P(1, 1));
  b.SetObservation(2, P(2, 2));
  b.SetObservation(4, P(4, 4));
  c.SetObservation(2, P(0, 0));
  manager.SetFeature(a, 1);
  manager.SetFeature(b, 2);
  manager.SetFeature(c, 3);
  // A feature holds one observation per image, so joining these two would lose one of the points
  // in image 2. The refusal leaves both features as they were.
  EXPECT_FALSE(manager.UnifyFeature(2, 3));  // both seen in image 2
  EXPECT_FALSE(manager.UnifyFeature(1, 9));
  EXPECT_FALSE(manager.UnifyFeature(1, 1));
  // The first ID survives with the images of both, 1, 2 and 4, and the second ID disappears.
  EXPECT_TRUE(manager.UnifyFeature(1, 2));
  EXPECT_EQ(manager.GetFeaturePtr(2), nullptr);
  EXPECT_EQ(manager.GetFeaturePtr(1)->GetObservedImageIDVec(), (std::vector<int32_t>{1, 2, 4}));
}

TEST(FeatureManager, ADeletedImageTakesItsOnlyPointsAndTheNoticesFollowInOneCall) {
  data_test::TestFolder folder;
  auto project = data_test::NewDataManager();
  CImageManager& images = project->GetImageManager();
  ASSERT_EQ(images.Add(data_test::WritePicture(folder, "a.bmp", 4, 4).c_str(), 4), 4);
  // The owner passed here is where the manager sends its notices, while Attach below is what lets
  // it receive them. The chain under test needs both.
  TestPointManager points(project.get());
  PointNoticeRecorder patches;
  project->Attach(&points);
  project->Attach(&patches);
  TestPoint only4, also5, other;
  only4.SetObservation(4, P(1, 1));
  only4.SetProjection(4, P(1, 1));
  also5.SetObservation(4, P(2, 2));
  also5.SetObservation(5, P(2, 2));
  also5.SetProjection(4, P(2, 2));
  other.SetObservation(6, P(3, 3));
  points.SetFeature(only4, 1);
  points.SetFeature(also5, 2);
  points.SetFeature(other, 3);
  // A second point seen only in image 4 makes the deletion produce two notices, 1 and 7, so their
  // order can be checked.
  points.SetFeature(only4, 7);

  // Inside this one call the project tells the point manager, which deletes points 1 and 7 and
  // notifies the same project for each. The recorder thus hears of them while the image notice is
  // still being delivered. Point 2 keeps image 5 and is not reported.
  EXPECT_TRUE(images.Delete(4));
  EXPECT_EQ(points.GetFeatureNum(), 2);
  EXPECT_EQ(points.GetFeaturePtr(1), nullptr);
  EXPECT_EQ(points.GetFeaturePtr(2)->GetObservedImageIDVec(), std::vector<int32_t>{5});
  EXPECT_EQ(points.GetFeaturePtr(2)->GetProjectionNum(), 0);
  EXPECT_EQ(patches.deleted, (std::vector<int32_t>{1, 7}));

  // Notices of other kinds, or with more than one ID, change nothing.
  CDataObserverInfo info;
  // Point 2 is now seen only in image 5 and point 3 only in image 6, so acting on this notice
  // would remove both.
  info.SetInfo(EOIK_IMAGE_DELETED, {5, 6});
  project->Notify(info);
  info.SetInfo(EOIK_FEATURE_POINT_DELETED, {5});
  project->Notify(info);
  EXPECT_EQ(points.GetFeatureNum(), 2);
  // The observers are destroyed before the project, being declared after it. Detaching first keeps
  // the project from holding pointers to dead objects.
  project->Detach(&points);
  project->Detach(&patches);
}

}  // namespace
