// The TIIP export over the graded pattern of the export tests (three pieces
// in three sizes), each file read by ezdxf strictly and audited, and its
// groups walked for the 999 attribute texts (exchange/tests/data/
// tiip_check.py): the layout without HEADER or TABLES, every entity on
// layer 1, the attributes of contours, notches, grain lines, drill points,
// circles and marked lines, the line types of version 1.1 only, equal
// vertex counts and notch places in every size, and the two INSERT
// placements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/dxf/dxf_writer.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "exchange/tests/checker_facts.h"
#include "exchange/tests/exchange_test_support.h"
#include "exchange/tests/export_pattern.h"
#include "exchange/tiip/tiip_export.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace exchange {
namespace {

using exporttest::kPieceStep;

// What tiip_check.py says of a file: the lines by key, the rest of each.
using exchangetest::Facts;
using exchangetest::Words;

Facts Check(const std::string& path) {
  return exchangetest::CheckerFacts(std::string(QUELMAR_TEST_DATA) + "/tiip_check.py", path);
}

std::vector<std::string> All(const Facts& f, const std::string& key) {
  return exchangetest::FactsAll(f, key);
}

// The four fields of an attribute text ("" for an empty one).
std::vector<std::string> Fields(const std::string& attr) {
  std::vector<std::string> out;
  std::stringstream in(attr);
  for (std::string x; std::getline(in, x, ',');) out.push_back(x);
  out.resize(4);
  return out;
}

TEST(TiipAttributes, TextOfTheFourValues) {
  struct Case {
    int role, kind, notch, value;
    const char* text;
  };
  const Case cases[] = {
      {1, 0, 0, 0, "1"},     {1, 0, 0, 5, "1,,,5"}, {2, 2, 1, 0, "2,2,1"},
      {11, 1, 0, 0, "11,1"}, {0, 0, 0, 0, ""},      {5, 3, 0, -2, "5,3,,-2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TiipAttributesText(c.role, c.kind, c.notch, c.value), c.text)
        << c.role << " " << c.kind << " " << c.notch << " " << c.value;
}

class TiipExportTest : public exporttest::ExportPatternTest {
 protected:
  void SetUp() override { ExportPatternTest::SetUp(kVariantTiip); }
  static bool Python() { return access("/usr/bin/python3", X_OK) == 0; }

  // Every area exported into out.dxf with the parameters: the facts.
  Facts Export(const DxfExportParams& p) {
    ExportWrite(p, 2, TiipFileWrite, "");
    return Check("out.dxf");
  }
};

TEST_F(TiipExportTest, EveryPieceInEverySizeInTheTiipLayout) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  Pattern();
  AreasMake();
  for (const int16_t version : {1, 2}) {
    SCOPED_TRACE(version == 1 ? "1.0" : "1.1");
    DxfExchangeReset(kResetAll);
    told.clear();
    DxfExportParams p;
    p.tiipVersion = version;
    p.fourthAttribute = 7;
    const Facts f = Export(p);
    ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
    EXPECT_EQ(All(f, "audit_errors"), std::vector<std::string>{"0"});
    for (const auto& t : told) ADD_FAILURE() << "told: " << t;
    EXPECT_EQ(All(f, "first"), (std::vector<std::string>{"0 SECTION", "2 BLOCKS"}));
    EXPECT_EQ(All(f, "section"), (std::vector<std::string>{"BLOCKS", "ENTITIES"}));
    EXPECT_EQ(All(f, "layer"), std::vector<std::string>{}) << "every entity on layer 1";
    const std::vector<std::string> blocks = {"BLK_1_S", "BLK_1_M", "BLK_1_L", "BLK_2_S", "BLK_2_M",
                                             "BLK_2_L", "BLK_3_S", "BLK_3_M", "BLK_3_L"};
    EXPECT_EQ(All(f, "block"), blocks);
    // Group 6 only at 1.1.
    EXPECT_EQ(All(f, "linetype").empty(), version == 1);

    // Per block: the vertices of each polyline with their attributes.
    std::map<std::string, std::map<std::string, std::vector<std::vector<std::string>>>> vertices;
    for (const std::string& v : All(f, "vertex")) {
      const auto w = Words(v);  // block poly index x y attr
      vertices[w[0]][w[1]].push_back(w);
    }
    for (const std::string& b : blocks) {
      SCOPED_TRACE(b);
      ASSERT_EQ(vertices[b].size(), 2u) << "outer and inner contour";
      for (const auto& [poly, list] : vertices[b]) {
        const auto& base = vertices["BLK_" + std::string(1, b[4]) + "_M"][poly];
        ASSERT_EQ(list.size(), base.size()) << "the same vertex count in every size";
        for (size_t i = 0; i < list.size(); ++i) {
          const std::vector<std::string> fields = Fields(list[i][5]);
          EXPECT_EQ(fields[0], poly == "1" ? "1" : "2");
          EXPECT_EQ(fields[3], "7");
          // The first and last vertex are turn points; kind 3 only at 1.1.
          if (i == 0 || i + 1 == list.size()) {
            EXPECT_EQ(fields[1], "1") << i;
          }
          if (version == 1) {
            EXPECT_NE(fields[1], "3") << i;
          }
          // The notches stand at the same vertex in every size.
          EXPECT_EQ(fields[2], Fields(base[i][5])[2]) << i;
        }
      }
    }
    // Kind 3 (line ends) appears at 1.1: the contours have line corners.
    bool lineEnd = false;
    for (const std::string& a : All(f, "attr"))
      lineEnd = lineEnd || a.find("VERTEX 1,3") != std::string::npos ||
                a.find("VERTEX 2,3") != std::string::npos;
    EXPECT_EQ(lineEnd, version == 2);
    // Each notch mark of the pattern crosses the inner contour: two notch
    // vertices in every block.
    for (const std::string& b : blocks) {
      int notches = 0;
      for (const auto& v : vertices[b]["2"]) notches += Fields(v[5])[2] == "1";
      EXPECT_EQ(notches, 2) << b;
    }
    // Grain line (role 3) and internal line (role 5) as LINEs, the drill
    // point as a POINT of role 9, each with kind 1 and the fourth value.
    std::map<std::string, std::multiset<std::string>> roles;
    for (const std::string& l : All(f, "line")) {
      const auto w = Words(l);
      roles[w[0]].insert(w[5]);
    }
    for (const std::string& l : All(f, "point")) {
      const auto w = Words(l);
      roles[w[0]].insert(w[3]);
    }
    for (const std::string& b : blocks) {
      EXPECT_EQ(roles[b], (std::multiset<std::string>{"3,1,,7", "5,1,,7", "9,1,,7"})) << b;
    }
    // Piece texts: a comment only where there is one.
    std::multiset<std::string> texts;
    for (const std::string& t : All(f, "text")) texts.insert(t);
    EXPECT_EQ(texts.count("BLK_1_M PIECE: front1"), 1u);
    EXPECT_EQ(texts.count("BLK_1_M COMMENT: lined"), 1u);
    EXPECT_EQ(texts.count("BLK_2_M FABRIC: shell"), 1u);
    EXPECT_EQ(texts.count("BLK_3_L QUANTITY: 2"), 1u);
    for (const std::string& b : blocks) {
      EXPECT_EQ(texts.count(b + " COMMENT: lined"), b.rfind("BLK_1_", 0) == 0 ? 1u : 0u) << b;
      // The pattern's text element, as a comment text.
      EXPECT_EQ(texts.count(b + " COMMENT:PIECE:front"), 1u) << b;
    }
    const std::vector<std::string> header = All(f, "header_text");
    ASSERT_EQ(header.size(), 6u);
    EXPECT_EQ(header[0], "DESIGN: coat");
    EXPECT_EQ(header[3], "MASTER SIZE: M");
    EXPECT_EQ(header[4], "UNITS: METRIC");
    EXPECT_EQ(header[5], version == 1 ? "VERSION: 1.00" : "VERSION: 1.10");
  }
}

// The INSERT placements: at the pieces' own corners (the leftmost at x 0),
// or in rows from the origin, each block its box width + 5 right of the last.
// A size with its own grain line gets it in its block, on its piece, also
// when the grading moves the pieces apart (millimetres from the area's
// corner, 1 left of and below the strips).
TEST_F(TiipExportTest, EverySizeBlockHasItsOwnGrainLine) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  ShiftedStrips();
  AreasMake();
  const Facts f = Export(DxfExportParams{});
  for (const auto& t : told) ADD_FAILURE() << "told: " << t;
  std::map<std::string, std::vector<std::string>> grain;
  for (const std::string& l : All(f, "line")) {
    const auto w = Words(l);  // block x1 y1 x2 y2 attr
    if (Fields(w[5])[0] == "3") grain[w[0]].push_back(w[1] + " " + w[2] + " " + w[3] + " " + w[4]);
  }
  for (int piece = 1; piece <= 3; ++piece)
    for (const auto& s : kStripGrains) {
      const std::string block = "BLK_" + std::to_string(piece) + "_" + s.size;
      EXPECT_EQ(grain[block], std::vector<std::string>{s.line}) << block;
    }
}

TEST_F(TiipExportTest, InsertPlacements) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  Pattern();
  AreasMake();
  // Millimetres: a file unit is 0.1 drawing units.
  const double step = kPieceStep / 0.1;
  struct Case {
    int16_t atCorners;
    std::vector<double> xs;
  };
  const Case cases[] = {
      {1, {0, 0, 0, step, step, step, 2 * step, 2 * step, 2 * step}},
      // Rows: each box 26 wide and 38 high, 5 apart; once x passes 150
      // (after the fifth block) the next row starts 38 + 5 higher.
      {2, {0, 31 / 0.1, 62 / 0.1, 93 / 0.1, 124 / 0.1, 0, 31 / 0.1, 62 / 0.1, 93 / 0.1}},
  };
  for (const Case& c : cases) {
    DxfExchangeReset(kResetAll);
    DxfExportParams p;
    p.insertAtCorners = c.atCorners;
    const Facts f = Export(p);
    const std::vector<std::string> inserts = All(f, "insert");
    ASSERT_EQ(inserts.size(), 9u) << c.atCorners;
    for (size_t i = 0; i < inserts.size(); ++i) {
      const auto w = Words(inserts[i]);  // name x y angle
      EXPECT_NEAR(std::stod(w[1]), c.xs[i], 0.01) << c.atCorners << " " << w[0];
      const double y = c.atCorners == 2 && i >= 5 ? (38.0 + 5.0) / 0.1 : 0.0;
      EXPECT_NEAR(std::stod(w[2]), y, 0.01) << c.atCorners << " " << w[0];
      EXPECT_EQ(w[3], "0.0000");
    }
  }
}

// A circle is a cross of two role-10 lines of length 2r; a marked line
// with its two end partners and one inside is written partner, inside,
// partner, main; with one end partner it is told and left out.
TEST_F(TiipExportTest, CirclesAndMarkedLines) {
  if (!Python()) GTEST_SKIP() << "python3 is not installed";
  Pattern();
  AreasMake();
  constexpr int16_t kOwnerCircle = 10, kOwnerMarked = 11;
  // In piece 1 of every size: a circle of radius 2 at (10, 20).
  for (int16_t s = 1; s <= 3; ++s)
    Store(store::kKindArc, s, {10 * u, 20 * u, 2 * u, 0, 360}, 0, kOwnerCircle);
  // In piece 2, size M only: a main marked line from (65, 8) to (75, 8)
  // with partners across both ends and one across its middle.
  auto marked = [&](int16_t size, float x1, float y1, float x2, float y2, int16_t owner) {
    const int16_t n =
        Store(store::kKindLine, size, {x1 * u, y1 * u, x2 * u, y2 * u}, 0, kOwnerMarked);
    if (owner != 0) store::ElementInfoIo(1, store::kInfoWrite, n, store::kInfoOwner, &owner);
    return n;
  };
  const int16_t main = marked(2, 65, 8, 75, 8, 0);
  marked(2, 65, 7, 65, 9, main);
  marked(2, 70, 7, 70, 9, main);
  marked(2, 75, 7, 75, 9, main);
  // In piece 3, size L only: a main line with one end partner.
  const int16_t lone = marked(3, 125, 8, 135, 8, 0);
  marked(3, 125, 7, 125, 9, lone);
  DxfExportParams p;
  const Facts f = Export(p);
  ASSERT_EQ(All(f, "loaded"), std::vector<std::string>{"1"});
  std::vector<std::string> circle, marks, lone3;
  for (const std::string& l : All(f, "line")) {
    const auto w = Words(l);
    if (w[5] == "10,1") circle.push_back(l);
    if (w[0] == "BLK_2_M" && w[5] == "11,1") marks.push_back(l);
    if (w[0] == "BLK_3_L" && w[5] == "11,1") lone3.push_back(l);
  }
  // Relative to piece 1's box corner (-1, -1), in file units (1 / 0.1).
  const std::vector<std::string> cross = {"BLK_1_S 110.0000 230.0000 110.0000 190.0000 10,1",
                                          "BLK_1_S 90.0000 210.0000 130.0000 210.0000 10,1"};
  ASSERT_EQ(circle.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(circle.begin(), circle.begin() + 2), cross);
  // Piece 2's box corner is (59, -1): partner nearer to the inside one
  // first (the first end partner by ties), inside, other end, main.
  const std::vector<std::string> expected = {"BLK_2_M 60.0000 80.0000 60.0000 100.0000 11,1",
                                             "BLK_2_M 110.0000 80.0000 110.0000 100.0000 11,1",
                                             "BLK_2_M 160.0000 80.0000 160.0000 100.0000 11,1",
                                             "BLK_2_M 60.0000 90.0000 160.0000 90.0000 11,1"};
  EXPECT_EQ(marks, expected);
  EXPECT_TRUE(lone3.empty());
  // Told once, for size L (an element number above 32 as owner record
  // still marks a partner line).
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Size L: a marked line lacks ends."), std::string::npos) << told[0];
}

}  // namespace
}  // namespace exchange
