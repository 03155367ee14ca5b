// The tools of the trace screen (see trace_tools.h).
#include "digitize/trace_tools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "digitize/elastic_line.h"
#include "digitize/image_trace.h"
#include "digitize/input_common.h"
#include "digitize/trace_figure.h"
#include "digitize/trace_pictures.h"
#include "digitize/trace_screen.h"
#include "digitize/trace_settings_dialogs.h"
#include "display/draw_attrs.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "files/device_settings.h"
#include "files/file_ops.h"
#include "files/pattern_info.h"
#include "files/pattern_load.h"
#include "files/pattern_save.h"
#include "files/pattern_source.h"
#include "geometry/element_extent.h"
#include "geometry/line_eq.h"
#include "geometry/transform_kinds.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/files/undo_journal.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace digitize {

using geometry::PointF;

namespace {

// While the notch tool runs, size 98 has to hold just the group being made, because everything
// found there is moved to the picture's size afterwards. Elements that were in 98 beforehand wait
// in 199 and come back at the end.
constexpr int16_t kNotchSize = 98;
constexpr int16_t kParkSize = 199;
constexpr int kNotchLinesMax = 5;
constexpr int16_t kChainPickMax = -10;  // up to ten elements, the right button ends
constexpr int16_t kPieceColour = 1;
constexpr int16_t kOwnerGrainLine = 4;  // the owner code of grain-line parts
constexpr int16_t kGrainShaft = 0;      // its owner record for the shaft
constexpr int kPiecesPerPicture = 500;
constexpr int kWorkNumberMax = 32767;
constexpr int kWorkNameBytes = 18;
constexpr int kLineWidth = 40;
constexpr unsigned kBoxOk = 0;  // a box with its OK button
constexpr int16_t kInputModeUsual = 1;
constexpr float kGrainOffsetX = 5.0f, kGrainOffsetY = 5.0f;
constexpr int16_t kKindLiveMax = 89;
constexpr int16_t kSourcePatterns = 1;  // pattern files, not markers
constexpr int16_t kLoadReplace = 1;     // the file replaces the work pattern

// Actions of the loop that reach the tools.
enum ToolAction : int16_t {
  kToolColours = 3,
  kToolLineSize = 4,
  kToolSelect = 7,
  kToolDelete = 8,
  kToolGrainLine = 9,
  kToolNotch = 10,
  kToolPicture = 11,
  kToolLayout = 12,
  kToolArea = 13,
  kToolTransform = 14,
  kToolDrawHatch = 15,
  kToolCircle = 16,
  kToolSave = 17,
  kToolLoad = 18,
  kToolNested = 99,  // the tool slot while a nested command runs
};

// A negative current picture counts as picture 0, so the result is never below kTraceSizeFirst.
int16_t PictureSize() {
  return static_cast<int16_t>(kTraceSizeFirst + std::max(0, TracePictures().current));
}

void PictureRedraw() {
  display::ViewRedraw(display::kRedrawAsIs, TraceRun().screen.pictureWindow, nullptr, 0.0f);
}

// Puts the loop back to idle: no action, free input and no figure points, with the picture redrawn
// last so that it shows what the tool changed. Button 0 means that no button is to be drawn
// released, as the save and load tools ask.
void ToolEnd(int16_t button) {
  TraceRunState& run = TraceRun();
  run.action = 0;
  run.inputState = kTraceInputFree;
  run.figure.count = 0;
  if (button > 0) TraceButtonDraw(run.screen, button, kTraceReleased);
  PictureRedraw();
}

bool Live(int16_t kind) { return kind >= 1 && kind <= kKindLiveMax; }

// The elements of work file 1 in the size: the live drawing elements, and
// with `records` also the records without geometry among them (a notch
// group's record follows its seam from size to size).
std::vector<int16_t> OfSize(int16_t size, bool records) {
  // The numbers are gathered completely before anything is returned, so a caller can change the
  // size of the listed elements while it walks the list. Elements that cannot be read are passed
  // over.
  std::vector<int16_t> out;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    // With records asked for, kinds from 90 up to just below kKindRetired pass as well as the live
    // kinds 1 to 89.
    const bool wanted = Live(kind) || (records && kind >= 1 && kind < store::kKindRetired);
    if (wanted && sc.attrs[store::kAttrSize] == size) out.push_back(n);
  }
  return out;
}
std::vector<int16_t> ElementsOfSize(int16_t size) { return OfSize(size, false); }
std::vector<int16_t> AllOfSize(int16_t size) { return OfSize(size, true); }

// Takes the records without geometry along with the drawing elements, so a notch group's record is
// not left behind in the old size.
void SizeMove(int16_t from, int16_t to) {
  for (int16_t n : AllOfSize(from)) {
    int16_t number = n;
    store::ElementUpdate(store::kUpdateSize, 1, 0, &number, to, nullptr, nullptr);
  }
}

// The elements of a picked list (items that are not elements are passed over).
std::vector<int16_t> ElementsOf(store::ValueHandle list) {
  std::vector<int16_t> out;
  const int n = store::ValueCount(list);
  for (int i = 1; i <= n; ++i) {
    int16_t wf = 0, element = 0;
    // Only references into work file 1 with a positive number count. The result can therefore be
    // shorter than the picked list, and its positions need not match the list's.
    if (store::ValueElementRef(store::ValueListItems(list, i, i), wf, element) == 0 && wf == 1 &&
        element > 0)
      out.push_back(element);
  }
  return out;
}

std::string LineOf(int16_t category, const char* key, int line) {
  // The buffer holds eight lines of 40 bytes, so line must be 0 to 7. It starts zeroed, so a line
  // that the message call leaves untouched reads as an empty string, and strnlen stops at 40 bytes
  // where a text fills its line without a terminator.
  char lines[8][kLineWidth] = {};
  messages::MessageLinesGet(category, key, lines, kLineWidth);
  return std::string(lines[line], strnlen(lines[line], kLineWidth));
}

// The drawing attributes of traced elements in the colour.
void TracedAttrsSet(int16_t colour) {
  // Changes the shared drawing attributes and does not put them back, so a caller that must leave
  // them as they were has to save them first.
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  a.size = PictureSize();
  a.colour = colour;
  a.penKind = TraceRun().penKind;
}

// A line between two points stored as a traced element in the colour; its
// reference value, or the empty value.
store::ValueHandle LineStore(PointF a, PointF b, int16_t colour) {
  // The size comes from the current drawing attributes, not from the picture, so TracedAttrsSet
  // has to run first for the line to land in the picture's size. The reference carries the middle
  // of the line as its point: (0,0) to (10,4) gives (5,2).
  const PointF points[2] = {a, b};
  const int16_t attrs[store::kAttrCount] = {
      store::DrawAttrsCurrent().size, colour, TraceRun().penKind, 1, 0, 0};
  int16_t number = 0;
  if (detail::LinesStore(points, 2, attrs, &number) != 1) return store::ValueEmpty();
  return geometry::ElementRefValueMake(1, TraceRun().screen.pictureWindow, number, (a.x + b.x) / 2,
                                       (a.y + b.y) / 2);
}

// Up to `room` notch lines from point pairs asked with the prompt: the
// list of their references.
store::ValueHandle NotchLinesAsk(const char* key, int room, int16_t colour) {
  // Any answer other than two points ends the asking and keeps the lines made so far. A line that
  // could not be stored still uses up one of the places, and a room of 0 returns the empty value
  // without asking.
  store::ValueHandle set = store::ValueEmpty();
  const std::string prompt = LineOf(messages::kCategoryNotches, key, 0);
  for (int i = 0; i < room; ++i) {
    PointF a, b;
    if (TraceTwoPointInput(TraceRun(), kTraceInputNotch, prompt.c_str(), &a, &b) != 2) break;
    const store::ValueHandle line = LineStore(a, b, colour);
    if (!store::ValueIsEmpty(line)) set = store::ValueListAppend(set, line);
  }
  return set;
}

// Moves just the elements named, whereas SizeMove empties a whole size.
void ElementsSizeSet(const std::vector<int16_t>& elements, int16_t size) {
  for (int16_t n : elements) {
    int16_t number = n;
    store::ElementUpdate(store::kUpdateSize, 1, 0, &number, size, nullptr, nullptr);
  }
}

// Runs a command of the program by name while the trace mode stays on.
void NestedCommandRun(int16_t action) {
  // The command runs inside the trace loop, so the state it would disturb is set aside first and
  // put back once CommandRun returns. Drawing commands also get the traced attributes, so that
  // what they make belongs to the current picture.
  TraceRunState& run = TraceRun();
  TraceFigure& figure = run.figure;
  TraceSettings& s = TraceSettingsCurrent();
  const char* name = action == kToolSelect      ? "ss"
                     : action == kToolDelete    ? "d"
                     : action == kToolTransform ? "t"
                     : action == kToolDrawHatch ? "drh"
                                                : "crc";
  const bool drawing =
      action == kToolTransform || action == kToolDrawHatch || action == kToolCircle;
  // Marks the tool slot as taken by a nested command until CommandRun returns; it is cleared at
  // the end of this function.
  run.toolSlot = kToolNested;
  // The line width is saved for all five commands but forced to 1 for all except delete. Restoring
  // it below is then harmless for delete.
  const int16_t width = s.lineWidth;
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  // Copies are needed because a refers to the shared attributes, which TracedAttrsSet overwrites
  // for the drawing commands.
  const int16_t size = a.size, colour = a.colour;
  if (action != kToolDelete) s.lineWidth = 1;
  if (drawing) {
    run.action = 0;
    run.inputState = kTraceInputFree;
    figure.edgeFollow = 0;
    TracedAttrsSet(-99);
  } else if (action == kToolSelect) {
    run.inputState = kTraceInputFree;
  }
  store::PromptTextShow(nullptr);
  store::Input().CommandRun(0, name);
  if (drawing) {
    a.size = size;
    a.colour = colour;
    figure.edgeFollow = 0;
    figure.firstKept = 0;
  }
  run.action = 0;
  run.inputState = kTraceInputFree;
  s.lineWidth = width;
  run.toolSlot = 0;
  TraceButtonDraw(run.screen, action == kToolDelete ? kToolDelete : kToolSelect, kTraceReleased);
  PictureRedraw();
}

}  // namespace

// Each case runs its dialog or tool to the end before returning to the loop. An action from 1 to
// 18 without a case merely gets its button drawn released, and other numbers do nothing.
void TraceToolRun(int16_t action) {
  switch (action) {
    case kToolColours: TraceColourDialogRun(); return;
    case kToolLineSize: TraceLineSizeDialogRun(); return;
    case kToolPicture: TracePictureDialogRun(); return;
    case kToolLayout: TraceLayoutDialogRun(); return;
    case kToolArea: TraceAreaDialogRun(); return;
    case kToolGrainLine: TraceGrainLineTool(); return;
    case kToolNotch: TraceNotchTool(); return;
    case kTraceActionAssign: TracePieceAssign(); return;
    case kToolSave: TraceWorkSave(); return;
    case kToolLoad: TraceWorkLoad(); return;
    case kToolSelect:
    case kToolDelete:
    case kToolTransform:
    case kToolDrawHatch:
    case kToolCircle: NestedCommandRun(action); return;
    default:
      if (action >= 1 && action <= 18) TraceButtonDraw(TraceRun().screen, action, kTraceReleased);
      return;
  }
}

void TraceGrainLineTool() {
  TraceRunState& run = TraceRun();
  run.figure.count = 0;
  store::Input().InputModeSet(kInputModeUsual);
  store::PromptTextShow(nullptr);
  PointF a, b;
  const std::string prompt = LineOf(messages::kCategoryExchange, "dgtrc13", 0);
  const int picture = TracePictures().current;
  // The picture index is checked before anything is made, because it indexes the counter arrays
  // below. With fewer than two points or no current picture the tool simply ends.
  if (TraceTwoPointInput(run, kTraceInputGrainLine, prompt.c_str(), &a, &b) == 2 && picture >= 0 &&
      picture < kTracePictureMax) {
    store::DrawAttrs& attrs = store::DrawAttrsCurrent();
    // A full copy of the attributes, put back as soon as the grain line is made, whether or not
    // that succeeded.
    const store::DrawAttrs saved = attrs;
    TracedAttrsSet(kPieceColour);
    const ImageTraceShellServices& services = ImageTraceShellServicesGet();
    // Starts as a failure value, since 0 means made. Without the service nothing is counted and no
    // element changes its pen kind.
    int16_t made = 1;
    if (services.grainLineMake != nullptr)
      made = services.grainLineMake(geometry::PointValueMake(a.x, a.y),
                                    geometry::PointValueMake(b.x, b.y));
    attrs = saved;
    if (made == 0) {
      TracePieceCounters& c = run.counters;
      // TracePiecesLayout and TracePiecesDiscard skip a picture whose traced count is not above
      // zero, so this step is what makes the picture take part in them.
      ++c.traced[picture];
      // Closes a piece: elements of the picture still carrying the plain pen kind receive that
      // kind plus the number of the grain line. With pen kind 1, the first grain line turns them
      // into 2 and the second turns those traced since into 3. TracePieceMove later tells the
      // pieces apart by these values.
      const int32_t n = ++c.grainLines[picture];
      const int16_t pen = run.penKind;
      store::ElementScratchBuffers sc;
      for (int16_t e : ElementsOfSize(PictureSize())) {
        int16_t kind = 0;
        if (store::ElementGet(1, e, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
        // Another pen kind means that the element already went to an earlier grain line, and it
        // must stay with that piece.
        if (sc.attrs[store::kAttrPenKind] != pen) continue;
        int16_t number = e;
        store::ElementUpdate(store::kUpdatePenKind, 1, 0, &number, static_cast<int16_t>(pen + n),
                             nullptr, nullptr);
        store::ElementUpdate(store::kUpdateColour, 1, 0, &number, kPieceColour, nullptr, nullptr);
      }
    }
  }
  ToolEnd(kToolGrainLine);
}

void TraceNotchTool() {
  TraceRunState& run = TraceRun();
  store::OperationInput& input = store::Input();
  // The elastic line and the figure in progress are dropped before the picks start, so no
  // half-drawn figure carries over into the notch input.
  ElasticLineEnd(run.elastic);
  run.figure.count = 0;
  run.action = 0;
  run.inputState = kTraceInputFree;
  store::DrawAttrs& attrs = store::DrawAttrsCurrent();
  const store::DrawAttrs saved = attrs;
  // Clears size 98 for the groups to come. Without this, the SizeMove at the end of a pass would
  // sweep unrelated elements into the picture's size.
  const std::vector<int16_t> parked = AllOfSize(kNotchSize);
  ElementsSizeSet(parked, kParkSize);
  TracedAttrsSet(4);
  input.InputModeSet(kInputModeUsual);
  const std::string pickPrompt = LineOf(messages::kCategoryNotches, "azmain0", 0);
  const ImageTraceShellServices& services = ImageTraceShellServicesGet();
  // One pass makes one notch group. The loop ends when a pick yields no element of work file 1;
  // from the second pass on, the picture is redrawn first to show the result of the pass before.
  for (int pass = 0;; ++pass) {
    if (pass > 0) PictureRedraw();
    run.inputState = kTraceInputNotchPick;
    store::PromptTextShow(nullptr);
    const store::ValueHandle picked = input.Pick(pickPrompt.c_str(), kChainPickMax);
    run.inputState = kTraceInputFree;
    const std::vector<int16_t> chain = ElementsOf(picked);
    if (chain.empty()) break;
    // The pick points are taken from the whole picked list, not from the filtered chain, so that
    // points and picked stay in step, item for item, when both go to the service.
    store::ValueHandle points = store::ValueEmpty();
    const int count = store::ValueCount(picked);
    for (int i = 1; i <= count; ++i)
      points = store::ValueListAppend(
          points, geometry::ValuePickPoint(store::ValueListItems(picked, i, i)));
    const store::ValueHandle first = NotchLinesAsk("aijset1", kNotchLinesMax, 4);
    const int firstCount = store::ValueCount(first);
    // Without a first line there is no notch to make, and the tool goes back to picking a seam.
    // Nothing has been moved to size 98 at this stage.
    if (firstCount == 0) continue;
    // Both sets share the limit of five lines. Two lines in the first set leave room for three
    // here, and five leave none, so no second question is asked.
    const store::ValueHandle second = NotchLinesAsk("aijset2", kNotchLinesMax - firstCount, 4);
    // The group is made in a size of its own, then joins the picture's.
    attrs.size = saved.size;
    // Size 98 is shown before the elements enter it and hidden once they have left, so it is
    // displayed only while a group is being made.
    display::ViewSizesShow(display::kSizesShowAlso, 0, kNotchSize, kNotchSize);
    ElementsSizeSet(chain, kNotchSize);
    ElementsSizeSet(ElementsOf(first), kNotchSize);
    ElementsSizeSet(ElementsOf(second), kNotchSize);
    run.inputState = kTraceInputNotchMaking;
    if (services.notchQuickCreate != nullptr)
      services.notchQuickCreate(picked, points, first, second);
    run.inputState = kTraceInputFree;
    // Moves the seam, the notch lines and whatever the service created in size 98 to the picture,
    // including the group's record, which has no geometry.
    SizeMove(kNotchSize, PictureSize());
    display::ViewSizesShow(display::kSizesHide, 0, kNotchSize, kNotchSize);
    // The next pass stores its notch lines in the size of the current attributes, so these must
    // point at the picture again.
    attrs.size = PictureSize();
  }
  // The list is kept because its length is needed for the usage count after the elements have
  // returned.
  const std::vector<int16_t> unparked = AllOfSize(kParkSize);
  ElementsSizeSet(unparked, kNotchSize);
  // Size 98 counts no more elements than came back to it, unless it is the
  // size being drawn in.
  if (attrs.size != kNotchSize && services.sizeUsageLower != nullptr)
    services.sizeUsageLower(1, kNotchSize, static_cast<int32_t>(unparked.size()));
  attrs = saved;
  ToolEnd(kToolNotch);
}

// Hands elements to an existing piece by giving them the pen kind of a reference element. If the
// reference has pen kind 3, the picked elements take 3 and are laid out together with that piece.
// An empty first pick, or a reference that is not a live element, changes nothing, and the button
// is released in either case.
void TracePieceAssign() {
  TraceButtonDraw(TraceRun().screen, kToolGrainLine, kTracePressed);
  TraceColumnRedraw(TraceRun().screen);
  store::OperationInput& input = store::Input();
  input.InputModeSet(kInputModeUsual);
  store::PromptTextShow(nullptr);
  const std::string first = LineOf(messages::kCategoryExchange, "dgtrc16", 0);
  // The limit becomes -100, the same form of pick as for a seam but with up to a hundred elements.
  const std::vector<int16_t> picked = ElementsOf(input.Pick(first.c_str(), kChainPickMax * 10));
  if (!picked.empty()) {
    const std::string second = LineOf(messages::kCategoryExchange, "dgtrc17", 0);
    const std::vector<int16_t> reference = ElementsOf(input.Pick(second.c_str(), 1));
    store::ElementScratchBuffers sc;
    int16_t kind = 0;
    if (!reference.empty() &&
        store::ElementGet(1, reference[0], &kind, sc.attrs, sc.extent, sc.rec, sc.aux) == 0 &&
        Live(kind)) {
      const int16_t pen = sc.attrs[store::kAttrPenKind];
      for (int16_t e : picked) {
        int16_t number = e;
        store::ElementUpdate(store::kUpdatePenKind, 1, 0, &number, pen, nullptr, nullptr);
        // The same colour that the grain-line tool gives to the elements of a closed piece, so
        // assigned elements look alike whichever way they joined.
        store::ElementUpdate(store::kUpdateColour, 1, 0, &number, kPieceColour, nullptr, nullptr);
      }
    }
  }
  TraceButtonDraw(TraceRun().screen, kToolGrainLine, kTraceReleased);
  PictureRedraw();
}

// Whole numbers from 0 to 32767 pass, so 12 is taken and 12.5 is refused, its floor being 12. The
// values -1 and -2 pass for loading alone, where they reopen a kept copy instead of naming a file.
bool TraceWorkNumberValid(float number, bool load) {
  if (load && (number == -1.0f || number == -2.0f)) return true;
  return number >= 0 && number <= float(kWorkNumberMax) && number == std::floor(number);
}

// Number 12 becomes "$$12". The caller's buffer must hold kWorkNameBytes; it is cleared first and
// at most 17 characters are copied, so the name always ends in a zero byte. Negative numbers must
// be dealt with before this call.
void TraceWorkName(float number, char name[kWorkNameBytes]) {
  std::memset(name, 0, kWorkNameBytes);
  const int whole = static_cast<int>(number);
  std::string text = "$$" + std::to_string(whole);
  std::memcpy(name, text.data(), std::min<size_t>(text.size(), kWorkNameBytes - 1));
}

namespace {

// The folder of the numbered work patterns (the current folder when none
// was chosen).
std::string WorkFolder() {
  const std::string folder = files::DeviceFolder(files::kAskedFolder);
  return folder.empty() ? std::string(" ") : folder;
}

// The work number asked with the prompt form; false for none or a refused one.
bool WorkNumberAsk(const char* form, bool load, float* number) {
  // The form, such as "[sv] ", is put in front of the message text to make the prompt.
  const std::string line = LineOf(messages::kCategoryExchange, "dgtrc47", 0);
  const std::string prompt = std::string(form) + line;
  const store::ValueHandle answer = store::Input().Number(prompt.c_str(), 1);
  if (store::ValueIsEmpty(answer)) return false;
  *number = store::ValueNumberGet(answer);
  // A number above the limit is refused without a message, while a fraction or a negative number
  // refused below brings up the box. The number has been written by then, so callers may rely on
  // it only when the answer is true.
  if (*number > float(kWorkNumberMax)) return false;
  if (TraceWorkNumberValid(*number, load)) return true;
  // A fraction or a kept copy's number would overwrite another pattern.
  const std::string text = LineOf(messages::kCategoryExchange, "dgtrc48", 0);
  const std::string title = LineOf(messages::kCategoryExchange, "dgtrc48", 1);
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), kBoxOk);
  return false;
}

}  // namespace

void TraceWorkSave() {
  float number = 0;
  if (WorkNumberAsk("[sv] ", false, &number)) {
    char name[kWorkNameBytes];
    TraceWorkName(number, name);
    // The file kind, the saved form and the request for the information block are set ahead of the
    // save, which itself is given just the folder and the name.
    store::SecondFileKindIo(files::kFormSingle);
    files::SavedFileForm() = files::kFormSingle;
    files::SaveInfoBlockRequest(files::kInfoWriteRebuilt, nullptr);
    files::PatternFileSave(WorkFolder().c_str(), name);
  }
  ToolEnd(0);
}

void TraceWorkLoad() {
  float number = 0;
  if (WorkNumberAsk("[lsv] ", true, &number)) {
    bool loaded = false;
    // Only -1 and -2 get this far as negative numbers, since WorkNumberAsk refuses the others.
    // They name no file, so the folder and the name are not needed.
    if (number < 0) {
      files::PatternWorkReopen(static_cast<int16_t>(number));
      loaded = true;
    } else {
      char name[kWorkNameBytes];
      TraceWorkName(number, name);
      const std::string folder = WorkFolder();
      char extension[5] = {};
      // The file is looked up first, and loading is tried only when it was found. If either step
      // fails, loaded stays false and the counters and colours below are left alone.
      if (files::PatternSourceFind(kSourcePatterns, folder.c_str(), name, extension) > 0 &&
          files::PatternFileLoad(kLoadReplace, folder.c_str(), name) == 0) {
        files::PatternInfoRecord info;
        files::PatternInfoAccess(files::kInfoReadAll, folder.c_str(), name, &info);
        loaded = true;
      }
    }
    if (loaded) {
      // The traced counts belong to the pattern that was open before, so they are counted afresh
      // from the elements in each picture's size. The layout only asks whether a count is above
      // zero, so a count of elements serves as well as a count of grain lines.
      TracePieceCounters& c = TraceRun().counters;
      for (int i = 0; i < kTracePictureMax; ++i) {
        const std::vector<int16_t> elements =
            ElementsOfSize(static_cast<int16_t>(kTraceSizeFirst + i));
        c.traced[i] = int32_t(elements.size());
        for (int16_t e : elements) {
          int16_t n = e;
          store::ElementUpdate(store::kUpdateColour, 1, 0, &n, -99, nullptr, nullptr);
        }
      }
      TraceWholePicture(TraceRun().screen);
    }
  }
  ToolEnd(0);
}

// Moves piece k of a picture so that the lower left corner of its box lies on origin, turning it
// first if it has a grain line. The answer is 1 for moved, 0 when the size has nothing left to lay
// out, and 2 when only later pieces remain. The box is written only with answer 1.
int16_t TracePieceMove(int16_t size, int k, geometry::PointF origin, geometry::BoundBox* box) {
  const std::vector<int16_t> all = ElementsOfSize(size);
  if (all.empty()) return 0;
  store::ElementScratchBuffers sc;
  std::vector<int16_t> listed;
  bool later = false;
  for (int16_t n : all) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    // Piece k carries pen kind k + 1 when tracing ran with pen kind 1: piece 1 has 2, piece 2 has
    // 3. Lower values are taken too, so elements that no grain line closed leave with the first
    // piece.
    if (sc.attrs[store::kAttrPenKind] <= k + 1) {
      listed.push_back(n);
    } else {
      later = true;
    }
  }
  // Keeps a gap in the numbering apart from the end: on 2 the caller tries the next k, on 0 it
  // goes on to the next picture.
  if (listed.empty()) return later ? 2 : 0;
  // The grain line: the first listed shaft of a grain line.
  bool grain = false;
  PointF a{}, b{};
  for (int16_t n : listed) {
    int16_t kind = 0, code = 0, owner = -1;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind != store::kKindLine) continue;
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwnerCode, &code);
    store::ElementInfoIo(1, store::kInfoRead, n, store::kInfoOwner, &owner);
    // Other parts of the grain line can be lines as well, so both the owner code and the shaft's
    // own record number must match.
    if (code != kOwnerGrainLine || owner != kGrainShaft) continue;
    a = {sc.rec[0], sc.rec[1]};
    b = {sc.rec[2], sc.rec[3]};
    grain = true;
    break;
  }
  // Each element turned (B to A carried onto an upward line), then the box.
  geometry::BoundBox bounds = geometry::kEmptyBox;
  // The target is a vertical segment beside the shaft's start. For a at (20,30) it runs from
  // (25,35) to (25,40), so the piece ends up with its grain line upright whatever its slant was.
  const PointF o3{a.x + kGrainOffsetX, a.y + kGrainOffsetY};
  const PointF o4{a.x + kGrainOffsetX, a.y + 2 * kGrainOffsetY};
  for (int16_t& n : listed) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (grain) {
      geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveOntoSegment,
                                       b, a, o3, o4, kind, reinterpret_cast<PointF*>(sc.rec),
                                       sc.aux[0]);
      // The turned geometry is stored at once because the second loop reads each element again.
      // The extent below is taken from the same buffer and so describes the turned shape.
      store::ElementUpdate(store::kUpdateGeometry, 1, 0, &n, 0, sc.rec, sc.aux);
    }
    geometry::BoundBox extent = geometry::kEmptyBox;
    geometry::ElementExtent(kind, sc.rec, sc.aux, &extent);
    bounds.xmin = std::min(bounds.xmin, extent.xmin);
    bounds.ymin = std::min(bounds.ymin, extent.ymin);
    bounds.xmax = std::max(bounds.xmax, extent.xmax);
    bounds.ymax = std::max(bounds.ymax, extent.ymax);
  }
  *box = bounds;
  // The box had to be complete before any element could move, since all of them share this one
  // vector. The caller's box keeps the position before the move, so only its width and height are
  // of use there.
  const PointF from{bounds.xmin, bounds.ymin};
  const int16_t chosen = TraceRun().chosenSize;
  const int16_t colour = store::DrawAttrsCurrent().colour;
  for (int16_t n : listed) {
    int16_t kind = 0;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector, from,
                                     origin, {}, {}, kind, reinterpret_cast<PointF*>(sc.rec),
                                     sc.aux[0]);
    int16_t number = n;
    store::ElementUpdate(store::kUpdateGeometry, 1, 0, &number, 0, sc.rec, sc.aux);
    // Moving the elements to the chosen size takes them out of the picture's size. The call for
    // the next k therefore no longer finds them, although its pen kind test would let them
    // through.
    store::ElementUpdate(store::kUpdateSize, 1, 0, &number, chosen, nullptr, nullptr);
    store::ElementUpdate(store::kUpdateColour, 1, 0, &number, colour, nullptr, nullptr);
  }
  return 1;
}

void TracePiecesLayout(const TraceRunState& run) {
  // The trace sizes up to 199 are hidden before the pieces are moved out of them.
  display::ViewSizesShow(display::kSizesHide, 0, kTraceSizeFirst, kParkSize);
  const TraceSettings& s = TraceSettingsCurrent();
  geometry::PointF layoutOrigin = run.basePoint;
  // The row and its piece count live outside the picture loop, so the first piece of the next
  // picture continues a row that is not yet full.
  geometry::BoundBox row = geometry::kEmptyBox;
  int inRow = 0;
  for (int j = 0; j < kTracePictureMax; ++j) {
    if (run.counters.traced[j] <= 0) continue;
    // The numbers are tried in rising order, because each call also takes pen kinds below its own.
    // The bound ends the search even when the answer never becomes 0.
    for (int k = 1; k <= kPiecesPerPicture; ++k) {
      geometry::BoundBox box;
      const int16_t answer =
          TracePieceMove(static_cast<int16_t>(kTraceSizeFirst + j), k, layoutOrigin, &box);
      if (answer == 0) break;
      if (answer == 2) continue;
      // The row box in layout coordinates: the piece now sits at the origin.
      const float w = box.xmax - box.xmin, h = box.ymax - box.ymin;
      row.xmin = std::min(row.xmin, layoutOrigin.x);
      row.ymin = std::min(row.ymin, layoutOrigin.y);
      row.xmax = std::max(row.xmax, layoutOrigin.x + w);
      row.ymax = std::max(row.ymax, layoutOrigin.y + h);
      ++inRow;
      // With piecesRow 3, the first two pieces step to the right, each by its own width plus
      // layoutDx: a width of 30 and a gap of 5 give 35. The third returns to the base x and steps
      // up by the tallest piece of the row plus layoutDy, so heights 20, 50 and 30 with a gap of
      // 10 give 60.
      if (inRow < s.piecesRow) {
        layoutOrigin.x += w + s.layoutDx;
      } else {
        layoutOrigin.x = run.basePoint.x;
        layoutOrigin.y += (row.ymax - row.ymin) + s.layoutDy;
        inRow = 0;
        row = geometry::kEmptyBox;
      }
    }
    // Records without geometry (notch groups) join their pieces' size.
    const int16_t size = static_cast<int16_t>(kTraceSizeFirst + j);
    // Read after the pieces have moved, so it names the drawing elements still in the picture's
    // size. These are left out below, and only the records without geometry follow to the chosen
    // size.
    const std::vector<int16_t> live = ElementsOfSize(size);
    for (int16_t n : AllOfSize(size)) {
      if (std::find(live.begin(), live.end(), n) != live.end()) continue;
      int16_t number = n;
      store::ElementUpdate(store::kUpdateSize, 1, 0, &number, run.chosenSize, nullptr, nullptr);
    }
  }
}

// Deletes the records without geometry along with the drawing elements, so no notch group's record
// outlives its seam. Pictures with nothing traced are not touched.
void TracePiecesDiscard(const TraceRunState& run) {
  for (int j = 0; j < kTracePictureMax; ++j) {
    if (run.counters.traced[j] <= 0) continue;
    for (int16_t n : AllOfSize(static_cast<int16_t>(kTraceSizeFirst + j)))
      store::ElementDelete(1, n);
  }
}

}  // namespace digitize
