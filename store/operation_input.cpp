// The input that answers nothing, the registration and the helpers; see
// operation_input.h.
#include "store/operation_input.h"

#include <cstring>

#include "platform/ui/dialogs.h"
#include "store/environment/environment_settings.h"
#include "store/values/value_lists.h"

namespace store {

// Supplies the do-nothing answers of OperationInput, holds the one registered input and builds a
// few helpers on top. Callers go through Input(), which hands out the registered object or a plain
// OperationInput whose input steps return the empty value, so they need no null check. The
// registration is a single pointer shared by the whole program and read afresh at each Input()
// call.
ValueHandle OperationInput::Point(const char*, int16_t) { return ValueEmpty(); }
ValueHandle OperationInput::PointFrom(float, float, const char*) { return ValueEmpty(); }
ValueHandle OperationInput::Pick(const char*, int16_t) { return ValueEmpty(); }
ValueHandle OperationInput::Number(const char*, int16_t) { return ValueEmpty(); }
ValueHandle OperationInput::NumberOrCode(const char*) { return ValueEmpty(); }
ValueHandle OperationInput::Text(const char*) { return ValueEmpty(); }
ValueHandle OperationInput::BoxPick(int16_t, ValueHandle, ValueHandle) { return ValueEmpty(); }
void OperationInput::InputModeSet(int16_t) {}
int16_t OperationInput::InputMode() { return 1; }
int16_t OperationInput::EndState() { return kInputEndNormal; }
bool OperationInput::SteppedBack() { return false; }
// answer may be null. The 0 returned marks 'n' as a proper answer, not an empty or interrupted
// one.
int16_t OperationInput::Ask(int16_t, char* answer) {
  if (answer != nullptr) *answer = 'n';
  return 0;
}
int16_t OperationInput::YesNo(const char*) { return 0; }
int16_t OperationInput::SizeChoose(int16_t) { return 0; }
int OperationInput::MessageBoxShow(const char*, const char*, unsigned) { return 0; }
// A default KeyInput has kind kKeyEnd, so a loop reading keys stops at once.
KeyInput OperationInput::KeyRead() { return KeyInput{}; }
void OperationInput::OkBox(const char*) {}
void OperationInput::PromptShow(const char*, int16_t, int16_t) {}
void OperationInput::PromptNumber(int16_t, const char*, int16_t, float) {}
ValueHandle OperationInput::ElementsStore(ValueHandle) { return ValueEmpty(); }
void OperationInput::LastMadeSet(ValueHandle) {}
void OperationInput::CurrentListSet(ValueHandle) {}
void OperationInput::HighlightDraw(ValueHandle, int16_t) {}
ValueHandle OperationInput::ContourTrace(ValueHandle, ValueHandle, int16_t& status) {
  // Any status but 0 means not found; EdgeChainThrough tests for it.
  status = 1;
  return ValueEmpty();
}
ValueHandle OperationInput::PieceOutline(ValueHandle, ValueHandle, int16_t& status) {
  status = 1;
  return ValueEmpty();
}
void OperationInput::MenuLevelSet(int16_t) {}
void OperationInput::SizeBarSet(int16_t) {}
void OperationInput::ToolbarShow(int16_t) {}
int16_t OperationInput::CommandRun(int16_t, const char*) { return 0; }

namespace {

// The pointer sits in a function so that it is ready whenever the first caller asks, even during
// static initialisation.
OperationInput*& Registered() {
  static OperationInput* input = nullptr;
  return input;
}

}  // namespace

OperationInput& Input() {
  static OperationInput none;
  OperationInput* input = Registered();
  return input != nullptr ? *input : none;
}

// Only the pointer is kept, and it replaces the one before; nullptr brings back the empty answers.
void OperationInputSet(OperationInput* input) { Registered() = input; }

void PromptTextShow(const char* text) {
  Input().PromptShow(text, static_cast<int16_t>(text != nullptr ? std::strlen(text) : 0),
                     kPromptColour);
}

ValueHandle OutlineThrough(ValueHandle first, ValueHandle second) {
  // Every outlineMethod other than 1 takes the stored outline here, whereas EdgeChainThrough takes
  // it only for 2; a setting of 0 would therefore give the stored outline here and the traced
  // contour there.
  int16_t status = 0;
  return Environment().outlineMethod == 1 ? Input().ContourTrace(first, second, status)
                                          : Input().PieceOutline(first, second, status);
}

ValueHandle EdgeChainThrough(ValueHandle first, ValueHandle second) {
  int16_t status = 0;
  if (Environment().outlineMethod == 2) return Input().PieceOutline(first, second, status);
  const ValueHandle path = Input().ContourTrace(first, second, status);
  // A path that came with a nonzero status is dropped, so the caller need only test for the empty
  // value.
  return status == 0 ? path : ValueEmpty();
}

ValueHandle BoxPickOfPoints(ValueHandle twoPoints) {
  // Checked first, so that items 1 and 2 both exist when they are taken out as the corners.
  if (ValueCount(twoPoints) != 2) return ValueEmpty();
  return Input().BoxPick(kBoxInsideOrCrossing, ValueListItems(twoPoints, 1, 1),
                         ValueListItems(twoPoints, 2, 2));
}

void NoticeBoxShow(const char* text, const char* title) {
  Input().MessageBoxShow(text, title, platform::ui::MB_OK);
}

}  // namespace store
