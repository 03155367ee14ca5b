// The in-window panels as the sleeve tool's screens build and wait on them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sleeve {

// One item of a panel at a text-grid cell (style 0 plain, otherwise drawn
// as a skin button or field).
void PanelCellAdd(int16_t panel, int16_t row, int16_t column, int16_t width,
                  const std::string& text, int16_t style = 1);

// Waits on the panels built: true with the panel and the item answered
// (0 when nothing was chosen); false when the answer was a command (the
// wheel, the middle button, a menu command), which has been carried out and
// after which the caller shows its screen again.
bool PanelAnswerWait(int16_t& panel, int16_t& item);

// A stage screen's panels built by `build` and, when `wait`, waited on
// until an answer comes (marking the screen as up in `up`): after a command
// the screen is redrawn by `redraw` and built again. Without `wait` the
// panels are laid out only: they show but take no input, so that clicks in
// the drawing reach the picks and drags that follow. True with the panel
// and item answered, false when laid out only.
bool StageScreenAnswer(bool wait, bool& up, const std::function<void()>& build,
                       const std::function<void()>& redraw, int16_t& panel, int16_t& item);

// A new dialog of `columns` x `rows` text cells under the title.
void PanelDialogPlace(const char* title, int16_t columns, int16_t rows);

// The items of the panel as buttons (a click ends the wait).
void PanelButtonsDefine(int16_t panel);
// A pull-down list: its face, then its entries, each `width` characters.
void PanelDropList(int16_t panel, int16_t row, int16_t column, int16_t width,
                   const std::vector<const char*>& lines);
// Number fields of `width` characters at the columns of a row, one panel
// holding them all, showing the values.
void PanelNumberRow(int16_t panel, int16_t row, const std::vector<int16_t>& columns, int16_t width,
                    const float* values);
// The numbers of the panel's fields as typed: how many were read (values
// that are not finite are left out as unread, 0 then).
int PanelNumbersRead(int16_t panel, float* values, int n);
// A number as the panels show it (two decimals, six characters).
std::string PanelNumberText(float v);

}  // namespace sleeve
