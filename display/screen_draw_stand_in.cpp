// Stand-in for the screen drawing services until the display subsystem
// brings them: plain GDI drawing on the main window in the palette's
// colours and the default interface font.  The panel origin and the
// panel-relative primitives are the panels' own (display/panel_paint.cpp).
//
// Calls the store's screen services for the main window (store/screen_services.h)
// and the bitmap functions of Quarnel (quarnel/image_bitmap.h).
#include "display/screen_draw.h"

#include <string>

#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "quarnel/image_bitmap.h"
#include "store/screen_services.h"

namespace display {

inline namespace core {
// display/screen_palette.h, whose other names clash with this file's own.
int16_t PaletteCustomSet(int16_t red, int16_t green, int16_t blue);
platform::ui::ColorRef PaletteColour(int16_t index);
inline constexpr int16_t kCustomColour = -99;
}

namespace {

namespace ui = platform::ui;

struct ScreenDrawState {
    ui::ColorRef custom = 0;
};

ScreenDrawState state;

ui::ColorRef ColourOf(int16_t index)
{
    return index == kCustomColour ? state.custom : PaletteColour(index);
}

// Runs the drawing with the main window's device context, if there is a window.
template <class Draw>
int16_t WithWindowDc(Draw draw)
{
    ui::Hwnd window = store::ScreenWindow();
    if (window == 0)
        return 1;
    ui::Hdc dc = ui::WindowDcGet(window);
    if (dc == 0)
        return 1;
    draw(dc);
    ui::WindowDcRelease(window, dc);
    return 0;
}

std::string TextOf(const char* text, int16_t length)
{
    if (!text || length <= 0)
        return std::string();
    size_t n = 0;
    while (n < static_cast<size_t>(length) && text[n] != 0)
        ++n;
    return std::string(text, n);
}

}  // namespace

int16_t ScreenRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour)
{
    return WithWindowDc([&](ui::Hdc dc) {
        ui::Hgdi brush = ui::BrushCreate(ColourOf(colour));
        ui::FillRect(dc, ui::Rect{left, top, right, bottom}, brush);
        ui::ObjectDelete(brush);
    });
}

int16_t ScreenRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour)
{
    return WithWindowDc([&](ui::Hdc dc) {
        ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 1, ColourOf(colour));
        ui::Hgdi old = ui::ObjectSelect(dc, pen);
        ui::Point corners[5] = {{left, top}, {right - 1, top}, {right - 1, bottom - 1}, {left, bottom - 1}, {left, top}};
        ui::Polyline(dc, corners, 5);
        ui::ObjectSelect(dc, old);
        ui::ObjectDelete(pen);
    });
}

int16_t ScreenTextAt(const char* text, int16_t length, int16_t x, int16_t y, int16_t colour, int16_t /*mode*/)
{
    std::string s = TextOf(text, length);
    return WithWindowDc([&](ui::Hdc dc) {
        ui::BkModeSet(dc, ui::BkMode::Transparent);
        ui::TextColorSet(dc, ColourOf(colour));
        ui::TextOut(dc, x, y, s);
    });
}

int16_t ScreenTextExtent(const char* text, int16_t length, int16_t* width, int16_t* height)
{
    std::string s = TextOf(text, length);
    ui::Size size;
    WithWindowDc([&](ui::Hdc dc) { size = ui::TextExtentGet(dc, s); });
    if (width)
        *width = static_cast<int16_t>(size.cx);
    if (height)
        *height = static_cast<int16_t>(size.cy);
    return 0;
}

int16_t ScreenLineDraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour)
{
    return WithWindowDc([&](ui::Hdc dc) {
        ui::Hgdi pen = ui::PenCreate(ui::PenStyle::Solid, 1, ColourOf(colour));
        ui::Hgdi old = ui::ObjectSelect(dc, pen);
        ui::MoveTo(dc, x1, y1);
        ui::LineTo(dc, x2, y2);
        ui::ObjectSelect(dc, old);
        ui::ObjectDelete(pen);
    });
}

int16_t PaletteCustomSet(int16_t red, int16_t green, int16_t blue)
{
    state.custom = ui::Rgb(red, green, blue);
    // The panel primitives draw through the screen palette: keep its custom colour the same.
    return core::PaletteCustomSet(red, green, blue);
}

int16_t BitmapFilePaint(const char* path, int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    ui::Hwnd window = store::ScreenWindow();
    if (window == 0 || ui::WindowIsMinimised(window))
        return 0;
    quarnel::ImageHandle image = quarnel::DllImgBmpLoad(window, path);
    if (image == 0)
        return 1;
    WithWindowDc([&](ui::Hdc dc) { quarnel::DllImgBmpDisplay(window, dc, image, 0, left, top, right, bottom, 0, 0, 0, 0); });
    quarnel::DllImgBmpFree(window, image);
    return 0;
}

void ScreenDrawReset()
{
    state = ScreenDrawState{};
    int16_t origin[2] = {0, 0};
    PanelOrigin(0, origin);
}

}  // namespace display
