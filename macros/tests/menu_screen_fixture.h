// The fixture of the menu-screen editor's tests: a drawing with the skin
// pictures loaded, the editor's items called as the page hands them their
// input steps' values, and the user's further answers (numbers, points,
// picks, boxes) taken from queues.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/skin.h"
#include "display/tests/display_test_support.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/screens/menu_screen_edit.h"
#include "macros/screens/menu_screen_items.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace screentest {

using store::ValueHandle;

// The text is measured up to its terminating NUL and wrapped in a list of one, the shape the other
// helpers here also give to a step's value.
inline ValueHandle Text(const char* t) {
  return store::ValueListCombine(store::ValueStringMake(t, static_cast<int>(std::strlen(t))));
}
inline ValueHandle Num(float x) { return store::ValueListCombine(store::ValueNumberMake(x)); }
inline ValueHandle Pt(float x, float y) {
  return store::ValueListCombine(geometry::PointValueMake(x, y));
}
inline ValueHandle Ref(int16_t n) {
  return store::ValueListCombine(geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
}

// Each queue is consumed from the front, and a queue that has run dry answers with an empty value,
// which is how a test plays a user who stops answering. What the editor asked or told collects in
// prompts_, shown_ and boxes_ until the test clears it.
class MenuScreenFixture : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // The link goes into the current directory and has to exist before the skin is loaded. This
    // overload throws if the name is already taken there.
    std::filesystem::create_directory_symlink(std::filesystem::path(QUELMAR_BIN_DIR) / "g_bmp",
                                              "g_bmp");
    ASSERT_EQ(display::SkinLoad(), 0);
    // The prompt is logged before the queue is looked at, so a question left unanswered still
    // counts in prompts_.
    input_.number = [this](const char* prompt, int16_t) {
      prompts_.push_back(prompt);
      if (numbers_.empty()) return store::ValueEmpty();
      const float x = numbers_.front();
      numbers_.pop_front();
      return Num(x);
    };
    // Hands over at most `count` points: asked for two with one queued, it returns a list of one,
    // and the command must cope with the short answer.
    input_.point = [this](const char* prompt, int16_t count) {
      prompts_.push_back(prompt);
      ValueHandle list = store::ValueEmpty();
      for (int k = 0; k < count && !points_.empty(); ++k) {
        list = store::ValueListAppend(
            list, geometry::PointValueMake(points_.front().first, points_.front().second));
        points_.pop_front();
      }
      return list;
    };
    input_.pick = [this](const char* prompt, int16_t count) {
      prompts_.push_back(prompt);
      if (count < -1) {
        // A pick of several elements: the next list (none ends it). Up to
        // one (-1) is answered as one pick, a right click being no pick.
        ValueHandle list = store::ValueEmpty();
        if (pickLists_.empty()) return list;
        for (int16_t n : pickLists_.front())
          list = store::ValueListAppend(list, geometry::ElementRefValueMake(1, 0, n, 0.0f, 0.0f));
        pickLists_.pop_front();
        return list;
      }
      if (picks_.empty()) return store::ValueEmpty();
      const int16_t n = picks_.front();
      picks_.pop_front();
      return Ref(n);
    };
    // Only the text is kept, and every box is answered 1 whatever buttons it offers.
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.push_back(text);
      return 1;
    };
    // The text comes with its own length, so that many characters are copied without looking for a
    // terminator.
    input_.prompt = [this](const char* text, int16_t length, int16_t) {
      shown_.emplace_back(text, static_cast<size_t>(length));
    };
    input_.Install();
  }
  // Undoes SetUp in reverse, the base class last. The form script is reset so that answers a test
  // left unused do not reach the next one.
  void TearDown() override {
    display::PanelDialogScriptReset();
    display::SkinFree();
    DrawingTest::TearDown();
  }

  int16_t Edit(int16_t item, std::vector<ValueHandle> v) {
    return macros::MenuScreenEdit(item, v.data(), static_cast<int16_t>(v.size()));
  }

  // The highest element number, not the number of live elements: replacing an element raises it
  // while the old number goes dead, so loops up to it must skip the dead ones.
  int16_t Last() const { return store::WorkFileSlot(1).elementCount; }

  struct Read {
    int16_t kind = 0;
    int16_t attrs[6] = {};
    std::vector<float> rec;
    macros::MenuScreenItem item;
  };
  Read Get(int16_t n) {
    Read r;
    store::ElementScratchBuffers b;
    EXPECT_EQ(store::ElementGet(1, n, &r.kind, r.attrs, b.extent, b.rec, b.aux), 0);
    // Ten floats are five x, y pairs, the corners of a closed rectangle or one place repeated five
    // times.
    r.rec.assign(b.rec, b.rec + 10);
    // The auxiliary data is decoded as an item for this kind alone; for other kinds `item` keeps
    // its defaults.
    if (r.kind == store::kKindMenuItem)
      r.item = macros::MenuScreenItemDecode(reinterpret_cast<const uint8_t*>(b.aux));
    return r;
  }

  storetest::InputDouble input_;
  std::deque<float> numbers_;
  std::deque<std::pair<float, float>> points_;
  std::deque<int16_t> picks_;
  std::deque<std::vector<int16_t>> pickLists_;
  std::vector<std::string> prompts_, shown_, boxes_;
};

}  // namespace screentest
