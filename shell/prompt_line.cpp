// The prompt line (text with a colour per character and ten remembered
// lengths), its drawing, the number fields of the status area, the line
// input of the reader and the input steps, and the entry box.
//
// Calls up: display/input_wait.h (the input wait), display/button_face_standin.h (faces),
// display/screen_draw.h (text extent, frame), display/view.h (redraw on Insert),
// macros/pattern_variables_standin.h (macro mode).
#include "shell/prompt_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/button_face_standin.h"
#include "display/input_wait.h"
#include "display/screen_draw.h"
#include "display/view.h"
#include "macros/pattern_variables_standin.h"
#include "platform/encoding.h"
#include "platform/ui/edit.h"
#include "platform/ui/window.h"
#include "shell/command_reader.h"
#include "shell/environment.h"
#include "shell/main_window.h"
#include "shell/window_metrics_standin.h"
#include "store/screen_services.h"

namespace shell {

namespace {

namespace ui = platform::ui;

// The text stays zero-terminated at `length`, with one entry of `colours` for each byte. Slots are
// numbered from 1, so index 0 stays idle. Slot 3 has a second use: it is the floor below which
// deleting in mode -1 does not go.
struct PromptState {
    char text[kPromptLineMax + 1] = {};
    int16_t colours[kPromptLineMax] = {};
    int16_t length = 0;
    int16_t defaultColour = 6;
    int16_t slots[11] = {};  // slots 1-10
};
PromptState prompt;

// `armed` says whether the box may be opened, `mode` whether it is open; opening needs the first
// and sets the second. `text` is a copy taken from the box, so it can lag behind what the user
// sees there.
struct EntryState {
    int16_t mode = 0;   // 0 hidden, 1 over a panel field, 2 on the prompt line
    int16_t armed = 0;
    int16_t panel = 0;
    int16_t field = 0;
    char text[kEntryBoxTextMax + 1] = {};
    int16_t length = 0;
    int16_t frameFlag = 0;
    int16_t frame[4] = {};
};
EntryState entry;

int16_t Width()
{
    // The floor of 1 keeps the division valid when no character width is known yet, and the clamp
    // keeps the result inside the text array however wide the window is.
    const int charWidth = std::max<int>(1, ScreenLayoutCurrent().characterWidth);
    const int w = ScreenMetricsCurrent().clientWidth / charWidth;
    return static_cast<int16_t>(std::clamp(w, 0, kPromptLineMax));
}

void Redraw() { PromptLineOut(0, prompt.text, prompt.length, prompt.colours); }

void Append(const char* text, int length, int16_t colour)
{
    // Text beyond the window's width is dropped without notice: with 80 columns and 78 in use,
    // appending 5 bytes stores 2. Room is counted from the present width, so it can be negative
    // after the window shrinks.
    const int room = Width() - prompt.length;
    if (!text || length <= 0 || room <= 0)
        return;
    length = std::min(length, room);
    std::memcpy(prompt.text + prompt.length, text, static_cast<size_t>(length));
    for (int i = 0; i < length; ++i)
        prompt.colours[prompt.length + i] = colour;
    prompt.length = static_cast<int16_t>(prompt.length + length);
    prompt.text[prompt.length] = 0;
}

void CutTo(int16_t length)
{
    // The present length is the upper bound, so a remembered length greater than it changes
    // nothing and cannot bring old bytes back.
    prompt.length = std::clamp<int16_t>(length, 0, prompt.length);
    prompt.text[prompt.length] = 0;
}

// Keeps at most the first `max` bytes of a CP932 text without splitting a
// two-byte character.
int CutCp932(const std::string& s, int max)
{
    // A lead byte at the very end of the string has no second half and is dropped too. Three
    // two-byte characters with `max` 5 give 4.
    int n = 0;
    while (n < static_cast<int>(s.size())) {
        const int step = platform::IsLeadByte(static_cast<unsigned char>(s[static_cast<size_t>(n)])) ? 2 : 1;
        if (n + step > max || n + step > static_cast<int>(s.size()))
            break;
        n += step;
    }
    return n;
}

void EntryTextStore(const std::string& s)
{
    const int n = CutCp932(s, kEntryBoxTextMax);
    std::memcpy(entry.text, s.data(), static_cast<size_t>(n));
    entry.text[n] = 0;
    entry.length = static_cast<int16_t>(n);
}

void Collapse(ui::Hwnd box)
{
    ui::WindowMove(box, ui::Rect{0, 0, 0, 0});
    ui::WindowShow(box, ui::SW_HIDE);
}

}  // namespace

int16_t PromptLineShow(int16_t mode, const char* text, int16_t length, int16_t n)
{
    switch (mode) {
    case 0: {
        CutTo(0);
        // Slots 6 to 10 keep their lengths across a reset; a later cut back to one of them is
        // still limited by the new, shorter text.
        for (int i = 1; i <= 5; ++i)
            prompt.slots[i] = 0;
        const macros::MacroStateRecord& macro = macros::MacroState();
        if (macro.mode == 1 && macro.runState != 2) {
            Append(macro.runState == -1 ? "ZOR>" : "VMC>", 4, prompt.defaultColour);
        } else {
            // The grading-correction prefixes and the dialog mark join here
            // once grading and the in-window dialogs set their modes.
            prompt.defaultColour = 6;
            Append(">", 1, prompt.defaultColour);
        }
        Redraw();
        return 0;
    }
    case 1:
        Append(text, length, n);
        Redraw();
        return 0;
    case 2:
        if (n >= 1 && n <= 10)
            prompt.slots[n] = prompt.length;
        return 0;
    case 3:
        Redraw();
        return 0;
    case -1:
        // PromptLineInput puts the prompt's own length in slot 3. With slot 3 at 8 and two
        // characters typed, the length goes 10, 9, 8 and then stays, so the question itself cannot
        // be erased.
        if (prompt.length > 0 && prompt.length > prompt.slots[3]) {
            CutTo(static_cast<int16_t>(prompt.length - 1));
            Redraw();
        }
        return 0;
    case -2:
        // A slot holding 0 counts as not set, so the line is left as it is instead of being
        // emptied.
        if (n >= 1 && n <= 10 && prompt.slots[n] >= 1) {
            CutTo(prompt.slots[n]);
            Redraw();
        }
        return 0;
    default:
        return 0;
    }
}

const char* PromptLineTextGet(int16_t* length)
{
    if (length)
        *length = prompt.length;
    return prompt.text;
}

int16_t PromptLineColourAt(int i) { return i >= 0 && i < prompt.length ? prompt.colours[i] : 0; }

// The mode and the colours are accepted but not used: the text goes out in a single call after a
// first call without text. The colours can still be read through PromptLineColourAt.
int16_t PromptLineOut(int16_t, const char* text, int16_t length, const int16_t*)
{
    display::ScreenButtonFaceDraw(2, 1, 0, nullptr, 0, 0);
    if (length > 0)
        display::ScreenButtonFaceDraw(1, 1, 0, text, length, -2);
    return 0;
}

// Builds exactly ten characters and a terminator, label at the left and number at the right. Label
// "L" with 12.5 gives "L", five blanks and "12.5".
void PromptNumberFieldText(const char* label, int16_t labelLength, float number, char out[11])
{
    std::memset(out, ' ', 10);
    out[10] = 0;
    const int l = std::clamp<int>(labelLength, 0, 10);
    if (label)
        std::memcpy(out, label, static_cast<size_t>(l));
    // 9999 stands for "no number" and leaves the label alone; the small tolerance allows for float
    // rounding. A label of ten characters leaves no room for a number either.
    if (l >= 10 || std::fabs(number - 9999.0f) <= 0.001f)
        return;
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%g", static_cast<double>(number));
    const int room = 10 - l;
    const int n = std::min<int>(room, static_cast<int>(std::strlen(formatted)));
    std::memcpy(out + 10 - n, formatted, static_cast<size_t>(n));
}

int16_t PromptNumberField(int16_t n, const char* label, int16_t labelLength, float number)
{
    char field[11];
    PromptNumberFieldText(label, labelLength, number, field);
    display::ScreenButtonFaceDraw(1, 2, static_cast<int16_t>(n + 2), field, 10, 6);
    return 0;
}

// Waits until something ends the line and tells what through `eventKind`: 1 mouse, 2 key, 3 end
// code, -1 code 4, -2 main window gone, or the menu command id itself. The return value is 0 in
// all cases. `clickX` and `clickY` must be set on entry, since they seed the wait; `line` needs
// room for kReaderLineMax bytes and a terminator.
int16_t PromptLineInput(int16_t cursorMode, int16_t* clickX, int16_t* clickY, int16_t* code,
                        char* line, int16_t* length, int16_t* eventKind, int16_t* button)
{
    *code = 0;
    *eventKind = 0;
    *button = 0;
    *length = 0;
    line[0] = 0;
    // This must come before the first character is echoed, because it fixes where deleting stops.
    PromptLineShow(2, nullptr, 0, 3);
    // The sign of the last command id tells whether anything was typed: it is made positive here
    // and negative with the first accepted character.
    LastCommandIdSet(static_cast<int16_t>(std::abs(LastCommandId())));
    int typed = 0;
    const bool macroMode = macros::MacroState().mode == 1;
    for (;;) {
        // Cleared before each wait, so that an id from an earlier pass is not taken for a new
        // choice.
        CapturedMenuIdSet(0);
        int16_t screen[2] = {*clickX, *clickY};
        int16_t view = 0;
        char ch = 0;
        int16_t kind = 0, c = 0;
        display::CaretLineInputRun(3, cursorMode, screen, nullptr, &view, &ch, &kind, &c);
        // The window can be destroyed during the wait, so this is tested before any result of the
        // wait is used.
        if (!ui::WindowExists(MainWindowHandle())) {
            *eventKind = -2;
            return 0;
        }
        if (kind >= 10001 && kind <= 30300) {
            CapturedMenuIdSet(kind);
            *eventKind = kind;
            *code = kind;
            return 0;
        }
        // Insert redraws the view and the wait goes on with the typed text kept. In macro mode it
        // falls through to the key branch below and is reported to the caller.
        if (kind == display::kInputKey && c == 21 && !macroMode) {
            display::ViewRedraw(1, 0, nullptr, 0.0f);
            continue;
        }
        if (kind == display::kInputKey && c == 34)
            continue;
        if (kind == display::kInputMouse) {
            *button = c;
            *clickX = screen[0];
            *clickY = screen[1];
            // Button 1 alone updates the reader's click position; the other buttons report their
            // place through `clickX` and `clickY`.
            if (c == 1)
                ReaderClickPositionSet(screen[0], screen[1]);
            *eventKind = 1;
            return 0;
        }
        if (kind == display::kInputKey) {
            *eventKind = 2;
            *code = c;
            return 0;
        }
        // A typed character or an end code.
        switch (c) {
        case 0:
            // The reader's line holds 30 bytes: more is refused with a beep.
            if (*length >= kReaderLineMax) {
                store::Beep(1);
                continue;
            }
            line[(*length)++] = ch;
            line[*length] = 0;
            ++typed;
            PromptLineShow(1, &ch, 1, prompt.defaultColour);
            LastCommandIdSet(static_cast<int16_t>(-std::abs(LastCommandId())));
            continue;
        case 1:
        case 2:
            *button = 1;
            *eventKind = 3;
            return 0;
        case 3:
            // Code 3 deletes while typed characters remain and otherwise ends the input as button
            // 3. After "12", the first two delete and the third returns.
            if (typed > 0 && *length > 0) {
                line[--(*length)] = 0;
                --typed;
                PromptLineShow(-1);
                continue;
            }
            *button = 3;
            *eventKind = 3;
            return 0;
        case 4:
            *eventKind = -1;
            return 0;
        case 5:
        case 6:
            if (macroMode)
                continue;  // the macro keys act on the macro pane
            *button = 0;
            *eventKind = 3;
            return 0;
        default:
            *button = c;
            *eventKind = 3;
            return 0;
        }
    }
}

// The usual order is 4 to arm, 3 to open, then 1 to read and close or 0 to close without reading.
// For mode 1 `text` must hold kEntryBoxTextMax + 1 bytes, as the terminator is copied too.
int16_t EntryBoxRun(int16_t mode, char* text, int16_t* length)
{
    const ui::Hwnd box = EntryBoxHandle();
    switch (mode) {
    case 0:
        entry.mode = entry.panel = entry.field = 0;
        if (box)
            Collapse(box);
        entry.armed = 0;
        return 0;
    case 1: {
        // The 1 tells the caller that no box was open and that `text` and `length` were not
        // written.
        if (entry.mode == 0 || !box)
            return 1;
        EntryTextStore(ui::EditTextGet(box));
        if (text) {
            std::memcpy(text, entry.text, static_cast<size_t>(entry.length) + 1);
            if (length)
                *length = entry.length;
        }
        Collapse(box);
        // Closing also disarms, so mode 4 has to come again before the next opening.
        entry.armed = entry.mode = entry.panel = entry.field = 0;
        return 0;
    }
    case 2:
    case 3: {
        if (mode == 2)
            return 0;  // panel fields open the box once the panels exist
        if (entry.armed != 1 || !box)
            return 0;
        entry.text[0] = 0;
        entry.length = 0;
        const ScreenMetrics& m = ScreenMetricsCurrent();
        int16_t w = 0, h = 0;
        display::ScreenTextExtent(prompt.text, prompt.length, &w, &h);
        int left = w + 3 * 12;
        int top = m.clientHeight - 55;
        // The box starts 36 pixels after the prompt text and ends near 80 percent of the window's
        // width. With a 1000 pixel client area and 100 pixels of text, left is 136 and width 661.
        const int width = static_cast<int>(0.8 * m.clientWidth) - left - 3;
        if (Environment().languageMode == 3) {
            left -= 4;
            top -= 1;
        }
        ui::WindowMove(box, ui::Rect{left, top, left + std::max(width, 1), top + 16});
        ui::EditTextSet(box, "");
        ui::WindowShow(box, ui::SW_SHOW);
        ui::FocusSet(box);
        // Mode 3 becomes entry mode 2, the box on the prompt line.
        entry.mode = static_cast<int16_t>(mode - 1);
        entry.panel = entry.field = 0;
        entry.frame[0] = static_cast<int16_t>(left - 2);
        entry.frame[1] = static_cast<int16_t>(top - 2);
        entry.frame[2] = static_cast<int16_t>(left + width + 2);
        entry.frame[3] = static_cast<int16_t>(top + 18);
        display::ScreenRectFrame(entry.frame[0], entry.frame[1], entry.frame[2], entry.frame[3], 7);
        entry.frameFlag = 1;
        return 0;
    }
    case 4:
        entry.armed = 1;
        return 0;
    case 5:
        entry.armed = 0;
        return 0;
    case 6:
        if (box && ui::EditImeOpenGet(box))
            ui::EditImeOpenSet(box, false);
        entry.frameFlag = 0;
        return 0;
    case 7: {
        if (!box)
            return 0;
        const std::string all = ui::EditTextGet(box);
        const int caret = ui::EditCaretGet(box);
        EntryTextStore(all);
        // Keeps what stands before the caret: "ABCDE" with the caret at 3 becomes "ABC". A caret
        // at 0 with text present leaves the box whole, so the entry is not wiped.
        if (caret != 0 || all.empty()) {
            EntryTextStore(all.substr(0, static_cast<size_t>(std::clamp<int>(caret, 0, static_cast<int>(all.size())))));
            ui::EditTextSet(box, std::string(entry.text, static_cast<size_t>(entry.length)));
        }
        return 0;
    }
    case 8:
        // The test is on the first four characters, so a longer text beginning with 9999 is
        // ignored as well.
        if (!box || !text || !length || *length <= 0 || std::strncmp(text, "9999", 4) == 0)
            return 0;
        ui::EditTextSet(box, std::string(text, static_cast<size_t>(CutCp932(std::string(text, static_cast<size_t>(*length)), kEntryBoxTextMax))));
        // The Return is sent, not posted, so the box handles it while it still holds the text and
        // before it collapses.
        ui::MessageSend(box, ui::WM_KEYDOWN, static_cast<std::uintptr_t>(ui::VK_RETURN), 1);
        Collapse(box);
        return 0;
    case 9:
        if (!text || !length || *length <= 0 || std::strncmp(text, "9999", 4) == 0)
            return 0;
        // The bytes are posted as if typed and reach the main window later through its message
        // queue. The cast to unsigned keeps bytes from 0x80 up from being sign-extended.
        for (int i = 0; i < *length && i < kEntryBoxTextMax; ++i)
            ui::MessagePost(MainWindowHandle(), ui::WM_CHAR, static_cast<unsigned char>(text[i]), 1);
        ui::MessagePost(MainWindowHandle(), ui::WM_CHAR, 13, 1);
        return 0;
    default:
        return 0;
    }
}

int16_t EntryBoxMode() { return entry.mode; }
int16_t EntryBoxArmed() { return entry.armed; }
const char* EntryBoxText(int16_t* length)
{
    if (length)
        *length = entry.length;
    return entry.text;
}
void EntryBoxTextSet(const char* text, int length)
{
    EntryTextStore(std::string(text ? text : "", text ? static_cast<size_t>(std::max(length, 0)) : 0));
}
int16_t DragFrameFlag() { return entry.frameFlag; }
void DragFrameFlagSet(int16_t flag) { entry.frameFlag = flag; }

void PromptLineReset()
{
    // Resets the records only; the box window itself is neither hidden nor emptied here.
    prompt = PromptState{};
    entry = EntryState{};
}

}  // namespace shell
