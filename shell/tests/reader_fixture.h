// A small command table with a menu bar (a submenu, a separator, two items),
// popup entries, typed names and a function-key chain, written and opened by
// the test in a fresh folder, with the shell's reader, menus and prompt line
// reset around it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/views/ruler.h"
#include "macros/variables/pattern_variables.h"
#include "plot/output/plot_spool.h"
#include "shell/hooks/child_programs.h"
#include "shell/commands/dispatcher.h"
#include "shell/commands/command_reader.h"
#include "shell/environment.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/commands/menus.h"
#include "shell/input/popup_menu.h"
#include "shell/input/prompt_line.h"
#include "shell/startup.h"
#include "shell/tests/table_fixture.h"
#include "shell/commands/toolbar.h"
#include "shell/input/input_state.h"

namespace shell::testing {

struct ReaderTable {
  int16_t file = 0, open = 0, save = 0, line = 0, separator = 0, circle = 0;
  int16_t zoomIn = 0, zoomOut = 0, undo = 0, typedLine = 0, typedCircle = 0, typedLong = 0,
          keyLine = 0;
};

inline void Triple(TableBuilder& t, int16_t n, int16_t page, int16_t group, int16_t item) {
  t.Record(n).page = page;
  t.Record(n).group = group;
  t.Record(n).item = item;
}

// Records in table order: menus (levels 1-2), popups (level 4), the rest (level 5).
inline ReaderTable ReaderTableWrite(TableBuilder& t, const std::string& folder) {
  ReaderTable r;
  r.file = t.Add(1, "File");
  r.open = t.Add(2, "Open(o)");
  r.save = t.Add(2, "Save(s)");
  r.line = t.Add(1, "Line(l)");
  r.separator = t.Add(1, "");
  r.circle = t.Add(1, "Circle(ci)");
  Triple(t, r.file, kSubmenuPage, 0, 0);
  Triple(t, r.open, 5, 1, 1);
  Triple(t, r.save, 5, 1, 2);
  Triple(t, r.line, 1, 1, 1);
  Triple(t, r.circle, 1, 1, 2);
  t.Record(r.separator).key[0] = 0;
  t.Chain(1, {r.file, r.line, r.separator, r.circle});
  t.Record(r.open).next = r.save;
  r.zoomIn = t.Add(4, "Zoom in");
  r.zoomOut = t.Add(4, "Zoom out");
  Triple(t, r.zoomIn, 2, 1, 2);
  Triple(t, r.zoomOut, 2, 1, 3);
  r.undo = t.Add(4, "Undo");
  Triple(t, r.undo, 0, 5, 3);
  r.typedLine = t.Add(5, "line");
  r.typedCircle = t.Add(5, "circle(ci)");
  r.typedLong = t.Add(5, "abcdefghijkl");
  Triple(t, r.typedLine, 1, 1, 1);
  Triple(t, r.typedCircle, 1, 1, 2);
  Triple(t, r.typedLong, 1, 2, 1);
  t.Chain(7, {r.typedLine, r.typedCircle, r.typedLong});
  r.keyLine = t.Add(5, "Line");
  Triple(t, r.keyLine, 1, 1, 1);
  t.Chain(6, {r.keyLine});
  std::vector<int16_t> keys = {
      t.Add(5, "qwinpop1",
            {"Ruler on", "Ruler off", "a1", "a2", "a3", "b1", "b2", "b3", "c1", "c2", "c3"}),
      t.Add(5, "qcmanl1", {"Easy order"}),
      t.Add(5, "qmenu2", {"Macro"}),
      t.Add(5, "qmenu3", {"Window"}),
      t.Add(5, "qsconf1", {"Circle", "circle"}),
      t.Add(5, "qsconf2", {"nothing1", "nothing2"})};
  auto startup = t.AddStartupKeys();
  keys.insert(keys.end(), startup.begin(), startup.end());
  t.Chain(8, keys);
  t.Write(folder);
  return r;
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HandlersRegister();
    CommandTableReset();
    EnvironmentReset();
    CommandReaderReset();
    PromptLineReset();
    MenusReset();
    PopupMenuReset();
    ChildProgramsReset();
    CommandInstallHistoryReset();
    InputStateReset();
    display::RulerReset();
    plot::PlotSpoolReset();
    ToolbarReset();
    InputStepKindSet(0);
    macros::MacroState() = macros::MacroStateRecord{};
    table_ = ReaderTableWrite(builder_, folder_.Path());
    ASSERT_EQ(TableOpen(), 0);
  }
  void TearDown() override {
    MainWindowReset();
    CommandTableReset();
    // A test that plays or records a macro leaves no macro running for the
    // next one (the size bar, for one, is not drawn while a macro runs).
    macros::MacroState() = macros::MacroStateRecord{};
  }

  std::string Prompt() const { return PromptLineTextGet(); }

  TempFolder folder_;
  TableBuilder builder_;
  ReaderTable table_;
};

}  // namespace shell::testing
