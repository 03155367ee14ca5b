// The knit export: the points each element kind is written as, the walk of
// an outline, the ".tfk" records read back byte by byte, the point limit,
// and the command driven through hooks of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/knit_export.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/test_support.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;

class KnitTest : public storetest::WorkValueTest {
 protected:
  // The hooks can refer to locals of the test body, which are gone by now, so they are removed
  // before the base class cleans up.
  void TearDown() override {
    input_.Uninstall();
    WorkValueTest::TearDown();
  }
  // A typed text as the entry box gives it (empty for none).
  static store::ValueHandle Text(const std::string& t) {
    return t.empty() ? store::ValueEmpty()
                     : store::ValueStringMake(t.c_str(), static_cast<int>(t.size()));
  }

  storetest::InputDouble input_;

  static store::ValueHandle Line(float x1, float y1, float x2, float y2) {
    return geometry::LineValueFromCoords(x1, y1, x2, y2);
  }
  // The record is centre, radius, then start and end angle in degrees. Equal angles stand for the
  // full circle, not for an empty arc.
  static store::ValueHandle Arc(float cx, float cy, float r, float start, float end) {
    const float rec[5] = {cx, cy, r, start, end};
    return geometry::ValueFromGeometry(3, rec);
  }
  // Appending returns the list to use from then on, so the handle is assigned each time. No items
  // leave the default handle.
  static store::ValueHandle List(const std::vector<store::ValueHandle>& items) {
    store::ValueHandle list;
    for (const store::ValueHandle& v : items) list = store::ValueListAppend(list, v);
    return list;
  }
  // A file that does not exist gives an empty vector, so tests check the size or the header before
  // relying on the contents.
  std::vector<uint8_t> Bytes(const std::string& name) const {
    std::ifstream in(folder_ + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  // The records of a written file, read as the converter reads them.
  struct Reader {
    // The reader only refers to the bytes, so the vector must outlive it. Every record is 8 bytes,
    // and at is the start of the current one.
    const std::vector<uint8_t>& b;
    size_t at = 0;
    // The low byte comes first. The cast restores the sign: two bytes of 255 make 65535, which
    // becomes -1.
    int16_t Short(size_t offset) const {
      return int16_t(b[at + offset] | (b[at + offset + 1] << 8));
    }
    // The float is copied out bytewise because its place in the vector need not be aligned for a
    // float.
    float Real(size_t offset) const {
      float f;
      std::memcpy(&f, &b[at + offset], 4);
      return f;
    }
    bool More() const { return at + 8 <= b.size(); }
    void Next() { at += 8; }
    // In a section header the count fills bytes 0 and 1 and the code bytes 2 to 6. A shorter code
    // ends at its first zero; a code of five bytes is stopped by the limit.
    std::string Code() const {
      return std::string(reinterpret_cast<const char*>(&b[at + 2]),
                         strnlen(reinterpret_cast<const char*>(&b[at + 2]), 5));
    }
    // A group: its points in order.
    std::vector<PointF> Group() {
      // A group is a header record with the point count and a zero, then one record of two floats
      // for each point. The reader is left on the record after the last point, ready for the next
      // group or section.
      const int n = Short(0);
      EXPECT_EQ(Short(2), 0);
      Next();
      std::vector<PointF> out;
      for (int i = 0; i < n; ++i, Next()) out.push_back(PointF{Real(0), Real(4)});
      return out;
    }
  };
};

// The count is the sweep in radians times the radius, truncated and kept between 10 and 45. Radius
// 5 over 180 degrees gives 3.14 x 5 = 15.7, so 15; radius 1e6 over 10 degrees would give about
// 174,532 and is held at 45.
TEST_F(KnitTest, ArcsGiveTheirPointCountFromSweepAndRadius) {
  struct Case {
    float r, start, end;
    size_t points;
  } cases[] = {
      {3, 0, 90, 10},   // sweep 1.57 x 3 = 4, raised to 10
      {20, 0, 0, 45},   // the full circle: 125, limited to 45
      {5, 0, 180, 15},  // 15.7 truncated
      {1e6f, 10, 20, 45},
  };
  for (const Case& c : cases) {
    const std::vector<PointF> p = files::KnitElementPoints(Arc(1, 2, c.r, c.start, c.end));
    ASSERT_EQ(p.size(), c.points) << c.r;
    const double a0 = c.start * M_PI / 180, a1 = c.end * M_PI / 180;
    // The tolerance grows with the radius because floats get coarser: at 1e6 it is 1 unit here and
    // 10 for the last point. For the full circle both angles are 0, so the last point must fall on
    // the first again.
    EXPECT_NEAR(p.front().x, 1 + c.r * std::cos(a0), 1e-3 * std::max(1.0f, c.r / 1000));
    EXPECT_NEAR(p.front().y, 2 + c.r * std::sin(a0), 1e-3 * std::max(1.0f, c.r / 1000));
    EXPECT_NEAR(p.back().x, 1 + c.r * std::cos(a1), 1e-2 * std::max(1.0f, c.r / 1000)) << c.r;
    EXPECT_NEAR(p.back().y, 2 + c.r * std::sin(a1), 1e-2 * std::max(1.0f, c.r / 1000)) << c.r;
  }
  EXPECT_EQ(files::KnitElementPoints(Line(0, 0, 3, 4)).size(), 2u);
  // A single point yields no points of its own here; points are written by the section as one
  // group, which a later test covers.
  EXPECT_TRUE(files::KnitElementPoints(geometry::PointValueMake(1, 1)).empty());
}

TEST_F(KnitTest, AClosedOutlineIsWalkedEndToEndWhateverWayItsLinesRun) {
  // The second and fourth lines are stored against the walk.
  const store::ValueHandle outline =
      List({Line(0, 0, 10, 0), Line(10, 10, 10, 0), Line(10, 10, 0, 10), Line(0, 0, 0, 10)});
  // The call with 0 starts the file under the given name and the call with -1 finishes it, so the
  // bytes are read back only after the second.
  ASSERT_EQ(files::KnitFileRecordWrite(0, nullptr, 0, "walk"), 0);
  EXPECT_EQ(files::KnitSectionWrite(outline, "ABCDEFG"), 0);
  ASSERT_EQ(files::KnitFileRecordWrite(-1, nullptr, 0, nullptr), 0);
  const std::vector<uint8_t> b = Bytes("walk.tfk");
  // One section header, four groups of a header and two points, and the end record make 14
  // records, or 112 bytes.
  ASSERT_EQ(b.size(), 8u * (1 + 4 * 3 + 1));
  Reader r{b};
  EXPECT_EQ(r.Short(0), 4);
  EXPECT_EQ(r.Code(), "ABCDE") << "the code cut to 5 bytes";
  EXPECT_EQ(b[7], 0);
  r.Next();
  // Each group has to start where the one before it ended. The second line is stored from (10, 10)
  // to (10, 0), but the walk arrives at (10, 0), so its points must come out reversed.
  PointF at{0, 0};
  for (int g = 0; g < 4; ++g) {
    const std::vector<PointF> pts = r.Group();
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(pts[0].x, at.x, 1e-4) << g;
    EXPECT_NEAR(pts[0].y, at.y, 1e-4) << g;
    at = pts[1];
  }
  EXPECT_NEAR(at.x, 0, 1e-4);
  EXPECT_NEAR(at.y, 0, 1e-4);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(b[b.size() - 8 + i], 0) << "the end record";
}

TEST_F(KnitTest, AnOutlinePastThePointLimitCountsOnlyTheGroupsWritten) {
  std::vector<store::ValueHandle> circles;
  for (int i = 0; i < 30; ++i) circles.push_back(Arc(0, 0, 20, 0, 0));  // 45 points each
  ASSERT_EQ(files::KnitFileRecordWrite(0, nullptr, 0, "big"), 0);
  // The section answers 1 when groups are left out, but the file must stay readable: the header's
  // count has to equal the groups that really follow, or a reader would take the end record for a
  // group.
  EXPECT_EQ(files::KnitSectionWrite(List(circles), "P"), 1);
  files::KnitFileRecordWrite(-1, nullptr, 0, nullptr);
  const std::vector<uint8_t> b = Bytes("big.tfk");
  Reader r{b};
  // 44 new points a circle: 23 take 1012, the 24th would pass 1,025.
  EXPECT_EQ(r.Short(0), 23);
  r.Next();
  for (int g = 0; g < 23; ++g) EXPECT_EQ(r.Group().size(), 45u) << g;
  EXPECT_EQ(r.Short(0), 0) << "the end record follows the last group written";
  r.Next();
  EXPECT_FALSE(r.More());
}

TEST_F(KnitTest, PointsAreOneGroupCountedByPoints) {
  ASSERT_EQ(files::KnitFileRecordWrite(0, nullptr, 0, "pts"), 0);
  files::KnitSectionWrite(List({geometry::PointValueMake(1, 2), geometry::PointValueMake(3, 4),
                                geometry::PointValueMake(5, 6)}),
                          "C");
  files::KnitSectionWrite(store::ValueEmpty(), "C");
  files::KnitFileRecordWrite(-1, nullptr, 0, nullptr);
  const std::vector<uint8_t> b = Bytes("pts.tfk");
  Reader r{b};
  // For points the header counts the points, although a single group follows; for outlines it
  // counts the groups.
  EXPECT_EQ(r.Short(0), 3);
  r.Next();
  const std::vector<PointF> pts = r.Group();
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_FLOAT_EQ(pts[2].y, 6);
  EXPECT_EQ(r.Short(0), 0) << "an empty section is its header alone";
  EXPECT_EQ(r.Code(), "C");
}

TEST_F(KnitTest, TheCommandWritesEachPieceAndTellsWhenTheConverterIsMissing) {
  // The answers in the order they are asked for: the file name, the piece's code, and an empty
  // text that leaves no further piece. The name is cut to 8 characters, hence longname.tfk below.
  std::vector<std::string> texts = {"longname10", "FRONT", ""};
  std::vector<std::string> notices;
  int pointAsks = 0;
  storetest::InputDouble& h = input_;
  h.text = [&](const char*) {
    std::string t = texts.front();
    texts.erase(texts.begin());
    return Text(t);
  };
  // Only the first request gets clicks. The later ones come back empty, which is why sections B, C
  // and D are bare headers.
  h.point = [&](const char*, int16_t) {
    // The outline's two clicks, then no second outline and no marks.
    return ++pointAsks == 1
               ? List({geometry::PointValueMake(5, 0), geometry::PointValueMake(10, 5)})
               : store::ValueEmpty();
  };
  // The clicks are ignored and the same triangle is returned with status 0, so the three groups of
  // section A are known in advance.
  h.pieceOutline = [&](store::ValueHandle, store::ValueHandle, int16_t& status) {
    status = 0;
    return List({Line(0, 0, 10, 0), Line(10, 0, 10, 10), Line(10, 10, 0, 0)});
  };
  h.contour = h.pieceOutline;
  h.messageBox = [&](const char* text, const char*, unsigned) {
    notices.push_back(text);
    return 1;
  };
  h.Install();
  // The command still succeeds without the converter: the file is kept and the user is told once.
  EXPECT_EQ(files::KnitExportRun(1, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(folder_ + "/longname10.tfk"));
  const std::vector<uint8_t> b = Bytes("longname.tfk");
  Reader r{b};
  EXPECT_EQ(r.Short(0), 3);  // A
  EXPECT_EQ(r.Code(), "FRONT");
  r.Next();
  for (int g = 0; g < 3; ++g) r.Group();
  for (int s = 0; s < 3; ++s, r.Next()) EXPECT_EQ(r.Short(0), 0) << "B, C and D empty";
  EXPECT_EQ(r.Short(0), 0) << "the end record";
  r.Next();
  EXPECT_FALSE(r.More());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0], "The knit converter quorvane is missing.");
}

TEST_F(KnitTest, NoNameOrANameWithAFolderWritesNothing) {
  // The export writes into the current folder; it is made one below the
  // test's folder, so that a name reaching one folder up lands where the
  // test looks.
  const std::filesystem::path work = std::filesystem::path(folder_) / "work";
  std::filesystem::create_directory(work);
  std::filesystem::current_path(work);
  // The refused names cover both slashes, a colon and the bare parent folder. The empty name is
  // refused too, but without a box, so no answer is queued for it.
  for (const char* typed : {"", "../esc1", "..\\esc2", "a/b", "c:d", ".."}) {
    SCOPED_TRACE(typed);
    input_.text = [&](const char*) { return Text(typed); };
    input_.Install();
    // A refused name is told in a box.
    if (*typed != 0) platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(files::KnitExportRun(1, 0), 1);
    // The search starts one level above the current folder and goes down through it, so a file in
    // either place is found.
    for (const auto& f : std::filesystem::recursive_directory_iterator(folder_))
      EXPECT_NE(f.path().extension(), ".tfk") << f.path();
  }
  // The loop uses only EXPECT checks, so this line is reached after a failure too, and the current
  // folder is restored before the teardown.
  std::filesystem::current_path(folder_);
}

}  // namespace
