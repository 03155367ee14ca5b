// End-to-end runs of the named-area commands (shell/tests/e2e/areas-*.txt):
// the area block of the work file a run leaves, read with the store library,
// and the group numbers the automatic areas give; the wheel over the layer
// dialog, from the run's screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "display/views/areas.h"
#include "display/views/view.h"
#include "display/views/view_state.h"
#include "platform/tests/picture_compare.h"
#include "shell/commands/command_table.h"
#include "shell/tests/program_run.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_blocks.h"
#include "store/files/work_file.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(QUELMAR_TEST_DATA).parent_path() / "e2e";

struct Area {
  std::string name;  // trailing blanks dropped
  float box[4];
};

class AreaEndToEnd : public programrun::ProgramRunTest {
 protected:
  AreaEndToEnd() : ProgramRunTest("areas") {}
  void TearDown() override {
    ProgramRunTest::TearDown();
    store::DrawingRecordsReset();
  }

  void Run(const std::string& script) {
    ItemsAndLayersWrite();
    const programrun::RunOutput out = programrun::ProgramRun(folders_.home, folders_.runtime,
                                                             (kScripts / script).string(), {}, 90);
    ASSERT_EQ(out.exitCode, 0) << script << "\n" << out.errors;
  }

  std::string DataFolder() const {
    return programrun::DefaultDataFolderOf(programrun::DataHomeOf(folders_.home));
  }

  // The naming dialogs need a current area item and the layers: the item
  // list "$$item.pnm" with SHIRT current, and ten named layers.
  void ItemsAndLayersWrite() const {
    fs::create_directories(DataFolder());
    std::string items(542, '\0');
    items.replace(0, 5, "SHIRT");
    items.replace(180, 5, "Shirt");
    items[540] = 1;
    std::ofstream(DataFolder() + "/$$item.pnm", std::ios::binary) << items;
    std::string layers(120, '\0');
    const char* names[] = {"Base", "Cut", "Fold", "Mark", "Aux", "F", "G", "H", "I", "J"};
    for (int k = 0; k < 10; ++k) {
      std::string n(names[k]);
      n.resize(8, ' ');
      layers.replace(static_cast<size_t>(k) * 8, 8, n);
    }
    std::ofstream(DataFolder() + "/$$layer.par", std::ios::binary) << layers;
  }

  // The areas of the work file left (not "before"), and the group of every
  // live line by the x of its start.
  std::vector<Area> Areas(std::multimap<float, int16_t>* groups = nullptr,
                          std::multimap<float, int16_t>* styles = nullptr) {
    std::vector<Area> out;
    if (!programrun::WorkFileLeftOpen(folders_.home)) return out;
    EXPECT_EQ(store::WorkFileEnvironmentIo(1, store::kEnvRead), 0);
    const store::AreaTable& t = store::AreaTableMain();
    for (int i = 0; i < t.count; ++i) {
      if (display::AreaIsPrevious(t.names[i])) continue;
      std::string name(t.names[i], display::kAreaNameBytes);
      name.erase(name.find_last_not_of(" \0", std::string::npos, 2) + 1);
      out.push_back({name, {t.boxes[i][0], t.boxes[i][1], t.boxes[i][2], t.boxes[i][3]}});
    }
    if (groups != nullptr || styles != nullptr)
      programrun::LiveElementsVisit([&](int16_t, int16_t kind, store::ElementScratchBuffers& sc) {
        if (kind != store::kKindLine) return;
        if (groups != nullptr) groups->emplace(sc.rec[0], sc.attrs[store::kAttrGroup]);
        if (styles != nullptr) styles->emplace(sc.rec[0], sc.attrs[store::kAttrLineKind]);
      });
    programrun::WorkFileLeftClose(folders_.home);
    return out;
  }
};

TEST_F(AreaEndToEnd, StoredShownDeletedAndReframed) {
  Run("areas-table.txt");
  const std::vector<Area> areas = Areas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].name, "one");
  // Re-framed by corners given right-to-left: kept normalised.
  EXPECT_FLOAT_EQ(areas[0].box[0], -1);
  EXPECT_FLOAT_EQ(areas[0].box[1], -2);
  EXPECT_FLOAT_EQ(areas[0].box[2], 11);
  EXPECT_FLOAT_EQ(areas[0].box[3], 12);
  EXPECT_EQ(areas[1].name, "two");
  EXPECT_FLOAT_EQ(areas[1].box[2], 30);
  // Showing "two" changed the view, which keeps the previous one as "before".
  const store::AreaTable& t = store::AreaTableMain();
  bool before = false;
  for (int i = 0; i < t.count; ++i) before = before || display::AreaIsPrevious(t.names[i]);
  EXPECT_TRUE(before);
}

struct AutoCase {
  bool grouping;
};

class AreaAuto : public AreaEndToEnd, public ::testing::WithParamInterface<AutoCase> {};

TEST_P(AreaAuto, ThreePiecesNamedLargestFirst) {
  const std::string data = DataFolder();
  fs::create_directories(data);
  // "$$ryauto.par": no suffix, grouping on or off, uniqueness check on.
  const int16_t shorts[3] = {2, static_cast<int16_t>(GetParam().grouping ? 1 : 2), 1};
  std::ofstream(data + "/$$ryauto.par", std::ios::binary)
      .write(reinterpret_cast<const char*>(shorts), sizeof shorts);
  Run("areas-auto.txt");
  std::multimap<float, int16_t> groups;
  const std::vector<Area> areas = Areas(&groups);
  ASSERT_EQ(areas.size(), 3u);
  const float margin = 3;  // around each cluster
  const float sides[3] = {20, 10, 5}, left[3] = {0, 30, 50};
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(areas[r].name, std::to_string(r + 1));
    EXPECT_FLOAT_EQ(areas[r].box[0], left[r] - margin);
    EXPECT_FLOAT_EQ(areas[r].box[1], -margin);
    EXPECT_FLOAT_EQ(areas[r].box[2], left[r] + sides[r] + margin);
    EXPECT_FLOAT_EQ(areas[r].box[3], sides[r] + margin);
  }
  ASSERT_EQ(groups.size(), 12u);
  for (const auto& [x, group] : groups) {
    const int16_t want = !GetParam().grouping ? 0 : x < 25 ? 1 : x < 45 ? 2 : 3;
    EXPECT_EQ(group, want) << "line at x " << x;
  }
}

INSTANTIATE_TEST_SUITE_P(Grouping, AreaAuto, ::testing::Values(AutoCase{false}, AutoCase{true}),
                         [](const ::testing::TestParamInfo<AutoCase>& info) {
                           return info.param.grouping ? std::string("On") : std::string("Off");
                         });

// Two areas named in the dialog: layer, number and kind become the suffix,
// the item keeps them as its defaults, and a name in use takes the proposal.
TEST_F(AreaEndToEnd, NamedInTheDialogWithSuffixAndProposal) {
  Run("areas-naming.txt");
  const std::vector<Area> areas = Areas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].name, "front:C3S");
  EXPECT_EQ(areas[1].name, "front01:C3S");
  std::ifstream in(DataFolder() + "/SHIRT.pnm", std::ios::binary);
  std::string presets((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(presets.size(), 508u);
  auto shortAt = [&](size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(presets[at]) |
                                (static_cast<uint8_t>(presets[at + 1]) << 8));
  };
  EXPECT_EQ(shortAt(500), 3);  // number
  EXPECT_EQ(shortAt(502), 3);  // kind
  EXPECT_EQ(shortAt(504), 3);  // layer C
  EXPECT_EQ(shortAt(506), 1);  // first preset shown
}

// A new numbered area takes the first free number; cancelled, it goes again.
TEST_F(AreaEndToEnd, NewNumberedAreaTakesTheFirstFreeNumber) {
  Run("areas-numbered.txt");
  const std::vector<Area> areas = Areas();
  ASSERT_EQ(areas.size(), 4u);
  EXPECT_EQ(areas[3].name, "3:A2F");
  EXPECT_FLOAT_EQ(areas[3].box[0], 80);
  EXPECT_FLOAT_EQ(areas[3].box[2], 90);
}

TEST_F(AreaEndToEnd, SuffixOpensTheDialogAndOnlyUnsuffixedAreasAreNamed) {
  Run("areas-unnamed.txt");
  const std::vector<Area> areas = Areas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].name, "one:B3S");
  // The dialog of "one" made B3S the item's defaults.
  EXPECT_EQ(areas[1].name, "two:B3S");
}

// The outline in the area at the point: restyled without a question, or
// deleted after the Enter key.
TEST_F(AreaEndToEnd, CheckAtAPointRestylesTheOutline) {
  Run("areas-check_style.txt");
  std::multimap<float, int16_t> styles;
  Areas(nullptr, &styles);
  ASSERT_EQ(styles.size(), 12u);
  for (const auto& [x, style] : styles) EXPECT_EQ(style, x < 25 ? 3 : 1) << "line at x " << x;
}

TEST_F(AreaEndToEnd, CheckAtAPointDeletesTheOutlineOnItsKey) {
  Run("areas-check_delete.txt");
  std::multimap<float, int16_t> styles;
  Areas(nullptr, &styles);
  ASSERT_EQ(styles.size(), 8u);
  for (const auto& [x, style] : styles) EXPECT_TRUE(x < 25 || x >= 45) << "line at x " << x;
}

TEST_F(AreaEndToEnd, ASavedAndReopenedPatternKeepsItsAreas) {
  Run("areas-saved.txt");
  const std::vector<Area> areas = Areas();
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_EQ(areas[0].name, "one");
  EXPECT_EQ(areas[1].name, "two");
  EXPECT_FLOAT_EQ(areas[1].box[0], 20);
  EXPECT_FLOAT_EQ(areas[1].box[3], 10);
}

// Every area checked: the chooser's "sizes in use", then the questions.
TEST_F(AreaEndToEnd, CheckAllRestylesEveryOutline) {
  Run("areas-check_all_style.txt");
  std::multimap<float, int16_t> styles;
  Areas(nullptr, &styles);
  ASSERT_EQ(styles.size(), 12u);
  for (const auto& [x, style] : styles) EXPECT_EQ(style, 3) << "line at x " << x;
}

TEST_F(AreaEndToEnd, CheckAllDeletesOnTheKeyAndEndsOnTheLast) {
  Run("areas-check_all_delete.txt");
  std::multimap<float, int16_t> styles;
  display::ViewTableReset();
  store::ViewStateCodecSet({display::ViewStatePack, display::ViewStateUnpack});
  Areas(nullptr, &styles);
  store::ViewStateCodecSet({});
  ASSERT_EQ(styles.size(), 8u);
  for (const auto& [x, style] : styles) EXPECT_GE(x, 25) << "line at x " << x;
  // Ended at the last key: window 1 shows the grading size current before
  // the check (43) and only that one.
  const display::ViewTable& t = display::ViewTableCurrent();
  const uint16_t* shown = t.sizesShown[display::ViewSlotOf(1)];
  for (int size = 41; size <= 45; ++size)
    EXPECT_EQ((shown[size / 16] >> (size % 16)) & 1u, size == 43 ? 1u : 0u) << "size " << size;
  display::ViewTableReset();
}

// The wheel over the layer dialog ("aly") is the dialog's: the drawing
// below it stays as it was; over the drawing beside it the wheel zooms the
// view and the dialog comes back; the run's screenshots show it.
TEST_F(AreaEndToEnd, TheWheelOverTheLayerDialogIsTheDialogsAndBesideItZoomsTheDrawing) {
  ItemsAndLayersWrite();
  // A line to see the view by; the layer dialog ("aly"); the wheel over the
  // dialog, then over the drawing; accepted.
  const std::string script =
      "chars l\nkey ENTER\nchars ax10,ay10\nkey ENTER\nchars ax60,ay40\nkey ENTER\nkey ESC\n"
      "chars aly\nkey ENTER\n"
      "move 300 200\nshot before.png\n"
      "wheel 1 300 200\nshot over_dialog.png\n"
      "move 600 500\nwheel 1 600 500\nshot over_drawing.png\n"
      "click L 234 351\nclose\nbox NO\n";
  const programrun::RunOutput out = ScriptTextRun("layer_wheel.txt", script, {}, 90);
  ASSERT_EQ(out.exitCode, 0) << out.log;
  std::ifstream in(DataFolder() + "/$$ltemp.par", std::ios::binary);
  const std::string layers((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GE(layers.size(), 80u);
  EXPECT_EQ(layers.substr(0, 8), "Base    ") << "accepted after both turns";

  // The drawing below the dialog: unchanged by the wheel over the dialog,
  // zoomed by the wheel over it.
  const std::string work = programrun::WorkFolderOf(folders_.home) + "/";
  const picturetest::Pixels before = picturetest::Load(work + "before.png");
  ASSERT_GT(before.width, 700);
  const platform::ui::Rect below{20, 400, before.width - 20, before.height - 120};
  const picturetest::Pixels a = picturetest::Crop(before, below);
  const picturetest::Pixels b =
      picturetest::Crop(picturetest::Load(work + "over_dialog.png"), below);
  const picturetest::Pixels c =
      picturetest::Crop(picturetest::Load(work + "over_drawing.png"), below);
  EXPECT_GT(picturetest::Drawn(a), 0) << "the line shows below the dialog";
  EXPECT_EQ(a.at, b.at) << "the wheel over the dialog leaves the drawing";
  EXPECT_NE(b.at, c.at) << "the wheel over the drawing zooms it";
}

}  // namespace
}  // namespace shell
