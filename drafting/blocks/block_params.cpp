// The basic blocks' measurements; see block_params.h.
#include "drafting/blocks/block_params.h"

#include <cstdio>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/panels/panel_dialog.h"
#include "display/views/view.h"
#include "drafting/templates/curve_template.h"
#include "drafting/templates/curve_template_choose.h"
#include "drafting/templates/curve_template_input.h"
#include "drafting/design_input.h"
#include "geometry/values/value_measure.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "store/environment/drawing_attributes.h"
#include "store/operation_input.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "store/files/par_file_modes.h"
#include "display/views/sizes_show_modes.h"
#include "drafting/templates/template_file_modes.h"

namespace drafting {

namespace {

// Each name gets 80 bytes in the form's text buffer though the record holds only 10, so a full
// ten-character name still ends in a zero there.
constexpr int kSlot = 80;

struct BlockFiles {
  const char* file;
  const char* form;
};
// The order is the index that BlockIndex returns, less one, and kFileNames must follow the same
// order; moving an entry makes a block read another block's measurements.
constexpr BlockFiles kBlocks[] = {
    {"tmpmigr1", "sys$knm1"}, {"tmpmigr2", "sys$knm2"}, {"tmpmigr3", "sys$knm3"},
    {"tmpmigr4", "sys$knm4"}, {"tmpsleb", "sys$knsl"},  {"tmperi", "sys$kne1"},
    {"tmpskart", "sys$knsk"}, {"tmppant", "sys$knpt"},
};
const char* const kFileNames[] = {"tmpmigr1.par", "tmpmigr2.par", "tmpmigr3.par", "tmpmigr4.par",
                                  "tmpsleb.par",  "tmperi.par",   "tmpskart.par", "tmppant.par"};

// The index must be 1 to 8, since nothing here checks it; BlockMeasureForm turns index 0 away
// before it gets this far.
void PathOf(int index, char* path) {
  store::SettingsPathBuild(kBlocks[index - 1].file, ".par", path);
}

// A template named in the form that the placement could open: names that
// lead out of the template folder are taken as missing.
bool TemplateFound(const std::string& name) {
  if (!TemplateNameSafe(name.c_str())) return false;
  char folder[kTemplateFolderBytes] = {};
  TemplateFolderRead(1, folder);
  int16_t count = 0, n = 0;
  geometry::PointF head[3];
  CurveTemplateFile open;
  // Opening is the whole test, so the file is closed again at once and its header values are
  // dropped.
  if (CurveTemplateFileIo(open, kTemplateOpen, folder, name.c_str(), count, head, n) != 0)
    return false;
  int16_t none = 0;
  CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none);
  return true;
}

// Names that the switches leave out are not looked up, so a stale name there cannot hold the form
// back. With the default switches (s4, s12 and s13 all 1) only name 7 is skipped.
bool NameSkipped(const BlockTemplateParams& p, int k) {
  // k counted from 1 as the form numbers the names.
  return (p.s[12] == 2 && k <= 2) || (p.s[13] == 2 && (k == 5 || k == 6)) ||
         (p.s[4] == 1 && k == 7);
}

}  // namespace

// One pair for the whole program run, zero until a block gives its lengths; callers get a
// reference and change it in place.
BlockArmholes& BlockArmholesKept() {
  static BlockArmholes kept;
  return kept;
}

void BlockArmholesTake(BlockTemplateParams& p) {
  p.f[24] = BlockArmholesKept().front;
  p.f[25] = BlockArmholesKept().back;
}

void BlockArmholesGive(const BlockTemplateParams& p) {
  BlockArmholesKept() = BlockArmholes{p.f[24], p.f[25]};
}

// A bodice variant outside 1 to 3 falls to type 4. Families 2 to 5 follow the four bodice types,
// so family 2 gives 5 and family 5 gives 8.
int BlockIndex(int16_t family, int16_t variant) {
  if (family == 1) return variant >= 1 && variant <= 3 ? variant : 4;
  if (family >= 2 && family <= 5) return family + 3;
  return 0;
}

const char* BlockFileName(int index) {
  return index >= 1 && index <= 8 ? kFileNames[index - 1] : "";
}
const char* BlockFormName(int index) {
  return index >= 1 && index <= 8 ? kBlocks[index - 1].form : "";
}

void BlockParamsDefaults(BlockTemplateParams& p) {
  for (float& f : p.f) f = 0;
  // Blanks rather than zeros, as in the file; BlockTemplateName then yields an empty name, which
  // the form's check passes over.
  std::memset(p.t, ' ', sizeof p.t);
  static const int16_t kSwitches[kBlockShorts] = {0, 0, 2, 1, 1, 2, 1, 2, 1, 2, 2, 1, 1, 1, 0};
  std::memcpy(p.s, kSwitches, sizeof p.s);
}

int16_t BlockParamsRead(BlockTemplateParams& p, int index) {
  // Saved first because both outcomes below overwrite the whole record, the defaults with zeros.
  const float f24 = p.f[24], f25 = p.f[25];
  char path[store::kPathMax] = {};
  PathOf(index, path);
  // Reading into a separate record keeps a failed read from leaving p half filled.
  BlockTemplateParams read;
  const int16_t status =
      store::ParFileReadWrite(store::kParRead, path, read.f, kBlockFloats, read.t, kBlockNames,
                              kBlockNameBytes, read.s, kBlockShorts);
  if (status == 0)
    p = read;
  else
    BlockParamsDefaults(p);
  // Set by the sleeve block from the picked armholes; never taken from a file.
  p.f[24] = f24;
  p.f[25] = f25;
  return status == 0 ? 0 : 1;
}

int16_t BlockParamsWrite(BlockTemplateParams& p, int index) {
  char path[store::kPathMax] = {};
  PathOf(index, path);
  return store::ParFileReadWrite(store::kParWrite, path, p.f, kBlockFloats, p.t, kBlockNames,
                                 kBlockNameBytes, p.s, kBlockShorts);
}

std::string BlockTemplateName(const BlockTemplateParams& p, int k) {
  const char* t = p.t + k * kBlockNameBytes;
  // A ten-character name fills its field with no terminator, so the length is bounded by the
  // field. "ab cd" yields "ab", and a leading blank yields an empty name.
  std::string s(t, strnlen(t, kBlockNameBytes));
  const size_t blank = s.find(' ');
  if (blank != std::string::npos) s.resize(blank);
  return s;
}

// Loads the block's record, then shows the form until it is cancelled or each name in use can be
// opened, and only then asks for the picks and the point. Once the record is read, each exit goes
// through finish, which saves it. Both handles start empty, so a block that needs no pick returns
// them so.
int16_t BlockMeasureForm(BlockTemplateParams& p, int16_t family, int16_t variant,
                         store::ValueHandle& point, store::ValueHandle& neckline) {
  point = store::ValueEmpty();
  neckline = store::ValueEmpty();
  const int index = BlockIndex(family, variant);
  if (index == 0) return 1;
  BlockParamsRead(p, index);
  const int16_t size = store::DrawAttrsCurrent().size;
  // Size 38 becomes the digits 3 and 8, replacing those read from the file; the current drawing
  // size wins.
  p.s[0] = static_cast<int16_t>(size / 10);
  p.s[1] = static_cast<int16_t>(size % 10);
  // Saves on cancel too, so edits already in p survive to the next run. A failed save only warns;
  // the result stays as given.
  auto finish = [&](int16_t result) {
    if (BlockParamsWrite(p, index) != 0) {
      store::Beep(1);
      platform::ui::MessageBoxShow(
          platform::ui::ActiveWindowGet(),
          std::string("The block measurements cannot be saved: ") + BlockFileName(index),
          DraftText("kntabl1", 2), platform::ui::MB_OK);
    }
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    return result;
  };
  for (;;) {
    p.s[14] = 0;
    char texts[kBlockNames * kSlot] = {};
    for (int k = 0; k < kBlockNames; ++k) {
      const std::string name(p.t + k * kBlockNameBytes, kBlockNameBytes);
      std::memcpy(texts + k * kSlot, name.data(), name.size());
    }
    // The size digits show as choices 1 to 10 for the digits 0 to 9.
    int16_t choices[kBlockShorts];
    // A copy, so the digits raised by one for the form never reach p or the file: 3 and 8 show as
    // choices 4 and 9.
    std::memcpy(choices, p.s, sizeof choices);
    choices[0] = static_cast<int16_t>(p.s[0] + 1);
    choices[1] = static_cast<int16_t>(p.s[1] + 1);
    const int16_t answer =
        display::PanelDialogRun(BlockFormName(index), 0, 1, texts, 2, p.f, 2, choices,
                                {kBlockNames, kBlockFloats, kBlockShorts});
    // Shows the form again, with its switches and names rebuilt from p.
    if (answer == -1) continue;
    if (answer == -3 || answer == 0 || answer < -1) return finish(1);
    std::memcpy(p.s + 2, choices + 2, sizeof(int16_t) * (kBlockShorts - 2));
    // A choice outside 1 to 10 leaves the earlier digit.
    p.s[0] = static_cast<int16_t>(choices[0] >= 1 && choices[0] <= 10 ? choices[0] - 1 : p.s[0]);
    p.s[1] = static_cast<int16_t>(choices[1] >= 1 && choices[1] <= 10 ? choices[1] - 1 : p.s[1]);
    // The button row closes the form with its item.
    p.s[14] = answer;
    if (p.s[14] == 2) return finish(1);
    if (p.s[14] == 3) {
      // Clears f24 and f25 as well, then returns to the form.
      for (float& f : p.f) f = 0;
      continue;
    }
    // The chooser's results are dropped; the user returns to the form with p's names unchanged.
    if (p.s[14] == 4) {
      char folder[kTemplateFolderBytes] = {}, name[kSlot] = {};
      float length = 0;
      CurveTemplateChoose(2, 1, folder, name, length);
      continue;
    }
    for (int k = 0; k < kBlockNames; ++k) {
      char* t = p.t + k * kBlockNameBytes;
      // Blanks first, then the typed text without its zero: "abc" is stored with seven blanks, and
      // anything past ten characters is cut.
      std::memset(t, ' ', kBlockNameBytes);
      const char* typed = texts + k * kSlot;
      std::memcpy(t, typed, strnlen(typed, kBlockNameBytes));
    }
    // These bodice types use one name for both of the first two, copied before the check below.
    if (family == 1 && (variant == 2 || variant == 3))
      std::memcpy(p.t + kBlockNameBytes, p.t, kBlockNameBytes);
    const int16_t chosen = static_cast<int16_t>(p.s[0] * 10 + p.s[1]);
    // Digits 0 and 0 give no size, and the current one stays.
    if (chosen >= 1 && chosen <= 255) {
      store::DrawSizeSet(chosen);
      display::ViewSizesShow(display::kSizesShowGrading, 0, chosen, chosen);
    }
    // Goes through all names before deciding, so the user hears of each missing one, then returns
    // to the form with the entries kept in p.
    bool missing = false;
    for (int k = 1; k <= kBlockNames; ++k) {
      const std::string name = BlockTemplateName(p, k - 1);
      if (NameSkipped(p, k) || name.empty()) continue;
      if (TemplateFound(name)) continue;
      missing = true;
      store::Beep(1);
      char text[200];
      std::snprintf(text, sizeof text, "%s %s", DraftText("kntabl1", 1).c_str(), name.c_str());
      platform::ui::MessageBoxShow(platform::ui::ActiveWindowGet(), text, DraftText("kntabl1", 2),
                                   platform::ui::MB_OK);
    }
    if (!missing) break;
  }
  auto endedByCommand = [&] { return store::Input().EndState() == 3; };
  // With s3 at 1 no armhole is picked and f24 and f25 stand as they came in. An empty pick also
  // keeps its length, unless the input ended with state 3, which abandons the run.
  if (family == 2 && p.s[3] != 1) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    const store::ValueHandle front = store::Input().Pick(DraftText("kntabl3", 1).c_str(), 1);
    if (!store::ValueIsEmpty(front))
      p.f[24] = geometry::ValueLength(front);
    else if (endedByCommand())
      return finish(1);
    const store::ValueHandle back = store::Input().Pick(DraftText("kntabl4", 1).c_str(), 1);
    if (!store::ValueIsEmpty(back))
      p.f[25] = geometry::ValueLength(back);
    else if (endedByCommand())
      return finish(1);
    neckline = store::ValueListCombine(front, back);
  }
  if (family == 3) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    neckline = store::Input().Pick(DraftText("kntabl5", 1).c_str(), -500);
    // Unlike the armholes, this pick has no earlier value to fall back on, so an empty one ends
    // the run.
    if (store::ValueIsEmpty(neckline)) return finish(1);
  }
  if (family == 2 || family == 3) {
    point = store::Input().Point(DraftText("kntabl6", 1).c_str(), 1);
    if (store::ValueIsEmpty(point)) return finish(1);
  }
  return finish(0);
}

}  // namespace drafting
