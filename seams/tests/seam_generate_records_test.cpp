// The generation's written records, byte for byte: a piece of line, curve
// and arc edges with tapered widths, graded into three sizes (one copy drawn
// against its base), is given three sets of corner codes (crossings, square
// and tilted corners, mirrors, axis and end cuts, cut-off, round, chamfer,
// hem and smooth corners, a held joint) and generated, rewritten whole and
// rewritten for one entry. Every element of the work file (its keys,
// attributes, geometry floats exactly and aux shorts) and the record's
// element lists after each step must equal the reviewed listing in
// tests/data/generate_records_<set>.txt: any change to how the generation reads,
// cuts or writes shows here as a changed line.
//
// Setting SEAM_RECORDS_WRITE=1 writes the listings anew instead (to be
// reviewed with git diff before it is committed).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw/redraw_modes.h"
#include "display/draw/screen_palette.h"
#include "display/views/store_listener.h"
#include "display/tests/display_test_support.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/window.h"
#include "seams/corners/seam_corner.h"
#include "seams/generate/seam_generate.h"
#include "seams/tests/seam_fixture.h"
#include "store/elements/element_events.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seamtest::Piece;

struct Corner {
  int16_t code = 1;
  int16_t side = 0;
  float p1 = 0, p2 = 0, p3 = 0, angle = 0, p5 = 0;
  int16_t mode17 = 0;
  int16_t hold = 0;
};

struct CodeSet {
  const char* name;
  std::vector<Corner> joints;  // one a joint, eight joints
};

// Exact text of a float: its hexadecimal form.
std::string Hex(float f) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%a", static_cast<double>(f));
  return buffer;
}

class SeamGenerateRecordsTest : public seamtest::SeamTest {
 protected:
  // An eight-sided piece (counter-clockwise): the bottom edge a curve
  // bulging outward, the right edge an arc, the rest lines; in sizes 1 to 3
  // with the copy of edge 1 in size 3 drawn against its base.
  Piece Octagon() {
    const std::vector<int16_t> sizes = {1, 2, 3};
    Piece piece =
        MakePiece({{0, 0}, {10, 0}, {14, 4}, {14, 10}, {10, 14}, {0, 14}, {-4, 10}, {-4, 4}}, sizes,
                  {{3, 1}}, false);
    EdgesBend(piece, sizes, 0, {{0, 0}, {3, -0.8f}, {7, -1.2f}, {10, 0}}, 2, {14, 4}, {15.5f, 7},
              {14, 10});
    return piece;
  }

  // Removes the fixture's seam lines and sets the corners and widths.
  static void Prepare(Piece& piece, const CodeSet& set) {
    SeamLinesRemove(piece);
    seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    for (int i = 0; i < r.count; ++i) {
      const Corner& c = set.joints[static_cast<size_t>(i)];
      seams::SeamCornerItem& item = r.corner[i];
      item = seams::SeamCornerItem::Fresh();
      item.cornerCode = c.code;
      item.side = c.side;
      item.param1 = c.p1;
      item.param2 = c.p2;
      item.param3 = c.p3;
      item.angle = c.angle;
      item.param5 = c.p5;
      item.code17Mode = c.mode17;
      item.hold = c.hold;
      r.width[i][0] = 1.0f;
      r.width[i][1] = i % 3 == 1 ? 1.5f : 1.0f;
    }
    seams::SeamWork().turningSense = 0;
  }

  // Every element of the work file and the record's element lists.
  static std::string Listing(const std::string& step) {
    std::ostringstream out;
    out << "# " << step << "\n";
    const int count = seams::ElementCountOf(1);
    store::ElementScratchBuffers sc;
    for (int16_t n = 1; n <= count; ++n) {
      std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
      std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
      int16_t kind = 0;
      const seams::EntryKeys k = Keys(n);
      out << n << " keys " << k.kind << ' ' << k.size << ' ' << k.colour << ' ' << k.ownerCode
          << ' ' << k.group << ' ' << k.owner << ' ' << k.master;
      if (!k.Live() || store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) {
        out << "\n";
        continue;
      }
      out << " kind " << kind << " attrs";
      for (int16_t a : sc.attrs) out << ' ' << a;
      int lastRec = store::kElementRecFloats - 1;
      while (lastRec >= 0 && sc.rec[lastRec] == 0.0f) --lastRec;
      out << " rec";
      for (int t = 0; t <= lastRec; ++t) out << ' ' << Hex(sc.rec[t]);
      int lastAux = store::kElementAuxShorts - 1;
      while (lastAux >= 0 && sc.aux[lastAux] == 0) --lastAux;
      out << " aux";
      for (int t = 0; t <= lastAux; ++t) out << ' ' << sc.aux[t];
      out << "\n";
    }
    const seams::SeamAllowanceRecord& r = seams::SeamWork().record;
    out << "record";
    for (int i = 0; i < r.count; ++i)
      out << " | " << r.edge[i] << ' ' << r.seamLine[i] << ' ' << r.cornerLine[i] << ' '
          << r.cornerLine2[i] << ' ' << r.cornerLine3[i];
    out << "\n";
    return out.str();
  }

  // The record generated in sizes 1 to 3, stored, rewritten whole and
  // rewritten for entry 2, with the listing after each step.
  static std::string GeneratedListings(const std::string& name,
                                       const seams::SeamRunContext& run = {}) {
    std::string all;
    for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0, run);
    all += Listing(name + ": created");
    seams::SeamRecordStore(seams::kSeamStoreNew, 0, seams::SeamWork().record);
    for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateRewrite, size, -1, run);
    all += Listing(name + ": rewritten");
    for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateRewrite, size, 2, run);
    all += Listing(name + ": entry 2 rewritten");
    return all;
  }
};

const CodeSet kSets[] = {
    {"crossings, square, mirror, axis, round, chamfer, chord mirror",
     {{1},
      {0},
      {2, 1},
      {3, 0, 0, 0, 0, 90},
      {8},
      {18, 0, 0, 0, 0.6f},
      {22, 0, 0.5f, 0.7f},
      {13, 1, 0, 0, 0.4f}}},
    {"tilts, square cut, hems, fold, beyond, smooth",
     {{4, 0, 0, 0, 0, 100},
      {7, 1, 0, 0, 0, 135},
      {9},
      {14},
      {15, 1},
      {16},
      {19, 0, 0, 0, 0, 0, 0.5f},
      {20, 0, 0.8f, 0.6f}}},
    {"end cuts, cut-off, S curve, none, a held joint",
     {{1},
      {10, 0, 0, 0, 0.3f},
      {11, 1, 0, 0, 0.2f},
      {12},
      {17, 0, 0, 0, 0, 0, 0.5f, 1},
      {23, 0, 0.6f, 0.6f},
      {21},
      {1, 0, 0, 0, 0, 0, 0, 0, 1}}},
};

class SeamGenerateRecordsSet : public SeamGenerateRecordsTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(SeamGenerateRecordsSet, WrittenRecordsEqualTheReviewedListing) {
  const CodeSet& set = kSets[GetParam()];
  geometry::CurveSmoothLevelSet(3);
  Piece piece = Octagon();
  Prepare(piece, set);
  const std::string all = GeneratedListings(set.name);

  const std::string path =
      std::string(QUELMAR_TEST_DATA) + "/generate_records_" + std::to_string(GetParam()) + ".txt";
  const char* write = std::getenv("SEAM_RECORDS_WRITE");
  if (write != nullptr && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary) << all;
    GTEST_SKIP() << "listing written to " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in.good()) << path;
  std::stringstream expected;
  expected << in.rdbuf();
  // Line by line, so that a failure names the first element that differs.
  std::istringstream a(expected.str()), b(all);
  std::string la, lb;
  int line = 0;
  while (true) {
    const bool ga = static_cast<bool>(std::getline(a, la));
    const bool gb = static_cast<bool>(std::getline(b, lb));
    ++line;
    if (!ga && !gb) break;
    ASSERT_EQ(la, lb) << "line " << line;
  }
}

// The generation drawn into a window as it writes (the display's part in
// the store's announcements registered, one view on the piece), and again
// with that drawing left to a closing redraw and the corners' feedback off,
// as the seam-allowance command and the update run it. Either way the
// records are those of the reviewed listing (nothing the drawing leaves
// behind, such as the curve expansion level or the current view, reaches
// the geometry); while deferred the window is not touched; and after the
// closing redraw both windows show the same pixels.
TEST_P(SeamGenerateRecordsSet, DrawnOrLeftToTheClosingRedrawTheSameRecordsAndPixels) {
  namespace ui = platform::ui;
  const CodeSet& set = kSets[GetParam()];
  std::ifstream in(
      std::string(QUELMAR_TEST_DATA) + "/generate_records_" + std::to_string(GetParam()) + ".txt",
      std::ios::binary);
  ASSERT_TRUE(in.good());
  std::stringstream reviewed;
  reviewed << in.rdbuf();
  static const bool registered =
      ui::WindowClassRegister("SeamGenerateDrawn", ui::WindowProcDefault) != 0;
  (void)registered;
  std::string closing[2];
  for (const bool deferred : {false, true}) {
    SCOPED_TRACE(deferred ? "deferred" : "drawn as written");
    if (deferred) {
      TearDown();
      SetUp();
    }
    geometry::CurveSmoothLevelSet(3);
    Piece piece = Octagon();
    Prepare(piece, set);
    display::ViewTableReset();
    display::ScreenPaletteReset();
    const ui::Hwnd window =
        ui::WindowCreate("SeamGenerateDrawn", "drawn", ui::Rect{0, 0, 400, 300});
    ASSERT_NE(window, 0u);
    store::ScreenWindowSet(window);
    display::ViewTable& t = display::ViewTableCurrent();
    t.viewCount = 1;
    t.windowSlot[1] = 1;
    t.rect[1] = display::ViewRect{0, 0, 400, 300};
    t.world[1] = geometry::BoundBox{-8, -6, 20, 18};
    t.scale[1] = 0.07f;
    t.displayMode[1] = 1;
    display::ViewSelect(1);
    store::ElementEventHandlerSet(store::ElementListener::Display, display::StoreEventHandle);
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    const std::string before = disptest::WindowPicture(window, "seam-generate-before");
    std::string all;
    {
      std::optional<display::ChangeDrawsDeferred> drawsDeferred;
      seams::SeamRunContext run;
      if (deferred) {
        drawsDeferred.emplace();
        run.feedbackOff = true;
      }
      all = GeneratedListings(set.name, run);
      const std::string during = disptest::WindowPicture(window, "seam-generate-during");
      if (deferred)
        EXPECT_EQ(during, before) << "drawn while the drawing was deferred";
      else
        EXPECT_NE(during, before) << "the writes were not drawn";
    }
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    closing[deferred ? 1 : 0] = disptest::WindowPicture(window, "seam-generate-closing");
    store::ElementEventHandlerSet(store::ElementListener::Display, nullptr);
    store::ScreenWindowSet(0);
    ui::WindowDestroy(window);
    EXPECT_EQ(all, reviewed.str()) << "the records differ from the reviewed listing";
  }
  EXPECT_EQ(closing[0], closing[1]) << "the closing redraws differ";
  EXPECT_GT(closing[0].size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(CornerSets, SeamGenerateRecordsSet, ::testing::Values(0, 1, 2));

}  // namespace
