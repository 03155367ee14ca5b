// Notices and the data manager: attaching and detaching observers, the
// notice of a deleted image, the managers made on first request, and the
// archive record of a notice.
#include <gtest/gtest.h>

#include "data/archive_serialize.h"
#include "data/data_manager.h"
#include "data/image_manager.h"
#include "data/observer.h"
#include "data/tests/data_test_support.h"

namespace {

// Records every notice it gets.
class RecordingObserver : public CDataObserver {
 public:
  // Notices and subjects grow together, so notices[i] and subjects[i] come from the same call.
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override {
    EObserverInfoKind kind;
    std::vector<int32_t> ids;
    info.GetInfo(kind, ids);
    notices.push_back({kind, ids});
    subjects.push_back(subject);
  }
  struct Notice {
    EObserverInfoKind kind;
    std::vector<int32_t> ids;
  };
  std::vector<Notice> notices;
  std::vector<CDataSubject*> subjects;
};

CDataObserverInfo Info(EObserverInfoKind kind, std::vector<int32_t> ids) {
  CDataObserverInfo info;
  info.SetInfo(kind, ids);
  return info;
}

TEST(Subject, AnObserverAttachedTwiceIsCalledTwiceAndDetachedAtOnce) {
  CDataSubject subject;
  RecordingObserver observer;
  RecordingObserver other;
  // Attach returns the number of entries after the attachment, and the same observer counts again:
  // 1, 2, 3.
  EXPECT_EQ(subject.Attach(&observer), 1);
  EXPECT_EQ(subject.Attach(&other), 2);
  EXPECT_EQ(subject.Attach(&observer), 3);
  subject.Notify(Info(EOIK_IMAGE_DELETED, {4}));
  EXPECT_EQ(observer.notices.size(), 2u);
  EXPECT_EQ(other.notices.size(), 1u);
  // Notify got nothing but the notice here, and the observers then see a null subject.
  EXPECT_EQ(observer.subjects[0], nullptr);

  // One Detach drops both entries of the observer: the next notice leaves it at 2 and brings the
  // other, still attached, from 1 to 2.
  subject.Detach(&observer);
  subject.Notify(Info(EOIK_NONE, {}));
  EXPECT_EQ(observer.notices.size(), 2u);
  EXPECT_EQ(other.notices.size(), 2u);
  // Detaching what is not attached changes nothing.
  subject.Detach(&observer);
  EXPECT_EQ(subject.Attach(&observer), 2);
}

TEST(ObserverInfo, OnlyTheImageNoticeSurvivesTheArchive) {
  // `code` is the number the record holds for `kind`, and `read` the kind that comes back. A
  // deleted feature point is stored as 0, just like EOIK_NONE, so its kind is lost while its IDs
  // survive.
  const struct {
    EObserverInfoKind kind;
    int32_t code;
    EObserverInfoKind read;
  } cases[] = {
      {EOIK_IMAGE_DELETED, 1, EOIK_IMAGE_DELETED},
      {EOIK_FEATURE_POINT_DELETED, 0, EOIK_NONE},
      {EOIK_NONE, 0, EOIK_NONE},
  };
  for (const auto& c : cases) {
    CDataObserverInfo info = Info(c.kind, {3, -1, 8});
    CArchive out;
    info.Serialize(out);
    // The record is 100, the code, 100, the count of IDs and then the IDs themselves.
    EXPECT_EQ(data_test::Vec(out.GetBuffer()),
              data_test::Bytes().Int(100).Int(c.code).Int(100).Int(3).Int(3).Int(-1).Int(8).Get());
    CArchive in(out.GetBuffer());
    CDataObserverInfo read;
    read.Serialize(in);
    EObserverInfoKind kind;
    std::vector<int32_t> ids;
    read.GetInfo(kind, ids);
    EXPECT_EQ(kind, c.read);
    EXPECT_EQ(ids, (std::vector<int32_t>{3, -1, 8}));
  }
}

TEST(DataManager, ManagersAreMadeOnFirstRequestAndAttachedOnce) {
  auto manager = data_test::NewDataManager();
  CImageManager& images = manager->GetImageManager();
  EXPECT_EQ(&manager->GetImageManager(), &images);
  // Attached once: the next attachment is the second entry.
  RecordingObserver observer;
  EXPECT_EQ(manager->Attach(&observer), 2);
  // The observer dies before the manager, which was declared first, so it is detached while both
  // still live.
  manager->Detach(&observer);

  manager->Initialize();
  CImageManager& fresh = manager->GetImageManager();
  EXPECT_EQ(fresh.GetImageNum(), 0);
  // Initialize must also drop the old image manager's entry; were it still there, this attachment
  // would be the third.
  EXPECT_EQ(manager->Attach(&observer), 2);
  manager->Detach(&observer);
}

TEST(DataManager, TheProcessHasOneInstance) {
  EXPECT_EQ(&CDataManager::GetInstance(), &CDataManager::GetInstance());
}

TEST(DataManager, DeletingAnImageSendsOneNoticeAndInitializeNone) {
  data_test::TestFolder folder;
  auto manager = data_test::NewDataManager();
  RecordingObserver observer;
  manager->Attach(&observer);
  CImageManager& images = manager->GetImageManager();
  // An ID of -1 lets the manager choose, here 1; the 5 below is taken as given.
  ASSERT_EQ(images.Add(data_test::WritePicture(folder, "a.bmp", 4, 4).c_str(), -1), 1);
  ASSERT_EQ(images.Add(data_test::WritePicture(folder, "b.bmp", 4, 4).c_str(), 5), 5);
  EXPECT_TRUE(images.Delete(5));
  ASSERT_EQ(observer.notices.size(), 1u);
  EXPECT_EQ(observer.notices[0].kind, EOIK_IMAGE_DELETED);
  EXPECT_EQ(observer.notices[0].ids, std::vector<int32_t>{5});
  // Neither a failed Delete nor Initialize, which still drops image 1, may add a notice to the one
  // recorded.
  EXPECT_FALSE(images.Delete(5));
  images.Initialize();
  EXPECT_EQ(images.GetImageNum(), 0);
  EXPECT_EQ(observer.notices.size(), 1u);
  manager->Detach(&observer);
}

TEST(DataManager, AManagerWithoutOwnerSendsNothing) {
  data_test::TestFolder folder;
  // This manager was not made by a data manager, so Delete must do its work with no subject to
  // tell.
  CImageManager images;
  ASSERT_EQ(images.Add(data_test::WritePicture(folder, "a.bmp", 4, 4).c_str(), -1), 1);
  EXPECT_TRUE(images.Delete(1));
}

}  // namespace
