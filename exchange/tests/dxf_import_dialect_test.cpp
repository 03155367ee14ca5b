// The generic DXF import over one drawing written by ezdxf in many dialects
// (tests/data/dxf_dialects.py): what it reads of each file is compared with
// what ezdxf reads of it, and the placed drawing with ezdxf's extents; then
// damaged and outsized files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "exchange/import/dxf_import_dialog.h"
#include "exchange/import/dxf_import_read.h"
#include "exchange/import/dxf_import_run.h"
#include "exchange/tests/exchange_test_support.h"
#include "platform/ui/script.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"

namespace exchange {
namespace {

using exchangetest::Element;
using exchangetest::Elements;

// Spells each byte as two lowercase digits, so "A 1" becomes "412031". Names holding spaces or
// non-ASCII bytes then pass through the whitespace-separated expectation files as one word and
// compare byte for byte. The loop variable is unsigned because a negative char would index outside
// the digits.
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// What one expectation file says of a drawing. Layer and block names are held in hex. Both boxes
// run lowest x, lowest y, highest x, highest y, the order of DxfInBox's v.
struct Expected {
  std::vector<std::string> layers, blocks;
  std::map<std::string, std::map<std::string, int64_t>> counts;  // where -> kind -> n
  std::map<std::string, int64_t> left;
  double lines[4] = {};
  size_t inserted = 0;
  double insertedBox[4] = {};
};

// Each line starts with a keyword that decides which fields follow; lines with another keyword are
// passed over. A file that can't be opened gives an empty Expected rather than an error, so it
// shows up as failed comparisons in the test.
Expected ExpectedRead(const std::string& path) {
  Expected e;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    std::istringstream f(line);
    std::string what;
    f >> what;
    if (what == "layer") {
      e.layers.emplace_back();
      f >> e.layers.back();
    } else if (what == "block") {
      e.blocks.emplace_back();
      f >> e.blocks.back();
    } else if (what == "count") {
      std::string where, kind;
      int64_t n = 0;
      f >> where >> kind >> n;
      e.counts[where][kind] = n;
    } else if (what == "left") {
      std::string kind;
      int64_t n = 0;
      f >> kind >> n;
      e.left[kind] = n;
    } else if (what == "lines") {
      f >> e.lines[0] >> e.lines[1] >> e.lines[2] >> e.lines[3];
    } else if (what == "inserted") {
      f >> e.inserted >> e.insertedBox[0] >> e.insertedBox[1] >> e.insertedBox[2] >>
          e.insertedBox[3];
    }
  }
  return e;
}

// The table is indexed by the entity kind itself, so its order must follow the kEnt values up to
// kEntText. A kind outside it becomes "?", which then fails the comparison of counts instead of
// reading past the table.
const char* KindName(int32_t kind) {
  static const char* names[] = {"ENDBLK", "ENDSEC", "SEQEND", "VERTEX",   "ARC", "CIRCLE",
                                "INSERT", "LINE",   "POINT",  "POLYLINE", "TEXT"};
  return kind >= 0 && kind <= kEntText ? names[kind] : "?";
}

// Only kinds that occur get an entry. The maps are compared whole, so the expected side must leave
// out zero counts too.
std::map<std::string, int64_t> Counts(const DxfInEntityList& list) {
  std::map<std::string, int64_t> out;
  for (const DxfInEntity& e : list.records) ++out[KindName(e.kind)];
  return out;
}

// Generates the dialect files afresh in the test's folder before each test. Without python3 or
// ezdxf the tests are skipped, not failed.
class DxfImportDialectTest : public exchangetest::ExchangeStoreTest {
 protected:
  void SetUp() override {
    ExchangeStoreTest::SetUp();
    platform::ui::ScriptReset();
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
    const std::string command = std::string("/usr/bin/python3 ") + QUELMAR_TEST_DATA +
                                "/dxf_dialects.py '" + Folder() + "'";
    const int raw = std::system(command.c_str());
    // A script ended by a signal has no exit status; -1 makes it fail the assertion below rather
    // than pass as 0. Status 77 is the script's sign that ezdxf is missing.
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (status == 77) GTEST_SKIP() << "python3-ezdxf is not installed";
    ASSERT_EQ(status, 0);
  }
  void TearDown() override {
    platform::ui::ScriptReset();
    ExchangeStoreTest::TearDown();
  }
  // Returns the texts of the message boxes shown since the log was last taken, then resets the
  // script so that one case's answers don't carry over to the next.
  std::vector<std::string> Boxes() {
    std::vector<std::string> out;
    for (const auto& e : platform::ui::ScriptLogTake())
      if (e.kind == "box") out.push_back(e.text);
    platform::ui::ScriptReset();
    return out;
  }
};

TEST_F(DxfImportDialectTest, EveryDialectReadsAsEzdxfReadsIt) {
  const float u = store::UnitScale();
  for (const char* name : {"r12", "r12_nohandles", "r2000", "r2004", "r2007", "r2010", "r2013",
                           "r2000_crlf", "r2000_cr", "r2000_sjis"}) {
    SCOPED_TRACE(name);
    const Expected want = ExpectedRead(Folder() + "/" + name + ".txt");
    DxfInTables t;
    ASSERT_EQ(DxfInFileAnalyse(Folder() + "/" + name + ".dxf", t), 0);
    std::vector<std::string> layers, blocks;
    for (const DxfInLayer& l : t.layers) layers.push_back(Hex(l.name));
    EXPECT_EQ(layers, want.layers);
    std::map<std::string, std::map<std::string, int64_t>> counts;
    for (const DxfInBlock& b : t.blocks) {
      std::string upper = b.name;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // Model space is left out of the block comparison, under either spelling and in any letter
      // case.
      if (upper == "*MODEL_SPACE" || upper == "$MODEL_SPACE") continue;
      // ezdxf names the layout blocks of R12 files as later versions do.
      blocks.push_back(Hex(upper == "$PAPER_SPACE" ? std::string("*Paper_Space") : b.name));
      if (!b.list.records.empty()) counts[Hex(b.name)] = Counts(b.list);
    }
    // Blocks are compared as sorted lists, so their order is free but a duplicate still counts.
    // Layers above must match in order as well.
    std::vector<std::string> wantBlocks = want.blocks;
    std::sort(blocks.begin(), blocks.end());
    std::sort(wantBlocks.begin(), wantBlocks.end());
    EXPECT_EQ(blocks, wantBlocks);
    counts["*ENTITIES"] = Counts(t.entities);
    EXPECT_EQ(counts, want.counts);
    std::map<std::string, int64_t> left(t.leftOut.kinds.begin(), t.leftOut.kinds.end());
    EXPECT_EQ(left, want.left);

    // Placed in cm at (0, 0): the INSERTs' lines where ezdxf puts them, and
    // the frame of the drawing (its extreme lines) scaled from the corner.
    t.unit = kDxfInCm;
    for (DxfInLayer& l : t.layers) l.size = 1;
    for (DxfInBlock& b : t.blocks) b.selected = 1;
    DxfInOptionsGet() = DxfInOptions{};
    DxfInOptionsGet().checkShapes = false;
    // Resolving appends the contents of the INSERTs to the entity records, so the count has to be
    // taken first: the records from here on are the expanded ones.
    const size_t before = t.entities.records.size();
    DxfInBox drawing;
    ASSERT_EQ(DxfInPiecesResolve(t, &drawing), 0);
    DxfInBox inserted;
    size_t insertedLines = 0;
    for (size_t i = before; i < t.entities.records.size(); ++i) {
      const DxfInEntity& e = t.entities.records[i];
      if (e.kind != kEntLine) continue;
      ++insertedLines;
      for (const DxfInPoint& p : e.points) inserted.Add(p.x, p.y);
    }
    EXPECT_EQ(insertedLines, want.inserted);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(inserted.v[k], want.insertedBox[k], 1e-4) << k;
    // The store keeps the elements of the dialects already run in this loop, so only those after
    // this index belong to the current file.
    const size_t stored = Elements().size();
    ASSERT_EQ(DxfInElementsMake(t, {0, 0}, drawing), 0);
    DxfInBox placed;
    const std::vector<Element> all = Elements();
    for (size_t i = stored; i < all.size(); ++i)
      if (all[i].kind == store::kKindLine)
        for (int k = 0; k < 2; ++k) placed.Add(all[i].rec[2 * k], all[i].rec[2 * k + 1]);
    EXPECT_NEAR(placed.v[0], 0, 1e-3);
    EXPECT_NEAR(placed.v[1], 0, 1e-3);
    // One drawing unit is one cm here and becomes u in the store, so lines spanning 10 to 30 in x
    // must end at 20u. The tolerance is wider than for the unscaled INSERT box above.
    EXPECT_NEAR(placed.v[2], (want.lines[2] - want.lines[0]) * u, 1e-2);
    EXPECT_NEAR(placed.v[3], (want.lines[3] - want.lines[1]) * u, 1e-2);
  }
}

TEST_F(DxfImportDialectTest, DamagedFilesEndWithAMessage) {
  const std::string r2000 = exchangetest::TextRead(Folder() + "/r2000.dxf");
  std::string letters = r2000;
  // Swaps the zero of the first group code 10 after ENTITIES for a letter O, keeping the length.
  // If the drawing had no such line, replace would throw and the test would fail.
  letters.replace(letters.find("\n 10\n", letters.find("ENTITIES")), 5, "\n 1O\n");
  struct Case {
    const char* name;
    std::string file;
  } cases[] = {
      {"truncated", r2000.substr(0, r2000.size() * 2 / 3)},
      {"letters in a code line", letters},
      {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + r2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    exchangetest::TextWrite(Folder() + "/bad.dxf", c.file);
    platform::ui::ScriptAppend("box OK\nbox OK");
    DxfInTables t;
    EXPECT_EQ(DxfInFileAnalyse(Folder() + "/bad.dxf", t), -1);
    EXPECT_EQ(Boxes().size(), 1u);
  }
}

// A file of 100 MB of LINEs as R2000 writers write them (handle, owner,
// subclass markers): read whole, with memory a few times the file's size.
TEST_F(DxfImportDialectTest, AHundredMegabyteFileIsReadWithinAFewTimesItsSize) {
  const std::string path = Folder() + "/big.dxf";
  {
    // Binary mode keeps the written line ends as they are, and the enclosing block closes the
    // stream, so the file is complete before it is analysed.
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    const std::string line =
        "  0\r\nLINE\r\n  5\r\n2F\r\n330\r\n1F\r\n100\r\nAcDbEntity\r\n  8\r\nBIG\r\n100\r\n"
        "AcDbLine\r\n 10\r\n1.25\r\n 20\r\n2.5\r\n 30\r\n0.0\r\n 11\r\n3.75\r\n 21\r\n5.0\r\n 31\r\n"
        "0.0\r\n";
    const size_t count = (100u << 20) / line.size();
    for (size_t i = 0; i < count; ++i) out << line;
    out << "0\nENDSEC\n0\nEOF\n";
  }
  DxfInTables t;
  ASSERT_EQ(DxfInFileAnalyse(path, t), 0);
  // One LINE takes 133 bytes, so 104857600 / 133 gives 788403 records. Changing the text above
  // means changing this number.
  EXPECT_EQ(t.entities.records.size(), (100u << 20) / 133u);
  // Adds up each record with the heap its points and layer name reserve, by capacity rather than
  // size. The limit of 600 MB comes to about 798 bytes a record.
  size_t bytes = 0;
  for (const DxfInEntity& e : t.entities.records)
    bytes += sizeof e + e.points.capacity() * sizeof(DxfInPoint) + e.layer.capacity();
  EXPECT_LT(bytes, 6 * (100u << 20));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace exchange
