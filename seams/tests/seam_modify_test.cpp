// Changing existing seam allowances on pieces graded into three sizes: the
// corner code of one corner, the widths of one entry and of many, the
// corner types 13 to 23 with their parameter files, the end-cut shift and
// the marks on seam lines. Every change is checked in every size.
#include "seams/generate/seam_modify.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "geometry/values/value_constructors.h"
#include "seams/corners/seam_corner.h"
#include "seams/corners/seam_corner_type.h"
#include "seams/records/seam_record.h"
#include "seams/generate/seam_shift.h"
#include "seams/tests/seam_fixture.h"
#include "seams/tests/seam_script.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
using seamtest::Piece;
using seamtest::Steps;
using store::ValueHandle;

std::vector<std::string>& Shown() {
  static std::vector<std::string> shown;
  return shown;
}
int& NotAvailable() {
  static int told = 0;
  return told;
}

class SeamModifyTest : public seamtest::SeamTest {
 protected:
  void SetUp() override {
    SeamTest::SetUp();
    display::PanelDialogScriptReset();
    seamtest::ScriptHooksInstall();
    seamtest::JointFinderInstall();
    Shown().clear();
    NotAvailable() = 0;
    seams::SeamMessageHandlerSet([](const char* key) { Shown().emplace_back(key); });
    store::NotAvailableTellerSet([] { ++NotAvailable(); });
    seams::SeamCornerMarkMode() = 0;
    piece_ = Rectangle(0, 0, {1, 2, 3});
  }
  void TearDown() override {
    store::NotAvailableTellerSet(nullptr);
    seams::SeamMessageHandlerSet(nullptr);
    geometry::JointNeighboursFinderSet(nullptr);
    seamtest::ScriptHooksRemove();
    display::PanelDialogScriptReset();
    SeamTest::TearDown();
  }

  // A pick on seam line `entry` (base size) a tenth from its start or end.
  ValueHandle PickNear(int entry, bool end) const {
    const int16_t line = piece_.seamLines.at(1)[static_cast<size_t>(entry)];
    const auto [a, b] = LineEnds(line);
    const float t = end ? 0.9f : 0.1f;
    return geometry::ElementRefValueMake(1, 0, line, a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
  }
  static ValueHandle Point(float x, float y) { return geometry::PointValueMake(x, y); }

  seams::SeamAllowanceRecord Record() const {
    seams::SeamAllowanceRecord r;
    EXPECT_TRUE(seams::SeamRecordRead(piece_.record, r));
    return r;
  }

  // The live elements in `size` whose master is `master` (the master
  // itself included when it lies there).
  static int CopiesIn(int16_t size, int16_t master) {
    int count = 0;
    for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
      const seams::EntryKeys k = Keys(n);
      if (k.Live() && k.size == size && master != 0 && k.master == master) ++count;
    }
    return count;
  }

  // The corner-code form answered `code`, one pick, then ended.
  void CornerCode(int16_t code, const ValueHandle& pick) {
    display::PanelDialogScriptPush({"sys$numd ", code, {}, {}});
    display::PanelDialogScriptPush({"sys$numd ", 13, {}, {}});
    Steps().picks = {pick};
  }

  // The type's form answered OK with `first` (and mode `mode`), one pick.
  void CornerType(int16_t type, const ValueHandle& pick, float first = 0.5f, int16_t mode = 1) {
    char form[16];
    std::snprintf(form, sizeof form, "sys$nu%d", type);
    formName_ = form;
    display::PanelDialogScriptPush({formName_.c_str(), 1, {{0, mode}}, {{0, first}}});
    Steps().picks = {pick};
  }

  Piece piece_;
  std::string formName_;
};

TEST_F(SeamModifyTest, EntryListSortKeepsLinesAlongAndSqueezesOutMissingEntries) {
  struct Case {
    std::vector<int16_t> entries, lines, sortedEntries, sortedLines;
  };
  const Case cases[] = {
      {{3, -1, 1, 2}, {30, 99, 10, 20}, {1, 2, 3}, {10, 20, 30}},
      {{-1, -1}, {5, 6}, {}, {}},
      {{0, 4, -1, 0}, {7, 8, 9, 6}, {0, 0, 4}, {7, 6, 8}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> e = c.entries, l = c.lines;
    const int16_t kept =
        seams::SeamEntryListSort(e.data(), l.data(), static_cast<int16_t>(e.size()));
    ASSERT_EQ(kept, static_cast<int16_t>(c.sortedEntries.size()));
    EXPECT_EQ(std::vector<int16_t>(e.begin(), e.begin() + kept), c.sortedEntries);
    EXPECT_EQ(std::vector<int16_t>(l.begin(), l.begin() + kept), c.sortedLines);
  }
}

// Code 3 picked near the end of entry 1: corner 2 changes, with a corner
// line in the base size and one copy of it in each graded size; codes 1
// and 9 leave no corner line.
TEST_F(SeamModifyTest, CornerCodeRebuildsTheNextCornerInEverySize) {
  CornerCode(3, PickNear(1, true));
  EXPECT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 0);
  seams::SeamAllowanceRecord r = Record();
  EXPECT_EQ(r.corner[2].cornerCode, 3);
  EXPECT_EQ(r.corner[2].side, 0);
  EXPECT_EQ(r.corner[1].cornerCode, 0);
  ASSERT_NE(r.cornerLine[2], 0);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(size, r.cornerLine[2]), 1) << size;

  for (int16_t code : {1, 9}) {
    SCOPED_TRACE(code);
    CornerCode(3, PickNear(1, true));
    ASSERT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 0);
    const int16_t old = Record().cornerLine[2];
    CornerCode(code, PickNear(1, true));
    ASSERT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 0);
    r = Record();
    EXPECT_EQ(r.corner[2].cornerCode, code);
    EXPECT_EQ(r.cornerLine[2], 0);
    for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(size, old), 0) << size;
  }
}

TEST_F(SeamModifyTest, CornerFormAnswersAndRefusals) {
  // The last entry's seam line near its end: corner 0.
  CornerCode(3, PickNear(3, true));
  EXPECT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 0);
  EXPECT_EQ(Record().corner[0].cornerCode, 3);
  EXPECT_EQ(Record().corner[0].side, 0);

  // 13 and 14 end at once, like a cancel.
  Steps() = seamtest::Script{};
  for (int16_t answer : {13, 14, 0}) {
    display::PanelDialogScriptPush({"sys$numd ", answer, {}, {}});
    EXPECT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 1);
  }
  EXPECT_TRUE(Steps().asked.empty());

  // 16 opens corner type 13, 32 the fit corner 29: each shows its type's
  // form first.
  display::PanelDialogScriptReset();
  display::PanelDialogScriptPush({"sys$numd ", 16, {}, {}});
  display::PanelDialogScriptPush({"sys$nu13", 2, {}, {}});
  display::PanelDialogScriptPush({"sys$numd ", 32, {}, {}});
  display::PanelDialogScriptPush({"sys$nu29", 2, {}, {}});
  display::PanelDialogScriptPush({"sys$numd ", 13, {}, {}});
  EXPECT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 1);
  std::vector<std::string> forms;
  for (const std::vector<char>& f : display::PanelDialogLog()) forms.emplace_back(f.data());
  EXPECT_NE(std::find(forms.begin(), forms.end(), "sys$nu13"), forms.end());
  EXPECT_NE(std::find(forms.begin(), forms.end(), "sys$nu29"), forms.end());
  EXPECT_EQ(NotAvailable(), 0);

  // A held corner is refused and stays as it was.
  ASSERT_TRUE(seams::SeamRecordLoad(piece_.record));
  seams::SeamWork().record.corner[2].hold = 1;
  seams::SeamRecordStore(seams::kSeamStoreUpdate, piece_.record, seams::SeamWork().record);
  CornerCode(3, PickNear(1, true));
  EXPECT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 1);
  EXPECT_EQ(Record().corner[2].cornerCode, 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"nuerr3"});
}

// The start and end width of entry 0 (the bottom edge, (0,0) to (10,0)):
// without a point both ends take the first width; with one the first width
// goes to the end of the edge nearer it.
TEST_F(SeamModifyTest, WidthsOfOneEntryFollowTheEntryDirection) {
  struct Case {
    bool point;
    PointF at;
    float atStart, atEnd;
  };
  const Case cases[] = {{false, {}, 2, 2}, {true, {9, 0}, 3, 2}, {true, {1, 0}, 2, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.atStart * 10 + c.atEnd);
    Steps().numbers = {store::ValueNumberMake(2), store::ValueNumberMake(3)};
    Steps().picks = {PickNear(0, false)};
    if (c.point) Steps().points = {Point(c.at.x, c.at.y)};
    ASSERT_EQ(seams::SeamModifyRun(seams::kModifyWidths), 0);
    const seams::SeamAllowanceRecord r = Record();
    EXPECT_FLOAT_EQ(std::fabs(r.width[0][0]), c.atStart);
    EXPECT_FLOAT_EQ(std::fabs(r.width[0][1]), c.atEnd);
    // The seam line lies below the edge in every size (the copies of
    // entry 0 stay on y = 0).
    for (int16_t size : {1, 2, 3}) {
      const std::vector<int16_t> lines = SeamLinesIn(size);
      ASSERT_NE(lines[0], 0) << size;
      // Measured square below the edge's two ends.
      const auto [a, b] = LineEnds(lines[0]);
      const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
      auto below = [&](float x) { return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x); };
      EXPECT_NEAR(below(0), -c.atStart, 1e-3) << size;
      EXPECT_NEAR(below(10 * f), -c.atEnd, 1e-3) << size;
    }
  }
  // The neighbours' widths stay.
  EXPECT_FLOAT_EQ(std::fabs(Record().width[1][0]), 1);
}

// Width 0 next to width 0 rebuilds with code 1; the first width given to
// an entry of width 0 asks the side once per pick.
TEST_F(SeamModifyTest, WidthForManyAsksTheSideOnceAndRebuildsZeroCornersAsCrossings) {
  CornerCode(3, PickNear(0, true));
  ASSERT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 0);
  ASSERT_NE(Record().cornerLine[1], 0);
  Steps() = seamtest::Script{};
  Steps().numbers = {store::ValueNumberMake(0)};
  Steps().picks = {store::ValueListAppend(PickNear(0, false), PickNear(1, false))};
  ASSERT_EQ(seams::SeamWidthSetMany(1), 0);
  seams::SeamAllowanceRecord r = Record();
  for (int e : {0, 1}) EXPECT_FLOAT_EQ(r.width[e][0], 0) << e;
  EXPECT_EQ(r.corner[1].cornerCode, 3);  // stored code kept, crossing built
  EXPECT_EQ(r.cornerLine[1], 0);

  Steps() = seamtest::Script{};
  Steps().numbers = {store::ValueNumberMake(1.5f)};
  Steps().picks = {store::ValueListAppend(PickNear(0, false), PickNear(1, false))};
  Steps().points = {Point(5, -3), Point(13, 3)};
  ASSERT_EQ(seams::SeamWidthSetMany(1), 0);
  EXPECT_EQ(std::count(Steps().asked.begin(), Steps().asked.end(),
                       std::string(seams::SeamPrompt("numod6"))),
            2);
  r = Record();
  for (int e : {0, 1}) EXPECT_FLOAT_EQ(std::fabs(r.width[e][1]), 1.5f) << e;
  // Entry 0 on the outside (below), entry 1 outside (right).
  const auto [a, b] = LineEnds(SeamLinesIn(2)[0]);
  EXPECT_NEAR(a.y, -1.5, 0.05);
  EXPECT_NEAR(b.y, -1.5, 0.05);
  // A shared corner is rebuilt once: corner 1 has one corner line in every
  // size.
  ASSERT_NE(r.cornerLine[1], 0);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(size, r.cornerLine[1]), 1) << size;
}

TEST_F(SeamModifyTest, CornerTypeParameterFilesAreTwelveBytesWithTheirDefaults) {
  seams::SeamCornerTypeParams p;
  EXPECT_EQ(seams::SeamCornerTypeParamsRead(18, p), 1);
  EXPECT_FLOAT_EQ(p.first, 1.0f);
  EXPECT_FLOAT_EQ(p.second, 1.0f);
  EXPECT_EQ(p.mode, 1);
  // A mode of 7 reads as 1; the form's mode is kept for type 17 only.
  FileWrite("$$nucor18.par", {0, 0, 0x80, 0x3f, 0, 0, 0, 0x40, 0, 0, 7, 0});
  ASSERT_EQ(seams::SeamCornerTypeParamsRead(18, p), 0);
  EXPECT_FLOAT_EQ(p.second, 2.0f);
  EXPECT_EQ(p.mode, 1);
  for (int16_t type : {17, 18}) {
    display::PanelDialogScriptPush({"", 2, {{0, 3}}, {{0, 0.25f}}});
    EXPECT_EQ(seams::SeamCornerTypeRun(type), 1);
    const std::vector<uint8_t> bytes = FileBytes("$$nucor" + std::to_string(type) + ".par");
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(bytes[10], type == 17 ? 3 : 1) << type;
    ASSERT_EQ(seams::SeamCornerTypeParamsRead(type, p), 0);
    EXPECT_FLOAT_EQ(p.first, 0.25f);
  }
  // A file of two floats only (as the fit corners write theirs).
  FileWrite("$$nucor24.par", {0, 0, 0x80, 0x3f, 0, 0, 0, 0x40});
  ASSERT_EQ(seams::SeamCornerTypeParamsRead(24, p), 0);
  EXPECT_EQ(p.formSlot, 0);
  EXPECT_EQ(p.mode, 1);
}

// Type 18 (round) and type 17 in its four modes on corner 2, in every size.
TEST_F(SeamModifyTest, CornerTypesRoundAndCutOffInEverySize) {
  CornerType(18, PickNear(1, true), 0.5f);
  EXPECT_EQ(seams::SeamCornerTypeRun(18), 0);
  seams::SeamAllowanceRecord r = Record();
  EXPECT_EQ(r.corner[2].cornerCode, 18);
  EXPECT_FLOAT_EQ(r.corner[2].param3, 0.5f);
  ASSERT_NE(r.cornerLine[2], 0);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(size, r.cornerLine[2]), 1) << size;
  for (int16_t mode = 1; mode <= 4; ++mode) {
    SCOPED_TRACE(mode);
    CornerType(17, PickNear(1, true), 0.5f, mode);
    EXPECT_EQ(seams::SeamCornerTypeRun(17), 0);
    r = Record();
    EXPECT_EQ(r.corner[2].cornerCode, 17);
    EXPECT_EQ(r.corner[2].code17Mode, mode);
    EXPECT_FLOAT_EQ(r.corner[2].param5, 0.5f);
  }
}

TEST_F(SeamModifyTest, CornerTypeRefusals) {
  struct Case {
    const char* what;
    int16_t type;
    float endWidth;  // of entry 1
    int16_t code2;   // stored code of corner 2
    int16_t hold2, hold1;
    const char* message;  // "" accepted
    int16_t code2After, code1After;
  };
  const Case cases[] = {
      {"0.01 apart", 15, 1.01f, 0, 0, 0, "", 15, 0},
      {"0.011 apart", 16, 1.011f, 0, 0, 0, "nuerr4", 0, 0},
      {"hem both ends", 14, 1.0f, 0, 0, 0, "", 14, 14},
      {"hem with one end held", 14, 1.0f, 0, 1, 0, "nuerr3", 0, 14},
      {"chamfer over code 13", 22, 1.0f, 13, 0, 0, "nuerr5", 13, 0},
      {"chamfer over code 22", 22, 1.0f, 22, 0, 0, "", 22, 0},
      {"held", 13, 1.0f, 0, 1, 0, "nuerr3", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(seams::SeamRecordLoad(piece_.record));
    seams::SeamAllowanceRecord& w = seams::SeamWork().record;
    for (int i = 0; i < 4; ++i) w.corner[i] = seams::SeamCornerItem{};
    w.width[1][1] = c.endWidth;
    w.corner[2].cornerCode = c.code2;
    w.corner[2].hold = c.hold2;
    w.corner[1].hold = c.hold1;
    w.corner[2].shapeFlag = 1;
    w.corner[2].shape = 2;
    seams::SeamRecordStore(seams::kSeamStoreUpdate, piece_.record, seams::SeamWork().record);
    Shown().clear();
    CornerType(c.type, PickNear(1, true), 0.5f);
    seams::SeamCornerTypeRun(c.type);
    EXPECT_EQ(Shown(),
              c.message[0] ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    const seams::SeamAllowanceRecord r = Record();
    EXPECT_EQ(r.corner[2].cornerCode, c.code2After);
    EXPECT_EQ(r.corner[1].cornerCode, c.code1After);
    // A corner given a type loses its shape.
    if (r.corner[2].cornerCode == c.type) {
      EXPECT_EQ(r.corner[2].shapeFlag, 0);
    }
  }
}

// The previous corner type left every size's corner linked to the base
// corner line, with no orphan: each graded size holds one copy.
TEST_F(SeamModifyTest, CornerTypeVisitsTheBaseSizeFirst) {
  CornerType(13, PickNear(1, true), 0.5f);
  ASSERT_EQ(seams::SeamCornerTypeRun(13), 0);
  CornerType(18, PickNear(1, true), 0.5f);
  ASSERT_EQ(seams::SeamCornerTypeRun(18), 0);
  const seams::SeamAllowanceRecord r = Record();
  ASSERT_NE(r.cornerLine[2], 0);
  int generated = 0;
  for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
    const seams::EntryKeys k = Keys(n);
    if (!k.Live() || k.ownerCode != seams::kOwnerCodeSeam || k.kind == seams::kSeamRecordKind)
      continue;
    ++generated;
    // Every generated element names a live master.
    EXPECT_TRUE(Live(k.master)) << n;
  }
  EXPECT_EQ(generated, 3 * 5);  // four seam lines and one corner line per size
}

// The corner of size 2 cannot be built (its seam line of entry 2 is gone):
// the command ends there. Size 1, done before it, keeps its new corner
// line; size 3 is not reached; the record keeps the code it had and the
// second pick is never asked for.
TEST_F(SeamModifyTest, ACornerTypeFailingInTheSecondSizeEndsTheCommand) {
  const int16_t codeBefore = Record().corner[2].cornerCode;
  ASSERT_EQ(store::ElementDelete(1, piece_.seamLines.at(2)[2]), 0);
  CornerType(18, PickNear(1, true), 0.5f);
  Steps().picks.push_back(PickNear(3, false));
  const int16_t size = display::DrawAttrsCurrent().size;
  const int16_t colour = display::DrawAttrsCurrent().colour;
  EXPECT_EQ(seams::SeamCornerTypeRun(18), 1);
  EXPECT_EQ(Steps().picks.size(), 1u);
  const seams::SeamAllowanceRecord r = Record();
  EXPECT_EQ(r.corner[2].cornerCode, codeBefore);
  EXPECT_EQ(display::DrawAttrsCurrent().size, size);
  EXPECT_EQ(display::DrawAttrsCurrent().colour, colour);
  // The corner line of size 1 is stored, though the record does not name it.
  int corners[4] = {};
  for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n) {
    const seams::EntryKeys k = Keys(n);
    if (!k.Live() || k.ownerCode != seams::kOwnerCodeSeam || k.kind == seams::kSeamRecordKind)
      continue;
    if (k.size >= 1 && k.size <= 3) ++corners[k.size];
  }
  // Size 1: four seam lines and the new corner line; size 2: three seam
  // lines; size 3: its four seam lines as they were.
  EXPECT_EQ(corners[1], 5);
  EXPECT_EQ(corners[2], 3);
  EXPECT_EQ(corners[3], 4);
}

// Code 12 at the pointed corner 2 of a quadrilateral, then shifted by 0.5
// once from each side: the shift goes back to where it was and the corner
// line is rewritten in place in every size.
TEST_F(SeamModifyTest, ShiftMovesTheEndCutEitherWayInEverySize) {
  piece_ = MakePiece({{20, 0}, {30, 0}, {24, 6}, {20, 6}}, {1, 2, 3});
  CornerCode(12, PickNear(1, true));
  ASSERT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 0);
  const seams::SeamAllowanceRecord before = Record();
  ASSERT_NE(before.cornerLine[2], 0);
  std::vector<int16_t> copies;
  for (int16_t n = 1; n <= seams::ElementCountOf(1); ++n)
    if (Keys(n).Live() && Keys(n).master == before.cornerLine[2]) copies.push_back(n);
  ASSERT_EQ(copies.size(), 3u);
  std::vector<std::pair<PointF, PointF>> at;
  for (int16_t c : copies) at.push_back(LineEnds(c));

  // A point on one side of the corner line, then on the other.
  const auto [a, b] = LineEnds(before.cornerLine[2]);
  const PointF mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
  const float dx = b.x - a.x, dy = b.y - a.y;
  float shift = before.corner[2].param3;
  for (float sense : {1.0f, -1.0f}) {
    SCOPED_TRACE(sense);
    Steps() = seamtest::Script{};
    Steps().picks = {PickNear(1, true)};
    Steps().numbers = {store::ValueNumberMake(0.5f)};
    Steps().points = {Point(mid.x - sense * dy, mid.y + sense * dx)};
    EXPECT_EQ(seams::SeamShiftRun(), 0);
    const seams::SeamAllowanceRecord r = Record();
    EXPECT_EQ(r.cornerLine[2], before.cornerLine[2]);
    EXPECT_NEAR(std::fabs(r.corner[2].param3 - shift), 0.5f, 1e-5f);
    shift = r.corner[2].param3;
    for (size_t k = 0; k < copies.size(); ++k) {
      EXPECT_TRUE(Live(copies[k])) << k;
      // Moved off its place by the first shift.
      if (sense > 0) {
        EXPECT_FALSE(seamtest::Near(LineEnds(copies[k]).first, at[k].first, 0.1f)) << k;
      }
    }
  }
  EXPECT_NEAR(shift, before.corner[2].param3, 1e-5f);
  for (size_t k = 0; k < copies.size(); ++k) {
    EXPECT_TRUE(seamtest::Near(LineEnds(copies[k]).first, at[k].first, 1e-3f)) << k;
  }
  // A corner of code 9 is passed over without a message.
  CornerCode(9, PickNear(0, true));
  ASSERT_EQ(seams::SeamModifyRun(seams::kModifyCornerCode), 0);
  Steps() = seamtest::Script{};
  Steps().picks = {PickNear(0, true)};
  Shown().clear();
  EXPECT_EQ(seams::SeamShiftRun(), 0);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(std::count(Steps().asked.begin(), Steps().asked.end(),
                       std::string(seams::SeamPrompt("nuksft2"))),
            0);
}

TEST_F(SeamModifyTest, MarksOnTheSeamLineInEverySize) {
  // A corner mark (type 1) at corner 2.
  display::PanelDialogScriptPush({"sys$noch ", 1, {{0, 2}, {1, 1}}, {{0, 1.0f}}});
  display::PanelDialogScriptPush({"sys$noch ", 2, {}, {}});
  Steps().picks = {PickNear(1, true)};
  EXPECT_EQ(seams::SeamLineNotchRun(), 0);
  seams::SeamAllowanceRecord r = Record();
  ASSERT_NE(r.cornerMark[2], 0);
  EXPECT_EQ(r.corner[2].markState, seams::kMarkStateMade);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(size, r.cornerMark[2]), 1) << size;

  // End cuts and chamfers take none: a mark there goes, the state is 1.
  for (int16_t code : {10, 11, 12, 22, 23}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(seams::SeamRecordLoad(piece_.record));
    seams::SeamWork().record.corner[1].cornerCode = code;
    seams::SeamRecordStore(seams::kSeamStoreUpdate, piece_.record, seams::SeamWork().record);
    display::PanelDialogScriptPush({"sys$noch ", 1, {{0, 2}, {1, 1}}, {{0, 1.0f}}});
    display::PanelDialogScriptPush({"sys$noch ", 2, {}, {}});
    Steps().picks = {PickNear(1, false)};
    EXPECT_EQ(seams::SeamLineNotchRun(), 0);
    r = Record();
    EXPECT_EQ(r.cornerMark[1], 0);
    EXPECT_EQ(r.corner[1].markState, 1);
  }

  // A notch (type 4) where a line crosses entry 1's seam line, twice for
  // the same line: the second replaces the first in every size.
  int16_t crossing = 0;
  for (int16_t size : {1, 2, 3}) {
    const float f = 1.0f + 0.1f * static_cast<float>(size - 1);
    const int16_t l = Line({9 * f, 3 * f}, {13 * f, 3 * f}, size, size == 1 ? -1 : crossing);
    if (size == 1) crossing = l;
  }
  for (int round = 0; round < 2; ++round) {
    display::PanelDialogScriptPush({"sys$noch ", 1, {{0, 2}, {1, 4}}, {{0, 0.5f}}});
    display::PanelDialogScriptPush({"sys$noch ", 2, {}, {}});
    const int16_t line = piece_.seamLines.at(1)[1];
    Steps().picks = {geometry::ElementRefValueMake(1, 0, line, 11, 3),
                     geometry::ElementRefValueMake(1, 0, crossing, 12, 3)};
    EXPECT_EQ(seams::SeamLineNotchRun(), 0);
  }
  r = Record();
  std::vector<int16_t> notches;
  for (int16_t m : r.notchMark)
    if (m != 0) notches.push_back(m);
  ASSERT_EQ(notches.size(), 1u);
  for (int16_t size : {1, 2, 3}) EXPECT_EQ(CopiesIn(size, notches[0]), 1) << size;
}

}  // namespace
