// The input steps driven by scripted input in a real main window: a small
// command table written by the test (typed names, point commands, function
// keys, a popup entry, a menu-bar item and the messages the steps show), or
// the program's own compiled tables for tests of commands that show its
// messages; a fresh drawing with one view at one unit a pixel, and helpers
// to store elements, find their screen positions and read the values a step
// returns.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "files/interface_file.h"
#include "geometry/values/value_decode.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_pane.h"
#include "macros/variables/pattern_variables.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"
#include "shell/commands/command_reader.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "shell/environment.h"
#include "shell/highlight.h"
#include "shell/input/input_state.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/input/pick_values.h"
#include "shell/input/popup_menu.h"
#include "shell/input/prompt_line.h"
#include "shell/startup.h"
#include "shell/tests/table_fixture.h"
#include "store/elements/element_ops.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell::testing {

namespace ui = platform::ui;

// Record numbers of the test table.
struct StepTable {
  int16_t menuLine = 0;          // menu bar item (1, 2, 1)
  int16_t popupZoom = 0;         // popup entry (2, 1, 2), result mode 1
  int16_t typedLine = 0;         // typed "line" (1, 2, 1) with two message lines
  int16_t typedNumber = 0;       // typed "num" (6, 1, 1), result mode 5
  int16_t pointCommand[6] = {};  // chain 5: "pt" .. "pr", (1, 1, 1..6)
  int16_t keyCommand[7] = {};    // chain 6: positions 1..7, (6, 2, 1..7)
};

class StepTest : public ::testing::Test {
 public:
  // Calls of the test's page handler.
  static inline int calls = 0;

 protected:
  void SetUp() override {
    HandlersRegister();
    CommandTableReset();
    EnvironmentReset();
    CommandReaderReset();
    PromptLineReset();
    PopupMenuReset();
    InputStateReset();
    InputStepsReset();
    HighlightReset();
    CommandInstallHistoryReset();
    PageHandlerOverride(nullptr);
    files::InterfaceFileReset();
    macros::MacroState() = macros::MacroStateRecord{};
    macros::MacroTextReset();
    display::ViewTableReset();
    display::ScreenPaletteReset();
    display::DrawAttrsReset();
    display::PickStateReset();
    display::ValueCodesReset();
    if (ProgramTables()) {
      ProgramTablesCopy();
    } else {
      table_ = TableWrite();
    }
    ASSERT_EQ(TableOpen(), 0);
    ASSERT_EQ(store::ValueHeapControl(store::kHeapCreate), 0);
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(MainWindowClassRegister(0), 1);
    ASSERT_EQ(MainWindowCreate(0, ui::SW_SHOWNORMAL), 1);
    ui::MessagePumpFor(30);
    display::PickStateReset();
    display::ViewLayoutArrange(1);
    float box[4] = {0, 0, 1000, 600}, scale = 0;
    display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
    display::ViewSelect(1);
    CommandStateSwitch(0);
    CommandStateSwitch(1);  // the main loop's own install: depth 1
    calls = 0;
    PromptLineShow(0);
  }
  void TearDown() override {
    PageHandlerOverride(nullptr);
    CommandStateSwitch(0);
    MainWindowReset();
    store::WorkFilesReset();
    store::ValueHeapControl(store::kHeapClose);
    CommandTableReset();
  }

  // True to open the program's compiled command table and message file
  // (built into QUELMAR_BIN_DIR) instead of the small table below; table_
  // then holds no record numbers.
  virtual bool ProgramTables() const { return false; }

  void ProgramTablesCopy() {
    for (const char* ext : {".tbl", ".mes"}) {
      const std::string name = std::string("zive-venq") + ext;
      std::error_code error;
      std::filesystem::copy_file(std::filesystem::path(QUELMAR_BIN_DIR) / name,
                                 std::filesystem::path(folder_.Path()) / name, error);
      ASSERT_FALSE(error) << name << ": " << error.message();
    }
  }

  StepTable TableWrite() {
    TableBuilder t;
    StepTable r;
    auto triple = [&t](int16_t n, int16_t page, int16_t group, int16_t item) {
      t.Record(n).page = page;
      t.Record(n).group = group;
      t.Record(n).item = item;
    };
    r.menuLine = t.Add(1, "Line(l)");
    triple(r.menuLine, 1, 2, 1);
    t.Chain(1, {r.menuLine});
    r.popupZoom = t.Add(4, "Zoom in", {"Zoom where"});
    t.Record(r.popupZoom).lineValueCounts[0] = -1;
    triple(r.popupZoom, 2, 1, 2);
    t.Record(r.popupZoom).resultMode = 1;
    r.typedLine = t.Add(5, "line", {"Start point", "End point"});
    triple(r.typedLine, 1, 2, 1);
    t.Record(r.typedLine).lineValueCounts[0] = 1;
    t.Record(r.typedLine).lineValueCounts[1] = -1;
    r.typedNumber = t.Add(5, "num");
    triple(r.typedNumber, 6, 1, 1);
    t.Record(r.typedNumber).resultMode = 5;
    t.Chain(7, {r.typedLine, r.typedNumber});
    const char* names[6] = {"pt", "pd", "px", "pm", "pe", "pr"};
    std::vector<int16_t> points;
    for (int16_t i = 0; i < 6; ++i) {
      r.pointCommand[i] = t.Add(5, names[i]);
      triple(r.pointCommand[i], 1, 1, static_cast<int16_t>(i + 1));
      t.Record(r.pointCommand[i]).stepCodes[0] = 10;  // one pick
      t.Record(r.pointCommand[i]).lineValueCounts[0] = 1;
      points.push_back(r.pointCommand[i]);
    }
    t.Chain(5, points);
    std::vector<int16_t> keys;
    for (int16_t i = 0; i < 7; ++i) {
      r.keyCommand[i] = t.Add(5, "Key" + std::to_string(i + 1));
      triple(r.keyCommand[i], 6, 2, static_cast<int16_t>(i + 1));
      keys.push_back(r.keyCommand[i]);
    }
    t.Chain(6, keys);
    std::vector<int16_t> messages = {
        t.Add(5, "cmdig",
              {"pt  point", "pd  distance", "px  cross", "pm  middle", "pe  element", "pr  ratio"}),
        t.Add(5, "dslay", {"a", "b", "c", "Num[  "}),
        t.Add(5, "qinput1", {"Number"}),
        t.Add(5, "qmenu3", {"Window"}),
        t.Add(5, "qwinpop1", {"Ruler on"}),
        t.Add(5, "sscom", {"List"}),
        t.Add(5, "qe6ver", {"PNT"}),
        t.Add(5, "vdslay1", {"Status"}),
        t.Add(5, "qtype1", {"[G1]", "[G2]"}),
        t.Add(5, "qtextcut", {"The text was cut to 255 characters."}),
        t.Add(5, "qnumber1", {"Type a number here, then press Enter."})};
    for (int i = 1; i <= 7; ++i)
      messages.push_back(t.Add(5, "qqmes-" + std::to_string(i), {"Question " + std::to_string(i)}));
    t.Chain(8, messages);
    t.Chain(12, {t.Add(5, "qcpick1", {"Which way?"})});
    t.Chain(15, {t.Add(5, "vinit1", {"NEW."})});
    t.Write(folder_.Path());
    return r;
  }

  // Stores a line of work file 1; its element number.
  static int16_t LineStore(float x1, float y1, float x2, float y2) {
    store::ElementScratchBuffers s;
    const float g[4] = {x1, y1, x2, y2};
    std::copy(g, g + 4, s.rec);
    s.aux[0] = 0;
    const int16_t attrs[6] = {43, 7, 1, 1, 0, 0};
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, 2, attrs, s.rec, s.aux, &n), 0);
    display::PieceExtentFlagSet();
    display::PieceExtent(1);
    return n;
  }

  // Client pixel of a world point in view 1.
  static std::string At(float x, float y) {
    display::ViewSelect(1);
    geometry::PointF w{x, y};
    int16_t s[2];
    display::ViewWorldToScreen(1, &w, s);
    return std::to_string(s[0]) + " " + std::to_string(s[1]);
  }

  static void Script(const std::string& text) {
    std::string error;
    ASSERT_EQ(ui::ScriptAppend(text, &error), 0) << error;
  }

  static std::vector<int16_t> Elements(store::ValueHandle list) {
    std::vector<int16_t> out;
    for (int16_t i = 1; i <= store::ValueCount(list); ++i) {
      int16_t file = 0, element = 0;
      store::ValueElementRef(store::ValueListItems(list, i, i), file, element);
      out.push_back(element);
    }
    return out;
  }

  static std::vector<geometry::PointF> Points(store::ValueHandle list) {
    std::vector<geometry::PointF> out;
    for (int16_t i = 1; i <= store::ValueCount(list); ++i) {
      int16_t kind = 0;
      int16_t info[store::kValueGeometryInfoShorts] = {};
      float coords[store::kValueGeometryFloats] = {};
      geometry::ValueGeometryGet(store::ValueListItems(list, i, i), kind, info, coords);
      out.push_back({coords[0], coords[1]});
    }
    return out;
  }

  static int Beeps(const std::vector<ui::ScriptLogEntry>& log) {
    int n = 0;
    for (const auto& e : log) n += e.kind == "beep";
    return n;
  }

  // Installs the command of a typed name as the running one (nested on the
  // main loop's install), as the reader and the dispatcher do.
  static void Install(const char* name) {
    char line[kReaderLineMax + 1] = {};
    std::snprintf(line, sizeof line, "%s", name);
    int16_t length = static_cast<int16_t>(std::strlen(line)), record = 0, result = 0, level = 0;
    float number = 0;
    CommandAnalyse(kReaderLineEnded, kChainTypedNames, 0, line, &length, &record, &number, &result,
                   &level);
    ASSERT_EQ(result, 1) << name;
    CommandStateSwitch(1);
  }

  TempFolder folder_;
  StepTable table_;
};

}  // namespace shell::testing
