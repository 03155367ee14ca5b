// The TIIP import: the attribute texts; the graded pattern of the export
// tests written as TIIP 1.0 and 1.1 and read back, every piece in every
// size measured against what was drawn (cut lines, notch marks, grain
// lines stretched or not, drill marks); then small files for the line
// roles, the pairs of cross lines, mirror lines, marked lines, piece texts
// and the files the import refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "exchange/aama/aama_import.h"
#include "exchange/tests/export_pattern.h"
#include "exchange/tiip/tiip_export.h"
#include "exchange/tiip/tiip_import.h"
#include "geometry/curves/curve.h"
#include "platform/ui/script.h"
#include "store/elements/element_records.h"
#include "store/environment/drawing_attributes.h"

namespace exchange {
namespace {

using exchangetest::BlockNamed;
using exchangetest::Element;
using exchangetest::Elements;
using exchangetest::TextWrite;
using exporttest::kPieceStep;
using geometry::PointF;

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(TiipAttributesReadTest, FieldsToFourIntegers) {
  struct Case {
    const char* text;
    int16_t values[4];
  };
  const Case cases[] = {
      {"1", {1, 0, 0, 0}},
      {"1,,,5", {1, 0, 0, 5}},
      {"2,,1", {2, 0, 1, 0}},
      {"", {0, 0, 0, 0}},
      // More than four fields, or a comma after the fourth: the first four.
      {"1,2,3,4,5", {1, 2, 3, 4}},
      {"1,2,3,4,", {1, 2, 3, 4}},
      // Numbers cut to whole numbers; words and wild numbers held.
      {" 2.7 ,-1.5,+3", {2, -1, 3, 0}},
      {"x,3,1e9", {0, 3, 32767, 0}},
      {"99999999,-99999999", {32767, -32768, 0, 0}},
  };
  for (const Case& c : cases) {
    int16_t out[4] = {9, 9, 9, 9};
    TiipAttributesRead(c.text, out);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(out[k], c.values[k]) << '"' << c.text << "\" " << k;
  }
}

class TiipImportTest : public exporttest::ExportPatternTest {
 protected:
  void SetUp() override {
    ExportPatternTest::SetUp(kVariantTiip);
    grains_.clear();
    drills_.clear();
    ExchangeHooks hooks;
    // A grain line is one line element, as the editing tool makes it.
    hooks.grainLine = [this](PointF a, PointF b) {
      grains_.push_back({a, b, store::DrawAttrsCurrent().size});
      float rec[store::kElementRecFloats] = {a.x, a.y, b.x, b.y};
      int16_t aux[store::kElementAuxShorts] = {};
      int16_t attrs[store::kAttrCount] = {store::DrawAttrsCurrent().size, 7, 1, 1, 0, 0};
      int16_t made = 0;
      store::ElementStore(1, store::kKindLine, attrs, rec, aux, &made);
      grainElements_.push_back(made);
      return std::vector<int16_t>{made};
    };
    hooks.drillMark = [this](PointF centre, float diameter) {
      drills_.push_back({centre, {diameter, 0}, store::DrawAttrsCurrent().size});
      return std::vector<int16_t>{};
    };
    ExchangeHooksSet(hooks);
    TiipVersionNumber() = 0;
  }

  // Reads and makes the file laid out from (10, 20), its one box answered:
  // 0 imported.
  static int16_t Import(ImportRun& run, const std::string& path, const char* answers = "box OK") {
    platform::ui::ScriptAppend(answers);
    run.placement[0] = 10;
    run.placement[1] = 20;
    if (TiipImportRead(run, path.c_str()) != 0) return 1;
    return TiipImportMake(run, true);
  }
  static int16_t Import(const std::string& path, const char* answers = "box OK") {
    ImportRun run;
    return Import(run, path, answers);
  }

  // A point drawn in piece k (drawing units) as the import places it: the
  // export writes it from the piece's area corner (k·60 - 1, -1) in file
  // units of 0.1, the import lays the block out from the placement.
  PointF Placed(const DxfBlockRecord& b, int k, PointF drawn) const {
    const float scale = 0.1f * store::UnitScale();
    const PointF file{(drawn.x - (kPieceStep * static_cast<float>(k) - 1)) / 0.1f,
                      (drawn.y + 1) / 0.1f};
    return {(file.x + b.insertion[0] - b.box[0]) * scale + 10,
            (file.y + b.insertion[1] - b.box[1]) * scale + 20};
  }

  // The texts of the boxes shown since the last call.
  static std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.text);
    return out;
  }

  struct Mark {
    PointF a, b;
    int16_t size;
  };
  std::vector<Mark> grains_, drills_;
  std::vector<int16_t> grainElements_;
};

// The length of a curve element's through-points and its points.
float CurveLength(const Element& e, std::vector<PointF>* points) {
  const int n = e.aux[0];
  points->assign(static_cast<size_t>(n) + 1, PointF{});
  for (int i = 0; i <= n; ++i)
    (*points)[static_cast<size_t>(i)] = {e.rec[static_cast<size_t>(2 * i)],
                                         e.rec[static_cast<size_t>(2 * i + 1)]};
  float length = 0;
  geometry::CurveMeasure(geometry::kMeasureTotal, points->data(), n, {0, 0}, &length, 1, nullptr);
  points->resize(static_cast<size_t>(n));
  return length;
}

float SegmentDistance(PointF p, PointF a, PointF b) {
  const float dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  const float t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0f, 1.0f) : 0;
  return Distance(p, {a.x + t * dx, a.y + t * dy});
}

// Export then import, per size: the outlines, the notch marks, the grain
// line (reaching the outline when the option asks for it) and the drill
// marks come back where they were drawn.
TEST_F(TiipImportTest, ExportedPiecesComeBackInEverySize) {
  Pattern();
  AreasMake();
  const int16_t pattern = store::WorkFileSlot(1).elementCount;
  struct Case {
    int16_t version;
    int16_t tiipOption;  // 2: the grain line stays as drawn
  };
  for (const Case c : {Case{1, 2}, Case{2, 1}}) {
    SCOPED_TRACE(c.version == 1 ? "1.0" : "1.1");
    // The pieces of an earlier case go: the export writes what the areas hold.
    for (int16_t n = static_cast<int16_t>(pattern + 1); n <= store::WorkFileSlot(1).elementCount;
         ++n)
      store::ElementDelete(1, n);
    DxfExchangeReset(kResetAll);
    DxfExportParams p;
    p.tiipVersion = c.version;
    ExportWrite(p, 2, TiipFileWrite, "");
    const size_t drawn = Elements().size();
    DxfExchangeReset(kResetAll);
    grains_.clear();
    grainElements_.clear();
    drills_.clear();
    Exchange().options = DxfImportParams{};
    Exchange().options.tiipOption = c.tiipOption;
    TiipVersionNumber() = c.version == 1 ? 1.0f : 1.1f;
    Boxes();
    ASSERT_EQ(Import("out.dxf"), 0);
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Pieces imported: 9.");
    const ExchangeState& s = Exchange();
    EXPECT_STREQ(s.header[kHeaderStyle], " coat");
    EXPECT_STREQ(s.header[kHeaderSampleSize], "M");
    const std::vector<Element> all = Elements();
    const std::vector<Element> made(all.begin() + static_cast<long>(drawn), all.end());
    for (int k = 0; k < 3; ++k) {
      for (int16_t sz = 1; sz <= 3; ++sz) {
        const char* sizeName = sz == 1 ? "S" : sz == 2 ? "M" : "L";
        const std::string name = "BLK_" + std::to_string(k + 1) + "_" + sizeName;
        SCOPED_TRACE(name);
        const DxfBlockRecord* b = BlockNamed(name);
        ASSERT_NE(b, nullptr);
        const int16_t size = DxfFileSizeList(kSizeListFind, sizeName);
        const float x0 = kPieceStep * static_cast<float>(k);
        const float w = 20.0f + 2.0f * (sz - 1), h = 30.0f + 2.0f * (sz - 1);
        auto at = [&](float x, float y) { return Placed(*b, k, {x, y}); };
        // Within the block's place (a size's pieces stand side by side).
        const PointF lo = at(x0 - 1, -1), hi = at(x0 + 25, 37);
        auto inside = [&](float x, float y) {
          return x >= lo.x && x <= hi.x && y >= lo.y && y <= hi.y;
        };
        // The outlines as drawn: outer lines and curve, inner lines and arc.
        std::vector<PointF> curve = {at(x0 + w, h), at(x0 + w / 2, h + 2), at(x0, h), {0, 0}};
        float top = 0;
        geometry::CurveMeasure(geometry::kMeasureTotal, curve.data(), 3, {0, 0}, &top, 1, nullptr);
        const float half = w / 2 - 1, rise = 40.0f;
        const float arc = std::sqrt(half * half + rise * rise) * 2 * std::atan2(half, rise);
        const float outline = (w + 2 * h + top) + (w - 2 + 2 * (h - 2) + arc);
        // The lines and curves made in the size, the internal line apart.
        float length = 0;
        std::vector<std::pair<PointF, PointF>> segments;
        for (const Element& e : made) {
          if (e.attrs[store::kAttrSize] != size || !inside(e.rec[0], e.rec[1])) continue;
          if (e.kind == store::kKindLine) {
            const PointF a{e.rec[0], e.rec[1]}, c{e.rec[2], e.rec[3]};
            if (Distance(a, at(x0 + 5, 10)) < 0.01f && Distance(c, at(x0 + 5, 20)) < 0.01f)
              continue;
            if (std::find(grainElements_.begin(), grainElements_.end(), e.number) !=
                grainElements_.end())
              continue;
            length += Distance(a, c);
            segments.push_back({a, c});
          } else if (e.kind == store::kKindCurve) {
            std::vector<PointF> points;
            length += CurveLength(e, &points);
            for (size_t i = 1; i < points.size(); ++i)
              segments.push_back({points[i - 1], points[i]});
          }
        }
        EXPECT_NEAR(length, outline, outline * 0.005f) << "cut line length";
        // Every point of the outlines as drawn lies on a cut line.
        std::vector<PointF> drawnPoints = {at(x0, 0),
                                           at(x0 + w, 0),
                                           at(x0 + w, h),
                                           at(x0 + w / 2, h + 2),
                                           at(x0, h),
                                           at(x0 + 1, 1),
                                           at(x0 + w - 1, 1),
                                           at(x0 + w - 1, h - 1),
                                           at(x0 + w / 2, h - 1 - rise + std::hypot(half, rise)),
                                           at(x0 + 1, h - 1)};
        for (const PointF p : drawnPoints) {
          float nearest = 1e9f;
          for (const auto& [a, c] : segments) nearest = std::min(nearest, SegmentDistance(p, a, c));
          EXPECT_LT(nearest, 0.05f) << p.x << " " << p.y;
        }
        // The two notch marks, on the inner contour where they were drawn.
        std::vector<PointF> notches;
        for (const Element& e : made)
          if (e.kind == store::kKindNotchMark && e.attrs[store::kAttrSize] == size &&
              inside(e.rec[2], e.rec[3]))
            notches.push_back({e.rec[2], e.rec[3]});
        ASSERT_EQ(notches.size(), 2u);
        for (const PointF n : {at(x0 + w / 2, 1), at(x0 + w - 1, h / 2)}) {
          float nearest = 1e9f;
          for (const PointF m : notches) nearest = std::min(nearest, Distance(m, n));
          EXPECT_LT(nearest, 0.05f) << "notch at " << n.x << " " << n.y;
        }
        // Each size's own grain line, in the middle of its piece.
        const float grainX = x0 + w / 2;
        // The grain line: as drawn, or stretched to the outer outline, from
        // the bottom line to the top curve.
        int grains = 0;
        for (size_t g = 0; g < grains_.size(); ++g) {
          if (grains_[g].size != size || Distance(grains_[g].a, at(grainX, 5)) > 0.01f) continue;
          ++grains;
          store::ElementScratchBuffers sc;
          int16_t kind = 0;
          ASSERT_EQ(
              store::ElementGet(1, grainElements_[g], &kind, sc.attrs, sc.extent, sc.rec, sc.aux),
              0);
          const PointF from{sc.rec[0], sc.rec[1]}, to{sc.rec[2], sc.rec[3]};
          if (c.tiipOption == 2) {
            EXPECT_LT(Distance(from, at(grainX, 5)), 0.01f);
            EXPECT_LT(Distance(to, at(grainX, 25)), 0.01f);
          } else {
            EXPECT_LT(Distance(from, at(grainX, 0)), 0.01f);
            EXPECT_NEAR(to.x, at(grainX, 0).x, 0.01f);
            EXPECT_GT(to.y, at(0, h).y);
            EXPECT_LT(to.y, at(0, h + 2).y + 0.01f);
          }
        }
        EXPECT_EQ(grains, 1);
        int drills = 0;
        for (const Mark& d : drills_)
          drills += d.size == size && Distance(d.a, at(x0 + w / 4, h / 2)) < 0.01f ? 1 : 0;
        EXPECT_EQ(drills, 1);
      }
    }
    EXPECT_EQ(drills_.size(), 9u);
  }
}

// A TIIP file of one block of a 100 x 100 outline, with the block's
// further entities, and the header texts.
std::string SmallFile(const std::string& body, const std::string& more = "") {
  std::string f =
      "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n1\n  2\nB1\n 70\n64\n 10\n0\n 20\n0\n"
      "  0\nPOLYLINE\n999\n1\n  8\n1\n 66\n1\n 70\n0\n";
  for (const char* v :
       {"0\n 20\n0", "1000\n 20\n0", "1000\n 20\n1000", "0\n 20\n1000", "0\n 20\n0"})
    f += "  0\nVERTEX\n999\n1,1\n  8\n1\n 10\n" + std::string(v) + "\n";
  f += "  0\nSEQEND\n" + body +
       "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n 40\n5\n  1\nPIECE: P\n"
       "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n  1\nSIZE: M\n  0\nENDBLK\n" +
       more +
       "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
       "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n  1\nMASTER SIZE: M\n"
       "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n  1\nUNITS: METRIC\n  0\nENDSEC\n  0\nEOF\n";
  return f;
}

std::string FileLine(int role, float x1, float y1, float x2, float y2, int lineType = -1) {
  std::string l = "  0\nLINE\n  8\n1\n";
  if (lineType >= 0) l += "  6\n" + std::to_string(lineType) + "\n";
  l += "999\n" + std::to_string(role) + ",1\n 10\n" + std::to_string(x1) + "\n 20\n" +
       std::to_string(y1) + "\n 11\n" + std::to_string(x2) + "\n 21\n" + std::to_string(y2) + "\n";
  return l;
}

int16_t RoleOf(int16_t n, int16_t field) {
  int16_t v = -1;
  store::ElementInfoIo(1, store::kInfoRead, n, field, &v);
  return v;
}

// Line roles: a mirror line is a plain line left out of the created list
// (so not mirrored itself), the others are mirrored about it with the
// mirror option on; a role-10 pair makes a circle at the second line's
// midpoint, also across blocks; line types give line styles from 1.1 only.
TEST_F(TiipImportTest, LineRolesPairsAndMirrorLines) {
  struct Case {
    const char* name;
    std::string file;
    int16_t mirror;
    float version;
    int lines;    // line elements made
    int circles;  // circle elements made
  };
  // Block 2 of a pair spanning two blocks: the first role-10 line is in
  // block 1, the second in block 2.
  const std::string block2 = "  0\nBLOCK\n  8\n1\n  2\nB2\n 70\n64\n 10\n0\n 20\n0\n" +
                             FileLine(10, 300, 500, 700, 500) +
                             "  0\nTEXT\n  8\n1\n  1\nSIZE: L\n  0\nENDBLK\n";
  const Case cases[] = {
      {"mirror line, option off",
       SmallFile(FileLine(4, 500, 0, 500, 1000) + FileLine(5, 100, 100, 200, 100)), 2, 1.0f, 1, 0},
      // The internal line and its mirrored copy; the mirror line once.
      {"mirror line, option on",
       SmallFile(FileLine(4, 500, 0, 500, 1000) + FileLine(5, 100, 100, 200, 100)), 1, 1.0f, 2, 0},
      {"a pair of role-10 lines",
       SmallFile(FileLine(10, 500, 300, 500, 700) + FileLine(10, 300, 500, 700, 500)), 2, 1.0f, 2,
       1},
      {"a pair across two blocks", SmallFile(FileLine(10, 500, 300, 500, 700), block2), 2, 1.0f, 2,
       1},
      // Drill and circle lines count on the same counter.
      {"a drill line, then a circle line",
       SmallFile(FileLine(9, 1, 1, 2, 2) + FileLine(10, 500, 300, 500, 700)), 2, 1.0f, 1, 1},
  };
  ImportRun run;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfExchangeReset(kResetAll);
    run = ImportRun{};
    Exchange().options = DxfImportParams{};
    Exchange().options.mirrorOption = c.mirror;
    Exchange().options.passes = 2;
    TiipVersionNumber() = c.version;
    TextWrite("small.dxf", c.file);
    const size_t before = Elements().size();
    ASSERT_EQ(Import(run, "small.dxf"), 0);
    const float scale = run.scale;
    int lines = 0, circles = 0;
    const std::vector<Element> all = Elements();
    for (size_t i = before; i < all.size(); ++i) {
      const Element& e = all[i];
      if (e.kind == store::kKindArc) {
        ++circles;
        // Radius half the second line's length of 400 file units.
        EXPECT_FLOAT_EQ(e.rec[2], 200 * scale);
        EXPECT_EQ(RoleOf(e.number, store::kInfoOwnerCode), 10);
        EXPECT_EQ(RoleOf(e.number, store::kInfoOwner), 0);
      }
      // Outline lines and the mirror line are 1,000 file units long.
      if (e.kind != store::kKindLine ||
          Distance({e.rec[0], e.rec[1]}, {e.rec[2], e.rec[3]}) > 990 * scale)
        continue;
      ++lines;
    }
    EXPECT_EQ(lines, c.lines);
    EXPECT_EQ(circles, c.circles);
  }
  EXPECT_EQ(run.pairCounter, 0);
  // A drill line alone leaves the counter at 1 for the next file line.
  DxfExchangeReset(kResetAll);
  run = ImportRun{};
  TextWrite("odd.dxf", SmallFile(FileLine(9, 1, 1, 2, 2)));
  ASSERT_EQ(Import(run, "odd.dxf"), 0);
  EXPECT_EQ(run.pairCounter, 1);
  EXPECT_TRUE(drills_.empty());
}

// The line styles of lines of each line type, by version.
TEST_F(TiipImportTest, LineTypesGiveLineStylesFromVersionOneOne) {
  const int16_t types[] = {0, 1, 2, 3, 4, 5};
  const int16_t styles11[] = {1, 2, 2, 3, 4, 1};
  for (const float version : {1.0f, 1.1f}) {
    DxfExchangeReset(kResetAll);
    Exchange().options = DxfImportParams{};
    Exchange().options.passes = 2;
    TiipVersionNumber() = version;
    std::string body;
    for (int i = 0; i < 6; ++i) body += FileLine(5, 100, 100 + 10 * i, 200, 100 + 10 * i, types[i]);
    TextWrite("types.dxf", SmallFile(body));
    const size_t before = Elements().size();
    ImportRun run;
    ASSERT_EQ(Import(run, "types.dxf"), 0);
    const float scale = run.scale;
    std::vector<int16_t> styles;
    const std::vector<Element> all = Elements();
    for (size_t i = before; i < all.size(); ++i) {
      const Element& e = all[i];
      if (e.kind == store::kKindLine && std::fabs(e.rec[2] - e.rec[0] - 100 * scale) < 0.01f)
        styles.push_back(e.attrs[store::kAttrLineKind]);
    }
    ASSERT_EQ(styles.size(), 6u) << version;
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(styles[static_cast<size_t>(i)], version > 1.05f ? styles11[i] : 1)
          << version << " type " << types[i];
  }
}

// Vertex kinds: a curve point whose fourth field is above 0 is a turn point.
TEST_F(TiipImportTest, VertexAttributesEnterThePointTable) {
  std::string f = SmallFile("");
  // The second vertex: a curve point with a notch; the third: a curve
  // point with the fourth field 1.
  f.replace(f.find("999\n1,1\n  8\n1\n 10\n1000\n 20\n0"), 8, "999\n1,2,1\n");
  f.replace(f.find("999\n1,1\n  8\n1\n 10\n1000\n 20\n1000"), 8, "999\n1,2,,1\n");
  TextWrite("kinds.dxf", f);
  Exchange().options = DxfImportParams{};
  ImportRun run;
  ASSERT_EQ(TiipImportRead(run, "kinds.dxf"), 0);
  const DxfBlockRecord& b = Exchange().blocks[1];
  EXPECT_EQ(b.firstPoint, 1);
  EXPECT_EQ(b.lastPoint, 5);
  ASSERT_EQ(DxfImportPointTable(kPointsLoad, 1, 0, 0, 0, 0, 0, 0, 0), 0);
  const int16_t kinds[5] = {1, 2, 1, 1, 1}, notches[5] = {0, 1, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    DxfPointRecord r;
    DxfPointNext(&r);
    EXPECT_EQ(r.kind, kinds[i]) << i;
    EXPECT_EQ(r.notch, notches[i]) << i;
  }
  DxfImportPointTable(kPointsClose, 0, 0, 0, 0, 0, 0, 0, 0);
  DxfFileOpenClose(kDxfClose, nullptr);
}

// Piece texts centred in the outline: the lines the switches ask for, the
// keyword when asked, one pitch (1.2 heights) apart.
TEST_F(TiipImportTest, PieceTextsStandInsideTheOutline) {
  struct Case {
    const char* name;
    int16_t pieceName, size, keyword;
    std::vector<std::pair<std::string, float>> texts;  // text, rise over the anchor in pitches
  };
  const Case cases[] = {
      {"only the size", 2, 1, 2, {{"M", 1.0f}}},
      {"name and size with keywords", 1, 1, 1, {{"PIECE:P", 0.0f}, {"SIZE:M", 1.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfExchangeReset(kResetAll);
    DxfImportParams& o = Exchange().options;
    o = DxfImportParams{};
    o.passes = 2;
    o.pieceTexts = 1;
    o.pieceNameText = c.pieceName;
    o.sizeText = c.size;
    o.keywordText = c.keyword;
    o.pieceTextHeight = 2;
    TextWrite("texts.dxf", SmallFile(""));
    const size_t before = Elements().size();
    ImportRun run;
    ASSERT_EQ(Import(run, "texts.dxf"), 0);
    std::vector<Element> texts;
    const std::vector<Element> all = Elements();
    for (size_t i = before; i < all.size(); ++i)
      if (all[i].kind == store::kKindText) texts.push_back(all[i]);
    ASSERT_EQ(texts.size(), c.texts.size());
    // The outline is 1,000 file units square, laid out from (10, 20): the
    // anchor at its middle (the vertical sample 0.01 right of it), lowered
    // by (count div 2) pitches.
    const float middle = 500 * run.scale;
    const float h = 2 * store::UnitScale(), pitch = 1.2f * h;
    const float lowered = static_cast<float>(c.texts.size() / 2) * pitch;
    for (size_t i = 0; i < texts.size(); ++i) {
      const Element& e = texts[i];
      store::ElementScratchBuffers sc;
      int16_t kind = 0;
      ASSERT_EQ(store::ElementGet(1, e.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux), 0);
      EXPECT_EQ(
          std::string(reinterpret_cast<const char*>(sc.aux + 5), static_cast<size_t>(sc.aux[4])),
          c.texts[i].first);
      EXPECT_NEAR(e.rec[0], 10 + middle, 0.02f);
      EXPECT_NEAR(e.rec[1], 20 + middle - lowered + c.texts[i].second * pitch, 0.02f);
      EXPECT_FLOAT_EQ(e.rec[2], h);
      EXPECT_EQ(e.aux[2], 2);
      EXPECT_EQ(e.aux[3], 2);
    }
  }
}

// Marked lines: every role-11 line comes in as a partner (field 2 = 1);
// the one that more than one other crosses becomes the main line (0).
TEST_F(TiipImportTest, MarkedLinesFindTheirMainLine) {
  Exchange().options = DxfImportParams{};
  Exchange().options.passes = 2;
  TextWrite("marked.dxf",
            SmallFile(FileLine(11, 200, 70, 200, 90) + FileLine(11, 250, 70, 250, 90) +
                      FileLine(11, 300, 70, 300, 90) + FileLine(11, 200, 80, 300, 80)));
  ASSERT_EQ(Import("marked.dxf"), 0);
  std::vector<int16_t> parts;
  for (const Element& e : Elements())
    if (e.kind == store::kKindLine && RoleOf(e.number, store::kInfoOwnerCode) == 11)
      parts.push_back(RoleOf(e.number, store::kInfoOwner));
  EXPECT_EQ(parts, (std::vector<int16_t>{1, 1, 1, 0}));
}

// Files the import refuses: told "ti_inp5", the drawing as it was.
TEST_F(TiipImportTest, BadFilesAreRefused) {
  const std::string good = SmallFile("");
  const struct {
    const char* name;
    std::string file;
  } cases[] = {
      {"truncated inside a VERTEX", good.substr(0, good.find("VERTEX") + 20)},
      {"a layer group between blocks", SmallFile("", "  8\n1\n")},
      {"a CIRCLE in a block", SmallFile("  0\nCIRCLE\n  8\n1\n 10\n5\n 20\n5\n 40\n2\n")},
      {"no BLOCKS section", "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n"},
  };
  const int16_t line = DxfLineStore(ImportRun{}, {1, 1}, {2, 2}, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DxfExchangeReset(kResetAll);
    Exchange().options = DxfImportParams{};
    Boxes();
    TextWrite("bad.dxf", c.file);
    EXPECT_EQ(Import("bad.dxf", "box OK\nbox OK"), 1);
    const std::vector<std::string> told = Boxes();
    const std::vector<Element> after = Elements();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].number, line);
    ASSERT_FALSE(told.empty());
    EXPECT_NE(told.back().find("could not be imported as TIIP"), std::string::npos) << told.back();
    EXPECT_FALSE(DxfFileIsOpen());
  }
}

// A coordinate no float holds is refused where the file gives it, with the
// file's name and line; the drawing keeps what it held.
TEST_F(TiipImportTest, CoordinatesNoPatternHoldsAreRefusedAndNothingIsStored) {
  const int16_t line = DxfLineStore(ImportRun{}, {1, 1}, {2, 2}, 0);
  for (const std::string& value : {std::string("1e308"), "1" + std::string(60, '0'),
                                   std::string("nan"), std::string("-Inf")}) {
    SCOPED_TRACE(value);
    DxfExchangeReset(kResetAll);
    Exchange().options = DxfImportParams{};
    Boxes();
    const std::string file =
        SmallFile("  0\nLINE\n999\n11\n  8\n1\n 10\n" + value + "\n 20\n0\n 11\n5\n 21\n5\n");
    TextWrite("huge.dxf", file);
    const std::string before = file.substr(0, file.find("\n" + value + "\n") + 1);
    const auto at = std::count(before.begin(), before.end(), '\n') + 1;
    EXPECT_EQ(Import("huge.dxf", "box OK\nbox OK"), 1);
    const std::vector<Element> after = Elements();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].number, line);
    const std::vector<std::string> told = Boxes();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("huge.dxf\nLine " + std::to_string(at) + " holds a number", 0), 0u)
        << told[0];
    EXPECT_FALSE(DxfFileIsOpen());
  }
}

}  // namespace
}  // namespace exchange
