// Shared fixture of the fit tests (the fit corners and the seam fit): the
// scripted picks, the texts of the boxes and messages shown (boxes answer `yes_`), the
// previews drawn, and shape builders that only note where they were asked
// to build.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "seams/corners/seam_corner.h"
#include "seams/seam_input.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_shape.h"
#include "seams/tests/seam_fixture.h"
#include "seams/tests/seam_script.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/result_stage.h"

namespace seamtest {

inline std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}

// The text a box of a category-14 key shows: its first line.
inline std::string BoxText(const char* key) {
  char lines[5][40] = {};
  messages::MessageLinesGet(messages::kCategoryExchange, key, lines, 40);
  return std::string(lines[0], strnlen(lines[0], 40));
}
// The texts of the boxes of the keys, in order.
inline std::vector<std::string> KeyBoxTexts(const std::vector<std::string>& keys) {
  std::vector<std::string> texts;
  for (const std::string& key : keys) texts.push_back(BoxText(key.c_str()));
  return texts;
}

class FitTest : public SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    ScriptHooksInstall();
    // A box is told by its text: the first line of its message key.
    ScriptInput().messageBox = [this](const char* text, const char*, unsigned flags) {
      Shown().emplace_back(text);
      const bool question = (flags & platform::ui::MB_YESNO) != 0;
      return question ? (yes_ ? platform::ui::IDYES : platform::ui::IDNO) : platform::ui::IDOK;
    };
    // A preview is the result stage drawing in the preview's colour.
    store::ResultStageSet({[this](store::ValueHandle v) {
                             if (store::HighlightModeGet() == store::kHighlightDraw)
                               drawn_.emplace_back(v, store::DrawAttrsCurrent().colour);
                             return v;
                           },
                           {}});
    Shown().clear();
    seams::SeamMessageHandlerSet([](const char* key) { Shown().emplace_back(BoxText(key)); });
    display::PanelDialogScriptReset();
    for (int16_t shape = 1; shape <= seams::kSeamShapesMax; ++shape)
      *seams::SeamShapeBuilderOf(shape) = [this](int16_t, int16_t size, int16_t entry,
                                                 int16_t record, const seams::SeamRunContext&) {
        built_.push_back({size, entry, record});
        return int16_t{0};
      };
  }
  void TearDown() override {
    store::ResultStageSet({});
    seams::SeamShapeBuildersReset();
    seams::SeamMessageHandlerSet(nullptr);
    display::PanelDialogScriptReset();
    SeamTest::TearDown();
  }

  // A pick of line `e` at fraction t from its start.
  static store::ValueHandle PickAlong(int16_t e, float t) {
    const auto [a, b] = LineEnds(e);
    return geometry::ElementRefValueMake(1, 0, e, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
  }

  static seams::SeamAllowanceRecord Record(int16_t record) {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(record, r));
    return r;
  }

  // A corner line from `a` to `b` at corner `corner` of the record.
  static void CornerLineAdd(int16_t record, int corner, PointF a, PointF b) {
    const int16_t line = Line(a, b);
    seams::EntryOwnerWrite(line, seams::kOwnerCodeSeam, record, -1);
    seams::SeamAllowanceRecord r = Record(record);
    r.cornerLine[corner] = line;
    ASSERT_TRUE(seams::SeamRecordWrite(record, r));
  }

  struct Built {
    int16_t size, entry, record;
  };
  std::vector<Built> built_;
  std::vector<std::pair<store::ValueHandle, int16_t>> drawn_;
  bool yes_ = true;
};

}  // namespace seamtest
