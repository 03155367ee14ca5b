// The screen definition compiler: the bytes of small drawings worked out
// record by record, the chord steps of arcs, the size limit of the dialogs'
// reader, and the reader loading what was written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/skin.h"
#include "display/draw/stroke_font.h"
#include "display/tests/display_test_support.h"
#include "display/input/input_state.h"
#include "display/views/view.h"
#include "display/views/world_screen_modes.h"
#include "macros/screens/menu_screen_compile.h"
#include "macros/screens/menu_screen_items.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/screen_services.h"
#include "store/tests/input_double.h"

namespace {

using display::PanelDefLine;
using display::PanelDefRecord;
using geometry::PointF;

std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

class ScreenDefTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    std::filesystem::create_directory_symlink(std::filesystem::path(QUELMAR_BIN_DIR) / "g_bmp",
                                              "g_bmp");
    ASSERT_EQ(display::SkinLoad(), 0);
    input_.okBox = [this](const char* text) { boxes_.push_back(text ? text : ""); };
    input_.Install();
  }

  void TearDown() override {
    display::SkinFree();
    DrawingTest::TearDown();
  }

  static void Pixels(PointF p, int16_t out[2]) {
    display::ViewWorldToScreen(display::kWorldToPixels, &p, out);
  }

  int16_t Store(int16_t kind, std::vector<float> rec, std::vector<int16_t> aux, int16_t colour = 7,
                int16_t pen = 1, int16_t style = 1, int16_t width = 0, int16_t flag = 0) {
    int16_t attrs[6] = {43, colour, pen, style, width, flag};
    rec.resize(store::kElementRecFloats);
    aux.resize(store::kElementAuxShorts);
    int16_t number = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &number), 0);
    return number;
  }

  int16_t Item(int16_t group, int16_t value, PointF at, const char* text, int16_t length,
               int16_t style, int16_t colour = 7) {
    macros::MenuScreenItem item;
    item.group = group;
    item.value = value;
    item.length = length;
    item.style = style;
    item.textLength = static_cast<int16_t>(std::strlen(text));
    std::memcpy(item.text, text, std::strlen(text));
    std::vector<int16_t> aux(store::kElementAuxShorts, 0);
    macros::MenuScreenItemEncode(item, reinterpret_cast<uint8_t*>(aux.data()));
    std::vector<float> rec;
    for (int k = 0; k < 5; ++k) {
      rec.push_back(at.x);
      rec.push_back(at.y);
    }
    return Store(store::kKindMenuItem, rec, aux, colour);
  }

  // A panel polyline over two corners.
  int16_t Panel(PointF a, PointF b, int16_t kind, int16_t direction, int16_t width, int16_t face,
                int16_t shadow) {
    std::vector<float> rec = {a.x, a.y, b.x, a.y, b.x, b.y, a.x, b.y, a.x, a.y};
    return Store(store::kKindPolyline, rec, {5}, face, static_cast<int16_t>(kind + 10), direction,
                 width, static_cast<int16_t>(face | (shadow << 8)));
  }

  // The drawing records of a compiled image.
  static std::vector<PanelDefLine> Lines(const std::vector<uint8_t>& bytes) {
    display::PanelDefHeader h;
    display::PanelDefHeaderDecode(bytes.data(), h);
    std::vector<PanelDefLine> lines;
    size_t at = static_cast<size_t>((h.pages[56] - 1) * 1024 + h.offsets[56] - 1);
    for (; at + 8 <= bytes.size(); at += 8) {
      PanelDefLine l;
      display::PanelDefLineDecode(bytes.data() + at, l);
      lines.push_back(l);
      if (l.kind == 0) break;
    }
    return lines;
  }

  storetest::InputDouble input_;
  std::vector<std::string> boxes_;
};

TEST_F(ScreenDefTest, EmptyDrawingIsAZeroHeaderWithoutEndRecord) {
  const macros::ScreenDefImage image = macros::ScreenDefBuild();
  EXPECT_EQ(image.bytes, std::vector<uint8_t>(342, 0));
  EXPECT_EQ(macros::ScreenDefCompile(" ", "EMPTY"), 0);
  const std::vector<uint8_t> file = FileBytes("EMPTY.ptn");
  ASSERT_GE(file.size(), 1024u + 342u);
  for (size_t k = 1024; k < file.size(); ++k) ASSERT_EQ(file[k], 0) << k;
}

TEST_F(ScreenDefTest, BlankNameWritesNothing) {
  Item(1, -1, {100, 100}, "OK", 4, 1);
  EXPECT_EQ(macros::ScreenDefCompile(" ", " "), 1);
  EXPECT_EQ(macros::ScreenDefCompile(" ", ""), 1);
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::current_path()) ||
              !std::filesystem::exists(".ptn"));
}

TEST_F(ScreenDefTest, SmallDrawingCompilesToTheRecordsWorkedOut) {
  // A message, an ending button, a panel with shadow, two lines meeting end
  // to start and a four-point polyline that is no panel.
  Item(1, -1, {300, 400}, "OK", 4, 1, 2);
  Item(0, 5, {100, 500}, "Hello", 6, 1, 9);
  Panel({200, 200}, {600, 450}, 2, 4, 5, 3, 8);
  Store(store::kKindLine, {50, 50, 250, 60}, {}, 5, 1, 2);
  Store(store::kKindLine, {250, 60, 400, 300}, {}, 5, 1, 1);
  Store(store::kKindPolyline, {10, 10, 20, 10, 20, 20, 10, 20}, {4});

  const macros::ScreenDefImage image = macros::ScreenDefBuild();
  EXPECT_EQ(image.endingButtons, 1);
  const std::vector<uint8_t>& got = image.bytes;

  // The expected file, built from the layout's tables.
  const float cw = store::CellWidth(), ch = store::CellHeight();
  auto cellRecord = [&](PointF at, int16_t value, int16_t length, int16_t colourCode,
                        const char* text) {
    int16_t p[2];
    Pixels(at, p);
    PanelDefRecord r;
    r.index = value;
    r.row = static_cast<int16_t>(p[1] / ch);
    r.column = static_cast<int16_t>(p[0] / cw);
    r.rect[0] = static_cast<int16_t>(r.column * cw);
    r.rect[1] = static_cast<int16_t>(r.row * ch);
    r.rect[2] = static_cast<int16_t>(r.rect[0] + length * cw);
    r.rect[3] = static_cast<int16_t>(r.rect[1] + ch);
    r.style = 1;
    r.colour = colourCode;
    r.textLength = length;
    std::memset(r.text, ' ', sizeof r.text);
    std::memcpy(r.text, text, std::strlen(text));
    return r;
  };
  std::vector<uint8_t> want(342, 0);
  display::PanelDefHeader h;
  auto position = [&](int index) {
    h.pages[index] = static_cast<int16_t>(1 + want.size() / 1024);
    h.offsets[index] = static_cast<int16_t>(want.size() % 1024 + 1);
  };
  auto record = [&](const PanelDefRecord& r) {
    want.resize(want.size() + 102);
    display::PanelDefRecordEncode(r, want.data() + want.size() - 102);
  };
  auto line = [&](int16_t code, uint8_t colour, uint8_t style, const int16_t p[2]) {
    want.resize(want.size() + 8);
    display::PanelDefLineEncode(PanelDefLine{code, colour, style, p[0], p[1]},
                                want.data() + want.size() - 8);
  };
  for (int g = -8; g <= 47; ++g) {
    position(g + 8);
    if (g == 0) record(cellRecord({100, 500}, 5, 6, 0, "Hello"));  // colour 9: code 0
    if (g == 1) record(cellRecord({300, 400}, -1, 4, 1, "OK"));    // colour 2: code 1
  }
  h.counts[8] = 1;
  h.counts[9] = 1;
  position(56);
  int16_t a[2], b[2], c[2], d[2], e[2];
  Pixels({200, 450}, a);  // left, top
  Pixels({600, 200}, b);  // right, bottom
  line(3, 3, 4, a);       // face colour, direction
  line(12, 8, 5, b);      // shadow colour, offset
  Pixels({50, 50}, c);
  Pixels({250, 60}, d);
  Pixels({400, 300}, e);
  line(3, 5, 2, c);
  line(2, 5, 2, d);
  line(2, 5, 1, e);  // no second move
  line(0, 0, 0, e);
  h.counts[56] = 3;
  display::PanelDefHeaderEncode(h, want.data());
  want.resize(want.size());
  // The end record carries zeros here; the layout leaves its rest open.
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.end() - 8),
            std::vector<uint8_t>(want.begin(), want.end() - 8));
  EXPECT_EQ(store::LeShortGet(got.data() + got.size() - 8), 0);

  // Written through the paged file and loaded by the dialogs' reader.
  ASSERT_EQ(macros::ScreenDefCompile(" ", "SMALL"), 1);
  const std::vector<uint8_t> file = FileBytes("SMALL.ptn");
  ASSERT_GE(file.size(), 1024 + got.size());
  EXPECT_TRUE(std::equal(got.begin(), got.end(), file.begin() + 1024));
}

TEST_F(ScreenDefTest, DialogsReaderLoadsTheTitledPanel) {
  macros::MenuScreenItem panel;
  panel.group = -8;
  panel.option[0] = 2;
  panel.option[1] = 3;
  panel.textLength = 4;
  panel.length = 4;  // a titled panel's length follows its text
  std::memcpy(panel.text, "Menu", 4);
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  macros::MenuScreenItemEncode(panel, reinterpret_cast<uint8_t*>(aux.data()));
  Store(store::kKindMenuItem, {100, 100, 100, 400, 500, 400, 500, 100, 100, 100}, aux);
  ASSERT_EQ(macros::ScreenDefCompile(" ", "TITLED"), 0);
  ASSERT_EQ(display::PanelDefOpen(macros::ScreenDefFolder(), "TITLED"), 0);
  int16_t l = 0, t = 0, r = 0, b = 0, length = 0, h = 0, v = 0;
  char title[81] = {};
  ASSERT_EQ(display::PanelDefHeaderRead(&l, &t, &r, &b, title, &length, &h, &v), 0);
  int16_t lo[2], hi[2];
  Pixels({100, 400}, lo);  // left, top
  Pixels({500, 100}, hi);  // right, bottom
  EXPECT_EQ(l, lo[0]);
  EXPECT_EQ(t, lo[1]);
  EXPECT_EQ(r, hi[0]);
  EXPECT_EQ(b, hi[1]);
  EXPECT_EQ(std::string(title, 4), "Menu");
  EXPECT_EQ(h, 2);
  EXPECT_EQ(v, 3);
}

TEST_F(ScreenDefTest, ArcChordsFollowTheScreenRadius) {
  struct Case {
    float r;
    float step;
  };
  const Case cases[] = {{7.9f, 90}, {8, 60},      {10, 60},      {16, 45},   {1023, 10},
                        {1024, 6},  {8191, 3.6f}, {20000, 1.5f}, {32768, 1}, {70000, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(macros::ScreenArcStepDegrees(c.r), c.step) << c.r;

  // A half circle of screen radius 10 is three chords of 60 degrees; one of
  // screen radius 70,000 is 180 chords.
  const float scale = display::ViewTableCurrent().scale[display::ViewTableCurrent().currentSlot];
  struct Arc {
    float screenRadius;
    size_t records;  // move, chords, end
  };
  for (const Arc& arc : {Arc{10, 1 + 3 + 1}, Arc{70000, 1 + 180 + 1}}) {
    const float radius = arc.screenRadius * scale / 3.0f;
    const int16_t n = Store(store::kKindArc, {500, 300, radius, 0, 180}, {});
    const std::vector<PanelDefLine> lines = Lines(macros::ScreenDefBuild().bytes);
    store::ElementDelete(1, n);
    if (arc.screenRadius == 10) {
      ASSERT_EQ(lines.size(), arc.records);
      EXPECT_EQ(lines[0].kind, 3);
      int16_t p[2];
      const double kDeg = 3.14159265358979 / 180;
      Pixels({static_cast<float>(500 + radius * std::cos(120 * kDeg)),
              static_cast<float>(300 + radius * std::sin(120 * kDeg))},
             p);
      EXPECT_EQ(lines[2].kind, 2);
      EXPECT_NEAR(lines[2].x, p[0], 1);
      EXPECT_NEAR(lines[2].y, p[1], 1);
    } else {
      // The chords of a huge arc leave the view; only those inside remain.
      EXPECT_LE(lines.size(), arc.records);
    }
  }
}

TEST_F(ScreenDefTest, PointsAreWrittenAsTheirMarksOnTop) {
  // A "+" of half-size 2m for pen kind 5 and an "X" of half-size 6m for pen
  // kind 3, m the mark unit in world units; the line under them comes first.
  const display::ViewTable& t = display::ViewTableCurrent();
  const float m =
      static_cast<float>(display::ScreenMetricsCurrent().interfaceScale) * t.scale[t.currentSlot];
  Store(store::kKindPoint, {400, 300}, {}, 4, 5);
  Store(store::kKindLine, {100, 100, 200, 100}, {}, 4);
  Store(store::kKindPoint, {500, 300}, {}, 4, 3);
  Store(store::kKindPoint, {600, 300}, {}, 4, 9);  // no mark
  const std::vector<PanelDefLine> lines = Lines(macros::ScreenDefBuild().bytes);
  std::vector<std::pair<PointF, PointF>> segments = {
      {{100, 100}, {200, 100}},
      {{400 - 2 * m, 300}, {400 + 2 * m, 300}},
      {{400, 300 - 2 * m}, {400, 300 + 2 * m}},
      {{500 - 6 * m, 300 - 6 * m}, {500 + 6 * m, 300 + 6 * m}},
      {{500 - 6 * m, 300 + 6 * m}, {500 + 6 * m, 300 - 6 * m}},
  };
  ASSERT_EQ(lines.size(), 2 * segments.size() + 1);
  for (size_t k = 0; k < segments.size(); ++k) {
    int16_t a[2], b[2];
    Pixels(segments[k].first, a);
    Pixels(segments[k].second, b);
    EXPECT_EQ(lines[2 * k].kind, 3);
    EXPECT_EQ(lines[2 * k].x, a[0]) << k;
    EXPECT_EQ(lines[2 * k].y, a[1]) << k;
    EXPECT_EQ(lines[2 * k + 1].kind, 2);
    EXPECT_EQ(lines[2 * k + 1].x, b[0]) << k;
    EXPECT_EQ(lines[2 * k + 1].y, b[1]) << k;
  }
  const macros::ScreenDefImage image = macros::ScreenDefBuild();
  display::PanelDefHeader h;
  display::PanelDefHeaderDecode(image.bytes.data(), h);
  EXPECT_EQ(h.counts[56], 3);  // the line and the two marked points
}

// A text element's record: direction, face length 0, alignment codes H and
// V, the text's length and bytes.
std::vector<int16_t> TextRecord(const char* text, int16_t direction, int16_t h, int16_t v) {
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  aux[0] = direction;
  aux[2] = h;
  aux[3] = v;
  aux[4] = static_cast<int16_t>(std::strlen(text));
  std::memcpy(aux.data() + 5, text, std::strlen(text));
  return aux;
}

TEST_F(ScreenDefTest, TextsAreWrittenAsTheirGlyphStrokesOrAsAMark) {
  // Texts tall on the screen become the strokes of their glyphs: grid point
  // k at ((k mod 15) e, (k div 15) e) from the character's origin, e = h / 16,
  // the origin moving on by the pitch; a centred text (H = 2) starts half of
  // (n - 1) pitch + width to the left, a middle one (V = 2) half a height
  // down. A text a few pixels tall is the "+" mark of half-size 6m.
  disptest::StrokeFontOpenFromProgram();
  ASSERT_EQ(display::StrokeFontHeaderGet().marker, display::kStrokeFontMarker);
  const display::ViewTable& t = display::ViewTableCurrent();
  const float scale = t.scale[t.currentSlot];
  const float h = 40 * scale, pitch = 50 * scale, width = 36 * scale;
  struct Case {
    float x, y;
    int16_t hCode, vCode;
    float startX, startY;  // the first character's origin
  };
  const Case cases[] = {
      {200, 300, 1, 1, 200, 300},
      {300, 500, 2, 2, 300 - (pitch + width) / 2, 500 - h / 2},
  };
  // The expected strokes, character by character, each end a line record
  // and each start that is not the last end a move before it; all solid, in
  // the text's colour.
  std::vector<PanelDefLine> want;
  int16_t at[2] = {-1, -1};
  auto segment = [&](PointF a, PointF b) {
    int16_t pa[2], pb[2];
    Pixels(a, pa);
    Pixels(b, pb);
    if (pa[0] != at[0] || pa[1] != at[1]) want.push_back(PanelDefLine{3, 4, 1, pa[0], pa[1]});
    want.push_back(PanelDefLine{2, 4, 1, pb[0], pb[1]});
    at[0] = pb[0];
    at[1] = pb[1];
  };
  const float e = h / 16;
  for (const Case& c : cases) {
    Store(store::kKindText, {c.x, c.y, h, width, pitch, h, 0, 0, 0},
          TextRecord("AB", 0, c.hCode, c.vCode), 4, 1, 2);
    int32_t position = 0;
    for (int k = 0; k < 2; ++k) {
      const int32_t code = display::SjisCharNext("AB", &position, 2);
      uint8_t strokes[display::kStrokeGlyphMax];
      int16_t count = 0;
      ASSERT_EQ(display::StrokeFontGlyphIo(1, code, strokes, &count), 0);
      ASSERT_GT(count, 1);
      bool down = false;
      PointF last{};
      for (int i = 0; i < count; ++i) {
        if (strokes[i] == 255) {
          down = false;
          continue;
        }
        const PointF p{c.startX + k * pitch + (strokes[i] % 15) * e,
                       c.startY + (strokes[i] / 15) * e};
        if (down) segment(last, p);
        last = p;
        down = true;
      }
    }
  }
  // Three pixels tall: the mark in its place, whatever its pen kind.
  Store(store::kKindText, {800, 300, 3 * scale, 3 * scale, 3 * scale, 3 * scale, 0, 0, 0},
        TextRecord("AB", 0, 1, 1), 4, 3);
  const float m = static_cast<float>(display::ScreenMetricsCurrent().interfaceScale) * scale;
  segment({800 - 6 * m, 300}, {800 + 6 * m, 300});
  segment({800, 300 - 6 * m}, {800, 300 + 6 * m});

  const macros::ScreenDefImage image = macros::ScreenDefBuild();
  const std::vector<PanelDefLine> lines = Lines(image.bytes);
  ASSERT_EQ(lines.size(), want.size() + 1);
  for (size_t k = 0; k < want.size(); ++k) {
    EXPECT_EQ(lines[k].kind, want[k].kind) << k;
    EXPECT_EQ(lines[k].colourA, want[k].colourA) << k;
    EXPECT_EQ(lines[k].colourB, want[k].colourB) << k;
    EXPECT_EQ(lines[k].x, want[k].x) << k;
    EXPECT_EQ(lines[k].y, want[k].y) << k;
  }
  EXPECT_EQ(lines.back().kind, 0);
  display::PanelDefHeader header;
  display::PanelDefHeaderDecode(image.bytes.data(), header);
  EXPECT_EQ(header.counts[56], 3);  // one count a text, however many strokes
}

TEST_F(ScreenDefTest, ItemColoursMapToTheirCodes) {
  const int16_t expect[] = {0, 4, 1, 5, 2, 6, 3, 7, 0};
  for (int16_t colour = 0; colour <= 8; ++colour)
    EXPECT_EQ(macros::ScreenColourCode(colour), expect[colour]) << colour;
}

TEST_F(ScreenDefTest, EndingButtonsAreCounted) {
  EXPECT_EQ(macros::ScreenDefCompile(" ", "NONE"), 0);
  Item(3, 2, {100, 100}, "Choice", 6, 1);  // a choice: positive value
  Item(-2, -1, {100, 200}, "", 6, 1);      // a field: no button
  EXPECT_EQ(macros::ScreenDefCompile(" ", "NONE"), 0);
  Item(1, -1, {100, 300}, "End", 6, 1);
  EXPECT_EQ(macros::ScreenDefCompile(" ", "ONE"), 1);
}

TEST_F(ScreenDefTest, DefinitionBeyondWhatTheReaderLoadsIsRefused) {
  // 1,024 + 342 + 102 n bytes pass 48,000 from n = 458.
  for (int k = 0; k < 458; ++k) Item(0, 1, {static_cast<float>(10 + k), 100}, "Text", 4, 1);
  EXPECT_EQ(macros::ScreenDefCompile(" ", "BIG"), -1);
  EXPECT_FALSE(std::filesystem::exists("BIG.ptn"));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("too large"), std::string::npos);
}

}  // namespace
