// The enhanced metafile of a metafile context: its header, one record per
// drawing call with the pen and brush it was made with, and the closing
// record, read back record by record here and by an independent converter
// (emf2svg-conv), whose SVG holds the same polylines.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/tests/ui/ui_fixture.h"
#include "platform/ui/gdi.h"
#include "platform/ui/metafile_emf.h"

namespace platform::ui::testing {
namespace {

using MetafileEmf = UiTest;

// Draws a zigzag, a line and a filled box into a metafile context and checks the resulting EMF
// bytes twice. Records cuts the bytes into EmfRecord values, from which the test reads header,
// pen, brush and polyline fields by offset. The same bytes then go through a temporary file to the
// external converter, and its SVG text is searched for the same points. The bytes are taken while
// the context is still open, before MetafileClose turns it into a picture.
struct EmfRecord {
  uint32_t type = 0;
  std::string body;  // the bytes after type and size
  // Little-endian read. Offsets count from the body, 8 less than in the whole record: the
  // signature at record offset 40 is U32(32).
  uint32_t U32(size_t at) const {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
      v |= static_cast<uint32_t>(static_cast<uint8_t>(body[at + k])) << (8 * k);
    return v;
  }
  int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
};

// Splits the bytes into records; empty when a size does not fit.
std::vector<EmfRecord> Records(const std::string& bytes) {
  std::vector<EmfRecord> out;
  size_t at = 0;
  while (at + 8 <= bytes.size()) {
    EmfRecord r;
    auto u = [&](size_t p) {
      uint32_t v = 0;
      for (int k = 0; k < 4; ++k)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[p + k])) << (8 * k);
      return v;
    };
    r.type = u(at);
    const uint32_t size = u(at + 4);
    // A size below 8 would underflow the substr length, and a size of 0 would keep the loop on the
    // same record for ever.
    if (size < 8 || size % 4 != 0 || at + size > bytes.size()) return {};
    r.body = bytes.substr(at + 8, size - 8);
    out.push_back(r);
    at += size;
  }
  // One to seven stray bytes after the last record also void the result.
  return at == bytes.size() ? out : std::vector<EmfRecord>{};
}

TEST_F(MetafileEmf, EveryCallBecomesARecordWithItsPen) {
  const Hdc meta = MetafileDcCreate(Rect{0, 0, 400, 200});
  const Hgdi red = PenCreate(PenStyle::Solid, 3, Rgb(255, 0, 0));
  const Hgdi kept = ObjectSelect(meta, red);
  const Point zigzag[4] = {{10, 190}, {100, 10}, {200, 190}, {390, 10}};
  Polyline(meta, zigzag, 4);
  MoveTo(meta, 0, 100);
  LineTo(meta, 400, 100);
  const Hgdi fill = BrushCreate(Rgb(0, 0, 255));
  FillRect(meta, Rect{20, 20, 60, 50}, fill);
  // Puts the first pen back so that red is no longer selected when it is deleted.
  ObjectSelect(meta, kept);
  const std::string emf = MetafileEmfBytes(meta);
  const Hgdi picture = MetafileClose(meta);
  ObjectDelete(picture);
  ObjectDelete(red);
  ObjectDelete(fill);

  const std::vector<EmfRecord> records = Records(emf);
  // Guards front() and back() below, which need a non-empty vector.
  ASSERT_GE(records.size(), 4u);
  const EmfRecord& header = records.front();
  EXPECT_EQ(header.type, 1u);
  EXPECT_EQ(header.U32(32), 0x464D4520u) << "the signature";
  EXPECT_EQ(header.U32(40), emf.size()) << "the byte count";
  EXPECT_EQ(header.U32(44), records.size()) << "the record count";
  EXPECT_EQ(header.I32(8), 399) << "bounds: right, inclusive";
  EXPECT_EQ(header.I32(12), 199);
  EXPECT_EQ(records.back().type, 14u) << "the end record";

  // The polylines with their points, after a 3-pixel red pen.
  std::vector<std::vector<int32_t>> polylines;
  bool redPen = false;
  bool blueFill = false;
  for (const EmfRecord& r : records) {
    // Type 38 creates a pen: style at 4, width at 8, colour at 16. Colours hold red in the low
    // byte, so 0x0000FF is red and 0xFF0000 in the brush record (type 39) is blue.
    if (r.type == 38 && r.U32(4) == 0 && r.I32(8) == 3 && r.U32(16) == 0x0000FF) redPen = true;
    if (r.type == 39 && r.U32(4) == 0 && r.U32(8) == 0xFF0000) blueFill = true;
    if (r.type != 4) continue;
    std::vector<int32_t> xy;
    // A polyline body is 16 bytes of bounds, the point count, then 8 bytes a point: point 1 has x
    // at 28 and y at 32.
    for (uint32_t k = 0; k < r.U32(16); ++k) {
      xy.push_back(r.I32(20 + 8 * k));
      xy.push_back(r.I32(24 + 8 * k));
    }
    polylines.push_back(xy);
  }
  EXPECT_TRUE(redPen);
  EXPECT_TRUE(blueFill);
  // MoveTo with LineTo is expected as a two-point polyline, hence two.
  ASSERT_EQ(polylines.size(), 2u);
  EXPECT_EQ(polylines[0], (std::vector<int32_t>{10, 190, 100, 10, 200, 190, 390, 10}));
  EXPECT_EQ(polylines[1], (std::vector<int32_t>{0, 100, 400, 100}));

  // The independent converter reads it and draws the same polylines.
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string in = (dir / "quelmar_emf_test.emf").string();
  const std::string out = (dir / "quelmar_emf_test.svg").string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // converter opens it.
  std::ofstream(in, std::ios::binary) << emf;
  // Removes an SVG left by an earlier run, which could otherwise satisfy the searches below.
  std::remove(out.c_str());
  const std::string command = "emf2svg-conv -i " + in + " -o " + out + " > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "emf2svg-conv (scripts/setup.sh installs it)";
  std::ifstream svgFile(out);
  const std::string svg((std::istreambuf_iterator<char>(svgFile)),
                        std::istreambuf_iterator<char>());
  EXPECT_NE(
      svg.find("M 10.0000,190.0000 L 100.0000,10.0000 L 200.0000,190.0000 L 390.0000,10.0000"),
      std::string::npos)
      << svg;
  EXPECT_NE(svg.find("M 0.0000,100.0000 L 400.0000,100.0000"), std::string::npos) << svg;
  std::remove(in.c_str());
  std::remove(out.c_str());
}

TEST_F(MetafileEmf, OnlyAnOpenMetafileContextHasOne) {
  const Hdc memory = MemoryDcCreate(0);
  EXPECT_TRUE(MetafileEmfBytes(memory).empty());
  DcDelete(memory);
  EXPECT_TRUE(MetafileEmfBytes(0).empty());
}

}  // namespace
}  // namespace platform::ui::testing
