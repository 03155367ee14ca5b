// The byte layout of the panel definition files (".ptn" forms that ship with
// the program, ".dlg" user dialogs): 1,024-byte pages, a 342-byte header at
// page 1 with 57 record counts and positions, 102-byte records in categories
// 1 to 56 and 8-byte line records in category 57.  The program's reader and
// the form compiler (tools/formc) share these codecs.
#pragma once

#include <cstdint>
#include <vector>

namespace display {

inline constexpr int32_t kPanelDefPage = 1024;
inline constexpr int32_t kPanelDefHeaderBytes = 342;
inline constexpr int32_t kPanelDefRecordBytes = 102;
inline constexpr int32_t kPanelDefLineBytes = 8;
inline constexpr int kPanelDefCategories = 57;  // 1..56 records, 57 lines
inline constexpr int kPanelDefLineCategory = 57;
inline constexpr int32_t kPanelDefFileMax = 48000;  // bytes the reader loads
inline constexpr int kPanelDefTextBytes = 80;
inline constexpr int16_t kPanelDefIndexMax = 400;  // item numbers of fields and choices

// Categories with a meaning of their own.
enum PanelDefCategory : int {
  kDefDialog = 1,      // the dialog record: rectangle, title, alignment codes
  kDefExtentOnly = 2,  // only counts for the extent
  kDefPictures = 3,    // skin pictures by name
  kDefFrames = 4,
  kDefSeparatorsH = 5,
  kDefSeparatorsV = 6,
  kDefNumberFields = 7,  // panel 63
  kDefTextFields = 8,    // panel 64
  kDefLabels = 9,        // panel 65
  kDefFirstChoice = 10,  // categories 10..56: choice panels 1..47
  kDefLastChoice = 56,
};

struct PanelDefRecord {
  int16_t index = 0;     // item number; negative: the item carries the exit mark
  int16_t rect[4] = {};  // left, top, right, bottom, pixels from the dialog origin
  int16_t row = 0;
  int16_t column = 0;
  int16_t style = 0;
  uint8_t flag[2] =
      {};  // dialog record: horizontal and vertical alignment codes; items: ruled-line flag
  int16_t colour = 0;  // 1..7
  int16_t textLength = 0;
  char text[kPanelDefTextBytes] = {};
};

struct PanelDefLine {
  int16_t kind = 0;
  uint8_t colourA = 0;
  uint8_t colourB = 0;
  int16_t x = 0;
  int16_t y = 0;
};

struct PanelDefHeader {
  int16_t counts[kPanelDefCategories] = {};
  int16_t pages[kPanelDefCategories] = {};
  int16_t offsets[kPanelDefCategories] = {};  // 1..1024
};

void PanelDefRecordDecode(const uint8_t* bytes, PanelDefRecord& record);
void PanelDefRecordEncode(const PanelDefRecord& record, uint8_t* bytes);
void PanelDefLineDecode(const uint8_t* bytes, PanelDefLine& line);
void PanelDefLineEncode(const PanelDefLine& line, uint8_t* bytes);
void PanelDefHeaderDecode(const uint8_t* bytes, PanelDefHeader& header);
void PanelDefHeaderEncode(const PanelDefHeader& header, uint8_t* bytes);

// The byte where record k (from 0) of a category starts, or -1 when the
// category's position is not a page and offset of the file or the record
// does not lie wholly inside the size bytes present.
int32_t PanelDefRecordPosition(const PanelDefHeader& header, int category, int k,
                               int32_t recordBytes, int32_t size);

// A whole file: page 0 empty, the header at page 1, the records of
// categories 1 to 56 in order from page 2, then the lines (with an end
// record of kind 0 added).  records[c - 1] holds category c.
std::vector<uint8_t> PanelDefFileBuild(
    const std::vector<PanelDefRecord> (&records)[kPanelDefCategories - 1],
    const std::vector<PanelDefLine>& lines);

}  // namespace display
