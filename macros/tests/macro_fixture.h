// The fixture of the macro tests: a fresh drawing in a folder of its own
// (the node file, the temporary macro and the macro files lie in the
// current folder), the facility started, and the user's answers given by
// the input double: texts typed in turn, message boxes answered.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>
#include <deque>
#include <fstream>
#include <string>

#include "display/tests/display_test_support.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_play.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/macro_state.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace macrotest {

class MacroTest : public disptest::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    Reset();
    input_.text = [this](const char* prompt) {
      prompts_.push_back(prompt ? prompt : "");
      if (typed_.empty()) {
        abandoned_ = true;
        return store::ValueEmpty();
      }
      abandoned_ = false;
      const std::string t = typed_.front();
      typed_.pop_front();
      return t.empty() ? store::ValueEmpty()
                       : store::ValueStringMake(t.c_str(), static_cast<int>(t.size()));
    };
    input_.endState = [this]() -> int16_t {
      return abandoned_ ? store::kInputEndCommand : store::kInputEndNormal;
    };
    input_.messageBox = [this](const char* text, const char*, unsigned) {
      boxes_.push_back(text ? text : "");
      return boxAnswer_;
    };
    input_.Install();
  }
  void TearDown() override {
    Reset();
    input_.Uninstall();
    DrawingTest::TearDown();
  }

  static void Reset() {
    macros::MacroTextReset();
    store::MacroState() = store::MacroStateRecord{};
  }
  // Starts the facility with the lines given (recording).
  static void Start(std::initializer_list<const char*> lines = {}) {
    ASSERT_EQ(macros::MacroBuffersInit(), 0);
    macros::MacroData& m = macros::Macro();
    for (const char* l : lines) m.lines[m.lineCount++] = l;
  }
  static void StateFolderForTest(const char* folder) {
    std::snprintf(store::MacroState().folder, sizeof store::MacroState().folder, "%s", folder);
  }
  static int16_t Add(int16_t list, const char* name, float scalar = 0) {
    const int16_t i = macros::MacroListAppend(list);
    macros::MacroSymbolNameSet(macros::Macro().lists[list - 1][i], name,
                               static_cast<int>(std::strlen(name)));
    macros::Macro().lists[list - 1][i].scalar = scalar;
    return i;
  }
  static int16_t Line(float x1, float y1, float x2, float y2) {
    int16_t attrs[store::kAttrCount] = {1, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return n;
  }
  // The value of a scalar of the macro; a failure when there is none.
  static float ScalarValue(const char* name) {
    int16_t i = 0;
    EXPECT_EQ(macros::MacroSymbolFind(name, static_cast<int16_t>(std::strlen(name)),
                                      macros::kListScal, &i),
              macros::kListScal)
        << name;
    return macros::Macro().lists[macros::kListScal - 1][i].scalar;
  }
  // The values a command makes stored as new elements of work file 1, as
  // the window's store does.
  void MadeElementsStored() {
    input_.elementsStore = [](store::ValueHandle values) {
      store::ValueHandle refs = store::ValueEmpty();
      for (const store::ValueHandle& v : store::ValueListHandles(values)) {
        geometry::ValueGeom g = geometry::ValueGeomGet(v);
        refs = store::ValueListAppend(
            refs, geometry::ValueGeometryStore(1, store::ValueEmpty(), g.kind, g.info.data(),
                                               g.coords.data()));
      }
      return refs;
    };
  }
  static std::string Slurp(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  static void Spit(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

  storetest::InputDouble input_;
  std::deque<std::string> typed_;
  std::vector<std::string> prompts_;
  std::vector<std::string> boxes_;
  bool abandoned_ = false;
  int boxAnswer_ = 1;
};

}  // namespace macrotest
