// Menu page 6, the information page: distances, angles and lengths, the
// element information and dump, a temporary scale, element counts, length
// differences, areas, the manuals, the parts list and the seam check list.
// It changes no stored element. A measured number becomes the current
// number, so that the prompt line shows it and the next command can use it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/views/scale_marks.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "editing/marks/area_show.h"
#include "editing/construct_lines.h"
#include "editing/point_edit.h"
#include "shell/screens/parts_list.h"
#include "geometry/element_queries.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "macros/record/macro_record.h"
#include "messages/message_text.h"
#include "notches/seam_check_list.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "shell/commands/command_state.h"
#include "shell/commands/dispatcher.h"
#include "shell/screens/element_info.h"
#include "shell/input/input_step.h"
#include "shell/pages/page_file.h"
#include "shell/pages/page_info_internal.h"
#include "shell/input/prompt_line.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_records.h"
#include "store/elements/last_value.h"
#include "store/values/value_lists.h"
#include "geometry/values/value_queries.h"
#include "store/files/work_file.h"
#include "shell/input/prompt_line_modes.h"
#include "display/input/rubber_band_modes.h"
#include "display/draw/draw_pass_modes.h"

namespace shell {

namespace page_info {

using store::ValueHandle;

namespace {

// Runs one pass of an information command. PageInfoRun collects the input values, and InfoPassRun
// picks a handler by the command's group. A handler checks its values, measures or shows something
// and answers kAgain for another pass or kEnd to finish; input that does not fit also gives kEnd.
// Distance, the chain measure and the two element loops ask for further input themselves. Results
// leave through shared state: the prompt line fields, the current number, the last value and,
// while macro mode is 1, the macro.
constexpr int16_t kAgain = 0;
constexpr int16_t kEnd = 1;
// Bounds the marks drawn for one curve or polyline: an element with 300 points gets 128.
constexpr int kDumpMarksMax = 128;

bool Empty(ValueHandle v) { return store::ValueIsEmpty(v); }
// An empty value counts as 0, so one comparison with the wanted count refuses missing and surplus
// input alike.
int16_t Count(ValueHandle v) { return Empty(v) ? 0 : store::ValueCount(v); }
// Items are numbered from 1; the range i to i yields a single item.
ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

bool MacroOn() { return store::MacroState().mode == 1; }

std::string Text(int16_t category, const char* key) {
  return messages::MessageTextGet(category, key);
}

// A measure shown while a macro runs is also handed to it; true when the
// user abandoned there.
bool ShownAndRecorded(const char* key, float value) {
  // Stays false when no macro is on, so a measure can only be abandoned while a macro takes it.
  bool abandoned = false;
  if (MacroOn()) {
    const std::string label = Text(messages::kCategoryExchange, key);
    PromptNumberField(2, label.c_str(), 4, value);
    abandoned = macros::MacroScalarArg(value) == 1;
  }
  // Runs with or without a macro, and also after the user abandoned.
  PromptLineShow(kPromptCutBack, nullptr, 0, 1);
  return abandoned;
}

// The current number becomes the measure.
int16_t Measured(const char* key, float value) {
  // Set before the macro sees the value, so the current number holds the measure even when the
  // user abandons there.
  CurrentNumberValueSet(store::ValueNumberMake(value));
  return ShownAndRecorded(key, value) ? kEnd : kAgain;
}

// Asks for its two points here, because PageInfoRun skips the input steps for group 1, item 1. For
// points (0,0) and (3,4) the second and third values are 3 and 4, the absolute x and y
// differences.
int16_t Distance() {
  // The row width of 6 must match the size passed to MessageLinesGet.
  char labels[3][6] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "qe6ds", labels, 6);
  const ValueHandle points = InputStepPoint(1, 0);
  if (Count(points) != 2) return kEnd;
  const ValueHandle a = Item(points, 1), b = Item(points, 2);
  geometry::PointF p{}, q{};
  geometry::ValuePointGet(a, p);
  geometry::ValuePointGet(b, q);
  const float values[3] = {geometry::ValuePointDistance(a, b), std::fabs(p.x - q.x),
                           std::fabs(p.y - q.y)};
  for (int r = 0; r < 3; ++r) {
    // The fields are filled downwards: the distance goes to field 3, the x difference to 2 and the
    // y difference to 1.
    PromptNumberField(static_cast<int16_t>(3 - r), labels[r], 4, values[r]);
    // Leaving here skips the assignment after the loop, so an abandoned distance does not become
    // the current number, unlike in Measured.
    if (MacroOn() && macros::MacroScalarArg(values[r]) == 1) return kEnd;
  }
  CurrentNumberValueSet(store::ValueNumberMake(values[0]));
  return kAgain;
}

// An empty list sums to 0, because Count answers 0 and the loop never runs.
float LengthSum(ValueHandle list) {
  float sum = 0.0f;
  for (int16_t i = 1; i <= Count(list); ++i) sum += geometry::ValueLength(Item(list, i));
  return sum;
}

int16_t Measuring(int16_t item, ValueHandle* v) {
  switch (item) {
    case 1: return Distance();
    case 2: {
      // The angle needs exactly one value in the first input and exactly two in the second.
      if (Count(v[0]) != 1 || Count(v[1]) != 2) return kEnd;
      const float angle =
          geometry::ValueAngleMeasure(1, Item(v[0], 1), Item(v[1], 1), Item(v[1], 2), 0.0f);
      return Measured("qex6001", angle);
    }
    case 3: {
      if (Empty(v[0]) || Empty(v[1])) return kEnd;
      // The first two inputs do not fix the chain alone; this further step uses them and returns
      // the elements whose lengths are summed.
      const ValueHandle chain = InputStepPickSecond(2, v[0], v[1]);
      if (Count(chain) < 1) return kEnd;
      return Measured("qex6002", LengthSum(chain));
    }
    case 4: {
      if (Empty(v[0]) || Empty(v[1]) || Empty(v[2])) return kEnd;
      // Negative when the second cut lies before the first.
      const float length = editing::ChainSpanLengthMeasure(v[0], v[1], v[2],
                                                           geometry::ValuePickPoint(Item(v[0], 1)));
      return Measured("qex6002", length);
    }
    // An unknown item only cuts the prompt back and lets the command run again.
    default: PromptLineShow(kPromptCutBack, nullptr, 0, 1); return kAgain;
  }
}

// The first value comes from the input steps, later ones are picked here. An empty pick ends the
// loop, and an empty first value shows nothing.
int16_t Information(ValueHandle v) {
  while (!Empty(v)) {
    ElementInfoShow(v, 1);
    v = InputStepPick(1, 0);
  }
  return kAgain;
}

// Both counts are read from work file slot 1 and shown as numbers; nothing is recorded or made
// current.
int16_t Counts() {
  char labels[2][40] = {};
  messages::MessageLinesGet(messages::kCategoryGeneral, "data", labels, 40);
  const store::WorkFile& wf = store::WorkFileSlot(1);
  PromptNumberField(1, labels[0], 3, static_cast<float>(wf.elementCount));
  PromptNumberField(2, labels[1], 3, static_cast<float>(wf.liveCount));
  return kAgain;
}

int16_t LengthDifference(ValueHandle* v) {
  if (Empty(v[0])) return kEnd;
  // The second list may be empty and then counts as 0. Lengths 30 and 12 against 40 give 2;
  // swapping the lists gives -2, so the sign tells which side is longer.
  const float difference = LengthSum(v[0]) - (Empty(v[1]) ? 0.0f : LengthSum(v[1]));
  const std::string label = Text(messages::kCategoryGeneral, "m-");
  PromptNumberField(2, label.c_str(), 2, difference);
  CurrentNumberValueSet(store::ValueNumberMake(difference));
  // The result is stored as current number and last value before the macro gets it, so both stand
  // even if the user abandons.
  store::LastValueSet(difference);
  if (MacroOn() && macros::MacroScalarArg(difference) == 1) return kEnd;
  return kAgain;
}

// Unlike LengthDifference, this sets only the last value itself and leaves the current number
// alone.
int16_t Area(ValueHandle* v) {
  if (Empty(v[0])) return kEnd;
  const float area = editing::AreaShowRun(v[0]);
  const std::string label = Text(messages::kCategoryGeneral, "menseki1");
  PromptNumberField(2, label.c_str(), 2, area);
  store::LastValueSet(area);
  if (MacroOn() && macros::MacroScalarArg(area) == 1) return kEnd;
  return kAgain;
}

}  // namespace

// Items other than 1 and 3 share the last name, so a new item needs its own test before it.
const char* ManualName(int16_t item) {
  if (item == 1) return "qrm_pg.pdf";
  if (item == 3) return "TavikLesson.pdf";
  return "qrm_cm.pdf";
}

int16_t ManualOpen(int16_t item) {
  // The manuals lie beside the program, whatever folder commands made
  // current since.
  const std::string path = platform::ProgramFolder() + "/" + ManualName(item);
  const int status = platform::ShellOpen(path);
  if (status == 0) return kAgain;
  // Statuses 2 and 3 get a notice that names the manual; other failures get a general one. Both
  // end the command.
  if (status == 2 || status == 3) {
    char text[160] = {};
    messages::MessageFormat(text, sizeof text,
                            messages::MessageTextGet(messages::kCategoryExchange, "qex6004"), "s",
                            ManualName(item));
    PromptNoticeSet(text);
  } else {
    PromptNoticeSet(messages::MessageTextGet(messages::kCategoryExchange, "qex6005"));
  }
  return kEnd;
}

// A line gives its two ends, an arc only the first pair of its record, and the point-list kinds
// their x, y pairs: with aux[0] = 3, rec[0] to rec[5] are read. Other kinds give no points, so
// nothing is marked.
std::vector<geometry::PointF> DumpPoints(int16_t kind, const float* rec, const int16_t* aux) {
  std::vector<geometry::PointF> points;
  if (kind == store::kKindLine) {
    points = {{rec[0], rec[1]}, {rec[2], rec[3]}};
  } else if (kind == store::kKindArc) {
    points = {{rec[0], rec[1]}};
  } else if (kind == store::kKindCurve || kind == store::kKindPolyline ||
             kind == store::kKindPoint) {
    // A point element has one pair and its aux count is not consulted. A count of zero or less
    // yields no points.
    const int n = kind == store::kKindPoint ? 1 : std::min<int>(aux[0], kDumpMarksMax);
    for (int i = 0; i < n; ++i) points.push_back({rec[2 * i], rec[2 * i + 1]});
  }
  return points;
}

// Colours cycle through 1 to 6: index 0 gives 1, index 5 gives 6 and index 6 gives 1 again.
int16_t DumpColour(int index) { return static_cast<int16_t>(index % 6 + 1); }

// Only the first item of each pick is dumped. An empty pick ends the loop.
int16_t Dump(ValueHandle v) {
  int index = 0;
  store::ElementScratchBuffers sc;
  while (!Empty(v)) {
    const ValueHandle first = Item(v, 1);
    int16_t view = 0, position[2] = {};
    // Selects the view the element was picked in, so that its marks are drawn there; without a
    // known position the selected view stays.
    if (display::ValuePositionGet(first, view, position) == 0 && view > 0)
      display::ViewSelect(view);
    int16_t file = 0, number = 0;
    store::ValueElementRef(first, file, number);
    int16_t kind = 0;
    // Elements that cannot be read, or whose kind is outside the live range, are passed over
    // without output and without using up a colour.
    if (number > 0 &&
        store::ElementGet(file, number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
        kind > 0 && kind < store::kKindRetired) {
      int16_t type = 0, subtype = 0, size = 0, master = 0;
      store::ElementInfoFieldIo(file, store::kInfoRead, number, store::kInfoOwnerCode, &type);
      store::ElementInfoFieldIo(file, store::kInfoRead, number, store::kInfoOwner, &subtype);
      geometry::ElementKindAndTag(file, number, &size, &master);
      char line[128] = {};
      // The labels differ from the variable names: Lay prints size, Type prints the owner code
      // field and SubType the owner field.
      std::snprintf(line, sizeof line,
                    "[DB No.: %d (Lay:%d)] (EntType: %d)[Type: %d][SubType: %d]{Master: %d} ",
                    number, size, kind, type, subtype, master);
      PromptLineShow(kPromptReset);
      PromptLineShow(kPromptAppend, line, static_cast<int16_t>(std::strlen(line)), 3);
      PromptNumberField(1, "Port: ", 6, static_cast<float>(view));
      PromptNumberField(2, "Model: ", 7, static_cast<float>(file));
      const std::vector<geometry::PointF> points = DumpPoints(kind, sc.rec, sc.aux);
      // This is a reference to the shared drawing attributes, so colour and pen are copied before
      // they are changed and put back after the marks.
      store::DrawAttrs& attrs = store::DrawAttrsCurrent();
      const int16_t colour = attrs.colour, pen = attrs.penKind;
      // Opens the hold pass that RubberBandErase closes below; the marks must be drawn between the
      // two calls.
      display::RubberBandMode(display::kBatchHoldPass);
      store::DrawColourSet(DumpColour(index));
      attrs.penKind = 3;
      display::DrawModeSet(display::kDrawIntoView);
      for (const geometry::PointF& p : points) display::PointMarkDraw(p);
      display::RubberBandErase(display::kBatchHoldPass);
      attrs.penKind = pen;
      store::DrawColourSet(colour);
      ++index;
    }
    v = InputStepPick(1, 0);
  }
  return kAgain;
}

int16_t InfoPassRun(const CommandTriple& t, ValueHandle* v) {
  const int16_t item = t.item;
  switch (t.group) {
    case 1: return Measuring(item, v);
    case 2: return Information(v[0]);
    case 3: {
      // Item 1 needs two elements and item 2 one. The first element decides the view in which the
      // scale is drawn.
      if ((item == 1 && Count(v[0]) != 2) || (item == 2 && Count(v[0]) != 1)) return kEnd;
      int16_t view = 0, position[2] = {};
      display::ValuePositionGet(Item(v[0], 1), view, position);
      display::ElementScaleDraw(view, v[0]);
      return kEnd;
    }
    case 4: return Counts();
    case 5: return LengthDifference(v);
    case 6: return Area(v);
    case 7: return ManualOpen(item);
    case 8: PartsListExport(); return kEnd;
    case 9: return Dump(v[0]);
    case 10: notches::SeamCheckListShow(); return kEnd;
    default: return kAgain;
  }
}

}  // namespace page_info

int16_t PageInfoRun() {
  CommandStateRecord& running = RunningCommand();
  // Cleared before the steps run, so no list from an earlier pass is carried into this one.
  running.stepValueList = store::ValueEmpty();
  const CommandTriple t = CurrentCommandTriple();
  store::ValueHandle values[10];
  // An answer of -1 from the steps finishes the command before any handler sees the values.
  if (!(t.group == 1 && t.item == 1) && InputStepsRun(values) == -1) return 1;
  return page_info::InfoPassRun(t, values);
}

}  // namespace shell
