// The reference photograph: the list file of named distances read and
// written whole and bounded as it is read, the picture's frame from its
// pixel size and the two digitised points, showing a picture whose file is
// gone, placing one through the file dialog and the digitised points, and
// the list dialog's answers played as a macro hands them to the panels.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/values/value_constructors.h"
#include "platform/ui/bgr_picture.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/script.h"
#include "sleeve/photo.h"
#include "sleeve/sleeve_state.h"
#include "sleeve/tests/panel_play.h"
#include "sleeve/tests/sleeve_test_support.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/tests/input_double.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"

namespace sleeve {
namespace {

namespace fs = std::filesystem;

// A plain grey picture of w x h pixels as a JPEG file.
void JpegWrite(const std::string& path, int w, int h) {
  const std::vector<unsigned char> rows(size_t(w) * size_t(h) * 3, 128);
  ASSERT_TRUE(platform::ui::PictureFileEncode(path, platform::ui::PictureFileFormat::Jpeg,
                                              platform::ui::BgrRows{rows.data(), w, h}, 96, 96,
                                              90));
}

void PhotoFileSet(SleeveToolState& s, const fs::path& folder, const std::string& name) {
  std::memset(s.photoFolder, 0, sizeof s.photoFolder);
  std::memset(s.photoName, 0, sizeof s.photoName);
  std::memcpy(s.photoFolder, folder.c_str(), folder.string().size());
  std::memcpy(s.photoName, name.c_str(), name.size());
}

std::string CommentOf(const PhotoList& l, int entry) {
  std::string c(l.comments[entry - 1], kPhotoCommentBytes);
  while (!c.empty() && c.back() == ' ') c.pop_back();
  return c;
}

PhotoList ListOf(int count) {
  PhotoList l;
  l.distance = 12.5f;
  l.count = static_cast<int16_t>(count);
  for (int e = 1; e <= count; ++e) {
    std::memset(l.comments[e - 1], ' ', kPhotoCommentBytes);
    const std::string c = "entry " + std::to_string(e);
    std::memcpy(l.comments[e - 1], c.data(), c.size());
    l.sizeDifference[e - 1] = 0.5f * static_cast<float>(e);
  }
  return l;
}

class PhotoFileTest : public sleevetest::SleeveFolderTest {};

TEST_F(PhotoFileTest, ListFileKeepsItsThreeBlocks) {
  PhotoList l = ListOf(2);
  l.firstShown = 1;
  l.chosen = 2;
  ASSERT_EQ(PhotoListWrite(l), 0);
  // Read back through the parameter file as it lies: one float, one record
  // of 3,402 bytes, two shorts.
  float distance = 0;
  uint8_t record[kPhotoListRecordBytes] = {};
  int16_t shorts[2] = {};
  ASSERT_EQ(store::ParFileReadWrite(store::kParRead, "asjpgparam.par", &distance, 1, record, 1,
                                    kPhotoListRecordBytes, shorts, 2),
            0);
  EXPECT_FLOAT_EQ(distance, 12.5f);
  EXPECT_EQ(store::LeShortGet(record), 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(record) + 2 + 30, 30),
            "entry 2                       ");
  EXPECT_FLOAT_EQ(store::LeFloatGet(record + 3002 + 4), 1.0f);
  EXPECT_EQ(shorts[0], 1);
  EXPECT_EQ(shorts[1], 2);
  const PhotoList back = PhotoListRead();
  EXPECT_EQ(back.count, 2);
  EXPECT_EQ(CommentOf(back, 1), "entry 1");
  EXPECT_EQ(back.chosen, 2);
}

TEST_F(PhotoFileTest, ListFileIsBoundedAsItIsRead) {
  const PhotoList missing = PhotoListRead();
  EXPECT_FLOAT_EQ(missing.distance, 16.0f);
  EXPECT_EQ(missing.count, 0);
  EXPECT_EQ(missing.firstShown, 1);
  EXPECT_EQ(missing.chosen, 0);
  const struct {
    int16_t count, first, chosen;
    int16_t count2, first2, chosen2;
  } cases[] = {
      {150, 3, 120, 100, 3, 100},  // a count past the entries
      {-4, 2, 1, 0, 1, 0},         // a negative count
      {5, 9, 7, 5, 5, 5},          // page and chosen past the count
      {5, -2, -1, 5, 1, 0},
  };
  for (const auto& c : cases) {
    float distance = 10;
    uint8_t record[kPhotoListRecordBytes] = {};
    store::LeShortPut(record, c.count);
    int16_t shorts[2] = {c.first, c.chosen};
    ASSERT_EQ(store::ParFileReadWrite(store::kParWrite, "asjpgparam.par", &distance, 1, record, 1,
                                      kPhotoListRecordBytes, shorts, 2),
              0);
    const PhotoList l = PhotoListRead();
    EXPECT_EQ(l.count, c.count2) << c.count;
    EXPECT_EQ(l.firstShown, c.first2) << c.count;
    EXPECT_EQ(l.chosen, c.chosen2) << c.count;
  }
}

// 600 x 400 pixels: 45 x 30 units at factor 1. Fitted with the points
// (1000,1000) and (1003,1004) digitised 5 apart, 15 wanted (k = 3) and a
// factor of 1.2: the frame 54 x 3 wide and 90 high, the shoulder point at
// (1000 + 3 x 3 x 1.2, 1000 + 4 x 3), all moved by (10,20) - (1000,1000).
TEST_F(PhotoFileTest, FrameFromThePictureAndTheDigitisedPoints) {
  JpegWrite((folder_ / "pic.jpg").string(), 600, 400);
  PhotoFileSet(state_, folder_, "pic.jpg");
  SleeveToolState& s = state_;
  ASSERT_EQ(PhotoFrameCompute(state_, false, 1.0f), 0);
  const float provisional[4] = {1000, 1000, 1045, 1030};
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.photoFrame[i], provisional[i]) << i;
  s.photoRefDigitised[0][0] = 1000;
  s.photoRefDigitised[0][1] = 1000;
  s.photoRefDigitised[1][0] = 1003;
  s.photoRefDigitised[1][1] = 1004;
  s.photoRefDistanceDigitised = 5;
  s.photoRefDistance = 15;
  s.armholeBottomPoint[0] = 10;
  s.armholeBottomPoint[1] = 20;
  ASSERT_EQ(PhotoFrameCompute(state_, true, 1.2f), 0);
  const float fitted[4] = {10, 20, 10 + 162, 20 + 90};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(s.photoFrame[i], fitted[i], 1e-3) << i;
  EXPECT_NEAR(s.photoRefFitted[0][0], 10, 1e-4);
  EXPECT_NEAR(s.photoRefFitted[0][1], 20, 1e-4);
  EXPECT_NEAR(s.photoRefFitted[1][0], 20.8, 1e-3);
  EXPECT_NEAR(s.photoRefFitted[1][1], 32, 1e-3);
  PhotoFileSet(state_, folder_, "gone.jpg");
  EXPECT_EQ(PhotoFrameCompute(state_, false, 1.0f), 1) << "an unreadable picture";
}

TEST_F(PhotoFileTest, ShowingAPictureWhoseFileIsGoneKeepsItHidden) {
  PhotoFileSet(state_, folder_, "gone.jpg");
  ASSERT_EQ(PhotoCommand(state_, kPhotoShow), 0);
  EXPECT_EQ(state_.photoShown, 2);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("gone.jpg"), std::string::npos) << boxes_[0];
  JpegWrite((folder_ / "pic.jpg").string(), 60, 40);
  PhotoFileSet(state_, folder_, "pic");  // the name without its extension
  ASSERT_EQ(PhotoCommand(state_, kPhotoShow), 0);
  EXPECT_EQ(state_.photoShown, 1);
  ASSERT_EQ(PhotoCommand(state_, kPhotoHide), 0);
  EXPECT_EQ(state_.photoShown, 2);
}

TEST_F(PhotoFileTest, TakingTheChosenEntry) {
  PhotoList l = ListOf(3);
  ASSERT_EQ(PhotoListWrite(l), 0);
  ASSERT_EQ(PhotoListDialog(state_, kPhotoListTake), 0);
  const SleeveToolState& s = state_;
  EXPECT_STREQ(s.photoComment, "none");
  EXPECT_FLOAT_EQ(s.photoSizeDifference, 1.0f);
  EXPECT_FLOAT_EQ(s.photoRefDistance, 15.0f) << "not the list's distance";
  l.chosen = 2;
  ASSERT_EQ(PhotoListWrite(l), 0);
  ASSERT_EQ(PhotoListDialog(state_, kPhotoListTake), 0);
  EXPECT_EQ(std::string(s.photoComment, 7), "entry 2");
  EXPECT_FLOAT_EQ(s.photoSizeDifference, 1.0f);
  EXPECT_FLOAT_EQ(s.photoRefDistance, 12.5f);
}

// The dialog's panels: 2 the comment rows, 3 the page buttons, 4 add,
// change and delete, 5 the distance, 6 the line colour, 7 set and end; the
// entry dialog's 2 comment, 3 size difference, 4 register (or change) and
// cancel.
constexpr const char* kAdd = "m1 4 1";
constexpr const char* kDelete = "m1 4 3";
constexpr const char* kSet = "m1 7 1";
constexpr const char* kEnd = "m1 7 2";
constexpr const char* kRegister = "m1 4 1";

class PhotoDialog : public sleevetest::PanelPlayTest {
 protected:
  void SetUp() override {
    PanelPlayTest::SetUp();
    char pattern[] = "/tmp/quelmar-photo-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fs::current_path(folder_);
    input_ = &storetest::TestInputFresh();
    input_->messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return platform::ui::IDOK;
    };
  }
  void TearDown() override {
    input_->Uninstall();
    PanelPlayTest::TearDown();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  fs::path folder_;
  storetest::InputDouble* input_ = nullptr;
  std::vector<std::string> boxes_;
};

TEST_F(PhotoDialog, TheHundredthEntryIsAcceptedAndTheNextRefused) {
  ASSERT_EQ(PhotoListWrite(ListOf(99)), 0);
  Play({kAdd, "m6 3 1 2.5", kRegister, kAdd, kEnd});
  EXPECT_EQ(PhotoListDialog(state_, kPhotoListRun), 1);
  const PhotoList l = PhotoListRead();
  EXPECT_EQ(l.count, 100);
  EXPECT_FLOAT_EQ(l.sizeDifference[99], 2.5f);
  EXPECT_EQ(l.firstShown, 96) << "the new entry is the page's last row";
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("100"), std::string::npos) << boxes_[0];
}

TEST_F(PhotoDialog, ChoosingAnEntryAndDeletingTheLast) {
  ASSERT_EQ(PhotoListWrite(ListOf(3)), 0);
  // "Set" with nothing chosen shows the list again; the third row chosen,
  // the distance typed and the dark lines taken.
  Play({kSet, "m6 5 1 20", "m1 6 2", "m1 2 3", kSet});
  EXPECT_EQ(PhotoListDialog(state_, kPhotoListRun), 0);
  const SleeveToolState& s = state_;
  EXPECT_EQ(std::string(s.photoComment, 7), "entry 3");
  EXPECT_FLOAT_EQ(s.photoSizeDifference, 1.5f);
  EXPECT_FLOAT_EQ(s.photoRefDistance, 20.0f);
  EXPECT_EQ(s.photoLineColour, 1);
  // Deleting the chosen last entry brings the chosen number onto the new
  // last one.
  Play({kDelete, kEnd});
  EXPECT_EQ(PhotoListDialog(state_, kPhotoListRun), 1);
  const PhotoList l = PhotoListRead();
  EXPECT_EQ(l.count, 2);
  EXPECT_EQ(l.chosen, 2);
  EXPECT_FLOAT_EQ(l.distance, 20.0f);
}

// Placing through the file dialog: points 0.5 apart end it with the
// picture hidden; 5 apart with no list entry fit the picture at distance
// 15 onto the armhole bottom, the dialog then ended.
TEST_F(PhotoDialog, PlacingNeedsTwoPointsAtLeastOneApart) {
  ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
  store::ValueListsReset();
  JpegWrite((folder_ / "pic.jpg").string(), 600, 400);
  SleeveToolState& s = state_;
  s.armholeBottomPoint[0] = 10;
  s.armholeBottomPoint[1] = 20;
  std::vector<geometry::PointF> points = {{1000, 1000}, {1000.3f, 1000.4f}};
  input_->point = [&points](const char*, int16_t) {
    if (points.empty()) return store::ValueEmpty();
    const geometry::PointF p = points.front();
    points.erase(points.begin());
    return store::ValueListCombine(geometry::PointValueMake(p.x, p.y));
  };
  platform::ui::ScriptAppend("dialog " + (folder_ / "pic.jpg").string() + "\n");
  EXPECT_EQ(PhotoCommand(state_, kPhotoPlace), 1);
  EXPECT_EQ(s.photoShown, 2);
  EXPECT_EQ(std::string(s.photoName), "pic.jpg");
  points = {{1000, 1000}, {1003, 1004}};
  platform::ui::ScriptAppend("dialog " + (folder_ / "pic.jpg").string() + "\n");
  Play({kEnd});
  EXPECT_EQ(PhotoCommand(state_, kPhotoPlace), 0);
  EXPECT_EQ(s.photoShown, 1);
  EXPECT_FLOAT_EQ(s.photoRefDistance, 15.0f);
  EXPECT_NEAR(s.photoRefFitted[0][0], 10, 1e-3);
  EXPECT_NEAR(s.photoRefFitted[0][1], 20, 1e-3);
  EXPECT_NEAR(s.photoFrame[3] - s.photoFrame[1], 90, 1e-3);
  EXPECT_NEAR(s.photoFrame[2] - s.photoFrame[0], 135 * s.photoWidthFactor, 1e-2);
  // A cancelled file dialog places nothing.
  platform::ui::ScriptAppend("dialog cancel\n");
  EXPECT_EQ(PhotoCommand(state_, kPhotoPlace), 1);
  EXPECT_EQ(s.photoShown, 2);
  store::ValueHeapControl(store::kHeapClose);
}

}  // namespace
}  // namespace sleeve
