// The fixture of the pattern-variable tests: a fresh drawing shown in size
// 1, empty variable lists, lines made in a given size (and grouped under a
// master element), records appended as the definition commands append them,
// and the message boxes collected.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/skin.h"
#include "macros/variables/pattern_variables.h"
#include "macros/tests/macro_fixture.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_params.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"

namespace vartest {

using geometry::PointF;

// Gives each variable test a known start and puts the global state back afterwards. SetUp clears
// the variable lists, tables and dialog script, loads the skin and collects message boxes in
// memory; TearDown undoes this before the base fixture closes. Tests draw lines with SizedLine,
// link them to records through Append, then read names, values and end points back. Lists, rows
// and indexes are counted from 1 in these helpers.
class VarTest : public macrotest::MacroTest {
 protected:
  void SetUp() override {
    MacroTest::SetUp();
    macros::PatternVariablesReset();
    macros::VarTablesReset();
    macros::VarApplyAllReset();
    macros::VarFormulaLookupRegister(true);
    display::PanelDialogScriptReset();
    store::DrawAttrsCurrent().size = 1;
    // The panel is painted with the skin's pictures.
    const std::filesystem::path here = std::filesystem::current_path();
    // The skin is loaded with the program folder as current directory; the test's own folder is
    // put back after it, since tests read and write files by relative path.
    std::filesystem::current_path(QUELMAR_BIN_DIR);
    display::SkinReset();
    ASSERT_EQ(display::SkinLoad(), 0);
    std::filesystem::current_path(here);
    input_.messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(text ? text : "");
      titles_.push_back(title ? title : "");
      return boxAnswer_;
    };
    // Comes after the handler is set, so that the installed input already has it.
    input_.Install();
  }
  void TearDown() override {
    macros::VarFormulaLookupRegister(false);
    macros::PatternVariablesReset();
    display::SkinFree();
    display::SkinReset();
    display::PanelDialogScriptReset();
    MacroTest::TearDown();
  }

  // A line in the size; grouped under `master` when that is not 0.
  static int16_t SizedLine(int16_t size, float x1, float y1, float x2, float y2,
                           int16_t master = 0) {
    const int16_t before = store::DrawAttrsCurrent().size;
    const int16_t n = Line(x1, y1, x2, y2);
    int16_t kind = 0;
    uint8_t raw[32];
    // The whole entry is read first and written back, so the fields not changed here keep their
    // values.
    store::ElementEntryRawIo(1, store::kEntryRead, n, &kind, raw);
    raw[2] = static_cast<uint8_t>(size);
    // A master of -1 makes the line its own master, as its number is not known before it is drawn;
    // the other sizes are then grouped under the number returned.
    store::LeShortPut(raw + 18, master == -1 ? n : master);
    store::ElementEntryRawIo(1, store::kEntryWrite, n, &kind, raw);
    store::DrawAttrsCurrent().size = before;
    return n;
  }

  // Appends a record to the current list as a definition does.
  static void Append(int16_t kind, const char* name, std::vector<int16_t> links = {},
                     std::vector<int16_t> choices = {}, const char* text = nullptr) {
    macros::VarRecord r;
    r.kind = kind;
    std::memset(r.name, ' ', sizeof r.name);
    // Names are blank-padded without a terminator, and a longer one is cut to the field.
    std::memcpy(r.name, name, std::min(std::strlen(name), sizeof r.name));
    if (text) {
      std::memset(r.text, ' ', sizeof r.text);
      std::memcpy(r.text, text, std::min(std::strlen(text), sizeof r.text));
    }
    // Callers must keep links and choices within the record's arrays, as the vectors' lengths are
    // used unchecked.
    for (size_t k = 0; k < links.size(); ++k) r.links[k] = links[k];
    for (size_t k = 0; k < choices.size(); ++k) r.choices[k] = choices[k];
    // Depends on the numeric order of the kinds: those up to kVarVertical get a mark.
    if (kind <= store::kVarVertical) r.markState = 1;
    // A failed commit ends only this helper; the calling test runs on.
    ASSERT_EQ(macros::VarRecordCommit(-1, r), 0);
  }

  static std::string NameOf(int list, int index) {
    const macros::VarRecord r = macros::VarGet(list, index);
    std::string s(r.name, sizeof r.name);
    // Cuts at the first blank, so a name with a blank inside comes back short; a name filling the
    // field comes back whole.
    return s.substr(0, s.find(' '));
  }
  static std::vector<std::string> Names(int list) {
    std::vector<std::string> names;
    for (int i = 1; i <= macros::VarControl().count[list - 1]; ++i)
      names.push_back(NameOf(list, i));
    return names;
  }
  static float Value(int list, int index) { return macros::VarState().values[list - 1][index - 1]; }
  // Rows are toggled in the order given, so a row listed twice is toggled twice.
  static void Select(std::initializer_list<int> rows) {
    for (int r : rows) macros::VarRowSelectToggle(static_cast<int16_t>(r));
  }
  static int16_t Order(int row) { return macros::VarState().selectOrder[row - 1]; }
  static PointF Start(int16_t n) {
    float rec[16];
    int16_t kind = 0;
    store::ElementPointsGet(1, n, &kind, rec);
    return PointF{rec[0], rec[1]};
  }
  static PointF End(int16_t n) {
    float rec[16];
    int16_t kind = 0;
    store::ElementPointsGet(1, n, &kind, rec);
    // A line's record holds x1, y1, x2, y2, so its end is the second pair.
    return PointF{rec[2], rec[3]};
  }

  // Filled together with boxes_, so the same index gives the title and text of one box; a null
  // title is kept as an empty string.
  std::vector<std::string> titles_;
};

}  // namespace vartest
