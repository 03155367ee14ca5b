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
#include <sstream>
#include <string>
#include <vector>

#include "geometry/curve.h"
#include "geometry/value_constructors.h"
#include "seams/seam_generate.h"
#include "seams/tests/seam_fixture.h"
#include "store/element_ops.h"
#include "store/value_lists.h"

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
    for (int16_t n = 1; n <= count; ++n) {
      store::ElementScratchBuffers& sc = store::ElementScratch();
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
  const std::string name = set.name;
  std::string all;
  for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateCreate, size, 0);
  all += Listing(name + ": created");
  seams::SeamRecordStore(seams::kSeamStoreNew, 0);
  for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateRewrite, size, -1);
  all += Listing(name + ": rewritten");
  for (int16_t size : {1, 2, 3}) seams::SeamLinesGenerate(seams::kGenerateRewrite, size, 2);
  all += Listing(name + ": entry 2 rewritten");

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

INSTANTIATE_TEST_SUITE_P(CornerSets, SeamGenerateRecordsSet, ::testing::Values(0, 1, 2));

}  // namespace
