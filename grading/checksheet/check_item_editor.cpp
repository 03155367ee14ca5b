// See check_item_editor.h: the item editor of kinds 0 to 5.
#include "grading/checksheet/check_item_editor.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/element_names.h"
#include "display/input/input_state.h"
#include "display/panels/panels.h"
#include "display/draw/redraw_modes.h"
#include "display/value_codes.h"
#include "grading/checksheet/check_item_notebook.h"
#include "grading/checksheet/check_sheet.h"
#include "grading/checksheet/check_sheet_items.h"
#include "grading/checksheet/check_sheet_panel.h"
#include "grading/grading_input.h"
#include "platform/ui/dialogs.h"
#include "display/views/view.h"
#include "display/views/window_list_modes.h"
#include "store/environment/environment_blocks.h"
#include "store/operation_input.h"
#include "store/environment/view_state_modes.h"

namespace grading {

namespace {

// Panels of the dialog.
enum : int16_t {
  kNameField = 1,
  kTagField = 2,
  kModeList = 3,
  kElementFields = 4,  // items in the order of the record's element names
  kFactorField = 5,
  kFormulaFields = 6,  // items in the order of the record's formulas
  kGuideList = 7,
  kRecompute = 8,
  kParameters = 9,
  kStyleList = 10,
  kLabelList = 11,
  kKindList = 12,
  kBottomButtons = 13,
  kFirstEndList = 14,  // one list a named end, 14 to 16
  kEditorLabels = 20,
};

constexpr int16_t kCell = 12, kRow = 26;
constexpr int kListWidth = 10;
// The editor's width in text columns: it fits a window of 800 pixels.
constexpr int kEditorColumns = 66;
constexpr int kTargetBytes = 10;
// The toolbar and size bar around the seam item's editor.
constexpr int16_t kToolbarHide = 2;
constexpr int16_t kToolbarShow = 3;
constexpr int16_t kSizeBarShow = 1;
constexpr int16_t kSeamViewLeft = 5;       // the pattern view beside the seam-item editor
constexpr int16_t kSeamDialogStrip = 475;  // the room right of it for the editor
constexpr int16_t kNamesOn = 0;            // ElementNameQuery: the name display on

// The kinds this editor can turn an item into (the seam item has its own).
constexpr int kEditorKinds = 6;

// The buttons of the bottom row.

void Pad(char* to, const std::string& text, int n) {
  // The blanks go in first, so text shorter than the field is padded behind and longer text is cut
  // at n bytes. No terminator is written, because the item fields have a fixed length.
  std::memset(to, ' ', static_cast<size_t>(n));
  std::memcpy(to, text.data(), std::min<size_t>(text.size(), static_cast<size_t>(n)));
}

std::string Cell(const std::vector<std::string>& cells, int index) {
  // Callers pass stored numbers less one, so a stored 0 arrives here as -1. It shows as a blank
  // cell instead of reading outside the vector.
  if (index < 0 || index >= static_cast<int>(cells.size()) ||
      cells[static_cast<size_t>(index)].empty())
    return " ";
  return cells[static_cast<size_t>(index)];
}

// A pull-down list headed by the chosen cell; choosing entry n ends the
// wait with item n.
void List(int16_t panel, int16_t row, int16_t column, const std::vector<std::string>& cells,
          int entries, int chosen, int width = kListWidth) {
  // The list is one string of equal cells with the chosen one repeated at its head. Three entries
  // of width 10 make 40 characters, which is why entries + 1 cells are announced below.
  std::string list;
  auto add = [&](std::string t) {
    // Pads or cuts to the exact width; a cell of another length would shift those behind it.
    t.resize(static_cast<size_t>(width), ' ');
    list += t;
  };
  add(Cell(cells, chosen));
  for (int e = 0; e < entries; ++e) add(Cell(cells, e));
  display::PanelLayoutSet(row, column, 0, 1, 15, 7);
  int16_t choice = 0;
  display::PanelDropListDefine(panel, display::kPanelListReport, static_cast<int16_t>(entries + 1),
                               static_cast<int16_t>(width), list.c_str(), &choice);
}

void Text(int16_t panel, int16_t row, int16_t column, int width, const char* text) {
  display::PanelLayoutSet(row, column, 0, 1, 15, 7);
  // Copies exactly width bytes, since the item fields carry no terminator, and gives the panel
  // call a terminated copy.
  std::string t(text, static_cast<size_t>(width));
  display::PanelTextsDefine(panel, 1, static_cast<int16_t>(width), t.c_str());
}

// A text field read back into n bytes, blank-padded; false when the panel
// holds no field.
bool TextRead(int16_t panel, int width, char* into) {
  // When the read fails, the target keeps its earlier content, so callers can ignore the answer
  // for a field that was not laid out.
  char text[display::kPanelTextMax + 1] = {};
  int16_t count = 0, changed = 0;
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count < 1) return false;
  Pad(into, SheetTrim(text, width), width);
  return true;
}

// A field that opens the chooser: a button showing its text.
struct ChooserField {
  // Points straight into the decoded item, so a text picked in the chooser lands there without
  // being copied back. It holds width bytes and no terminator.
  char* text;
  int width;
  int16_t list;
};

// The state of one editing session. The name, tag and record belong to the caller and are changed
// in place. Decode fills the item structs from the record, Build lays out the panel and collects
// pointers into those structs, the answers change the structs through the pointers, and Encode
// writes them back. An Editor must not be copied or moved between Build and the handling of the
// answer, or the pointers would refer to the old one.
struct Editor {
  int16_t kind = 0;
  int16_t purpose = kEditExisting;
  char* name = nullptr;
  char* tag = nullptr;
  uint8_t* record = nullptr;
  // Kept in the order in which the buttons are appended: item n of the element or formula panel is
  // entry n - 1 here.
  std::vector<ChooserField> elements, formulas;
  // The end fields by list number: the list with panel number kFirstEndList + k changes the field
  // that entry k points to.
  std::vector<int16_t*> ends;
  // The decoded record of the kind being edited.
  DistItem dist;
  FormItem form;
  ModifyItem modify;
  NotchItem notch;
};

// Decodes the record as each of the four kinds, although it holds one. That does no harm to the
// record, because Encode writes back the struct of the current kind and leaves the rest unused.
void Decode(Editor& e) {
  e.dist = DistItemGet(e.record);
  e.form = FormItemGet(e.record);
  e.modify = ModifyItemGet(e.record);
  e.notch = NotchItemGet(e.record);
}

// Kinds without a struct here fall to the default and leave the record as it is.
void Encode(Editor& e) {
  switch (e.kind) {
    case kItemDist: DistItemPut(e.dist, e.record); break;
    case kItemForm: FormItemPut(e.form, e.record); break;
    case kItemModify: ModifyItemPut(e.modify, e.record); break;
    case kItemNotch: NotchItemPut(e.notch, e.record); break;
    default: break;
  }
}

// Appends one button a field, and an empty text as one blank, so that button numbers keep matching
// the positions in the vector. The layout is set once and the step spreads the buttons from there.
void ChooserButtons(int16_t panel, int16_t row, int16_t column, int16_t step,
                    const std::vector<ChooserField>& fields) {
  display::PanelLayoutSet(row, column, step, 1, 15, 7);
  for (const ChooserField& f : fields) {
    const std::string t = SheetTrim(f.text, f.width);
    display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, static_cast<int16_t>(f.width),
                          t.empty() ? " " : t.c_str(),
                          static_cast<int16_t>(t.empty() ? 1 : t.size()));
  }
}

// Calls must come with index 0, 1, 2 in that order. The panel number is made from the index, while
// the field is found again by its place in e.ends. The stored end counts from 1 and the list cells
// from 0, hence the subtraction.
void EndList(Editor& e, int index, int16_t row, int16_t column, int16_t* end) {
  List(static_cast<int16_t>(kFirstEndList + index), row, column, SheetLines("cksbinp4", 8), 4,
       *end - 1, 8);
  e.ends.push_back(end);
}

// Lays out the whole panel for the current kind and mode and returns the number of bottom buttons,
// which the caller needs to tell the last one apart. It runs again after each answer that keeps
// the editor open, since a change of mode can add or remove fields.
int Build(Editor& e) {
  // The three vectors are emptied first: Build appends to them, and leftovers would shift the
  // match between item numbers and fields.
  e.elements.clear();
  e.formulas.clear();
  e.ends.clear();
  const int rows = e.kind == kItemNotch ? 5 : 4;
  // These two kinds have a tag the user can edit. The others shown here get theirs from
  // CheckSheetFixedTag, so no tag field is laid out for them.
  const bool own = e.kind == kItemDist || e.kind == kItemForm;
  const std::string title = own ? SheetLines("cksbinp40")[0] : SheetTrim(e.name, kCheckNameBytes);
  display::PanelsReset(kPanelsStart);
  display::PanelPlace(1, 0, 0, static_cast<int16_t>(kEditorColumns * kCell),
                      static_cast<int16_t>((rows + 2) * kRow), title.empty() ? " " : title.c_str(),
                      static_cast<int16_t>(title.empty() ? 1 : title.size()), 2, 3);
  SheetLabel(kEditorLabels, 1, 1, SheetLines("ckhelp2")[0]);
  Text(kNameField, 1, 8, kCheckNameBytes, e.name);
  if (own) {
    SheetLabel(kEditorLabels, 1, 22, SheetLines("ckhelp3")[0]);
    Text(kTagField, 1, 28, kCheckTagBytes, e.tag);
  }
  switch (e.kind) {
    case kItemDist: {
      SheetLabel(kEditorLabels, 2, 1, SheetLines("cksbinp12")[0]);
      List(kModeList, 2, 8, SheetLines("cksbinp7", 10), 3, e.dist.mode - 1);
      SheetLabel(kEditorLabels, 2, 20, SheetLines("cksbinp13")[0]);
      SheetLabel(kEditorLabels, 3, 20, SheetLines("cksbinp14")[0]);
      e.elements = {{e.dist.first, kElementNameBytes, kChooseElement},
                    {e.dist.second, kElementNameBytes, kChooseElement}};
      ChooserButtons(kElementFields, 2, 28, 1, e.elements);
      EndList(e, 0, 2, 36, &e.dist.firstEnd);
      EndList(e, 1, 3, 36, &e.dist.secondEnd);
      SheetLabel(kEditorLabels, 2, 48, SheetLines("cksbinp15")[0]);
      display::PanelLayoutSet(2, 56, 0, 1, 15, 7);
      display::PanelNumbersDefine(kFactorField, 1, 8, &e.dist.factor);
      break;
    }
    case kItemForm:
      SheetLabel(kEditorLabels, 2, 1, SheetLines("cksbinp16")[0]);
      e.formulas = {{e.form.formula, kFormulaBytes, kChooseFormula}};
      ChooserButtons(kFormulaFields, 2, 10, 0, e.formulas);
      break;
    case kItemModify: {
      ModifyItem& m = e.modify;
      SheetLabel(kEditorLabels, 2, 1, SheetLines("cksbinp17")[0]);
      List(kModeList, 2, 8, SheetLines("cksbinp6", 10), 5, m.mode - 1);
      // Mode 5 has no target. The formula list then stays empty, and the range check on the answer
      // rejects a formula item.
      if (m.mode != 5) {
        SheetLabel(kEditorLabels, 2, 20, SheetLines("cksbinp18")[0]);
        e.formulas = {{m.target, kTargetBytes, kChooseFormula}};
        ChooserButtons(kFormulaFields, 2, 28, 0, e.formulas);
      }
      SheetLabel(kEditorLabels, 3, 1, SheetLines("cksbinp19")[0]);
      e.elements = {{m.element, kElementNameBytes, kChooseElement}};
      SheetLabel(kEditorLabels, 3, 16, SheetLines("cksbinp20")[0]);
      EndList(e, 0, 3, 20, &m.end);
      // Modes 1, 2 and 5 work with a guide, of which mode 5 offers three instead of four. Modes 3
      // and 4 have a second element with an end of its own in the same place.
      if (m.mode == 1 || m.mode == 2 || m.mode == 5) {
        SheetLabel(kEditorLabels, 3, 32, SheetLines("cksbinp21")[0]);
        List(kGuideList, 3, 40, SheetLines("cksbinp5", 10), m.mode == 5 ? 3 : 4, m.guide - 1);
      } else if (m.mode == 3 || m.mode == 4) {
        SheetLabel(kEditorLabels, 3, 32, SheetLines("cksbinp22")[0]);
        e.elements.push_back({m.second, kElementNameBytes, kChooseElement});
        SheetLabel(kEditorLabels, 3, 48, SheetLines("cksbinp23")[0]);
        EndList(e, 1, 3, 52, &m.secondEnd);
      }
      // Placed after the branches because the second element, if there is one, must already be in
      // the vector. The step of 32 columns brings its button from column 8 to 40, between its
      // label at 32 and its end label at 48.
      ChooserButtons(kElementFields, 3, 8, -32, e.elements);
      const std::string recompute = SheetLines("cksbinp24")[0];
      SheetItems(kRecompute, display::kPanelToggle, 4, 1, 0, 16, {recompute},
                 {m.recompute != 0 ? int16_t{1} : int16_t{0}});
      break;
    }
    case kItemNotch: {
      NotchItem& n = e.notch;
      SheetLabel(kEditorLabels, 2, 1, SheetLines("cksbinp25")[0]);
      SheetLabel(kEditorLabels, 3, 1, SheetLines("cksbinp26")[0]);
      for (int k = 0; k < 3; ++k)
        e.elements.push_back({n.seams[k], kElementNameBytes, kChooseElement});
      // The step of 10 columns puts the three buttons at columns 8, 18 and 28, right above the end
      // lists that the next loop places at 8 + 10 * k.
      ChooserButtons(kElementFields, 2, 8, -10, e.elements);
      for (int k = 0; k < 3; ++k)
        EndList(e, k, 3, static_cast<int16_t>(8 + 10 * k), &n.seamEnds[k]);
      SheetLabel(kEditorLabels, 2, 40, SheetLines("cksbinp27")[0]);
      List(kModeList, 2, 46, SheetLines("cksbinp28", 10), 2, n.mode - 1);
      SheetLabel(kEditorLabels, 3, 40, SheetLines("cksbinp30")[0]);
      display::PanelLayoutSet(3, 46, -8, 1, 15, 7);
      display::PanelNumbersDefine(kParameters, 2, 6, n.parameters);
      SheetLabel(kEditorLabels, 1, 24, SheetLines("cksbinp31")[0]);
      List(kStyleList, 1, 32, SheetLines("cksbinp32", 10), 4, n.style - 1);
      List(kLabelList, 1, 44, SheetLines("cksbinp4", 8), 4, n.labelDirection - 1, 8);
      SheetLabel(kEditorLabels, 4, 1, SheetLines("cksbinp36")[0]);
      SheetLabel(kEditorLabels, 5, 1, SheetLines("cksbinp37")[0]);
      // The second positions come first because they fill the upper row. Items 1 to 5 are
      // therefore secondPositions and items 6 to 10 positions; item 7, for example, is
      // positions[1].
      for (int k = 0; k < 5; ++k) e.formulas.push_back({n.secondPositions[k], 10, kChooseFormula});
      for (int k = 0; k < 5; ++k) e.formulas.push_back({n.positions[k], 10, kChooseFormula});
      display::PanelLayoutSet(4, 10, -11, 1, 15, 7);
      // Written out instead of using ChooserButtons, since the layout has to move to the next row
      // after the fifth button while the item numbers run on within one panel.
      for (int k = 0; k < 10; ++k) {
        if (k == 5) display::PanelLayoutSet(5, 10, -11, 1, 15, 7);
        const ChooserField& f = e.formulas[static_cast<size_t>(k)];
        const std::string t = SheetTrim(f.text, f.width);
        display::PanelItemAdd(kItemAppend, kFormulaFields, 0, 0, 0, 10, t.empty() ? " " : t.c_str(),
                              static_cast<int16_t>(t.empty() ? 1 : t.size()));
      }
      break;
    }
    default: break;
  }
  for (int16_t p : {kElementFields, kFormulaFields})
    display::PanelChoicesDefine(p, display::kPanelButton, -1, 0, nullptr, nullptr);
  // Bottom row: the kind, then the buttons.
  const int16_t bottom = static_cast<int16_t>(rows + 1);
  SheetLabel(kEditorLabels, bottom, 1, SheetLines("cksbinp38")[0]);
  List(kKindList, bottom, 8, SheetLines("cksbinp1", 9), kEditorKinds, e.kind, 9);
  std::vector<std::string> buttons;
  // Empty lines are skipped so that the buttons are numbered without gaps. The number of the
  // pressed button is handed to the caller as the answer, so the order of these texts matters.
  for (const std::string& l : SheetLines(e.purpose == kEditNew ? "cknuinp30" : "cknuinp27"))
    if (!l.empty()) buttons.push_back(l);
  // The extra button must stay the last one: CheckSheetItemEditScreen recognises it by its number
  // being equal to the count returned here.
  if (e.kind == kItemModify || e.kind == kItemNotch) buttons.push_back(SheetLines("cksbinp39")[0]);
  SheetItems(kBottomButtons, display::kPanelButton, bottom, 22, -9, 8, buttons);
  display::PanelChoicesDefine(kEditorLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  return static_cast<int>(buttons.size());
}

// Brings typed values into the item before the panel is reset. It asks for the fields that Build
// lays out for the kind, and a field that cannot be read keeps its earlier value.
void FieldsRead(Editor& e) {
  TextRead(kNameField, kCheckNameBytes, e.name);
  if (e.kind == kItemDist || e.kind == kItemForm) TextRead(kTagField, kCheckTagBytes, e.tag);
  int16_t count = 0, changed = 0;
  if (e.kind == kItemDist) {
    float factor[2] = {};
    if (display::PanelValuesGet(kFactorField, factor, &count, &changed) == 0 && count >= 1)
      e.dist.factor = factor[0];
  }
  if (e.kind == kItemModify) {
    int16_t on[2] = {};
    if (display::PanelValuesGet(kRecompute, on, &count, &changed) == 0 && count >= 1)
      e.modify.recompute = on[0] != 0 ? 1 : 0;
  }
  if (e.kind == kItemNotch) {
    float p[3] = {};
    // Both parameters are taken together or not at all, so a short answer cannot mix a new first
    // value with an old second one.
    if (display::PanelValuesGet(kParameters, p, &count, &changed) == 0 && count >= 2)
      std::copy(p, p + 2, e.notch.parameters);
  }
}

// A field answered by the chooser: its text replaced unless the list was
// empty; an "entity" item added by it stands before an existing edited row.
void Choose(const ChooserField& f, int16_t* row, int16_t purpose) {
  // The chooser gets a terminated copy, because the field itself has no room for a terminator. The
  // field is overwritten after the chooser has ended without a cancel.
  std::vector<char> text(f.text, f.text + f.width);
  text.push_back('\0');
  const int16_t r = CheckSheetItemChooser(f.list, static_cast<int16_t>(f.width), text.data());
  if (r == kChooserEmpty) return;
  std::memcpy(f.text, text.data(), static_cast<size_t>(f.width));
  // If row 7 is being edited, it is row 8 after the insertion. The caller's row number is moved
  // along, or the result would go to the wrong item. A new item has no row to move.
  if (r == kChooserAdded && purpose == kEditExisting && row != nullptr && *row > 0) ++*row;
}

// For a modify item the mode also resets another field: mode 1 sets the guide to 2, and modes 2 to
// 4 set the second end to 1. This happens even when the current mode is picked again, so an
// earlier choice in those fields is lost.
void ModeSet(Editor& e, int16_t mode) {
  if (e.kind == kItemDist) e.dist.mode = mode;
  if (e.kind == kItemNotch) e.notch.mode = mode;
  if (e.kind == kItemModify) {
    e.modify.mode = mode;
    if (mode == 1) e.modify.guide = 2;
    if (mode >= 2 && mode <= 4) e.modify.secondEnd = 1;
  }
}

// ---- the seam item's editor ----

enum : int16_t {
  kSeamTitle = 1,
  kSeamName = 2,
  kSeamPage = 3,
  kSeamMarks = 4,
  kSeamEntries = 5,
  kSeamButtons = 6,
  kSeamEditButtons = 7,
  kSeamLabels = 20,
  // The detail box of one entry.
  kDetailElements = 1,
  kDetailNeighbour = 2,
  kDetailEnd = 3,
  kDetailWidth = 4,
  kDetailType = 5,
  kDetailParameter = 6,
  kDetailSecondNeighbour = 7,
  kDetailSecondEnd = 8,
  kDetailShapes = 9,
  kDetailClose = 10,
  kDetailLabels = 20,
};

enum : int16_t { kPageWidths = 1, kPageCorners = 2 };
constexpr int16_t kSeamAdd = 1;
constexpr int16_t kSeamDelete = 2;
constexpr int kCornerTypes = 8;

// Dashes stand in for an empty name, which keeps the entry's line readable in the list.
std::string Entry(const char* name) {
  const std::string n = SheetTrim(name, kElementNameBytes);
  return n.empty() ? std::string("------") : n;
}

// The detail box of a width (corner < 0 none) or a corner entry.
void Detail(SeamItem& m, int width, int corner, int16_t* row, int16_t purpose) {
  // One of the two indexes is 0 or more and the other is -1. Edits go straight into the caller's
  // SeamItem, so leaving by escape keeps them just as the close button does.
  const bool isWidth = width >= 0;
  for (;;) {
    display::PanelsReset(kPanelsStart);
    const std::string title = SheetLines(isWidth ? "cknuinp13" : "cknuinp15")[0];
    display::PanelPlace(2, 0, 0, static_cast<int16_t>(44 * kCell), static_cast<int16_t>(8 * kRow),
                        title.empty() ? " " : title.c_str(),
                        static_cast<int16_t>(title.empty() ? 1 : title.size()), 2, 3);
    const std::vector<std::string> neighbours = SheetLines("cknuinp4", 10),
                                   ends = SheetLines("cknuinp3", 8);
    std::vector<ChooserField> elements;
    if (isWidth) {
      elements.push_back({m.widthNames[width], kElementNameBytes, kChooseElement});
      // Neighbours are stored from 0 and ends from 1. The third neighbour entry is stored as 2 and
      // the third end entry as 3, so the display subtracts 1 for ends and the answers below
      // subtract 1 for neighbours.
      List(kDetailNeighbour, 1, 10, neighbours, 3, m.widthNeighbours[width]);
      List(kDetailEnd, 1, 22, ends, 4, m.widthEnds[width] - 1, 8);
      SheetLabel(kDetailLabels, 2, 1, SheetLines("cknuinp14")[0]);
      display::PanelLayoutSet(2, 10, 0, 1, 15, 7);
      display::PanelNumbersDefine(kDetailWidth, 1, 6, &m.widths[width]);
    } else {
      elements.push_back({m.cornerNames[corner], kElementNameBytes, kChooseElement});
      List(kDetailNeighbour, 1, 10, neighbours, 3, m.cornerNeighbours[corner]);
      List(kDetailEnd, 1, 22, ends, 4, m.cornerEnds[corner] - 1, 8);
      SheetLabel(kDetailLabels, 2, 1, SheetLines("cknuinp16")[0]);
      List(kDetailType, 2, 10, SheetLines("cknuinp2", 9), kCornerTypes, m.cornerTypes[corner], 9);
      const int16_t type = m.cornerTypes[corner];
      // The corner type decides whether there is a parameter and what its label says. Types 1, 3
      // and 4 to 6 have one; for the rest the pointer stays null and no field is laid out.
      const char* parameter = type == 1                ? "cknuinp24"
                              : type == 3              ? "cknuinp25"
                              : type >= 4 && type <= 6 ? "cknuinp26"
                                                       : nullptr;
      if (type == 1) {
        elements.push_back({m.cornerSeconds[corner], kElementNameBytes, kChooseElement});
        List(kDetailSecondNeighbour, 3, 10, neighbours, 3, m.cornerSecondNeighbours[corner]);
        List(kDetailSecondEnd, 3, 22, ends, 4, m.cornerSecondEnds[corner] - 1, 8);
      }
      if (parameter != nullptr) {
        SheetLabel(kDetailLabels, 4, 1, SheetLines(parameter)[0]);
        display::PanelLayoutSet(4, 10, 0, 1, 15, 7);
        display::PanelNumbersDefine(kDetailParameter, 1, 6, &m.cornerParameters[corner]);
      }
      // The three shape values appear when the corner has a shape other than 0.
      if (m.cornerShapes[corner] != 0) {
        display::PanelLayoutSet(5, 10, -8, 1, 15, 7);
        display::PanelNumbersDefine(kDetailShapes, 3, 6, m.cornerShapeValues[corner]);
      }
    }
    display::PanelLayoutSet(1, 1, 0, 1, 15, 7);
    ChooserButtons(kDetailElements, 1, 1, 0, {elements[0]});
    // Appended to the same panel at row 3, so the second name answers as item 2 and is found at
    // elements[1].
    if (elements.size() > 1) ChooserButtons(kDetailElements, 3, 1, 0, {elements[1]});
    display::PanelChoicesDefine(kDetailElements, display::kPanelButton, -1, 0, nullptr, nullptr);
    SheetItems(kDetailClose, display::kPanelButton, 6, 1, 0, 6, {SheetLines("cknuinp31")[0]});
    display::PanelChoicesDefine(kDetailLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(2, &panel, &item);
    display::ValueCommandCode(0);
    if (!store::ValueIsEmpty(value)) continue;
    int16_t count = 0, changed = 0;
    float numbers[4] = {};
    // Numbers are read before the answer is examined, so a value that was typed before another
    // button was pressed is not lost when the box is built again. A field that was not laid out
    // fails the read and changes nothing.
    if (isWidth && display::PanelValuesGet(kDetailWidth, numbers, &count, &changed) == 0 &&
        count >= 1)
      m.widths[width] = numbers[0];
    if (!isWidth && display::PanelValuesGet(kDetailParameter, numbers, &count, &changed) == 0 &&
        count >= 1)
      m.cornerParameters[corner] = numbers[0];
    // The three shape values are replaced as a set, and a shorter answer leaves them as they were.
    if (!isWidth && display::PanelValuesGet(kDetailShapes, numbers, &count, &changed) == 0 &&
        count >= 3)
      std::copy(numbers, numbers + 3, m.cornerShapeValues[corner]);
    if ((panel == 0 && item == 0) || panel == kDetailClose) return;
    if (panel == 0 && display::PanelsWaitEscaped(panel, item)) return;
    if (item < 1) continue;
    const int16_t chosen = item;
    if (panel == kDetailElements && item <= static_cast<int>(elements.size()))
      Choose(elements[static_cast<size_t>(item - 1)], row, purpose);
    if (panel == kDetailNeighbour) {
      (isWidth ? m.widthNeighbours[width] : m.cornerNeighbours[corner]) =
          static_cast<int16_t>(chosen - 1);
    }
    if (panel == kDetailEnd) (isWidth ? m.widthEnds[width] : m.cornerEnds[corner]) = chosen;
    // Corner types count from 0, so the first entry of the list is type 0. The next turn of the
    // loop then lays out the fields that belong to the new type.
    if (panel == kDetailType) SeamCornerTypeSet(m, corner, static_cast<int16_t>(chosen - 1));
    if (panel == kDetailSecondNeighbour)
      m.cornerSecondNeighbours[corner] = static_cast<int16_t>(chosen - 1);
    if (panel == kDetailSecondEnd) m.cornerSecondEnds[corner] = chosen;
  }
}

// The pattern beside the seam-item editor: one view window from 5 pixels to
// 475 short of the window's right edge, under the toolbar, on `box`, with
// the element names shown.
void SeamViewLay(const float box[4]) {
  const display::ScreenMetrics& m = display::ScreenMetricsCurrent();
  int16_t rect[4] = {kSeamViewLeft, m.drawTop,
                     static_cast<int16_t>(m.clientWidth - kSeamDialogStrip), m.drawBottom};
  // A client width of 480 gives a right edge of 5, which equals the left edge, so there is no room
  // for a view. The present views are then left alone.
  if (rect[2] <= rect[0] || rect[3] <= rect[1]) return;
  // Drops the present views so that the new window stands by itself. The caller must have packed
  // the view state before this, or the user's layout could not be brought back.
  display::ViewTableCurrent().viewCount = 0;
  int16_t window = 0, found = 0;
  if (display::ViewWindowManage(display::kWindowAdd, &window, rect, &found) != 0) return;
  display::ViewSelect(window);
  // Works on a copy, because the caller's box is const and is needed again whenever the view has
  // to be laid anew.
  float b[4] = {box[0], box[1], box[2], box[3]}, scale = 0;
  display::ViewBoxAccess(display::kBoxSet, window, b, &scale);
  int16_t none = 0, count = 0;
  display::ElementNameQuery(kNamesOn, nullptr, &none, 0, &count);
  display::ViewRedraw(display::kRedrawAsIs, window, nullptr, 0.0f);
}

}  // namespace

// Runs the seam editor from beginning to end. It saves the view state, lays the pattern view
// beside the panel, edits a decoded copy of the item in a loop, and then stores the item and
// brings the screen back. It returns one of the edit codes or the number of the bottom button
// pressed. An early return inside the loop would skip the restoring, so the ways out set answer
// instead.
int16_t CheckSheetSeamItemScreen(int16_t purpose, int16_t* row, int16_t* kind, char* name,
                                 char* tag, uint8_t* record) {
  // Cancelling the help screen returns before anything on the screen has been saved or changed, so
  // there is nothing to put back.
  if (purpose == kEditNew && CheckSheetHelpScreen(kItemSeam, name, tag) != 0) return kEditCancel;
  CheckSheetFixedTag(kItemSeam, tag);
  SeamItem m = SeamItemGet(record);
  std::array<uint8_t, store::kViewStateBytes> view{};
  // Must come before SeamViewLay, which clears the view table; the same bytes are unpacked after
  // the loop.
  store::SessionViewStateIo(store::kViewStatePack, view.data());
  store::Input().ToolbarShow(kToolbarHide);
  // View 1's box narrowed round its centre to 0.8 times its height.
  float box[4] = {}, scale = 0;
  display::ViewBoxAccess(display::kBoxRead, 1, box, &scale);
  // A box from (0,0) to (200,100) gives a half width of 40 and a centre of 100, so it runs from 60
  // to 140. The vertical range stays as it is.
  const float half = 0.4f * (box[3] - box[1]), centre = (box[0] + box[2]) / 2;
  box[0] = centre - half;
  box[2] = centre + half;
  SeamViewLay(box);
  int16_t page = kPageWidths;
  // Kept outside the loop, because the panel is built again on each turn and its toggles are set
  // from these arrays. The pages have separate marks, so changing the page does not lose them.
  bool widthMarks[kSeamWidthsMax] = {}, cornerMarks[kSeamCornersMax] = {};
  int16_t answer = 0;
  // 0 means that no decision has been made yet.
  while (answer == 0) {
    const std::string title = SheetLines("cknuinp1")[0];
    display::PanelsReset(kPanelsStart);
    display::PanelPlace(1, 0, 0, static_cast<int16_t>(40 * kCell),
                        static_cast<int16_t>((kSeamWidthsMax + 7) * kRow), title.c_str(),
                        static_cast<int16_t>(title.size()), 2, 3);
    SheetItems(kSeamTitle, display::kPanelButton, 1, 1, 0, 12, {title});
    SheetLabel(kSeamLabels, 2, 1, SheetLines("ckhelp2")[0]);
    Text(kSeamName, 2, 8, kCheckNameBytes, name);
    const std::vector<std::string> pages = SheetLines("cknuinp9");
    SheetItems(kSeamPage, display::kPanelButton, 3, 1, -10, 9, {pages[0], pages[1]});
    const bool widths = page == kPageWidths;
    const int entries = widths ? m.widthCount : m.cornerCount;
    SheetLabel(kSeamLabels, 4, 1, SheetLines(widths ? "cknuinp11" : "cknuinp12")[0]);
    std::vector<std::string> numbers, texts;
    std::vector<int16_t> states;
    const std::vector<std::string> neighbours = SheetLines("cknuinp4", 10),
                                   ends = SheetLines("cknuinp3", 8),
                                   types = SheetLines("cknuinp2", 9),
                                   shapes = SheetLines("cknuinp5", 8);
    for (int k = 0; k < entries; ++k) {
      char number[16];
      std::snprintf(number, sizeof number, "%3d", k + 1);
      numbers.emplace_back(number);
      states.push_back((widths ? widthMarks[k] : cornerMarks[k]) ? 1 : 0);
      char width[16];
      std::snprintf(width, sizeof width, "%.6g", static_cast<double>(m.widths[k]));
      texts.push_back(
          widths ? Entry(m.widthNames[k]) + " " + Cell(neighbours, m.widthNeighbours[k]) + " " +
                       Cell(ends, m.widthEnds[k] - 1) + " " + std::string(width).substr(0, 6)
                 : Cell(types, m.cornerTypes[k]) + " " + Cell(shapes, m.cornerShapes[k]) + " " +
                       Entry(m.cornerNames[k]) + " " + Cell(neighbours, m.cornerNeighbours[k]) +
                       " " + Cell(ends, m.cornerEnds[k] - 1));
    }
    // An empty page has neither toggles nor entry buttons, which is why the marks are read back
    // under the same condition.
    if (entries > 0) {
      SheetItems(kSeamMarks, display::kPanelToggle, 5, 1, 1, 3, numbers, states);
      SheetItems(kSeamEntries, display::kPanelButton, 5, 5, 1, 34, texts);
    }
    // A full page of widths takes rows 5 to kSeamWidthsMax + 4. The add and delete buttons follow
    // on the next row and the bottom row comes after them, within the panel's height of
    // kSeamWidthsMax + 7 rows.
    const int16_t bottom = static_cast<int16_t>(kSeamWidthsMax + 6);
    std::vector<std::string> buttons;
    for (const std::string& l : SheetLines(purpose == kEditNew ? "cknuinp30" : "cknuinp27"))
      if (!l.empty()) buttons.push_back(l);
    SheetItems(kSeamButtons, display::kPanelButton, bottom, 1, -9, 8, buttons);
    const std::vector<std::string> edit = SheetLines("ckhelp8");
    SheetItems(kSeamEditButtons, display::kPanelButton, static_cast<int16_t>(bottom - 1), 1, -9, 8,
               {edit[0], edit[1]});
    display::PanelChoicesDefine(kSeamLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    if (!store::ValueIsEmpty(value)) continue;
    if (item == kViewsRedraw) {
      SeamViewLay(box);
      continue;
    }
    TextRead(kSeamName, kCheckNameBytes, name);
    if (entries > 0) {
      int16_t read[kSeamWidthsMax + 1] = {}, count = 0, changed = 0;
      // Updates the marks of the page that is shown; those of the other page stay as they were
      // when it was last shown.
      if (display::PanelValuesGet(kSeamMarks, read, &count, &changed) == 0)
        for (int k = 0; k < std::min<int>(count, entries); ++k)
          (widths ? widthMarks[k] : cornerMarks[k]) = read[k] != 0;
    }
    // Item 0 of panel 0 ends the editor as accepted, while an escape ends it as cancelled.
    if (panel == 0 && (item == 0 || display::PanelsWaitEscaped(panel, item))) {
      answer = item == 0 ? kEditOk : kEditCancel;
    } else if (panel == kSeamTitle) {
      // The title stands for a kind list of one entry: the item becomes an
      // "input" item with an empty record, in the editor of that kind.
      *kind = static_cast<int16_t>(item - 1);
      CheckSheetItemTemplate(kTemplateKind, kind, nullptr, name, tag, record);
      answer = kEditAgain;
    } else if (panel == kSeamPage && (item == kPageWidths || item == kPageCorners)) {
      page = item;
    } else if (panel == kSeamEntries && item >= 1 && item <= entries) {
      // The index not in use is passed as -1, which tells Detail which of the two kinds of entry
      // it edits.
      Detail(m, widths ? item - 1 : -1, widths ? -1 : item - 1, row, purpose);
    } else if (panel == kSeamEditButtons && item == kSeamAdd) {
      if (widths)
        SeamWidthAdd(m);
      else
        SeamCornerAdd(m);
    } else if (panel == kSeamEditButtons && item == kSeamDelete) {
      // Gets the marks of both pages, so entries marked on the page that is not shown are deleted
      // too.
      SeamEntriesDelete(m, widthMarks, cornerMarks);
      // Entry numbers shift when entries go, so old marks would point at the wrong ones.
      std::fill(std::begin(widthMarks), std::end(widthMarks), false);
      std::fill(std::begin(cornerMarks), std::end(cornerMarks), false);
    } else if (panel == kSeamButtons && item >= 1 && item <= static_cast<int>(buttons.size())) {
      answer = item;
    }
  }
  // After a change of kind the record already holds the template of the new kind, and writing the
  // seam item over it would destroy it. The other answers, cancel included, do write the item.
  if (answer != kEditAgain) SeamItemPut(m, record);
  display::PanelsReset(kPanelsStart);
  // The view state and the bars come back before the redraw, so that the redraw already works with
  // the restored layout.
  store::SessionViewStateIo(store::kViewStateUnpack, view.data());
  store::Input().ToolbarShow(kToolbarShow);
  store::Input().SizeBarSet(kSizeBarShow);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return answer;
}

// Overwrites the tag with the fixed text of the kind, padded to the full field. A kind that is
// neither modify nor notch gets the text used for seam items, so callers should pass one of these
// three.
void CheckSheetFixedTag(int16_t kind, char* tag) {
  const char* key = kind == kItemModify  ? "cksbinp10"
                    : kind == kItemNotch ? "cksbinp11"
                                         : "cknuinp7";
  Pad(tag, SheetLines(key)[0], kCheckTagBytes);
}

// Shortens a tag that is too long for an element name and tells the user so. "ABCDEFGH" becomes
// "ABCDEF" and two blanks; a tag of six characters or fewer is left alone, without a message, and
// the answer is false.
bool CheckSheetEntityTagCut(char* tag) {
  if (SheetTrim(tag, kCheckTagBytes).size() <= static_cast<size_t>(kElementNameBytes)) return false;
  const std::vector<std::string> box = SheetLines("cksbinp8", 42);
  store::Input().MessageBoxShow(box[0].c_str(), box[1].c_str(),
                                platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
  tag[6] = tag[7] = ' ';
  return true;
}

// Edits one item in place and returns an edit code or the number of a bottom button. Input and
// entity items are finished with the help screen. The other kinds go through a loop: Build, wait,
// FieldsRead, Encode, then the answer. On kEditAgain the caller has to open the editor again,
// because the kind has changed or the values button was pressed.
int16_t CheckSheetItemEditScreen(int16_t purpose, int16_t* row, int16_t* kind, char* name,
                                 char* tag, uint8_t* record) {
  // A new item of whatever kind starts with the help screen for its name and tag; existing input
  // and entity items have no other editor.
  if (purpose == kEditNew || *kind == kItemInput || *kind == kItemEntity) {
    if (CheckSheetHelpScreen(*kind, name, tag) != 0) return kEditCancel;
    if (*kind == kItemEntity) CheckSheetEntityTagCut(tag);
    if (*kind == kItemInput || *kind == kItemEntity) return kEditOk;
  }
  Editor e;
  e.kind = *kind;
  e.purpose = purpose;
  e.name = name;
  e.tag = tag;
  e.record = record;
  // Done on each opening, so an earlier text in the tag cannot survive for these kinds.
  if (e.kind == kItemModify || e.kind == kItemNotch) CheckSheetFixedTag(e.kind, tag);
  // From here on the decoded structs are the leading copy, and the record is written from them but
  // not read again in this call.
  Decode(e);
  for (;;) {
    const int buttons = Build(e);
    int16_t panel = 0, item = 0;
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    display::ValueCommandCode(0);
    // An answer that carries a value is passed over, and the panel is built again without reading
    // the fields.
    if (!store::ValueIsEmpty(value)) continue;
    // Reading and encoding come before the ways out below, so the caller's name and record already
    // hold the latest edits when the function returns, also when it returns a cancel.
    FieldsRead(e);
    Encode(e);
    if (panel == 0 && (item == 0 || display::PanelsWaitEscaped(panel, item))) {
      display::PanelsReset(kPanelsStart);
      return item == 0 ? kEditOk : kEditCancel;
    }
    if (panel == kBottomButtons && item >= 1 && item <= buttons) {
      display::PanelsReset(kPanelsStart);
      // The values button of a new item comes third: the caller runs the
      // value loop and opens the editor again, it deletes nothing.
      if (item == buttons && (e.kind == kItemModify || e.kind == kItemNotch)) return kEditAgain;
      return item;
    }
    if (panel == kKindList && item >= 1 && item <= kEditorKinds) {
      const int16_t chosen = static_cast<int16_t>(item - 1);
      // Picking the present kind again must not reset the item. For another kind the template
      // replaces the record, and the editor has to be left, because e still holds pointers and
      // structs of the old kind.
      if (chosen != e.kind) {
        *kind = chosen;
        CheckSheetItemTemplate(kTemplateKind, kind, nullptr, name, tag, record);
        display::PanelsReset(kPanelsStart);
        return kEditAgain;
      }
      continue;
    }
    // The lists number their entries from 1, as the item fields do, so these answers are stored
    // without conversion.
    if (panel == kModeList && item >= 1) {
      ModeSet(e, item);
    } else if (panel == kGuideList && item >= 1) {
      e.modify.guide = item;
    } else if (panel == kStyleList && item >= 1) {
      e.notch.style = item;
    } else if (panel == kLabelList && item >= 1) {
      e.notch.labelDirection = item;
    } else if (panel >= kFirstEndList && panel < kFirstEndList + static_cast<int>(e.ends.size()) &&
               item >= 1) {
      *e.ends[static_cast<size_t>(panel - kFirstEndList)] = item;
    } else if (panel == kElementFields && item >= 1 &&
               item <= static_cast<int>(e.elements.size())) {
      // Hands over the row as well, since the chooser may insert an item into the sheet and so
      // move the edited row.
      Choose(e.elements[static_cast<size_t>(item - 1)], row, purpose);
    } else if (panel == kFormulaFields && item >= 1 &&
               item <= static_cast<int>(e.formulas.size())) {
      Choose(e.formulas[static_cast<size_t>(item - 1)], row, purpose);
    }
    // The first Encode ran before this answer was applied, so the record is brought up to date
    // once more before the next turn.
    Encode(e);
  }
}

}  // namespace grading
