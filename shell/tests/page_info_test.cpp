// The file and information pages' own logic with values given directly, and
// the information line of the element kinds: what a pass refuses, what it
// measures, and what the line says and marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "files/device_settings.h"
#include "files/save_dispatch.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_answers.h"
#include "macros/record/macro_data.h"
#include "macros/record/macro_record.h"
#include "notch_records/ref_index.h"
#include "platform/ui/script.h"
#include "shell/commands/command_state.h"
#include "shell/screens/element_info.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_file.h"
#include "shell/pages/page_info_internal.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace shell {
namespace page_info_cases {
namespace {

using store::ValueHandle;

ValueHandle N(float x) { return store::ValueNumberMake(x); }
ValueHandle T(const std::string& s) {
  return store::ValueStringMake(s.c_str(), static_cast<int>(s.size()));
}
ValueHandle P(float x, float y) { return geometry::PointValueMake(x, y); }

class PagesFiveSix : public storetest::WorkStoreTest {
 protected:
  void SetUp() override {
    WorkStoreTest::SetUp();
    ASSERT_EQ(store::DrawingStateInit(0), 0);
    ASSERT_EQ(store::ValueHeapControl(0), 0);
    store::ValueListsReset();
    CommandStateSwitch(0);
    display::DrawAttrsReset();
    macros::MacroTextReset();
    store::MacroState() = store::MacroStateRecord{};
  }
  void TearDown() override {
    CommandStateSwitch(0);
    store::MacroState() = store::MacroStateRecord{};
    store::ValueHeapControl(-1);
    platform::ui::ScriptReset();
    WorkStoreTest::TearDown();
  }

  // Stores an element of the kind with the record and count block given.
  static int16_t Store(int16_t kind, std::vector<float> rec, std::vector<int16_t> aux) {
    int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 1, 0};
    rec.resize(store::kElementRecFloats);
    aux.resize(store::kElementAuxShorts);
    int16_t number = 0;
    EXPECT_EQ(store::ElementStore(1, kind, attrs, rec.data(), aux.data(), &number), 0);
    return number;
  }
  static ValueHandle Ref(int16_t n, float px = 0, float py = 0) {
    return geometry::ElementRefValueMake(1, 0, n, px, py);
  }
  // A count block with bytes from byte 10 on (after five shorts).
  static std::vector<int16_t> WithBytes(std::vector<int16_t> head, const std::string& bytes) {
    head.resize(5 + (bytes.size() + 1) / 2 + 1);
    std::memcpy(reinterpret_cast<char*>(head.data()) + 10, bytes.data(), bytes.size());
    return head;
  }
};

TEST_F(PagesFiveSix, NumberedWorkPatternNames) {
  struct Case {
    float number;
    bool kept;
    const char* name;  // nullptr: refused
  } cases[] = {
      {12, false, "$$12"},     {0, false, "$$0"},       {32767, false, "$$32767"},
      {12.5f, false, nullptr}, {40000, false, nullptr}, {-1, false, nullptr},
      {-1, true, "$$-1"},      {-2, true, "$$-2"},      {-3, true, nullptr},
      {1e30f, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    std::string name;
    const bool ok = page_file::NumberedName(N(c.number), c.kept, &name);
    EXPECT_EQ(ok, c.name != nullptr);
    if (ok) {
      EXPECT_EQ(name, c.name);
    }
  }
  std::string name;
  EXPECT_FALSE(page_file::NumberedName(T("12"), false, &name));
  EXPECT_FALSE(page_file::NumberedName(ValueHandle{}, false, &name));
}

TEST_F(PagesFiveSix, FilePassesThatRefuseTheirInput) {
  ValueHandle v[10] = {};
  // Group 2 with a drive text of three characters: nothing saved or loaded.
  v[0] = T("abc");
  v[1] = T("pat");
  EXPECT_EQ(page_file::FilePassRun({5, 2, 1}, v, false), 0);
  EXPECT_FALSE(std::filesystem::exists("pat.pan"));
  // Group 3 with 40000: nothing, after a notice.
  v[0] = N(40000);
  EXPECT_EQ(page_file::FilePassRun({5, 3, 1}, v, false), 1);
  // Group 11 item 2 with 6: 1 at once; with 3 the set-up runs and ends.
  v[0] = N(6);
  EXPECT_EQ(page_file::FilePassRun({5, 11, 2}, v, false), 1);
  // Group 7: the interval is range-checked before it is truncated.
  store::PeriodicSave() = store::PeriodicSaveState{};
  v[0] = N(1e9f);
  EXPECT_EQ(page_file::FilePassRun({5, 7, 1}, v, false), 1);
  EXPECT_EQ(store::PeriodicSave().setting1, 3);
  v[0] = N(5.7f);
  EXPECT_EQ(page_file::FilePassRun({5, 7, 1}, v, false), 0);
  EXPECT_EQ(store::PeriodicSave().setting1, 5);
  EXPECT_EQ(store::PeriodicSave().setting2, 1);
}

TEST_F(PagesFiveSix, ASaveOpensTheReferencePatternAgain) {
  // The work folder and the system folder are this test's folder.
  const std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(files::DeviceFolderSet(files::kAskedFolder, here), 0);
  ASSERT_EQ(files::DeviceFolderSet(files::kSystemFolder, here), 0);
  Store(store::kKindLine, {0, 0, 10, 0}, {});
  ValueHandle v[10] = {};
  v[0] = N(12);
  ASSERT_EQ(page_file::FilePassRun({5, 3, 1}, v, false), 0);
  ASSERT_TRUE(std::filesystem::exists("$$12.pan"));
  ASSERT_EQ(files::ReferencePatternOpen(here.c_str(), "$$12", ".pan"), 0);
  ASSERT_EQ(store::WorkFileSlot(2).openMode, 2);
  // Saving 13 uses slot 2; the reference comes back afterwards.
  v[0] = N(13);
  EXPECT_EQ(page_file::FilePassRun({5, 3, 1}, v, true), 0);
  EXPECT_TRUE(std::filesystem::exists("$$13.pan"));
  EXPECT_EQ(store::WorkFileSlot(2).openMode, 2);
  // Deleting 13 removes its file; deleting it again finds nothing.
  v[0] = N(13);
  EXPECT_EQ(page_file::FilePassRun({5, 3, 3}, v, true), 0);
  EXPECT_FALSE(std::filesystem::exists("$$13.pan"));
  EXPECT_EQ(page_file::FilePassRun({5, 3, 3}, v, true), 1);
}

TEST_F(PagesFiveSix, NewPatternOnAnEmptyDrawingAsksNothing) {
  ValueHandle v[10] = {};
  EXPECT_EQ(page_file::FilePassRun({5, 11, 1}, v, false), 1);
  for (const auto& e : platform::ui::ScriptLogTake()) EXPECT_NE(e.kind, "box") << e.text;
  EXPECT_TRUE(store::WorkFileIsOpen(1));
  EXPECT_EQ(store::WorkFileSlot(1).liveCount, 0);
}

TEST_F(PagesFiveSix, NewPatternCancelledKeepsTheDrawing) {
  Store(store::kKindLine, {0, 0, 10, 0}, {});
  platform::ui::ScriptAppend("box CANCEL");
  ValueHandle v[10] = {};
  EXPECT_EQ(page_file::FilePassRun({5, 11, 1}, v, false), 1);
  EXPECT_EQ(store::WorkFileSlot(1).liveCount, 1);
}

TEST_F(PagesFiveSix, AngleLengthDifferenceAndTheCurrentNumber) {
  ValueHandle v[10] = {};
  // Equal directions: 0 degrees.
  v[0] = P(0, 0);
  v[1] = store::ValueListCombine(P(5, 5), P(10, 10));
  EXPECT_EQ(page_info::InfoPassRun({6, 1, 2}, v), 0);
  EXPECT_NEAR(store::ValueNumberGet(CurrentNumberValue()), 0.0f, 1e-4);
  v[1] = store::ValueListCombine(P(5, 0), P(0, 5));
  EXPECT_EQ(page_info::InfoPassRun({6, 1, 2}, v), 0);
  EXPECT_NEAR(std::fmod(store::ValueNumberGet(CurrentNumberValue()), 360.0f), 90.0f, 0.01);
  // Wrong counts end the command.
  v[1] = P(1, 1);
  EXPECT_EQ(page_info::InfoPassRun({6, 1, 2}, v), 1);

  // Length difference with V2 empty: the plain sum of V1.
  const int16_t a = Store(store::kKindLine, {0, 0, 3, 4}, {});
  const int16_t b = Store(store::kKindLine, {0, 0, 0, 2}, {});
  v[0] = store::ValueListCombine(Ref(a), Ref(b));
  v[1] = ValueHandle{};
  EXPECT_EQ(page_info::InfoPassRun({6, 5, 1}, v), 0);
  EXPECT_NEAR(store::ValueNumberGet(CurrentNumberValue()), 7.0f, 1e-4);
  v[1] = Ref(b);
  EXPECT_EQ(page_info::InfoPassRun({6, 5, 1}, v), 0);
  EXPECT_NEAR(store::ValueNumberGet(CurrentNumberValue()), 5.0f, 1e-4);
  v[0] = ValueHandle{};
  EXPECT_EQ(page_info::InfoPassRun({6, 5, 1}, v), 1);

  // While a macro records, the measure goes to it too, as the scalar the
  // user names.
  ASSERT_EQ(macros::MacroBuffersInit(), 0);
  storetest::InputDouble input;
  std::vector<std::string> typed = {"len", "the length"};
  input.text = [&typed](const char*) {
    const std::string t = typed.empty() ? "" : typed.front();
    if (!typed.empty()) typed.erase(typed.begin());
    return store::ValueStringMake(t.c_str(), static_cast<int>(t.size()));
  };
  input.Install();
  v[0] = Ref(a);
  v[1] = ValueHandle{};
  EXPECT_EQ(page_info::InfoPassRun({6, 5, 1}, v), 0);
  int16_t index = 0;
  ASSERT_EQ(macros::MacroSymbolFind("@len", 4, macros::kListScal, &index), macros::kListScal);
  EXPECT_NEAR(macros::Macro().lists[macros::kListScal - 1][index].scalar, 5.0f, 1e-4);
  EXPECT_EQ(macros::MacroLinesRecorded(), std::vector<std::string>{"@len "});
  input.Uninstall();
  macros::MacroBuffersFree();
}

TEST_F(PagesFiveSix, DumpMarksAndColoursAndTheManuals) {
  const float line[4] = {1, 2, 3, 4};
  const int16_t none[1] = {0};
  const auto points = page_info::DumpPoints(store::kKindLine, line, none);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 1);
  EXPECT_EQ(points[1].y, 4);
  // A polyline longer than 128 points marks 128.
  std::vector<float> many(600, 1.0f);
  const int16_t count[1] = {256};
  EXPECT_EQ(page_info::DumpPoints(store::kKindPolyline, many.data(), count).size(), 128u);
  // Colours 1..6 and the seventh element of a pass again 1.
  const int16_t expected[] = {1, 2, 3, 4, 5, 6, 1};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(page_info::DumpColour(i), expected[i]);

  EXPECT_STREQ(page_info::ManualName(1), "qrm_pg.pdf");
  EXPECT_STREQ(page_info::ManualName(2), "qrm_cm.pdf");
  EXPECT_STREQ(page_info::ManualName(3), "TavikLesson.pdf");
  EXPECT_STREQ(page_info::ManualName(9), "qrm_cm.pdf");
}

TEST_F(PagesFiveSix, InformationLineOfEachKind) {
  // A curve of 12 points: "qe6ver" line 4 with 12 and its length, 12 marks.
  std::vector<float> curve;
  for (int i = 0; i < 12; ++i) {
    curve.push_back(static_cast<float>(i));
    curve.push_back(static_cast<float>(i % 2));
  }
  const int16_t c = Store(store::kKindCurve, curve, {12});
  std::string text;
  EXPECT_EQ(ElementInfoText(Ref(c), &text, 0), store::kKindCurve);
  EXPECT_NE(text.find("CURVE"), std::string::npos) << text;
  EXPECT_NE(text.find(" P12 "), std::string::npos) << text;
  char length[32];
  std::snprintf(length, sizeof length, "L%.2f", geometry::ValueLength(Ref(c)));
  EXPECT_NE(text.find(length), std::string::npos) << text;

  // A picture: its file name in brackets.
  const int16_t pic =
      Store(store::kKindPictureBmp, {0, 0, 10, 10}, WithBytes({0, 0, 0, 0, 9}, "photo.bmp"));
  EXPECT_EQ(ElementInfoText(Ref(pic), &text, 0), store::kKindPictureBmp);
  EXPECT_NE(text.find("BMP  LAY 43:"), std::string::npos) << text;
  EXPECT_NE(text.find("[photo.bmp]"), std::string::npos) << text;

  // A text of 70 bytes is cut to 62; the line stays within 80 bytes.
  const std::string seventy(70, 'x');
  const int16_t t =
      Store(store::kKindText, {0, 0, 5, 5, 5, 5, 0, 0, 0}, WithBytes({0, 0, 1, 1, 70}, seventy));
  EXPECT_EQ(ElementInfoText(Ref(t), &text, 0), store::kKindText);
  // (with the kind text before it the line reaches its 80 bytes first).
  EXPECT_EQ(text.find(std::string(63, 'x')), std::string::npos) << text;
  EXPECT_EQ(text.size(), kInfoLineMax);
  EXPECT_EQ(text.back(), 'x');

  // A line with a name gets "qex6003".
  const int16_t l = Store(store::kKindLine, {0, 0, 10, 0}, {});
  char name[6] = {'F', 'R', 'O', 'N', 'T', ' '};
  store::ElementInfoFieldIo(1, store::kInfoWrite, l, store::kInfoName, name);
  EXPECT_EQ(ElementInfoText(Ref(l), &text, 0), store::kKindLine);
  EXPECT_NE(text.find("LINE LAY43:"), std::string::npos) << text;
  EXPECT_NE(text.find("L10.00"), std::string::npos) << text;
  EXPECT_NE(text.find("NAME[FRONT]"), std::string::npos) << text;

  // A kind with no line.
  EXPECT_EQ(ElementInfoText(Ref(999), &text, 0), 0);
  EXPECT_TRUE(text.empty());
}

TEST_F(PagesFiveSix, TheLineCutNeverSplitsADoubleByteCharacter) {
  struct Case {
    std::string in;
    size_t max;
    std::string out;
  } cases[] = {
      {"abcdef", 4, "abcd"},
      {"abc\x82\xa0z", 4, "abc"},  // the lead byte would be left alone
      {"ab\x82\xa0z", 4, "ab\x82\xa0"},
      {"short", 80, "short"},
  };
  for (Case& c : cases) {
    InfoTextCut(&c.in, c.max);
    EXPECT_EQ(c.in, c.out);
  }
}

TEST_F(PagesFiveSix, AnElementOfTwoSeamRecordsShowsTheBoxAndNoLine) {
  const int16_t l = Store(store::kKindLine, {0, 0, 10, 0}, {});
  // Two seam-allowance records take the line as their edge.
  for (int r = 0; r < 2; ++r) {
    std::vector<float> rec(store::kSeamRecordBytes / 4 + 1, 0.0f);
    auto* bytes = reinterpret_cast<int16_t*>(rec.data());
    bytes[0] = 43;  // size
    bytes[2] = 1;   // one entry
    bytes[3] = l;   // its edge
    int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 1, 0};
    std::vector<int16_t> aux(store::kElementAuxShorts);
    rec.resize(store::kElementRecFloats);
    int16_t number = 0;
    ASSERT_EQ(
        store::ElementStore(1, store::kKindSeamRecord, attrs, rec.data(), aux.data(), &number), 0);
    notches::RefIndexAdd(notches::kRefByNumber, number, store::ValueEmpty());
  }
  platform::ui::ScriptAppend("box OK");
  platform::ui::ScriptAppend("box OK");
  std::string text = "old";
  EXPECT_EQ(VerifyListShow(Ref(l), &text), 1);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(ElementInfoText(Ref(l), &text, 0), 0);
  bool boxed = false;
  for (const auto& e : platform::ui::ScriptLogTake())
    boxed = boxed || (e.kind == "box" && e.text == "The element has more than one owner.");
  EXPECT_TRUE(boxed);
}

}  // namespace
}  // namespace page_info_cases
}  // namespace shell
