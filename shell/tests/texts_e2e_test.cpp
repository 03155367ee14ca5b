// End-to-end runs with texts: a pattern made here with Latin and Japanese
// texts, a two-line memo, a turned, a slanted and a vertical text and one
// with "&" is opened from the command line and shown with the outline
// setting off (stroke glyphs) and on (installed fonts), each screenshot
// compared with a reviewed reference; a text placed from the window shows
// its letters; the text drawing setting switched by its commands is kept in
// "$drawfnt.par"; and saving an area as a metafile file tells the user that
// it cannot be written.
//
// QUELMAR_UPDATE_REFERENCE=1 writes the references instead of comparing;
// look at the new pictures before keeping them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/environment/drawing_attributes.h"
#include "display/tests/display_test_support.h"
#include "display/draw/text_element.h"
#include "display/views/view.h"
#include "editing/text/memo_lines.h"
#include "files/pattern_info.h"
#include "files/pattern_save.h"
#include "macros/variables/pattern_variables.h"
#include "platform/ui/gdi.h"
#include "platform/ui/test_support.h"
#include "shell/commands/command_table.h"
#include "shell/screens/size_bar.h"
#include "shell/tests/pattern_make.h"
#include "platform/tests/picture_compare.h"
#include "shell/tests/program_run.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_blocks.h"
#include "store/files/par_file.h"
#include "store/files/undo_journal.h"
#include "store/files/work_file.h"

namespace shell {
namespace texts_e2e_cases {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;

// A text element: its floats and its count block with the text.
struct TextElement {
  std::vector<float> g;
  int16_t direction = 0, hAlign = 1, vAlign = 1;
  std::string text;
};

class TextsEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!programrun::ProgramBuilt()) GTEST_SKIP() << "klov3 is not built";
    char home[] = "/tmp/quelmar-texts-XXXXXX";
    home_ = ::mkdtemp(home);
    char runtime[] = "/tmp/quelmar-texts-rt-XXXXXX";
    runtime_ = ::mkdtemp(runtime);
    ::chmod(runtime_.c_str(), 0700);
    programrun::ProgramFolderFill(home_);
    previous_ = fs::current_path();
  }
  void TearDown() override {
    store::WorkFilesReset();
    CommandTableReset();
    std::error_code ignored;
    if (!previous_.empty()) fs::current_path(previous_, ignored);
    if (!HasFailure()) {
      fs::remove_all(home_, ignored);
      fs::remove_all(runtime_, ignored);
    }
  }

  // Writes the pattern home/patterns/texts.pan with the texts, made in a
  // work folder of its own as the program would.
  // The pattern keeps one view window showing the box (the drawing's start
  // box unless one is given), whatever view earlier tests left in-process.
  void PatternMake(const std::vector<TextElement>& texts, const float* zoom = nullptr) {
    ASSERT_TRUE(patterntest::InProcessPatternBegin(home_ + "/make", home_));
    display::TextDrawServices services;
    services.linesSplit = editing::MemoTextLinesSplit;
    display::TextDrawServicesSet(services);
    for (const TextElement& t : texts) {
      store::ElementScratchBuffers sc;
      std::fill(std::begin(sc.rec), std::end(sc.rec), 0.0f);
      std::fill(std::begin(sc.aux), std::end(sc.aux), int16_t{0});
      std::copy(t.g.begin(), t.g.end(), sc.rec);
      sc.aux[0] = t.direction;
      sc.aux[2] = t.hAlign;
      sc.aux[3] = t.vAlign;
      sc.aux[4] = static_cast<int16_t>(t.text.size());
      std::memcpy(sc.aux + 5, t.text.data(), t.text.size());
      const int16_t attrs[store::kAttrCount] = {43, 1, 1, 1, 0, 0};
      int16_t n = 0;
      ASSERT_EQ(store::ElementStore(1, store::kKindText, attrs, sc.rec, sc.aux, &n), 0);
    }
    static const float kStartBox[4] = {-5, -5, 126, 84};
    const float* shown = zoom != nullptr ? zoom : kStartBox;
    patterntest::StartViewSet(shown[0], shown[1], shown[2], shown[3]);
    patterntest::InProcessPatternSave(home_, "texts", previous_);
  }

  programrun::RunOutput Run(const std::string& script, const std::vector<std::string>& args = {}) {
    const std::string path = home_ + "/script.txt";
    std::ofstream(path) << script;
    return programrun::ProgramRun(home_, runtime_, path, args);
  }

  void OutlineSettingWrite(int16_t value) {
    fs::create_directories(programrun::SettingsFolderOf(home_));
    fs::current_path(programrun::SettingsFolderOf(home_));
    ASSERT_EQ(store::ParFileReadWrite(2, "$drawfnt.par", nullptr, 0, nullptr, 0, 0, &value, 1), 0);
    fs::current_path(previous_);
  }

  std::string home_, runtime_;
  fs::path previous_;
};

using picturetest::Crop;
using picturetest::Drawn;
using picturetest::Load;
using picturetest::Pixels;

// The drawing area of a screenshot after "wa" (the whole area for the
// view), where the pattern's texts lie.
constexpr ui::Rect kTextArea{8, 120, 792, 470};

// Glyph edges may move by a pixel with another font build; texts may not.
void ExpectLikeReference(const Pixels& crop, const std::string& name) {
  picturetest::ExpectLikeReference(crop, name, 400);
}

const std::vector<TextElement> kTexts = {
    {{5, 75, 4, 4, 4.5f, 6, 0, 0, 0}, 0, 1, 1, "COAT 12"},
    {{5, 62, 4, 4, 4.5f, 6, 0, 0, 0}, 0, 1, 1, "\x91\x4f\x90\x67\x8d\xa0"},  // front body
    {{5, 45, 3, 3, 3.5f, 5, 0, 0, 0}, 0, 1, 1, "LINE A\nLINE B"},
    {{60, 62, 4, 4, 4.5f, 6, 0, 30, 0}, 0, 1, 1, "TURN"},
    {{60, 45, 4, 4, 4.5f, 6, 20, 0, 0}, 0, 1, 1, "SLANT"},
    {{120, 78, 4, 4, 4.5f, 6, 0, 0, 0}, 1, 1, 1, "\x8f\x63\x8f\x91\x82\xab"},  // vertical
    {{60, 30, 4, 4, 4.5f, 6, 0, 0, 0}, 0, 1, 1, "A&B"},
};

const char kShowScript[] =
    "wait 200\n"
    "chars wa\n"
    "key ENTER\n"
    "wait 200\n"
    "shot texts.png\n"
    "close\n"
    "box NO\n";

TEST_F(TextsEndToEnd, PatternTextsInStrokeAndInstalledFonts) {
  PatternMake(kTexts);
  const std::string pattern = home_ + "/patterns/texts.pan";
  programrun::RunOutput r = Run(kShowScript, {pattern});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Pixels stroke = Crop(Load(programrun::WorkFolderOf(home_) + "/texts.png"), kTextArea);
  ExpectLikeReference(stroke, "texts_stroke.png");

  OutlineSettingWrite(1);
  r = Run(kShowScript, {pattern});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Pixels outline = Crop(Load(programrun::WorkFolderOf(home_) + "/texts.png"), kTextArea);
  ExpectLikeReference(outline, "texts_outline.png");
  // Filled letters cover more of the picture than strokes.
  EXPECT_GT(Drawn(outline), Drawn(stroke));
}

TEST_F(TextsEndToEnd, ATextPlacedFromTheWindowShowsItsLetters) {
  // A pattern whose view is zoomed in: a text of the default height is
  // large enough there to be shown in letters.
  const float zoom[4] = {50, 32, 70, 44};
  PatternMake({}, zoom);
  programrun::RunOutput r =
      Run("chars tx\nkey ENTER\nchars COAT\nkey ENTER\nchars ax58,ay38\nkey ENTER\n"
          "click R 400 400\nkey ESC\nchars wa\nkey ENTER\nwait 100\nshot placed.png\n"
          "close\nbox NO\n",
          {home_ + "/patterns/texts.pan"});
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  const Pixels placed =
      Crop(Load(programrun::WorkFolderOf(home_) + "/placed.png"), ui::Rect{8, 70, 792, 700});
  // The text colour (colour 7, white); a mark would be two short strokes.
  const int white =
      static_cast<int>(std::count(placed.at.begin(), placed.at.end(), ui::Rgb(255, 255, 255)));
  EXPECT_GT(white, 150);
}

TEST_F(TextsEndToEnd, TheTextDrawingSettingIsKeptByItsCommands) {
  auto stored = [&] {
    fs::current_path(programrun::SettingsFolderOf(home_));
    int16_t v = -1;
    store::ParFileReadWrite(1, "$drawfnt.par", nullptr, 0, nullptr, 0, 0, &v, 1);
    fs::current_path(previous_);
    return v;
  };
  programrun::RunOutput r = Run("chars tof\nkey ENTER\nclose\nbox OK\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(stored(), 1);
  r = Run("chars tsf\nkey ENTER\nclose\nbox OK\n");
  ASSERT_EQ(r.exitCode, 0) << r.errors;
  EXPECT_EQ(stored(), 0);
}

TEST_F(TextsEndToEnd, SavingAWmfFileIsRefusedPlainly) {
  for (const char* command : {"wmfs"}) {
    const programrun::RunOutput r =
        Run(std::string("chars ") + command +
            "\nkey ENTER\nchars ax10,ay10\nkey ENTER\n"
            "chars ax20,ay20\nkey ENTER\nbox OK\nkey ESC\nclose\nbox OK\n");
    ASSERT_EQ(r.exitCode, 0) << command << ": " << r.errors;
    EXPECT_NE(r.log.find("box\tSave picture\tNo WMF file can be written here.\tOK"),
              std::string::npos)
        << r.log;
    EXPECT_EQ(r.log.find("dialog"), std::string::npos) << "no file is asked for";
  }
}

}  // namespace
}  // namespace texts_e2e_cases
}  // namespace shell
