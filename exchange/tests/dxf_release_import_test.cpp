// Pattern pieces written by ezdxf as DXF files of every release from R12 to
// R2013 (tests/data/dxf_releases.py), flat and in the AAMA layout, with
// LWPOLYLINE outlines and bulges, true colours and an empty handle value:
// each comes in through the generic import command and, in the AAMA
// layout, through the AAMA import too, and every piece it makes has the
// perimeter and area ezdxf finds in the same file, with its notches and
// grain line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/aama/aama_import.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/import_geometry.h"
#include "exchange/tests/exchange_test_support.h"
#include "files/size_settings.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/script.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using exchangetest::Element;
using exchangetest::Elements;
using geometry::PointF;

// Measurements of one closed outline, used for both sides of the comparison: RecordRead fills it
// in the record file's units, OutlinesAt in the store's, and PiecesCompare brings the first to the
// second by the scale.
struct Piece {
  double perimeter = 0, area = 0;
};

struct Record {
  std::vector<Piece> pieces;
  int notches = 0, grains = 0;
};

// Each line starts with a word that says what follows; lines with other words are passed over, and
// a count without a line stays 0. A file that cannot be opened gives an empty record, which
// PiecesCompare then refuses if the import made any piece.
Record RecordRead(const std::string& path) {
  Record r;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string what;
    f >> what;
    if (what == "piece") {
      r.pieces.emplace_back();
      f >> r.pieces.back().perimeter >> r.pieces.back().area;
    } else if (what == "notch") {
      f >> r.notches;
    } else if (what == "grain") {
      f >> r.grains;
    }
  }
  return r;
}

double Distance(PointF a, PointF b) { return std::hypot(double{a.x} - b.x, double{a.y} - b.y); }

// The closed outlines the lines and curves of one size make: each element
// followed along at a smoothing level, joined end to end.
std::vector<Piece> OutlinesAt(const std::vector<Element>& all, int16_t size, int16_t level) {
  std::vector<std::vector<PointF>> runs;
  // The level stays set after the return, so each pass sets its own before it expands a curve.
  geometry::CurveSmoothLevelSet(level);
  for (const Element& e : all) {
    if (e.attrs[store::kAttrSize] != size) continue;
    if (e.kind == store::kKindLine) {
      runs.push_back({{e.rec[0], e.rec[1]}, {e.rec[2], e.rec[3]}});
    } else if (e.kind == store::kKindCurve) {
      // A curve of n spans has n + 1 points, x and y in turn: n = 3 reads rec[0] to rec[7].
      // Elements() copies 64 floats of a record, so n may be 31 at most.
      const int n = e.aux[0];
      std::vector<PointF> through(static_cast<size_t>(n) + 1);
      for (int i = 0; i <= n; ++i)
        through[static_cast<size_t>(i)] = {e.rec[static_cast<size_t>(2 * i)],
                                           e.rec[static_cast<size_t>(2 * i + 1)]};
      std::vector<PointF> out(geometry::kCurveExpandCapacity);
      int count = 0;
      EXPECT_EQ(geometry::CurveExpand(through.data(), n, out.data(), geometry::kCurveExpandCapacity,
                                      count),
                0);
      out.resize(static_cast<size_t>(count));
      runs.push_back(out);
    }
  }
  std::vector<Piece> pieces;
  std::vector<bool> used(runs.size(), false);
  for (size_t start = 0; start < runs.size(); ++start) {
    if (used[start]) continue;
    used[start] = true;
    std::vector<PointF> loop = runs[start];
    bool closed = false;
    // Runs are joined in whatever order they were stored. The search ends when the loop closes or
    // when a whole pass finds no run that continues it; the second case fails the check below.
    for (bool grew = true; grew && !closed;) {
      grew = false;
      for (size_t k = 0; k < runs.size(); ++k) {
        if (used[k]) continue;
        std::vector<PointF> r = runs[k];
        // A run drawn the other way round meets the loop with its last point, so it is turned
        // before the test on its first point.
        if (Distance(r.back(), loop.back()) < 0.001) std::reverse(r.begin(), r.end());
        if (Distance(r.front(), loop.back()) >= 0.001) continue;
        used[k] = true;
        // The run's first point is the loop's last one, within the tolerance, and is left out so
        // that it does not stand twice.
        loop.insert(loop.end(), r.begin() + 1, r.end());
        grew = true;
        closed = Distance(loop.back(), loop.front()) < 0.001;
        // The loop has a new end now, so the scan starts again from the first run: one passed over
        // before may fit.
        break;
      }
    }
    EXPECT_TRUE(closed) << "an outline that does not close";
    Piece p;
    for (size_t i = 1; i < loop.size(); ++i) {
      p.perimeter += Distance(loop[i - 1], loop[i]);
      // Cross products of neighbouring points add up to twice the signed area; the halved absolute
      // value below makes the drawing direction irrelevant. For (0,0), (2,0), (2,1), (0,1) and
      // back, the sum is 4 and the area 2.
      p.area += double{loop[i - 1].x} * loop[i].y - double{loop[i].x} * loop[i - 1].y;
    }
    p.area = std::fabs(p.area) / 2;
    pieces.push_back(p);
  }
  return pieces;
}

// The outlines measured along the curves at the two finest smoothings, the
// chords' shortfall taken out (it falls to a quarter from one level to the
// next).
std::vector<Piece> Outlines(const std::vector<Element>& all, int16_t size) {
  const std::vector<Piece> coarse = OutlinesAt(all, size, 2);
  std::vector<Piece> fine = OutlinesAt(all, size, 3);
  EXPECT_EQ(coarse.size(), fine.size());
  // Both passes walk the same elements in the same order, so equal indexes mean the same outline.
  // The double bound matters because the count check above does not stop the function.
  for (size_t i = 0; i < fine.size() && i < coarse.size(); ++i) {
    // If the fine value misses the true one by e, the coarse one misses it by 4e, and their
    // difference is 3e. With 99.6 coarse and 99.9 fine, 0.3 / 3 is added and gives 100.
    fine[i].perimeter += (fine[i].perimeter - coarse[i].perimeter) / 3;
    fine[i].area += (fine[i].area - coarse[i].area) / 3;
  }
  return fine;
}

// The pieces made against ezdxf's, both in order of perimeter, at the
// exchange scale: within 0.01 % (and 0.01 mm) of perimeter and area.
void PiecesCompare(std::vector<Piece> made, std::vector<Piece> want, double scale) {
  auto byPerimeter = [](const Piece& a, const Piece& b) { return a.perimeter < b.perimeter; };
  std::sort(made.begin(), made.end(), byPerimeter);
  std::sort(want.begin(), want.end(), byPerimeter);
  // A fatal check leaves only this function, so the calling test still goes on to its notch and
  // grain checks.
  ASSERT_EQ(made.size(), want.size());
  for (size_t i = 0; i < made.size(); ++i) {
    SCOPED_TRACE("piece " + std::to_string(i));
    // Lengths grow with the scale, areas with its square: at 0.1, a perimeter of 1000 becomes 100
    // and an area of 50000 becomes 500.
    const double perimeter = want[i].perimeter * scale, area = want[i].area * scale * scale;
    // The fixed floor takes over for perimeters below 100 in the record's units, where 0.01 %
    // would be less than 0.01.
    EXPECT_NEAR(made[i].perimeter, perimeter, std::max(perimeter * 1e-4, 0.01 * scale));
    EXPECT_NEAR(made[i].area, area, area * 1e-4);
  }
}

// Low byte first, whatever the machine's own byte order: 0x0102 is stored as 02 01.
void U16(std::vector<uint8_t>* b, uint16_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}
void U32(std::vector<uint8_t>* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The import dialog confirmed as offered: unit mm, the file's kind, every
// block, layer, piece and fabric chosen, every layer and size in size 1.
int32_t DialogConfirm(const DxfInTables& t) {
  std::vector<uint8_t> reply;
  U16(&reply, kDxfInMm);
  U16(&reply, static_cast<uint16_t>(t.kind));
  U16(&reply, 0);
  U16(&reply, 0);
  // A list is its count in four bytes, then six bytes an entry: the value and a 16-bit zero. Two
  // entries take 4 + 12 = 16 bytes.
  auto entries = [&](size_t n, uint32_t value) {
    U32(&reply, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) U32(&reply, value), U16(&reply, 0);
  };
  // The part after the four leading 16-bit fields depends on the kind, so the counts and their
  // order must match the branch taken.
  if (t.kind == kDxfInPlain) {
    entries(t.blocks.size(), 1);
    entries(t.layers.size(), 1);
    for (int i = 0; i < 5; ++i) U32(&reply, 0);
  } else {
    U32(&reply, 0);
    U32(&reply, 0);
    U32(&reply, 1);
    entries(t.pieces.items.size(), 1);
    entries(t.sizes.items.size(), 1);
    U32(&reply, 1);
    entries(t.fabrics.items.size(), 1);
  }
  // The reply is handed over as a file in the current folder. Truncating keeps the tail of a
  // longer earlier reply out of it, and the stream is closed when the function returns.
  std::ofstream out("$$dxfitf.par", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(reply.data()),
            static_cast<std::streamsize>(reply.size()));
  return 0;
}

// SetUp has the DXF files and their records written into the test's folder and puts hooks in place
// of the dialog and the grain line. Each test then goes through the releases, calling Clear before
// each file, since elements, grain count and exchange state would otherwise carry over.
class DxfReleaseImportTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    platform::ui::ScriptReset();
    files::SizeSettingsReset();
    store::AreaTableMain().count = 0;
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string command = std::string("/usr/bin/python3 ") + QUELMAR_TEST_DATA +
                                "/dxf_releases.py '" + Folder() + "'";
    const int raw = std::system(command.c_str());
    // A script ended by a signal gives -1 and so fails the test; only status 77 skips it.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(status, 0);
    input_.point = [](const char*, int16_t) { return geometry::PointValueMake(5, 5); };
    input_.Install();
    ExchangeHooks h;
    h.importDialog = [](const DxfInTables& t) { return DialogConfirm(t); };
    // Counts the grain lines the import asks for and makes no elements for them, so the tests
    // compare grains_ and not the store.
    h.grainLine = [this](PointF, PointF) {
      ++grains_;
      return std::vector<int16_t>{};
    };
    ExchangeHooksSet(h);
  }
  void TearDown() override {
    // The grain line hook holds a pointer to this fixture, so the hooks must go before the fixture
    // does.
    ExchangeHooksSet({});
    files::SizeSettingsReset();
    platform::ui::ScriptReset();
    ExchangeStoreTest::TearDown();
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.text);
    // Tests may queue more box answers than an import uses; the next file starts with a fresh
    // script.
    platform::ui::ScriptReset();
    return out;
  }
  // Work file 1 emptied for the next file.
  void Clear() {
    // Elements() returns a copy, so deleting from the store does not disturb the loop.
    for (const Element& e : Elements()) store::ElementDelete(1, e.number);
    grains_ = 0;
    DxfExchangeReset(kResetAll);
    files::SizeSettingsReset();
  }
  storetest::InputDouble input_;
  int grains_ = 0;
};

const char* const kReleases[] = {"r12", "r2000", "r2004", "r2007", "r2010", "r2013"};

int NotchMarks(const std::vector<Element>& all, int16_t size) {
  int n = 0;
  for (const Element& e : all)
    n += e.kind == store::kKindNotchMark && e.attrs[store::kAttrSize] == size;
  return n;
}

TEST_F(DxfReleaseImportTest, FlatFilesOfEveryReleaseComeInThroughTheImportCommand) {
  for (const char* release : kReleases) {
    const std::string name = std::string("flat_") + release;
    SCOPED_TRACE(name);
    Clear();
    const Record want = RecordRead(Folder() + "/" + name + ".txt");
    // The two box answers are only a reserve: an unexpected box gets its reply, the import runs
    // on, and the loop below reports the box by its text.
    platform::ui::ScriptAppend("dialog " + Folder() + "/" + name + ".dxf\nbox OK\nbox OK");
    ASSERT_EQ(DxfImportRun(), 0);
    for (const std::string& box : Boxes()) ADD_FAILURE() << "a box: " << box;
    const std::vector<Element> all = Elements();
    // Size 1 is where DialogConfirm puts everything.
    PiecesCompare(Outlines(all, 1), want.pieces, 0.1 * store::UnitScale());
  }
}

TEST_F(DxfReleaseImportTest, AamaFilesOfEveryReleaseComeInThroughTheGenericImport) {
  for (const char* release : kReleases) {
    const std::string name = std::string("aama_") + release;
    SCOPED_TRACE(name);
    Clear();
    const Record want = RecordRead(Folder() + "/" + name + ".txt");
    platform::ui::ScriptAppend("dialog " + Folder() + "/" + name + ".dxf\nbox OK\nbox OK");
    ASSERT_EQ(DxfImportRun(), 0);
    EXPECT_EQ(DxfInOptionsGet().lastUnit, kDxfInMm) << "the dialog's unit goes to the next import";
    for (const std::string& box : Boxes()) ADD_FAILURE() << "a box: " << box;
    const std::vector<Element> all = Elements();
    PiecesCompare(Outlines(all, 1), want.pieces, 0.1 * store::UnitScale());
    EXPECT_EQ(NotchMarks(all, 1), want.notches);
    // The hook counted these during DxfImportRun, and Clear set the count to 0 before it.
    EXPECT_EQ(grains_, want.grains);
  }
}

TEST_F(DxfReleaseImportTest, AamaFilesOfEveryReleaseComeInThroughTheAamaImport) {
  for (const char* release : kReleases) {
    const std::string name = std::string("aama_") + release;
    SCOPED_TRACE(name);
    Clear();
    Exchange().options = DxfImportParams{};
    const Record want = RecordRead(Folder() + "/" + name + ".txt");
    platform::ui::ScriptAppend("box OK");
    // The same run goes through reading and making, in that order, and its scale then serves for
    // the comparison.
    ImportRun run;
    ASSERT_EQ(AamaImportRead(run, (Folder() + "/" + name + ".dxf").c_str()), 0);
    ASSERT_EQ(AamaImportMake(run), 0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Pieces imported: " + std::to_string(want.pieces.size()) + ".");
    // This import shows no dialog to put everything in size 1, so the number the elements carry is
    // looked up by the size's name.
    const int16_t size = DxfFileSizeList(kSizeListFind, "M");
    ASSERT_GE(size, 1);
    const std::vector<Element> all = Elements();
    PiecesCompare(Outlines(all, size), want.pieces, run.scale);
    EXPECT_EQ(NotchMarks(all, size), want.notches);
    EXPECT_EQ(grains_, want.grains);
  }
}

// A header code line replaced by "1e308" (a damaged file once showed a
// key-error box): the code reads as 1, a text code, and the import goes on
// with every message it shows compiled.
TEST_F(DxfReleaseImportTest, ADamagedHeaderCodeLineShowsNoKeyError) {
  for (const char* release : {"r12", "r2013"}) {
    SCOPED_TRACE(release);
    Clear();
    Exchange().options = DxfImportParams{};
    std::string file = exchangetest::TextRead(Folder() + "/aama_" + release + ".dxf");
    const size_t at = file.find("\n  9\n$ACADVER");
    ASSERT_NE(at, std::string::npos);
    // The match begins at the line break before the code, so at + 1 is the first of the three
    // characters of "  9"; the breaks on both sides stay and only that line changes.
    file.replace(at + 1, 3, "1e308");
    exchangetest::TextWrite("damaged.dxf", file);
    // One box is expected; the second answer lets a further box pass, so that the count below
    // reports it.
    platform::ui::ScriptAppend("box OK\nbox OK");
    ImportRun run;
    ASSERT_EQ(AamaImportRead(run, "damaged.dxf"), 0);
    ASSERT_EQ(AamaImportMake(run), 0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Pieces imported: 2.");
  }
}

}  // namespace
}  // namespace exchange
