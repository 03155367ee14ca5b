// The AAMA import over a graded garment written the way other pattern
// systems write AAMA files (tests/data/aama_write.py, with ezdxf): every
// piece in every size measured against what was written; then the files it
// must refuse, each with its message and the drawing left as it was; the
// passes, circles and the delete of the reference polylines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/aama/aama_import.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/import_geometry.h"
#include "exchange/tests/exchange_test_support.h"
#include "files/size_settings.h"
#include "geometry/curves/curve.h"
#include "platform/ui/script.h"
#include "store/environment/environment_settings.h"
#include "store/environment/drawing_attributes.h"

namespace exchange {
namespace {

using exchangetest::BlockNamed;
using exchangetest::Element;
using exchangetest::Elements;
using exchangetest::TextRead;
using exchangetest::TextWrite;
using geometry::PointF;

// What the writer wrote of one block.
struct Written {
  std::string name, piece, size;
  double perimeter = 0;
  int points = 0;
  std::vector<PointF> corners, drills;
  struct Notch {
    PointF at;
    float depth, angle;
  };
  std::vector<Notch> notches;
  struct Line {
    int layer;
    PointF a, b;
  };
  std::vector<Line> lines;
};

std::vector<Written> RecordRead(const std::string& path) {
  std::vector<Written> out;
  std::istringstream in(TextRead(path));
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string what;
    f >> what;
    if (what == "block") {
      out.emplace_back();
      f >> out.back().name >> out.back().piece >> out.back().size >> out.back().perimeter >>
          out.back().points;
    } else if (what == "corner") {
      PointF p;
      f >> p.x >> p.y;
      out.back().corners.push_back(p);
    } else if (what == "drill") {
      PointF p;
      f >> p.x >> p.y;
      out.back().drills.push_back(p);
    } else if (what == "notch") {
      Written::Notch n;
      f >> n.at.x >> n.at.y >> n.depth >> n.angle;
      out.back().notches.push_back(n);
    } else if (what == "line") {
      Written::Line l;
      f >> l.layer >> l.a.x >> l.a.y >> l.b.x >> l.b.y;
      out.back().lines.push_back(l);
    }
  }
  return out;
}

float Distance(PointF a, PointF b) { return std::hypot(a.x - b.x, a.y - b.y); }

class AamaImportTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    files::SizeSettingsReset();
    Exchange().options = DxfImportParams{};
    grains_.clear();
    drills_.clear();
    ExchangeHooks hooks;
    hooks.grainLine = [this](PointF a, PointF b) {
      grains_.push_back({a, b, store::DrawAttrsCurrent().size});
      return std::vector<int16_t>{};
    };
    hooks.drillMark = [this](PointF centre, float diameter) {
      drills_.push_back({centre, {diameter, 0}, store::DrawAttrsCurrent().size});
      return std::vector<int16_t>{};
    };
    ExchangeHooksSet(hooks);
  }
  void TearDown() override {
    ExchangeHooksSet({});
    files::SizeSettingsReset();
    ExchangeStoreTest::TearDown();
  }

  // The graded garment and its record; false when ezdxf is missing.
  bool Garment() {
    const int status = exchangetest::WriterRun("graded", "garment.dxf", "garment.txt");
    if (status == 77) return false;
    EXPECT_EQ(status, 0);
    return status == 0;
  }

  // Reads and makes the file, laid out from (10, 20): 0 imported.
  static int16_t Import(const std::string& path) {
    ImportRun run;
    return Import(run, path);
  }
  static int16_t Import(ImportRun& run, const std::string& path) {
    run.placement[0] = 10;
    run.placement[1] = 20;
    if (AamaImportRead(run, path.c_str()) != 0) return 1;
    return AamaImportMake(run);
  }

  // A file point of a block of a metric file (0.1 drawing units a file
  // unit) as the import places it.
  static PointF Placed(const DxfBlockRecord& b, PointF p) {
    const float scale = 0.1f * store::UnitScale();
    return {(p.x + b.insertion[0] - b.box[0]) * scale + 10,
            (p.y + b.insertion[1] - b.box[1]) * scale + 20};
  }

  static bool Inside(const DxfBlockRecord& b, PointF p) {
    const PointF lo = Placed(b, {b.box[0], b.box[1]}), hi = Placed(b, {b.box[2], b.box[3]});
    return p.x >= lo.x - 0.01f && p.x <= hi.x + 0.01f && p.y >= lo.y - 0.01f && p.y <= hi.y + 0.01f;
  }

  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.text);
    return out;
  }

  struct Grain {
    PointF a, b;
    int16_t size;  // of the block being made
  };
  std::vector<Grain> grains_;
  std::vector<Grain> drills_;  // centre and (diameter, 0)
};

TEST_F(AamaImportTest, EveryPieceInEverySizeComesInAsWritten) {
  if (!Garment()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::vector<Written> written = RecordRead("garment.txt");
  ASSERT_EQ(written.size(), 6u);
  platform::ui::ScriptAppend("box OK");
  store::DrawAttrsCurrent().size = 50;
  store::DrawAttrsCurrent().colour = 2;
  ImportRun run;
  ASSERT_EQ(Import(run, "garment.dxf"), 0);
  // The grain lines and drill marks were made in their blocks' sizes (see
  // below); the drawing's own size and colour are back as they were.
  EXPECT_EQ(store::DrawAttrsCurrent().size, 50);
  EXPECT_EQ(store::DrawAttrsCurrent().colour, 2);
  const ExchangeState& s = Exchange();
  EXPECT_EQ(s.blockCount, 8) << "the two empty blocks of the writer and six pieces";
  // These texts keep their blanks, the one after the colon too.
  EXPECT_STREQ(s.header[kHeaderStyle], " JACKET 01");
  EXPECT_STREQ(s.header[kHeaderSampleSize], "M");
  EXPECT_STREQ(s.header[kHeaderGradeRule], " JKT RULES");
  EXPECT_STREQ(s.header[kHeaderCreation], " 2026-12-15");
  EXPECT_EQ(run.unitCode, kUnitMetric);
  EXPECT_FLOAT_EQ(run.scale, 0.1f);
  // S, M and L are no sizes of an empty table: numbered from 1, set 20.
  EXPECT_EQ(files::SizeTableNumber(), 20);
  const std::vector<Element> all = Elements();
  std::vector<std::string> boxes = BoxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back(), "Pieces imported: 6.") << "the two empty layout blocks are no pieces";

  for (const Written& w : written) {
    SCOPED_TRACE(w.name);
    const DxfBlockRecord* b = BlockNamed(w.name);
    ASSERT_NE(b, nullptr);
    const int16_t size = DxfFileSizeList(kSizeListFind, w.size.c_str());
    ASSERT_GE(size, 1);
    // The lines made from the block's LINEs, to tell them from the cut line.
    auto fromLine = [&](const Element& e) {
      for (const Written::Line& l : w.lines) {
        const PointF a = Placed(*b, l.a), c = Placed(*b, l.b);
        if (Distance({e.rec[0], e.rec[1]}, a) < 0.01f && Distance({e.rec[2], e.rec[3]}, c) < 0.01f)
          return true;
      }
      return false;
    };
    double cut = 0;
    std::vector<PointF> ends;
    int marks = 0, references = 0;
    for (const Element& e : all) {
      const int16_t elementSize = e.attrs[store::kAttrSize];
      if (e.kind == store::kKindPolyline && elementSize == size + 100 &&
          Inside(*b, {e.rec[0], e.rec[1]}))
        references += e.aux[0];
      if (elementSize != size) continue;
      if (e.kind == store::kKindLine && Inside(*b, {e.rec[0], e.rec[1]}) && !fromLine(e)) {
        cut += Distance({e.rec[0], e.rec[1]}, {e.rec[2], e.rec[3]});
        ends.push_back({e.rec[0], e.rec[1]});
        ends.push_back({e.rec[2], e.rec[3]});
      } else if (e.kind == store::kKindCurve && Inside(*b, {e.rec[0], e.rec[1]})) {
        const int n = e.aux[0];
        std::vector<PointF> points(static_cast<size_t>(n) + 1);
        for (int i = 0; i <= n; ++i)
          points[static_cast<size_t>(i)] = {e.rec[static_cast<size_t>(2 * i)],
                                            e.rec[static_cast<size_t>(2 * i + 1)]};
        float length = 0;
        geometry::CurveMeasure(geometry::kMeasureTotal, points.data(), n, {0, 0}, &length, 1,
                               nullptr);
        cut += length;
        ends.push_back(points.front());
        ends.push_back(points[static_cast<size_t>(n - 1)]);
      } else if (e.kind == store::kKindNotchMark && Inside(*b, {e.rec[2], e.rec[3]})) {
        ++marks;
        bool matched = false;
        for (const Written::Notch& n : w.notches) {
          const PointF at = Placed(*b, n.at);
          if (Distance(at, {e.rec[2], e.rec[3]}) > 0.01f) continue;
          matched = true;
          const double angle =
              std::atan2(e.rec[1] - e.rec[3], e.rec[0] - e.rec[2]) * 180.0 / 3.14159265358979;
          const double off = std::remainder(angle - n.angle, 360.0);
          EXPECT_LT(std::fabs(off), 1.0) << "notch at " << n.at.x << " " << n.at.y;
        }
        EXPECT_TRUE(matched) << "a notch mark where no notch was written";
      }
    }
    EXPECT_NEAR(cut, w.perimeter * 0.1, w.perimeter * 0.1 * 0.005) << "cut line length";
    for (const PointF corner : w.corners) {
      const PointF at = Placed(*b, corner);
      bool found = false;
      for (const PointF e : ends) found = found || Distance(e, at) < 0.01f;
      EXPECT_TRUE(found) << "corner " << corner.x << " " << corner.y;
    }
    EXPECT_EQ(marks, static_cast<int>(w.notches.size()));
    EXPECT_GE(references, w.points + 1) << "the reference polylines run the whole outline";
    int grains = 0;
    for (const Grain& g : grains_) grains += g.size == size && Inside(*b, g.a) ? 1 : 0;
    EXPECT_EQ(grains, 1);
    for (const PointF d : w.drills) {
      const PointF at = Placed(*b, d);
      int found = 0;
      for (const Grain& m : drills_) found += Distance(m.a, at) < 0.01f && m.size == size ? 1 : 0;
      EXPECT_EQ(found, 1) << "drill " << d.x << " " << d.y;
    }
    // The internal and sew lines, as lines of the block's size.
    for (const Written::Line& l : w.lines) {
      if (l.layer != 8 && l.layer != 14) continue;
      int found = 0;
      for (const Element& e : all)
        found += e.kind == store::kKindLine && e.attrs[store::kAttrSize] == size && fromLine(e);
      EXPECT_GE(found, 1) << "line of layer " << l.layer;
    }
  }
  EXPECT_EQ(drills_.size(), 9u);
  for (const Grain& d : drills_) EXPECT_FLOAT_EQ(d.b.x, 1.0f) << "the drill mark size";

  // Item 51: the reference polylines go, the pieces stay.
  const size_t before = Elements().size();
  ImportedElementsDelete();
  int references = 0;
  for (const Element& e : Elements()) references += e.attrs[store::kAttrSize] > 100 ? 1 : 0;
  EXPECT_EQ(references, 0);
  EXPECT_LT(Elements().size(), before);
  EXPECT_GT(Elements().size(), 0u);
}

TEST_F(AamaImportTest, TheSecondPassAloneMakesNoReferencePolylines) {
  if (!Garment()) GTEST_SKIP() << "python3-ezdxf is not installed";
  Exchange().options.passes = 2;
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(Import("garment.dxf"), 0);
  int references = 0, pieces = 0;
  for (const Element& e : Elements()) {
    references += e.attrs[store::kAttrSize] > 100 ? 1 : 0;
    pieces += e.attrs[store::kAttrSize] <= 100 ? 1 : 0;
  }
  EXPECT_EQ(references, 0);
  EXPECT_GT(pieces, 0);
}

// A small AAMA file written here: one block with what the case needs.
std::string SmallFile(const std::string& blockBody, const std::string& units = "METRIC") {
  return "  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n1\n  2\nP_M\n 70\n0\n 10\n0.0\n 20\n0.0\n" +
         blockBody +
         "  0\nPOLYLINE\n  8\n1\n 66\n1\n 70\n1\n  0\nVERTEX\n  8\n1\n 10\n0\n 20\n0\n"
         "  0\nVERTEX\n  8\n1\n 10\n100\n 20\n0\n  0\nVERTEX\n  8\n1\n 10\n100\n 20\n100\n"
         "  0\nSEQEND\n  8\n1\n  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n 40\n5\n  1\nPIECE NAME: P\n"
         "  0\nENDBLK\n  8\n1\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
         "  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n  1\nUNITS: " +
         units +
         "\n  0\nTEXT\n  8\n1\n 10\n0\n 20\n0\n  1\nSAMPLE SIZE: M\n  0\nENDSEC\n  0\nEOF\n";
}

// A coordinate no float holds, as read or in the drawing's unit (an inch
// file's 3.4e38 times 2.541), is refused with the file's name and line, and
// the drawing keeps what it held.
TEST_F(AamaImportTest, CoordinatesNoPatternHoldsAreRefusedAndNothingIsStored) {
  const std::string sixty = "1" + std::string(60, '0');
  struct Case {
    const char* name;
    std::string value;
    const char* units;
  } cases[] = {
      {"1e308", "1e308", "METRIC"}, {"1 and 60 zeros", sixty, "METRIC"}, {"NaN", "NaN", "METRIC"},
      {"inf", "inf", "METRIC"},     {"3.4e38 inches", "3.4e38", "INCH"},
  };
  const int16_t line = DxfLineStore(ImportRun{}, {1, 1}, {2, 2}, 0);
  ASSERT_NE(line, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DxfExchangeReset(kResetAll);
    // The line's second x stands on line 26 of the file.
    const std::string file =
        SmallFile("  0\nLINE\n  8\n8\n 10\n1\n 20\n2\n 11\n" + c.value + "\n 21\n5\n", c.units);
    TextWrite("huge.dxf", file);
    platform::ui::ScriptAppend("box OK\nbox OK");
    EXPECT_EQ(Import("huge.dxf"), 1);
    const std::vector<Element> after = Elements();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].number, line);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("huge.dxf\nLine 26 holds a number", 0), 0u) << boxes[0];
    EXPECT_FALSE(DxfFileIsOpen());
  }
}

// A file whose blocks are only the layout blocks of its writer (and a
// block of nothing the layout draws) makes no piece and says so.
TEST_F(AamaImportTest, AFileThatMakesNoPieceSaysSo) {
  std::string file = "  0\nSECTION\n  2\nBLOCKS\n";
  for (const char* name : {"$MODEL_SPACE", "$PAPER_SPACE", "EMPTY"})
    file += std::string("  0\nBLOCK\n  8\n0\n  2\n") + name + "\n 70\n0\n 10\n0.0\n 20\n0.0\n" +
            "  0\nENDBLK\n  8\n0\n";
  file +=
      "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n1\n  1\n"
      "SAMPLE SIZE: M\n  0\nENDSEC\n  0\nEOF\n";
  TextWrite("empty.dxf", file);
  for (int16_t texts : {0, 1}) {
    SCOPED_TRACE(texts);
    DxfExchangeReset(kResetAll);
    Exchange().options.pieceTexts = texts;
    platform::ui::ScriptAppend("box OK");
    EXPECT_EQ(Import("empty.dxf"), 0);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "No piece could be made of this file;\nnothing was imported.");
  }
}

TEST_F(AamaImportTest, ACircleTakesTheScaleOfTheCoordinates) {
  TextWrite("circle.dxf", SmallFile("  0\nCIRCLE\n  8\n8\n 10\n50\n 20\n50\n 40\n5\n"));
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(Import("circle.dxf"), 0);
  int circles = 0;
  for (const Element& e : Elements()) {
    if (e.kind != store::kKindArc) continue;
    ++circles;
    EXPECT_FLOAT_EQ(e.rec[2], 0.5f);
    EXPECT_FLOAT_EQ(e.rec[0], 10 + 5.0f);
  }
  EXPECT_EQ(circles, 1);
}

// Without a block in the sample size a piece's sizes take their own point
// attributes: the notch of size S is not lent to size L.
TEST_F(AamaImportTest, APieceWithoutItsSampleSizeKeepsEachBlocksOwnNotches) {
  const auto block = [](const char* name, const char* size, bool notch) {
    std::string b =
        "  0\nBLOCK\n  8\n1\n  2\n" + std::string(name) + "\n  0\nPOLYLINE\n  8\n1\n 70\n0\n";
    for (const char* v : {"0\n 20\n0", "100\n 20\n0", "100\n 20\n100"})
      b += "  0\nVERTEX\n  8\n1\n 10\n" + std::string(v) + "\n";
    b += "  0\nSEQEND\n  8\n1\n";
    if (notch) b += "  0\nPOINT\n  8\n4\n 10\n100\n 20\n0\n 50\n90\n";
    b += "  0\nTEXT\n  8\n1\n  1\nPIECE NAME: P\n  0\nTEXT\n  8\n1\n  1\nSIZE: " +
         std::string(size) + "\n  0\nENDBLK\n  8\n1\n";
    return b;
  };
  TextWrite("two.dxf", "  0\nSECTION\n  2\nBLOCKS\n" + block("P_S", "S", true) +
                           block("P_L", "L", false) +
                           "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n1\n"
                           "  1\nSAMPLE SIZE: M\n  0\nENDSEC\n  0\nEOF\n");
  platform::ui::ScriptAppend("box OK");
  ASSERT_EQ(Import("two.dxf"), 0);
  std::map<int16_t, int> marks;
  for (const Element& e : Elements())
    if (e.kind == store::kKindNotchMark) ++marks[e.attrs[store::kAttrSize]];
  EXPECT_EQ(marks[DxfFileSizeList(kSizeListFind, "S")], 1);
  EXPECT_EQ(marks[DxfFileSizeList(kSizeListFind, "L")], 0);
}

// Each file is refused with its message, the drawing as it was.
TEST_F(AamaImportTest, BadFilesAreRefusedAndLeaveTheDrawingAsItWas) {
  const bool ezdxf = Garment();
  std::string garment = ezdxf ? TextRead("garment.dxf") : std::string();
  std::string manyBlocks = "  0\nSECTION\n  2\nBLOCKS\n";
  for (int i = 0; i < 471; ++i)
    manyBlocks += "  0\nBLOCK\n  8\n1\n  2\nB" + std::to_string(i) + "\n  0\nENDBLK\n  8\n1\n";
  manyBlocks += "  0\nENDSEC\n  0\nEOF\n";
  std::string longPolyline = "  0\nPOLYLINE\n  8\n1\n 70\n0\n";
  for (int i = 0; i <= kDxfPointMax; ++i)
    longPolyline += "  0\nVERTEX\n  8\n1\n 10\n" + std::to_string(i) + "\n 20\n0\n";
  longPolyline += "  0\nSEQEND\n  8\n1\n";
  struct Case {
    const char* name;
    std::string file;
    const char* message;  // a part of the last box's text
    bool needsEzdxf;
  } cases[] = {
      {"truncated inside a VERTEX", garment.substr(0, garment.find("VERTEX") + 20),
       "could not be imported", true},
      {"letters where a group code belongs in BLOCKS",
       ezdxf ? std::string(garment).replace(garment.find(" 10", garment.find("VERTEX")), 3, "ABC")
             : std::string(),
       "could not be imported", true},
      {"no BLOCKS section",
       "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n",
       "could not be imported", false},
      {"an ARC in a block", SmallFile("  0\nARC\n  8\n8\n 10\n5\n 20\n5\n 40\n2\n"),
       "could not be imported", false},
      {"471 blocks", manyBlocks, "could not be imported", false},
      {"a polyline of 5,001 vertices", SmallFile(longPolyline), "could not be imported", false},
      {"a binary file", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + garment, "binary", false},
  };
  // What the drawing holds before: one line.
  const int16_t line = DxfLineStore(ImportRun{}, {1, 1}, {2, 2}, 0);
  ASSERT_NE(line, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsEzdxf && !ezdxf) continue;
    DxfExchangeReset(kResetAll);
    TextWrite("bad.dxf", c.file);
    platform::ui::ScriptAppend("box OK\nbox OK\nbox OK");
    EXPECT_EQ(Import("bad.dxf"), 1);
    const std::vector<Element> after = Elements();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].number, line);
    EXPECT_EQ(after[0].rec[2], 2.0f);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find(c.message), std::string::npos) << boxes.back();
    EXPECT_FALSE(DxfFileIsOpen());
  }
}

// ezdxf's own R12 writer (handles, tables, layout blocks) and its R2000
// writer (an LWPOLYLINE outline, the sections of later releases, handles and
// subclass groups in every entity): one piece each, of the written outline.
TEST_F(AamaImportTest, FilesOfOtherWritersComeInAsOnePiece) {
  for (const char* kind : {"handles", "r2000"}) {
    SCOPED_TRACE(kind);
    const int status = exchangetest::WriterRun(kind, "other.dxf", "other.txt");
    if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(status, 0);
    for (const Element& e : Elements()) store::ElementDelete(1, e.number);
    DxfExchangeReset(kResetAll);
    platform::ui::ScriptAppend("box OK\nbox OK");
    ImportRun run;
    EXPECT_EQ(Import(run, "other.dxf"), 0);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Pieces imported: 1.");
    // The front outline of aama_write.py: its straight sides (200 + 200 +
    // 500) and the shoulder's 13 chords, at the metric scale.
    double cut = 0;
    for (const Element& e : Elements())
      if (e.kind == store::kKindLine && e.attrs[store::kAttrSize] < 100)
        cut += Distance({e.rec[0], e.rec[1]}, {e.rec[2], e.rec[3]});
    EXPECT_GT(cut, 90.0 * run.scale / 0.1f) << "the straight sides came in as lines";
  }
}

// A file of 100 MB is read through the fixed buffer: the memory the process
// holds at its peak grows by far less than the file.
TEST_F(AamaImportTest, AHundredMegabyteFileIsReadInBoundedMemory) {
  auto peak = [] {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0L;
  };
  {
    std::ofstream out("big.dxf", std::ios::binary);
    out << "  0\nSECTION\n  2\nHEADER\n";
    const std::string comment = "999\n" + std::string(70, 'c') + "\n  9\n$X\n  1\nvalue\n";
    for (long written = 0; written < 100L * 1024 * 1024;
         written += static_cast<long>(comment.size()))
      out << comment;
    out << "  0\nENDSEC\n";
    const std::string rest = SmallFile("");
    out << rest.substr(rest.find("  0\nSECTION\n  2\nBLOCKS"));
  }
  const long before = peak();
  platform::ui::ScriptAppend("box OK");
  EXPECT_EQ(Import("big.dxf"), 0);
  EXPECT_LT(peak() - before, 32L * 1024) << "kB more at the peak";
  EXPECT_FALSE(Elements().empty());
}

}  // namespace
}  // namespace exchange
