// Stand-in for the screen and panel drawing services until the display
// subsystem brings them: plain GDI drawing on the main window in the
// palette's colours, the default interface font and no save-under.
//
// Calls the store's screen services for the main window (store/screen_services.h)
// and the bitmap functions of Quarnel (quarnel/image_bitmap.h).
#include "display/screen_draw.h"

#include <string>

#include "display/palette.h"
#include "platform/ui/gdi.h"
#include "platform/ui/window.h"
#include "quarnel/image_bitmap.h"
#include "store/screen_services.h"

namespace display {

namespace {

namespace ui = platform::ui;

struct ScreenDrawState {
    int16_t originX = 0;
    int16_t originY = 0;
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

int16_t PanelOrigin(int16_t mode, int16_t* point)
{
    if (!point)
        return 0;
    if (mode == 0) {
        state.originX = point[0];
        state.originY = point[1];
    } else if (mode == 1) {
        point[0] = static_cast<int16_t>(point[0] + state.originX);
        point[1] = static_cast<int16_t>(point[1] + state.originY);
        point[2] = static_cast<int16_t>(point[2] + state.originX);
        point[3] = static_cast<int16_t>(point[3] + state.originY);
    } else if (mode == 5) {
        point[0] = state.originX;
        point[1] = state.originY;
    }
    return 0;
}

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

int16_t PanelRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour)
{
    return ScreenRectFill(static_cast<int16_t>(left + state.originX), static_cast<int16_t>(top + state.originY),
                          static_cast<int16_t>(right + state.originX), static_cast<int16_t>(bottom + state.originY),
                          colour);
}

int16_t PanelRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour)
{
    return ScreenRectFrame(static_cast<int16_t>(left + state.originX), static_cast<int16_t>(top + state.originY),
                           static_cast<int16_t>(right + state.originX), static_cast<int16_t>(bottom + state.originY),
                           colour);
}

int16_t PanelTextAt(const char* text, int16_t length, int16_t x, int16_t y, int16_t colour)
{
    return ScreenTextAt(text, length, static_cast<int16_t>(x + state.originX), static_cast<int16_t>(y + state.originY),
                        colour, 0);
}

int16_t PaletteCustomSet(int16_t red, int16_t green, int16_t blue)
{
    state.custom = ui::Rgb(red, green, blue);
    return 0;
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

void ScreenDrawReset() { state = ScreenDrawState{}; }

}  // namespace display
