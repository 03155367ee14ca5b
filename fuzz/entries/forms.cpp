// A form definition (".ptn"), loaded as the in-window dialogs load one: the
// file opened, its header read and its items built for a caller's values.
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "display/panels/panel_def_codec.h"
#include "display/panels/panel_dialog.h"
#include "display/panels/panels.h"
#include "display/skin.h"
#include "fuzz/fuzz_entry.h"
#include "fuzz/fuzz_support.h"

namespace {

// The link has to stand in the run folder before the skin is loaded, since the bitmaps are reached
// through it. The skin is then kept for the later inputs and released at normal exit.
void Start() {
  fuzz::StoreStart();
  // The skin the forms' buttons are drawn with.
  std::filesystem::create_directory_symlink(std::filesystem::path(QUELMAR_BIN_DIR) / "g_bmp",
                                            fuzz::RunPath("g_bmp"));
  display::SkinReset();
  if (display::SkinLoad() != 0) fuzz::Broken("forms", "the skin does not load");
  std::atexit([] { display::SkinFree(); });
}

int One(const uint8_t* data, size_t size) {
  fuzz::FileWrite(fuzz::RunPath("hostile.ptn"), data, size);
  fuzz::BoxesAnswer();
  display::PanelsReset(0);
  // No handle is passed on from here, so the order of open, header and items matters. A refused
  // file ends the round.
  if (display::PanelDefOpen(fuzz::RunFolder().c_str(), "hostile") != 0) return 0;
  int16_t left = 0, top = 0, right = 0, bottom = 0, length = 0, h = 0, v = 0;
  // One byte more than the longest title the check below allows.
  char title[display::kPanelDefTextBytes + 1] = {};
  display::PanelDefHeaderRead(&left, &top, &right, &bottom, title, &length, &h, &v);
  if (length < 0 || length > display::kPanelDefTextBytes)
    fuzz::Broken("forms", "a title longer than its field");
  display::PanelsReset(1);
  struct {
    char texts[2 * 80];
    float numbers[7];
    int16_t choices[14];
  } held{};
  std::memset(held.texts, ' ', sizeof held.texts);
  // These numbers must match the arrays in held: 2 texts of 80 bytes, 7 numbers and 14 choices.
  // Change them together with the limits tested below, or the build could be told of room that is
  // not there.
  const display::PanelCapacity capacity{2, 7, 14};
  display::PanelDefItemsBuild(held.texts, 80, held.numbers, held.choices, &capacity);
  if (display::PanelCountGet(display::kPanelNumbers) > 7 ||
      display::PanelCountGet(display::kPanelTexts) > 2)
    fuzz::Broken("forms", "more fields than the caller holds");
  return 0;
}

}  // namespace

QUELMAR_FUZZ_ENTRY("forms", Start, One);
