// The generic DXF import from analysed tables to elements: INSERTs expanded
// (nesting bounded, cycles cut), plain polylines cut into lines and curves,
// the pieces of TIIP and AAMA files assembled and laid out in rows with
// their areas; and the whole command with its dialog, cancel and
// placement.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/exchange_command.h"
#include "exchange/tests/exchange_test_support.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using exchangetest::Element;
using exchangetest::Elements;

std::string G(int code, const std::string& value) {
  return std::to_string(code) + "\n" + value + "\n";
}
std::string N(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}
std::string Section(const std::string& name, const std::string& body) {
  return G(0, "SECTION") + G(2, name) + body + G(0, "ENDSEC");
}
std::string Line(const std::string& layer, double x0, double y0, double x1, double y1,
                 const std::string& more = "") {
  return G(0, "LINE") + G(8, layer) + G(10, N(x0)) + G(20, N(y0)) + G(11, N(x1)) + G(21, N(y1)) +
         more;
}
std::string Insert(const std::string& layer, const std::string& block, double x, double y,
                   double angle) {
  return G(0, "INSERT") + G(8, layer) + G(2, block) + G(10, N(x)) + G(20, N(y)) + G(50, N(angle));
}
std::string Block(const std::string& name, const std::string& body) {
  return G(0, "BLOCK") + G(8, "0") + G(2, name) + body + G(0, "ENDBLK");
}
std::string Polyline(const std::string& layer, int flags,
                     const std::vector<std::pair<double, double>>& points,
                     const std::vector<double>& bulges = {}) {
  std::string s = G(0, "POLYLINE") + G(8, layer) + G(70, std::to_string(flags));
  for (size_t i = 0; i < points.size(); ++i) {
    s += G(0, "VERTEX") + G(8, layer) + G(10, N(points[i].first)) + G(20, N(points[i].second));
    if (i < bulges.size() && bulges[i] != 0) s += G(42, N(bulges[i]));
  }
  return s + G(0, "SEQEND");
}
std::string Text(const std::string& text) { return G(0, "TEXT") + G(8, "1") + G(1, text); }

class DxfImportMakeTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    platform::ui::ScriptReset();
    DxfInOptionsGet() = DxfInOptions{};
    DxfInOptionsGet().checkShapes = false;
    store::AreaTableMain().count = 0;
    u_ = store::UnitScale();
  }
  void TearDown() override {
    platform::ui::ScriptReset();
    ExchangeStoreTest::TearDown();
  }
  // Analysed as a file of the kind in cm, every layer into size 1 unless
  // told, every block selected, every piece, size and fabric chosen.
  void Load(const std::string& file, int16_t kind = kDxfInPlain) {
    tables_ = DxfInTables{};
    ASSERT_EQ(DxfInTextAnalyse(file + G(0, "EOF"), tables_), 0);
    DxfInTables& t = tables_;
    t.kind = kind;
    t.unit = kDxfInCm;
    for (DxfInLayer& l : t.layers) l.size = 1;
    for (DxfInBlock& b : t.blocks) b.selected = 1;
    for (size_t i = 0; i < t.sizes.items.size(); ++i)
      t.sizes.items[i].value = static_cast<int32_t>(i + 1);
  }
  std::vector<Element> Make(geometry::PointF at = {0, 0}) {
    DxfInBox drawing;
    EXPECT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
    EXPECT_EQ(DxfInElementsMake(tables_, at, drawing), 0);
    return Elements();
  }
  static std::vector<Element> OfKind(const std::vector<Element>& all, int16_t kind) {
    std::vector<Element> out;
    for (const Element& e : all)
      if (e.kind == kind) out.push_back(e);
    return out;
  }
  DxfInTables tables_;
  float u_ = 1.0f;
};

TEST_F(DxfImportMakeTest, InsertsArePlacedTurnedThenMovedAtAnyDepthUpToTheLimit) {
  const std::string blocks = Section(
      "BLOCKS",
      Block("PART", Line("0", 0, 0, 10, 0) + G(0, "ARC") + G(8, "0") + G(10, "10") + G(20, "0") +
                        G(40, "5") + G(50, "0") + G(51, "90") + G(0, "CIRCLE") + G(8, "KEEP") +
                        G(10, "0") + G(20, "10") + G(40, "2")) +
          Block("OUTER", Insert("0", "INNER", 10, 0, 90)) + Block("INNER", Line("0", 1, 0, 2, 0)) +
          Block("SELF", Line("0", 0, 0, 1, 1) + Insert("0", "SELF", 5, 5, 0)));
  const std::string tables = Section(
      "TABLES", G(0, "TABLE") + G(2, "LAYER") + G(0, "LAYER") + G(2, "CUT") + G(0, "ENDTAB"));
  Load(tables + blocks + Section("ENTITIES", Insert("CUT", "PART", 100, 50, 90)));
  DxfInBox drawing;
  ASSERT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
  const std::vector<DxfInEntity>& r = tables_.entities.records;
  ASSERT_EQ(r.size(), 4u);
  // The line turned 90° about (0, 0), then moved by (100, 50); on "0" it
  // takes the INSERT's layer.
  EXPECT_NEAR(r[1].points[0].x, 100, 1e-9);
  EXPECT_NEAR(r[1].points[0].y, 50, 1e-9);
  EXPECT_NEAR(r[1].points[1].x, 100, 1e-9);
  EXPECT_NEAR(r[1].points[1].y, 60, 1e-9);
  EXPECT_EQ(r[1].layer, "CUT");
  EXPECT_NEAR(r[2].points[0].x, 100, 1e-9);
  EXPECT_NEAR(r[2].points[0].y, 60, 1e-9);
  EXPECT_DOUBLE_EQ(r[2].angle1, 90);
  EXPECT_DOUBLE_EQ(r[2].angle2, 180);
  EXPECT_NEAR(r[3].points[0].x, 90, 1e-9);
  EXPECT_NEAR(r[3].points[0].y, 50, 1e-9);
  EXPECT_DOUBLE_EQ(r[3].angle1, 0);
  EXPECT_DOUBLE_EQ(r[3].angle2, 0);
  EXPECT_EQ(r[3].layer, "KEEP");
  // The block's own records stay as they were.
  EXPECT_EQ(tables_.blocks[0].list.records[0].layer, "0");
  EXPECT_DOUBLE_EQ(tables_.blocks[0].list.records[0].points[1].x, 10);
  // The box of everything placed: the circle's centre lowest at x.
  EXPECT_NEAR(drawing.v[0], 90, 1e-9);
  EXPECT_NEAR(drawing.v[3], 60, 1e-9);

  // Nested: both turns added, the inner insertion point turned by the outer.
  Load(tables + blocks + Section("ENTITIES", Insert("CUT", "OUTER", 100, 50, 90)));
  ASSERT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
  ASSERT_EQ(tables_.entities.records.size(), 2u);
  const DxfInEntity& inner = tables_.entities.records[1];
  EXPECT_NEAR(inner.points[0].x, 99, 1e-9);
  EXPECT_NEAR(inner.points[0].y, 60, 1e-9);
  EXPECT_NEAR(inner.points[1].x, 98, 1e-9);
  EXPECT_NEAR(inner.points[1].y, 60, 1e-9);

  // A block inserting itself stops after its first copy.
  Load(tables + blocks + Section("ENTITIES", Insert("CUT", "SELF", 0, 0, 0)));
  ASSERT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
  EXPECT_EQ(tables_.entities.records.size(), 2u);
  EXPECT_EQ(tables_.leftOut.insertsCut, 1);

  // A chain of 20 blocks: 16 levels placed, the rest cut once.
  std::string chain;
  for (int i = 0; i < 20; ++i)
    chain += Block("C" + std::to_string(i),
                   Line("0", i, 0, i, 1) + Insert("0", "C" + std::to_string(i + 1), 0, 0, 0));
  Load(Section("BLOCKS", chain) + Section("ENTITIES", Insert("CUT", "C0", 0, 0, 0)));
  ASSERT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
  EXPECT_EQ(tables_.entities.records.size(), 1u + 16u);
  EXPECT_EQ(tables_.leftOut.insertsCut, 1);
}

TEST_F(DxfImportMakeTest, PlainLayersGoToTheirSizesScaledFromTheDrawingsCorner) {
  Load(Section("ENTITIES", Line("L1", 10, 10, 20, 10) + Line("L2", 0, 0, 1, 1) +
                               Line("L3", 0, 0, 1, 1) + Line("L4", 10, 10, 10, 30)));
  DxfInTables& t = tables_;
  ASSERT_EQ(t.layers.size(), 4u);
  const int32_t sizes[4] = {3, 0, 0, 5};
  for (size_t i = 0; i < 4; ++i) t.layers[i].size = sizes[i];
  DxfInOptionsGet().scale = 2.0f;
  const std::vector<Element> lines = OfKind(Make({5, 7}), store::kKindLine);
  ASSERT_EQ(lines.size(), 2u);
  // The drawing's corner (0, 0) goes to (5, 7); cm times u times 2.
  const float k = 2 * u_;
  EXPECT_EQ(lines[0].attrs[store::kAttrSize], 3);
  EXPECT_NEAR(lines[0].rec[0], 5 + 10 * k, 1e-3);
  EXPECT_NEAR(lines[0].rec[2], 5 + 20 * k, 1e-3);
  EXPECT_EQ(lines[1].attrs[store::kAttrSize], 5);
  EXPECT_NEAR(lines[1].rec[3], 7 + 30 * k, 1e-3);
  EXPECT_NEAR(DxfInScale(tables_, DxfInOptionsGet()), k, 1e-6);
}

TEST_F(DxfImportMakeTest, PlainPolylinesBecomeLinesAndCurves) {
  const float u = u_;
  auto corners = [](const std::vector<Element>& lines) {
    std::vector<std::pair<float, float>> out;
    for (const Element& e : lines) out.emplace_back(e.rec[0], e.rec[1]);
    if (!lines.empty()) out.emplace_back(lines.back().rec[2], lines.back().rec[3]);
    return out;
  };
  // A half circle (bulge 1) between points 10u apart: points at 45, 90 and
  // 135° on it, each turn above the judge angle, so four lines.
  Load(Section("ENTITIES", Polyline("A", 0, {{0, 0}, {10, 0}}, {1})));
  const double c = 5 - 5 / std::sqrt(2.0), d = 5 / std::sqrt(2.0);
  const std::vector<std::pair<float, float>> arc = corners(OfKind(Make(), store::kKindLine));
  const std::vector<std::pair<double, double>> want = {
      {0, 0}, {c, -d}, {5, -5}, {10 - c, -d}, {10, 0}};
  ASSERT_EQ(arc.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(arc[i].first, want[i].first * u, 1e-3) << i;
    EXPECT_NEAR(arc[i].second, want[i].second * u, 1e-3) << i;
  }
  // A closed square of side 50u: four lines with joining on and off.
  for (bool joining : {true, false}) {
    SCOPED_TRACE(joining ? "joining on" : "joining off");
    store::WorkFileSlot(1);
    Load(Section("ENTITIES", Polyline("A", 1, {{0, 0}, {50, 0}, {50, 50}, {0, 50}})));
    DxfInOptionsGet().lineJoining = joining;
    const size_t before = OfKind(Elements(), store::kKindLine).size();
    const std::vector<Element> lines = OfKind(Make(), store::kKindLine);
    ASSERT_EQ(lines.size() - before, 4u);
    EXPECT_EQ(OfKind(Elements(), store::kKindCurve).size(), 0u);
  }
  // A gentle arc of 40 close points: curves of at most 15 points, each
  // starting where the last ended.
  std::vector<std::pair<double, double>> gentle;
  for (int i = 0; i < 40; ++i) {
    const double a = i * 0.01;
    gentle.emplace_back(100 * std::sin(a), 100 - 100 * std::cos(a));
  }
  Load(Section("ENTITIES", Polyline("A", 0, gentle)));
  const std::vector<Element> curves = OfKind(Make(), store::kKindCurve);
  ASSERT_GE(curves.size(), 3u);
  for (size_t i = 0; i < curves.size(); ++i) {
    const int n = curves[i].aux[0];
    EXPECT_LE(n, 15);
    if (i + 1 < curves.size()) {
      EXPECT_FLOAT_EQ(curves[i].rec[2 * (n - 1)], curves[i + 1].rec[0]);
    }
  }
}

// A TIIP piece: a boundary square of the side at the corner, with its texts.
std::string TiipPiece(const std::string& piece, const std::string& size, double side,
                      const std::string& more = "") {
  return Block(piece + size, Text("PIECE: " + piece) + Text("SIZE: " + size) +
                                 Line("1", 0, 0, side, 0, G(999, "1")) +
                                 Line("1", side, 0, side, side / 2, G(999, "1")) + more);
}

TEST_F(DxfImportMakeTest, PiecesAreLaidOutInRowsWithTheirAreas) {
  std::string blocks;
  for (int i = 1; i <= 8; ++i) blocks += TiipPiece("P" + std::to_string(i), "M", 100);
  // A second size of P1 at the same place.
  blocks += TiipPiece("P1", "L", 90);
  Load(Section("BLOCKS", blocks) + Section("ENTITIES", Text("DESIGN: X")), kDxfInTiip);
  const std::vector<Element> lines = OfKind(Make({0, 0}), store::kKindLine);
  ASSERT_EQ(lines.size(), 18u);
  // Each piece's first line starts at its place: 120u apart in a row; the
  // 6th ends past 600u, so the 7th starts a row 20u above the highest (50u).
  const double u = u_;
  std::vector<std::pair<double, double>> starts;
  for (const Element& e : lines)
    if (e.rec[1] == e.rec[3] && e.attrs[store::kAttrSize] == 1)
      starts.emplace_back(e.rec[0], e.rec[1]);
  const std::vector<std::pair<double, double>> want = {{0, 0},   {120, 0}, {240, 0}, {360, 0},
                                                       {480, 0}, {600, 0}, {0, 70},  {120, 70}};
  ASSERT_EQ(starts.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(starts[i].first, want[i].first * u, 1e-3) << i;
    EXPECT_NEAR(starts[i].second, want[i].second * u, 1e-3) << i;
  }
  // P1's size L shares P1's box and place.
  std::vector<float> inL;
  for (const Element& e : lines)
    if (e.attrs[store::kAttrSize] == 2) inL.push_back(e.rec[0]);
  ASSERT_EQ(inL.size(), 2u);
  EXPECT_NEAR(inL[0], 0, 1e-3);
  EXPECT_NEAR(inL[1], 90 * u, 1e-3);
  // One area per piece, 3u around it, named by the piece.
  const store::AreaTable& areas = store::AreaTableMain();
  ASSERT_EQ(areas.count, 8);
  EXPECT_EQ(std::string(areas.names[0], 12), "P1          ");
  EXPECT_NEAR(areas.boxes[0][0], -3 * u, 1e-3);
  EXPECT_NEAR(areas.boxes[0][2], 103 * u, 1e-3);
  EXPECT_NEAR(areas.boxes[6][1], 67 * u, 1e-3);
}

TEST_F(DxfImportMakeTest, AreaNamesAreCutAndTheTableEndsAt120) {
  store::AreaTableMain().count = 119;
  Load(Section("BLOCKS", TiipPiece("LONGNAME10", "M", 10) + TiipPiece("B", "M", 10)), kDxfInTiip);
  Make();
  const store::AreaTable& areas = store::AreaTableMain();
  ASSERT_EQ(areas.count, 120);
  EXPECT_EQ(std::string(areas.names[119], 12), "LONGNAME    ");
}

// The settings form keeps one area switch per TIIP and AAMA tab and none
// for plain files: a plain run keeps the area switch of the run before it,
// but only TIIP and AAMA pieces get areas, each by its own tab.
TEST_F(DxfImportMakeTest, OnlyTheRunsOwnTabDecidesItsAreas) {
  float reals[32] = {};
  int16_t shorts[64] = {};
  shorts[5] = 0;  // TIIP: no areas
  shorts[6] = 1;  // AAMA: areas
  ASSERT_EQ(store::ParFileReadWrite(store::kParWrite, "$$dxfimp2.par", reals, 32, nullptr, 0, 0,
                                    shorts, 64),
            0);
  const std::string plain = Section("TABLES", G(0, "TABLE") + G(2, "LAYER") + G(0, "LAYER") +
                                                  G(2, "A") + G(0, "ENDTAB")) +
                            Section("ENTITIES", Line("A", 0, 0, 10, 0) + Line("A", 0, 5, 10, 5));
  const std::string tiip = Section("BLOCKS", TiipPiece("A", "M", 10));
  struct Case {
    const char* what;
    const std::string& file;
    int16_t kind;
    size_t lines;
  };
  const Case cases[] = {{"plain after AAMA", plain, kDxfInPlain, 2},
                        {"TIIP after AAMA", tiip, kDxfInTiip, 2}};
  for (const Case& c : cases) {
    store::AreaTableMain().count = 0;
    // An AAMA run's options: its tab has areas on.
    tables_.kind = kDxfInAama;
    ASSERT_EQ(DxfInSettingsRun(kDxfInOptionsLoad, tables_), 0);
    ASSERT_TRUE(DxfInOptionsGet().areas);
    Load(c.file, c.kind);
    ASSERT_EQ(DxfInSettingsRun(kDxfInOptionsLoad, tables_), 0);
    const size_t before = OfKind(Elements(), store::kKindLine).size();
    EXPECT_EQ(OfKind(Make(), store::kKindLine).size() - before, c.lines) << c.what;
    EXPECT_EQ(store::AreaTableMain().count, 0) << c.what;
  }
}

TEST_F(DxfImportMakeTest, TiipRolesMakeTheirElements) {
  const std::string piece =
      Line("1", 0, 0, 10, 0, G(999, "10")) + Line("1", 0, 5, 10, 5, G(999, "10")) +
      Line("1", 0, 8, 10, 8, G(999, "4")) + Line("1", 0, 9, 10, 9, G(999, "2"));
  Load(Section("BLOCKS", TiipPiece("A", "M", 10, piece)), kDxfInTiip);
  DxfInOptionsGet().mirror = false;
  const std::vector<Element> all = Make();
  const std::vector<Element> arcs = OfKind(all, store::kKindArc);
  // Two type-10 segments: two lines and a circle on the second's middle.
  ASSERT_EQ(arcs.size(), 1u);
  EXPECT_NEAR(arcs[0].rec[0], 5 * u_, 1e-3);
  EXPECT_NEAR(arcs[0].rec[1], 5 * u_, 1e-3);
  EXPECT_NEAR(arcs[0].rec[2], 5 * u_, 1e-3);
  const std::vector<Element> lines = OfKind(all, store::kKindLine);
  ASSERT_EQ(lines.size(), 6u);
  // The boundary as a cut line; the finish line in the option's colour + 1.
  EXPECT_EQ(lines[0].attrs[store::kAttrColour], 3);
  EXPECT_EQ(lines[5].attrs[store::kAttrColour], 7);
}

TEST_F(DxfImportMakeTest, AMirrorLineCopiesTheOtherLinesButNotTheGrainLine) {
  const std::string piece = Block(
      "A", Text("PIECE: A") + Text("SIZE: M") + Polyline("1", 0, {{0, 0}, {10, 0}, {10, 20}}) +
               Line("8", 2, 2, 4, 2) + Line("7", 5, 1, 5, 10) + Line("6", 0, 0, 0, 20));
  Load(Section("BLOCKS", piece) + Section("ENTITIES", Text("STYLE NAME: X")), kDxfInAama);
  DxfInBox drawing;
  ASSERT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
  const DxfInBlock& b = tables_.blocks[0];
  // The texts, boundary and internal line are copied; grain and mirror not.
  ASSERT_EQ(b.list.records.size(), 6u + 4u);
  EXPECT_DOUBLE_EQ(b.list.records[8].points[1].x, -10);
  EXPECT_DOUBLE_EQ(b.box[0], -10);
}

TEST_F(DxfImportMakeTest, BoxesOfAllSizesOfAPieceAreShared) {
  Load(Section("BLOCKS",
               Block("A", Text("PIECE: A") + Text("SIZE: M") + Line("1", 0, 0, 10, 20)) +
                   Block("B", Text("PIECE: A") + Text("SIZE: L") + Line("1", -1, -1, 11, 22))),
       kDxfInAama);
  DxfInBox drawing;
  ASSERT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
  for (const DxfInBlock& b : tables_.blocks) {
    EXPECT_DOUBLE_EQ(b.box[0], -1);
    EXPECT_DOUBLE_EQ(b.box[1], -1);
    EXPECT_DOUBLE_EQ(b.box[2], 11);
    EXPECT_DOUBLE_EQ(b.box[3], 22);
  }
}

TEST_F(DxfImportMakeTest, AnAamaNotchWithoutDirectionPointsAlongTheOutline) {
  const std::string piece =
      Block("A", Text("PIECE: A") + Text("SIZE: M") +
                     Polyline("1", 0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 5}}) +
                     G(0, "POINT") + G(8, "4") + G(10, "10") + G(20, "10"));
  Load(Section("BLOCKS", piece), kDxfInAama);
  DxfInBox drawing;
  ASSERT_EQ(DxfInPiecesResolve(tables_, &drawing), 0);
  const DxfInPoint& p = tables_.blocks[0].list.records[2].points[2];
  EXPECT_EQ(p.notch, 1);
  // Towards vertex 4 (180°) turned by 270°.
  EXPECT_NEAR(std::fmod(p.notchDirection, 360.0), 90.0, 1e-9);
}

// ---- the command -----------------------------------------------------------

class DxfImportRunTest : public DxfImportMakeTest {
 protected:
  void SetUp() override {
    DxfImportMakeTest::SetUp();
    input_.point = [this](const char*, int16_t) {
      ++asked_;
      return placed_ ? geometry::PointValueMake(1, 2) : store::ValueEmpty();
    };
    input_.Install();
    ExchangeHooks h;
    h.importDialog = [this](const DxfInTables&) {
      ++dialogs_;
      if (reply_.empty()) return 1;
      std::ofstream out("$$dxfitf.par", std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(reply_.data()),
                static_cast<std::streamsize>(reply_.size()));
      return 0;
    };
    ExchangeHooksSet(h);
  }
  void TearDown() override {
    ExchangeHooksSet(ExchangeHooks{});
    DxfImportMakeTest::TearDown();
  }
  storetest::InputDouble input_;
  std::vector<uint8_t> reply_;
  bool placed_ = true;
  int asked_ = 0, dialogs_ = 0;
};

void U32(std::vector<uint8_t>* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

TEST_F(DxfImportRunTest, TheCommandImportsOnlyWhenEveryStepIsAnswered) {
  const std::string file = Section("ENTITIES", Line("L1", 0, 0, 10, 0) + Line("L2", 0, 0, 0, 10) +
                                                   G(0, "SPLINE") + G(8, "L1") + G(90, "2")) +
                           G(0, "EOF");
  exchangetest::TextWrite("plain.dxf", file);
  std::vector<uint8_t> reply = {2, 0, 0, 0, 0, 0, 0, 0};
  U32(&reply, 0);
  U32(&reply, 2);
  for (uint32_t s : {4u, 0u}) U32(&reply, s), reply.push_back(0), reply.push_back(0);
  for (int i = 0; i < 5; ++i) U32(&reply, 0);
  struct Case {
    const char* name;
    bool answered, placed;
    int16_t result;
    size_t lines;
  } cases[] = {
      {"dialog cancelled", false, true, 1, 0},
      {"placement abandoned", true, false, 1, 0},
      {"imported", true, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reply_ = c.answered ? reply : std::vector<uint8_t>{};
    placed_ = c.placed;
    platform::ui::ScriptAppend("dialog " + Folder() + "/plain.dxf\nbox OK");
    EXPECT_EQ(DxfImportRun(), c.result);
    const std::vector<Element> lines = OfKind(Elements(), store::kKindLine);
    ASSERT_EQ(lines.size(), c.lines);
    if (c.lines == 1) {
      EXPECT_EQ(lines[0].attrs[store::kAttrSize], 4);
      EXPECT_NEAR(lines[0].rec[2], 1 + 10 * u_, 1e-3);
    }
    std::vector<std::string> boxes;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e.text);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("SPLINE entities: 1"), std::string::npos) << boxes[0];
    platform::ui::ScriptReset();
  }
  // An unreadable file ends with its message before any dialog.
  exchangetest::TextWrite("bad.dxf", file.substr(0, 40));
  dialogs_ = 0;
  platform::ui::ScriptAppend("dialog " + Folder() + "/bad.dxf\nbox OK");
  EXPECT_EQ(DxfImportRun(), 1);
  EXPECT_EQ(dialogs_, 0);
}

// A file of which the answers make nothing (every layer in no size) says so
// after the placement.
TEST_F(DxfImportRunTest, AFileThatMakesNothingSaysSo) {
  exchangetest::TextWrite(
      "plain.dxf",
      Section("ENTITIES", Line("L1", 0, 0, 10, 0) + Line("L2", 0, 0, 0, 10)) + G(0, "EOF"));
  std::vector<uint8_t> reply = {2, 0, 0, 0, 0, 0, 0, 0};
  U32(&reply, 0);
  U32(&reply, 2);
  for (int i = 0; i < 2; ++i) U32(&reply, 0), reply.push_back(0), reply.push_back(0);
  for (int i = 0; i < 5; ++i) U32(&reply, 0);
  reply_ = reply;
  platform::ui::ScriptAppend("dialog " + Folder() + "/plain.dxf\nbox OK");
  EXPECT_EQ(DxfImportRun(), 0);
  EXPECT_TRUE(Elements().empty());
  std::vector<std::string> boxes;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back(e.text);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "No piece could be made of this file;\nnothing was imported.");
}

// A coordinate no float holds, as read or in the drawing's unit (3.4e38
// inches), is refused with the file's name and line before anything is
// stored; the same value in mm fits and comes in.
TEST_F(DxfImportRunTest, CoordinatesNoPatternHoldsAreRefusedAndNothingIsStored) {
  const std::string sixty = "1" + std::string(60, '0');
  struct Case {
    const char* name;
    std::string value;
    uint8_t unit;
    bool dialog;  // reached: the value is refused only once the unit is known
    size_t lines;
  } cases[] = {
      {"1e308", "1e308", 1, false, 0},
      {"1 and 60 zeros", sixty, 1, false, 0},
      {"NaN", "NaN", 1, false, 0},
      {"inf", "-inf", 1, false, 0},
      {"3.4e38 inches", "3.4e38", 3, true, 0},
      {"3e20 mm", "3e20", 1, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value stands on line 26: the second line's end x.
    const std::string file =
        Section("ENTITIES", Line("L1", 0, 0, 10, 0) + G(0, "LINE") + G(8, "L1") + G(10, "0") +
                                G(20, "0") + G(11, c.value) + G(21, "1")) +
        G(0, "EOF");
    exchangetest::TextWrite("huge.dxf", file);
    std::vector<uint8_t> reply = {c.unit, 0, 0, 0, 0, 0, 0, 0};
    U32(&reply, 0);
    U32(&reply, 1);
    U32(&reply, 4), reply.push_back(0), reply.push_back(0);
    for (int i = 0; i < 5; ++i) U32(&reply, 0);
    reply_ = reply;
    dialogs_ = 0;
    platform::ui::ScriptAppend("dialog " + Folder() + "/huge.dxf\nbox OK");
    EXPECT_EQ(DxfImportRun(), c.lines > 0 ? 0 : 1);
    EXPECT_EQ(dialogs_, c.dialog ? 1 : 0);
    EXPECT_EQ(OfKind(Elements(), store::kKindLine).size(), c.lines);
    std::vector<std::string> boxes;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes.push_back(e.text);
    platform::ui::ScriptReset();
    if (c.lines > 0) {
      EXPECT_TRUE(boxes.empty());
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("huge.dxf\nLine 26 holds a number", 0), 0u) << boxes[0];
  }
}

}  // namespace
}  // namespace exchange
