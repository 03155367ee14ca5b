// Shared by the window-layer tests: a shown test window whose procedure
// records every message it gets, and access to its back buffer.
#pragma once

#include <gtest/gtest.h>

#include <QImage>

#include <functional>
#include <vector>

#include "platform/qt/ui_state.h"
#include "platform/ui/app.h"
#include "platform/ui/gdi.h"
#include "platform/ui/script.h"
#include "platform/ui/test_support.h"
#include "platform/ui/window.h"

namespace platform::ui::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Current() = this;
    static bool registered = false;
    if (!registered) {
      registered = WindowClassRegister("UiTestClass",
                                       [](Hwnd h, unsigned m, std::uintptr_t w, std::intptr_t l) {
                                         UiTest* t = Current();
                                         if (t == nullptr) return WindowProcDefault(h, m, w, l);
                                         t->seen.push_back(Msg{h, m, w, l});
                                         if (t->onMessage) {
                                           std::intptr_t r = 0;
                                           if (t->onMessage(Msg{h, m, w, l}, &r)) return r;
                                         }
                                         return WindowProcDefault(h, m, w, l);
                                       }) == 1;
    }
    hwnd = WindowCreate("UiTestClass", "test", Rect{0, 0, 640, 480});
    ASSERT_NE(hwnd, 0u);
    WindowShow(hwnd, SW_SHOW);
    Drain();
    seen.clear();
  }
  void TearDown() override {
    onMessage = nullptr;  // it may capture the test's locals
    if (WindowExists(hwnd)) WindowDestroy(hwnd);
    Drain();
    Current() = nullptr;
  }

  // Dispatches everything that is waiting (without waiting for more).
  void Drain() {
    Msg m;
    while (MessagePeek(&m, true)) {
      if (m.message == WM_QUIT) continue;
      MessageDispatch(m);
    }
  }

  // The messages seen of the given kinds, in order.
  std::vector<unsigned> Kinds(std::initializer_list<unsigned> wanted) const {
    std::vector<unsigned> out;
    for (const Msg& m : seen) {
      for (unsigned k : wanted) {
        if (m.message == k) out.push_back(m.message);
      }
    }
    return out;
  }

  QImage& Buffer() { return detail::WindowFind(hwnd)->buffer->image; }
  QWidget* Canvas() { return detail::WindowFind(hwnd)->canvas.data(); }

  Hwnd hwnd = 0;
  std::vector<Msg> seen;
  // Return true (with *result) to handle a message instead of the default.
  std::function<bool(const Msg&, std::intptr_t*)> onMessage;

 private:
  static UiTest*& Current() {
    static UiTest* current = nullptr;
    return current;
  }
};

// A window with its device context and a one-pixel solid pen of the colour
// selected, for tests that look at the pixels lines leave.
class InkPenTest : public UiTest {
 protected:
  explicit InkPenTest(ColorRef ink) : ink_(ink) {}
  void SetUp() override {
    UiTest::SetUp();
    dc = WindowDcGet(hwnd);
    ASSERT_NE(dc, 0u);
    pen = PenCreate(PenStyle::Solid, 1, ink_);
    ObjectSelect(dc, pen);
  }
  void TearDown() override {
    ObjectSelect(dc, StockObjectGet(StockObject::BlackPen));
    ObjectDelete(pen);
    WindowDcRelease(hwnd, dc);
    UiTest::TearDown();
  }
  Hdc dc = 0;
  Hgdi pen = 0;

 private:
  ColorRef ink_;
};

}  // namespace platform::ui::testing
