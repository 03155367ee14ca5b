// `Form1`, the small window celmacro shows while it works: the caption
// "ZOR->EXCEL CONVERT", the label "WORK BOOK :" with the text box
// `TXT_WORKBOOK` (the workbook path) and "WORK SHEET :" with `TXT_WORKSHEET`
// (the sheet name).  It takes no input; the boxes only show.
#pragma once

#include <string>

#include "platform/ui/types.h"

namespace celmacro {

enum class Form1Box {
  Workbook,   // `TXT_WORKBOOK`
  Worksheet,  // `TXT_WORKSHEET`
};

// The client size of the window, in pixels.
inline constexpr int kForm1Width = 560;
inline constexpr int kForm1Height = 104;

// The window's record: its handle (0 while it is not shown) and the texts of
// its boxes. Whoever shows the window owns it; it must stay in place while
// the window exists, as the window draws from it.
struct Form1 {
  platform::ui::Hwnd hwnd = 0;
  std::string texts[2];
};

// Creates the window centred on the screen and shows it; its handle, 0 when
// it cannot be made. A form already shown stays as it is.
platform::ui::Hwnd Form1Load(Form1& form);
// Shows a text (UTF-8) in a box and lets the window show it.
void Form1TextSet(Form1& form, Form1Box box, const std::string& utf8);
std::string Form1TextGet(const Form1& form, Form1Box box);
// The client rectangle of a box's text area.
platform::ui::Rect Form1BoxRect(Form1Box box);
// Lets the window show its last state for `ms` milliseconds; a scripted
// run takes its screenshots here.
void Form1Settle(const Form1& form, int ms);
// Destroys the window and forgets its texts.
void Form1Unload(Form1& form);

}  // namespace celmacro
