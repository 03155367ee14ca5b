// The information table of the sleeve tool: the armhole, sleeve-eye and
// sleeve measures written into the pattern as a table of text and line
// elements at a point the user gives, so that it prints with the pattern.
// Which rows are printed, the text height and the section titles are chosen
// on a panel and kept in "$$asoutflg.par".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sleeve/sleeve_state.h"

namespace sleeve {

inline constexpr int kInfoSections = 3;
inline constexpr int kInfoRowSlots = 20;  // row slots of a section

// "$$asoutflg.par": the text height (float), the title switch (a record of
// one short: 1 yes, 2 no) and a print flag per row slot (60 shorts,
// section by section): 126 bytes.
struct InfoSettings {
  float height = 1.0f;
  int16_t titles = 1;
  int16_t flags[kInfoSections][kInfoRowSlots] = {};
  InfoSettings();
};
// The kept settings; the defaults (height 1, titles, every flag) when the
// file cannot be read. A file of 70 bytes (the height, the switch and the
// first 32 flags) is read too; the flags past it keep their default.
InfoSettings InfoSettingsRead();
int16_t InfoSettingsWrite(const InfoSettings& settings);

// The rows a section prints (those with values), in order.
int InfoRowCount(int section);

// The table laid out at (x0, y0): centred texts and lines.
struct InfoText {
  float x = 0, y = 0, size = 0;
  std::string text;
};
struct InfoLine {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
struct InfoTable {
  std::vector<InfoText> texts;
  std::vector<InfoLine> lines;
};
InfoTable InfoTableLayout(const SleeveToolState& s, const InfoSettings& settings, float x0,
                          float y0);

enum EyeInfoMode : int16_t { kEyeInfoShow = 0, kEyeInfoAfterCreate = 1 };
// Mode 0, the settings panel: 0 after "Done" (file written), 1 after
// "Cancel". Mode 1 writes the table at a point asked for: 1 when the prompt
// was abandoned, else 0.
int16_t EyeInfoOutput(SleeveToolState& state, int16_t mode);

}  // namespace sleeve
