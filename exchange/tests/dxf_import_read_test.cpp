// The generic DXF import's reading: the group lines, the section readers and
// their failures, the entity records with their piece texts and TIIP
// comments, the size order of graded files, and the exchange with the
// import dialog and its options.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exchange/export/export_settings.h"
#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/tests/exchange_test_support.h"
#include "platform/ui/script.h"

namespace exchange {
namespace {

// A group: code line and value line.
std::string G(int code, const std::string& value) {
  return std::to_string(code) + "\n" + value + "\n";
}

std::string Section(const std::string& name, const std::string& body) {
  return G(0, "SECTION") + G(2, name) + body + G(0, "ENDSEC");
}

std::string Block(const std::string& name, const std::string& body) {
  return G(0, "BLOCK") + G(8, "0") + G(2, name) + body + G(0, "ENDBLK");
}

std::string Text(const std::string& text) { return G(0, "TEXT") + G(8, "1") + G(1, text); }

class DxfImportReadTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    platform::ui::ScriptReset();
  }
  void TearDown() override {
    platform::ui::ScriptReset();
    ExchangeStoreTest::TearDown();
  }
  // Analyses the bytes; the boxes shown are answered and kept.
  int Analyse(const std::string& bytes) {
    // Fresh tables, offering the unit the last run ended with as the
    // import's entry does.
    const int16_t unit = tables_.unit;
    tables_ = DxfInTables{};
    tables_.unit = unit;
    platform::ui::ScriptAppend("box OK\nbox OK");
    const int result = DxfInTextAnalyse(bytes, tables_);
    boxes_.clear();
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") boxes_.push_back(e.text);
    platform::ui::ScriptReset();
    return result;
  }
  std::vector<std::string> boxes_;
  DxfInTables tables_;
};

TEST_F(DxfImportReadTest, GroupLinesAndTopLevelEndsFailWithTheSectionsMessage) {
  const std::string layers = Section(
      "TABLES", G(0, "TABLE") + G(2, "LAYER") + G(0, "LAYER") + G(2, "CUT") + G(0, "ENDTAB"));
  const std::string line =
      G(0, "LINE") + G(8, "CUT") + G(10, "1") + G(20, "2") + G(11, "3") + G(21, "4");
  struct Case {
    const char* name;
    std::string file;
    int result;
    const char* message;  // empty: no box
  } cases[] = {
      {"a code line of two blanks and 10 reads as 10",
       Section("ENTITIES", line).replace(Section("ENTITIES", line).find("\n10\n"), 4, "\n  10\n") +
           G(0, "EOF"),
       0, ""},
      {"no EOF after a complete section", Section("ENTITIES", line), 0, ""},
      {"code 420 (a true colour) in ENTITIES",
       Section("ENTITIES", line + G(420, "255")) + G(0, "EOF"), 0, ""},
      {"codes of later releases in HEADER",
       Section("HEADER", G(9, "$ACADVER") + G(1, "AC1027") + G(9, "$X") + G(160, "2") + G(9, "$Y") +
                             G(1071, "7") + G(9, "$Z") + G(480, "")) +
           G(0, "EOF"),
       0, ""},
      {"a code line of six characters", Section("ENTITIES", line + "    10\n1\n"), -1,
       "damaged in ENTITIES"},
      {"letters in a code line", Section("ENTITIES", line + "1O\n1\n"), -1, "damaged in ENTITIES"},
      {"truncated in a section", Section("ENTITIES", line).substr(0, 60), -1,
       "damaged in ENTITIES"},
      {"truncated between sections", layers + G(0, "SECTION"), -1, "has no name"},
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + layers, -1,
       "not a readable DXF"},
      {"an empty file", "", -1, "not a readable DXF"},
      {"a group between sections", layers + G(8, "X") + G(0, "EOF"), -1, "not a readable DXF"},
      {"LAYER table not closed", Section("TABLES", G(0, "TABLE") + G(2, "LAYER") + G(0, "LTYPE")),
       -1, "LAYER table is not closed"},
      {"ENDSEC inside a block", Section("BLOCKS", G(0, "BLOCK") + G(2, "A") + line), -1,
       "not closed by ENDBLK"},
      {"an entry between blocks", Section("BLOCKS", line), -1, "no block"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Analyse(c.file), c.result);
    if (c.message[0] == 0) {
      EXPECT_TRUE(boxes_.empty());
    } else {
      ASSERT_EQ(boxes_.size(), 1u);
      EXPECT_NE(boxes_[0].find(c.message), std::string::npos) << boxes_[0];
    }
  }
}

TEST_F(DxfImportReadTest, LineEndsOfEveryKindReadTheSame) {
  const std::string file = Section("ENTITIES", G(0, "LINE") + G(8, "A") + G(10, "1.5") +
                                                   G(20, "2") + G(11, "3") + G(21, "-4e1")) +
                           G(0, "EOF");
  for (const char* end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(end[1] == '\n' ? "CR LF" : end[0] == '\r' ? "CR" : "LF");
    std::string f;
    for (char c : file) f += c == '\n' ? std::string(end) : std::string(1, c);
    ASSERT_EQ(Analyse(f), 0);
    const DxfInTables& t = tables_;
    ASSERT_EQ(t.entities.records.size(), 1u);
    const DxfInEntity& e = t.entities.records[0];
    EXPECT_EQ(e.kind, kEntLine);
    EXPECT_DOUBLE_EQ(e.points[0].x, 1.5);
    EXPECT_DOUBLE_EQ(e.points[1].y, -40.0);
    ASSERT_EQ(t.layers.size(), 1u);
    EXPECT_EQ(t.layers[0].name, "A");
  }
}

// A TIIP notch asked for with default values gets the fixed notch length
// that the export's settings last applied.
TEST_F(DxfImportReadTest, ADefaultNotchTakesTheExportsFixedLength) {
  const double kept = DxfExportNotchLength();
  DxfExportOptions options;
  DxfExportSetting setting = ExportSettingDefaults(kFlavourTiip);
  setting.floats[0] = 0.75f;
  ExportSettingsApply(kFlavourTiip, setting, options);
  const std::string file =
      Section("ENTITIES", G(0, "POLYLINE") + G(8, "1") + G(70, "0") + G(0, "VERTEX") + G(8, "1") +
                              G(10, "0") + G(20, "0") + G(999, "2,2,1,5") + G(0, "VERTEX") +
                              G(8, "1") + G(10, "10") + G(20, "0") + G(0, "SEQEND")) +
      G(0, "EOF");
  ASSERT_EQ(Analyse(file), 0);
  const std::vector<DxfInEntity>& r = tables_.entities.records;
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].points[0].notch, 1);
  EXPECT_DOUBLE_EQ(r[0].points[0].notchLength, 0.75);
  DxfExportNotchLength() = kept;
}

TEST_F(DxfImportReadTest, PolylinesVerticesAndCommentsBecomeRecordPoints) {
  auto polyline = [](int flags, const std::vector<std::string>& vertices) {
    std::string s = G(0, "POLYLINE") + G(8, "1") + G(70, std::to_string(flags));
    for (const std::string& v : vertices) s += G(0, "VERTEX") + G(8, "1") + v;
    return s + G(0, "SEQEND");
  };
  auto at = [](int x, int y, const std::string& more = "") {
    return G(10, std::to_string(x)) + G(20, std::to_string(y)) + more;
  };
  const std::string file =
      Section("ENTITIES", polyline(1, {at(0, 0), at(10, 0), at(10, 10), at(0, 10)}) +
                              polyline(0, {at(0, 0), at(5, 0), at(9, 9, G(70, "16"))}) +
                              polyline(0, {at(0, 0), at(7, 7, G(70, "16")), at(5, 0)}) +
                              polyline(0, {at(0, 0, G(999, "2,2,1,5")), at(10, 0, G(999, "1"))}) +
                              // A VERTEX before any record has nowhere to go.
                              "") +
      G(0, "EOF");
  std::string lone = Section("ENTITIES", G(0, "VERTEX") + G(10, "3") + G(20, "4") +
                                             polyline(0, {at(1, 1), at(2, 2)})) +
                     G(0, "EOF");
  ASSERT_EQ(Analyse(file), 0);
  const std::vector<DxfInEntity>& r = tables_.entities.records;
  ASSERT_EQ(r.size(), 4u);
  // Closed, four vertices: the first point again at the end.
  ASSERT_EQ(r[0].points.size(), 5u);
  EXPECT_DOUBLE_EQ(r[0].points[4].x, 0.0);
  EXPECT_DOUBLE_EQ(r[0].points[4].y, 0.0);
  // A flags-16 vertex last is removed; one followed by another is overwritten.
  ASSERT_EQ(r[1].points.size(), 2u);
  EXPECT_DOUBLE_EQ(r[1].points[1].x, 5.0);
  ASSERT_EQ(r[2].points.size(), 2u);
  EXPECT_DOUBLE_EQ(r[2].points[1].x, 5.0);
  EXPECT_DOUBLE_EQ(r[2].points[1].y, 0.0);
  // TIIP comment 2,2,1,5: type 2, curve point, notch 1, rule 5, defaults
  // asked for; at SEQEND the notch gets the export's fixed length and the
  // direction to the next point + 270 (the first point).
  const DxfInPoint& p = r[3].points[0];
  EXPECT_EQ(p.kind, 0);
  EXPECT_EQ(p.notch, 1);
  EXPECT_EQ(p.gradeRule, 5);
  EXPECT_EQ(r[3].notchPending, 1);
  EXPECT_NEAR(p.notchDirection, 270.0, 1e-9);
  EXPECT_DOUBLE_EQ(p.notchLength, DxfExportNotchLength());
  // A comment of one number sets only the type (the last one read wins).
  EXPECT_EQ(r[3].tiipType, 1);
  EXPECT_EQ(r[3].points[1].notch, 0);
  EXPECT_EQ(r[3].points[1].kind, 0);
  ASSERT_EQ(Analyse(lone), 0);
  ASSERT_EQ(tables_.entities.records.size(), 1u);
  EXPECT_EQ(tables_.entities.records[0].points.size(), 2u);
}

TEST_F(DxfImportReadTest, PieceTextsAndHeaderTextsFillTheNameListsAndHeader) {
  const std::string piece = Text("PIECE NAME: FRONT") + Text("SIZE: M") + Text("CATEGORY: SHELL") +
                            Text("QUANTITY:") + Text("QUANTITY: 2") + G(0, "POINT") + G(8, "4") +
                            G(10, "1") + G(20, "1");
  const std::string file =
      Section("BLOCKS", Block("B1", piece) + Block("B2", Text("PIECE NAME: BACK"))) +
      Section("ENTITIES", Text("STYLE NAME: JACKET") + Text("SAMPLE SIZE: M") +
                              Text("UNITS: Inches") + Text("AUTHOR: X") + Text("VERSION: 1.25")) +
      G(0, "EOF");
  ASSERT_EQ(Analyse(file), 0);
  const DxfInTables& t = tables_;
  EXPECT_EQ(t.kind, kDxfInAama);
  EXPECT_EQ(t.unit, kDxfInInch);
  EXPECT_EQ(t.header.design, "JACKET");
  EXPECT_EQ(t.header.master, "M");
  EXPECT_EQ(t.header.masterSize, 0);
  EXPECT_FLOAT_EQ(t.header.version, 1.25f);
  ASSERT_EQ(t.blocks.size(), 2u);
  EXPECT_EQ(t.pieces.items[static_cast<size_t>(t.blocks[0].list.piece)].name, "FRONT");
  EXPECT_EQ(t.blocks[0].list.quantity, 2);
  // B2 has no size: "No Size"; and no fabric until the master's is lent.
  EXPECT_EQ(t.sizes.items[static_cast<size_t>(t.blocks[1].list.size)].name, "No Size");
  EXPECT_EQ(t.fabrics.noName, 1);
  EXPECT_EQ(t.pieces.noName, 0);
  EXPECT_TRUE(t.notches);
  EXPECT_FALSE(t.turnPoints);
  // "UNITS: cm" leaves the unit; "PIECE:" of blank adds an empty name.
  ASSERT_EQ(Analyse(Section("ENTITIES", Text("UNITS: cm") + Text("DESIGN:"))), 0);
  EXPECT_EQ(tables_.unit, kDxfInInch) << "the unit of the last run stays";
  EXPECT_EQ(tables_.kind, kDxfInTiip);
}

TEST_F(DxfImportReadTest, SizesFollowThePieceWithAllSizesOnlyWhenBlocksAreMissing) {
  // Pieces C, A, B in sizes S, M, L, XL; A lists them out of order, C
  // comes first and lacks XL in the file of 11 blocks.
  auto file = [](bool full) {
    std::string blocks;
    const char* order[3][4] = {{"S", "M", "L", "XL"}, {"M", "S", "XL", "L"}, {"S", "M", "L", "XL"}};
    const char* pieces[3] = {"C", "A", "B"};
    int n = 0;
    for (int p = 0; p < 3; ++p)
      for (int s = 0; s < 4; ++s) {
        if (!full && p == 0 && s == 3) continue;
        blocks += Block("B" + std::to_string(n++), Text(std::string("PIECE: ") + pieces[p]) +
                                                       Text(std::string("SIZE: ") + order[p][s]));
      }
    return Section("BLOCKS", blocks) + G(0, "EOF");
  };
  struct Case {
    bool full;
    std::vector<std::string> sizes;
  } cases[] = {{false, {"M", "S", "XL", "L"}}, {true, {"S", "M", "L", "XL"}}};
  // 11 blocks: the order of A, the first piece to hold all four; 12: the
  // order of first appearance.
  for (const Case& c : cases) {
    ASSERT_EQ(Analyse(file(c.full)), 0);
    const DxfInTables& t = tables_;
    std::vector<std::string> names;
    for (const auto& i : t.sizes.items) names.push_back(i.name);
    EXPECT_EQ(names, c.sizes);
    for (const DxfInBlock& b : t.blocks) ASSERT_GE(b.list.size, 0);
  }
  // B leads with all four when A lacks one: then B's order.
  std::string blocks;
  const char* a[3] = {"L", "S", "M"};
  for (const char* s : a) blocks += Block("A", Text("PIECE: A") + Text(std::string("SIZE: ") + s));
  for (const char* s : {"S", "M", "L", "XL"})
    blocks += Block("B", Text("PIECE: B") + Text(std::string("SIZE: ") + s));
  ASSERT_EQ(Analyse(Section("BLOCKS", blocks)), 0);
  std::vector<std::string> names;
  for (const auto& i : tables_.sizes.items) names.push_back(i.name);
  EXPECT_EQ(names, (std::vector<std::string>{"S", "M", "L", "XL"}));
  EXPECT_EQ(tables_.blocks[0].list.size, 2);
}

TEST_F(DxfImportReadTest, TextsBeyondTheirFieldsAreCutAndUnreadKindsCounted) {
  const std::string longName(3000, 'N');
  const std::string file =
      Section("ENTITIES", G(0, "LINE") + G(8, longName) + G(0, "ELLIPSE") + G(8, "A") + G(10, "1") +
                              G(0, "SPLINE") + G(0, "ELLIPSE") + Text(longName)) +
      G(0, "EOF");
  ASSERT_EQ(Analyse(file), 0);
  const DxfInTables& t = tables_;
  ASSERT_EQ(t.entities.records.size(), 2u);
  EXPECT_EQ(t.entities.records[0].layer.size(), kDxfInNameMax);
  EXPECT_EQ(t.entities.records[1].text.size(), kDxfInNameMax);
  ASSERT_EQ(t.leftOut.kinds.size(), 2u);
  EXPECT_EQ(t.leftOut.kinds[0], (std::pair<std::string, int64_t>{"ELLIPSE", 2}));
  EXPECT_EQ(t.leftOut.kinds[1], (std::pair<std::string, int64_t>{"SPLINE", 1}));
  const std::string told = DxfInLeftOutText(t);
  EXPECT_NE(told.find("ELLIPSE entities: 2"), std::string::npos) << told;
}

// An LWPOLYLINE is read as the POLYLINE of the same vertices: each 10 a new
// vertex, 20 and 42 of the last one, closed by its first vertex again when
// flag 1 is set; its constant elevation (38) is no notch, its widths and
// true colour are passed over.
TEST_F(DxfImportReadTest, AnLwpolylineIsReadAsThePolylineOfTheSameVertices) {
  const std::string lw = G(0, "LWPOLYLINE") + G(5, "2F") + G(330, "") + G(100, "AcDbEntity") +
                         G(8, "CUT") + G(420, "16744448") + G(100, "AcDbPolyline") + G(90, "3") +
                         G(70, "1") + G(38, "2.5") + G(43, "0.0") + G(10, "0") + G(20, "0") +
                         G(10, "120") + G(20, "0") + G(42, "0.3") + G(10, "120") + G(20, "80");
  const std::string polyline =
      G(0, "POLYLINE") + G(8, "CUT") + G(66, "1") + G(70, "1") + G(0, "VERTEX") + G(8, "CUT") +
      G(10, "0") + G(20, "0") + G(0, "VERTEX") + G(8, "CUT") + G(10, "120") + G(20, "0") +
      G(42, "0.3") + G(0, "VERTEX") + G(8, "CUT") + G(10, "120") + G(20, "80") + G(0, "SEQEND");
  {
    ASSERT_EQ(Analyse(Section("ENTITIES", lw + polyline) + G(0, "EOF")), 0);
    const DxfInTables& t = tables_;
    ASSERT_EQ(t.entities.records.size(), 2u);
    const DxfInEntity& a = t.entities.records[0];
    const DxfInEntity& b = t.entities.records[1];
    EXPECT_EQ(a.kind, kEntPolyline);
    EXPECT_EQ(a.layer, "CUT");
    EXPECT_EQ(a.flags, b.flags);
    ASSERT_EQ(a.points.size(), 4u) << "three vertices and the first again";
    ASSERT_EQ(a.points.size(), b.points.size());
    for (size_t i = 0; i < a.points.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(a.points[i].x, b.points[i].x);
      EXPECT_EQ(a.points[i].y, b.points[i].y);
      EXPECT_EQ(a.points[i].bulge, b.points[i].bulge);
      EXPECT_EQ(a.points[i].kind, b.points[i].kind);
      EXPECT_EQ(a.points[i].notch, 0);
    }
    EXPECT_TRUE(t.leftOut.kinds.empty());
  }
}

// ---- the dialog exchange ----------------------------------------------------

std::vector<uint8_t> Bytes(std::initializer_list<int> v) {
  return std::vector<uint8_t>(v.begin(), v.end());
}

void U32(std::vector<uint8_t>* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Entry(std::vector<uint8_t>* b, uint32_t v, const std::string& name) {
  U32(b, v);
  b->push_back(static_cast<uint8_t>(name.size()));
  b->push_back(0);
  b->insert(b->end(), name.begin(), name.end());
}

TEST_F(DxfImportReadTest, RequestAndReplyFollowTheFileLayout) {
  DxfInTables& t = tables_;
  t.unit = kDxfInMm;
  for (const char* name : {"L1", "L2", "L3", "L4"}) {
    t.layers.emplace_back();
    t.layers.back().name = name;
  }
  const std::vector<uint8_t> request = DxfInRequestBytes(t, 43);
  std::vector<uint8_t> expected = Bytes({1, 0, 0, 0, 43, 0, 0, 0});
  U32(&expected, 0);  // blocks
  U32(&expected, 4);
  for (const char* name : {"L1", "L2", "L3", "L4"}) Entry(&expected, 0, name);
  for (int i = 0; i < 5; ++i) U32(&expected, 0);  // pieces .. fabrics
  // Design, date " ", master, units, author, version, rules.
  for (const char* text : {"", " ", "", "", "", "", ""}) {
    expected.push_back(static_cast<uint8_t>(std::strlen(text)));
    expected.push_back(0);
    expected.insert(expected.end(), text, text + std::strlen(text));
  }
  EXPECT_EQ(request, expected);

  // The dialog's reply: cm, plain, sizes 3, 0, 0, 5.
  std::vector<uint8_t> reply = Bytes({2, 0, 0, 0, 43, 0, 0, 0});
  U32(&reply, 0);
  U32(&reply, 4);
  for (uint32_t s : {3u, 0u, 0u, 5u}) Entry(&reply, s, "x");
  for (int i = 0; i < 5; ++i) U32(&reply, 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool applied;
  } cases[] = {
      {"whole", reply, true},
      {"ending inside the layers", std::vector<uint8_t>(reply.begin(), reply.begin() + 30), false},
      {"more layers than the table",
       [&] {
         std::vector<uint8_t> r = Bytes({2, 0, 0, 0, 0, 0, 0, 0});
         U32(&r, 0);
         U32(&r, 5);
         return r;
       }(),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (DxfInLayer& l : t.layers) l.size = 0;
    t.unit = kDxfInMm;
    EXPECT_EQ(DxfInReplyApply(c.bytes, &t), c.applied);
    std::vector<int32_t> sizes;
    for (const DxfInLayer& l : t.layers) sizes.push_back(l.size);
    const std::vector<int32_t> want =
        c.applied ? std::vector<int32_t>{3, 0, 0, 5} : std::vector<int32_t>(4, 0);
    EXPECT_EQ(sizes, want);
    EXPECT_EQ(t.unit, c.applied ? kDxfInCm : kDxfInMm);
  }
}

TEST_F(DxfImportReadTest, OptionsTakeTheirTabAndFallBackOutOfRange) {
  float reals[32] = {};
  int16_t shorts[64] = {};
  reals[0] = 2.0f;
  reals[1 + 2] = 100.0f;  // DXF tab: tolerance out of range
  reals[4 + 2] = 30.0f;
  reals[11] = 120.0f;   // judge angle out of range
  reals[1 + 0] = 0.5f;  // TIIP tolerance
  shorts[2 + 0] = 1;    // TIIP line joining
  shorts[37 + 1] = 2;   // AAMA finish colour
  const DxfInOptions none;
  const DxfInOptions plain = DxfInOptionsFrom(reals, shorts, true, kDxfInPlain, 1.0f, none);
  EXPECT_FLOAT_EQ(plain.scale, 2.0f);
  EXPECT_FLOAT_EQ(plain.curveTolerance, 0.2f);
  EXPECT_FLOAT_EQ(plain.minLineLength, 30.0f);
  EXPECT_FLOAT_EQ(plain.judgeAngle, 20.0f);
  EXPECT_FALSE(plain.lineJoining);
  const DxfInOptions tiip = DxfInOptionsFrom(reals, shorts, true, kDxfInTiip, 10.0f, none);
  EXPECT_FLOAT_EQ(tiip.curveTolerance, 0.5f);
  EXPECT_FLOAT_EQ(tiip.minLineLength, 100.0f) << "0 is below 0.1u: 10u";
  EXPECT_TRUE(tiip.lineJoining);
  EXPECT_FALSE(tiip.areas);
  const DxfInOptions aama = DxfInOptionsFrom(reals, shorts, true, kDxfInAama, 1.0f, none);
  EXPECT_EQ(aama.finishColour, 2);
  // A missing file: the defaults of a TIIP run.
  const DxfInOptions missing = DxfInOptionsFrom(reals, shorts, false, kDxfInTiip, 1.0f, none);
  EXPECT_TRUE(missing.checkShapes);
  EXPECT_FALSE(missing.lineJoining);
  EXPECT_TRUE(missing.areas && missing.mirror && missing.boundaryCut && missing.innerTexts);
  EXPECT_FALSE(missing.partInfo);
  EXPECT_EQ(missing.finishColour, 6);
}

}  // namespace
}  // namespace exchange
