// What the formula tests share: the shipped messages opened, the formula
// state and the three lookups cleared, every box answered and logged, and a
// small check sheet that a test fills and registers as the grading will.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "formula/formula.h"
#include "formula/formula_lookups.h"
#include "messages/message_text.h"
#include "platform/ui/script.h"
#include "store/environment/drawing_attributes.h"

namespace formulatest {

struct Box {
  std::string caption;
  std::string text;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "[" << b.caption << "] " << b.text;
}

struct Outcome {
  int16_t status = -1;
  float value = 0.0f;
  std::vector<Box> boxes;
};

// One check-sheet item as the grading keeps it: an 8-byte blank-padded code,
// its kind and mark and its values by size.
struct SheetItem {
  std::string code;
  int16_t kind = 0;
  int16_t mark = 1;
  std::vector<float> values;  // sizes 1, 2, ...
};

// Answers for the boxes one evaluation may show.
inline void BoxAnswersReset() {
  platform::ui::ScriptReset();
  platform::ui::ScriptAppend("box OK\nbox OK\nbox OK\nbox OK\n");
}

inline std::vector<Box> BoxesTaken() {
  std::vector<Box> boxes;
  for (const auto& e : platform::ui::ScriptLogTake())
    if (e.kind == "box") boxes.push_back({e.title, e.text});
  return boxes;
}

class FormulaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string bin = QUELMAR_BIN_DIR;
    messages::MessageTextReset();
    ASSERT_EQ(messages::MessageFilesOpen((bin + "/zive-venq.tbl").c_str(),
                                         (bin + "/zive-venq.mes").c_str()),
              0);
    LookupsClear();
    formula::FormulaStateReset();
    store::DrawSizeSet(1);
    platform::ui::ScriptReset();
  }
  void TearDown() override {
    LookupsClear();
    formula::FormulaStateReset();
    platform::ui::ScriptReset();
    messages::MessageTextReset();
  }

 public:
  static void LookupsClear() {
    formula::CheckSheetLookupSet({});
    formula::MacroScalarLookupSet({});
    formula::VarNameLookupSet({});
  }

  // Registers the items as the mode-0 check sheet: items of kind 0 to 3 are
  // found by code, in table order.
  void SheetRegister(std::vector<SheetItem> items) {
    sheet_ = std::move(items);
    formula::CheckSheetLookupSet(formula::CheckSheetLookup{
        [this] { return static_cast<int16_t>(sheet_.size()); },
        [this](const char* name, int16_t* mark) -> int16_t {
          for (size_t i = 0; i < sheet_.size(); ++i) {
            char code[8];
            std::memset(code, ' ', sizeof code);
            std::memcpy(code, sheet_[i].code.data(), std::min<size_t>(8, sheet_[i].code.size()));
            if (sheet_[i].kind < 0 || sheet_[i].kind > 3) continue;
            if (!formula::CheckSheetCodeMatches(code, name)) continue;
            *mark = sheet_[i].mark;
            return static_cast<int16_t>(i + 1);
          }
          return 0;
        },
        [this](int16_t item, int16_t size) {
          const auto& v = sheet_[item - 1].values;
          return static_cast<size_t>(size) <= v.size() ? v[size - 1] : 0.0f;
        }});
  }

  // Works the text out in the mode and size, the way the callers do.
  static Outcome Evaluate(const std::string& text, int16_t mode = formula::kFormulaNamesCheckSheet,
                          int16_t size = 1) {
    BoxAnswersReset();
    Outcome o;
    o.status = formula::FormulaEvaluate(text.data(), static_cast<int16_t>(text.size()), &o.value,
                                        {mode, size});
    o.boxes = BoxesTaken();
    return o;
  }

  std::vector<SheetItem> sheet_;
};

}  // namespace formulatest
