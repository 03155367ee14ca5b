// What the grading commands share.
#include "grading/grading_input.h"

#include <algorithm>
#include <cstring>

#include "display/draw_attrs.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"
#include "grading/points/grading_point.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"

namespace grading {

namespace {
// Gathers the helpers of the grading commands: message texts and boxes, guards that restore
// display state, readers for picked values, and element searches by box. The two guards save state
// when constructed and put it back when destroyed, so a command may return anywhere within their
// scope. The box searches turn their result into plain element numbers through ListItems and
// ElementOf, dropping whatever is no element of work file 1.
constexpr int kLinesMax = 12;
constexpr float kPickPixels = 10.0f;
}  // namespace

// Lines count from 1, and a number outside 1 to 12 gives an empty string.
std::string GradingLine(const char* key, int line, int16_t category) {
  char lines[kLinesMax][kGradingLineWidth] = {};
  messages::MessageLinesGet(category, key, lines, kGradingLineWidth);
  if (line < 1 || line > kLinesMax) return {};
  // The length is bounded by the line width, so a text that fills its line without a terminator
  // does not run on into the next one.
  return std::string(lines[line - 1], strnlen(lines[line - 1], kGradingLineWidth));
}

// Flags of 0 stand for the default box with an OK button and an exclamation icon.
int GradingBox(const char* key, int textLine, int titleLine, unsigned flags) {
  const std::string text = GradingLine(key, textLine), title = GradingLine(key, titleLine);
  return store::Input().MessageBoxShow(
      text.c_str(), title.c_str(),
      flags != 0 ? flags : platform::ui::MB_OK | platform::ui::MB_ICONEXCLAMATION);
}

void DamagedNotice() {
  store::NoticeBoxShow("The grading point's stored data is damaged; it is left as it is.",
                       "Grading");
}

MarksShown::MarksShown() {
  display::ViewTable& t = display::ViewTableCurrent();
  // The table has to be saved before the call below changes it.
  std::memcpy(saved_, t.sizesShown, sizeof saved_);
  display::ViewSizesShow(kSizesExactly, 0, kGradingMarkSize, kGradingMarkSize + 10);
}

MarksShown::~MarksShown() {
  // Writes to whichever view table is current at that moment and only restores the table; it draws
  // nothing itself.
  std::memcpy(display::ViewTableCurrent().sizesShown, saved_, sizeof saved_);
}

GradingAttrsKept::GradingAttrsKept()
    : size_(store::DrawAttrsCurrent().size),
      colour_(store::DrawAttrsCurrent().colour),
      pen_(store::DrawAttrsCurrent().penKind) {}

GradingAttrsKept::~GradingAttrsKept() {
  store::DrawAttrs& a = store::DrawAttrsCurrent();
  a.size = size_;
  a.colour = colour_;
  a.penKind = pen_;
}

// An empty handle gives an empty vector, so callers can loop over the result without a test.
std::vector<store::ValueHandle> ListItems(store::ValueHandle list) {
  if (store::ValueIsEmpty(list)) return {};
  return store::ValueListHandles(list);
}

// Answers 0 for anything but an element of work file 1; the callers here treat 0 as no element.
int16_t ElementOf(store::ValueHandle item) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(item, file, element) != 0 || file != 1) return 0;
  return element;
}

geometry::PointF PickPointOf(store::ValueHandle item) {
  geometry::PointF p{};
  geometry::ValuePointGet(geometry::ValuePickPoint(item), p);
  return p;
}

bool PointOf(store::ValueHandle value, geometry::PointF& p) {
  if (store::ValueIsEmpty(value)) return false;
  // Reads the first item of the value, so a list of several points yields only its first.
  return geometry::ValuePointGet(store::ValueListItems(value, 1, 1), p);
}

std::vector<int16_t> BoxElements(geometry::PointF a, geometry::PointF b) {
  const store::ValueHandle found = store::Input().BoxPick(
      store::kBoxInside, geometry::PointValueMake(a.x, a.y), geometry::PointValueMake(b.x, b.y));
  std::vector<int16_t> out;
  for (store::ValueHandle item : ListItems(found)) {
    const int16_t e = ElementOf(item);
    if (e != 0) out.push_back(e);
  }
  return out;
}

std::vector<int16_t> PickSquare(geometry::PointF p) {
  const display::ViewTable& t = display::ViewTableCurrent();
  // The slot is forced into the valid range before it indexes the scale table; slot 0 becomes 1.
  const int slot = std::clamp<int>(t.currentSlot, 1, display::kViewSlotMax);
  // Half the side of the square, turned from screen pixels into drawing units so that the catch
  // area follows the zoom. With scale 0.5 and unit factor 1, h is 5, and a pick at (100, 50)
  // searches x 95 to 105 and y 45 to 55.
  const float h = kPickPixels * t.scale[slot] * geometry::UnitFactor();
  const store::ValueHandle found = store::Input().BoxPick(
      store::kBoxInsideOrCrossing, geometry::PointValueMake(p.x - h, p.y - h),
      geometry::PointValueMake(p.x + h, p.y + h));
  std::vector<int16_t> out;
  for (store::ValueHandle item : ListItems(found)) {
    const int16_t e = ElementOf(item);
    if (e != 0) out.push_back(e);
  }
  return out;
}

}  // namespace grading
