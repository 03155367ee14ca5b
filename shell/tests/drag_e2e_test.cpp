// End-to-end runs of the mouse drags: each script of
// editing/tests/e2e/drag_*.txt draws a few lines by typed coordinates, runs
// the drag commands by their typed names and drives the mouse (moves,
// clicks, the middle button with Ctrl) at measured pixels (5.99 pixels a
// unit, the origin at (38,624)), and quits without saving. The work file it
// leaves is read with the store library; the group link file "$$temp.gbk"
// by its 20-byte records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/commands/command_table.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

namespace shell {
namespace drag_e2e_cases {
namespace {

namespace fs = std::filesystem;

// Three parent_path steps climb from the test data folder to the one that holds editing/. A
// trailing slash in QUELMAR_TEST_DATA would use up one of the steps.
const fs::path kScripts =
    fs::path(QUELMAR_TEST_DATA).parent_path().parent_path().parent_path() / "editing/tests/e2e";

// Plain copy of what the checks need from one stored element. The four coordinates are the first
// four reals of its record whatever the kind; Line reads them as two ends, the text case takes x1
// alone.
struct Element {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t group = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct DragRun {
  std::vector<Element> all;
  // Kept as raw bytes, so a check must know the size before it reads at an offset.
  std::vector<uint8_t> links;  // "$$temp.gbk"

  // The line with these ends (either direction, within tol); null when none.
  const Element* Line(float x1, float y1, float x2, float y2, float tol = 0.2f) const {
    // The tolerance applies to each coordinate separately. The default 0.2 is a little over one
    // pixel (1 / 5.99 = 0.167 units), so a result rounded to the next pixel still matches.
    auto near = [tol](float a, float b) { return std::fabs(a - b) <= tol; };
    // The first match in visit order wins. The pointer refers into all, so it holds only while
    // that vector is unchanged.
    for (const Element& e : all) {
      if (e.kind != store::kKindLine) continue;
      if ((near(e.x1, x1) && near(e.y1, y1) && near(e.x2, x2) && near(e.y2, y2)) ||
          (near(e.x1, x2) && near(e.y1, y2) && near(e.x2, x1) && near(e.y2, y1)))
        return &e;
    }
    return nullptr;
  }
  int Count(int16_t kind) const {
    int n = 0;
    for (const Element& e : all) n += e.kind == kind;
    return n;
  }
  std::string Describe() const {
    std::ostringstream out;
    for (const Element& e : all)
      out << "#" << e.number << " kind " << e.kind << " group " << e.group << ": " << e.x1 << ","
          << e.y1 << " " << e.x2 << "," << e.y2 << "\n";
    out << "links: " << links.size() << " bytes\n";
    return out.str();
  }
};

class DragEndToEnd : public programrun::ProgramRunTest {
 protected:
  DragEndToEnd() : ProgramRunTest("drag") {}

  DragRun RunScript(const std::string& script) {
    DragRun run;
    // The callback fills run.all during the visit, while the call's return value is the content of
    // the file named last.
    run.links = ScriptRunVisit(
        kScripts / script,
        [&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
          Element e;
          e.number = n;
          e.kind = kind;
          e.group = sc.attrs[store::kAttrGroup];
          e.x1 = sc.rec[0];
          e.y1 = sc.rec[1];
          e.x2 = sc.rec[2];
          e.y2 = sc.rec[3];
          run.all.push_back(e);
        },
        "$$temp.gbk");
    return run;
  }
};

struct ScriptCase {
  const char* script;
  // Returns void because the ASSERT_ macros need it; a failed one leaves only this function, which
  // is why the test calls it last.
  std::function<void(const DragRun&)> check;
};

class DragScript : public DragEndToEnd, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(DragScript, LeavesTheWorkFileAsTheDragsSay) {
  const DragRun run = RunScript(GetParam().script);
  // Must stand before the check, so that each failure in it prints the elements found.
  SCOPED_TRACE(run.Describe());
  GetParam().check(run);
}

// Pixel (x, y) as world coordinates.
float Wx(int x) { return (x - 38) / 5.99f; }
// Pixel rows grow downward and world y upward, hence the reversed difference: row 504 gives 120 /
// 5.99 = 20.03.
float Wy(int y) { return (624 - y) / 5.99f; }

const ScriptCase kCases[] = {
    {"drag_move.txt",
     [](const DragRun& r) {
       ASSERT_EQ(r.Count(store::kKindLine), 1);
       // 30 and 60 pixels, so the line is expected from (5.01, 10.02) to (15.01, 10.02).
       const float dx = Wx(98) - Wx(68), dy = Wy(564) - Wy(624);
       EXPECT_NE(r.Line(dx, dy, 10 + dx, dy), nullptr) << "moved from the pick to the click";
     }},
    {"drag_turn.txt",
     [](const DragRun& r) {
       ASSERT_EQ(r.Count(store::kKindLine), 1);
       // The angle is typed and not measured in pixels, so a tight tolerance is possible.
       EXPECT_NE(r.Line(0, 0, 0, 10, 0.01f), nullptr) << "turned by the typed 90 degrees";
     }},
    {"drag_copy.txt",
     [](const DragRun& r) {
       ASSERT_EQ(r.Count(store::kKindLine), 2);
       EXPECT_NE(r.Line(0, 0, 10, 0), nullptr) << "the source stays";
       EXPECT_NE(r.Line(0, Wy(504), 10, Wy(504)), nullptr) << "the copy";
     }},
    {"drag_group.txt",
     [](const DragRun& r) {
       EXPECT_NE(r.Line(0, 0, 10, 0, 0.01f), nullptr) << "the anchor back at its first place";
       EXPECT_NE(r.Line(0, 5, 10, 5, 0.01f), nullptr) << "its group with it";
       // Stops here on another size, as the reads below reach up to byte 39.
       ASSERT_EQ(r.links.size(), 40u) << "record 0 and one link";
       EXPECT_EQ(store::LeShortGet(r.links.data()), 1) << "record 0 holds n";
       const Element* anchor = r.Line(0, 0, 10, 0, 0.01f);
       ASSERT_NE(anchor, nullptr);
       EXPECT_EQ(store::LeShortGet(r.links.data() + 20), anchor->number);
       EXPECT_EQ(store::LeShortGet(r.links.data() + 22), anchor->group);
       // The four floats of record 1 follow its two shorts, 4 bytes into the record.
       const float segment[4] = {
           store::LeFloatGet(r.links.data() + 24), store::LeFloatGet(r.links.data() + 28),
           store::LeFloatGet(r.links.data() + 32), store::LeFloatGet(r.links.data() + 36)};
       EXPECT_NEAR(segment[0], 0, 1e-4) << "the first drag's segment";
       EXPECT_NEAR(segment[2], 10, 1e-4);
     }},
    {"drag_text.txt",
     [](const DragRun& r) {
       // Also guards xs[0] and xs[1] below, which are expected in visit order at 10.02 and 20.03.
       ASSERT_EQ(r.Count(store::kKindText), 2) << "three stamps, the last taken back";
       std::vector<float> xs;
       for (const Element& e : r.all)
         if (e.kind == store::kKindText) xs.push_back(e.x1);
       EXPECT_NEAR(xs[0], Wx(98), 0.2);
       EXPECT_NEAR(xs[1], Wx(158), 0.2);
     }},
    {"drag_outline.txt",
     [](const DragRun& r) {
       ASSERT_EQ(r.Count(store::kKindLine), 8)
           << "the square and one offset; the cancelled one went";
       // The drag is (42.07, 2.00). The lower edge of the outward square, -2 to 22, is then
       // expected at x 40.07 to 64.07 and y 0.00; the inward one at x 44.07 to 60.07 and y 4.00.
       const float dx = Wx(278) - Wx(26), dy = Wy(624) - Wy(636);
       // Offset by 2 to one side or the other of the traced direction.
       const bool outward = r.Line(-2 + dx, -2 + dy, 22 + dx, -2 + dy, 0.3f) != nullptr;
       const bool inward = r.Line(2 + dx, 2 + dy, 18 + dx, 2 + dy, 0.3f) != nullptr;
       EXPECT_TRUE(outward || inward) << "the offset square dragged to the click";
     }},
};

INSTANTIATE_TEST_SUITE_P(Drags, DragScript, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info) {
                           std::string name = info.param.script;
                           // GoogleTest takes no dots in a test name, so the extension goes:
                           // "drag_move.txt" becomes "dragXmove". Names must stay unique after
                           // this.
                           name = name.substr(0, name.find('.'));
                           for (char& ch : name)
                             if (ch == '_' || ch == '-') ch = 'X';
                           return name;
                         });

}  // namespace
}  // namespace drag_e2e_cases
}  // namespace shell
