// End-to-end runs of the tools page: each script of shell/tests/e2e/tools-*.txt
// drives the program by typed command names, the mouse, the wheel and the
// popups, and quits without saving. The work file it leaves is read with the
// store library, the files it writes from the file system, the boxes, popups
// and program starts from the run's log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/tests/left_elements.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_records.h"

namespace shell {
namespace tools_e2e_cases {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

class ToolsRun : public programrun::ProgramRunTest {
 protected:
  ToolsRun() : ProgramRunTest("tools") {}

  // Runs the script; the elements the run left come back, its log in `log`.
  programrun::LeftElements RunScript(const std::string& script, std::string& log) {
    const std::string path = folders_.home + "/" + script;
    fs::copy_file(kScripts / script, path, fs::copy_options::overwrite_existing);
    const programrun::RunOutput out =
        programrun::ProgramRun(folders_.home, folders_.runtime, path, {});
    EXPECT_EQ(out.exitCode, 0) << script << "\n" << out.errors << "\n" << out.log;
    log = out.log;
    programrun::LeftElements run;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return run;
    raw_.clear();
    programrun::LiveElementsVisit([&](int16_t n, int16_t kind, store::ElementScratchBuffers& sc) {
      run.all.push_back(programrun::LeftElementRead(n, kind, sc));
      Raw r{kind,
            {},
            std::vector<float>(sc.rec, sc.rec + 64),
            std::vector<int16_t>(sc.aux, sc.aux + 160)};
      std::copy(sc.attrs, sc.attrs + store::kAttrCount, r.attrs);
      raw_.push_back(std::move(r));
    });
    programrun::WorkFileLeftClose(folders_.home);
    return run;
  }

  // Every live element as stored: kind, attribute block, geometry, counts.
  struct Raw {
    int16_t kind = 0;
    int16_t attrs[store::kAttrCount] = {};
    std::vector<float> rec;
    std::vector<int16_t> aux;
    std::string Text() const {
      return std::string(reinterpret_cast<const char*>(aux.data() + 5), size_t(aux[4]));
    }
  };
  std::vector<Raw> raw_;
};

// Little-endian words and reals, as a part file holds them.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& S(int16_t v) {
    b.push_back(uint8_t(v & 0xFF));
    b.push_back(uint8_t((uint16_t(v) >> 8) & 0xFF));
    return *this;
  }
  Bytes& F(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t((u >> (8 * i)) & 0xFF));
    return *this;
  }
};

TEST_F(ToolsRun, TheRulerIsMovedTurnedScaledMirroredAndCutIntoACurve) {
  std::string log;
  const programrun::LeftElements r = RunScript("tools-ruler.txt", log);
  SCOPED_TRACE(r.Describe());
  const std::vector<const programrun::LeftElement*> curves = r.Curves();
  ASSERT_EQ(curves.size(), 1u) << "one curve cut from the ruler";
  const programrun::LeftElement& c = *curves[0];
  ASSERT_GE(c.count, 2);
  EXPECT_NEAR(c.x(0), 0.0f, 0.05f);
  EXPECT_NEAR(c.y(0), 0.0f, 0.05f);
  EXPECT_NEAR(c.x(c.count - 1), 5.0f, 0.05f);
  EXPECT_NEAR(c.y(c.count - 1), 0.0f, 0.05f);
  EXPECT_FLOAT_EQ(c.x(c.count), 0.0f) << "its trim pair (0, 0) after the points";
  EXPECT_FLOAT_EQ(c.y(c.count), 0.0f);
  // The three popup choices were made from the ruler's menu.
  for (const char* id : {"24023", "24031", "24043"})
    EXPECT_NE(log.find(std::string("\t") + id), std::string::npos) << id << "\n" << log;
  EXPECT_EQ(log.find("CURVE"), std::string::npos) << "both shipped shapes were found\n" << log;
}

// The knit file of a piece of four lines and an arc, read record by record.
TEST_F(ToolsRun, APieceIsExportedAsAKnitFileAndTheConverterIsStarted) {
  std::string log;
  RunScript("tools-knit.txt", log);
  std::vector<uint8_t> b;
  for (const auto& f : fs::recursive_directory_iterator(folders_.home)) {
    EXPECT_NE(f.path().filename(), "knitpiece1.tfk") << "the name is cut to 8 characters";
    if (f.path().filename() != "knitpiec.tfk") continue;
    std::ifstream in(f.path(), std::ios::binary);
    b.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(b.empty()) << log;
  ASSERT_EQ(b.size() % 8, 0u);
  size_t at = 0;
  auto s16 = [&](size_t o) { return int16_t(b[at + o] | (b[at + o + 1] << 8)); };
  auto real = [&](size_t o) {
    float f;
    std::memcpy(&f, &b[at + o], 4);
    return f;
  };
  ASSERT_EQ(s16(0), 5) << "section A: five elements";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[2]), 5), "FRONT");
  EXPECT_EQ(b[7], 0);
  at += 8;
  std::vector<size_t> sizes;
  float lastX = 0, lastY = 0;
  for (int g = 0; g < 5; ++g) {
    const int n = s16(0);
    at += 8;
    ASSERT_LE(at + 8 * size_t(n), b.size());
    if (g > 0) {
      EXPECT_NEAR(real(0), lastX, 0.01) << "group " << g << " starts where the last ended";
      EXPECT_NEAR(real(4), lastY, 0.01) << g;
    }
    at += 8 * size_t(n - 1);
    lastX = real(0);
    lastY = real(4);
    at += 8;
    sizes.push_back(size_t(n));
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<size_t>{2, 2, 2, 2, 31})) << "the arc: pi x 10 points";
  for (const char* section : {"B", "C", "D"}) {
    ASSERT_LE(at + 8, b.size());
    EXPECT_EQ(s16(0), 0) << section;
    at += 8;
  }
  ASSERT_EQ(at + 8, b.size()) << "one end record closes the file";
  EXPECT_EQ(s16(0), 0);
  EXPECT_NE(log.find("process\tquorvane\t"), std::string::npos) << log;
  EXPECT_NE(log.find("knitpiec.tfk"), std::string::npos) << log;
  EXPECT_NE(log.find("box\tKnit\tThe knit converter quorvane is missing."), std::string::npos)
      << log;
}

// A part of two lines and a text: its file against a reference made from
// the elements as the work file holds them, and two placements each of
// their own group.
TEST_F(ToolsRun, APartOfTwoLinesAndATextIsSavedAndPlacedTwice) {
  std::string log;
  const programrun::LeftElements r = RunScript("tools-part.txt", log);
  SCOPED_TRACE(r.Describe());
  ASSERT_NE(log.find("box\tPart library\tThe part was saved as"), std::string::npos) << log;
  ASSERT_EQ(raw_.size(), 9u) << "three drawn, twice three placed";
  // The drawn ones, in the order they were picked: the two lines, the text.
  std::vector<const Raw*> picked;
  for (const Raw& e : raw_)
    if (e.kind == store::kKindLine && e.rec[0] < 11 && e.rec[2] < 11) picked.push_back(&e);
  for (const Raw& e : raw_)
    if (e.kind == store::kKindText && e.rec[0] < 11) picked.push_back(&e);
  ASSERT_EQ(picked.size(), 3u);
  Bytes ref;
  ref.S(3).F(0).F(0);
  for (const Raw* e : picked) {
    const bool text = e->kind == store::kKindText;
    ref.S(e->kind).S(text ? e->aux[4] : 2);
    for (int16_t a : e->attrs) ref.S(a);
    for (int k = 0; k < (text ? 9 : 4); ++k) ref.F(e->rec[size_t(k)]);
    if (!text) continue;
    for (int k = 0; k < 5; ++k) ref.S(e->aux[size_t(k)]);
    const std::string t = e->Text();
    EXPECT_EQ(t, "POCKET");
    for (char c : t) ref.b.push_back(uint8_t(c));
    ref.b.resize(ref.b.size() + size_t(((t.size() + 10) / 2 + 1) * 2 - (t.size() + 10)), 0);
  }
  EXPECT_EQ(HomeFileBytes("pocket1.pbu"), ref.b);
  // Placed at (30,0) and (60,0): moved copies, each placement its own group.
  std::vector<int16_t> groups;
  for (float x : {30.0f, 60.0f}) {
    const programrun::LeftElement* a = r.Line(x, 0, x + 10, 0);
    const programrun::LeftElement* b = r.Line(x + 10, 0, x + 10, 5);
    ASSERT_NE(a, nullptr) << x;
    ASSERT_NE(b, nullptr) << x;
    const Raw& ra = raw_[size_t(a - r.all.data())];
    const Raw& rb = raw_[size_t(b - r.all.data())];
    EXPECT_EQ(ra.attrs[store::kAttrGroup], rb.attrs[store::kAttrGroup]);
    groups.push_back(ra.attrs[store::kAttrGroup]);
  }
  EXPECT_NE(groups[0], groups[1]);
  EXPECT_NE(groups[0], picked[0]->attrs[store::kAttrGroup]);
  int texts = 0;
  for (const Raw& e : raw_)
    if (e.kind == store::kKindText && e.Text() == "POCKET") ++texts;
  EXPECT_EQ(texts, 3);
  EXPECT_NE(log.find("Place the part here?\tOK"), std::string::npos) << log;
}

// A measurement table defined through its two forms, made on a line with
// two points, a number and a text, and placed as texts and rules.
TEST_F(ToolsRun, AMeasurementTableIsDefinedMadeAndPlaced) {
  std::string log;
  const programrun::LeftElements r = RunScript("tools-measure.txt", log);
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(HomeFileBytes("#shirt.hyo").size(), 1476u);
  std::vector<std::string> texts;
  for (const Raw& e : raw_)
    if (e.kind == store::kKindText) {
      texts.push_back(e.Text());
      // Five rows in a box 100 by 30: the height is 0.7 of a row.
      EXPECT_NEAR(e.rec[2], 4.2f, 1e-3) << texts.back();
      EXPECT_EQ(e.aux[3], 2) << "vertically centred";
    }
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(
      std::vector<std::string>(texts.begin(), texts.begin() + 8),
      (std::vector<std::string>{"Distance", "5", "Length", "10", "Ease", "2", "Style", "Front"}));
  EXPECT_EQ(texts[8], "Date");
  ASSERT_EQ(texts[9].size(), 10u);
  EXPECT_EQ(texts[9][4], '-');
  EXPECT_EQ(texts[9][7], '-');
  // Six rules across the box, three down: left, after the labels, right.
  for (int i = 0; i <= 5; ++i) {
    const float y = -10.0f - 6.0f * float(i);
    EXPECT_NE(r.Line(0, y, 100, y), nullptr) << y;
  }
  EXPECT_NE(r.Line(0, -40, 0, -10), nullptr);
  EXPECT_NE(r.Line(100, -40, 100, -10), nullptr);
  int lines = 0;
  for (const Raw& e : raw_) lines += e.kind == store::kKindLine ? 1 : 0;
  EXPECT_EQ(lines, 1 + 6 + 3) << "the fixture's line and the rules";
}

// The measurement forms' answers from the window: the right button leaves
// a form without a button, which goes on (the table is saved, then placed);
// only their Cancel buttons end the command, with no table written and
// nothing placed.
TEST_F(ToolsRun, MeasurementFormsGoOnWithoutAButtonAndEndOnlyOnCancel) {
  std::string log;
  const programrun::LeftElements r = RunScript("tools-measure_answers.txt", log);
  SCOPED_TRACE(r.Describe());
  EXPECT_EQ(HomeFileBytes("#given.hyo").size(), 1476u) << "saved after the right button";
  EXPECT_TRUE(HomeFileBytes("#gone1.hyo").empty()) << "cancelled on the inputs form";
  EXPECT_TRUE(HomeFileBytes("#gone2.hyo").empty()) << "cancelled on the results form";
  std::vector<std::string> texts;
  for (const Raw& e : raw_)
    if (e.kind == store::kKindText) texts.push_back(e.Text());
  // Made with 2 and placed; made with 3 and cancelled.
  EXPECT_EQ(texts, (std::vector<std::string>{"Given", "2"}));
  // One row in the box 100 by 30: two rules across, three down.
  for (float y : {-10.0f, -40.0f}) EXPECT_NE(r.Line(0, y, 100, y), nullptr) << y;
  EXPECT_NE(r.Line(0, -40, 0, -10), nullptr);
  EXPECT_NE(r.Line(100, -40, 100, -10), nullptr);
  EXPECT_EQ(r.Count(store::kKindLine), 5u);
}

}  // namespace
}  // namespace tools_e2e_cases
}  // namespace shell
