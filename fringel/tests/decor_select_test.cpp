// The decorative-line selection driven by scripted records through the
// loaded library: the numbered registers listed and previewed, the line id
// or name given back with the start position, paging, and what the add
// button proposes or refuses.
#include "fringel/decor_select.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fringel/fringel.h"
#include "fringel_fixture.h"
#include "platform/ui/script.h"

namespace {

namespace ui = platform::ui;

TEST(RegisterNumber, AddProposesTwoHundredUpThenDownwards) {
  const struct {
    const char* label;
    std::vector<int> free;
    int proposed;
  } cases[] = {
      {"200 and 101 free", {101, 200}, 200},
      {"200 to 255 all used", {101, 150, 199}, 199},
      {"only 254 free", {254}, 254},
      {"every number used", {}, -1},
  };
  for (const auto& c : cases) {
    uint8_t used[256] = {};
    for (int n = 101; n <= 255; ++n) used[n] = 1;
    for (int n : c.free) used[n] = 0;
    EXPECT_EQ(fringel::RegisterNumberPropose(used), c.proposed) << c.label;
  }
}

class LineSelect : public fringel_test::ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    library_ = dlopen(QUELMAR_FRINGEL_LIBRARY, RTLD_NOW);
    ASSERT_NE(library_, nullptr) << dlerror();
    select_ = reinterpret_cast<int32_t (*)(FringelParamBlock*)>(dlsym(library_, "FringelSelect"));
    ASSERT_NE(select_, nullptr);
    Write("WAVE.FGL", "<BEZIER>[3][WIDTH=5][NP=4][XYLIST=0,70,10,10,90,10,100,70]\r\n");
    block_ = fringel::BlockMake();
    Folder().copy(block_.folder, Folder().size());
    block_.backRgb[0] = block_.backRgb[1] = block_.backRgb[2] = 255;
    block_.lineRgb[2] = 200;
    block_.nameBuffer = name_;
  }
  void TearDown() override {
    if (library_ != nullptr) dlclose(library_);
    ScratchTest::TearDown();
  }
  void Register(const std::string& name, const std::string& comment) {
    Write(name + ".FGR",
          "START=\"WAVE.FGL\"\r\nMIDDLE=\"WAVE.FGL\"\r\nEND=\"WAVE.FGL\"\r\nCOMMENT=\"" + comment +
              "\"\r\nHABA=20\r\n");
  }
  // Runs the selection under the script: its result; reads and boxes kept.
  int32_t Run(const std::string& script) {
    EXPECT_EQ(ui::ScriptAppend(script), 0) << script;
    const int32_t result = select_(&block_);
    reads_.clear();
    boxes_.clear();
    for (const auto& e : ui::ScriptLogTake()) {
      if (e.kind == "control") reads_.push_back(e.title + " " + e.text + " " + e.answer);
      if (e.kind == "box") boxes_.push_back(e.text);
    }
    return result;
  }

  void* library_ = nullptr;
  int32_t (*select_)(FringelParamBlock*) = nullptr;
  FringelParamBlock block_{};
  char name_[fringel::kNameBytes] = {};
  std::vector<std::string> reads_, boxes_;
};

TEST_F(LineSelect, NumberedRegistersAreListedAndChosenWithTheStartPosition) {
  Register("101", "Plain");
  Register("150", "Wave");
  Register("ABC", "Lettered");
  Register("300", "Out of range");
  const struct {
    int radio;
    int32_t lineId;
  } cases[] = {{1145, 2150}, {1146, 1150}, {1147, 3150}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radio);
    block_.lineId = 1101;
    EXPECT_EQ(Run("control 1041 read\ncontrol 1046 read\ncontrol 1047 read\n"
                  "control 1061 read\ncontrol 1118 read\ncontrol 1146 read\n"
                  "control 1042 point 10 10\n"
                  "control 1118 read\ncontrol 1141 read\n"
                  "control " +
                  std::to_string(c.radio) +
                  " click\n"
                  "shot " +
                  ::testing::TempDir() +
                  "fringel_line_select.png\n"
                  "control 1118 click\n"),
              1);
    const std::vector<std::string> reads = {
        "1041 101 enabled",     "1046 150 enabled",
        "1047  enabled",        "1061 Wave enabled",
        "1118 Select disabled", "1146 CENTER [checked] enabled",
        "1118 Select enabled",  "1141 Change Decorative Line enabled"};
    EXPECT_EQ(reads_, reads);
    EXPECT_EQ(block_.lineId, c.lineId);
    EXPECT_STREQ(name_, "");
  }
}

TEST_F(LineSelect, NamesGoBackByTheLineIdAndCancelChoosesNothing) {
  Register("ABC", "Lettered");
  const struct {
    int32_t lineId;
    std::string name;
  } cases[] = {{2, "ABC.FGR"}, {3, "ABC"}, {50, ""}};
  for (const auto& c : cases) {
    block_.lineId = c.lineId;
    EXPECT_EQ(Run("control 1040 point 5 5\ncontrol 1118 click\n"), 1) << c.lineId;
    EXPECT_EQ(name_, c.name.empty() ? Folder() + "ABC.FGR" : c.name) << c.lineId;
    EXPECT_EQ(block_.lineId, c.lineId);
  }
  block_.lineId = 101;
  EXPECT_EQ(Run("control 1040 point 5 5\ncontrol 1119 click\n"), 0);
  EXPECT_EQ(Run("control 1143 click\n"), 0);
  EXPECT_EQ(block_.folder[0], '\0') << "the caller asks for another folder";
}

TEST_F(LineSelect, TenAPageAndAddRefusedWhenEveryNumberIsUsed) {
  for (int n = 101; n <= 255; ++n) Write(std::to_string(n) + ".FGR", "");
  block_.lineId = 101;
  EXPECT_EQ(Run("control 1035 click\ncontrol 1035 click\ncontrol 1041 read\n"
                "control 1034 read\n"
                "control 1135 click\nbox OK\n"
                "control 1119 click\n"),
            0);
  EXPECT_EQ(reads_, (std::vector<std::string>{"1041 121 enabled", "1034 Previous enabled"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("Every register number from 101 to 255 is in use"), std::string::npos);
}

}  // namespace
