// The archive codec: golden bytes of values, containers, texts and object
// tags assembled from the record tables, every value record read back, and
// damaged bytes refused with their error.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/archive.h"
#include "data/archive_serialize.h"
#include "data/data_manager.h"
#include "data/image_manager.h"
#include "data/observer.h"
#include "data/tests/data_test_support.h"

namespace {

using data_test::Bytes;
using data_test::Stored;

// Reads `bytes` with `read`; the archive afterwards.
template <class Read>
std::unique_ptr<CArchive> Loaded(const std::vector<uint8_t>& bytes, Read&& read) {
  // The archive comes back even when `read` failed on it, so a caller can check its error state
  // and text as well as the values read.
  auto ar = std::make_unique<CArchive>(bytes);
  read(*ar);
  return ar;
}

// ---- Golden bytes ----

TEST(ArchiveGolden, CoordinateInFrameTwoIsThirtyTwoBytes) {
  C2DCoordinate p(1.5, -2.0, ECS_CENTERED);
  const auto bytes = Stored([&](CArchive& ar) { ArchiveSerialize(ar, p); });
  // The version 100, two reals, the frame as a record of its own (100 and the code 2) and a
  // closing 100: 4 + 8 + 8 + 4 + 4 + 4 = 32 bytes.
  EXPECT_EQ(bytes, Bytes().Int(100).Real(1.5).Real(-2.0).Int(100).Int(2).Int(100).Get());
  EXPECT_EQ(bytes.size(), 32u);
}

TEST(ArchiveGolden, EmptyVectorOfLongIsVersionAndZero) {
  std::vector<int32_t> v;
  EXPECT_EQ(Stored([&](CArchive& ar) { ArchiveSerialize(ar, v); }), Bytes().Int(100).Int(0).Get());
}

// The keys go in as 9, 2, 5 and std::map hands them over as 2, 5, 9, so the bytes depend on the
// content and not on the order of insertion. Each key stands bare in front of the coordinate its
// pointer leads to.
TEST(ArchiveGolden, MapsWriteTheirKeysAscending) {
  std::map<int32_t, C2DCoordinate*> points;
  for (const int32_t key : {9, 2, 5}) points[key] = new C2DCoordinate(key, 0.0, ECS_DIGITAL);
  const auto bytes = Stored([&](CArchive& ar) { ArchiveSerialize(ar, points); });
  Bytes expected;
  expected.Int(100).Int(3);
  for (const int32_t key : {2, 5, 9}) expected.Int(key).Coordinate2(key, 0.0, 1);
  EXPECT_EQ(bytes, expected.Get());
  // The map holds raw pointers and storing leaves them with the test, which has to free them.
  for (auto& [key, p] : points) delete p;
}

TEST(ArchiveGolden, UnknownEnumerationCodesBecomeTheDefault) {
  // 7 is no frame and 2 no connection method. Each is written as 0 behind its own version 100, so
  // the unknown code itself does not reach the bytes.
  auto frame = static_cast<ECoordinateSystem>(7);
  auto method = static_cast<EConnectionMethod>(2);
  const auto bytes = Stored([&](CArchive& ar) {
    ArchiveSerialize(ar, frame);
    ArchiveSerialize(ar, method);
  });
  EXPECT_EQ(bytes, Bytes().Int(100).Int(0).Int(100).Int(0).Get());
  // Both start at something other than the default, so a read that skipped the assignment would
  // show as ECS_DIGITAL or ECM_NETWORK.
  ECoordinateSystem frameRead = ECS_DIGITAL;
  EConnectionMethod methodRead = ECM_NETWORK;
  const auto ar = Loaded(bytes, [&](CArchive& a) {
    ArchiveSerialize(a, frameRead);
    ArchiveSerialize(a, methodRead);
  });
  EXPECT_FALSE(ar->IsFailed());
  EXPECT_EQ(frameRead, ECS_NONE);
  EXPECT_EQ(methodRead, ECM_TREE);
  // Codes another writer put in are read the same way.
  const auto other =
      Loaded(Bytes().Int(100).Int(9).Int(100).Int(-3).Int(100).Int(3), [&](CArchive& a) {
        // A code that is too high (9) and a negative one (-3) fall back to the default without
        // failing the archive. The valid 3 behind them is still taken as ECS_NORMALIZED, so the
        // fallback consumes its record in full.
        ArchiveSerialize(a, frameRead);
        ArchiveSerialize(a, methodRead);
        ArchiveSerialize(a, frame);
      });
  EXPECT_FALSE(other->IsFailed());
  EXPECT_EQ(frameRead, ECS_NONE);
  EXPECT_EQ(methodRead, ECM_TREE);
  EXPECT_EQ(frame, ECS_NORMALIZED);
}

TEST(ArchiveGolden, AnyNonZeroIntegerReadsAsTrue) {
  const struct {
    int32_t stored;
    bool read;
  } cases[] = {{5, true}, {1, true}, {-1, true}, {0, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected result, so a read that left the value alone would
    // fail for each case.
    bool value = !c.read;
    Loaded(Bytes().Int(c.stored), [&](CArchive& ar) { ArchiveSerialize(ar, value); });
    EXPECT_EQ(value, c.read) << c.stored;
  }
  bool t = true;
  bool f = false;
  // A bool is written as a bare integer, 1 or 0, with no version in front of it, unlike the
  // enumerations and containers.
  EXPECT_EQ(Stored([&](CArchive& ar) {
              ArchiveSerialize(ar, t);
              ArchiveSerialize(ar, f);
            }),
            Bytes().Int(1).Int(0).Get());
}

TEST(ArchiveGolden, DataManagerNeverRequestedIsItsClassAndSevenNulls) {
  auto manager = data_test::NewDataManager();
  CArchive ar;
  ASSERT_TRUE(manager->StoreProject(ar));
  // The manager is stored as an object: the new-class tag with its name, then its own record. A
  // null object pointer takes one zero word, so the seven of them add 14 bytes after the version.
  Bytes expected;
  expected.NewClass("CDataManager").Int(100);
  for (int i = 0; i < 7; ++i) expected.Word(0);
  EXPECT_EQ(data_test::Vec(ar.GetBuffer()), expected.Get());
}

TEST(ArchiveGolden, TextLengthPrefixes) {
  // The length picks the prefix: up to 254 a single byte; from 255 the mark 0xFF and a 16-bit
  // length; from 0xFFFE the word 0xFFFF and a 32-bit length. The last step comes at 0xFFFE already
  // because that word is taken as the mark of a wide text.
  const struct {
    size_t length;
    Bytes prefix;
  } cases[] = {
      {0, Bytes().Byte(0)},
      {254, Bytes().Byte(254)},
      {255, Bytes().Byte(0xFF).Word(255)},
      {300, Bytes().Byte(0xFF).Word(300)},
      {0xFFFD, Bytes().Byte(0xFF).Word(0xFFFD)},
      {0xFFFE, Bytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFE)},
      {70000, Bytes().Byte(0xFF).Word(0xFFFF).Dword(70000)},
  };
  for (const auto& c : cases) {
    std::string text(c.length, 'q');
    const auto bytes = Stored([&](CArchive& ar) { ArchiveSerialize(ar, text); });
    const auto& prefix = c.prefix.Get();
    // This has to stop the test on a mismatch: std::equal with three iterators takes prefix.size()
    // bytes from `bytes` unchecked and would run past a shorter buffer.
    ASSERT_EQ(bytes.size(), prefix.size() + c.length) << c.length;
    EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin())) << c.length;
    // Old content makes the case of length 0 meaningful: an empty text must replace it, not leave
    // it.
    std::string read = "old";
    const auto ar = Loaded(bytes, [&](CArchive& a) { ArchiveSerialize(a, read); });
    EXPECT_FALSE(ar->IsFailed());
    EXPECT_EQ(read, text) << c.length;
  }
}

TEST(ArchiveGolden, WideTextsAreReadAsUtf8) {
  // "Aé" and U+1F600 as a surrogate pair, after the wide mark.
  const auto bytes =
      Bytes().Byte(0xFF).Word(0xFFFE).Byte(4).Word('A').Word(0xE9).Word(0xD83D).Word(0xDE00);
  // The count byte 4 counts 16-bit units, not characters. The pair 0xD83D, 0xDE00 joins to 0x10000
  // + 0x3D * 0x400 + 0x200 = 0x1F600, so four units give three characters and 1 + 2 + 4 = 7 bytes
  // of UTF-8.
  std::string read;
  const auto ar = Loaded(bytes, [&](CArchive& a) { ArchiveSerialize(a, read); });
  EXPECT_FALSE(ar->IsFailed());
  EXPECT_EQ(read, "A\xC3\xA9\xF0\x9F\x98\x80");
}

// Objects numbered past the 16-bit tags: 0x7FFF and a 32-bit number.
TEST(ArchiveGolden, ReferencesAboveTheWordTagsUseTheBigTag) {
  // All objects stay alive until the end, so no two share an address. Writing the same pointer a
  // second time yields a reference to its number instead of another record.
  std::vector<std::unique_ptr<CDataObserverInfo>> infos;
  for (int i = 0; i < 0x7FFF; ++i) infos.push_back(std::make_unique<CDataObserverInfo>());
  CArchive ar;
  for (const auto& info : infos) ar.WriteObject(info.get());
  // Marks where the first pass ends, so that the tail holds just the two references: 0x8000 needs
  // the word 0x7FFF and 32 bits, while object 2 still fits a plain word.
  const size_t before = ar.GetBuffer().size();
  // The class took number 1, the objects 2 on; the last one is 0x8000.
  ar.WriteObject(infos.back().get());
  ar.WriteObject(infos[0].get());
  const std::vector<uint8_t> tail(ar.GetBuffer().begin() + before, ar.GetBuffer().end());
  EXPECT_EQ(tail, Bytes().Word(0x7FFF).Dword(0x8000).Word(2).Get());
  // Each object after the first names its class by the class tag 0x8001
  // (its record is 16 bytes: 100, the kind code, an empty vector).
  EXPECT_EQ(ar.GetBuffer()[before - 18], 0x01);
  // Words are stored low byte first, so 0x8001 shows as 0x01, 0x80. The offset is the last
  // record's 16 bytes plus the 2 of its tag.
  EXPECT_EQ(ar.GetBuffer()[before - 17], 0x80);

  CArchive in(ar.GetBuffer());
  std::vector<CDataObserverInfo*> read;
  for (size_t i = 0; i < infos.size() + 2; ++i)
    read.push_back(in.ReadObjectOf<CDataObserverInfo>());
  EXPECT_FALSE(in.IsFailed()) << in.GetErrorText();
  // A reference gives back the pointer that was handed out when the object was first read; no
  // second object is made.
  EXPECT_EQ(read[infos.size()], read[infos.size() - 1]);
  EXPECT_EQ(read[infos.size() + 1], read[0]);
  // Stops before the last two entries: they repeat pointers from earlier in the list, and deleting
  // the whole list would free those objects twice.
  for (size_t i = 0; i < infos.size(); ++i) delete read[i];
}

TEST(ArchiveGolden, ClassNumberedPastTheWordTagsUsesTheBigTag) {
  // One class, 0x7FFF objects of another, then a second object of the
  // first class: its class number 1 still fits a word; a class met after
  // the objects does not.
  std::vector<std::unique_ptr<CDataObserverInfo>> infos;
  // The class CDataObserverInfo takes number 1 and its objects 2 to 0x8000, which leaves 0x8001
  // for the next class.
  for (int i = 0; i < 0x7FFF; ++i) infos.push_back(std::make_unique<CDataObserverInfo>());
  CDataObserver first;
  CDataObserver second;
  CArchive ar;
  for (const auto& info : infos) ar.WriteObject(info.get());
  ar.WriteObject(&first);  // new class CDataObserver, number 0x8001
  const size_t before = ar.GetBuffer().size();
  ar.WriteObject(&second);
  const std::vector<uint8_t> tail(ar.GetBuffer().begin() + before, ar.GetBuffer().end());
  // A class tag in a word has 15 bits for the number below its flag 0x8000, and 0x8001 does not
  // fit. So the word 0x7FFF announces 32 bits in which the top bit marks a class; the 100 is the
  // new object's record.
  EXPECT_EQ(tail, Bytes().Word(0x7FFF).Dword(0x80000000u | 0x8001).Int(100).Get());
  CArchive in(ar.GetBuffer());
  std::vector<CObject*> read;
  // The list mixes two classes, so it is read with CObject, the base of both, as the required
  // class.
  for (size_t i = 0; i < infos.size() + 2; ++i)
    read.push_back(in.ReadObject(RUNTIME_CLASS(CObject)));
  EXPECT_FALSE(in.IsFailed()) << in.GetErrorText();
  EXPECT_TRUE(read.back()->IsKindOf(RUNTIME_CLASS(CDataObserver)));
  // Here no entry is a reference, so each pointer is an object of its own and the whole list is
  // deleted.
  for (CObject* o : read) delete o;
}

// ---- Value records read back ----

struct ValueCase {
  // One row of the table below. The two functions hide the value's type, so records of different
  // types fit into one vector; `bytes` is the size of the whole record, nested records and
  // versions included.
  const char* name;
  size_t bytes;
  std::function<void(CArchive&)> write;
  std::function<void(CArchive&)> readAndCheck;
};

// Both vectors have unit length (0.36 + 0.64 = 1) and stand at right angles to each other.
C3DAxis Axis() { return C3DAxis(C3DVector(0, 0.6, 0.8), C3DVector(1, 0, 0), 2.5); }

void ExpectAxis(const C3DAxis& a) {
  EXPECT_EQ(a.GetUVector(), C3DVector(0, 0.6, 0.8));
  EXPECT_EQ(a.GetVVector(), C3DVector(1, 0, 0));
  EXPECT_DOUBLE_EQ(a.GetDistance(), 2.5);
}

CRange Range(double s, double e) {
  CRange r;
  r.SetRange(s, e, true, true);
  return r;
}

CCameraParam Camera() {
  CIntrinsicParam in(C2DCoordinate(320.5, 240.25, ECS_DIGITAL), 812.0);
  in.SetFocalLengthCovar(0.75);
  in.SetFixedIntrinsicParam(true);
  // A quarter turn about the z axis. It is a proper rotation (orthogonal, determinant 1) and not
  // symmetric, so a matrix read back transposed would show.
  CRotateMatrix r(C33Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1));
  CExtrinsicParam ex(r, C3DVector(1, 2, 3));
  ex.SetRotateCovarVector(C3DVector(0.1, 0.2, 0.3));
  ex.SetTranslateCovarVector(C3DVector(4, 5, 6));
  // Set, not constructed: a copy of extrinsic parameters drops their
  // covariances.
  CCameraParam camera;
  camera.SetIntrinsicParam(in);
  camera.SetExtrinsicParam(ex);
  return camera;
}

void ExpectCamera(const CCameraParam& c) {
  const CIntrinsicParam& in = c.GetIntrinsicParam();
  // The expected point carries ECS_NONE although the stored one is ECS_DIGITAL: this comparison
  // does not tell the frames apart, so the frame needs a check of its own.
  EXPECT_EQ(in.GetPrincipalPoint(), C2DCoordinate(320.5, 240.25, ECS_NONE));
  EXPECT_EQ(in.GetPrincipalPoint().GetCoordinateSystem(), ECS_DIGITAL);
  EXPECT_EQ(in.GetFocalLength(), 812.0);
  EXPECT_EQ(in.GetFocalLengthCovar(), 0.75);
  EXPECT_TRUE(in.IsFixedIntrinsicParam());
  const CExtrinsicParam& ex = c.GetExtrinsicParam();
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(ex.GetRotateMatrix().GetMatrix()[i],
              C33Matrix(0, -1, 0, 1, 0, 0, 0, 0, 1).GetMatrix()[i]);
  EXPECT_EQ(ex.GetTranslateVector(), C3DVector(1, 2, 3));
  EXPECT_EQ(ex.GetRotateCovarVector(), C3DVector(0.1, 0.2, 0.3));
  EXPECT_EQ(ex.GetTranslateCovarVector(), C3DVector(4, 5, 6));
}

template <class T>
ValueCase Case(const char* name, size_t bytes, const T& value,
               std::function<void(const T&)> check) {
  // The row outlives the temporaries passed to Case, so it needs its own value; shared ownership
  // keeps the lambda copyable, as std::function demands. The value is assigned to a default one
  // and not copy-constructed, because a copy would lose the covariances that the CExtrinsicParam
  // row checks.
  auto stored = std::make_shared<T>();
  *stored = value;
  return ValueCase{name, bytes, [stored](CArchive& ar) { ArchiveSerialize(ar, *stored); },
                   [check](CArchive& ar) {
                     // Reading starts from a default value, so whatever the check finds beyond the
                     // defaults came out of the archive.
                     T read{};
                     ArchiveSerialize(ar, read);
                     check(read);
                   }};
}

TEST(ArchiveValues, EveryRecordHasItsSizeAndReadsBack) {
  const double angle = 1.25;
  // The sizes build on each other: the camera's 260 are the 56 of the intrinsic and the 200 of the
  // extrinsic parameters plus 4. A change to a nested record therefore shows up in several rows.
  const std::vector<ValueCase> cases = {
      Case<C2DVector>("C2DVector", 28, C2DVector(3, -4),
                      [](const C2DVector& v) { EXPECT_EQ(v, C2DVector(3, -4)); }),
      Case<C3DVector>("C3DVector", 36, C3DVector(1, 2, 3),
                      [](const C3DVector& v) { EXPECT_EQ(v, C3DVector(1, 2, 3)); }),
      Case<C3DCoordinate>("C3DCoordinate", 40, C3DCoordinate(1, 2, 3, ECS_NORMALIZED),
                          [](const C3DCoordinate& v) {
                            EXPECT_EQ(v, C3DCoordinate(1, 2, 3, ECS_NONE));
                            EXPECT_EQ(v.GetCoordinateSystem(), ECS_NORMALIZED);
                          }),
      Case<C33Matrix>("C33Matrix", 84, C33Matrix(1, 2, 3, 4, 5, 6, 7, 8, 9),
                      [](const C33Matrix& m) {
                        // The nine numbers are laid out row by row and read as (row, column): (0,
                        // 2) is 3 and (2, 0) is 7. A transposed matrix would swap the two.
                        EXPECT_EQ(m.GetData(0, 2), 3);
                        EXPECT_EQ(m.GetData(2, 0), 7);
                      }),
      Case<CRotateMatrix>("CRotateMatrix", 88, CRotateMatrix(),
                          [](const CRotateMatrix& m) { EXPECT_EQ(m.GetData(1, 1), 1); }),
      Case<CIntrinsicParam>("CIntrinsicParam", 56, Camera().GetIntrinsicParam(),
                            [](const CIntrinsicParam& in) {
                              EXPECT_EQ(in.GetFocalLength(), 812.0);
                              EXPECT_TRUE(in.IsFixedIntrinsicParam());
                            }),
      Case<CExtrinsicParam>("CExtrinsicParam", 200, Camera().GetExtrinsicParam(),
                            [](const CExtrinsicParam& ex) {
                              EXPECT_EQ(ex.GetTranslateCovarVector(), C3DVector(4, 5, 6));
                            }),
      Case<CCameraParam>("CCameraParam", 260, Camera(), ExpectCamera),
      Case<C3DShape>("C3DShape", 4, C3DShape(), [](const C3DShape&) {}),
      Case<C3DAxis>("C3DAxis", 84, Axis(), ExpectAxis),
      Case<CRange>("CRange", 20, Range(4, -2),
                   [](const CRange& r) {
                     // The start lies above the end on purpose of the case: 4 and -2 must come
                     // back in that order, not sorted.
                     EXPECT_EQ(r.GetStartPosition(), 4);
                     EXPECT_EQ(r.GetEndPosition(), -2);
                   }),
      Case<C3DLineSegment>("C3DLineSegment", 112, C3DLineSegment(Axis(), Range(1, 3)),
                           [](const C3DLineSegment& s) {
                             ExpectAxis(s.GetAxis());
                             EXPECT_EQ(s.GetRange().GetEndPosition(), 3);
                             // The end points are computed from the axis and the range, so this
                             // checks that both parts still work together after reading: the
                             // second end is the axis point at position 3.
                             C3DCoordinate ends[2];
                             s.GetEndPoint3D(ends);
                             EXPECT_EQ(ends[1], Axis().GetCoordinate(3));
                           }),
      Case<C3DCylinder>(
          "C3DCylinder", 120,
          [] {
            C3DCylinder c;
            c.Set3DCylinder(Axis(), Range(0, 5), 0.5, true, true, true);
            return c;
          }(),
          [](const C3DCylinder& c) {
            ExpectAxis(c.GetAxis());
            EXPECT_EQ(c.GetRadius(), 0.5);
            EXPECT_EQ(c.GetHeight(), 5);
          }),
      Case<C3DPoint>(
          "C3DPoint", 48, C3DPoint(C3DCoordinate(7, 8, 9, ECS_DIGITAL)),
          [](const C3DPoint& p) { EXPECT_EQ(p.GetPoint(), C3DCoordinate(7, 8, 9, ECS_NONE)); }),
      Case<C3DPlane>("C3DPlane", 40, C3DPlane(C3DVector(0, 0, 2), C3DCoordinate(0, 0, 3, ECS_NONE)),
                     [](const C3DPlane& p) {
                       // The plane was given the normal (0, 0, 2) through (0, 0, 3). Scaled to
                       // unit length the normal is (0, 0, 1), and the last parameter is -(1 * 3) =
                       // -3.
                       double q[4];
                       p.GetPlaneParam(q);
                       EXPECT_EQ(q[2], 1);
                       EXPECT_EQ(q[3], -3);
                     }),
      Case<C2DLineSegment>(
          "C2DLineSegment", 68,
          C2DLineSegment(C2DCoordinate(1, 2, ECS_DIGITAL), C2DCoordinate(5, 7, ECS_DIGITAL)),
          [](const C2DLineSegment& s) {
            C2DCoordinate a, b;
            s.GetEndPoints(a, b);
            EXPECT_EQ(a, C2DCoordinate(1, 2, ECS_NONE));
            EXPECT_EQ(b.GetCoordinateSystem(), ECS_DIGITAL);
          }),
      Case<CCorrectionParam>(
          "CCorrectionParam", 24,
          [] {
            // -255, 255 and -100 are taken by the setters and have to survive the setters again
            // when the record is read.
            CCorrectionParam p;
            p.SetR(-255);
            p.SetG(17);
            p.SetB(255);
            p.SetBrightness(-100);
            p.SetContrast(60);
            return p;
          }(),
          [](const CCorrectionParam& p) {
            EXPECT_EQ(p.GetR(), -255);
            EXPECT_EQ(p.GetG(), 17);
            EXPECT_EQ(p.GetB(), 255);
            EXPECT_EQ(p.GetBrightness(), -100);
            EXPECT_EQ(p.GetContrast(), 60);
          }),
      Case<CImageManager::SCalibrationParam>(
          "SCalibrationParam", 60 + 1 + 4,
          CImageManager::SCalibrationParam{Camera().GetIntrinsicParam(), "lens"},
          [](const CImageManager::SCalibrationParam& c) {
            // The row's size is 60 for everything but the text, 1 for the length prefix and 4 for
            // the characters of "lens".
            EXPECT_EQ(c.text, "lens");
            EXPECT_EQ(c.intrinsicParam.GetFocalLengthCovar(), 0.75);
          }),
      Case<double>("double", 8, angle, [](const double& d) { EXPECT_EQ(d, 1.25); }),
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row gets its own pair of archives. The size catches a field that is missing from both
    // writing and reading, and zero bytes left at the end catches a read that takes less than was
    // written.
    CArchive out;
    c.write(out);
    ASSERT_FALSE(out.IsFailed());
    EXPECT_EQ(out.GetBuffer().size(), c.bytes);
    CArchive in(out.GetBuffer());
    c.readAndCheck(in);
    EXPECT_FALSE(in.IsFailed()) << in.GetErrorText();
    EXPECT_EQ(in.GetBytesLeft(), 0u);
  }
}

TEST(ArchiveValues, CorrectionsOutOfRangeKeepTheirOldValue) {
  // Brightness 150 and R 300 are refused by the setters; the rest is taken.
  const auto bytes = Bytes().Int(100).Int(300).Int(5).Int(-6).Int(150).Int(-100);
  CCorrectionParam p;
  // R is set beforehand, so keeping the old 9 can be told from a reset. Brightness stays at its
  // initial 0 in the same way, and a refused number neither fails the archive nor shifts the ones
  // behind it.
  p.SetR(9);
  const auto ar = Loaded(bytes, [&](CArchive& a) { ArchiveSerialize(a, p); });
  EXPECT_FALSE(ar->IsFailed());
  EXPECT_EQ(p.GetR(), 9);
  EXPECT_EQ(p.GetG(), 5);
  EXPECT_EQ(p.GetB(), -6);
  EXPECT_EQ(p.GetBrightness(), 0);
  EXPECT_EQ(p.GetContrast(), -100);
}

TEST(ArchiveValues, ImageRecordWithoutTheLoadedFlagLeavesTheImageUnloaded) {
  data_test::TestFolder folder;
  const std::string path = data_test::WritePicture(folder, "a.bmp", 8, 6);
  CImage image;
  ASSERT_EQ(image.Load(path.c_str()), 1);
  ASSERT_TRUE(image.Rotate(90));
  CCorrectionParam correction;
  correction.SetG(40);
  image.SetCorrectionParam(correction);
  // Unloading before the store is what leaves the loaded flag out of the record; path, angle and
  // correction stay with the image and are still written.
  image.UnLoad();
  const auto bytes = Stored([&](CArchive& ar) { ArchiveSerialize(ar, image); });
  // 44 bytes are fixed: version 4, two integers 8, the correction record 24 and the angle's real
  // 8. The 1 is the length prefix, which holds as long as the path is shorter than 255 characters.
  EXPECT_EQ(bytes.size(), 44 + 1 + path.size());

  CImage read;
  const auto ar = Loaded(bytes, [&](CArchive& a) { ArchiveSerialize(a, read); });
  EXPECT_FALSE(ar->IsFailed());
  EXPECT_FALSE(read.IsLoad());
  EXPECT_FALSE(read.IsLock());
  EXPECT_EQ(std::string(read.GetFilePath()), path);
  EXPECT_EQ(read.GetCorrectionParam().GetG(), 40);
  EXPECT_EQ(read.GetAngle(), 90);
  // The turn is applied to the picture's size too.
  EXPECT_EQ(read.GetWidth(), 6);
  // The picture is 8 by 6, and the turn by 90 degrees swaps the sides, even though the image is
  // not loaded.
  EXPECT_EQ(read.GetHeight(), 8);
}

TEST(ArchiveValues, ImageRecordOfAMissingFileKeepsThePath) {
  const auto bytes = Bytes()
                         .Int(100)
                         .Text("/nowhere/x.bmp")
                         .Int(1)
                         .Int(0)
                         .Int(100)
                         .Int(0)
                         .Int(0)
                         .Int(0)
                         .Int(0)
                         .Int(0)
                         .Real(0);
  // A picture that cannot be found is no damage to the archive: the read succeeds, and the image
  // stays unloaded but remembers its path.
  CImage read;
  const auto ar = Loaded(bytes, [&](CArchive& a) { ArchiveSerialize(a, read); });
  EXPECT_FALSE(ar->IsFailed());
  EXPECT_FALSE(read.IsLoad());
  EXPECT_EQ(std::string(read.GetFilePath()), "/nowhere/x.bmp");
}

// ---- Damaged bytes ----

TEST(ArchiveDamage, CountsAreBoundedByTheBytesLeft) {
  // Each element takes 4 bytes. The last case asks for 3, or 12 bytes, with 8 left; the huge one
  // would need about 8 GB, so a count has to be judged before any memory is set aside for it.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"negative", Bytes().Int(100).Int(-1)},
      {"huge", Bytes().Int(100).Int(0x7FFFFFFF).Int(1)},
      {"one too many", Bytes().Int(100).Int(3).Int(1).Int(2)},
  };
  for (const auto& c : cases) {
    // The vector must keep its 42: a refused count leaves the target alone, even where the first
    // two elements could have been read.
    std::vector<int32_t> v{42};
    const auto ar = Loaded(c.bytes, [&](CArchive& a) { ArchiveSerialize(a, v); });
    EXPECT_EQ(ar->GetError(), EArchiveError::kBadCount) << c.what;
    EXPECT_NE(ar->GetErrorText().find("count"), std::string::npos) << ar->GetErrorText();
    EXPECT_EQ(v, std::vector<int32_t>{42}) << c.what;
  }
}

TEST(ArchiveDamage, TextsRunningPastTheEndAreRefused) {
  // One case for each form of the prefix, with the length beyond the bytes that follow. The wide
  // text promises 3 units, or 6 bytes, and has 2; the last case ends inside the prefix itself.
  const Bytes cases[] = {
      Bytes().Byte(10).Raw("short"),
      Bytes().Byte(0xFF).Word(300).Raw("short"),
      Bytes().Byte(0xFF).Word(0xFFFF).Dword(0xFFFFFFFFu).Raw("short"),
      Bytes().Byte(0xFF).Word(0xFFFE).Byte(3).Word('a'),
      Bytes().Byte(0xFF),
  };
  for (const auto& bytes : cases) {
    std::string text = "kept";
    const auto ar = Loaded(bytes, [&](CArchive& a) { ArchiveSerialize(a, text); });
    EXPECT_EQ(ar->GetError(), EArchiveError::kEndOfArchive);
    EXPECT_EQ(text, "kept");
    // rfind from position 0 can match only at the very start, so this tests that the message
    // begins with the text.
    EXPECT_EQ(ar->GetErrorText().rfind("Damaged archive at byte ", 0), 0u) << ar->GetErrorText();
  }
}

TEST(ArchiveDamage, ObjectTagsThatNameNothingUsable) {
  // The wrong-class row holds a complete, valid record, so only its class can be the cause. The
  // tags 0x0005 and 0x8003 point to numbers that nothing in the archive has taken.
  const struct {
    const char* what;
    Bytes bytes;
    EArchiveError error;
    const char* text;
  } cases[] = {
      {"unknown class", Bytes().NewClass("CNoSuchThing").Int(100), EArchiveError::kUnknownClass,
       "\"CNoSuchThing\" is unknown"},
      {"CObject", Bytes().NewClass("CObject"), EArchiveError::kUnknownClass, "unknown"},
      {"name too long", Bytes().Word(0xFFFF).Word(1).Word(64).Raw(std::string(64, 'C')),
       EArchiveError::kUnknownClass, "64 characters"},
      {"wrong class", Bytes().NewClass("CDataObserverInfo").Int(100).Int(0).Int(100).Int(0),
       EArchiveError::kWrongClass, "CDataObserverInfo where CImageManager is required"},
      {"reference to nothing", Bytes().Word(0x0005), EArchiveError::kBadIndex, "object 5"},
      {"class tag of nothing", Bytes().Word(0x8003), EArchiveError::kBadIndex, "class 3"},
      {"cut tag", Bytes().Byte(0xFF), EArchiveError::kEndOfArchive, "ends"},
  };
  for (const auto& c : cases) {
    // The pointer's type sets the required class, CImageManager, and it must still be null after
    // each refusal.
    CImageManager* read = nullptr;
    const auto ar = Loaded(c.bytes, [&](CArchive& a) { a >> read; });
    EXPECT_EQ(read, nullptr) << c.what;
    EXPECT_EQ(ar->GetError(), c.error) << c.what;
    EXPECT_NE(ar->GetErrorText().find(c.text), std::string::npos) << ar->GetErrorText();
  }
}

TEST(ArchiveDamage, AReferenceToAClassNumberIsNoObject) {
  // The new class takes number 1; the second object refers to "object 1".
  const auto bytes = Bytes().NewClass("CDataObserver").Int(100).Word(0x0001);
  CArchive ar(bytes.Get());
  // The object read belongs to the caller, hence the unique_ptr. Classes and objects share one
  // numbering, so this object is number 2 and the reference to 1 meets a class.
  std::unique_ptr<CObject> first(ar.ReadObject(RUNTIME_CLASS(CObject)));
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CObject)), nullptr);
  EXPECT_EQ(ar.GetError(), EArchiveError::kBadIndex);
}

TEST(ArchiveDamage, AFailedArchiveReadsNothingMore) {
  CArchive ar(Bytes().Int(7).Get());
  int32_t a = 0;
  int32_t b = 99;
  // Only 4 bytes are there: `a` takes them and `b` fails. A failed integer is set to 0 instead of
  // keeping its 99, so callers have to look at the error, not at the value.
  ar >> a >> b;
  EXPECT_EQ(a, 7);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(ar.GetError(), EArchiveError::kEndOfArchive);
  const std::string first = ar.GetErrorText();
  std::string text = "kept";
  EXPECT_FALSE(ar.ReadString(text));
  EXPECT_EQ(ar.ReadObject(RUNTIME_CLASS(CObject)), nullptr);
  // Later attempts fail without replacing the message, so it still describes the place where the
  // damage was first met.
  EXPECT_EQ(ar.GetErrorText(), first);
}

TEST(ArchiveClasses, RegistryKnowsTheLibrarysClassesAndTheirBases) {
  const struct {
    const char* name;
    const CRuntimeClass* base;
  } cases[] = {
      {"CDataSubject", RUNTIME_CLASS(CObject)},     {"CDataManager", RUNTIME_CLASS(CObject)},
      {"CDataObserver", RUNTIME_CLASS(CObject)},    {"CDataObserverInfo", RUNTIME_CLASS(CObject)},
      {"CConnection", RUNTIME_CLASS(CObject)},      {"CImageManager", RUNTIME_CLASS(CDataObserver)},
      {"CImageObject", RUNTIME_CLASS(CConnection)},
  };
  for (const auto& c : cases) {
    const CRuntimeClass* cls = CRuntimeClass::FromName(c.name);
    // Has to stop the test when the name is not registered, since the lines below go through the
    // pointer.
    ASSERT_NE(cls, nullptr) << c.name;
    EXPECT_EQ(cls->base, c.base) << c.name;
    EXPECT_EQ(cls->schema, 1u | VERSIONABLE_SCHEMA);
    std::unique_ptr<CObject> made(cls->CreateObject());
    ASSERT_NE(made, nullptr);
    // The object made from the registry entry must report that same entry; otherwise it would be
    // stored under another class than the one it was created from.
    EXPECT_EQ(made->GetRuntimeClass(), cls);
  }
  // CObject cannot be found by name, which is why an archive that names it as an object's class is
  // refused as unknown.
  EXPECT_EQ(CRuntimeClass::FromName("CObject"), nullptr);
  // The data manager is a subject in the code, not in the registry.
  EXPECT_FALSE(RUNTIME_CLASS(CDataManager)->IsDerivedFrom(RUNTIME_CLASS(CDataSubject)));
}

}  // namespace
