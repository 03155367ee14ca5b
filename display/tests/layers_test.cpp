// The layer table: its kept file and working copy, and the layer dialog
// answered by scripted clicks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/views/layers.h"
#include "display/views/view.h"
#include "display/tests/panel_test_support.h"
#include "files/tests/device_folder_support.h"
#include "platform/ui/script.h"
#include "store/screen_services.h"
#include "store/files/work_file.h"

namespace {

namespace fs = std::filesystem;
using namespace display;

// Reads to the end of the stream. A file that cannot be opened gives an empty vector, so a missing
// file fails a comparison instead of throwing.
std::vector<uint8_t> Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

// A layer file: names "<tag>A".."<tag>J" padded, colours (r + 1) * base.
std::vector<uint8_t> LayerBytes(char tag, uint32_t base, int zeroColour = -1) {
  // Ten names of 8 bytes and ten colours of 4 make 120 bytes. The blank fill pads the names, of
  // which only two characters are written below.
  std::vector<uint8_t> bytes(120, ' ');
  for (int r = 0; r < 10; ++r) {
    bytes[static_cast<size_t>(r * 8)] = static_cast<uint8_t>(tag);
    bytes[static_cast<size_t>(r * 8 + 1)] = static_cast<uint8_t>('A' + r);
    // The default zeroColour of -1 matches no row, so a 0 is stored only on request. With base
    // 0x010203, row 1 becomes 0x020406 and is stored at byte 84 as 06 04 02 00, lowest byte first.
    const uint32_t c = r == zeroColour ? 0u : base * static_cast<uint32_t>(r + 1);
    for (int b = 0; b < 4; ++b)
      bytes[static_cast<size_t>(80 + r * 4 + b)] = static_cast<uint8_t>(c >> (8 * b));
  }
  return bytes;
}

// Opening the stream empties an existing file, so the tests can write the same path again for each
// case.
void Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Aims at the middle of the cell, so that rounding at the cell's edges cannot move the click into
// a neighbour.
std::string Click(int16_t row, int16_t column) {
  store::PixelRect r{};
  store::CellToPixels(0, row, column, 1, &r);
  return "click L " + std::to_string((r.left + r.right) / 2) + " " +
         std::to_string((r.top + r.bottom) / 2) + "\n";
}

// The dialog's five buttons lie on row 13 from column 2, eight columns apart.
std::string Button(int item) { return Click(13, static_cast<int16_t>(2 + 8 * (item - 1) + 1)); }

// Gives each test a new, empty system folder, so the kept file and the working copy exist only if
// the test or the layer code writes them. The layer table and the input script are shared by the
// whole process and are therefore reset both before and after a test.
class LayersTest : public paneltest::PanelTest {
 protected:
  void SetUp() override {
    PanelTest::SetUp();
    // mkdtemp writes the folder's final name over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/quelmar-layers-XXXXXX";
    data_ = ::mkdtemp(pattern);
    filestest::DeviceFolderPoint(files::kSystemFolder, data_.string());
    LayersReset();
    platform::ui::ScriptReset();
    // Taking the log here drops entries left from earlier, which a test would otherwise count as
    // its own.
    platform::ui::ScriptLogTake();
  }
  void TearDown() override {
    platform::ui::ScriptReset();
    files::DeviceSettingsReset();
    LayersReset();
    // With an error code, remove_all reports a failure without throwing, so the base class still
    // gets its TearDown.
    std::error_code ignored;
    fs::remove_all(data_, ignored);
    PanelTest::TearDown();
  }
  fs::path Kept() const { return data_ / "$$layer.par"; }
  fs::path Working() const { return data_ / "$$ltemp.par"; }
  // The length is given because a name fills its 8 bytes without a closing zero; the padding
  // blanks are part of the result.
  std::string Name(int r) const { return std::string(Layers().names[r], 8); }
  fs::path data_;
};

TEST_F(LayersTest, LoadingFallsBackFromTheWorkingCopyToTheKeptFileToTheDefaults) {
  const platform::ui::ColorRef sixteen = PaletteColour(16);
  // Neither file: blank names, palette colour 16, result 1, nothing written.
  EXPECT_EQ(LayerFileIo(1), 1);
  for (int r = 0; r < 10; ++r) {
    EXPECT_EQ(Name(r), "        ");
    EXPECT_EQ(Layers().colours[r], sixteen);
  }
  EXPECT_FALSE(fs::exists(Working()));
  EXPECT_EQ(LayerFileIo(3), 1);

  // Only the kept file, one colour stored as 0: loaded, and the working copy
  // written with the same 120 bytes.
  const std::vector<uint8_t> kept = LayerBytes('K', 0x010203, 2);
  Write(Kept(), kept);
  EXPECT_EQ(LayerFileIo(1), 0);
  EXPECT_EQ(Name(0), "KA      ");
  EXPECT_EQ(Layers().colours[1], 0x010203u * 2);
  EXPECT_EQ(Layers().colours[2], sixteen) << "a stored 0 reads as palette colour 16";
  // The stored 0 of row 2 reaches the working copy as 0, although the table shows palette colour
  // 16 for that row.
  EXPECT_EQ(Bytes(Working()), kept);

  // The working copy wins over the kept file.
  Write(Working(), LayerBytes('W', 0x000100));
  EXPECT_EQ(LayerFileIo(1), 0);
  EXPECT_EQ(Name(9), "WJ      ");

  // Mode 5 takes only the colours.
  std::memcpy(Layers().names[0], "MINE    ", 8);
  // The file now holds other names as well as other colours, so MINE surviving shows that mode 5
  // leaves the names alone. Row 4 has the colour 1 * 5 = 5.
  Write(Working(), LayerBytes('X', 0x000001));
  EXPECT_EQ(LayerFileIo(5), 0);
  EXPECT_EQ(Name(0), "MINE    ");
  EXPECT_EQ(Layers().colours[4], 5u);
  // Modes 2 and 4 write the table; others do nothing.
  EXPECT_EQ(LayerFileIo(4), 0);
  // The kept file began with KA until now, so these letters come from the table that mode 4 wrote.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Bytes(Kept()).data()), 4), "MINE");
  EXPECT_EQ(LayerFileIo(9), 0);
  EXPECT_EQ(LayerOfLetter('A'), 1);
  EXPECT_EQ(LayerOfLetter('J'), 10);
  EXPECT_EQ(LayerOfLetter('K'), 0);
}

// Each case starts from both files rewritten and differs only in the clicks. Accepting writes at
// most the working copy and marks the work file modified, even with no edit made; abandoning
// returns 1 and leaves the mark clear.
TEST_F(LayersTest, AcceptingKeepsTheKeptFileAndAbandoningTouchesNeither) {
  WindowOpen();
  const std::vector<uint8_t> kept = LayerBytes('K', 0x010101);
  const std::vector<uint8_t> working = LayerBytes('W', 0x020202);
  struct Case {
    const char* what;
    std::string clicks;
    int16_t result;
    bool workingChanged;
  } cases[] = {
      {"accepted", Button(3), 0, false},
      {"abandoned", Button(5), 1, false},
      {"colour chosen, then accepted", Click(3, 21) + "dialog 10 20 30\n" + Button(3), 0, true},
      {"colour chosen, then the edits undone and abandoned",
       Click(3, 21) + "dialog 10 20 30\n" + Button(4) + Button(5), 1, false},
  };
  for (const Case& c : cases) {
    Write(Kept(), kept);
    Write(Working(), working);
    ASSERT_EQ(platform::ui::ScriptAppend(c.clicks), 0) << c.what;
    // Clears the mark left by the previous case; the call with 2 at the end of the loop reads it.
    store::WorkFileModifiedFlag(0);
    EXPECT_EQ(LayerDialog(1), c.result) << c.what;
    EXPECT_EQ(Bytes(Kept()), kept) << c.what;
    EXPECT_EQ(Name(0), "WA      ") << c.what;
    if (c.workingChanged) {
      EXPECT_EQ(Layers().colours[1], platform::ui::Rgb(10, 20, 30)) << c.what;
      const std::vector<uint8_t> now = Bytes(Working());
      // The colour of row 1 starts at byte 80 + 1 * 4 = 84, red first and green next.
      EXPECT_EQ(now[84], 10) << c.what;
      EXPECT_EQ(now[85], 20) << c.what;
    } else {
      EXPECT_EQ(Bytes(Working()), working) << c.what;
      EXPECT_EQ(Layers().colours[1], 0x020202u * 2) << c.what << ": the table is the working copy";
    }
    EXPECT_EQ(store::WorkFileModifiedFlag(2), c.result == 0 ? 1 : 0) << c.what;
  }
}

TEST_F(LayersTest, TheWheelOverTheDialogIsTheDialogsAndElsewhereTheDrawings) {
  WindowOpen();
  ViewLayoutArrange(1);
  // Reads the width of view 1 in drawing units, which grows when the wheel zooms out.
  auto width = [] {
    float b[4] = {}, scale = 0;
    ViewBoxAccess(kBoxRead, 1, b, &scale);
    return b[2] - b[0];
  };
  // Cell (2, 11) lies in the first layer's name. The Z goes after the letters already there, so WA
  // becomes WAZ.
  const std::string typed = Click(2, 11) + "chars Z\nkey ENTER\n";
  // Over the dialog the wheel keeps the typed name and turns no page (all
  // ten layers stand in it) and leaves the drawing; over the drawing it
  // zooms the view and the dialog comes back.
  const struct {
    const char* what;
    std::string script;
    bool zoomed;
  } cases[] = {
      {"no wheel", typed, false},
      {"over the dialog", typed + "move 300 200\nwheel 1 300 200\n", false},
      {"over the drawing", "move 900 600\nwheel 1 900 600\n" + typed, true},
  };
  for (const auto& c : cases) {
    Write(Working(), LayerBytes('W', 0x020202));
    // Puts the view back to the same box in every case, since the zoom of one case would otherwise
    // carry into the next.
    float b[4] = {0, 0, 1096, 660}, scale = 0;
    ViewBoxAccess(kBoxSet, 1, b, &scale);
    const float before = width();
    ASSERT_EQ(platform::ui::ScriptAppend(c.script + Button(3)), 0) << c.what;
    EXPECT_EQ(LayerDialog(1), 0) << c.what;
    EXPECT_EQ(Name(0), "WAZ     ") << c.what;
    // The second name is checked too, because a turned page or a misplaced entry would have put
    // the Z in another layer.
    EXPECT_EQ(Name(1), "WB      ") << c.what;
    if (c.zoomed)
      EXPECT_NEAR(width(), before * 1.3f, 0.5f) << c.what;
    else
      EXPECT_FLOAT_EQ(width(), before) << c.what;
  }
}

TEST_F(LayersTest, KeepWritesTheKeptFileAndAFailedWriteIsTold) {
  WindowOpen();
  Write(Working(), LayerBytes('W', 0x030303));
  // Button 1 writes the kept file at once and leaves the dialog open. Abandoning with button 5
  // then returns 1 but does not take that write back.
  ASSERT_EQ(platform::ui::ScriptAppend(Button(1) + Button(5)), 0);
  EXPECT_EQ(LayerDialog(1), 1);
  EXPECT_EQ(Bytes(Kept()), LayerBytes('W', 0x030303));

  // The kept file cannot be written (a folder stands in its place): told,
  // and the table stays as it is.
  fs::remove(Kept());
  fs::create_directory(Kept());
  platform::ui::ScriptLogTake();
  // The message box has to be answered before the click on button 5 can reach the dialog, so its
  // answer stands between the two.
  ASSERT_EQ(platform::ui::ScriptAppend(Button(1) + "box OK\n" + Button(5)), 0);
  EXPECT_EQ(LayerDialog(1), 1);
  bool told = false;
  for (const platform::ui::ScriptLogEntry& e : platform::ui::ScriptLogTake())
    told = told || (e.kind == "box" && e.title == "Layers" &&
                    e.text.find("cannot be written") != std::string::npos);
  EXPECT_TRUE(told);
}

}  // namespace
