// The AAMA export over a graded pattern made in the store (three pieces in
// three sizes: contours of lines, an arc and a curve, notch marks, a grain
// line, a drill point, an internal line and a text), each file read back by
// ezdxf as an independent reader: the blocks, layers, header texts and
// inserts, equal vertex counts in every size, the rule numbers, what each
// AAMA form puts in which block; the export areas (all, clicked, built
// first, laid out) and the parameter record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/aama/aama_export.h"
#include "exchange/aama/aama_import.h"
#include "exchange/import_params.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_command.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "exchange/tests/checker_facts.h"
#include "exchange/tests/exchange_test_support.h"
#include "exchange/tests/export_pattern.h"
#include "files/size_settings.h"
#include "geometry/values/value_constructors.h"
#include "platform/paths.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/files/par_file.h"
#include "store/tests/input_double.h"

namespace exchange {
namespace {

using geometry::PointF;

using exporttest::kPieceStep;

// What aama_check.py says about a file.
struct Facts {
  bool loaded = false;
  int auditErrors = -1;
  std::vector<std::string> layers;
  std::vector<std::string> headerTexts;
  struct Insert {
    std::string name, layer;
    double x, y, angle;
  };
  std::vector<Insert> inserts;
  std::vector<std::string> blocks;
  std::map<std::string, std::vector<std::pair<std::string, int>>> polys;  // block: (layer, count)
  std::map<std::string, std::vector<std::pair<double, double>>> outer;    // layer-1 vertices
  std::map<std::string, std::vector<int>> notchIndex;  // block: index on the inner polyline
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> texts;  // layer, text
  std::map<std::string, std::vector<std::string>> lineLayers;
  std::map<std::string, std::multiset<std::string>> pointLayers;
};

Facts Check(const std::string& path) {
  Facts f;
  const std::string out = "check.txt";
  const std::string command = std::string("/usr/bin/python3 ") + QUELMAR_TEST_DATA +
                              "/aama_check.py '" + path + "' > " + out;
  if (std::system(command.c_str()) != 0) return f;
  std::istringstream in(exchangetest::TextRead(out));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string key;
    l >> key;
    auto rest = [&] {
      std::string r;
      std::getline(l, r);
      return r.empty() ? r : r.substr(1);
    };
    if (key == "loaded") {
      int v = 0;
      l >> v;
      f.loaded = v == 1;
    } else if (key == "audit_errors") {
      l >> f.auditErrors;
    } else if (key == "layers") {
      std::string name;
      while (l >> name) f.layers.push_back(name);
    } else if (key == "header_text") {
      f.headerTexts.push_back(rest());
    } else if (key == "insert") {
      Facts::Insert i;
      l >> i.name >> i.layer >> i.x >> i.y >> i.angle;
      f.inserts.push_back(i);
    } else if (key == "block") {
      std::string name;
      l >> name;
      f.blocks.push_back(name);
    } else if (key == "poly") {
      std::string name, layer;
      int count = 0;
      l >> name >> layer >> count;
      f.polys[name].push_back({layer, count});
    } else if (key == "vertex") {
      std::string name, layer;
      int i = 0;
      double x = 0, y = 0;
      l >> name >> layer >> i >> x >> y;
      if (layer == "1") f.outer[name].push_back({x, y});
    } else if (key == "inner_notch") {
      std::string name;
      int i = 0;
      l >> name >> i;
      f.notchIndex[name].push_back(i);
    } else if (key == "text") {
      std::string name, layer;
      l >> name >> layer;
      f.texts[name].push_back({layer, rest()});
    } else if (key == "line") {
      std::string name, layer;
      l >> name >> layer;
      f.lineLayers[name].push_back(layer);
    } else if (key == "point") {
      std::string name, layer;
      l >> name >> layer;
      f.pointLayers[name].insert(layer);
    }
  }
  return f;
}

class AamaExportTest : public exporttest::ExportPatternTest {
 protected:
  void SetUp() override { ExportPatternTest::SetUp(kVariantAama); }
  // Exports every area in the form into out.dxf: the facts of the file.
  Facts Export(int16_t form, int16_t base = 2, DxfExportParams p = {}) {
    p.aamaForm = form;
    ExportWrite(p, base, AamaFileWrite, "lined");
    return Check("out.dxf");
  }
  static bool Python() { return access("/usr/bin/python3", X_OK) == 0; }
  static bool LibreCad() {
    return access("/usr/bin/librecad", X_OK) == 0 && access("/usr/bin/pdftoppm", X_OK) == 0;
  }
  // The dark pixels of the first page of a PDF (rendered at 72 dpi in
  // grey), -1 when it cannot be rendered.
  static int PdfInk(const std::string& pdf) {
    if (std::system(("pdftoppm -r 72 -gray -singlefile '" + pdf + "' page").c_str()) != 0)
      return -1;
    std::ifstream in("page.pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, top = 0;
    in >> magic >> width >> height >> top;
    in.get();
    if (magic != "P5" || top != 255 || width <= 0 || height <= 0) return -1;
    std::vector<char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    if (!in) return -1;
    return static_cast<int>(std::count_if(
        pixels.begin(), pixels.end(), [](char c) { return static_cast<unsigned char>(c) < 200; }));
  }
};

TEST_F(AamaExportTest, EveryPieceInEverySizeAsABlock) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  Pattern();
  AreasMake();
  DxfClockSet([] {
    std::tm t{};
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 9;
    t.tm_min = 5;
    return t;
  });
  const Facts f = Export(kAamaForm3);
  ASSERT_TRUE(f.loaded) << "ezdxf refused the file";
  EXPECT_EQ(f.auditErrors, 0);
  for (const auto& t : told) ADD_FAILURE() << "told: " << t;
  // Layers 1 to 14 (ezdxf adds its own "0" and "Defpoints").
  for (int layer = 1; layer <= 14; ++layer)
    EXPECT_NE(std::find(f.layers.begin(), f.layers.end(), std::to_string(layer)), f.layers.end())
        << layer;
  const std::vector<std::string> blocks = {"BLK_1_S", "BLK_1_M", "BLK_1_L", "BLK_2_S", "BLK_2_M",
                                           "BLK_2_L", "BLK_3_S", "BLK_3_M", "BLK_3_L"};
  EXPECT_EQ(f.blocks, blocks);
  ASSERT_EQ(f.inserts.size(), blocks.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(f.inserts[i].name, blocks[i]);
    EXPECT_EQ(f.inserts[i].layer, "1");
    EXPECT_EQ(f.inserts[i].x, 0.0);
    EXPECT_EQ(f.inserts[i].y, 0.0);
    EXPECT_EQ(f.inserts[i].angle, 0.0);
  }
  const std::vector<std::string> header = {"STYLE NAME: coat",   "CREATION DATE: 2026/12/15",
                                           "CREATION TIME: 9:5", "AUTHOR: Orin&Tavik INC.",
                                           "SAMPLE SIZE: M",     "GRADE RULE TABLE:",
                                           "UNITS: METRIC",      "TOLERANCE: 0.001"};
  EXPECT_EQ(f.headerTexts, header);
  // Per piece: the outer (layer 1) and inner (first layer-8) polylines have
  // as many vertices in every size, and the notches stand at the same
  // vertex indexes.
  for (int k = 1; k <= 3; ++k) {
    const std::string first = "BLK_" + std::to_string(k) + "_S";
    ASSERT_GE(f.polys.at(first).size(), 2u) << first;
    for (const char* size : {"M", "L"}) {
      const std::string b = "BLK_" + std::to_string(k) + "_" + size;
      ASSERT_GE(f.polys.at(b).size(), 2u) << b;
      EXPECT_EQ(f.polys.at(b)[0], f.polys.at(first)[0]) << b;
      EXPECT_EQ(f.polys.at(b)[1], f.polys.at(first)[1]) << b;
      EXPECT_EQ(f.notchIndex.at(b), f.notchIndex.at(first)) << b;
    }
    EXPECT_EQ(f.polys.at(first)[0].first, "1");
    EXPECT_EQ(f.polys.at(first)[1].first, "8");
    EXPECT_EQ(f.notchIndex.at(first).size(), 2u) << first;
  }
  // Coordinates are relative to the area's corner (-1, -1) and in
  // millimetres (scale 0.1 times the unit factor): the outer contour's
  // corner (0, 0) of piece 1 is (10, 10), its corner (20, 0) in size S
  // (210, 10), in size L (250, 10).
  auto has = [&](const std::string& b, double x, double y) {
    for (const auto& [vx, vy] : f.outer.at(b))
      if (std::fabs(vx - x) < 1e-3 && std::fabs(vy - y) < 1e-3) return true;
    return false;
  };
  EXPECT_TRUE(has("BLK_1_S", 10, 10));
  EXPECT_TRUE(has("BLK_1_S", 210, 10));
  EXPECT_TRUE(has("BLK_1_L", 250, 10));
  EXPECT_TRUE(has("BLK_2_M", 10, 10));
  // Rule numbers "# n" from 1 without gaps through the file; the grain line
  // on layers 7 and 5; the drill point on 13; every block has its texts.
  std::set<int> rules;
  for (const auto& [block, texts] : f.texts)
    for (const auto& [layer, text] : texts)
      if (text.rfind("# ", 0) == 0) rules.insert(std::stoi(text.substr(2)));
  ASSERT_FALSE(rules.empty());
  EXPECT_EQ(*rules.begin(), 1);
  EXPECT_EQ(static_cast<size_t>(*rules.rbegin()), rules.size());
  EXPECT_EQ(run.rule, *rules.rbegin());
  for (const auto& b : blocks) {
    const auto& lines = f.lineLayers.at(b);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "7"), lines.end()) << b;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "5"), lines.end()) << b;
    EXPECT_NE(std::find(lines.begin(), lines.end(), "8"), lines.end()) << b << " internal line";
    EXPECT_EQ(f.pointLayers.at(b).count("13"), 1u) << b;
    EXPECT_EQ(f.pointLayers.at(b).count("4"), 2u) << b;
    std::set<std::string> kinds;
    for (const auto& [layer, text] : f.texts.at(b)) kinds.insert(text.substr(0, text.find(':')));
    for (const char* k : {"PIECE NAME", "SIZE", "ANNOTATION", "CATEGORY", "QUANTITY"})
      EXPECT_EQ(kinds.count(k), 1u) << b << " " << k;
  }
}

// A size with its own grain line gets it in its block, on its piece, also
// when the grading moves the pieces apart (millimetres from the area's
// corner, 1 left of and below the strips).
TEST_F(AamaExportTest, EverySizeBlockHasItsOwnGrainLine) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  ShiftedStrips();
  AreasMake();
  DxfExportParams p;
  p.aamaForm = kAamaForm1;
  ExportWrite(p, 2, AamaFileWrite, "lined");
  for (const auto& t : told) ADD_FAILURE() << "told: " << t;
  const auto facts =
      exchangetest::CheckerFacts(std::string(QUELMAR_TEST_DATA) + "/aama_check.py", "out.dxf");
  std::map<std::string, std::vector<std::string>> grain;
  for (const std::string& l : exchangetest::FactsAll(facts, "line")) {
    const auto w = exchangetest::Words(l);  // block layer x1 y1 x2 y2
    if (w[1] == "7" || w[1] == "5") grain[w[0] + " " + w[1]].push_back(l.substr(w[0].size() + 3));
  }
  for (int piece = 1; piece <= 3; ++piece)
    for (const auto& s : kStripGrains)
      for (const char* layer : {"7", "5"}) {
        const std::string block = "BLK_" + std::to_string(piece) + "_" + s.size;
        EXPECT_EQ(grain[block + " " + layer], std::vector<std::string>{s.line})
            << block << " layer " << layer;
      }
}

TEST_F(AamaExportTest, TheAamaImportReadsThePiecesBack) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  Pattern();
  AreasMake();
  // Grade points on the outer contour, which the import makes its cut line
  // and puts the notches on.
  DxfExportParams p;
  p.gradeContour = kGradeOnOuter;
  const Facts f = Export(kAamaForm3, 2, p);
  ASSERT_TRUE(f.loaded);
  // Imported at (0, 200), far above the pattern.
  DxfExchangeReset(kResetAll);
  ASSERT_EQ(DxfImportParamScreen(variant_, kParamsApply, nullptr), 0);
  std::vector<std::pair<PointF, PointF>> grains;
  ExchangeHooks hooks;
  hooks.grainLine = [&](PointF a, PointF b) {
    grains.push_back({a, b});
    return std::vector<int16_t>{};
  };
  ExchangeHooksSet(hooks);
  storetest::TestInputRemove();
  platform::ui::ScriptAppend("box OK");
  ImportRun run;
  run.placement[1] = 200 * u;
  ASSERT_EQ(AamaImportRead(run, "out.dxf"), 0);
  ASSERT_EQ(AamaImportMake(run), 0);
  platform::ui::ScriptLogTake();
  const ExchangeState& s = Exchange();
  ASSERT_EQ(s.blockCount, 9);
  EXPECT_EQ(grains.size(), 9u);
  for (const auto& [a, b] : grains) {
    EXPECT_NEAR(a.x, b.x, 0.05f * u) << "upright";
    EXPECT_NEAR(std::fabs(a.y - b.y), 20 * u, 0.05f * u);
  }
  for (int16_t n = 1; n <= s.blockCount; ++n) {
    const DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
    const std::string name = b.blockName;
    const int size = name.back() == 'S' ? 1 : name.back() == 'M' ? 2 : 3;
    const float w = 20.0f + 2.0f * (size - 1), h = 30.0f + 2.0f * (size - 1);
    // The block's box placed as the import places it.
    auto placed = [&](float x, float y) {
      return PointF{(x + b.insertion[0] - b.box[0]) * run.scale + run.placement[0],
                    (y + b.insertion[1] - b.box[1]) * run.scale + run.placement[1]};
    };
    const PointF lo = placed(b.box[0], b.box[1]), hi = placed(b.box[2], b.box[3]);
    float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
    std::vector<PointF> notches;
    for (const auto& e : exchangetest::Elements()) {
      if (e.attrs[store::kAttrSize] != size) continue;
      std::vector<PointF> pts;
      if (e.kind == store::kKindLine) pts = {{e.rec[0], e.rec[1]}, {e.rec[2], e.rec[3]}};
      if (e.kind == store::kKindCurve)
        for (int k = 0; k < e.aux[0]; ++k) pts.push_back({e.rec[2 * k], e.rec[2 * k + 1]});
      if (e.kind == store::kKindNotchMark) {
        const PointF at{e.rec[2], e.rec[3]};
        if (at.x >= lo.x - 0.1f && at.x <= hi.x + 0.1f && at.y >= lo.y - 0.1f &&
            at.y <= hi.y + 0.1f)
          notches.push_back(at);
      }
      for (const PointF q : pts) {
        if (q.x < lo.x - 0.1f || q.x > hi.x + 0.1f || q.y < lo.y - 0.1f || q.y > hi.y + 0.1f)
          continue;
        box[0] = std::min(box[0], q.x);
        box[1] = std::min(box[1], q.y);
        box[2] = std::max(box[2], q.x);
        box[3] = std::max(box[3], q.y);
      }
    }
    // The cut line spans the outline: w wide, h + 2 high (the curve's top).
    EXPECT_NEAR(box[2] - box[0], w * u, 0.05f * u) << name;
    EXPECT_NEAR(box[3] - box[1], (h + 2) * u, 0.05f * u) << name;
    // The notches at the bottom's middle and halfway up the right side.
    ASSERT_EQ(notches.size(), 2u) << name;
    std::sort(notches.begin(), notches.end(), [](PointF l, PointF r) { return l.y < r.y; });
    EXPECT_NEAR(notches[0].x - box[0], w / 2 * u, 0.05f * u) << name;
    EXPECT_NEAR(notches[0].y - box[1], 0, 0.05f * u) << name;
    EXPECT_NEAR(notches[1].x - box[0], w * u, 0.05f * u) << name;
    EXPECT_NEAR(notches[1].y - box[1], h / 2 * u, 0.05f * u) << name;
  }
}

// A common CAD program reads the files: LibreCAD prints each AAMA form to a
// PDF (without a display), and the page is not blank. A file it cannot read
// gives no PDF or an empty page.
TEST_F(AamaExportTest, ACommonCadProgramDrawsTheFile) {
  if (!LibreCad()) GTEST_SKIP() << "librecad or pdftoppm is not installed";
  Pattern();
  AreasMake();
  for (const int16_t form : {kAamaForm1, kAamaForm2, kAamaForm3}) {
    DxfExchangeReset(kResetAll);
    Export(form);
    std::remove("out.pdf");
    const std::string command =
        "HOME='" + Folder() +
        "' QT_QPA_PLATFORM=offscreen librecad dxf2pdf -a -o out.pdf out.dxf > librecad.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << form;
    EXPECT_GT(PdfInk("out.pdf"), 500) << "form " << form;
  }
  // The check itself: an empty drawing gives an empty page.
  std::ofstream("empty.dxf") << "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
  std::remove("out.pdf");
  EXPECT_EQ(
      std::system(
          ("HOME='" + Folder() +
           "' QT_QPA_PLATFORM=offscreen librecad dxf2pdf -a -o out.pdf empty.dxf > librecad.log 2>&1")
              .c_str()),
      0);
  EXPECT_LE(PdfInk("out.pdf"), 0);
}

TEST_F(AamaExportTest, FormOneNumbersOnlyTheBaseSize) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  Pattern();
  AreasMake();
  const Facts f = Export(kAamaForm1);
  ASSERT_TRUE(f.loaded);
  EXPECT_EQ(f.auditErrors, 0);
  for (const auto& b : f.blocks) {
    const bool base = b.back() == 'M';
    bool rule = false, quantity = false;
    for (const auto& [layer, text] : f.texts.at(b)) {
      rule = rule || text.rfind("# ", 0) == 0;
      quantity = quantity || text.rfind("QUANTITY", 0) == 0;
    }
    EXPECT_EQ(rule, base) << b;
    EXPECT_EQ(quantity, base) << b;
    EXPECT_EQ(f.pointLayers.at(b).count("4") > 0, base) << b;
    // The polylines are in every block all the same.
    EXPECT_GE(f.polys.at(b).size(), 2u) << b;
  }
}

// The "Err:" texts of the drawing (their first characters are in the
// elements' first aux shorts).
int ErrTexts() {
  int n = 0;
  for (const auto& e : exchangetest::Elements())
    if (e.kind == store::kKindText &&
        std::strncmp(reinterpret_cast<const char*>(e.aux.data()) + 10, "Err:", 4) == 0)
      ++n;
  return n;
}

// An empty frame fails in each size with a message that names the size (by
// its number when it has no name) and a check text at the frame's corner;
// the check texts go out of the drawing again when the export is done with
// them, and the pattern's own texts stay.
TEST_F(AamaExportTest, AnEmptyFrameFailsThatSizeWithItsErrorText) {
  Pattern();
  AreasMake();
  std::memcpy(files::SizeCodeTableCurrent().names[1], "      ", 6);
  // A fourth area with nothing in it.
  store::AreaTable& t = store::AreaTableMain();
  const float box[4] = {500 * u, 0, 520 * u, 20 * u};
  std::memcpy(t.boxes[3], box, sizeof box);
  std::memset(t.names[3], ' ', 12);
  t.names[3][0] = '4';
  t.count = 4;
  DxfExportParamsApply(run.work, DxfExportParams{});
  DxfExportWork& w = run.work;
  w.sizeFlags[1] = w.sizeFlags[2] = 1;
  ASSERT_EQ(DxfExportAreaRun(1, 0), 4);
  ASSERT_EQ(DxfExportWorkFile(run, kWorkCreate, 0), 0);
  EXPECT_EQ(DxfPieceExportPrepare(run, 1), 0);
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(DxfPieceExportPrepare(run, 4), 1);
  ASSERT_EQ(told.size(), 2u);  // once per size
  EXPECT_EQ(told[0], "Export pieces: Size S: no outer contour found.");
  EXPECT_EQ(told[1], "Export pieces: Size 2: no outer contour found.");
  // The "Err:" texts stand at the frame's corner, one per size.
  int errs = 0;
  for (const auto& e : exchangetest::Elements()) {
    if (e.kind != store::kKindText) continue;
    const char* text = reinterpret_cast<const char*>(e.aux.data()) + 10;
    (void)text;
    if (std::fabs(e.rec[0] - 500 * u) < 1e-3f && std::fabs(e.rec[1]) < 1e-3f) ++errs;
  }
  EXPECT_EQ(errs, 2);
  EXPECT_EQ(ErrTexts(), 2);
  DxfErrorTextsRemove(run);
  EXPECT_EQ(ErrTexts(), 0);
  int own = 0;
  for (const auto& e : exchangetest::Elements()) own += e.kind == store::kKindText ? 1 : 0;
  EXPECT_EQ(own, 9) << "the pieces' own texts, three pieces in three sizes";
}

// With the contours "Both" (the default), a piece drawn without an inner
// line goes out with its outline as the inner contour too: the same
// vertices, the grade points on it; no message.
TEST_F(AamaExportTest, APieceWithoutInnerLineGoesOutWithItsOutline) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  // A rectangle 20 + 2 (s - 1) wide and 30 + 2 (s - 1) high in sizes 1 to 3,
  // a notch mark on its bottom edge at the middle.
  for (int16_t s = 1; s <= 3; ++s) {
    const float w = 20.0f + 2.0f * static_cast<float>(s - 1), h = w + 10.0f;
    Line(s, 0, 0, w, 0);
    Line(s, w, 0, w, h);
    Line(s, w, h, 0, h);
    Line(s, 0, h, 0, 0);
    Store(store::kKindNotchMark, s, {w / 2 * u, 1.5f * u, w / 2 * u, 0, w / 2 * u, 1.5f * u});
    Line(s, w / 2, 5, w / 2, 25, exporttest::kOwnerGrain);
  }
  store::AreaTable& t = store::AreaTableMain();
  t.count = 1;
  const float box[4] = {-1 * u, -1 * u, 26 * u, 36 * u};
  std::memcpy(t.boxes[0], box, sizeof box);
  std::memset(t.names[0], ' ', 12);
  t.names[0][0] = '1';
  DxfExportParams p;
  ASSERT_EQ(p.contours, kContoursOuterInner);
  DxfExportParamsApply(run.work, p);
  DxfExportWork& w = run.work;
  for (int16_t s = 1; s <= 3; ++s) w.sizeFlags[s] = 1;
  w.baseSize = 2;
  ASSERT_EQ(DxfExportAreaRun(1, 0), 1);
  DxfTextCopy(Exchange().header[kHeaderStyle], "plain");
  DxfTextCopy(Exchange().frames[1].texts[0], "front");
  DxfTextCopy(Exchange().frames[1].texts[2], "1");
  ASSERT_EQ(DxfWriterOpen("out.dxf"), 0);
  ASSERT_EQ(DxfExportWorkFile(run, kWorkCreate, 0), 0);
  AamaFileWrite(run);
  ASSERT_EQ(DxfWriterClose(), 0);
  for (const auto& m : told) ADD_FAILURE() << "told: " << m;
  EXPECT_EQ(ErrTexts(), 0);
  const Facts f = Check("out.dxf");
  ASSERT_TRUE(f.loaded);
  EXPECT_EQ(f.blocks, (std::vector<std::string>{"BLK_1_S", "BLK_1_M", "BLK_1_L"}));
  for (const std::string& b : f.blocks) {
    // The cut line (layer 1): the four corners, closed at its start; the
    // same outline as the inner contour (layer 8), which carries the grade
    // points: the notch's one more.
    ASSERT_EQ(f.polys.at(b).size(), 2u) << b;
    EXPECT_EQ(f.polys.at(b)[0], (std::pair<std::string, int>{"1", 5})) << b;
    EXPECT_EQ(f.polys.at(b)[1], (std::pair<std::string, int>{"8", 6})) << b;
  }
  // Form 1: the base size's block has the notch, on a vertex of the inner
  // contour.
  ASSERT_EQ(f.notchIndex.at("BLK_1_M").size(), 1u);
  EXPECT_GE(f.notchIndex.at("BLK_1_M")[0], 0);
  // Size M (22 by 32) relative to the area's corner (-1, -1), in
  // millimetres: (10, 10), (230, 10), (230, 330), (10, 330).
  for (const auto& [x, y] : {std::pair{10.0, 10.0}, {230.0, 10.0}, {230.0, 330.0}, {10.0, 330.0}}) {
    bool found = false;
    for (const auto& [vx, vy] : f.outer.at("BLK_1_M"))
      found = found || (std::fabs(vx - x) < 1e-3 && std::fabs(vy - y) < 1e-3);
    EXPECT_TRUE(found) << x << " " << y;
  }
}

// The export folder typed on the form as the 30-byte record keeps it.
TEST_F(AamaExportTest, TheExportFolderIsKeptOrRefusedNeverCut) {
  namespace fsys = std::filesystem;
  // A folder of the user's, longer than the record's 29 bytes but typed
  // whole in the field's 40 characters.
  char made[] = "/tmp/qexpXXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string mine = std::string(made) + "/the-export-folder-ann";
  fsys::create_directories(mine);
  ASSERT_GT(mine.size(), 29u);
  ASSERT_LT(mine.size(), 40u);
  const char kept[30] = "/home/ann/patterns/26/export";  // 28 characters, as the record has it
  struct Case {
    std::string typed;
    std::string want;  // "" refused; "map" the folder's own drive letter
  };
  const Case cases[] = {
      {kept, kept},            // left as shown: kept whole
      {"b:\\out", "b:\\out"},  // fits: as typed
      {"/srv/cut/12345678901234567890", "/srv/cut/12345678901234567890"},  // 29 fit
      {mine, "map"},               // too long, but there: a drive letter
      {mine + "/gone", ""},        // too long and not there
      {std::string(40, 'x'), ""},  // fills the field: may be cut
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string got = DxfExportFolderFitting(c.typed, kept);
    if (c.want != "map") {
      EXPECT_EQ(got, c.want);
      continue;
    }
    ASSERT_FALSE(got.empty());
    EXPECT_LE(got.size(), 29u);
    EXPECT_EQ(fsys::weakly_canonical(platform::NativePath(got)), fsys::weakly_canonical(mine));
  }
  platform::PathsReset();
  fsys::remove_all(made);
}

// The folder field shows the record's folder as the native path it stands
// for (no backslash, which the program's fonts draw as a yen sign); left as
// shown, the record keeps its own bytes.
TEST_F(AamaExportTest, TheExportFolderIsShownNativeAndKeptWhenLeft) {
  namespace fsys = std::filesystem;
  char made[] = "/tmp/qexpXXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string shortFolder = std::string(made) + "/a";
  const std::string longFolder = std::string(made) + "/" + std::string(30, 'l');
  fsys::create_directories(shortFolder + "/sub");
  fsys::create_directories(longFolder);
  ASSERT_EQ(platform::DriveFolderSet(1, shortFolder), 0);
  ASSERT_EQ(platform::DriveFolderSet(12, longFolder), 0);
  struct Case {
    const char* kept;
    std::string shown;
  };
  const Case cases[] = {
      {"a:\\", shortFolder + "/"},
      {"a:\\SUB", shortFolder + "/sub"},  // the folder's own name as it is on disk
      // A native path of 47 characters: the record's form, '/' between
      // the names, the 0x5C of a two-byte character kept.
      {"l:\\", "l:/"},
      {"l:\\\x95\x5C\\x", "l:/\x95\x5C/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    const std::string shown = DxfExportFolderShown(c.kept);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(DxfExportFolderFitting(shown, c.kept), c.kept);
  }
  // Another folder typed over the shown one is kept as typed.
  EXPECT_EQ(DxfExportFolderFitting(shortFolder + "/sub", "a:\\"), shortFolder + "/sub");
  platform::PathsReset();
  fsys::remove_all(made);
}

TEST_F(AamaExportTest, AreasChosenAndLaidOut) {
  // Three areas 10, 20 and 30 wide: offsets 0, 25 and 60.
  store::AreaTable& t = store::AreaTableMain();
  t.count = 4;
  const float widths[3] = {10, 20, 30};
  float x = 0;
  for (int k = 0; k < 3; ++k) {
    const float box[4] = {x, 0, x + widths[k], 5};
    std::memcpy(t.boxes[k + 1], box, sizeof box);
    std::memset(t.names[k + 1], ' ', 12);
    t.names[k + 1][0] = static_cast<char>('a' + k);
    x += 100;
  }
  std::memcpy(t.names[0], "before      ", 12);  // the previous view is no piece
  ASSERT_EQ(DxfExportAreaRun(1, 0), 3);
  const ExchangeState& s = Exchange();
  const float offsets[3] = {0, 25, 60};
  for (int n = 1; n <= 3; ++n) {
    EXPECT_FLOAT_EQ(s.frames[static_cast<size_t>(n)].offset[0], offsets[n - 1]) << n;
    EXPECT_EQ(s.frames[static_cast<size_t>(n)].area, n + 1);
    EXPECT_FLOAT_EQ(s.frames[static_cast<size_t>(n)].reference[0],
                    100.0f * (n - 1) + widths[n - 1] / 2);
  }
  // Clicked: b (area 3), then a (area 2), a again (told, kept once), the
  // last one taken back, then the end: b alone.
  storetest::InputDouble& input = storetest::TestInput();
  const std::vector<PointF> clicks = {{105, 2}, {5, 2}, {5, 2}, {-1, -1}, {}};
  size_t n = 0;
  bool back = false;
  std::vector<int16_t> counts;
  input.point = [&](const char*, int16_t count) {
    counts.push_back(count);
    const size_t i = n++;
    back = i == 3;
    if (i >= 4) return store::ValueHandle{};
    if (i == 3) return store::ValueHandle{};
    return geometry::PointValueMake(clicks[i].x, clicks[i].y);
  };
  input.steppedBack = [&] { return back; };
  ASSERT_EQ(DxfExportAreaRun(0, 0), 1);
  EXPECT_EQ(s.frames[1].area, 3);
  ASSERT_EQ(told.size(), 1u);  // "de_area6"
  // Each click is asked as a value the user may leave out, so that the
  // right button ends the picking as the prompt says.
  EXPECT_EQ(counts, std::vector<int16_t>(counts.size(), -1));
}

TEST_F(AamaExportTest, AreasAreBuiltWhenThereAreNone) {
  Pattern();
  int built = 0;
  ExchangeHooks hooks;
  hooks.areasBuild = [&] {
    ++built;
    AreasMake();
    return int16_t{0};
  };
  ExchangeHooksSet(hooks);
  EXPECT_EQ(DxfExportAreaRun(1, 0), 3);
  EXPECT_EQ(built, 1);
}

TEST_F(AamaExportTest, TheParameterRecord) {
  DxfExportParams p;
  p.contours = 3;
  p.notchLength = 0.25f;
  std::strcpy(p.prefix, "pc");
  std::strcpy(p.folder, "c:\\out");
  p.aamaForm = 2;
  p.tiipVersion = 5;
  uint8_t bytes[kExportParamsBytes] = {};
  DxfExportParamsEncode(p, bytes);
  const struct {
    int at;
    std::vector<uint8_t> bytes;
  } fields[] = {
      {0, {3, 0}},
      {2, {2, 0}},
      {6, {1, 0}},
      {12, {0x00, 0x00, 0x80, 0x3E}},
      {16, {0x9A, 0x99, 0x99, 0x3E}},
      {20, {2, 0}},
      {22, {'p', 'c', 0}},
      {54, {'c', ':', '\\', 'o', 'u', 't', 0}},
      {88, {2, 0}},
      {92, {5, 0}},
  };
  for (const auto& f : fields)
    EXPECT_EQ(std::vector<uint8_t>(bytes + f.at, bytes + f.at + f.bytes.size()), f.bytes) << f.at;
  // Neither file: the defaults.
  const DxfExportParams d = DxfExportParamsLoad(variant_);
  EXPECT_EQ(d.contours, 1);
  EXPECT_EQ(d.gradeContour, 2);
  EXPECT_FLOAT_EQ(d.notchReach, 0.3f);
  EXPECT_STREQ(d.prefix, "part");
  EXPECT_STREQ(d.folder, "a:\\");
  // A record with TIIP version 5 comes back as 2.
  ASSERT_EQ(DxfExportParamsSave(variant_, p), 0);
  EXPECT_EQ(DxfExportParamsLoad(variant_).tiipVersion, 2);
  EXPECT_EQ(DxfExportParamsLoad(variant_).aamaForm, 2);
  // The fallback file when the variant has none.
  EXPECT_EQ(DxfExportParamsLoad(kVariantTiip).aamaForm, 1);
  // The scale: millimetres 0.1, inches 2.541, times the unit factor.
  p.unitCode = kExportInch;
  DxfExportParamsApply(run.work, p);
  EXPECT_FLOAT_EQ(run.work.scale, 2.541f * u);
  p.unitCode = kExportCentimetre;
  DxfExportParamsApply(run.work, p);
  EXPECT_FLOAT_EQ(run.work.scale, 0.1f * u);
}

}  // namespace
}  // namespace exchange
