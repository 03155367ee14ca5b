// The layer table, its two files and the layer dialog; see the header.
#include "display/views/layers.h"

#include <cstring>
#include <string>

#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "display/value_codes.h"
#include "files/device_settings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/window.h"
#include "messages/message_text.h"
#include "store/files/par_file.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/views/layer_file_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;

// Holds the layer names and colours in g_layers, moves them between memory and two parameter
// files, and lets the user edit them in a dialog ten rows at a time. "$$ltemp" is the working copy
// and "$$layer" the kept one. LayerFileIo runs Load and then fills in zero colours. LayerDialog
// loads the working copy, then loops: build the panels, wait for an answer, take the typed names
// into the table, act on the answer. Edits change g_layers at once, so accepting writes the table
// out, while abandoning has to reload it from the working copy.
constexpr int kLineWidth = 42;
constexpr int16_t kNames = 1;     // text fields
constexpr int16_t kSwatches = 2;  // areas, one per row
constexpr int16_t kButtons = 3;   // keep, recall, accept, undo, abandon
constexpr int16_t kLabels = 4;
constexpr int16_t kWheelUp = -11;  // the answer of a wheel turn the drawing did not take
constexpr int16_t kWheelDown = -12;
constexpr int16_t kFirstRow = 2;
constexpr int16_t kLabelColumn = 1;
constexpr int16_t kNameColumn = 10;
constexpr int16_t kSwatchColumn = 20;
// The rows of the dialog, one layer each from the first shown; the wheel
// over the dialog turns them by a page.
constexpr int kRowsShown = 10;
// A page that starts here ends on the last layer. DialogBuild reads ten entries from first - 1, so
// a larger start would run past the table; 26 layers, for instance, would give 17.
constexpr int kFirstShownLast = kLayerTableCount - kRowsShown + 1;

LayerTable g_layers;

void PathOf(const char* stem, char* path) {
  store::PathBuild(stem, files::DataFolder().c_str(), ".par", path);
}

// Reads or writes one file: names into `names`, colours into `colours`.
int16_t FileIo(int16_t mode, const char* stem, char (*names)[kLayerNameLength],
               ui::ColorRef* colours) {
  char path[store::kPathMax] = {};
  PathOf(stem, path);
  // Each colour travels as two shorts, a plain copy of its four bytes, which the assertion below
  // holds to the size of the colour table.
  int16_t shorts[2 * kLayerTableCount] = {};
  static_assert(sizeof shorts == sizeof g_layers.colours);
  if (mode != 1) std::memcpy(shorts, colours, sizeof shorts);
  const int16_t status = store::ParFileReadWrite(mode, path, nullptr, 0, names, kLayerTableCount,
                                                 kLayerNameLength, shorts, 2 * kLayerTableCount);
  // Colours change only after a successful read. The names are handed to the read directly, so
  // Load blanks them again after a failure.
  if (mode == 1 && status == 0) std::memcpy(colours, shorts, sizeof shorts);
  return status;
}

void NamesBlank(char (*names)[kLayerNameLength]) {
  std::memset(names, ' ', kLayerTableCount * kLayerNameLength);
}

void ColoursFix() {
  // Zero stands for a colour not set. Black has the same value, so choosing black also ends as
  // palette colour 16.
  for (ui::ColorRef& c : g_layers.colours)
    if (c == 0) c = PaletteColour(16);
}

// The length is bounded, so a line that fills all 42 characters needs no NUL within them.
std::string Line(const char (*lines)[kLineWidth + 1], int n) {
  return std::string(lines[n], strnlen(lines[n], kLineWidth));
}

// The file could not be written: the user is told; the table stays.
void WriteFailureTell(const char* stem) {
  char lines[2][kLineWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, "rylay3", &lines[0][0], kLineWidth + 1, 2);
  char path[store::kPathMax] = {};
  PathOf(stem, path);
  char text[store::kPathMax + 2 * kLineWidth] = {};
  // The first message line is the format that takes the path; the second is the caption of the
  // box.
  messages::MessageFormat(text, sizeof text, Line(lines, 0).c_str(), "s", path);
  ui::MessageBoxShow(ui::ActiveWindowGet(), text, Line(lines, 1), ui::MB_OK | ui::MB_ICONSTOP);
}

int16_t Load(int16_t mode) {
  LayerTable& t = g_layers;
  switch (mode) {
    case 1: {
      NamesBlank(t.names);
      if (FileIo(1, "$$ltemp", t.names, t.colours) == 0) return 0;
      if (FileIo(1, "$$layer", t.names, t.colours) == 0) {
        // Copies the kept table into the working copy, so that a later reload, as undo does, finds
        // it there. The table is already loaded, so the result of this write does not change the
        // status.
        FileIo(2, "$$ltemp", t.names, t.colours);
        return 0;
      }
      NamesBlank(t.names);
      std::memset(t.colours, 0, sizeof t.colours);
      return 1;
    }
    case 2: return FileIo(2, "$$ltemp", t.names, t.colours) == 0 ? 0 : 1;
    case 3:
      if (FileIo(1, "$$layer", t.names, t.colours) == 0) return 0;
      NamesBlank(t.names);
      std::memset(t.colours, 0, sizeof t.colours);
      return 1;
    case 4: return FileIo(2, "$$layer", t.names, t.colours) == 0 ? 0 : 1;
    case 5: {
      char scratch[kLayerTableCount][kLayerNameLength] = {};
      ui::ColorRef colours[kLayerTableCount] = {};
      // Names go to a scratch array, so the ones in memory stay. If the read fails, the colours
      // stay zero and ColoursFix fills them in.
      FileIo(1, "$$ltemp", scratch, colours);
      std::memcpy(t.colours, colours, sizeof colours);
      return 0;
    }
    default: return 0;
  }
}

// The dialog with layer `first` (from 1) in its top row.
void DialogBuild(int first) {
  char title[2][kLineWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, "rylay1", &title[0][0], kLineWidth + 1, 2);
  char texts[8][kLineWidth + 1] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, "rylay2", &texts[0][0], kLineWidth + 1, 8);
  PanelsReset(kPanelsNewDialog);
  const std::string caption = Line(title, 0);
  // Placed at the top left of the panel area, as the size-table form.
  PanelPlace(1, 20, 0, 20 + 44 * 12, 15 * 26, caption.c_str(), static_cast<int16_t>(caption.size()),
             0, 0);
  // The rows: a label per layer, the name field, the colour swatch.
  PanelLayoutSet(kFirstRow, kLabelColumn, 1, 0, 0, 7);
  for (int r = 0; r < kRowsShown; ++r) {
    // With first 1 the rows are labelled from A, with first 11 from K.
    char letter[2] = {static_cast<char>('A' + first - 1 + r), 0};
    char label[kLineWidth + 1] = {};
    messages::MessageFormat(label, sizeof label, Line(title, 1).c_str(), "s", letter);
    PanelItemAdd(kItemAddNew, kLabels, 0, 0, 0, 8, label, static_cast<int16_t>(strnlen(label, 8)));
  }
  PanelLayoutSet(kFirstRow - 1, kNameColumn, 0, 0, 0, 7);
  PanelItemAdd(kItemAddNew, kLabels, 0, 0, 0, 8, texts[0],
               static_cast<int16_t>(strnlen(texts[0], 8)));
  PanelLayoutSet(kFirstRow - 1, kSwatchColumn, 0, 0, 0, 7);
  PanelItemAdd(kItemAddNew, kLabels, 0, 0, 0, 8, texts[1],
               static_cast<int16_t>(strnlen(texts[1], 8)));
  PanelLayoutSet(kFirstRow, kSwatchColumn + 6, 0, 0, 0, 7);
  PanelItemAdd(kItemAddNew, kLabels, 0, 0, 0, 16, texts[7],
               static_cast<int16_t>(strnlen(texts[7], 16)));
  PanelChoicesDefine(kLabels, kPanelStatic, -1, 0, nullptr, nullptr);

  PanelLayoutSet(kFirstRow, kNameColumn, 1, 1, 15, 7);
  // The field shows the ten names from first - 1; LayerDialog has to copy the typed values back to
  // the same place.
  PanelTextsDefine(kNames, kRowsShown, kLayerNameLength, &g_layers.names[first - 1][0]);
  for (int r = 0; r < kRowsShown; ++r) {
    const ui::ColorRef c = g_layers.colours[first - 1 + r];
    // The swatch is defined with the custom colour index, so the layer's colour must be set before
    // each PanelAreaDefine.
    PaletteCustomSet(static_cast<int16_t>(c & 0xFF), static_cast<int16_t>((c >> 8) & 0xFF),
                     static_cast<int16_t>((c >> 16) & 0xFF));
    PanelAreaDefine(kSwatches, 0, static_cast<int16_t>(kFirstRow + r), kSwatchColumn, 1, 4,
                    kCustomColour);
  }
  // Rules between the columns.
  for (int16_t column :
       {static_cast<int16_t>(kNameColumn - 1), static_cast<int16_t>(kSwatchColumn - 1)}) {
    store::PixelRect top{}, bottom{};
    store::CellToPixels(0, kFirstRow, column, 1, &top);
    store::CellToPixels(0, static_cast<int16_t>(kFirstRow + kRowsShown - 1), column, 1, &bottom);
    // The rule runs through the middle of its column, from the top of the first row to the bottom
    // of the last.
    const int16_t x = static_cast<int16_t>((top.left + top.right) / 2);
    PanelLineDraw(x, top.top, x, bottom.bottom, 15);
  }
  PanelLayoutSet(kFirstRow + kRowsShown + 1, 2, -8, 1, 15, 7);
  // texts[2] to texts[6] become buttons 1 to 5, the item numbers that the switch in LayerDialog
  // tests. Entries 0 and 1 are the column headings and 7 the note beside the swatches.
  for (int k = 2; k <= 6; ++k)
    PanelItemAdd(kItemAddNew, kButtons, 0, 0, 0, 7, texts[k],
                 static_cast<int16_t>(strnlen(texts[k], 7)));
  int16_t none = 0;
  PanelChoicesDefine(kButtons, kPanelButton, -1, 0, nullptr, &none);
}

}  // namespace

LayerTable& Layers() { return g_layers; }

int16_t LayerFileIo(int16_t mode) {
  const int16_t status = Load(mode);
  // Runs after every mode, failed reads included, so blank defaults also get a visible palette
  // entry. The status is that of Load.
  ColoursFix();
  return status;
}

int16_t LayerDialog(int16_t show) {
  const int16_t status = LayerFileIo(kLayerLoad);
  // With show 0 the call only loads the table and passes on the load status.
  if (show == 0) return status;
  int first = 1;
  for (;;) {
    DialogBuild(first);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = PanelsWait(1, &panel, &item);
    // A wheel turn or menu command that acts on the drawing brings the
    // dialog back as it was; the wheel over the dialog is the dialog's own.
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0 &&
        display::ValueCommandCode(2, value) != 0) {
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    char names[kRowsShown * kLayerNameLength] = {};
    int16_t count = 0, changed = 0;
    PanelValuesGet(kNames, names, &count, &changed);
    // Taken over before any action, so typed names survive a page turn or a colour choice. It must
    // come before first changes, or the names would land on other layers. A count other than ten
    // leaves the table as it is.
    if (count == kRowsShown) std::memcpy(g_layers.names[first - 1], names, sizeof names);
    if (panel == 0 && (item == kWheelUp || item == kWheelDown)) {
      first += item == kWheelUp ? -kRowsShown : kRowsShown;
      // Keeps the page inside the table: a turn up from 1 gives -9 and is set back to 1.
      first = first < 1 ? 1 : (first > kFirstShownLast ? kFirstShownLast : first);
      continue;
    }
    if (panel == kSwatches && item >= 1 && item <= kRowsShown) {
      // Rows and layers both count from 1: with first 11, row 3 is index 12, the 13th layer.
      ui::ColorRef& colour = g_layers.colours[first - 1 + item - 1];
      colour = ColourChoose(colour);
      ColoursFix();
      continue;
    }
    // The right button, Escape or a function key abandon, as the last button.
    if (panel == 0) {
      // Typed names and chosen colours are already in g_layers, so leaving without accepting must
      // read the working copy again.
      LayerFileIo(kLayerLoad);
      return 1;
    }
    if (panel != kButtons || item < 1) continue;
    switch (item) {
      case 1:
        // Writes the kept file only. The dialog stays open and the working copy is unchanged, so
        // undo still goes back to the state before the edits.
        if (LayerFileIo(kLayerWriteKept) != 0) WriteFailureTell("$$layer");
        continue;
      // Changes the table in memory only; the working copy follows when the user accepts.
      case 2: LayerFileIo(kLayerReadKept); continue;
      case 3:
        if (LayerFileIo(kLayerWrite) != 0) {
          WriteFailureTell("$$ltemp");
          // After a failed write the dialog comes back with the edits still in the table, and the
          // work file is not marked as modified.
          continue;
        }
        store::WorkFileModifiedFlag(1);
        return 0;
      // The same reload as abandoning, but the dialog stays open.
      case 4: LayerFileIo(kLayerLoad); continue;
      default: LayerFileIo(kLayerLoad); return 1;
    }
  }
}

// 'A' gives 1 and 'J' gives 10. Anything else, lower case included, gives 0 for no layer, so
// callers must test for it before indexing with the result less 1.
int LayerOfLetter(char letter) { return letter >= 'A' && letter <= 'J' ? letter - 'A' + 1 : 0; }

// Resets the table in memory only; both files stay, and the next load reads them again.
void LayersReset() { g_layers = LayerTable{}; }

}  // namespace display
