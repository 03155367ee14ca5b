// Plain value types shared by every header of the window, drawing and dialog
// layer: handles, points, rectangles and colours.  No Qt here: the callers
// outside platform/ see only these.
#pragma once

#include <cstdint>

namespace platform::ui {

// Handles are small numbers from the layer's own tables; 0 is "none".
using Hwnd = std::uint32_t;  // a window or child control
using Hdc = std::uint32_t;   // a device context
using Hgdi = std::uint32_t;  // a pen, brush, font, bitmap, region or picture

// A colour as the program stores it: 0x00BBGGRR.
using ColorRef = std::uint32_t;

constexpr ColorRef Rgb(int r, int g, int b) {
  return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RgbRed(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int RgbGreen(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int RgbBlue(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as in the program's window code.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Message parameters pack two 16-bit values the way the window procedures expect.
constexpr std::intptr_t MakeLParam(int lo, int hi) {
  return static_cast<std::intptr_t>(
      static_cast<std::uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
constexpr int LoWord(std::uintptr_t v) { return static_cast<int>(v & 0xFFFF); }
constexpr int HiWord(std::uintptr_t v) { return static_cast<int>((v >> 16) & 0xFFFF); }
// Signed halves, for client coordinates that can be negative.
constexpr int LoShort(std::uintptr_t v) { return static_cast<std::int16_t>(v & 0xFFFF); }
constexpr int HiShort(std::uintptr_t v) { return static_cast<std::int16_t>((v >> 16) & 0xFFFF); }

}  // namespace platform::ui
