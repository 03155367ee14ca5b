// Menu page 2: zoom and view windows, the grid, the current drawing
// attributes, the sizes shown, the attributes of picked elements, named
// areas, selections and element groups, and the grading status. Page 2
// commits no geometry: it changes views, settings and element attributes,
// or leaves a selection in the running command's step value list.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "shell/areas/area_commands.h"
#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/input_wait.h"
#include "display/input/pick.h"
#include "display/draw/text_element.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/graded/graded_checks.h"
#include "editing/group_links.h"
#include "editing/transform/mouse_drag.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "grading/checks/grading_status.h"
#include "macros/variables/pattern_variables.h"
#include "notches/mark_display.h"
#include "plot/decor/decor_choice.h"
#include "seams/generate/seam_pair.h"
#include "shell/commands/command_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/environment.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/input/outline_pick.h"
#include "shell/pages/page_group.h"
#include "shell/input/prompt_line.h"
#include "shell/screens/view_settings.h"
#include "shell/screens/zoom.h"
#include "store/elements/element_ops.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "shell/input/prompt_line_modes.h"
#include "display/views/window_list_modes.h"
#include "display/group_modes.h"
#include "store/environment/view_file_modes.h"

namespace shell {

namespace {

// The same values as kEnd and kDone of page_edit. Refused or missing input mostly answers 1, while
// finished work mostly answers 0, so a new branch has to pick its answer deliberately.
constexpr int16_t kAnswerFinished = 1;
constexpr int16_t kAnswerAgain = 0;
constexpr int16_t kZoomRealScale = 15;
// Items 1 to 5 of group 2 are their own layout numbers. Item 6 adds a window, so the sixth layout
// is reached through item 11.
constexpr int16_t kLayoutKeepAspect = 6;
constexpr int kGroupPromptWidth = 40;
constexpr int16_t kGroupPickMost = 2000;

// The count comes back through the last argument; the window number is a placeholder and no
// rectangle is needed.
int16_t ViewCount() {
  int16_t window = 0, count = 0;
  display::ViewWindowManage(display::kWindowCount, &window, nullptr, &count);
  return count;
}

// With more than one view the user clicks the view the command acts on;
// false when the input ended instead.
bool WindowAsk(const char* key, store::ValueHandle* point) {
  *point = store::ValueEmpty();
  // With one view nothing is asked and the point stays empty although the answer is true. Callers
  // must therefore handle an empty point: ZoomGroup item 2 falls back on the first zoom point,
  // GridGroup on window 0.
  if (ViewCount() <= 1) return true;
  InputModeSet(1);
  *point = InputStepPoint(0, -1, MessageTextGet(messages::kCategoryExchange, key));
  // An empty point counts as a refusal only together with an end state of 1 or more. With a lower
  // end state the answer is true and the point is still empty, even with several views.
  return !(store::ValueIsEmpty(*point) && InputEndState() >= 1);
}

bool IsNumber(store::ValueHandle v) { return v.kind == store::kValueNumber; }

// A missing or non-numeric value reads as 0, so callers cannot tell it from a typed 0.
float NumberOf(store::ValueHandle v) { return IsNumber(v) ? store::ValueNumberGet(v) : 0.0f; }

// A typed number made whole: truncated toward zero when it lies within
// lo..hi, else false (never an undefined conversion).
bool WholeIn(store::ValueHandle v, int lo, int hi, int16_t* out) {
  if (!IsNumber(v)) return false;
  const float f = store::ValueNumberGet(v);
  // A NaN would slip through the range test below, because both comparisons are false for it, and
  // would then reach the cast.
  if (!std::isfinite(f)) return false;
  const double t = std::trunc(static_cast<double>(f));
  // The range is tested after the truncation: with 1..255, 255.9 becomes 255 and is accepted,
  // while 0.9 becomes 0 and is refused. On refusal out keeps its old value.
  if (t < lo || t > hi) return false;
  *out = static_cast<int16_t>(t);
  return true;
}

// Items count from 1, as the loops in this file do; the same index as both first and last cuts out
// a single item.
store::ValueHandle Item(store::ValueHandle list, int i) {
  return store::ValueListItems(list, i, i);
}

// The status of the query is ignored. The result is 0 unless a view number was written, and
// WindowsGroup refuses 0 as no window.
int16_t WindowOf(store::ValueHandle v) {
  int16_t view = 0, position[2] = {0, 0};
  display::ValuePositionGet(v, view, position);
  return view;
}

void ScreenOf(store::ValueHandle v, int16_t out[2]) {
  int16_t view = 0;
  display::ValuePositionGet(v, view, out);
}

void AllViewsRedraw() { display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); }

// Group 1: zoom and scale.
int16_t ZoomGroup(int16_t item, const store::ValueHandle* v) {
  const store::ValueHandle p1 = Item(v[0], 1);
  // A second item is taken only when there is one, so a single click gives an empty p2.
  const store::ValueHandle p2 = store::ValueCount(v[0]) >= 2 ? Item(v[0], 2) : store::ValueEmpty();
  store::ValueHandle window = store::ValueEmpty();
  switch (item) {
    case 1: AllViewsRedraw(); return kAnswerAgain;
    case 2:
      if (store::ValueIsEmpty(v[0])) return kAnswerFinished;
      if (!WindowAsk("qex2002", &window)) return kAnswerFinished;
      // With no view asked for, the first zoom point also tells which window is meant.
      if (store::ValueIsEmpty(window)) window = p1;
      // The last argument changes its meaning with the item: items 2 and 7 pass how many points
      // were given, the default branch passes the typed number.
      ZoomCommandRun(2, window, p1, p2, static_cast<float>(store::ValueCount(v[0])));
      return kAnswerAgain;
    case 7:
      if (store::ValueIsEmpty(v[0])) return kAnswerFinished;
      // No view is asked for here: with several views the first point itself names the window,
      // with one view the window stays empty.
      ZoomCommandRun(7, ViewCount() > 1 ? p1 : store::ValueEmpty(), p1, p2,
                     static_cast<float>(store::ValueCount(v[0])));
      return kAnswerAgain;
    case kZoomRealScale: {
      char text[16] = {};
      RealScaleRun(1, NumberOf(v[0]), v[1], text);
      return kAnswerAgain;
    }
    case 3:
      // While the flag is set, the extent is worked out before the zoom runs, with a notice on the
      // prompt line first. Item 3 then goes on like an ordinary item.
      if (display::PieceExtentFlag()) {
        const char* text = MessageTextGet(messages::kCategoryExchange, "qex2001");
        PromptLineShow(kPromptAppend, text, static_cast<int16_t>(std::strlen(text)), 3);
        display::PieceExtent(1);
      }
      [[fallthrough]];
    default:
      if (!WindowAsk("qex2002", &window)) return kAnswerFinished;
      ZoomCommandRun(item, window, p1, p2, NumberOf(v[0]));
      return kAnswerAgain;
  }
}

// Group 2: the view windows.
int16_t WindowsGroup(int16_t item, const store::ValueHandle* v) {
  // 0 means that the item is no layout and is handled by the branches below.
  int16_t layout = 0;
  if (item >= 1 && item <= 5) layout = item;
  if (item == 11) layout = kLayoutKeepAspect;
  if (layout != 0) {
    display::ViewWindowRedraw(0);
    display::ViewLayoutArrange(layout);
  } else if (item == 6) {
    if (store::ValueCount(v[0]) != 2) return kAnswerFinished;
    int16_t a[2], b[2];
    ScreenOf(Item(v[0], 1), a);
    ScreenOf(Item(v[0], 2), b);
    // The corners are sorted, so the two clicks may come in either order: (300, 50) and (100, 200)
    // give 100, 50, 300, 200.
    int16_t rect[4] = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]),
                       std::max(a[1], b[1])};
    int16_t window = 0, found = 0;
    // The call fills in the number of the new window, which the box copy below relies on. A
    // failure leaves before the redraw and the modified mark.
    if (display::ViewWindowManage(display::kWindowAdd, &window, rect, &found) != 0)
      return kAnswerFinished;
    // The new window starts with the box and scale of window 1.
    float box[4] = {}, scale = 0;
    display::ViewBoxAccess(display::kBoxRead, 1, box, &scale);
    display::ViewBoxAccess(display::kBoxSet, window, box, &scale);
  } else if (item == 7) {
    if (store::ValueIsEmpty(v[0])) return kAnswerFinished;
    int16_t window = WindowOf(Item(v[0], 1)), found = 0;
    if (window == 0 ||
        display::ViewWindowManage(display::kWindowRemove, &window, nullptr, &found) != 0)
      return kAnswerFinished;
  } else if (item == 8) {
    if (store::ValueIsEmpty(v[0]) || store::ValueIsEmpty(v[1])) return kAnswerFinished;
    const int16_t a = WindowOf(Item(v[0], 1)), b = WindowOf(Item(v[1], 1));
    if (a == 0 || b == 0) return kAnswerFinished;
    display::ViewWindowsSwap(a, b);
  } else if (item == 9 || item == 10) {
    if (store::ValueCount(v[0]) != 1) return kAnswerFinished;
    const int16_t window = WindowOf(v[0]);
    if (window == 0) return kAnswerFinished;
    // Item 9 gives the window file 1 and item 10 file 2. Page 5 sets the same row to 2 when it
    // shows the reference pattern in a window.
    store::ViewModeFlagIo(store::kRowFileSet, static_cast<int16_t>(item - 8), window);
  } else {
    return kAnswerFinished;
  }
  // Reached only after a layout or window change went through, since the refusals above return
  // first. The flag set next is the one UnsavedChanges on page 5 asks about.
  AllViewsRedraw();
  store::WorkFileModifiedFlag(1);
  return kAnswerAgain;
}

// Group 3: the grid of a view.
int16_t GridGroup(int16_t item, const store::ValueHandle* v) {
  store::ValueHandle at = store::ValueEmpty();
  if (!WindowAsk("qex2003", &at)) return kAnswerFinished;
  if (item == 8) return kAnswerFinished;
  // Window 0 is passed on when no view was clicked, which is the normal case with a single view.
  const int16_t window = store::ValueIsEmpty(at) ? int16_t{0} : WindowOf(at);
  if (item >= 1 && item <= 6) {
    float pair[2] = {NumberOf(v[0]), NumberOf(v[1])};
    // Missing numbers have already become 0; this stops infinities and NaN before they reach the
    // grid settings.
    if (!std::isfinite(pair[0]) || !std::isfinite(pair[1])) return kAnswerFinished;
    // One number serves for both directions: 5 alone arrives as 5 and 0 and becomes 5 and 5. A
    // typed 0 as the second number is treated the same way.
    if (item == 6 && pair[1] == 0.0f) pair[1] = pair[0];
    // Items 1 to 5 become modes 0 to 4 and item 6 is mode 5; mode 6 is used below for the origin
    // of item 7.
    display::ViewGridSet(item == 6 ? int16_t{5} : static_cast<int16_t>(item - 1), window, pair);
  } else if (item == 7) {
    geometry::PointF p;
    if (!geometry::ValuePointGet(v[0], p)) return kAnswerFinished;
    float origin[2] = {p.x, p.y};
    display::ViewGridSet(6, window, origin);
  }
  store::WorkFileModifiedFlag(1);
  AllViewsRedraw();
  return kAnswerAgain;
}

// Group 4: the current drawing attributes.
int16_t AttributesGroup(int16_t item) {
  if (item == 1) {
    int16_t size = 0;
    SizeLayerSelect(1, &size);
    // A size of 0 means that none was chosen, so the current size stays and the command ends.
    if (size == 0) return kAnswerFinished;
    display::DrawSizeSet(size);
    display::StatusLineDraw();
  } else if (item >= 2 && item <= 8) {
    // Items 2 to 8 become colours 1 to 7 and, below, items 9 to 12 become line kinds 1 to 4.
    // ElementAttributesGroup uses the same numbering for picked elements, so the two must stay in
    // step.
    EditColourSet(static_cast<int16_t>(item - 1));
    // The colour already current changes nothing on the screen: the
    // prompt line says which colour new elements get.
    PromptNoticeLine("qcolour1", 0, item - 1);
  } else if (item >= 9 && item <= 12) {
    display::DrawKindSet(2, static_cast<int16_t>(item - 8));
  } else if (item == 13) {
    TextSettingsRun();
  } else if (item == 16 || item == 17) {
    // Texts in the stroke font (16) or in installed fonts (17), kept for the
    // next start; every view shows the texts the new way.
    display::DrawFontSettingSave(item);
    AllViewsRedraw();
  }
  return kAnswerAgain;
}

// Group 6: the attributes of picked elements.
int16_t ElementAttributesGroup(int16_t item, const store::ValueHandle* v) {
  // Works in two stages: the branches settle which field changes and to what value, then one loop
  // at the end writes it to the picked elements. A refused value returns before that loop.
  if (store::ValueCount(v[0]) < 1) return kAnswerFinished;
  int16_t value = 0, field = 0;
  if (item == 1) {
    SizeLayerSelect(2, &value);
    if (value < 1 || value > 255) return kAnswerFinished;
    field = store::kUpdateSize;
  } else if (item >= 2 && item <= 8) {
    value = static_cast<int16_t>(item - 1);
    field = store::kUpdateColour;
  } else if (item >= 9 && item <= 12) {
    value = static_cast<int16_t>(item - 8);
    field = store::kUpdateLineKind;
  } else if (item == 14 || item == 15) {
    int16_t width = 0;
    value = item == 14 ? plot::DecorLineFolderChoose(&width) : plot::DecorLineCheck(v[1]);
    // Both the folder choice and the checked number must lie in 101..255, clear of the plain line
    // kinds 1 to 4 of items 9 to 12. This test comes before the widths are written, so a refused
    // choice changes no element.
    if (value < 101 || value > 255) return kAnswerFinished;
    // Only the folder choice brings a width with it. It is held to 0..255 (300 becomes 255) and
    // written here, in a loop of its own, because the shared loop below writes a single field.
    if (item == 14) {
      width = std::clamp<int16_t>(width, 0, 255);
      store::ElementScratchBuffers s;
      for (int i = 1; i <= store::ValueCount(v[0]); ++i) {
        int16_t file = 0, element = 0;
        store::ValueElementRef(Item(v[0], i), file, element);
        if (element == 0) continue;
        store::ElementUpdate(store::kUpdateLineWidth, file, 1, &element, width, s.rec, s.aux);
      }
    }
    field = store::kUpdateLineKind;
  } else if (item == 16) {
    // A typed width is cut to a whole number, so 2.7 is stored as 2. Unlike the width from the
    // folder, 0 is refused.
    if (!WholeIn(v[1], 1, 255, &value)) return kAnswerFinished;
    field = store::kUpdateLineWidth;
  } else {
    return kAnswerAgain;
  }
  store::ElementScratchBuffers s;
  for (int i = 1; i <= store::ValueCount(v[0]); ++i) {
    int16_t file = 0, element = 0;
    store::ValueElementRef(Item(v[0], i), file, element);
    // An item that yields no element number is skipped and the rest are still updated. The file
    // number comes from the item too, so an element is changed in the work file it refers to.
    if (element == 0) continue;
    store::ElementUpdate(field, file, 1, &element, value, s.rec, s.aux);
  }
  // The seam allowances and notch groups of the picked pieces follow them.
  if (item == 1) seams::SeamRecordsSizeSet(value, v[0]);
  return kAnswerAgain;
}

// Asks for elements with the group colours shown; a view command given
// meanwhile (wheel, view key, menu) is carried out and the question asked
// again. The picked elements, or empty.
store::ValueHandle GroupPick(const char* prompt, int16_t count, bool interrupt) {
  for (;;) {
    int16_t none = 0;
    // Shown again on each round, because a view command carried out meanwhile may have redrawn the
    // picture.
    display::ElementGroupControl(display::kGroupColoursShow, none, store::ValueEmpty());
    // Code 1 before the step lets a command interrupt it, code 2 afterwards carries out what came
    // instead of a pick, and code 0 closes the exchange. MoveByClicks on page 3 uses the same
    // first two calls.
    if (interrupt) display::ValueCommandCode(1);
    const store::ValueHandle picked = InputStepPick(-1, count, prompt);
    if (display::ValueCommandCode(2, picked) != 0) {
      PromptLineShow(kPromptCutBack);
      continue;
    }
    // Picked elements and an empty answer both leave through here, so the group colours are hidden
    // again in either case.
    display::ValueCommandCode(0);
    display::ElementGroupControl(display::kGroupColoursHide, none, store::ValueEmpty());
    return picked;
  }
}

int16_t GroupEditing(int16_t item, CommandStateRecord& running) {
  char lines[4][kGroupPromptWidth] = {};
  MessageLinesGet(messages::kCategoryExchange, "qgroup1", lines, kGroupPromptWidth);
  char prompt[kGroupPromptWidth + 1] = {};
  std::memcpy(prompt, lines[item - 6], kGroupPromptWidth);
  // Items 7 and 8 start from one element whose group is looked up, so they ask for a single pick
  // and allow view commands meanwhile. Items 6 and 9 take many elements in one go.
  const bool one = item == 7 || item == 8;
  const store::ValueHandle picked =
      GroupPick(prompt, one ? int16_t{-1} : static_cast<int16_t>(-kGroupPickMost), one);
  if (store::ValueIsEmpty(picked)) return kAnswerFinished;
  int16_t group = 0;
  if (item == 6) {
    display::ElementGroupControl(display::kGroupPutNew, group, picked);
    return kAnswerAgain;
  }
  if (item == 9) {
    display::ElementGroupControl(display::kGroupTakeOut, group, picked);
    return kAnswerAgain;
  }
  // The group number comes back through the second argument. 0 means that the element belongs to
  // no group, and the command simply asks again.
  display::ElementGroupControl(display::kGroupOf, group, Item(picked, 1));
  if (group == 0) return kAnswerAgain;
  if (item == 7) {
    // The members are left as the running command's selection, which is the whole result of item
    // 7.
    running.stepValueList =
        display::ElementGroupControl(display::kGroupMembers, group, store::ValueEmpty());
    return kAnswerAgain;
  }
  // Item 8 goes on to ask for the elements to add to the group just found. Ending this second pick
  // without elements leaves the group as it was.
  const store::ValueHandle more =
      InputStepPick(0, static_cast<int16_t>(-kGroupPickMost),
                    MessageTextGet(messages::kCategoryExchange, "qgroup2"));
  if (store::ValueIsEmpty(more)) return kAnswerFinished;
  display::ElementGroupControl(display::kGroupPut, group, more);
  return kAnswerAgain;
}

// Saves a full redraw when no marks are displayed.
void MarksShownRedraw() {
  if (notches::MarkDisplayMode() > 0) AllViewsRedraw();
}

// Moves the whole group of the picked element, the anchor, and then records a link from the
// anchor's earlier position. After a drag the command repeats; the redraw for displayed marks
// waits until the user ends the picking.
int16_t GroupDrag(CommandStateRecord& running) {
  const char* prompt = MessageTextGet(messages::kCategoryExchange, "qex2004");
  const store::ValueHandle picked = GroupPick(prompt, -1, true);
  if (store::ValueIsEmpty(picked)) {
    MarksShownRedraw();
    return kAnswerFinished;
  }
  int16_t file = 0, element = 0, group = 0;
  store::ValueElementRef(Item(picked, 1), file, element);
  display::ElementGroupControl(display::kGroupOf, group, Item(picked, 1));
  if (group == 0) return kAnswerAgain;
  // The member list serves both as the set to drag and as the selection left behind for the
  // running command.
  running.stepValueList =
      display::ElementGroupControl(display::kGroupMembers, group, store::ValueEmpty());
  if (store::ValueIsEmpty(running.stepValueList)) return kAnswerAgain;
  const store::ValueHandle at = Item(picked, 1);
  // The link keeps the anchor's end points from before the drag.
  geometry::PointF ends[2];
  store::ValueHandle startValue, endValue;
  float segment[4] = {};
  // When the anchor yields no end points, segment stays at four zeros and is handed on like that.
  if (geometry::ValueEndPoints(at, startValue, endValue, ends[0], ends[1]) == 0) {
    segment[0] = ends[0].x, segment[1] = ends[0].y, segment[2] = ends[1].x, segment[3] = ends[1].y;
  }
  // The anchor is passed as both points of the drag. The link is written only when the drag
  // answers 0, so an abandoned drag records nothing.
  if (editing::DragMoveRun(3, store::ValueListAppend(at, at), running.stepValueList) == 0)
    editing::GroupFileAccess(3, 0, &group, &element, segment);
  return kAnswerAgain;
}

// Group 8: selections and element groups.
int16_t SelectionGroup(int16_t item, const store::ValueHandle* v, CommandStateRecord& running) {
  // An alias of the running command's step value list: assigning to result is what leaves the
  // selection behind.
  store::ValueHandle& result = running.stepValueList;
  auto twoPoints = [&](store::ValueHandle list) { return store::ValueCount(list) == 2; };
  switch (item) {
    case 1:
    case 2:
    case 3: {
      if (!twoPoints(v[0])) return kAnswerFinished;
      int16_t corners[4];
      ScreenOf(Item(v[0], 1), corners);
      ScreenOf(Item(v[0], 2), corners + 2);
      int16_t count = 0;
      // The item number is itself the pick mode, and the window is that of the first click. The
      // corners go in as clicked, not sorted as for a new window.
      display::ElementPick(item, WindowOf(Item(v[0], 1)), corners, &result, &count);
      return count == 0 ? kAnswerFinished : kAnswerAgain;
    }
    case 4:
      result = InputStepPickSecond(2, v[0], v[1]);
      return store::ValueIsEmpty(result) ? kAnswerFinished : kAnswerAgain;
    case 5: result = v[0]; return kAnswerAgain;
    // The elements collected by the input steps are already the selection.
    case 6:
    case 7:
    case 8:
    case 9: return GroupEditing(item, running);
    case 10: {
      if (store::ValueCount(v[0]) != 1) return kAnswerFinished;
      int16_t kind = 0, size = 0, colour = 0, style = 0;
      if (geometry::ValueElementInfoGet(v[0], kind, size, colour, style) != 0)
        return kAnswerFinished;
      int16_t count = 0;
      // Picks by the size of the one element given. The second argument carries that size where
      // items 1 to 3 pass a window, and no rectangle is used.
      display::ElementPick(display::kPickSize, size, nullptr, &result, &count);
      return kAnswerAgain;
    }
    case 11: {
      int16_t group = 0;
      // Negative numbers and 0 are accepted, and a fraction is cut, so 3.9 means group 3.
      if (!WholeIn(v[0], -32767, 32767, &group) || store::ValueIsEmpty(v[1]))
        return kAnswerFinished;
      display::ElementGroupControl(display::kGroupPut, group, v[1]);
      return kAnswerAgain;
    }
    case 12:
    case 13:
    case 14: {
      if (!twoPoints(v[0])) return kAnswerFinished;
      // Item 13 always traces and item 14 always takes the piece outline; item 12 follows the
      // environment setting. Only the trace makes use of the second value.
      const bool trace = item == 13 || (item == 12 && Environment().outlineMethod == 1);
      int16_t status = 0;
      result = trace ? ContourTrace(Item(v[0], 1), Item(v[0], 2), v[1], status)
                     : PieceOutlineGet(Item(v[0], 1), Item(v[0], 2), status);
      return kAnswerAgain;
    }
    case 16: return GroupDrag(running);
    case 17:
    case 18: {
      // Items 17 and 18 become modes 1 and 2. The marks are redrawn whatever the answer, which is
      // then passed on unchanged.
      const int16_t answer = editing::DragGroupRun(static_cast<int16_t>(item - 16));
      MarksShownRedraw();
      return answer;
    }
    case 19:
    case 20: return editing::GroupLinksApply(static_cast<int16_t>(item - 18), v[0]);
    case 21: editing::GroupFileAccess(-2, 0, nullptr, nullptr, nullptr); return kAnswerAgain;
    default: return kAnswerAgain;
  }
}

// Group 9: the grading status and the display of the drawing's lines.
int16_t GradingGroup(int16_t item) {
  // Starting and ending the status are single actions, so they answer finished and do not repeat.
  if (item == 1 || item == 2) {
    grading::GradingStatusCommand(item == 1 ? grading::kStatusStart : grading::kStatusEnd, 0);
    return kAnswerFinished;
  }
  for (;;) {
    display::ViewWindowRedraw(1);
    // The user's line style is put aside while the lines are drawn in two passes with forced
    // styles. It must be restored before the input step, or a command carried out there would run
    // with style 99 current.
    const int16_t style = display::DrawAttrsCurrent().lineStyle;
    display::DrawAttrsCurrent().lineStyle = 1;
    display::ViewDrawElements(1, 1, 0, 2);
    display::DrawAttrsCurrent().lineStyle = 99;
    display::ViewDrawElements(1, 1, 0, 7);
    display::DrawAttrsCurrent().lineStyle = style;
    display::ValueCommandCode(1);
    const store::ValueHandle answer =
        InputStepPoint(-1, -1, MessageTextGet(messages::kCategoryExchange, "qex2005"));
    const bool command = display::ValueCommandCode(2, answer) != 0;
    display::ValueCommandCode(0);
    // Tested first, because an empty answer is the user leaving this display: the views get their
    // ordinary picture back.
    if (store::ValueIsEmpty(answer)) {
      AllViewsRedraw();
      return kAnswerAgain;
    }
    // After a view command, or more than one point, the lines are drawn afresh and the question is
    // put again. A single point returns without a redraw.
    if (command || store::ValueCount(answer) > 1) {
      PromptLineShow(kPromptReset);
      continue;
    }
    return kAnswerAgain;
  }
}

}  // namespace

// One pass with values already collected. It does not empty the step value list itself;
// PageGroupRun does so beforehand.
int16_t PageGroupPass(const CommandTriple& c, const store::ValueHandle* values) {
  CommandStateRecord& running = RunningCommand();
  // The guard comes before the group is chosen, so a refused command has changed nothing in the
  // groups below.
  if (editing::EditCommandGuard(2, c.group, c.item, values) == 1) return kAnswerFinished;
  int16_t answer = kAnswerFinished;
  switch (c.group) {
    case 1: answer = ZoomGroup(c.item, values); break;
    case 2: answer = WindowsGroup(c.item, values); break;
    case 3: answer = GridGroup(c.item, values); break;
    case 4: answer = AttributesGroup(c.item); break;
    case 5: {
      int16_t chosen = 0;
      // Modes 1 and 2 of the size choice belong to groups 4 and 6, so the items here start at mode
      // 3.
      SizeLayerSelect(static_cast<int16_t>(c.item + 2), &chosen);
      answer = kAnswerAgain;
      break;
    }
    case 6: answer = ElementAttributesGroup(c.item, values); break;
    case 7: answer = AreaMenuCommand(c.item, ViewCount(), values); break;
    case 8: answer = SelectionGroup(c.item, values, running); break;
    case 9: answer = GradingGroup(c.item); break;
    default: return kAnswerFinished;
  }
  // In macro mode 1 the list is stored whether the group answered again or finished, even when it
  // is empty. An unknown group has returned before this.
  if (macros::MacroState().mode == 1) LastStoredListSet(running.stepValueList);
  return answer;
}

int16_t PageGroupRun() {
  CommandStateRecord& running = RunningCommand();
  // A copy, so the pass keeps the triple the command began with whatever happens to the running
  // record during the input steps.
  const CommandTriple c = running.triple;
  // Emptied before the input steps, so that a selection from the pass before is not taken for the
  // result of this one, even when the input is broken off.
  running.stepValueList = store::ValueEmpty();
  store::ValueHandle values[10];
  if (InputStepsRun(values) == -1) return kAnswerFinished;
  return PageGroupPass(c, values);
}

}  // namespace shell
