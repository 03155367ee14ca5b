// The generic DXF export (item 63) written from its piece table: the graded
// pattern of the export tests (three pieces in S, M and L) built into the
// table and written as TIIP 1.0 and 1.1 and as AAMA for each target maker,
// each file read by ezdxf strictly and audited and its groups walked
// (exchange/tests/data/generic_export_check.py); the header texts at a set
// clock, the inserts, block names, piece texts and text direction, the
// polyline closing and nudging rules, the export record's bounds, the piece
// check and the trailing-blank cut.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "exchange/aama/aama_export.h"
#include "exchange/aama/aama_import.h"
#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/import_params.h"
#include "platform/ui/script.h"
#include "store/tests/input_double.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/export_write.h"
#include "exchange/export/piece_table.h"
#include "exchange/export_params.h"
#include "exchange/tests/checker_facts.h"
#include "exchange/tests/exchange_test_support.h"
#include "exchange/tests/export_pattern.h"
#include "geometry/outlines/piece_outline.h"
#include "geometry/values/value_measure.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"
#include "store/files/work_file.h"
#include "files/pattern_save.h"
#include "files/size_settings.h"
#include "geometry/element_extent.h"
#include "platform/paths.h"

namespace exchange {
namespace {

using exchangetest::Facts;
using exchangetest::Words;
using geometry::PointF;

Facts Check(const std::string& path) {
  return exchangetest::CheckerFacts(std::string(QUELMAR_TEST_DATA) + "/generic_export_check.py",
                                    path);
}

std::vector<std::string> All(const Facts& f, const std::string& key) {
  return exchangetest::FactsAll(f, key);
}

// The file's group pairs (code, value).
std::vector<std::pair<int, std::string>> Groups(const std::string& text) {
  std::vector<std::pair<int, std::string>> out;
  size_t at = 0;
  for (;;) {
    const size_t a = text.find("\r\n", at);
    if (a == std::string::npos) break;
    const size_t b = text.find("\r\n", a + 2);
    if (b == std::string::npos) break;
    out.emplace_back(std::atoi(text.substr(at, a - at).c_str()), text.substr(a + 2, b - a - 2));
    at = b + 2;
  }
  return out;
}

std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(s.begin());
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::tm At(int year, int month, int day, int hour, int minute) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  return t;
}

class GenericExportTest : public exporttest::ExportPatternTest {
 protected:
  void SetUp() override {
    ExportPatternTest::SetUp(kVariantTiip);
    store::ViewWorkFileAccessorSet([](int16_t mode, int16_t, int16_t row) -> int16_t {
      if (mode == 4) return row >= 1 ? 1 : 0;
      return mode == 5 ? 1 : 0;
    });
    geometry::PieceJoinToleranceRefresh();
    DxfClockSet([] { return At(2024, 3, 2, 9, 5); });
    run.work.scale = 1.0f;
  }
  void TearDown() override {
    ExportPieceTableFree(run);
    store::ViewWorkFileAccessorSet(nullptr);
    ExportPatternTest::TearDown();
  }

  // Options of the flavour's defaults with the changes of `tune`.
  template <class Tune>
  void Options(int16_t flavour, float version, Tune&& tune) {
    DxfExportSetting s = ExportSettingDefaults(flavour);
    tune(s);
    DxfExportOptions base;
    base.tiipVersion = version;
    run.options = ExportOptionsFrom(flavour, s, u, base);
  }
  void Options(int16_t flavour, float version = 1.0f) {
    Options(flavour, version, [](DxfExportSetting&) {});
  }

  // The pattern's three areas built into the piece table, all three sizes
  // exported around the base size M.
  void TableBuild(int16_t flavour) {
    if (!drawn_) {
      Pattern();
      AreasMake();
      drawn_ = true;
    }
    ASSERT_EQ(DxfExportAreaRun(1, 0), 3);
    run.sizeFlags.fill(0);
    for (int16_t s = 1; s <= 3; ++s) run.sizeFlags[s] = 1;
    run.baseSize = 2;
    run.gradeCheck = DxfExportGradeCheck{};
    run.gradeCheck.partsOption = 1;
    ASSERT_EQ(DxfExportPiecesBuild(run, flavour), 0);
    ASSERT_EQ(run.pieces.size(), 3u);
  }

  // The file as the command writes it, into out.dxf.
  std::string Write(int16_t flavour) {
    std::strcpy(run.style, "coat");
    EXPECT_EQ(DxfWriterOpen("out.dxf"), 0);
    run.work.scale = run.options.outputDivisor;
    ExportRuleNumbersReset(run);
    if (flavour == kFlavourAama) {
      AamaHeaderWrite();
      AamaTablesWrite();
    }
    ExportBlocksWrite(run, flavour);
    ExportEntitiesWrite(run, flavour);
    DxfEofWrite();
    EXPECT_EQ(DxfWriterClose(), 0);
    return exchangetest::TextRead("out.dxf");
  }

  bool drawn_ = false;
};

// Every flavour and target maker: strict load, clean audit, the sections,
// one block per piece and size inserted once, every contour of a piece with
// the same vertex count and notch vertexes in each size.
TEST_F(GenericExportTest, FilesLoadWithEqualContoursInEverySize) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
  struct Case {
    int16_t flavour;
    float version;
    int16_t maker;
    const char* sections;
  };
  const Case cases[] = {
      {kFlavourTiip, 1.0f, 1, "BLOCKS ENTITIES"},
      {kFlavourTiip, 1.1f, 1, "BLOCKS ENTITIES"},
      {kFlavourAama, 1.0f, 1, "HEADER TABLES BLOCKS ENTITIES"},
      {kFlavourAama, 1.0f, 2, "HEADER TABLES BLOCKS ENTITIES"},
      {kFlavourAama, 1.0f, 3, "HEADER TABLES BLOCKS ENTITIES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flavour) + " " + std::to_string(c.version) + " maker " +
                 std::to_string(c.maker));
    ExportPieceTableFree(run);
    Options(c.flavour, c.version, [&](DxfExportSetting& s) { s.shorts[8] = c.maker; });
    TableBuild(c.flavour);
    Write(c.flavour);
    const Facts f = Check("out.dxf");
    ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
    EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
    EXPECT_EQ(All(f, "sections"), std::vector<std::string>{c.sections});
    std::vector<std::string> blocks, inserts;
    for (int k = 1; k <= 3; ++k)
      for (const char* s : {"S", "M", "L"}) {
        blocks.push_back("BLK_" + std::to_string(k) + "_" + s);
        inserts.push_back(blocks.back());
      }
    EXPECT_EQ(All(f, "block"), blocks);
    std::vector<std::string> inserted;
    for (const std::string& i : All(f, "insert")) {
      inserted.push_back(Words(i)[0]);
      EXPECT_EQ(Words(i)[1], "1") << i;
    }
    EXPECT_EQ(inserted, inserts);
    // Per piece and role: the vertex count and notch indexes of each size.
    std::map<std::string, std::set<std::string>> shapes;
    bool notchesSeen = false;
    for (const std::string& p : All(f, "poly")) {
      const auto w = Words(p);
      const std::string piece = w[0].substr(0, w[0].rfind('_'));
      // AAMA carries its notch points in the base size's block only, in
      // every block with target maker 3.
      const bool notches = c.flavour == kFlavourTiip || c.maker == kTargetOpti;
      shapes[piece + " " + w[1]].insert(w[2] + " " + (notches ? w[4] : ""));
      if (notches && w[0].back() == 'M' && w[1] == "1") notchesSeen = notchesSeen || w[4] != "-";
    }
    EXPECT_FALSE(shapes.empty());
    if (c.flavour == kFlavourTiip || c.maker == kTargetOpti) {
      EXPECT_TRUE(notchesSeen);
    }
    for (const auto& [key, set] : shapes) EXPECT_EQ(set.size(), 1u) << key;
    if (c.flavour == kFlavourAama && c.maker == 1) {
      const std::string layers = Words(All(f, "layers").at(0)).size() == 14 ? "14" : "?";
      EXPECT_EQ(layers, "14");
      std::set<std::string> roles;
      for (const std::string& p : All(f, "poly")) roles.insert(Words(p)[1]);
      for (const std::string& l : All(f, "line")) roles.insert(Words(l)[1]);
      EXPECT_TRUE(roles.count("1")) << "outer";
      EXPECT_TRUE(roles.count("14")) << "inner";
      EXPECT_TRUE(roles.count("7") && roles.count("5")) << "grain";
      EXPECT_TRUE(roles.count("8")) << "inner lines";
    }
  }
}

// Round trip: the AAMA file read back by the AAMA import gives one block per
// piece and size, each piece's frame as wide as its largest size's cut line
// (the import boxes a piece's sizes together), and the grain lines upright
// at their length.
// The TIIP form puts the notches on the contours the notch position asks
// for: 1 the cut line, 2 the seam line, 3 both. Each notch mark of the
// pattern crosses both contours, so each chosen contour carries both marks
// in every size.
TEST_F(GenericExportTest, TiipNotchesOnTheChosenContours) {
  if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
  const struct {
    int16_t position;
    size_t cut, seam;
  } cases[] = {{1, 2, 0}, {2, 0, 2}, {3, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE("notch position " + std::to_string(c.position));
    ExportPieceTableFree(run);
    Options(kFlavourTiip, 1.0f, [&](DxfExportSetting& s) { s.shorts[1] = c.position; });
    TableBuild(kFlavourTiip);
    Write(kFlavourTiip);
    const Facts f = Check("out.dxf");
    std::map<std::string, size_t> notches;  // block and role: notch vertices
    for (const std::string& p : All(f, "poly")) {
      const auto w = Words(p);  // block role count flags notches
      const std::string& list = w.at(4);
      notches[w[0] + " " + w[1]] =
          list == "-" ? 0 : static_cast<size_t>(std::count(list.begin(), list.end(), ',')) + 1;
    }
    for (int piece = 1; piece <= 3; ++piece)
      for (const char* size : {"S", "M", "L"}) {
        const std::string block = "BLK_" + std::to_string(piece) + "_" + size;
        EXPECT_EQ(notches[block + " 1"], c.cut) << block;
        EXPECT_EQ(notches[block + " 2"], c.seam) << block;
      }
  }
}

TEST_F(GenericExportTest, TheAamaImportReadsThePiecesBack) {
  Options(kFlavourAama, 1.0f, [](DxfExportSetting& s) { s.shorts[8] = kTargetOpti; });
  TableBuild(kFlavourAama);
  Write(kFlavourAama);
  ExportPieceTableFree(run);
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
  const ExchangeState& st = Exchange();
  ASSERT_EQ(st.blockCount, 9);
  EXPECT_EQ(grains.size(), 9u);
  for (const auto& [a, b] : grains) {
    EXPECT_NEAR(a.x, b.x, 0.05f * u) << "upright";
    EXPECT_NEAR(std::fabs(a.y - b.y), 20 * u, 0.05f * u);
  }
  for (int16_t n = 1; n <= st.blockCount; ++n) {
    const DxfBlockRecord& b = st.blocks[static_cast<size_t>(n)];
    EXPECT_NEAR((b.box[2] - b.box[0]) * run.scale, 24 * u, 0.05f * u) << b.blockName;
  }
}

// Round trip through the generic import: the TIIP and the AAMA file, read
// back as the import command reads a file of their kind, give every piece in
// every size at its drawn width and height within 0.05, its cut line within
// 0.5 % of the drawn outline's length, and its two notch marks at the same
// places on the piece.
TEST_F(GenericExportTest, TheGenericImportReadsEveryPieceBack) {
  auto length = [](int16_t n) {
    return geometry::ValueLength(geometry::ElementRefValueMake(1, 1, n, 0, 0));
  };
  int16_t pattern = 0;  // the last element of the drawn pattern
  for (const int16_t flavour : {kFlavourTiip, kFlavourAama}) {
    SCOPED_TRACE(flavour);
    ExportPieceTableFree(run);
    Options(flavour);
    TableBuild(flavour);
    const std::string text = Write(flavour);
    ExportPieceTableFree(run);
    // The drawn outer outline of each piece and size: the bottom, the two
    // sides and the curve over the top.
    std::map<std::pair<int, int>, double> drawn;
    const int16_t before = store::WorkFileSlot(1).elementCount;
    if (pattern == 0) pattern = before;
    for (const exchangetest::Element& e : exchangetest::Elements()) {
      if (e.number > pattern || (e.kind != store::kKindLine && e.kind != store::kKindCurve))
        continue;
      const int k = static_cast<int>(std::floor(e.rec[0] / u / exporttest::kPieceStep + 0.5));
      const int16_t s = e.attrs[0];
      const float x0 = exporttest::kPieceStep * static_cast<float>(k);
      const float w = 20.0f + 2.0f * (s - 1), h = 30.0f + 2.0f * (s - 1);
      auto on = [&](float x, float y) {
        return std::fabs(x - x0 * u) < 1e-3f || std::fabs(x - (x0 + w) * u) < 1e-3f ||
               std::fabs(y) < 1e-3f;
      };
      const bool outer =
          e.kind == store::kKindCurve
              ? std::fabs(e.rec[1] - h * u) < 1e-3f
              : on(e.rec[0], e.rec[1]) && on(e.rec[2], e.rec[3]) &&
                    (std::fabs(e.rec[0] - e.rec[2]) < 1e-3f || std::fabs(e.rec[1]) < 1e-3f);
      if (outer) drawn[{k, s}] += length(e.number);
    }
    ASSERT_EQ(drawn.size(), 9u);

    DxfInOptionsGet() = DxfInOptions{};
    DxfInOptionsGet().checkShapes = false;
    DxfInOptionsGet().mirror = false;
    DxfInTables t;
    ASSERT_EQ(DxfInTextAnalyse(text, t), 0);
    t.kind = flavour == kFlavourTiip ? kDxfInTiip : kDxfInAama;
    t.unit = kDxfInMm;
    for (DxfInBlock& b : t.blocks) b.selected = 1;
    for (auto& item : t.sizes.items)
      item.value = item.name == "S" ? 1 : item.name == "M" ? 2 : item.name == "L" ? 3 : 0;
    DxfInBox drawing;
    ASSERT_EQ(DxfInPiecesResolve(t, &drawing), 0);
    ASSERT_EQ(DxfInElementsMake(t, {0, 500 * u}, drawing), 0);

    // The imported pieces of each size: the cut-line elements gathered into
    // pieces by where they lie (the pieces are laid out apart), the notch
    // marks given to the piece they lie on.
    struct Piece {
      float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
      double cut = 0;
      std::vector<PointF> notches;
    };
    struct CutElement {
      float box[4];
      double length;
    };
    std::map<int, std::vector<CutElement>> cuts;
    std::map<int, std::vector<PointF>> notches;
    for (const exchangetest::Element& e : exchangetest::Elements()) {
      if (e.number <= before) continue;
      const int s = e.attrs[0];
      if (e.kind == store::kKindNotchMark) {
        notches[s].push_back({e.rec[0], e.rec[1]});
        continue;
      }
      if (e.attrs[store::kAttrColour] != 3 || e.kind == store::kKindText) continue;
      CutElement cut{{1e9f, 1e9f, -1e9f, -1e9f}, length(e.number)};
      const int points = e.kind == store::kKindLine ? 2 : 3;
      for (int i = 0; i < points; ++i) {
        cut.box[0] = std::min(cut.box[0], e.rec[2 * i]);
        cut.box[1] = std::min(cut.box[1], e.rec[2 * i + 1]);
        cut.box[2] = std::max(cut.box[2], e.rec[2 * i]);
        cut.box[3] = std::max(cut.box[3], e.rec[2 * i + 1]);
      }
      cuts[s].push_back(cut);
    }
    std::map<int, std::vector<Piece>> imported;
    for (auto& [s, elements] : cuts) {
      std::sort(elements.begin(), elements.end(),
                [](const CutElement& a, const CutElement& b) { return a.box[0] < b.box[0]; });
      std::vector<Piece>& pieces = imported[s];
      for (const CutElement& cut : elements) {
        if (pieces.empty() || cut.box[0] > pieces.back().box[2] + u) pieces.emplace_back();
        Piece& p = pieces.back();
        p.cut += cut.length;
        p.box[0] = std::min(p.box[0], cut.box[0]);
        p.box[1] = std::min(p.box[1], cut.box[1]);
        p.box[2] = std::max(p.box[2], cut.box[2]);
        p.box[3] = std::max(p.box[3], cut.box[3]);
      }
      for (const PointF& n : notches[s])
        for (Piece& p : pieces)
          if (n.x > p.box[0] - 0.1f * u && n.x < p.box[2] + 0.1f * u && n.y > p.box[1] - 0.1f * u &&
              n.y < p.box[3] + 0.1f * u)
            p.notches.push_back(n);
    }
    ASSERT_EQ(imported.size(), 3u);
    for (auto& [s, pieces] : imported) {
      ASSERT_EQ(pieces.size(), 3u) << "size " << s;
      const float w = 20.0f + 2.0f * (s - 1), h = 30.0f + 2.0f * (s - 1);
      for (int k = 0; k < 3; ++k) {
        const Piece& p = pieces[static_cast<size_t>(k)];
        SCOPED_TRACE("piece " + std::to_string(k) + " size " + std::to_string(s));
        EXPECT_NEAR(p.box[2] - p.box[0], w * u, 0.05f * u);
        EXPECT_NEAR(p.box[3] - p.box[1], (h + 2) * u, 0.05f * u);
        const double outline = drawn[{k, s}];
        EXPECT_NEAR(p.cut, outline, 0.005 * outline);
        // The notches at the middle of the bottom and half way up the right
        // side, on the outline.
        ASSERT_EQ(p.notches.size(), 2u);
        const PointF want[2] = {{w / 2, 0}, {w, h / 2}};
        for (const PointF& q : want) {
          bool found = false;
          for (const PointF& n : p.notches)
            found = found || (std::fabs(n.x - p.box[0] - q.x * u) < 0.05f * u &&
                              std::fabs(n.y - p.box[1] - q.y * u) < 0.05f * u);
          EXPECT_TRUE(found) << q.x << " " << q.y;
        }
      }
    }
    // The next export takes the three areas of the pattern only.
    store::AreaTableMain().count = 3;
  }
}

TEST_F(GenericExportTest, HeaderTextsAtTheSetClock) {
  struct Case {
    int16_t flavour;
    float version;
    int16_t unit;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {kFlavourTiip,
       1.1f,
       3,
       {"DESIGN: coat", "DATE: 2024/03/02 09:05", "AUTHOR: Orin And Tavik Co., Ltd.",
        "MASTER SIZE: M", "UNITS: ENGLISH", "VERSION: 1.10"}},
      {kFlavourTiip,
       1.0f,
       1,
       {"DESIGN: coat", "DATE: 2024/03/02 09:05", "AUTHOR: Orin And Tavik Co., Ltd.",
        "MASTER SIZE: M", "UNITS: METRIC", "VERSION: 1.00"}},
      {kFlavourAama,
       1.0f,
       1,
       {"STYLE NAME: coat", "CREATION DATE: 2024/03/02", "CREATION TIME: 09:05",
        "AUTHOR: Orin And Tavik Co., Ltd.", "PRODUCT: Quelmar", "VERSION: 2.20", "SAMPLE SIZE: M",
        "GRADE RULE TABLE:", "UNITS: METRIC", "TOLERANCE: 0.001"}},
  };
  for (const Case& c : cases) {
    Options(c.flavour, c.version, [&](DxfExportSetting& s) { s.shorts[7] = c.unit; });
    AreasMake();
    ASSERT_EQ(DxfExportAreaRun(1, 0), 3);
    run.baseSize = 2;
    run.pieces.clear();
    const std::string text = Write(c.flavour);
    // No block was written: the texts stand alone, 0.3 apart from y 0.
    std::vector<std::string> texts;
    std::vector<double> ys;
    const auto g = Groups(text);
    bool inEntities = false, inText = false;
    for (const auto& [code, value] : g) {
      if (code == 2 && value == "ENTITIES") inEntities = true;
      if (!inEntities) continue;
      if (code == 0) inText = value == "TEXT";
      if (inText && code == 1) texts.push_back(value);
      if (inText && code == 20) ys.push_back(std::atof(value.c_str()));
      EXPECT_FALSE(code == 0 && value == "INSERT");
    }
    EXPECT_EQ(texts, c.texts);
    for (size_t k = 0; k < ys.size(); ++k)
      EXPECT_NEAR(ys[k] * run.options.outputDivisor, 0.3 * static_cast<double>(k), 1e-3);
  }
}

// Inserts: AAMA all at (0, 0) on layer 1; TIIP in rows of 300 with a gap
// of 5.
TEST_F(GenericExportTest, InsertPlacement) {
  for (const int16_t flavour : {kFlavourAama, kFlavourTiip}) {
    Options(flavour, 1.0f, [](DxfExportSetting& s) { s.shorts[9] = 2; });
    run.options.outputDivisor = 1.0f;
    run.sizeFlags.fill(0);
    run.sizeFlags[1] = 1;
    ExchangeState& st = Exchange();
    st.frameCount = 3;
    std::vector<DxfExportPiece>& table = run.pieces;
    table.assign(3, DxfExportPiece{});
    for (int k = 0; k < 3; ++k) {
      DxfPieceFrame& f = st.frames[static_cast<size_t>(k + 1)];
      const float box[4] = {0, 0, 200 * u, 100 * u};
      std::copy(box, box + 4, f.box);
      table[static_cast<size_t>(k)].sizes.emplace_back();
      DxfExportSizeRecord& r = table[static_cast<size_t>(k)].sizes.back();
      r.size = 1;
      std::snprintf(r.blockName, sizeof r.blockName, "BLK_%d_S", k + 1);
      st.blocks[static_cast<size_t>(k + 1)].box[0] = 0;
      st.blocks[static_cast<size_t>(k + 1)].box[1] = 0;
      st.blocks[static_cast<size_t>(k + 1)].box[2] = 200 * u;
      st.blocks[static_cast<size_t>(k + 1)].box[3] = 100 * u;
    }
    st.blockCount = 3;
    EXPECT_EQ(DxfWriterOpen("out.dxf"), 0);
    run.work.scale = 1.0f;
    ExportEntitiesWrite(run, flavour);
    EXPECT_EQ(DxfWriterClose(), 0);
    const auto g = Groups(exchangetest::TextRead("out.dxf"));
    std::vector<std::string> at;
    bool insert = false;
    std::string x, layer;
    for (const auto& [code, value] : g) {
      if (code == 0) insert = value == "INSERT";
      if (!insert) continue;
      if (code == 8) layer = Trim(value);
      if (code == 10) x = Trim(value);
      if (code == 20) at.push_back(layer + " " + x + " " + Trim(value));
    }
    const float a = 205 * u, b = 105 * u;
    char expect[3][64] = {};
    if (flavour == kFlavourAama) {
      for (auto& e : expect)
        std::snprintf(e, sizeof e, "1 %s %s", DxfRealText(0).c_str(), DxfRealText(0).c_str());
    } else {
      std::snprintf(expect[0], 64, "1 %s %s", DxfRealText(0).c_str(), DxfRealText(0).c_str());
      std::snprintf(expect[1], 64, "1 %s %s", DxfRealText(a).c_str(), DxfRealText(0).c_str());
      std::snprintf(expect[2], 64, "1 %s %s", DxfRealText(0).c_str(), DxfRealText(b).c_str());
    }
    ASSERT_EQ(at.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(at[static_cast<size_t>(k)], Trim(expect[k])) << flavour;
    run.pieces.clear();
  }
}

TEST_F(GenericExportTest, TextDirection) {
  struct Case {
    PointF d;
    float angle, height;
  };
  const double r40 = 40 * 3.14159265358979 / 180, r10 = 10 * 3.14159265358979 / 180;
  const Case cases[] = {
      {{static_cast<float>(10 * std::cos(r40)), static_cast<float>(10 * std::sin(r40))},
       45,
       1.2856f},
      {{static_cast<float>(10 * std::cos(r10)), static_cast<float>(10 * std::sin(r10))},
       0,
       0.3473f},
      {{0, 2}, 90, 0.4f},
      {{0, -2}, 270, 0.4f},
      {{-3, 0}, 180, 0.28f},
      {{0, 0}, 0, 0.28f},
      {{1, 0.2f}, 0, 0.05f},
  };
  for (const Case& c : cases) {
    float angle = -1, height = -1;
    ExportTextDirection({0, 0}, c.d, &angle, &height);
    EXPECT_FLOAT_EQ(angle, c.angle) << c.d.x << " " << c.d.y;
    EXPECT_NEAR(height, c.height, 1e-3) << c.d.x << " " << c.d.y;
  }
}

// The block of piece 3 in size "M     ", its texts by flavour and size.
TEST_F(GenericExportTest, BlockNamesAndPieceTexts) {
  struct Case {
    int16_t flavour;
    int16_t maker;
    int16_t size;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {kFlavourTiip,
       1,
       2,
       {"PIECE: front", "SIZE: M", "FABRIC: shell", "QUANTITY: 2", "COMMENT: "}},
      {kFlavourAama,
       1,
       2,
       {"PIECE NAME: front", "SIZE: M", "CATEGORY: shell", "QUANTITY: 2", "ANNOTATION: "}},
      {kFlavourAama, 1, 1, {"PIECE NAME: front", "SIZE: S"}},
      {kFlavourAama,
       3,
       1,
       {"PIECE NAME: front", "SIZE: S", "CATEGORY: shell", "QUANTITY: 2", "ANNOTATION: "}},
  };
  for (const Case& c : cases) {
    Options(c.flavour, 1.0f, [&](DxfExportSetting& s) { s.shorts[8] = c.maker; });
    run.options.textOut = 2;
    run.baseSize = 2;
    ExchangeState& st = Exchange();
    st.frameCount = 3;
    st.blockCount = 0;
    run.pieces.assign(3, DxfExportPiece{});
    DxfExportPiece& p = run.pieces[2];
    std::strcpy(p.name, "front");
    std::strcpy(p.category, "shell");
    p.quantity = 2;
    p.sizes.emplace_back();
    p.sizes.back().size = c.size;
    EXPECT_EQ(DxfWriterOpen("out.dxf"), 0);
    store::DrawAttrsCurrent().size = c.size;
    ExportBlockHeaderWrite(run, c.flavour, 2, 0);
    EXPECT_EQ(DxfWriterClose(), 0);
    EXPECT_STREQ(p.sizes.back().blockName, c.size == 2 ? "BLK_3_M" : "BLK_3_S");
    std::vector<std::string> texts;
    for (const auto& [code, value] : Groups(exchangetest::TextRead("out.dxf")))
      if (code == 1) texts.push_back(value);
    EXPECT_EQ(texts, c.texts) << c.flavour << " " << c.maker << " " << c.size;
  }
}

// Annotation texts of a memo, one per line, at the memo's angle (-90 when it
// is written upright), each at the corner of its line's extent where the
// line starts, moved across the text by the height; "&" gives the size name.
// The line layout is the hook the editing commands hand over at start-up,
// answered here as the memo rules answer for two lines: line 2 one line
// pitch across from line 1.
TEST_F(GenericExportTest, AnnotationTextsFollowTheMemoAngle) {
  files::TextLineLayoutSet(files::TextLineLayout{
      [](const int16_t*) -> int16_t { return 2; },
      [](const float* floats, const int16_t* shorts, int16_t n, float* outFloats,
         int16_t* outShorts) -> int16_t {
        std::copy(floats, floats + 9, outFloats);
        std::copy(shorts, shorts + 5, outShorts);
        const char* line = n == 1 ? "A&" : "BC";
        outShorts[1] = 0;
        outShorts[4] = 2;
        std::memcpy(outShorts + 5, line, 2);
        const double a = (floats[7] + 90.0) * 3.14159265358979 / 180.0;
        outFloats[0] = static_cast<float>(floats[0] - std::cos(a) * (n - 1) * floats[5]);
        outFloats[1] = static_cast<float>(floats[1] - std::sin(a) * (n - 1) * floats[5]);
        return 2;
      }});
  struct Case {
    float angle;
    int16_t vertical;
    float written;         // the angle written
    int cornerX, cornerY;  // 0 the extent's minimum, 1 its maximum
    float shiftX;          // the move across the text, in heights
  };
  const float c45 = static_cast<float>(std::cos(135 * 3.14159265358979 / 180));
  const Case cases[] = {
      {0, 0, 0, 0, 0, 0},     {45, 0, 45, 0, 0, -c45}, {90, 0, 90, 1, 0, 0},
      {180, 0, 180, 1, 1, 0}, {30, 1, -90, 0, 1, 0},
  };
  for (const Case& c : cases) {
    Options(kFlavourTiip);
    run.options.textOut = 1;
    ExchangeState& st = Exchange();
    st.frameCount = 3;
    st.blockCount = 0;
    run.pieces.assign(3, DxfExportPiece{});
    DxfExportPiece& p = run.pieces[2];
    std::strcpy(p.name, "front");
    p.sizes.emplace_back();
    p.sizes.back().size = 2;
    store::DrawAttrsCurrent().size = 2;
    float rec[store::kElementRecFloats] = {10, 20, 0.5f, 0.5f, 0.5f, 0.8f, 0, c.angle};
    int16_t aux[store::kElementAuxShorts] = {c.vertical, 0, 1, 1, 5};
    std::memcpy(aux + 5, "A&\nBC", 5);
    int16_t attrs[store::kAttrCount] = {2, 7, 1, 1, 1, 0};
    int16_t made = 0;
    ASSERT_EQ(store::ElementStore(1, store::kKindText, attrs, rec, aux, &made), 0);
    p.sizes.back().texts = {made};
    EXPECT_EQ(DxfWriterOpen("out.dxf"), 0);
    ExportBlockHeaderWrite(run, kFlavourTiip, 2, 0);
    EXPECT_EQ(DxfWriterClose(), 0);
    // The annotation texts after the five piece texts: x, y, height, angle.
    std::vector<std::vector<double>> written(1);  // the block header's own groups first
    std::vector<std::string> texts;
    for (const auto& [code, value] : Groups(exchangetest::TextRead("out.dxf"))) {
      if (code == 0) written.emplace_back();
      if (code == 10 || code == 20 || code == 40 || code == 50)
        written.back().push_back(std::atof(value.c_str()));
      if (code == 1) texts.push_back(value);
    }
    ASSERT_EQ(texts.size(), 7u) << c.angle;
    EXPECT_EQ(texts[5], "COMMENT: AM");
    EXPECT_EQ(texts[6], "COMMENT: BC");
    for (int k = 0; k < 2; ++k) {
      float lineFloats[9] = {};
      int16_t lineShorts[5 + 144] = {};
      files::TextLineLayoutCurrent().lineLayout(rec, aux, static_cast<int16_t>(k + 1), lineFloats,
                                                lineShorts);
      float e[4] = {};
      geometry::ElementExtentFloats(store::kKindText, lineFloats, lineShorts, e);
      const std::vector<double>& w = written[written.size() - 2 + k];
      ASSERT_EQ(w.size(), 4u);
      EXPECT_NEAR(w[0], (c.cornerX ? e[2] : e[0]) + c.shiftX * 0.5f, 1e-3) << c.angle << " " << k;
      EXPECT_NEAR(w[1], c.cornerY ? e[3] : e[1], 1e-3) << c.angle << " " << k;
      EXPECT_NEAR(w[2], 0.5, 1e-6);
      EXPECT_NEAR(w[3], c.written, 1e-6);
    }
  }
  files::TextLineLayoutSet(files::TextLineLayout{});
}

// Polylines: the AAMA closing rule, the TIIP line types of version 1.1 and
// the fixed notch length of notch shape 2.
TEST_F(GenericExportTest, PolylineWriters) {
  struct Case {
    int16_t flavour;
    float version;
    int16_t notchShape;
    float lastGap;
    const char* expect;  // groups that must appear, in order
    const char* absent;  // a group that must not
  };
  const Case cases[] = {
      {kFlavourAama, 1.0f, 1, 0.00005f, "70=1 last=first", "70=0"},
      {kFlavourAama, 1.0f, 1, 0.001f, "70=0", "70=1"},
      {kFlavourTiip, 1.0f, 2, 1.0f, "38=notch", "6"},
      {kFlavourTiip, 1.1f, 2, 1.0f, "6 38=notch", "39"},
  };
  for (const Case& c : cases) {
    Options(c.flavour, c.version, [&](DxfExportSetting& s) { s.shorts[4] = c.notchShape; });
    run.options.outputDivisor = 1.0f;
    run.options.notchLength = 0.75f;
    run.baseSize = 9;  // no grade points
    std::vector<ExportVertex>& t = run.points;
    t.assign(3, ExportVertex{});
    t[0].point = {1, 1};
    t[1].point = {5, 1};
    t[1].notch = 1;
    t[1].depth = 0.3f;
    t[1].width = 0.2f;
    t[1].angle = 90;
    t[2].point = {1 + c.lastGap, 1};
    EXPECT_EQ(DxfWriterOpen("out.dxf"), 0);
    run.work.scale = 1.0f;
    run.frame = 0;
    EXPECT_EQ(ExportPolylineWrite(run, c.flavour, 1, {0, 0}, 3), 1);
    EXPECT_EQ(DxfWriterClose(), 0);
    const auto g = Groups(exchangetest::TextRead("out.dxf"));
    std::string seen;
    std::vector<double> xs;
    for (const auto& [code, value] : g) {
      if (code == 70) seen += " 70=" + Trim(value);
      if (code == 6) seen += " 6";
      if (code == 38)
        seen += std::fabs(std::atof(value.c_str()) - 0.75) < 1e-4 ? " 38=notch" : " 38";
      if (code == 39) seen += " 39";
      if (code == 10) xs.push_back(std::atof(value.c_str()));
    }
    if (xs.size() == 3 && std::fabs(xs[2] - xs[0]) < 1e-9) seen += " last=first";
    for (const std::string& w : Words(c.expect))
      EXPECT_NE(seen.find(w), std::string::npos) << w << " in" << seen;
    EXPECT_EQ((seen + " ").find(std::string(" ") + c.absent + " "), std::string::npos)
        << c.absent << " in" << seen;
  }
}

// Target maker 2: a point on an earlier one moves up by 0.0004 / scale, a
// third one down by as much.
TEST_F(GenericExportTest, GerberPointsKeptApart) {
  for (const float scale : {1.0f, 2.0f}) {
    Options(kFlavourAama, 1.0f, [](DxfExportSetting& s) { s.shorts[8] = 2; });
    run.options.exportScale = scale;
    run.written.clear();
    PointF p{3, 4};
    ExportPointNudge(run, p);
    EXPECT_FLOAT_EQ(p.y, 4.0f);
    run.written.push_back(p);
    PointF q{3, 4};
    ExportPointNudge(run, q);
    EXPECT_NEAR(q.y, 4.0 + 0.0004 / scale, 1e-6);
    EXPECT_FLOAT_EQ(q.x, 3.0f);
    run.written.push_back(q);
    PointF r{3, 4};
    ExportPointNudge(run, r);
    EXPECT_NEAR(r.y, 4.0 - 0.0004 / scale, 1e-6);
    run.written.clear();
  }
}

// Gerber's AAMA files carry a reference line on layer 100 in every block:
// through the middle of the piece's two reference points, along them, at
// most 5 long, a slanting one at most 5 / 1.414 each way; none while the
// points lie together. Worked by hand from points relative to the frame.
TEST_F(GenericExportTest, GerberReferenceLine) {
  struct Case {
    PointF p, q;
    std::vector<float> line;  // from and to, relative to the frame corner; empty: none
  };
  const float d = 5.0f / 1.414f / 2;
  const Case cases[] = {
      {{0, 0}, {10, 1}, {2.5f, 0.5f, 7.5f, 0.5f}},
      {{0, 0}, {4, 3}, {2 - d, 1.5f - d, 2 + d, 1.5f + d}},
      {{1, 1}, {1, 3}, {1, 1, 1, 3}},
      {{2, 2}, {2, 2}, {}},
  };
  for (const Case& c : cases) {
    ExportPieceTableFree(run);
    Options(kFlavourAama, 1.0f, [](DxfExportSetting& s) { s.shorts[8] = 2; });
    TableBuild(kFlavourAama);
    for (int k = 1; k <= 3; ++k) {
      DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(k)];
      const float x = f.box[0], y = f.box[1];
      f.reference[0] = x + c.p.x;
      f.reference[1] = y + c.p.y;
      f.reference[2] = x + c.q.x;
      f.reference[3] = y + c.q.y;
    }
    const auto groups = Groups(Write(kFlavourAama));
    std::vector<std::vector<float>> lines;
    for (size_t i = 0; i + 1 < groups.size(); ++i) {
      if (groups[i].first != 0 || groups[i].second != "LINE" || groups[i + 1].second != "100")
        continue;
      std::vector<float> line;
      for (size_t j = i + 2; j < groups.size() && groups[j].first != 0; ++j)
        if (groups[j].first == 10 || groups[j].first == 20 || groups[j].first == 11 ||
            groups[j].first == 21)
          line.push_back(static_cast<float>(std::atof(groups[j].second.c_str())));
      lines.push_back(line);
    }
    SCOPED_TRACE(std::to_string(c.q.x) + " " + std::to_string(c.q.y));
    if (c.line.empty()) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    ASSERT_EQ(lines.size(), 9u) << "one line in each piece's block of each size";
    for (const auto& l : lines) {
      ASSERT_EQ(l.size(), 4u);
      // The file's lengths are in the export's output unit.
      const double unit = DxfLengthScale(run, 1.0);
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(l[k], c.line[k] * unit, 1e-3) << k;
    }
  }
}

TEST_F(GenericExportTest, ExportRecordBounds) {
  struct Case {
    int16_t format, version, parts;
    float scale;
    int16_t button;
    int16_t flavour;
    float tiip;
    int16_t partsOut;
    float scaleOut;
    int16_t select;
  };
  const Case cases[] = {
      {1, 0, 1, 2.5f, 1, kFlavourAama, 1.0f, 1, 2.5f, 1},
      {0, 1, 0, 0.0f, 0, kFlavourTiip, 1.1f, 0, 1.0f, 0},
      {2, 5, 3, 20000.0f, 2, kFlavourTiip, 1.1f, 0, 1.0f, 0},
      {0, 0, -1, std::nanf(""), 0, kFlavourTiip, 1.0f, 0, 1.0f, 0},
  };
  for (const Case& c : cases) {
    uint8_t b[12] = {};
    auto put = [&](size_t at, int16_t v) {
      b[at] = static_cast<uint8_t>(v & 0xff);
      b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xff);
    };
    put(0, c.format);
    put(2, c.version);
    put(4, c.parts);
    std::memcpy(b + 6, &c.scale, 4);
    put(10, c.button);
    ExportInfo info;
    ASSERT_TRUE(ExportInfoDecode(b, sizeof b, &info));
    EXPECT_EQ(info.flavour, c.flavour);
    EXPECT_FLOAT_EQ(info.tiipVersion, c.tiip);
    EXPECT_EQ(info.partsType, c.partsOut);
    EXPECT_FLOAT_EQ(info.scale, c.scaleOut);
    EXPECT_EQ(info.select, c.select);
  }
  ExportInfo info;
  const uint8_t shortRecord[6] = {};
  EXPECT_FALSE(ExportInfoDecode(shortRecord, sizeof shortRecord, &info));
}

TEST_F(GenericExportTest, TrailingBlanksCut) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"coat   ", "coat"},
      {"   ", ""},
      {"\x82\xa0  ", "\x82\xa0"},
      {"a b", "a b"},
  };
  for (const Case& c : cases) {
    char text[32] = {};
    std::strcpy(text, c.in);
    ExportBlanksCut(text);
    EXPECT_STREQ(text, c.out);
  }
}

// Two pieces of one name and no other: 2 pieces, 1 usable, 1 unusable
// (the duplicate), 1 duplicate; a size without a closed outline makes its
// piece unusable, a missing grain line only warns.
TEST_F(GenericExportTest, PieceCheckCounts) {
  Options(kFlavourTiip);
  Exchange().frameCount = 2;
  std::vector<DxfExportPiece>& table = run.pieces;
  table.assign(2, DxfExportPiece{});
  for (DxfExportPiece& p : table) {
    std::strcpy(p.name, "front");
    p.sizes.emplace_back();
    p.sizes.back().size = 1;
    p.sizes.back().grainLineCount = 1;
    p.sizes.back().contours.innerStatus = 0;
  }
  ExportCheckCounts c;
  ExportPieceCheck(run, &c);
  EXPECT_EQ(c.counts[kCheckWithSizes], 2);
  EXPECT_EQ(c.counts[kCheckUsable], 1);
  EXPECT_EQ(c.counts[kCheckUnusable], 1);
  EXPECT_EQ(c.counts[kCheckDuplicates], 1);
  EXPECT_EQ(table[1].state, kPieceUnusable);
  EXPECT_EQ(table[0].state, kPieceUsable);

  std::strcpy(table[1].name, "back");
  table[1].sizes.emplace_back();
  table[1].sizes.back().size = 2;
  table[1].sizes.back().contours.outerStatus = 1;
  table[0].sizes[0].grainLineCount = 0;
  ExportPieceCheck(run, &c);
  EXPECT_EQ(c.counts[kCheckDuplicates], 0);
  EXPECT_EQ(c.counts[kCheckWarnings], 1);
  EXPECT_EQ(c.counts[kCheckUnusable], 1);
  EXPECT_EQ(c.counts[kCheckRecords], 3);
  EXPECT_EQ(c.counts[kCheckNoOuter], 1);
  EXPECT_EQ(c.counts[kCheckGrain], 2);
  EXPECT_EQ(c.perSize[2][0], 1);
  EXPECT_EQ(c.perSize[2][1], 1);
  EXPECT_EQ(table[0].state, kPieceWarning);
  EXPECT_EQ(table[1].state, kPieceUnusable);
}

// A size record whose contour needs more vertices than the point table
// holds is unusable instead of being written past the table.
TEST_F(GenericExportTest, OversizedContourIsUnusable) {
  Options(kFlavourTiip);
  Exchange().frameCount = 1;
  std::vector<DxfExportPiece>& table = run.pieces;
  table.assign(1, DxfExportPiece{});
  std::strcpy(table[0].name, "big");
  DxfExportSizeRecord r;
  r.size = 1;
  r.grainLineCount = 1;
  r.contours.innerStatus = 0;
  r.contours.outer.entries.assign(41, DxfContourEntry{});
  for (DxfContourEntry& e : r.contours.outer.entries) e.count = kEntryPointMax;
  r.contours.outer.elements.assign(41, 1);
  table[0].sizes.push_back(r);
  ExportCheckCounts c;
  ExportPieceCheck(run, &c);
  EXPECT_EQ(c.counts[kCheckNoOuter], 1);
  EXPECT_EQ(c.counts[kCheckUnusable], 1);
  run.sizeFlags[1] = 1;
  EXPECT_FALSE(ExportSizeWritten(run, kFlavourTiip, table[0].sizes[0]));
}

// The present sizes are those with elements; a shown, present size without
// a name ends the export with a refusal that says where sizes are named.
TEST_F(GenericExportTest, PresentSizes) {
  for (const int16_t s : {1, 3, 5}) Line(s, 0, 0, 1, 1);
  files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  t.last = 5;
  std::memcpy(t.names[2], "L     ", 6);
  std::memcpy(t.names[3], "XL    ", 6);
  std::memcpy(t.names[4], "XXL   ", 6);
  PresentSizes present{};
  ASSERT_EQ(ExportSizesCollect(run, present), 0);
  for (int16_t s = 1; s <= 100; ++s) {
    const int16_t want = s == 1 || s == 3 || s == 5 ? 1 : 0;
    EXPECT_EQ(present[static_cast<size_t>(s - 1)], want) << s;
    EXPECT_EQ(run.sizeFlags[static_cast<size_t>(s)], want) << s;
  }
  EXPECT_TRUE(told.empty());
  std::memcpy(t.names[2], "      ", 6);
  EXPECT_EQ(ExportSizesCollect(run, present), -1);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("DXF export"), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("A shown size has no name: name it first\nin System > Settings > Size "
                         "tables."),
            std::string::npos)
      << told[0];
}

// The export dialog's folder field shows the kept folder as the native path
// it stands for when that fits the field (no backslash, which the
// program's fonts draw as a yen sign), else the kept form with '/'; text
// left as the field showed it keeps the folder as kept, even where the
// field cut it, and anything else is taken as typed.
TEST(ExportFolderField, ShownNativeAndKeptWhenLeft) {
  namespace fsys = std::filesystem;
  char made[] = "/tmp/qexfXXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string shortFolder = std::string(made) + "/a";
  const std::string longFolder = std::string(made) + "/" + std::string(30, 'l');
  fsys::create_directories(shortFolder + "/sub");
  fsys::create_directories(longFolder);
  ASSERT_EQ(platform::DriveFolderSet(1, shortFolder), 0);
  ASSERT_EQ(platform::DriveFolderSet(12, longFolder), 0);
  const std::string deep(40, 'n');
  fsys::create_directories(shortFolder + "/" + deep);
  struct Case {
    std::string kept, shown, field;  // field: what the 40 characters hold
  };
  const Case cases[] = {
      {"A:\\", shortFolder + "/", shortFolder + "/"},
      {"a:\\SUB", shortFolder + "/sub", shortFolder + "/sub"},
      // A native path of 47 characters: the kept form with '/'.
      {"l:\\", "l:/", "l:/"},
      // Too long for the field either way: the kept form, cut by the field.
      {"a:\\" + deep, "a:/" + deep, "a:/" + deep.substr(0, 37)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    EXPECT_EQ(ExportFolderShown(c.kept), c.shown);
    std::string field = c.field;
    field.resize(kExportFolderField, ' ');
    EXPECT_EQ(ExportFolderTyped(field, c.kept), c.kept);
  }
  struct Typed {
    const char* typed;
    const char* kept;
  };
  const Typed typed[] = {{"/tmp/other  ", "/tmp/other"}, {"b:\\work", "b:\\work"}, {"", ""}};
  for (const Typed& t : typed) EXPECT_EQ(ExportFolderTyped(t.typed, "A:\\"), t.kept) << t.typed;
  platform::PathsReset();
  fsys::remove_all(made);
}

}  // namespace
}  // namespace exchange
