// Command-code values (wheel, middle button, special keys and popup choices
// reaching a waiting input step or panel), the hand-back flag that decides
// whether a step acts on such a code or hands it to its command, highlighting
// of values, and the element groups whose operations take their elements from
// list values. The popup, the commands and the result stage's drawing are the
// shell's, reached through the actions it registers.
#include "display/value_codes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/screen_palette.h"
#include "display/views/view.h"
#include "store/elements/element_ops.h"
#include "store/elements/result_stage.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/views/size_visible_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "display/group_modes.h"
#include "store/environment/view_file_modes.h"

namespace display {

using namespace store;

namespace {

constexpr int kRemapTableMax = 1000;
constexpr int16_t kKeyClassFunction = 2;
constexpr int16_t kKeyClassSpecial = 3;
constexpr int16_t kEventWheelAway = 29001;
constexpr int16_t kEventMiddle = 29003;
constexpr int16_t kEventNone = 29000;
constexpr int16_t kGroupColourBase = 19;
constexpr int16_t kUngroupedColour = 7;

// Shared by the input, command and highlight functions below. A handBack of 2 also lets special
// keys 3 and 4 become codes; the preview is redrawn only by mode 3 of ValueCommandCode;
// highlightOn matters only to mode 2 of ValueHighlight.
struct CodeState {
  int16_t handBack = 0;
  ValueHandle preview;
  int16_t previewColour = 0;
  bool highlightOn = false;
};

// The group at index i of the table is copied as firstNew + i, so the order of the entries must
// not change between building the table and the lookups.
struct RemapState {
  std::vector<int16_t> groups;
  int16_t firstNew = 1;
};

CodeState codes;
RemapState remap;
CommandCodeActions actions;

// Draws the list as the result stage draws in its draw mode, whatever mode
// the stage is in.
void ListDraw(ValueHandle list) {
  // The highlight mode is shared with other drawing, so it is saved here and put back after the
  // list is drawn.
  const int16_t highlight = HighlightModeGet();
  HighlightModeSet(kHighlightDraw);
  if (actions.listDraw) actions.listDraw(list);
  HighlightModeSet(highlight);
}

ValueHandle CommandCodeValue(int16_t tag, int16_t code) {
  ValueHandle h;
  h.kind = kValueCommandCode;
  h.tag = tag;
  // The signed code is kept as its 16-bit pattern, and CodeOf casts it back: -11 is stored as
  // 65525 and read as -11 again.
  h.first = static_cast<uint16_t>(code);
  return h;
}

int16_t CodeOf(ValueHandle v) { return static_cast<int16_t>(v.first); }

// 1 + the highest group among the live elements of work file 1.
int16_t NextFreeGroup() {
  int16_t highest = 0;
  const int16_t elements = WorkFileSlot(1).elementCount;
  for (int16_t n = 1; n <= elements; ++n) {
    int16_t kind = 0, page = 0, offset = 0, size = 0, number = n;
    int16_t attrs[kAttrCount] = {};
    if (ElementEntryLocate(1, kEntryRead, &kind, attrs, &page, &offset, &size, &number) != 0)
      continue;
    // Entries that can't be located or have a kind outside 1 to 99 don't count. The search starts
    // from 0, so negative groups don't count either, and a file without groups gives 1.
    if (kind >= 1 && kind <= 99) highest = std::max(highest, attrs[kAttrGroup]);
  }
  return static_cast<int16_t>(highest + 1);
}

// Moves the current group up only, so giving elements an older, lower group leaves the current
// number alone.
void CurrentGroupRaise(int16_t g) {
  int16_t& current = DrawAttrsCurrent().group;
  if (g > current) current = g;
}

void GroupColoursDraw(bool show) {
  const int16_t elements = WorkFileSlot(1).elementCount;
  if (elements == 0 || ViewModeFlagIo(store::kCurrentViewFileGet, 0, 0) == 2) return;
  DrawModeSet(kDrawIntoView);
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t colour = attrs.colour;
  for (int16_t n = 1; n <= elements; ++n) {
    int16_t kind = 0, page = 0, offset = 0, size = 0, number = n;
    int16_t entryAttrs[kAttrCount] = {};
    if (ElementEntryLocate(1, kEntryRead, &kind, entryAttrs, &page, &offset, &size, &number) != 0)
      continue;
    const int16_t gradingSize = entryAttrs[kAttrSize];
    if (kind < 1 || kind > 89 || gradingSize < 1 || gradingSize > 100) continue;
    if (ViewSizeVisible(kSizeShownInView, 0, gradingSize) == 0) continue;
    if (show) {
      std::vector<float> rec(kElementRecFloats);
      std::vector<int16_t> aux(kElementAuxShorts);
      float extent[4] = {};
      int16_t recordSize = 0;
      if (ElementRecordDecode(1, kRecordRead, &page, &offset, &recordSize, kind, extent, rec.data(),
                              aux.data()) != 0)
        continue;
      const int16_t group = entryAttrs[kAttrGroup];
      // Each group draws in one of the ten fixed palette colours, set as the
      // custom colour (an element colour number would be shifted into
      // another palette slot).
      if (group == 0) {
        attrs.colour = kUngroupedColour;
      } else {
        // The last digit of the group picks the colour, so groups 3 and 13 share slot 22. Adding
        // 10 before the second remainder keeps negative groups in range: -3 gives 7 and slot 26.
        const platform::ui::ColorRef rgb = display::PaletteColour(
            static_cast<int16_t>(((group % 10) + 10) % 10 + kGroupColourBase));
        display::PaletteCustomSet(static_cast<int16_t>(rgb & 0xFF),
                                  static_cast<int16_t>((rgb >> 8) & 0xFF),
                                  static_cast<int16_t>((rgb >> 16) & 0xFF));
        attrs.colour = display::kCustomColour;
      }
      display::ElementDraw(kind, rec.data(), aux.data());
    } else {
      ViewDrawElements(display::kDrawElement, 0, n, -1);
    }
  }
  // The loop changes the shared draw colour for each group, so the caller's colour is put back
  // once at the end.
  attrs.colour = colour;
}

}  // namespace

// The tests run from narrow to wide: the wheel and middle-button events and 29000 are also above
// 20000 and would be taken for popup choices if that test came first. Events 29001 to 29003 give
// -11 to -13, popup row 3 gives -140, and function key 6 gives -106. When 0 is returned, out is
// left untouched.
int16_t InputEventToValue(int16_t event, int16_t key, int16_t tag, ValueHandle& out) {
  int16_t code = 0;
  if (event >= kEventWheelAway && event <= kEventMiddle) {
    code = static_cast<int16_t>(-(event % 10 + 10));
  } else if (event == kEventNone) {
    code = 0;
  } else if (event >= 20000) {
    const int16_t position = actions.popupRow ? actions.popupRow(event) : int16_t{0};
    if (position == 0) return 0;
    static const int16_t kRowCommands[5] = {6, 7, 40, 20, 21};
    // A row beyond the five listed uses the key passed with the event as its command number.
    const int16_t n = position >= 1 && position <= 5 ? kRowCommands[position - 1] : key;
    code = static_cast<int16_t>(-(n + 100));
  } else if (event == kKeyClassFunction) {
    if (!KeyMakesCommandCode(key)) return 0;
    code = static_cast<int16_t>(-(key + 100));
  } else if (event == kKeyClassSpecial) {
    if (!((key == 3 || key == 4) && codes.handBack == 2)) return 0;
    code = static_cast<int16_t>(-(key + 300));
  } else {
    return 0;
  }
  out = CommandCodeValue(tag, code);
  return 1;
}

bool KeyMakesCommandCode(int16_t position) {
  return (position >= 6 && position <= 10) || (position >= 16 && position <= 28);
}

// Modes 0, 1, 4, 5 and 6 return at once and run nothing. Any other mode first clears the hand-back
// flag, and modes 2 and 3 then carry out the code. The result is the code, or 0 when the value
// holds none, the code is 0, or a scroll did nothing.
int16_t ValueCommandCode(int16_t mode, ValueHandle v) {
  switch (mode) {
    case 0:
    case 1: codes.handBack = mode; return 0;
    case 5: return codes.handBack;
    case 6: return v.kind == kValueCommandCode ? CodeOf(v) : 0;
    case 4: return v.kind == kValueCommandCode ? CodeOf(v) : 0;
    default: break;
  }
  // Cleared before the command runs, and even when the value is no command code, so the flag lasts
  // for one step.
  codes.handBack = 0;
  if (v.kind != kValueCommandCode) return 0;
  const int16_t code = CodeOf(v);
  const bool acts = mode == 2 || mode == 3;
  if (code >= -13 && code <= -11) {
    // ViewPageScroll returns 0 after a view change. Otherwise the code counts as not handled, and
    // the preview below isn't redrawn.
    if (acts && ViewPageScroll(code, v.tag, 1) != 0) return 0;
  } else if (code == 0) {
    return 0;
  } else if (acts) {
    // Takes off the offset added in InputEventToValue: -106 runs command 6, and -303 runs command
    // 203.
    const int n = (code < 0 ? -code : code) - 100;
    if (actions.commandRun) actions.commandRun(static_cast<int16_t>(n));
  }
  if (mode == 3 && !ValueIsEmpty(codes.preview)) {
    DrawAttrs& attrs = DrawAttrsCurrent();
    const int16_t colour = attrs.colour;
    attrs.colour = codes.previewColour;
    ListDraw(codes.preview);
    attrs.colour = colour;
  }
  return code;
}

void ValueCommandHandBackSet(int16_t flag) { codes.handBack = flag; }

void ValuePreviewSet(ValueHandle v, int16_t colour) {
  codes.preview = v;
  codes.previewColour = colour;
}

// Modes 0 and 1 only switch highlighting. Mode 2 draws while it is on, and other modes draw
// regardless. The shared colour and pen kind are set for the drawing and put back afterwards.
int16_t ValueHighlight(int16_t mode, ValueHandle v, int16_t colour) {
  if (mode == 0 || mode == 1) {
    codes.highlightOn = mode == 1;
    return 0;
  }
  if (mode == 2 && !codes.highlightOn) return 0;
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour;
  const int16_t savedPen = attrs.penKind;
  attrs.colour = colour;
  attrs.penKind = 1;
  int16_t workFile = 0, element = 0;
  ValueElementRef(v, workFile, element);
  if (element != 0) {
    if (actions.colourDraw) actions.colourDraw(v, colour);
  } else {
    // Highlighting only draws: storing the values as elements here would
    // add them to the pattern.
    ListDraw(v);
  }
  attrs.colour = savedColour;
  attrs.penKind = savedPen;
  return 0;
}

// The size of the mode picks the operation; its sign matters only for 1, where it is passed on to
// ElementPick. Operations 2, 3 and 4 give the listed elements the caller's group, a new group or
// group 0. Operation 5 reads an element's group, 6 and 7 draw with and without group colours, and
// 8 reports a free number without changing elements.
ValueHandle ElementGroupControl(int16_t mode, int16_t& group, ValueHandle v) {
  const int16_t which = static_cast<int16_t>(mode < 0 ? -mode : mode);
  switch (which) {
    case 1: {
      if (group == 0) return ValueEmpty();
      ValueHandle list;
      int16_t count = 0;
      ElementPick(mode < 0 ? -4 : 4, group, nullptr, &list, &count);
      return list;
    }
    case 2:
    case 3:
    case 4: {
      int16_t g = 0;
      if (which == 2) {
        g = group;
      } else if (which == 3) {
        int16_t& current = DrawAttrsCurrent().group;
        // The current group moves on by one before it is raised to the new number if that is
        // higher. With current 5 and highest stored group 8, it becomes 6, the elements get 9, and
        // current ends at 9. From 32766 on it restarts at -32767 instead of overflowing.
        current = current >= INT16_MAX - 1 ? static_cast<int16_t>(-32767)
                                           : static_cast<int16_t>(current + 1);
        g = NextFreeGroup();
      }
      CurrentGroupRaise(g);
      ElementScratchBuffers s;
      for (int i = 1; i <= ValueCount(v); ++i) {
        int16_t workFile = 0, element = 0;
        ValueElementRef(ValueListItems(v, i, i), workFile, element);
        if (element == 0) continue;
        ElementUpdate(kUpdateGroup, workFile, 1, &element, g, s.rec, s.aux);
      }
      return ValueEmpty();
    }
    case 5: {
      // Set first, so an item without an element, or an element of kind 0 or -1, reports group 0.
      group = 0;
      int16_t workFile = 0, element = 0;
      ValueElementRef(v, workFile, element);
      if (element == 0) return ValueEmpty();
      ElementScratchBuffers s;
      int16_t kind = 0;
      ElementGet(workFile, element, &kind, s.attrs, s.extent, s.rec, s.aux);
      if (kind != 0 && kind != -1) group = s.attrs[kAttrGroup];
      return ValueEmpty();
    }
    case 6:
    case 7: GroupColoursDraw(which == 6); return ValueEmpty();
    case 8: {
      const int16_t g = NextFreeGroup();
      CurrentGroupRaise(g);
      group = g;
      return ValueEmpty();
    }
    default: return ValueEmpty();
  }
}

// Call with mode 0 first to collect the distinct groups of the copied elements, then with another
// mode for each old group. Groups 4, 9, 4 give the table 4, 9; if 10 is the next free number, 4
// maps to 10 and 9 to 11. Group 0 and groups outside the table come back unchanged.
int16_t ElementGroupRemap(int16_t mode, ValueHandle v, int16_t oldGroup) {
  if (mode == 0) {
    remap.groups.clear();
    remap.firstNew = 1;
    for (int i = 1; i <= ValueCount(v); ++i) {
      int16_t workFile = 0, element = 0;
      ValueElementRef(ValueListItems(v, i, i), workFile, element);
      if (element == 0) continue;
      int16_t kind = 0, page = 0, offset = 0, size = 0, number = element;
      int16_t attrs[kAttrCount] = {};
      if (ElementEntryLocate(workFile, kEntryRead, &kind, attrs, &page, &offset, &size, &number) !=
          0)
        continue;
      const int16_t g = attrs[kAttrGroup];
      // Groups beyond the table's size keep their numbers in the copy.
      if (g != 0 && static_cast<int>(remap.groups.size()) < kRemapTableMax &&
          std::find(remap.groups.begin(), remap.groups.end(), g) == remap.groups.end())
        remap.groups.push_back(g);
    }
    // Asking for a free number also raises the current group, so it is done only when there are
    // groups to renumber.
    if (!remap.groups.empty()) {
      int16_t next = 0;
      ElementGroupControl(kGroupNextFree, next, ValueEmpty());
      remap.firstNew = next;
    }
    return 0;
  }
  if (oldGroup == 0) return 0;
  const auto at = std::find(remap.groups.begin(), remap.groups.end(), oldGroup);
  if (at == remap.groups.end()) return oldGroup;
  return static_cast<int16_t>(remap.firstNew + (at - remap.groups.begin()));
}

// Replaces the whole set at once, so an action left empty in the new set is no longer called.
void CommandCodeActionsSet(CommandCodeActions handlers) { actions = std::move(handlers); }

void ValueCodesReset() {
  codes = CodeState{};
  remap = RemapState{};
}

}  // namespace display
