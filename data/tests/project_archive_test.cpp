// Whole projects through the archive: a project with header-only, loaded,
// locked, corrected and turned images, calibrations and links written, read
// into a fresh data manager and compared field by field; the archive walked
// by the independent reader; damaged archives (cut at every byte, patched,
// assembled by hand) refused with their error while the project held
// before stays as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "data/archive_serialize.h"
#include "data/data_manager.h"
#include "data/image_manager.h"
#include "data/observer.h"
#include "data/tests/data_test_support.h"
#include "platform/tests/seeded_mutation.h"

namespace {

using data_test::Bytes;
using data_test::TestFolder;
using data_test::WritePicture;

// Seventeen significant digits tell any two doubles apart, so equal text means equal values. The
// archive reader must print its numbers the same way.
std::string Real(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

std::string Joined(const std::vector<int32_t>& ids) {
  std::string out;
  for (size_t i = 0; i < ids.size(); ++i) out += (i ? "," : "") + std::to_string(ids[i]);
  return out;
}

std::vector<int32_t> Ids(const std::vector<CConnection*>& nodes) {
  std::vector<int32_t> ids;
  // Links are held as CConnection and cast back to images for the ID. The result of the cast is
  // used at once, so pass only nodes that are images.
  for (CConnection* n : nodes) ids.push_back(dynamic_cast<CImageObject*>(n)->GetID());
  return ids;
}

int32_t RootOf(const CImageManager& m) {
  for (const auto& [id, image] : m.GetImageObjectMapCRef())
    if (image->IsRoot()) return id;
  return -1;
}

// The project in the lines the archive reader prints for it.
std::string Summary(CDataManager& project) {
  // GetImageManager makes the manager if the project has none yet. Summary therefore changes a
  // bare project: archive it first, or its manager slot is no longer empty.
  CImageManager& m = project.GetImageManager();
  // A class is named in the archive when its first object is written, so CImageObject appears only
  // with at least one image. The seven digits are the manager slots; these projects fill just the
  // first.
  std::string out = std::string("classes CDataManager,CImageManager") +
                    (m.GetImageNum() > 0 ? ",CImageObject" : "") + "\nmanagers 1000000\n";
  out += "root " + std::to_string(RootOf(m)) + " method " + std::to_string(m.GetConnectionMethod());
  for (const auto& [key, image] : m.GetImageObjectMapCRef()) {
    const CImage& pic = image->GetImage();
    const CCorrectionParam c = pic.GetCorrectionParam();
    // Key and ID are printed side by side, as the archive stores the map key apart from the
    // image's own ID.
    out += "\nimage " + std::to_string(key) + " id " + std::to_string(image->GetID()) + " name " +
           image->GetImageName() + " loaded " + std::to_string(pic.IsLoad()) + " locked " +
           std::to_string(pic.IsLock()) + " correction " +
           Joined({c.GetR(), c.GetG(), c.GetB(), c.GetBrightness(), c.GetContrast()}) +
           " picture_angle " + Real(pic.GetAngle()) + " angle " + Real(image->GetRotationAngle()) +
           " calibration " + std::to_string(image->GetCalibrationID()) + " optimized " +
           std::to_string(image->IsOptimized()) + " focal " +
           Real(image->GetCameraParamCRef().GetIntrinsicParam().GetFocalLength()) + " parents " +
           Joined(Ids(image->GetParent())) + " children " + Joined(Ids(image->GetChild())) +
           " points " + Joined(image->GetPointIDCVec());
  }
  for (const auto& [key, c] : m.GetCalibrationMapCRef())
    out += "\ncalibration " + std::to_string(key) + " focal " +
           Real(c.intrinsicParam.GetFocalLength()) + " text " + c.text;
  return out + "\n";
}

void ExpectSameCamera(const CCameraParam& a, const CCameraParam& b) {
  const CIntrinsicParam& ia = a.GetIntrinsicParam();
  const CIntrinsicParam& ib = b.GetIntrinsicParam();
  EXPECT_EQ(ia.GetPrincipalPoint(), ib.GetPrincipalPoint());
  // Equality of coordinates leaves out the system, so it is compared by itself.
  EXPECT_EQ(ia.GetPrincipalPoint().GetCoordinateSystem(),
            ib.GetPrincipalPoint().GetCoordinateSystem());
  EXPECT_EQ(ia.GetFocalLength(), ib.GetFocalLength());
  EXPECT_EQ(ia.GetFocalLengthCovar(), ib.GetFocalLengthCovar());
  EXPECT_EQ(ia.IsFixedIntrinsicParam(), ib.IsFixedIntrinsicParam());
  const CExtrinsicParam& ea = a.GetExtrinsicParam();
  const CExtrinsicParam& eb = b.GetExtrinsicParam();
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(ea.GetRotateMatrix().GetMatrix()[i], eb.GetRotateMatrix().GetMatrix()[i]);
  EXPECT_EQ(ea.GetTranslateVector(), eb.GetTranslateVector());
  EXPECT_EQ(ea.GetRotateCovarVector(), eb.GetRotateCovarVector());
  EXPECT_EQ(ea.GetTranslateCovarVector(), eb.GetTranslateCovarVector());
}

void ExpectSameProject(CDataManager& a, CDataManager& b) {
  CImageManager& ma = a.GetImageManager();
  CImageManager& mb = b.GetImageManager();
  // Summary covers what the archive reader prints; the rest of the function checks what it leaves
  // out, such as paths, covariances, line IDs and pixels.
  EXPECT_EQ(Summary(a), Summary(b));
  ASSERT_EQ(ma.GetImageNum(), mb.GetImageNum());
  for (const auto& [id, ia] : ma.GetImageObjectMapCRef()) {
    SCOPED_TRACE("image " + std::to_string(id));
    const CImageObject* ib = mb.GetImageObjectPtr(id);
    ASSERT_NE(ib, nullptr);
    // A loaded image must point to its new manager and not to the one it was written from.
    EXPECT_EQ(ib->GetImageManagerPtr(), &mb);
    EXPECT_STREQ(ia->GetImagePath(), ib->GetImagePath());
    EXPECT_STREQ(ia->GetImageName(), ib->GetImageName());
    ExpectSameCamera(ia->GetCameraParamCRef(), ib->GetCameraParamCRef());
    EXPECT_EQ(ia->GetLineIDCVec(), ib->GetLineIDCVec());
    EXPECT_EQ(ia->GetCylinderIDCVec(), ib->GetCylinderIDCVec());
    EXPECT_EQ(ia->GetProjectIDCVec(), ib->GetProjectIDCVec());
    const CImage& pa = ia->GetImage();
    const CImage& pb = ib->GetImage();
    EXPECT_STREQ(pa.GetFilePath(), pb.GetFilePath());
    EXPECT_EQ(pa.GetWidth(), pb.GetWidth());
    EXPECT_EQ(pa.GetHeight(), pb.GetHeight());
    // Loading records corrections without applying them (ReloadImage does).
    if (pa.IsLoad() && pa.GetCorrectionParam().IsInitialized()) {
      // In the fixture images 3 and 4 get here: both are loaded and uncorrected. Image 4 was
      // turned by 90 degrees, so its turned pixels must come back as well.
      CPixelArray xa, xb;
      ASSERT_TRUE(pa.GetPixel(xa));
      ASSERT_TRUE(pb.GetPixel(xb));
      EXPECT_TRUE(img_test::SameBytes(xa, xb));
    }
  }
  for (const auto& [id, c] : ma.GetCalibrationMapCRef()) {
    CImageManager::SCalibrationParam other;
    ASSERT_TRUE(mb.GetCalibrationParam(id, other));
    EXPECT_EQ(c.intrinsicParam.GetPrincipalPoint(), other.intrinsicParam.GetPrincipalPoint());
    EXPECT_EQ(c.intrinsicParam.IsFixedIntrinsicParam(),
              other.intrinsicParam.IsFixedIntrinsicParam());
  }
}

// A project of five small pictures: 1 header only and calibrated, 2 loaded
// and corrected, 3 loaded and locked, 4 loaded, turned, with a camera, 5
// header only with corrections recorded; links 1 -> 2, 1 -> 3, 3 -> 4.
struct Project {
  explicit Project(CDataManager& project) {
    CImageManager& m = project.GetImageManager();
    for (int i = 1; i <= 5; ++i) {
      // The widths run from 5 to 9, so two pictures mixed up would show.
      const std::string path = WritePicture(folder, "p" + std::to_string(i) + ".bmp", 4 + i, 3, i);
      EXPECT_EQ(m.Add(path.c_str(), -1), i);
    }
    CImageObject& one = *m.GetImageObjectPtr(1);
    CImageObject& two = *m.GetImageObjectPtr(2);
    CImageObject& three = *m.GetImageObjectPtr(3);
    CImageObject& four = *m.GetImageObjectPtr(4);
    CImageObject& five = *m.GetImageObjectPtr(5);

    CIntrinsicParam lens(C2DCoordinate(2, 1, ECS_DIGITAL), 800);
    lens.SetFocalLengthCovar(0.5);
    EXPECT_EQ(m.AddCalibrationParam({lens, "wide lens"}, -1), 1);
    // ID 6 leaves a gap after 1 and the text is empty; both must survive the archive.
    EXPECT_EQ(m.AddCalibrationParam({CIntrinsicParam(), ""}, 6), 6);
    EXPECT_TRUE(m.SetCalibratedImage(1, 1));
    one.SetOptimizedFlg(true);
    // The order 3, 1, 2 has to survive too, as ID lists are compared in order.
    one.SetPointID({3, 1, 2});
    one.SetLineID({7});
    one.SetProjectID({-4});

    CCorrectionParam warm;
    warm.SetR(40);
    warm.SetBrightness(-20);
    two.GetImage().SetCorrectionParam(warm);
    // The correction is set before the reload because ReloadImage is the step that applies it to
    // the pixels.
    EXPECT_TRUE(two.ReloadImage());

    EXPECT_TRUE(three.ReloadImage());
    EXPECT_TRUE(three.GetImage().Lock());

    EXPECT_TRUE(four.ReloadImage());
    EXPECT_TRUE(four.GetImage().Rotate(90));
    // The picture and the image object keep an angle each, so both are set to 90.
    four.SetRotationAngle(90);
    // The matrix is a quarter turn about the second axis. The translation has three different
    // values, so swapped components would show.
    CExtrinsicParam pose(CRotateMatrix(C33Matrix(0, 0, 1, 0, 1, 0, -1, 0, 0)), C3DVector(1, -2, 3));
    pose.SetRotateCovarVector(C3DVector(0.25, 0.5, 1));
    // The camera is copied, changed and set back, which keeps its intrinsic part.
    CCameraParam camera = four.GetCameraParamCRef();
    camera.SetExtrinsicParam(pose);
    four.SetCameraParam(camera);
    four.SetCylinderID({8, 9});

    CCorrectionParam cold;
    cold.SetB(-12);
    cold.SetContrast(30);
    // No ReloadImage follows, so the correction is recorded for a picture that is not loaded.
    five.GetImage().SetCorrectionParam(cold);

    EXPECT_TRUE(m.Connect(1, 2));
    EXPECT_TRUE(m.Connect(1, 3));
    EXPECT_TRUE(m.Connect(3, 4));
  }
  // The pictures' folder lives as long as the fixture. ReloadImage goes back to these files, so
  // the fixture must stay alive until a test has finished with the images.
  TestFolder folder;
};

std::vector<uint8_t> Archived(CDataManager& project) {
  CArchive ar;
  // The bytes are returned even if storing failed; the failure is recorded and the test goes on.
  EXPECT_TRUE(project.StoreProject(ar)) << ar.GetErrorText();
  return data_test::Vec(ar.GetBuffer());
}

std::string WriteFile(const TestFolder& folder, const std::vector<uint8_t>& bytes) {
  // The name is fixed, so a second call in the same folder overwrites the first file. The stream
  // is a temporary, closed before the path is returned.
  const std::string path = folder / "project.arc";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(ProjectArchive, RoundTripKeepsEveryField) {
  auto original = data_test::NewDataManager();
  Project fixture(*original);
  const std::vector<uint8_t> bytes = Archived(*original);

  auto loaded = data_test::NewDataManager();
  CArchive ar(bytes);
  ASSERT_TRUE(loaded->LoadProject(ar)) << ar.GetErrorText();
  ExpectSameProject(*original, *loaded);
  const std::string summary = Summary(*loaded);
  // The literals tie the result to the fixture, where comparing two projects would miss a value
  // lost on both sides. The five correction numbers are R, G, B, brightness and contrast, so 40
  // and -20 stand first and fourth.
  EXPECT_NE(summary.find("image 2 id 2 name p2.bmp loaded 1 locked 0 correction 40,0,0,-20,0"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("image 3 id 3 name p3.bmp loaded 1 locked 1"), std::string::npos);
  EXPECT_NE(summary.find("image 4 id 4 name p4.bmp loaded 1 locked 0 correction 0,0,0,0,0 "
                         "picture_angle 90 angle 90"),
            std::string::npos);
  EXPECT_NE(summary.find("image 5 id 5 name p5.bmp loaded 0 locked 0 correction 0,0,-12,0,30"),
            std::string::npos);
  // Written again, the loaded project gives the same bytes.
  EXPECT_EQ(Archived(*loaded), bytes);
  // Reloading applies the recorded corrections to the loaded pixels.
  CImageObject& corrected = *loaded->GetImageManager().GetImageObjectPtr(2);
  ASSERT_TRUE(corrected.ReloadImage());
  CPixelArray want, got;
  // ExpectSameProject skipped the pixels of image 2 because of its correction; after the reload
  // they must match those of the original, which was corrected when it was loaded.
  ASSERT_TRUE(original->GetImageManager().GetImageObjectPtr(2)->GetImage().GetPixel(want));
  ASSERT_TRUE(corrected.GetImage().GetPixel(got));
  EXPECT_TRUE(img_test::SameBytes(want, got));
}

TEST(ProjectArchive, TheIndependentReaderWalksTheArchive) {
  auto original = data_test::NewDataManager();
  Project fixture(*original);
  const std::string path = WriteFile(fixture.folder, Archived(*original));
  const data_test::ReaderRun run = data_test::RunArchiveReader(path);
  if (run.skipped) GTEST_SKIP() << "no /usr/bin/python3";
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, Summary(*original));
  // It is no mere printer: a byte left over is a fault to it too.
  std::vector<uint8_t> longer = Archived(*original);
  longer.push_back(0);
  const data_test::ReaderRun damaged =
      data_test::RunArchiveReader(WriteFile(fixture.folder, longer));
  EXPECT_EQ(damaged.status, 1);
  EXPECT_EQ(damaged.out, "fault: 1 bytes left after the project\n");

  // A project without images, and one never requested at all.
  auto empty = data_test::NewDataManager();
  // Called for its effect alone: it makes the image manager, so the slot is filled though no image
  // exists.
  empty->GetImageManager();
  const data_test::ReaderRun emptyRun =
      data_test::RunArchiveReader(WriteFile(fixture.folder, Archived(*empty)));
  EXPECT_EQ(emptyRun.status, 0) << emptyRun.out;
  EXPECT_EQ(emptyRun.out, Summary(*empty));
  auto bare = data_test::NewDataManager();
  const data_test::ReaderRun bareRun =
      data_test::RunArchiveReader(WriteFile(fixture.folder, Archived(*bare)));
  // The expected text is spelled out because Summary would make an image manager and print its
  // slot as 1.
  EXPECT_EQ(bareRun.out, "classes CDataManager\nmanagers 0000000\n");
}

TEST(ProjectArchive, LoadingReplacesTheManagersAndKeepsTheNoticesFlowing) {
  auto source = data_test::NewDataManager();
  Project fixture(*source);
  const std::vector<uint8_t> bytes = Archived(*source);

  auto project = data_test::NewDataManager();
  project->GetImageManager();
  // The first load replaces the manager made above, the second the loaded one. If an old manager
  // stayed attached, the probe below would get 3 or more.
  for (int i = 0; i < 2; ++i) {
    CArchive ar(bytes);
    ASSERT_TRUE(project->LoadProject(ar)) << ar.GetErrorText();
  }
  // This reference is taken after the loads, since a load replaces the managers and an earlier one
  // would go stale.
  CImageManager& images = project->GetImageManager();
  EXPECT_EQ(images.GetImageNum(), 5);
  // Exactly one manager attached: the next attachment is the second entry.
  CDataObserver probe;
  EXPECT_EQ(project->Attach(&probe), 2);
  project->Detach(&probe);

  struct Recorder : CDataObserver {
    void Update(const CDataObserverInfo& info, CDataSubject*) override {
      EObserverInfoKind kind;
      info.GetInfo(kind, ids);
    }
    std::vector<int32_t> ids;
  } recorder;
  project->Attach(&recorder);
  EXPECT_TRUE(images.Delete(3));
  EXPECT_EQ(recorder.ids, std::vector<int32_t>{3});
  // Image 4 was linked to image 3 alone, so with 3 gone it has no link left.
  EXPECT_FALSE(images.GetImageObjectPtr(4)->IsParent());
  project->Detach(&recorder);
}

TEST(ProjectArchive, FilesRoundTripAndFailuresKeepTheProject) {
  auto original = data_test::NewDataManager();
  Project fixture(*original);
  const std::string path = fixture.folder / "saved.arc";
  std::string error;
  ASSERT_TRUE(original->SaveProjectFile(path, &error)) << error;
  // A finished save may leave nothing under the name with .partial added.
  EXPECT_FALSE(std::filesystem::exists(path + ".partial"));

  auto loaded = data_test::NewDataManager();
  ASSERT_TRUE(loaded->LoadProjectFile(path, &error)) << error;
  ExpectSameProject(*original, *loaded);

  const std::string kept = Summary(*loaded);
  EXPECT_FALSE(loaded->LoadProjectFile(fixture.folder / "missing.arc", &error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
  std::ofstream(fixture.folder / "broken.arc") << "not an archive";
  EXPECT_FALSE(loaded->LoadProjectFile(fixture.folder / "broken.arc", &error));
  // rfind with position 0 matches at the start or not at all, so the message must begin with this
  // text.
  EXPECT_EQ(error.rfind("Damaged archive at byte", 0), 0u) << error;
  EXPECT_EQ(Summary(*loaded), kept);

  EXPECT_FALSE(original->SaveProjectFile(fixture.folder / "no/such/folder/x.arc", &error));
  EXPECT_NE(error.find("cannot be written"), std::string::npos) << error;
}

// Loads `bytes` into a data manager that holds `project`; expects the load
// refused with `error` and the project held before unchanged.
void ExpectRefused(const std::vector<uint8_t>& bytes, EArchiveError error, const char* text,
                   CDataManager& held) {
  // Taken before the load, as an archive may be refused halfway through. In a fresh `held` this
  // call also makes the image manager, so that happens before the load and not during the
  // comparison.
  const std::string before = Summary(held);
  CArchive ar(bytes);
  EXPECT_FALSE(held.LoadProject(ar));
  EXPECT_EQ(ar.GetError(), error) << ar.GetErrorText();
  EXPECT_NE(ar.GetErrorText().find(text), std::string::npos) << ar.GetErrorText();
  EXPECT_EQ(Summary(held), before);
}

TEST(ProjectArchive, AnArchiveCutAtAnyByteIsRefusedAndNothingIsLost) {
  auto original = data_test::NewDataManager();
  Project fixture(*original);
  const std::vector<uint8_t> bytes = Archived(*original);
  auto held = data_test::NewDataManager();
  CArchive full(bytes);
  ASSERT_TRUE(held->LoadProject(full));
  const std::string before = Summary(*held);
  // n stops short of the full size, as the whole archive would load; n = 0 is the empty archive.
  for (size_t n = 0; n < bytes.size(); ++n) {
    CArchive ar(std::vector<uint8_t>(bytes.begin(), bytes.begin() + n));
    ASSERT_FALSE(held->LoadProject(ar)) << n;
    // The bytes before the cut are sound, so a count can only be refused for claiming more than
    // what is left. A cut within a value is the end of the archive.
    ASSERT_TRUE(ar.GetError() == EArchiveError::kEndOfArchive ||
                ar.GetError() == EArchiveError::kBadCount)
        << n << ": " << ar.GetErrorText();
    ASSERT_EQ(ar.GetErrorText().rfind("Damaged archive at byte", 0), 0u) << ar.GetErrorText();
  }
  EXPECT_EQ(Summary(*held), before);
  // A cut inside the first path is a text running past the end.
  const std::string path = held->GetImageManager().GetImageObjectPtr(1)->GetImagePath();
  const auto at = std::search(bytes.begin(), bytes.end(), path.begin(), path.end());
  ASSERT_NE(at, bytes.end());
  // Three characters of the path remain, behind a length that promises all of them.
  ExpectRefused(std::vector<uint8_t>(bytes.begin(), at + 3), EArchiveError::kEndOfArchive,
                "a text of", *held);
}

// Seeded random damage to a whole project's archive for a few seconds:
// each damaged archive is read or refused with a damage error, and a refused
// one leaves the project held before as it was. QUELMAR_MUTATION_SEED
// replays a run whose seed a failure printed.
TEST(ProjectArchive, RandomlyDamagedArchivesAreReadOrRefused) {
  auto original = data_test::NewDataManager();
  Project fixture(*original);
  const std::vector<uint8_t> bytes = Archived(*original);
  auto held = data_test::NewDataManager();
  CArchive full(bytes);
  ASSERT_TRUE(held->LoadProject(full));
  const std::string before = Summary(*held);
  const uint64_t seed = mutationtest::Seed();
  SCOPED_TRACE("QUELMAR_MUTATION_SEED=" + std::to_string(seed));
  // The lambda gets one damaged copy at a time, for about 2 seconds. An ASSERT in it leaves only
  // the lambda, so the last argument is what ends the run after a failure.
  const int rounds = mutationtest::ForSeconds(
      2.0, seed, bytes,
      [&](const mutationtest::Bytes& b) {
        CArchive ar(b);
        // Damage in a plain value, such as a focal length, can still read as a project. `held`
        // then has other contents and `before` would no longer fit.
        if (held->LoadProject(ar)) {
          // Read as a project: the next round starts from the good one.
          CArchive again(bytes);
          ASSERT_TRUE(held->LoadProject(again));
          return;
        }
        EXPECT_EQ(ar.GetErrorText().rfind("Damaged archive at byte", 0), 0u) << ar.GetErrorText();
        EXPECT_EQ(Summary(*held), before);
      },
      [] { return ::testing::Test::HasFailure(); });
  EXPECT_GT(rounds, 0);
}

// The offset of the first occurrence of `text` in `bytes`.
size_t Find(const std::vector<uint8_t>& bytes, std::string_view text) {
  // Without a match the result is bytes.size(), an offset that must not be written to.
  return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) -
                             bytes.begin());
}

// Writes the number low byte first: -5 becomes FB FF FF FF. The cast to uint32_t makes the shift
// independent of the sign.
void PutInt(std::vector<uint8_t>& bytes, size_t at, int32_t v) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

TEST(ProjectArchive, PatchedArchivesAreRefused) {
  auto original = data_test::NewDataManager();
  Project fixture(*original);
  const std::vector<uint8_t> bytes = Archived(*original);
  // The image map's count follows the name CImageManager, 100, 100, 100.
  const size_t mapCount = Find(bytes, "CImageManager") + 13 + 12;
  // Guards the offset: 13 letters and three numbers of 4 bytes. The low byte of the count comes
  // first, and the fixture has 5 images.
  ASSERT_EQ(bytes[mapCount], 5);

  struct Patch {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> patch;
    EArchiveError error;
    const char* text;
  };
  // The first four patches keep the length, so the bytes after them stay in place and the error
  // comes from the patched spot. CImageObject has 12 letters, so offset 11 is its last: the t
  // becomes X. CDataObserver is a known class, only not the one this place needs.
  const Patch patches[] = {
      {"huge count", [&](auto& b) { PutInt(b, mapCount, 0x7FFFFFFF); }, EArchiveError::kBadCount,
       "a count of 2147483647"},
      {"negative count", [&](auto& b) { PutInt(b, mapCount, -5); }, EArchiveError::kBadCount,
       "a negative count (-5)"},
      {"unknown class", [&](auto& b) { b[Find(b, "CImageObject") + 11] = 'X'; },
       EArchiveError::kUnknownClass, "\"CImageObjecX\" is unknown"},
      {"wrong class",
       [&](auto& b) {
         const std::string other = "CDataObserver";  // as long as CImageManager
         std::copy(other.begin(), other.end(), b.begin() + Find(b, "CImageManager"));
       },
       EArchiveError::kWrongClass, "CDataObserver where CImageManager is required"},
      {"trailing byte", [](auto& b) { b.push_back(0); }, EArchiveError::kTrailingBytes,
       "1 bytes follow"},
  };
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.what);
    auto held = data_test::NewDataManager();
    CArchive full(bytes);
    ASSERT_TRUE(held->LoadProject(full));
    std::vector<uint8_t> damaged = bytes;
    p.patch(damaged);
    ExpectRefused(damaged, p.error, p.text, *held);
  }
}

// ---- Archives assembled by hand ----
//
// Numbers: 1 class CDataManager, 2 the data manager, 3 class CImageManager,
// 4 the image manager, 5 class CImageObject, 6 on the images in the order
// they are met.

struct ImageRecord {
  std::vector<uint16_t> parents;               // tags
  // A child is either a whole new record or, when the image was met before, just its two-byte tag.
  std::vector<std::vector<uint8_t>> children;  // whole object positions
  int32_t id;
};

// A new image object up to its children's count: the class record for the
// first of its class, the class tag after.
Bytes ImageHead(bool firstOfClass, const ImageRecord& r, size_t childCount) {
  Bytes b;
  if (firstOfClass) {
    b.NewClass("CImageObject");
  } else {
    // 0x8005 is class number 5 with the top bit set, which starts another object of a class
    // already named.
    b.Word(0x8005);
  }
  b.Int(100).Int(100).Int(static_cast<int32_t>(r.parents.size()));
  for (uint16_t tag : r.parents) b.Word(tag);
  return b.Int(100).Int(static_cast<int32_t>(childCount));
}

// The rest of an image object's record, after its children.
Bytes ImageTail(const ImageRecord& r) {
  Bytes b;
  const std::string path = "/nowhere/" + std::to_string(r.id) + ".bmp";
  b.Int(100);
  // This picture is not loaded, so the path need not lead to a file.
  b.Int(100).Text(path).Int(0).Int(0).Int(100).Int(0).Int(0).Int(0).Int(0).Int(0).Real(0);
  CCameraParam camera;
  // The camera's bytes come from the real writer, so its layout is not spelled out here.
  b.Append(data_test::Stored([&](CArchive& ar) { ArchiveSerialize(ar, camera); }));
  b.Text(path).Text(std::to_string(r.id) + ".bmp");
  b.Int(r.id).Int(-1).Int(0).Real(0).Int(0);
  b.Word(4);  // the image manager
  // Four empty ID lists, each 100 and a count of 0.
  for (int i = 0; i < 4; ++i) b.Int(100).Int(0);
  return b;
}

std::vector<uint8_t> NewImage(bool firstOfClass, const ImageRecord& r) {
  Bytes b = ImageHead(firstOfClass, r, r.children.size());
  for (const auto& child : r.children) b.Append(child);
  return b.Append(ImageTail(r).Get()).Get();
}

// A project whose image map holds `entries` (key and object position),
// whose image manager names `owner` and whose point slot holds `point`.
std::vector<uint8_t> HandProject(
    const std::vector<std::pair<int32_t, std::vector<uint8_t>>>& entries,
    const std::vector<uint8_t>& owner = Bytes().Word(2),
    const std::vector<uint8_t>& point = Bytes().Word(0)) {
  Bytes b;
  // The two classes and their objects take the numbers 1 to 4, which is why the default for
  // `owner` is Word(2): the data manager already met. Word(0) is a null object.
  b.NewClass("CDataManager").Int(100);
  b.NewClass("CImageManager").Int(100).Int(100);
  b.Int(100).Int(static_cast<int32_t>(entries.size()));
  for (const auto& [key, position] : entries) b.Int(key).Append(position);
  b.Int(100).Int(0);  // links buffer
  b.Int(-1);          // root
  b.Int(100).Int(0);  // method
  b.Int(100).Int(0);  // calibrations
  b.Append(owner);
  b.Append(point);
  // With the image manager and `point`, five more null words make the seven slots.
  for (int i = 0; i < 5; ++i) b.Word(0);
  return b.Get();
}

TEST(ProjectArchive, HandAssembledProjectsAreReadOrRefused) {
  // 1 -> 2, image 2 written inside image 1's children.
  const auto two = NewImage(false, {{6}, {}, 2});
  // Image 1 opens the first CImageObject record and so takes number 6; image 2, inside it, takes
  // 7. That is why image 2 names its parent as 6.
  const auto linked = NewImage(true, {{}, {two}, 1});
  // Image 2 was read within image 1, so its own map entry is just the tag 7.
  const auto good = HandProject({{1, linked}, {2, Bytes().Word(7)}});
  {
    auto project = data_test::NewDataManager();
    CArchive ar(good);
    ASSERT_TRUE(project->LoadProject(ar)) << ar.GetErrorText();
    CImageManager& m = project->GetImageManager();
    EXPECT_EQ(Ids(m.GetImageObjectPtr(1)->GetChild()), std::vector<int32_t>{2});
    EXPECT_EQ(m.GetImageObjectPtr(2)->GetImageManagerPtr(), &m);
  }

  auto held = data_test::NewDataManager();
  // A link must stand on both ends: the first case gives image 2 no parent. An image must be in
  // the map exactly once: `linked` alone leaves image 2 unowned, and key 3 with tag 6 names image
  // 1 again.
  const struct {
    const char* what;
    // In the owner cases 0x8001 starts a second data manager with seven null slots, and tag 9
    // names an object in a project whose numbers end at 4. 0x8003 starts a second image manager,
    // complete in itself but standing in the feature point manager's slot.
    std::vector<uint8_t> bytes;
    EArchiveError error;
    const char* text;
  } cases[] = {
      {"link seen from one side",
       HandProject(
           {{1, NewImage(true, {{}, {NewImage(false, {{}, {}, 2})}, 1})}, {2, Bytes().Word(7)}}),
       EArchiveError::kBadStructure, "do not match"},
      {"link to itself", HandProject({{1, NewImage(true, {{6}, {Bytes().Word(6)}, 1})}}),
       EArchiveError::kBadStructure, "do not match"},
      {"image only in a link", HandProject({{1, linked}}), EArchiveError::kBadStructure,
       "CImageObject belongs to no other object"},
      {"image in the map twice",
       HandProject({{1, linked}, {2, Bytes().Word(7)}, {3, Bytes().Word(6)}}),
       EArchiveError::kBadStructure, "another object owns it already"},
      {"key twice", HandProject({{1, linked}, {1, Bytes().Word(7)}}), EArchiveError::kBadStructure,
       "the key 1 stands twice"},
      {"entry without object",
       HandProject({{1, NewImage(true, {{}, {}, 1})}, {2, Bytes().Word(0)}}),
       EArchiveError::kBadStructure, "holds no object"},
      {"a second data manager as owner",
       HandProject(
           {},
           Bytes().Word(0x8001).Int(100).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0).Word(0)),
       EArchiveError::kBadStructure, "CDataManager belongs to no other object"},
      {"owner named before it is read", HandProject({}, Bytes().Word(9)), EArchiveError::kBadIndex,
       "object 9"},
      {"a manager in another manager's slot",
       HandProject({}, Bytes().Word(2),
                   Bytes()
                       .Word(0x8003)
                       .Int(100)
                       .Int(100)
                       .Int(100)
                       .Int(0)
                       .Int(100)
                       .Int(0)
                       .Int(-1)
                       .Int(100)
                       .Int(0)
                       .Int(100)
                       .Int(0)
                       .Word(2)),
       EArchiveError::kWrongClass, "CImageManager where CFeaturePointManager is required"},
      {"no project", Bytes().Word(0).Get(), EArchiveError::kBadStructure, "null object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(c.bytes, c.error, c.text, *held);
  }
}

// A chain 1 -> 2 -> ... -> n, each image written inside its parent.
std::vector<uint8_t> Chain(int n) {
  // A record's tail comes after its children, so the heads go in from 1 to n and the tails back
  // from n to 1. For n = 3: head 1, head 2, head 3, tail 3, tail 2, tail 1.
  std::vector<uint8_t> nested;
  std::vector<Bytes> tails;
  for (int k = 1; k <= n; ++k) {
    ImageRecord r{{}, {}, k};
    // Image k gets number 5 + k, so its parent is 4 + k: image 2 names 6.
    if (k > 1) r.parents.push_back(static_cast<uint16_t>(4 + k));
    const Bytes head = ImageHead(k == 1, r, k < n ? 1 : 0);
    nested.insert(nested.end(), head.Get().begin(), head.Get().end());
    tails.push_back(ImageTail(r));
  }
  for (auto it = tails.rbegin(); it != tails.rend(); ++it)
    nested.insert(nested.end(), it->Get().begin(), it->Get().end());
  // Entry 1 holds the whole nest. The other images have been read by then, so their entries are
  // tags, 7 for image 2.
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> entries{{1, nested}};
  for (int k = 2; k <= n; ++k)
    entries.push_back({k, Bytes().Word(static_cast<uint16_t>(5 + k)).Get()});
  return HandProject(entries);
}

TEST(ProjectArchive, NestingIsBoundedOnBothSides) {
  // The data manager and the image manager take two levels.
  const int deepest = CArchive::kMaxObjectDepth - 2;
  auto project = data_test::NewDataManager();
  {
    CArchive ar(Chain(deepest));
    ASSERT_TRUE(project->LoadProject(ar)) << ar.GetErrorText();
    EXPECT_EQ(project->GetImageManager().GetImageNum(), deepest);
    // The writer gives the assembled bytes back.
    EXPECT_EQ(Archived(*project), Chain(deepest));
  }
  // One image more makes 1999 images and, with the two managers, 2001 levels.
  ExpectRefused(Chain(deepest + 1), EArchiveError::kTooDeep, "nested more than 2000", *project);

  // Writing refuses the same depth.
  std::vector<std::unique_ptr<CImageObject>> chain;
  // k runs from 0 to kMaxObjectDepth, one image more than the limit. Written from chain[1] the
  // nest is exactly as deep as allowed, from chain[0] one level deeper.
  for (int k = 0; k <= CArchive::kMaxObjectDepth; ++k) {
    chain.push_back(std::make_unique<CImageObject>(k));
    if (k > 0) chain[k - 1]->AddChild(*chain[k]);
  }
  CArchive ar;
  ar.WriteObject(chain[1].get());
  EXPECT_FALSE(ar.IsFailed()) << ar.GetErrorText();
  CArchive deeper;
  deeper.WriteObject(chain[0].get());
  EXPECT_EQ(deeper.GetError(), EArchiveError::kTooDeep);
}

}  // namespace
