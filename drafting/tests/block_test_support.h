// What the block tests share: a drawing test with the block record at its
// defaults, values stored as elements, points given from a queue through
// the input hooks, and the listed elements read back as lines and curves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <filesystem>
#include <vector>

#include "display/tests/display_test_support.h"
#include "drafting/blocks/block_kit.h"
#include "drafting/blocks/block_params.h"
#include "drafting/design_input.h"
#include "files/device_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/tests/input_double.h"
#include "store/values/value_lists.h"

namespace blocktest {

struct Seg {
  float x1, y1, x2, y2;
};

class BlockTest : public disptest::DrawingTest {
 protected:
  // The input the drafting commands ask.
  storetest::InputDouble input_;
  // The block run the test drafts in.
  drafting::BlockKit kit;

  void SetUp() override {
    if (!up_) {
      disptest::DrawingTest::SetUp();
      // The block previews stand beside the curve forms.
      for (const char* form : {"sys$knam.ptn", "sys$knsy.ptn"})
        std::filesystem::copy_file(std::filesystem::path(QUELMAR_BIN_DIR) / form,
                                   std::filesystem::path(folder_) / form);
      files::DeviceFolderSet(files::kSystemFolder, folder_);
    }
    up_ = true;
    kit = {};
    drafting::BlockPointsReset(kit);
    drafting::BlockParamsDefaults(kit.params);
    points_.clear();
    notices_ = 0;
    storetest::InputDouble& hooks = input_;
    hooks.Clear();
    // Values stored as new elements of work file 1, lines by their ends.
    hooks.elementsStore = [](store::ValueHandle values) {
      store::ValueHandle refs = store::ValueEmpty();
      for (const store::ValueHandle& v : store::ValueListHandles(values)) {
        geometry::ValueGeom g = geometry::ValueGeomGet(v);
        refs = store::ValueListAppend(
            refs, geometry::ValueGeometryStore(1, store::ValueEmpty(), g.kind, g.info.data(),
                                               g.coords.data()));
      }
      return refs;
    };
    hooks.point = [this](const char*, int16_t) {
      if (points_.empty()) return store::ValueEmpty();
      const geometry::PointF p = points_.front();
      points_.pop_front();
      return geometry::PointValueMake(p.x, p.y);
    };
    hooks.messageBox = [this](const char*, const char*, unsigned) {
      ++notices_;
      return 1;
    };
    hooks.Install();
  }
  void TearDown() override {
    input_.Uninstall();
    disptest::DrawingTest::TearDown();
  }
  static geometry::ValueGeom Geom(int16_t element) {
    return geometry::ValueGeomGet(geometry::ElementRefValueMake(1, 1, element, 0, 0));
  }
  // The block's lines as stored.
  std::vector<Seg> Lines() const {
    std::vector<Seg> out;
    for (int16_t n : kit.elements) {
      const geometry::ValueGeom g = Geom(n);
      if (g.kind != store::kValueLine) continue;
      const geometry::LineRec l = g.line();
      out.push_back({l.x, l.y, l.x + l.ux * l.length, l.y + l.uy * l.length});
    }
    return out;
  }
  size_t Curves() const {
    size_t n = 0;
    for (int16_t e : kit.elements) n += Geom(e).kind == store::kValueCurve;
    return n;
  }
  // A line from one end to the other, either way round, within 0.001.
  static bool Has(const std::vector<Seg>& lines, Seg s) {
    auto near = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
    for (const Seg& l : lines) {
      if (near(l.x1, s.x1) && near(l.y1, s.y1) && near(l.x2, s.x2) && near(l.y2, s.y2)) return true;
      if (near(l.x1, s.x2) && near(l.y1, s.y2) && near(l.x2, s.x1) && near(l.y2, s.y1)) return true;
    }
    return false;
  }
  std::deque<geometry::PointF> points_;
  int notices_ = 0;
  bool up_ = false;
};

}  // namespace blocktest
