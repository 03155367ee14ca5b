// A stand-in for the shell's input in the tests of the operations: each
// service the test sets answers as its function says, every other one as
// the input that answers nothing. Install() registers it; the destructor
// takes it away again.
#pragma once

#include <functional>

#include "store/operation_input.h"

namespace storetest {

// Lets a test script the answers that operations get when they ask the user or the shell for
// something. A test assigns functions to the services it cares about and registers the object;
// operations then reach it through the store's current input. Each override calls its function if
// one is set; otherwise a service with a result falls back to the base class and one without a
// result does nothing. Registration goes by address, so copying or clearing the functions doesn't
// change which object is registered.
struct InputDouble : store::OperationInput {
  using ValueHandle = store::ValueHandle;

  // An empty std::function means "not set" and tests as false, which is what the overrides check
  // before calling it.
  std::function<ValueHandle(const char* prompt, int16_t count)> point;
  std::function<ValueHandle(float x, float y, const char* prompt)> pointFrom;
  std::function<ValueHandle(const char* prompt, int16_t count)> pick;
  std::function<ValueHandle(const char* prompt, int16_t count)> number;
  std::function<ValueHandle(const char* prompt)> numberOrCode;
  std::function<ValueHandle(const char* prompt)> text;
  std::function<ValueHandle(int16_t mode, ValueHandle a, ValueHandle b)> boxPick;
  // This one hears of mode changes and inputModeNow answers the query; nothing links them. A test
  // that needs a set mode to be read back must share a variable between the two functions.
  std::function<void(int16_t mode)> inputMode;
  std::function<int16_t()> inputModeNow;
  std::function<int16_t()> endState;
  std::function<bool()> steppedBack;
  // The function has two outputs, its return value and whatever it writes to answer; the double
  // passes the pointer on and writes nothing there itself.
  std::function<int16_t(int16_t kind, char* answer)> ask;
  std::function<int16_t(const char* name)> yesNo;
  std::function<int16_t(int16_t mode)> sizeChoose;
  std::function<int(const char* text, const char* title, unsigned flags)> messageBox;
  std::function<void(const char* text)> okBox;
  std::function<void(const char* text, int16_t length, int16_t colour)> prompt;
  std::function<void(int16_t field, const char* label, int16_t length, float value)> promptNumber;
  std::function<ValueHandle(ValueHandle values)> elementsStore;
  std::function<void(ValueHandle list)> lastMade;
  std::function<void(ValueHandle list)> currentList;
  std::function<void(ValueHandle list, int16_t colour)> highlight;
  // The status is the caller's own variable, passed by reference, so a function set here has to
  // assign it along with returning a handle.
  std::function<ValueHandle(ValueHandle a, ValueHandle b, int16_t& status)> contour;
  std::function<ValueHandle(ValueHandle a, ValueHandle b, int16_t& status)> pieceOutline;
  std::function<void(int16_t level)> menuLevel;
  std::function<void(int16_t mode)> sizeBar;
  std::function<void(int16_t mode)> toolbar;
  std::function<int16_t(int16_t code, const char* name)> commandRun;
  std::function<store::KeyInput()> keyRead;

  // Declaring the copy constructor would suppress the implicit default constructor, so this one
  // has to be asked for. Copy assignment is what Clear() uses.
  InputDouble() = default;
  InputDouble(const InputDouble&) = default;
  InputDouble& operator=(const InputDouble&) = default;
  // This also runs for the temporary that Clear() assigns from. The temporary was never
  // registered, so Uninstall() leaves the current registration alone.
  ~InputDouble() override { Uninstall(); }
  // Every service back to answering nothing (a registration stays).
  void Clear() { *this = InputDouble{}; }

  // A second double installed later replaces this one. Removing that one leaves no double
  // registered; it doesn't bring the first back.
  void Install() { store::OperationInputSet(this); }
  void Uninstall() {
    // The address check keeps a double that has been replaced from taking away its successor.
    if (&store::Input() == this) store::OperationInputSet(nullptr);
  }

  // The qualified name calls the base version directly; a plain KeyRead() would dispatch back to
  // this override and recurse without end. The other fallbacks are qualified for the same reason.
  store::KeyInput KeyRead() override { return keyRead ? keyRead() : OperationInput::KeyRead(); }
  ValueHandle Point(const char* p, int16_t n) override {
    return point ? point(p, n) : OperationInput::Point(p, n);
  }
  ValueHandle PointFrom(float x, float y, const char* p) override {
    return pointFrom ? pointFrom(x, y, p) : OperationInput::PointFrom(x, y, p);
  }
  ValueHandle Pick(const char* p, int16_t n) override {
    return pick ? pick(p, n) : OperationInput::Pick(p, n);
  }
  ValueHandle Number(const char* p, int16_t n) override {
    return number ? number(p, n) : OperationInput::Number(p, n);
  }
  ValueHandle NumberOrCode(const char* p) override {
    return numberOrCode ? numberOrCode(p) : OperationInput::NumberOrCode(p);
  }
  ValueHandle Text(const char* p) override { return text ? text(p) : OperationInput::Text(p); }
  ValueHandle BoxPick(int16_t mode, ValueHandle a, ValueHandle b) override {
    return boxPick ? boxPick(mode, a, b) : OperationInput::BoxPick(mode, a, b);
  }
  void InputModeSet(int16_t mode) override {
    // With no function set the call is dropped without reaching the base class, as in the other
    // overrides that return nothing.
    if (inputMode) inputMode(mode);
  }
  int16_t InputMode() override {
    return inputModeNow ? inputModeNow() : OperationInput::InputMode();
  }
  int16_t EndState() override { return endState ? endState() : OperationInput::EndState(); }
  bool SteppedBack() override {
    return steppedBack ? steppedBack() : OperationInput::SteppedBack();
  }
  int16_t Ask(int16_t kind, char* answer) override {
    return ask ? ask(kind, answer) : OperationInput::Ask(kind, answer);
  }
  int16_t YesNo(const char* name) override {
    return yesNo ? yesNo(name) : OperationInput::YesNo(name);
  }
  int16_t SizeChoose(int16_t mode) override {
    return sizeChoose ? sizeChoose(mode) : OperationInput::SizeChoose(mode);
  }
  int MessageBoxShow(const char* t, const char* title, unsigned flags) override {
    return messageBox ? messageBox(t, title, flags)
                      : OperationInput::MessageBoxShow(t, title, flags);
  }
  void OkBox(const char* t) override {
    if (okBox) okBox(t);
  }
  void PromptShow(const char* t, int16_t length, int16_t colour) override {
    if (prompt) prompt(t, length, colour);
  }
  void PromptNumber(int16_t field, const char* label, int16_t length, float value) override {
    if (promptNumber) promptNumber(field, label, length, value);
  }
  ValueHandle ElementsStore(ValueHandle values) override {
    return elementsStore ? elementsStore(values) : OperationInput::ElementsStore(values);
  }
  void LastMadeSet(ValueHandle list) override {
    if (lastMade) lastMade(list);
  }
  void CurrentListSet(ValueHandle list) override {
    if (currentList) currentList(list);
  }
  void HighlightDraw(ValueHandle list, int16_t colour) override {
    if (highlight) highlight(list, colour);
  }
  ValueHandle ContourTrace(ValueHandle a, ValueHandle b, int16_t& status) override {
    return contour ? contour(a, b, status) : OperationInput::ContourTrace(a, b, status);
  }
  ValueHandle PieceOutline(ValueHandle a, ValueHandle b, int16_t& status) override {
    return pieceOutline ? pieceOutline(a, b, status) : OperationInput::PieceOutline(a, b, status);
  }
  void MenuLevelSet(int16_t level) override {
    if (menuLevel) menuLevel(level);
  }
  void SizeBarSet(int16_t mode) override {
    if (sizeBar) sizeBar(mode);
  }
  void ToolbarShow(int16_t mode) override {
    if (toolbar) toolbar(mode);
  }
  int16_t CommandRun(int16_t code, const char* name) override {
    return commandRun ? commandRun(code, name) : OperationInput::CommandRun(code, name);
  }
};

// One double shared by the tests of a program whose fixtures set its
// services from static helpers.
inline InputDouble& TestInput() {
  // Since the function is inline, all source files of a test program get this same object, built
  // on first use. Functions set by one test therefore stay until something clears them.
  static InputDouble input;
  return input;
}
// The shared double cleared and registered, ready for a test's services.
inline InputDouble& TestInputFresh() {
  InputDouble& input = TestInput();
  // Clearing comes first so that no function left by an earlier test, perhaps holding references
  // to that test's locals, can answer once the double is registered.
  input.Clear();
  input.Install();
  return input;
}
// The shared double cleared and taken away.
inline void TestInputRemove() {
  // Clearing alone would leave the double registered, and uninstalling alone would keep the old
  // functions, so both steps are needed.
  TestInput().Clear();
  TestInput().Uninstall();
}

}  // namespace storetest
