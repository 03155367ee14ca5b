// The fixture armholes of the armhole stage's tests: each side a straight
// line running into a circular arc that it touches, as the oracle
// tests/oracle/armhole_oracle.py describes them.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "geometry/values/value_constructors.h"
#include "platform/ui/dialogs.h"
#include "sleeve/armhole/armhole_place.h"
#include "sleeve/settings/settings_place.h"
#include "sleeve/settings/sleeve_settings.h"
#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/stage/sleeve_build.h"
#include "sleeve/sleeve_state.h"
#include "store/tests/input_double.h"
#include "store/tests/value_test_support.h"
#include "sleeve/tests/oracle_run.h"
#include "store/values/value_lists.h"

namespace sleevetest {

using geometry::PointF;

// The arc of centre c and radius r from angle a0 (where the line meets it)
// to a1 (the lower end), the line `len` long along the tangent.
struct ArmholeSide {
  double cx, cy, r, a0, a1, len;
  double Rad(double d) const { return d * std::acos(-1.0) / 180.0; }
  PointF At(double deg) const {
    return PointF{float(cx + r * std::cos(Rad(deg))), float(cy + r * std::sin(Rad(deg)))};
  }
  PointF Top() const {
    const double s = a1 > a0 ? 1 : -1;
    const PointF j = At(a0);
    return PointF{float(j.x + len * s * std::sin(Rad(a0))),
                  float(j.y - len * s * std::cos(Rad(a0)))};
  }
  PointF Bottom() const { return At(a1); }
  // The two elements, from the top down, as picked.
  store::ValueHandle Picks() const {
    const PointF t = Top(), j = At(a0), m = At((a0 + a1) / 2), b = At(a1);
    auto pt = [](PointF p) { return geometry::PointValueMake(p.x, p.y); };
    return store::ValueListCombine(geometry::LineValueFromCoords(t.x, t.y, j.x, j.y),
                                   geometry::ArcValueThrough3Points(pt(j), pt(m), pt(b)));
  }
  // The oracle's side arguments, the lower end moved onto (ox, oy).
  std::string Args(double ox, double oy) const {
    return OracleArgs({cx, cy, r, a0, a1, len, ox, oy});
  }
};

// The front runs to the right of the back: body orientation 1.
inline const ArmholeSide kFixtureFront{112, 57, 8, -20, -90, 15};
inline const ArmholeSide kFixtureBack{46, 56, 6, 200, 270, 14};

// A fresh heap, a cleared tool record and an input double whose message
// boxes are recorded ("title: text") and answered with answer_.
class ArmholeTest : public store::testing::ValueHeapTest {
 protected:
  void SetUp() override {
    ValueHeapTest::SetUp();
    input_ = &storetest::TestInputFresh();
    input_->messageBox = [this](const char* text, const char* title, unsigned) {
      boxes_.push_back(std::string(title) + ": " + text);
      return answer_;
    };
  }
  void TearDown() override {
    input_->Uninstall();
    ValueHeapTest::TearDown();
  }
  storetest::InputDouble* input_ = nullptr;
  // The tool run's armhole record, as the run hands it to each stage.
  sleeve::ArmholeValues armhole_;
  // The run's sleeve construction and overlay outlines, handed the same way.
  sleeve::SleeveConstruction frame_;
  sleeve::OverlayOutlines overlay_;
  // The run's working list and undo file.
  sleeve::SleeveSettingsFiles files_;
  // The run's working record, fresh for each test.
  sleeve::SleeveToolState state_;
  std::vector<std::string> boxes_;
  int answer_ = platform::ui::IDOK;
};

// The fixture armholes with the item defaults, both sides joined onto the
// origin (100, 20) and placed as the armhole stage places them.
class PlacedArmholeTest : public ArmholeTest {
 protected:
  void SetUp() override {
    ArmholeTest::SetUp();
    sleeve::ItemParamsFile(state_, files_.item, sleeve::kItemReset);
    const store::ValueHandle origin = store::ValueListCombine(geometry::PointValueMake(100, 20));
    ASSERT_EQ(
        sleeve::ArmholeJoin(state_, armhole_, kFixtureFront.Picks(), kFixtureBack.Picks(), origin),
        0);
    ASSERT_EQ(sleeve::ArmholePlace(state_, sleeve::kPlacePicked, armhole_.curve[0],
                                   armhole_.curve[1], origin),
              0);
  }
};

}  // namespace sleevetest
