// Menu page 7: the dimension commands with their settings, deleting
// dimensions by their groups, parallel guide copies, and the entries into
// the menu-screen editor and the armhole and sleeve tool.
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "display/panels/panel_dialog.h"
#include "display/value_codes.h"
#include "editing/dimensions/dimension_lines.h"
#include "editing/dimensions/dimension_settings.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_offsets.h"
#include "macros/screens/menu_screen_edit.h"
#include "platform/ui/dialogs.h"
#include "shell/commands/command_table.h"
#include "shell/commands/dispatcher.h"
#include "shell/highlight.h"
#include "shell/input/input_step.h"
#include "shell/main_window.h"
#include "shell/pages/page_dimension.h"
#include "shell/input/prompt_line.h"
#include "sleeve/armhole_sleeve_command.h"
#include "geometry/values/value_constructors.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "display/group_modes.h"

namespace shell {

namespace page_dimension {

using store::ValueHandle;

namespace {

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }
int16_t Count(ValueHandle v) { return store::ValueCount(v); }
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }
// Looks at the first item alone, so a list of several elements answers for item 1. Callers that
// need exactly one element test Count as well.
int16_t GeomKind(ValueHandle v) { return geometry::ValueGeomGet(Item(v, 1)).kind; }

// A list of exactly n points into out.
bool PointsOf(ValueHandle v, int16_t n, ValueHandle* out) {
  // The count is compared before anything is written, so out needs room for n handles and no more.
  // When a later item is not a point, false comes back with out already partly filled.
  if (Count(v) != n) return false;
  for (int16_t i = 1; i <= n; ++i) {
    out[i - 1] = Item(v, i);
    if (GeomKind(out[i - 1]) != store::kValuePoint) return false;
  }
  return true;
}

bool OnePoint(ValueHandle v) { return Count(v) == 1 && GeomKind(v) == store::kValuePoint; }

void Refuse(const char* text) { PromptNoticeSet(text); }

// Type 4 from the arc's centre to the foot of `near` on it.
int16_t RadiusDimension(const editing::DimensionSettings& settings, ValueHandle arc,
                        ValueHandle near, ValueHandle position) {
  // Only an arc has the centre needed here; a line, a curve or an empty value ends with 1 before
  // a.cx and a.cy are read.
  const geometry::ValueGeom g = geometry::ValueGeomGet(arc);
  if (g.kind != store::kValueArc) return 1;
  const ValueHandle foot = geometry::ElementFootPoint(arc, near, near);
  if (Empty(foot)) return 1;
  const geometry::ArcRec a = g.arc();
  // The order is fixed as centre first, then the foot. The result of DimensionMake is handed back
  // as it is, and callers only test it against 0.
  const ValueHandle points[2] = {geometry::PointValueMake(a.cx, a.cy), foot};
  return editing::DimensionMake(settings, 4, points, 2, position);
}

// Item 9/5: three points on an arc and a position, asked again and again.
int16_t ArcDimensionLoop(const editing::DimensionSettings& settings) {
  char lines[2][40] = {};
  MessageLinesGet(messages::kCategoryExchange, "qex7001", lines, 40);
  // strnlen stops at 40 characters, so a text that fills its row without a closing zero does not
  // run on into the next row.
  const std::string first(lines[0], strnlen(lines[0], 40));
  const std::string second(lines[1], strnlen(lines[1], 40));
  CommandStateRecord& running = RunningCommand();
  // The loop has no successful exit: every way out returns 1, even after several dimensions were
  // made, so the command ends instead of being repeated from outside.
  for (;;) {
    // Set again in each round because the position step below leaves the mode at 1.
    running.inputMode = 5;
    const ValueHandle three = InputStepPoint(0, 3, first.c_str());
    ValueHandle p[3];
    if (!PointsOf(three, 3, p)) return 1;
    running.inputMode = 1;
    const ValueHandle position = InputStepPoint(0, 1, second.c_str());
    if (!OnePoint(position)) return 1;
    const ValueHandle arc = geometry::ArcValueThrough3Points(p[0], p[1], p[2]);
    // The second of the three points also serves as the near point, so the dimension's foot lies
    // at that point. If no arc came from the three points, the kind test in RadiusDimension
    // answers 1 and the loop ends.
    if (RadiusDimension(settings, arc, p[1], Item(position, 1)) != 0) return 1;
  }
}

int16_t SettingsForm(editing::DimensionSettings& s) {
  // The order of these seven numbers must match the positional initialiser of `edited` below;
  // swapping two entries in one place only would silently exchange two settings.
  float numbers[7] = {s.arrowSize,    s.firstGap,   s.secondGap, s.textHeight,
                      s.outsideLimit, s.type4Limit, s.decimals};
  int16_t choices[2] = {s.flag, 0};
  const int16_t answer = display::PanelDialogRun("sys$dimn", 0, 1, nullptr, 0, numbers, 2, choices,
                                                 {0, std::size(numbers), std::size(choices)});
  // The form has no cancel: however it was left, what it shows is kept. A
  // form that cannot be opened changes nothing.
  if (answer == -3) return 0;
  editing::DimensionSettings edited{numbers[0], numbers[1], numbers[2], numbers[3],
                                    numbers[4], numbers[5], numbers[6], choices[0]};
  // Through the file layout, so that a typed value the file would not keep
  // (decimals outside 0..3, not a number) is mended before it is used.
  uint8_t bytes[editing::kDimensionSettingsBytes] = {};
  editing::DimensionSettingsEncode(edited, bytes);
  s = editing::DimensionSettingsDecode(bytes);
  // Each pass reads the settings from the file again, so a failed write means the edits are gone
  // by the next dimension. The user is told, and the pass still answers 0.
  if (editing::DimensionSettingsWrite(s) != 0) Refuse("The dimension settings cannot be saved.");
  return 0;
}

// Every element of the groups the picked elements belong to.
int16_t DimensionsDelete(ValueHandle picked) {
  // Groups already gathered. Picks in groups 3, 3 and 5 add the members of group 3 once; without
  // this they would stand twice in the list to delete.
  std::vector<int16_t> groups;
  ValueHandle list = store::ValueEmpty();
  for (int16_t i = 1; i <= Count(picked); ++i) {
    int16_t group = 0;
    display::ElementGroupControl(display::kGroupOf, group, Item(picked, i));
    // Group 0 means the element belongs to no group, so a picked element that is not part of one
    // is left alone.
    if (group == 0) continue;
    bool seen = false;
    for (int16_t g : groups) seen = seen || g == group;
    if (seen) continue;
    groups.push_back(group);
    const ValueHandle members =
        display::ElementGroupControl(display::kGroupMembers, group, store::ValueEmpty());
    if (Empty(members)) continue;
    list = Empty(list) ? store::ValueListCombine(members) : store::ValueListAppend(list, members);
  }
  // Nothing to delete ends the command before the question is put to the user.
  if (Empty(list)) return 1;
  char lines[3][40] = {};
  MessageLinesGet(messages::kCategoryExchange, "qex7002", lines, 40);
  auto line = [&](int k) { return std::string(lines[k], strnlen(lines[k], 40)); };
  // Row 0 is the box title, rows 1 and 2 its text. An answer other than Yes deletes nothing, yet
  // still returns 0.
  if (platform::ui::MessageBoxShow(MainWindowHandle(), line(1) + "\n" + line(2), line(0),
                                   platform::ui::MB_YESNO) != platform::ui::IDYES)
    return 0;
  ListElementsDelete(list, 0, 0);
  return 0;
}

}  // namespace

int16_t GuideCopiesMake(ValueHandle step, ValueHandle count, ValueHandle list, ValueHandle side) {
  if (Item(step, 1).kind != store::kValueNumber || Item(count, 1).kind != store::kValueNumber ||
      Empty(list) || !OnePoint(side))
    return 1;
  const float d = store::ValueNumberGet(step);
  // Written as a negated comparison because a NaN fails every comparison and is refused this way
  // too; isfinite then catches infinity.
  if (!(d >= 0.001f) || !std::isfinite(d)) return 1;
  // The count is checked before it is made a whole number, so that a huge
  // typed number cannot wrap.
  const float n = std::trunc(store::ValueNumberGet(count));
  // The fraction is already cut off: 2.7 gives two copies, while 0.9 becomes 0 and is refused. NaN
  // is refused as well.
  if (!(n >= 1.0f)) return 1;
  int copyable = 0;
  for (int16_t i = 1; i <= Count(list); ++i) {
    const int16_t kind = GeomKind(Item(list, i));
    if (kind >= store::kValueLine && kind <= store::kValueCurve) ++copyable;
  }
  // Also keeps the division below from dividing by zero.
  if (copyable == 0) return 1;
  // The limit covers all elements together. With 3 copyable elements it is 16000 / 3 = 5333.33, so
  // 5333 copies each (15999) pass and 5334 (16002) are refused. Infinity is refused here too,
  // which keeps the conversion to int in range.
  if (n > static_cast<float>(kGuideCopiesMax) / static_cast<float>(copyable)) {
    Refuse("Too many copies: at most 16000 can be made at once.");
    return 1;
  }
  const int copies = static_cast<int>(n);
  ValueHandle made = store::ValueEmpty();
  for (int16_t i = 1; i <= Count(list); ++i) {
    const ValueHandle e = Item(list, i);
    const int16_t kind = GeomKind(e);
    if (kind < store::kValueLine || kind > store::kValueCurve) continue;
    for (int k = 1; k <= copies; ++k) {
      // Measured from the original element, not from the previous copy: a step of 1.5 puts copy 3
      // at 4.5. Both entries hold the same distance.
      const float distance[2] = {d * static_cast<float>(k), d * static_cast<float>(k)};
      const ValueHandle copy = geometry::ValueOffset(0, e, distance, Item(side, 1));
      // Tested after each copy, before it joins the list. Returning here leaves out the storing at
      // the end, so none of the copies collected so far are kept.
      if (store::ValueHeapTop() >= store::kValueHeapOverflowTop) {
        Refuse("Too many copies for the memory of one command.");
        return 1;
      }
      // An offset that yields nothing is passed over and the others go on; the command is refused
      // only when no copy at all came out.
      if (Empty(copy)) continue;
      made = Empty(made) ? store::ValueListCombine(copy) : store::ValueListAppend(made, copy);
    }
  }
  if (Empty(made)) return 1;
  // The mode has to be set before the list is drawn, since it makes that call store the copies as
  // elements.
  HighlightModeSet(kHighlightStore);
  HighlightListDraw(made);
  return 0;
}

int16_t DimensionPassRun(const CommandTriple& t, ValueHandle* v) {
  // Every pass of a dimension command reads the settings anew.
  editing::DimensionSettings settings;
  // Group 12 does not use the settings, so the file is left unread for it.
  if (t.group == 9 || t.group == 10) editing::DimensionSettingsRead(settings);
  switch (t.group) {
    case 9: {
      if (t.item >= 1 && t.item <= 3) {
        ValueHandle ends[2];
        if (!PointsOf(v[0], 2, ends) || !OnePoint(v[1])) return 1;
        // For items 1 to 3 the item number is itself the dimension type; types 4 and 5 are the
        // radius and the leader. Any failure is reduced to 1.
        return editing::DimensionMake(settings, t.item, ends, 2, Item(v[1], 1)) == 0 ? 0 : 1;
      }
      if (t.item == 4) {
        if (Count(v[0]) != 1 || GeomKind(v[0]) != store::kValueArc || !OnePoint(v[1])) return 1;
        const ValueHandle arc = Item(v[0], 1);
        // The place where the user picked the arc decides where the foot falls.
        return RadiusDimension(settings, arc, geometry::ValuePickPoint(arc), Item(v[1], 1)) == 0
                   ? 0
                   : 1;
      }
      if (t.item == 5) return ArcDimensionLoop(settings);
      if (t.item == 6) {
        // The leader: its text, then the arrow tip, the bend and the end.
        ValueHandle points[3];
        const ValueHandle text = Item(v[0], 1);
        if (Count(v[0]) != 1 || text.kind != store::kValueString || !PointsOf(v[1], 3, points))
          return 1;
        // A leader has no separate position, so an empty handle fills that argument and the text
        // follows it.
        return editing::DimensionMake(settings, 5, points, 3, ValueHandle{}, text) == 0 ? 0 : 1;
      }
      return 0;
    }
    case 10:
      if (t.item == 1) return SettingsForm(settings);
      if (t.item == 2) return Empty(v[0]) ? 1 : DimensionsDelete(v[0]);
      if (t.item == 3) return GuideCopiesMake(v[0], v[1], v[2], v[3]);
      return 0;
    case 12: return sleeve::ArmholeSleeveCommand(0, t.item, t.item, v);
    default: return 0;
  }
}

}  // namespace page_dimension

int16_t PageDimensionRun() {
  const CommandTriple t = CurrentCommandTriple();
  store::ValueHandle values[10];
  if (t.group == 11) {
    // The menu-screen editor beeps at abandoned input itself.
    const int16_t count = InputStepsRun(values);
    // The count is passed on even when it is -1, unlike the other groups, which stop before their
    // work begins.
    const int16_t answer = macros::MenuScreenEdit(t.item, values, count);
    RunningCommand().stepValueList = store::ValueEmpty();
    return answer;
  }
  // A group outside 9 to 12 asks for no input; DimensionPassRun then answers 0 without looking at
  // the values.
  if (t.group >= 9 && t.group <= 12) {
    if (InputStepsRun(values) == -1) return 1;
  }
  const int16_t answer = page_dimension::DimensionPassRun(t, values);
  RunningCommand().stepValueList = store::ValueEmpty();
  return answer;
}

}  // namespace shell
