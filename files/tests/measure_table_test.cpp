// Measurement tables: the ".hyo" bytes, the definition check, the results
// computed from the inputs, the table layout, and the edit and make
// commands through hooks of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <algorithm>
#include <deque>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "files/measure_table.h"
#include "files/tests/device_folder_support.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/test_support.h"
#include "store/files/le_codec.h"
#include "store/tests/input_double.h"
#include "store/tests/work_store_fixture.h"
#include "store/values/value_lists.h"

namespace {

using geometry::PointF;
namespace fs = std::filesystem;

// The system folder is pointed at the test's own folder, so the tables are written and read there
// and no real table is touched.
class MeasureTest : public storetest::WorkValueTest {
 protected:
  void SetUp() override {
    WorkValueTest::SetUp();
    filestest::DeviceFolderPoint(files::kSystemFolder, folder_);
  }
  void TearDown() override {
    // The hooks of the derived fixture hold its address, so they are cleared before the fixture
    // goes away.
    files::MeasureTableHooksSet({});
    filestest::DeviceFolderPoint(files::kSystemFolder, "");
    WorkValueTest::TearDown();
  }
  // Inputs are counted from 1, as the references in a result count them. The kinds are 1 for a
  // point, 2 for a pick, 3 for a number and 4 for a text. strncpy fills the rest of the field with
  // zeros, so nothing of a longer earlier name remains.
  static void Name(files::MeasureTable& t, int input, const char* name, int16_t kind) {
    std::strncpy(t.inputNames[input - 1], name, files::kMeasureNameBytes);
    t.inputKinds[input - 1] = kind;
  }
  // Fills in a result, counted from 1, but leaves its switch alone: after Fresh a test must set
  // resultSwitch to 1 itself before the check looks at the result.
  static void Result(files::MeasureTable& t, int result, int16_t kind, float r1, float r2,
                     const char* label = "L", float factor = 1.0f) {
    t.resultKinds[result - 1] = kind;
    t.refs[result - 1][0] = r1;
    t.refs[result - 1][1] = r2;
    t.factors[result - 1] = factor;
    std::strncpy(t.labels[result - 1], label, files::kMeasureLabelBytes);
  }
  // A new table has its results switched on. Switching them all off lets a test judge only the
  // results it defines.
  static files::MeasureTable Fresh() {
    files::MeasureTable t = files::MeasureTableNew();
    for (int16_t& s : t.resultSwitch) s = 2;
    return t;
  }
  // Stores a real line in work file 1 and returns a one-item list that refers to it, with (px, py)
  // as the place of the pick. Each call adds an element, so counts of new elements must be started
  // after it.
  static store::ValueHandle LineRef(float x1, float y1, float x2, float y2, float px, float py) {
    int16_t attrs[store::kAttrCount] = {43, 7, 1, 1, 0, 0};
    store::ElementScratchBuffers sc;
    sc.rec[0] = x1, sc.rec[1] = y1, sc.rec[2] = x2, sc.rec[3] = y2;
    int16_t n = 0;
    EXPECT_EQ(store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n), 0);
    return store::ValueListAppend({}, geometry::ElementRefValueMake(1, 0, n, px, py));
  }
};

TEST_F(MeasureTest, ANewTableIsOnWithFactorOneAndItsBytesLieWhereTheFileSays) {
  files::MeasureTable t = files::MeasureTableNew();
  Name(t, 2, "Waist", 3);
  Result(t, 18, 5, 2, 0, "Waist", 2.5f);
  t.labelLengths[17] = 5;
  const std::vector<uint8_t> b = files::MeasureTableBytes(t);
  // The offsets follow from 18 entries a field: names of 40 bytes end at 720, labels of 20 bytes
  // run from 828 to 1188, pairs of references from 1260 to 1404, and 18 factors of 4 bytes end at
  // 1476. Entry 18 therefore sits 17 strides into its field.
  ASSERT_EQ(b.size(), 1476u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[40]), 5), "Waist");
  EXPECT_EQ(store::LeShortGet(&b[720 + 2]), 3);
  EXPECT_EQ(store::LeShortGet(&b[792]), 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[828 + 17 * 20]), 5), "Waist");
  EXPECT_EQ(store::LeShortGet(&b[1188 + 34]), 5);
  EXPECT_EQ(store::LeShortGet(&b[1224 + 34]), 5);
  EXPECT_FLOAT_EQ(store::LeFloatGet(&b[1260 + 17 * 8]), 2.0f);
  EXPECT_FLOAT_EQ(store::LeFloatGet(&b[1404]), 1.0f);
  EXPECT_FLOAT_EQ(store::LeFloatGet(&b[1404 + 68]), 2.5f);
  // The comparison is made on bytes, so a field of the file that is lost or moved on the way back
  // shows up.
  const files::MeasureTable back = files::MeasureTableFromBytes(b.data());
  EXPECT_EQ(files::MeasureTableBytes(back), b);

  const std::string path = files::MeasureTablePath("sleeves1");
  EXPECT_NE(path.find("#sleeves.hyo"), std::string::npos) << "cut to 7 characters: " << path;
  ASSERT_EQ(files::MeasureTableWrite(path, t), 0);
  EXPECT_EQ(fs::file_size(folder_ + "/#sleeves.hyo"), 1476u);
  files::MeasureTable read;
  ASSERT_EQ(files::MeasureTableRead(path, read), 0);
  EXPECT_EQ(files::MeasureTableBytes(read), b);
  // A refused name gives an empty path, which callers have to tell apart from a real one.
  for (const char* bad : {"", "../x", "a/b", "c:t"})
    EXPECT_EQ(files::MeasureTablePath(bad), "") << bad;
}

// The check returns the number of the first failing result, or 0. Distances, kinds 1 to 3, need
// two points or one pick; kind 4 needs a pick, kind 5 a number and kind 6 a text. The reference
// 40000 does not fit 16 bits and would wrap to -25536, so it has to be refused as a float, as must
// NAN.
TEST_F(MeasureTest, TheCheckMarksTheInputsUsedAndNamesTheFirstFailingResult) {
  struct Case {
    const char* what;
    int16_t kind;
    float r1, r2;
    int fails;  // 0 passes
    std::vector<int> used;
  } cases[] = {
      {"distance of two points", 1, 1, 2, 0, {1, 2}},
      {"distance of a picked line alone", 1, 3, 0, 0, {3}},
      {"the only reference second", 2, 0, 3, 0, {3}},
      {"picked first: the second is unused", 3, 3, 1, 0, {3}},
      {"one point alone", 1, 1, 0, 1, {}},
      {"point then a pick", 1, 1, 3, 1, {}},
      {"no references", 1, 0, 0, 1, {}},
      {"an unnamed input", 1, 7, 0, 1, {}},
      {"length of a pick", 4, 3, 0, 0, {3}},
      {"number by its second reference", 5, 0, 4, 0, {4}},
      {"text input", 6, 5, 0, 0, {5}},
      {"kind 5 on a text input", 5, 5, 0, 1, {}},
      {"reference 19", 5, 19, 0, 1, {}},
      {"reference typed as 40000", 1, 40000, 0, 1, {}},
      {"reference typed as -1e9", 4, -1e9f, 3, 1, {}},
      {"reference not a number", 4, NAN, 0, 1, {}},
      {"a fraction truncates", 4, 3.7f, 0, 0, {3}},
      {"the date", 7, 0, 0, 0, {}},
      {"kind 8", 8, 0, 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a new table, so marks left by the case before cannot pass for its own.
    files::MeasureTable t = Fresh();
    Name(t, 1, "Start", 1);
    Name(t, 2, "End", 1);
    Name(t, 3, "Line", 2);
    Name(t, 4, "Ease", 3);
    Name(t, 5, "Style", 4);
    t.inputKinds[6] = 2;  // input 7: a pick without a name
    t.inputUsed[10] = 1;  // cleared by the check
    Result(t, 1, c.kind, c.r1, c.r2);
    t.resultSwitch[0] = 1;
    EXPECT_EQ(files::MeasureTableCheck(t), c.fails);
    // The marks are compared only for tables that pass; for a failing one the number of the result
    // is all that counts.
    if (c.fails != 0) continue;
    std::vector<int> used;
    for (int i = 0; i < files::kMeasureItems; ++i)
      if (t.inputUsed[i] == 1) used.push_back(i + 1);
    EXPECT_EQ(used, c.used);
  }
  // Switched off results are not checked; label lengths follow the labels.
  files::MeasureTable t = Fresh();
  // Kind 9 does not exist, but the result is switched off and so passes. Its label length is still
  // set.
  Result(t, 4, 9, 0, 0, "Hip");
  EXPECT_EQ(files::MeasureTableCheck(t), 0);
  EXPECT_EQ(t.labelLengths[3], 3);
  // Only 2 means off: with a switch of 0 the result is checked, and its kind fails.
  t.resultSwitch[3] = 0;
  EXPECT_EQ(files::MeasureTableCheck(t), 4);
}

TEST_F(MeasureTest, ResultsAreComputedFromTheInputs) {
  files::MeasureTable t = Fresh();
  Name(t, 1, "A", 1);
  Name(t, 2, "B", 1);
  Name(t, 3, "Line", 2);
  Name(t, 4, "Ease", 3);
  Name(t, 5, "Style", 4);
  std::vector<files::MeasureInput> in(18);
  in[0].point = PointF{1, 1};
  in[1].point = PointF{4, 5};
  // A line of length 12 picked near its far end, and a second one of 3.
  in[2].picked = LineRef(0, 0, 12, 0, 11, 0);
  // The pick now holds two lines, 12 and 3 long. Kind 4 adds them up to 15, while the distances
  // use the first line alone and give 12.
  in[2].picked =
      store::ValueListAppend(in[2].picked, store::ValueListItems(LineRef(0, 2, 0, 5, 0, 2), 1, 1));
  in[3].number = 2.5f;
  in[4].text = "Front";
  // The points (1, 1) and (4, 5) are 3 apart in x and 4 in y, so kinds 1, 2 and 3 give 5, 4 and 3.
  // The factor multiplies numbers, and three decimals are kept: 2.5 / 3 becomes 0.833. A text
  // ignores the factor, even one of 9.
  struct Case {
    int16_t kind;
    float r1, r2, factor;
    std::string text;
  } cases[] = {
      {1, 1, 2, 1, "5"},   {1, 1, 2, 0.5f, "2.5"},       {2, 1, 2, 1, "4"},
      {3, 2, 1, 1, "3"},   {1, 3, 0, 1, "12"},           {3, 0, 3, 2, "24"},
      {2, 3, 0, 1, "0"},   {4, 3, 0, 1, "15"},           {4, 0, 3, 0.1f, "1.5"},
      {5, 4, 0, 3, "7.5"}, {5, 4, 0, 1.0f / 3, "0.833"}, {6, 5, 0, 9, "Front"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.text);
    Result(t, 1, c.kind, c.r1, c.r2, "L", c.factor);
    // The result is given by index here, so 0 is the one that the helper above calls result 1.
    EXPECT_EQ(files::MeasureResultText(t, 0, in, {2026, 3, 4}), c.text);
  }
  Result(t, 1, 7, 0, 0);
  EXPECT_EQ(files::MeasureResultText(t, 0, in, {2026, 3, 4}), "2026-03-04")
      << "the units from \"susset1\"";
  in[4].text = std::string(60, 'x');
  Result(t, 1, 6, 5, 0);
  // A text of 60 characters is cut to 40. The date is left empty because only kind 7 is shown to
  // need it.
  EXPECT_EQ(files::MeasureResultText(t, 0, in, {}).size(), 40u);
  // A value that rounds to zero must lose its minus sign as well. The next line guards the other
  // end: dropping zeros after the point must not turn 10 into 1.
  EXPECT_EQ(files::MeasureNumberText(-0.0001f), "0");
  EXPECT_EQ(files::MeasureNumberText(10.0f), "10");
}

TEST_F(MeasureTest, ThreeRowsInABoxOfOneHundredByThirty) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"Waist", "12.5"}, {"Hip", "1234.567"}, {"Length", "9"}};
  const files::MeasureLayout l = files::MeasureLayoutMake(rows, 0, 0, 100, 30);
  // The longest label has 6 characters and the longest value 8; k is one more than their sum, 15.
  // The letter size of 6.6667 is 100 / 15 and also two thirds of the row height of 10.
  EXPECT_EQ(l.k, 15);
  EXPECT_NEAR(l.size, 6.6667f, 1e-3);
  EXPECT_NEAR(l.pitch, (100 - 6.6667f) / 14, 1e-3);
  EXPECT_NEAR(l.pitch, 6.67f, 0.01);
  EXPECT_FLOAT_EQ(l.rowHeight, 10.0f);
  ASSERT_EQ(l.labelAt.size(), 3u);
  EXPECT_NEAR(l.labelAt[0].x, 6.6667f / 2.5f, 1e-3);
  // The first row is the top one: the row centres run down from 25 by 15 to 5.
  EXPECT_FLOAT_EQ(l.labelAt[0].y, 25.0f);
  EXPECT_FLOAT_EQ(l.labelAt[2].y, 5.0f);
  EXPECT_NEAR(l.valueAt[1].x, 100 - 6.6667f / 2.5f, 1e-3);
  // Four rules across, three down: left, after the labels, right.
  ASSERT_EQ(l.lines.size(), 7u);
  // The rules across come first, from the top at 30 to the bottom at 0, then the three down. The
  // middle one stands 6.5 pitches in, half a character past the longest label.
  EXPECT_FLOAT_EQ(l.lines[0].first.y, 30.0f);
  EXPECT_FLOAT_EQ(l.lines[3].first.y, 0.0f);
  EXPECT_NEAR(l.lines[5].first.x, l.pitch * 6.5f, 1e-3);
  // Two-byte characters count once.
  EXPECT_EQ(files::MeasureCharCount("\x82\xa0\x82\xa2x"), 3);
}

// The commands through hooks: forms answered from a queue, inputs given.
class MeasureCommandTest : public MeasureTest {
 protected:
  // One prepared answer: the form it is meant for, and a function that writes into the form's own
  // arrays as a user's entries would.
  struct FormAnswer {
    std::string form;
    std::function<void(char* texts, float* numbers, int16_t* choices)> fill;
  };
  void SetUp() override {
    MeasureTest::SetUp();
    files::MeasureTableHooks h;
    // The form's name is noted before the queue is looked at, so a form nobody prepared for still
    // appears in shown_. With nothing queued the hook returns 0 instead of 1.
    h.formRun = [this](const char* form, char* texts, int16_t, float* numbers, int16_t,
                       int16_t* choices, int16_t) -> int16_t {
      shown_.push_back(form);
      if (forms_.empty()) return 0;
      FormAnswer a = forms_.front();
      forms_.pop_front();
      EXPECT_EQ(a.form, form);
      a.fill(texts, numbers, choices);
      return 1;
    };
    files::MeasureTableHooksSet(h);
    // Once the queued texts run out, each further request gets an empty value, which the commands
    // take as no entry.
    input_.text = [this](const char* prompt) {
      prompts_.push_back(prompt);
      if (texts_.empty()) return store::ValueEmpty();
      std::string s = texts_.front();
      texts_.pop_front();
      return store::ValueStringMake(s.data(), static_cast<int>(s.size()));
    };
    // Hands over at most count points and fewer when the queue runs short. An empty list is how a
    // test says that no more boxes are wanted.
    input_.point = [this](const char* prompt, int16_t count) {
      prompts_.push_back(prompt);
      store::ValueHandle list;
      for (int k = 0; k < count && !points_.empty(); ++k) {
        list = store::ValueListAppend(
            list, geometry::PointValueMake(points_.front().x, points_.front().y));
        points_.pop_front();
      }
      return list;
    };
    // The same pick answers each request; a default handle stands for a pick that was not made.
    input_.pick = [this](const char* prompt, int16_t) {
      prompts_.push_back(prompt);
      return pick_;
    };
    input_.number = [this](const char* prompt, int16_t) {
      prompts_.push_back(prompt);
      return store::ValueNumberMake(2.0f);
    };
    input_.Install();
  }
  void TearDown() override {
    // The input hooks hold this fixture's address too, so they are removed while it is still
    // whole.
    input_.Uninstall();
    MeasureTest::TearDown();
  }
  storetest::InputDouble input_;
  std::deque<FormAnswer> forms_;
  std::deque<std::string> texts_;
  std::deque<PointF> points_;
  store::ValueHandle pick_;
  std::vector<std::string> shown_, prompts_;
};

TEST_F(MeasureCommandTest, ADefinitionFailingTheCheckIsShownAgainThenSaved) {
  texts_ = {"shirt"};
  // The form's texts lie in fields of 80 bytes, so input 2 starts at byte 80. The first choices
  // are the input kinds, and choice 45 is the button that closed the form.
  auto inputs = [](char* texts, float*, int16_t* choices) {
    std::memcpy(texts, "Pick a line", 11);
    // The blanks after the name are entered on purpose: the saved name must come back as Ease
    // without them.
    std::memcpy(texts + 80, "Ease      ", 10);
    choices[0] = 2;
    choices[1] = 4;  // a text input
    choices[45] = 1;
  };
  // In this form choices 0 to 17 are the switches of the results and those from 18 on their kinds.
  // Kind 5 wants a number while input 2 is a text, so the first answer fails the check; kind 6
  // fits and the second is saved.
  auto results = [](int16_t kind) {
    return [kind](char* texts, float* numbers, int16_t* choices) {
      std::memcpy(texts, "Length", 6);
      numbers[0] = 2;  // result 1 refers to input 2
      for (int i = 1; i < 18; ++i) choices[i] = 2;
      choices[0] = 1;
      choices[18] = kind;
      choices[45] = 2;
    };
  };
  forms_ = {{"sys$sup1", inputs}, {"sys$sup2", results(5)}, {"sys$sup2", results(6)}};
  EXPECT_EQ(files::MeasureTableRun(1), 0);
  ASSERT_EQ(shown_, (std::vector<std::string>{"sys$sup1", "sys$sup2", "sys$sup2"}));
  // One failed answer must cause exactly one such prompt; a second would mean that the good answer
  // was refused as well.
  EXPECT_EQ(std::count(prompts_.begin(), prompts_.end(), "A result's inputs do not fit. Enter:"),
            1);
  files::MeasureTable t;
  ASSERT_EQ(files::MeasureTableRead(files::MeasureTablePath("shirt"), t), 0);
  EXPECT_STREQ(t.inputNames[1], "Ease");
  // Only input 2 is referred to, so the check that ran before saving marks it and leaves input 1
  // unmarked.
  EXPECT_EQ(t.inputUsed[1], 1);
  EXPECT_EQ(t.inputUsed[0], 0);
  EXPECT_EQ(t.resultKinds[0], 6);
  EXPECT_EQ(t.labelLengths[0], 6);
  EXPECT_EQ(t.resultSwitch[1], 2);
}

TEST_F(MeasureCommandTest, MakingPlacesTheRowsWhoseLabelsStayAsTextsAndRules) {
  files::MeasureTable t = Fresh();
  Name(t, 1, "Pick the hem", 2);
  Name(t, 2, "Style", 4);
  Result(t, 1, 1, 1, 0, "Hem");
  Result(t, 2, 6, 2, 0, "Style");
  Result(t, 3, 7, 0, 0, "Date");
  for (int i = 0; i < 3; ++i) t.resultSwitch[i] = 1;
  ASSERT_EQ(files::MeasureTableCheck(t), 0);
  ASSERT_EQ(files::MeasureTableWrite(files::MeasureTablePath("skirt"), t), 0);
  pick_ = LineRef(0, 0, 30, 0, 1, 0);
  // The count is taken after the picked line was stored, so the elements above it are those the
  // command makes.
  const int before = store::WorkFileSlot(1).elementCount;
  // The first text names the table, the second answers its text input Style.
  texts_ = {"skirt", "A-line"};
  // The result form: its values as computed; the date's label cleared.
  std::vector<std::string> values;
  // Labels fill the fields 0 to 17 and values start at field 18, which is why the values are read
  // from there. Clearing the third label must drop the whole date row, so two rows are placed.
  forms_ = {{"sys$supo", [&](char* texts, float*, int16_t* choices) {
               for (int i = 0; i < 3; ++i) values.push_back(texts + (18 + i) * 80);
               std::memset(texts + 2 * 80, 0, 80);
               choices[45] = 1;
             }}};
  // A box too small is asked again; then one box; then none ends.
  points_ = {{0, 0}, {0.5f, 0.5f}, {0, 0}, {100, 20}};
  EXPECT_EQ(files::MeasureTableRun(2), 0);
  ASSERT_EQ(values.size(), 3u);
  EXPECT_EQ(values[0], "30");
  EXPECT_EQ(values[1], "A-line");
  // Only the length of the date is checked, because the command uses the current day.
  EXPECT_EQ(values[2].size(), 10u);
  // The user is prompted with the input's own name followed by a semicolon.
  EXPECT_NE(std::find(prompts_.begin(), prompts_.end(), "Pick the hem;"), prompts_.end());
  // Two rows: four texts, three rules across and three down.
  std::vector<int16_t> kinds;
  std::vector<std::string> texts;
  for (int16_t n = int16_t(before + 1); n <= store::WorkFileSlot(1).elementCount; ++n) {
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux);
    kinds.push_back(kind);
    if (kind == store::kKindText) {
      // The text's length is in aux[4] and its bytes start at aux[5], so it is built from the
      // length and not from a closing zero.
      texts.emplace_back(reinterpret_cast<const char*>(sc.aux + 5), size_t(sc.aux[4]));
      // Label and value alternate. The text has already been added to the list, so an odd size
      // means a label.
      EXPECT_EQ(sc.aux[2], texts.size() % 2 == 1 ? 1 : 3) << "labels left, values right";
      EXPECT_EQ(sc.aux[3], 2);
    }
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Hem", "30", "Style", "A-line"}));
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), store::kKindLine), 6);
}

// A form left without a button (its 46th choice 0, as the right button
// leaves it) goes on; only the Cancel button ends the command.
TEST_F(MeasureCommandTest, OnlyTheCancelButtonsEndTheForms) {
  auto inputs = [](int16_t button) {
    return [button](char* texts, float*, int16_t* choices) {
      std::memcpy(texts, "Number", 6);
      choices[0] = 3;  // a number input
      choices[45] = button;
    };
  };
  auto results = [](int16_t button) {
    return [button](char* texts, float* numbers, int16_t* choices) {
      std::memcpy(texts, "Given", 5);
      numbers[0] = 1;  // result 1: input 1, a number
      for (int i = 1; i < 18; ++i) choices[i] = 2;
      choices[0] = 1;
      choices[18] = 5;
      choices[45] = button;
    };
  };
  // The same number means different things in the two forms: 2 cancels the input form but goes on
  // in the result form, where 3 cancels. A cancelled input form must keep the second form from
  // being shown, and no cancelled run may save a table.
  const struct {
    int16_t inputsButton, resultsButton;
    int16_t status;
    std::vector<std::string> shown;
    bool saved;
  } cases[] = {
      {0, 0, 0, {"sys$sup1", "sys$sup2"}, true},
      {0, 2, 0, {"sys$sup1", "sys$sup2"}, true},
      {2, 0, 1, {"sys$sup1"}, false},
      {0, 3, 1, {"sys$sup1", "sys$sup2"}, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    // Each case has its own table name, so the read at the end cannot find a table that an earlier
    // case saved.
    const std::string name = "ans" + std::to_string(n++);
    shown_.clear();
    texts_ = {name};
    forms_ = {{"sys$sup1", inputs(c.inputsButton)}, {"sys$sup2", results(c.resultsButton)}};
    EXPECT_EQ(files::MeasureTableRun(1), c.status);
    EXPECT_EQ(shown_, c.shown);
    files::MeasureTable t;
    EXPECT_EQ(files::MeasureTableRead(files::MeasureTablePath(name), t) == 0, c.saved);
  }
  // The result form: left without a button it places the table; Cancel (2)
  // places nothing.
  files::MeasureTable t = Fresh();
  // A date needs no input, so the command goes to its form without asking for a pick or a text.
  Result(t, 1, 7, 0, 0, "Date");
  t.resultSwitch[0] = 1;
  ASSERT_EQ(files::MeasureTableCheck(t), 0);
  ASSERT_EQ(files::MeasureTableWrite(files::MeasureTablePath("dated"), t), 0);
  for (const int16_t button : {int16_t{0}, int16_t{2}}) {
    SCOPED_TRACE(button);
    const int before = store::WorkFileSlot(1).elementCount;
    texts_ = {"dated"};
    forms_ = {{"sys$supo", [button](char*, float*, int16_t* choices) { choices[45] = button; }}};
    // The first two points make the box. The single one after them is not enough for a second.
    points_ = {{0, 0}, {60, 10}, {0, 0}};
    files::MeasureTableRun(2);
    // Any new element counts as placed, so the test does not depend on how many texts and rules a
    // row takes.
    EXPECT_EQ(store::WorkFileSlot(1).elementCount > before, button == 0);
  }
}

TEST_F(MeasureCommandTest, AMissingTableOrAnUngivenPickEndsTheCommand) {
  texts_ = {"nothing"};
  EXPECT_EQ(files::MeasureTableRun(2), 1);
  EXPECT_TRUE(shown_.empty());
  // With no text queued the name request comes back empty and the definition ends before its first
  // form.
  texts_ = {};
  EXPECT_EQ(files::MeasureTableRun(1), 1) << "no name";
  files::MeasureTable t = Fresh();
  Name(t, 1, "Pick", 2);
  // The length of a pick passes the check, so the table itself is valid and the run below can end
  // only because the pick is not given.
  Result(t, 1, 4, 1, 0);
  t.resultSwitch[0] = 1;
  ASSERT_EQ(files::MeasureTableCheck(t), 0);
  ASSERT_EQ(files::MeasureTableWrite(files::MeasureTablePath("t"), t), 0);
  texts_ = {"t"};
  pick_ = {};
  EXPECT_EQ(files::MeasureTableRun(2), 1);
  // The list was not cleared in this test, so being empty here shows that none of the three runs
  // reached a form.
  EXPECT_TRUE(shown_.empty());
}

}  // namespace
