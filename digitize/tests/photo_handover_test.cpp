// The photo digitizer's output list read into the picture list: records,
// duplicates, drive paths, the end mark, a full list, damaged numbers, long
// lines and the notices when nothing comes; and a photo digitizer that
// cannot be started.
#include "digitize/photo_handover.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "digitize/tests/digitizer_test_support.h"
#include "digitize/trace_pictures.h"
#include "platform/paths.h"

namespace digitize {
namespace {

namespace fs = std::filesystem;

// Works on real files: each test starts with an empty picture list, default trace settings and a
// "pics" folder below the current directory. The tests write list text to "list.txt", let
// PhotoOutputListRead turn it into picture slots and then look at the slots, the returned number
// of added pictures and the notices collected in boxes_.
class PhotoHandOver : public digitizetest::DigitizerTest {
 protected:
  void SetUp() override {
    DigitizerTest::SetUp();
    TracePictures() = TracePictureList{};
    // The slots are made up front because Slot() indexes them directly; count alone says how many
    // are filled.
    TracePictures().slots.resize(kTracePictureMax);
    TraceSettingsDefaults();
    pics_ = fs::current_path().string() + "/pics";
    fs::create_directories(pics_);
  }
  void TearDown() override {
    // Drive 3 is C:, which one test points at the pictures folder. The mapping would outlive that
    // test if it were not cleared here.
    platform::DriveFolderSet(3, "");
    DigitizerTest::TearDown();
  }
  std::string Picture(const std::string& name) {
    const std::string path = pics_ + "/" + name;
    // One letter is enough content: these tests take width, height and resolution from the list,
    // not from the picture.
    std::ofstream(path) << "x";
    return path;
  }
  int Read(const std::string& text) {
    const std::string list = fs::current_path().string() + "/list.txt";
    // Binary mode lets the CR LF and bare LF endings reach the reader exactly as the test spells
    // them.
    std::ofstream(list, std::ios::binary) << text;
    return PhotoOutputListRead(list);
  }
  const TracePictureSlot& Slot(int n) const { return TracePictures().slots[n]; }
  std::string pics_;
};

TEST_F(PhotoHandOver, RecordsJoinWithTheListsResolutionAndSize) {
  const std::string a = Picture("a.jpg"), b = Picture("B.JPG");
  // CR LF, bare LF and empty lines; the second record repeats the first
  // picture (dropped with its numbers); a record after the end mark.
  const std::string text = "/IMAGE\r\n" + a + "\r\n60 3212 3023\r\n\r\n/image\n" + a +
                           "\n100 1 1\n/IMAGE\n" + b + "\n150 700 500\nstray line\n/END\n/IMAGE\n" +
                           Picture("late.jpg") + "\n60 1 1\n";
  // Four records give two pictures: the repeat of a.jpg is dropped, the stray line adds nothing,
  // and late.jpg comes after /END.
  EXPECT_EQ(Read(text), 2);
  ASSERT_EQ(TracePictures().count, 2);
  EXPECT_EQ(std::string(Slot(0).folder), pics_);
  EXPECT_EQ(std::string(Slot(0).name), "a.jpg");
  // The list carries a single resolution for each picture, so 60 goes into both directions.
  EXPECT_EQ(Slot(0).dpiX, 60);
  EXPECT_EQ(Slot(0).dpiY, 60);
  EXPECT_EQ(Slot(0).width, 3212);
  EXPECT_EQ(Slot(0).height, 3023);
  EXPECT_EQ(std::string(Slot(1).name), "B.JPG");
  EXPECT_EQ(Slot(1).dpiX, 150);
  EXPECT_TRUE(boxes_.empty());
  // 3212 x 3023 at 60 dots an inch: 135.97 x 127.97 cm.
  float ww = 0, wh = 0;
  TraceWorldSize(Slot(0).width, Slot(0).height, Slot(0).dpiX, Slot(0).dpiY, TraceSettingsCurrent(),
                 1.0f, &ww, &wh);
  EXPECT_NEAR(ww, 135.97, 0.01);
  EXPECT_NEAR(wh, 127.97, 0.01);
}

TEST_F(PhotoHandOver, BadRecordsAreSkippedOrMended) {
  // The two directions differ from each other and from 60, so a case shows whether the resolution
  // came from the settings, the record or the fallback.
  TraceSettingsCurrent().dpiX = 72;
  TraceSettingsCurrent().dpiY = 80;
  platform::DriveFolderSet(3, pics_);
  Picture("drive.jpg");
  // With its folder this name passes 259 bytes, and no such file is ever made. The cut line
  // therefore names a missing picture, and its tail must not be read as a line of its own.
  const std::string longName(300, 'n');
  struct Case {
    const char* what;
    std::string text;
    int added;
    std::string folder, name;
    int dpiX, dpiY;
  };
  // A lone 120 is not taken as the resolution: the record still joins, but with 72 by 80 from the
  // settings. A full record with 0 falls back to 60 instead.
  const Case cases[] = {
      {"a drive letter and no backslash", "/IMAGE\nC:drive.jpg\n90 10 10\n", 1, "C:", "drive.jpg",
       90, 90},
      {"too few numbers keep the resolution in use", "/IMAGE\n" + Picture("few.jpg") + "\n120\n", 1,
       pics_, "few.jpg", 72, 80},
      {"a resolution of 0 takes 60", "/IMAGE\n" + Picture("zero.jpg") + "\n0 5 5\n", 1, pics_,
       "zero.jpg", 60, 60},
      {"a missing picture is skipped with its numbers",
       "/IMAGE\n" + pics_ + "/gone.jpg\n60 1 1\n/IMAGE\n" + Picture("kept.jpg") + "\n61 1 1\n", 1,
       pics_, "kept.jpg", 61, 61},
      {"a line of more than 259 bytes is cut, not split",
       "/IMAGE\n" + pics_ + "/" + longName + "\n60 1 1\n", 0, "", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting the count back makes each case's picture land in slot 0 again.
    TracePictures().count = 0;
    boxes_.clear();
    EXPECT_EQ(Read(c.text), c.added);
    if (c.added == 0) {
      EXPECT_EQ(boxes_.size(), 1u);  // nothing new: told
      continue;
    }
    EXPECT_EQ(std::string(Slot(0).folder), c.folder);
    EXPECT_EQ(std::string(Slot(0).name), c.name);
    EXPECT_EQ(Slot(0).dpiX, c.dpiX);
    EXPECT_EQ(Slot(0).dpiY, c.dpiY);
  }
}

TEST_F(PhotoHandOver, AFullListTakesWhatFits) {
  TracePictureList& list = TracePictures();
  // Fills 98 places under the distinct names "0" to "97", so none of them is refused as a
  // duplicate.
  while (list.count < 98) {
    ASSERT_EQ(TracePictureRegister("D:", std::to_string(list.count).c_str()), 1);
    ++list.count;
  }
  std::string text;
  for (const char* n : {"x.jpg", "y.jpg", "z.jpg"}) text += "/IMAGE\n" + Picture(n) + "\n60 1 1\n";
  // Only x.jpg fits, as the 99th entry in slot 98; y.jpg and z.jpg are left out, and the answer
  // counts what was added, not what was listed.
  EXPECT_EQ(Read(text), 1);
  EXPECT_EQ(list.count, 99);
  EXPECT_EQ(std::string(Slot(98).name), "x.jpg");
}

TEST_F(PhotoHandOver, NoListOrNothingNewIsTold) {
  // A list that cannot be opened and a list without new pictures both answer 0; only the wording
  // of the notice tells them apart.
  EXPECT_EQ(PhotoOutputListRead(fs::current_path().string() + "/none.txt"), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("cannot be opened"), std::string::npos);
  boxes_.clear();
  EXPECT_EQ(Read("/END\n"), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "No picture was added.");
}

TEST_F(PhotoHandOver, AProgramThatDoesNotStartAddsNothingFromAnOldList) {
  // An old list below the work folder would otherwise come back as new.
  const std::string list = PhotoOutputListPath();
  fs::create_directories(fs::path(list).parent_path());
  std::ofstream(list) << "/IMAGE\n" << Picture("old.jpg") << "\n60 1 1\n";
  EXPECT_EQ(PhotoDigitizerHandOver(), 0);
  EXPECT_EQ(TracePictures().count, 0);
  // The old list has to be gone even though the start failed, or a later reading could still take
  // old.jpg from it.
  EXPECT_FALSE(fs::exists(list));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("could not be started"), std::string::npos);
}

}  // namespace
}  // namespace digitize
