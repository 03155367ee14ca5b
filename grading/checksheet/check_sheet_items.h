// What a check-sheet item measures: the 736-byte item record beside each
// row of a check sheet, read and written through one field list per kind,
// and the defaults a fresh item of each kind receives.
#pragma once

#include <cstdint>

#include "grading/checksheet/check_sheet.h"

namespace grading {

// The kind of a row (its kind column), which says how the record is read.
enum CheckSheetItemKind : int16_t {
  kItemInput = 0,   // typed values
  kItemEntity = 1,  // length of one element
  kItemDist = 2,    // distance between two element ends
  kItemForm = 3,    // formula over other items
  kItemModify = 4,  // changes the pattern so that a measure reaches a target
  kItemNotch = 5,   // places notches
  kItemSeam = 6,    // builds a seam allowance
  kItemNewKind = -1,
};

// Which end of an element: the one nearer the far point of that direction.
enum ElementEndSelector : int16_t {
  kEndNone = 0,
  kEndTop = 1,
  kEndBottom = 2,
  kEndLeft = 3,
  kEndRight = 4,
};

// Distance modes of a "dist" item; any other value is the straight distance.
inline constexpr int16_t kDistHorizontal = 1;
inline constexpr int16_t kDistVertical = 2;

inline constexpr int kElementNameBytes = 6;
inline constexpr int kFormulaBytes = 40;

struct DistItem {
  int16_t mode = 0;
  char first[kElementNameBytes] = {};
  char second[kElementNameBytes] = {};
  int16_t firstEnd = 0;
  int16_t secondEnd = 0;
  float factor = 0.0f;
};

struct FormItem {
  char formula[kFormulaBytes] = {};
};

// The head of a "modify" item as far as its defaults go.
struct ModifyItem {
  int16_t mode = 0;
  char target[10] = {};
  char element[kElementNameBytes] = {};
  int16_t end = 0;
  int16_t guide = 0;
  char second[kElementNameBytes] = {};
  int16_t secondEnd = 0;
  int16_t recompute = 0;
};

struct NotchItem {
  int16_t mode = 0;
  char seams[3][kElementNameBytes] = {};
  int16_t seamEnds[3] = {};
  char secondPositions[5][10] = {};
  char positions[5][10] = {};
  float parameters[2] = {};
  int16_t style = 0;
  int16_t labelDirection = 0;
};

inline constexpr int kSeamWidthsMax = 18;
inline constexpr int kSeamCornersMax = 12;

// A "nuisro" item: widths along the seam chain and corners.
struct SeamItem {
  int16_t widthCount = 0;
  char widthNames[kSeamWidthsMax][kElementNameBytes] = {};
  int16_t widthNeighbours[kSeamWidthsMax] = {};
  int16_t widthEnds[kSeamWidthsMax] = {};
  float widths[kSeamWidthsMax] = {};
  int16_t cornerCount = 0;
  int16_t cornerTypes[kSeamCornersMax] = {};
  char cornerNames[kSeamCornersMax][kElementNameBytes] = {};
  int16_t cornerNeighbours[kSeamCornersMax] = {};
  int16_t cornerEnds[kSeamCornersMax] = {};
  float cornerParameters[kSeamCornersMax] = {};
  char cornerSeconds[kSeamCornersMax][kElementNameBytes] = {};
  int16_t cornerSecondNeighbours[kSeamCornersMax] = {};
  int16_t cornerSecondEnds[kSeamCornersMax] = {};
  int16_t cornerShapes[kSeamCornersMax] = {};
  float cornerShapeValues[kSeamCornersMax][3] = {};
};

DistItem DistItemGet(const uint8_t* record);
void DistItemPut(const DistItem& item, uint8_t* record);
FormItem FormItemGet(const uint8_t* record);
void FormItemPut(const FormItem& item, uint8_t* record);
ModifyItem ModifyItemGet(const uint8_t* record);
void ModifyItemPut(const ModifyItem& item, uint8_t* record);
NotchItem NotchItemGet(const uint8_t* record);
void NotchItemPut(const NotchItem& item, uint8_t* record);
// The width and corner counts of a "nuisro" item.
void SeamItemCountsPut(int16_t widths, int16_t corners, uint8_t* record);
SeamItem SeamItemGet(const uint8_t* record);
void SeamItemPut(const SeamItem& item, uint8_t* record);

// The list entries of a "nuisro" item: a width entry added (blank name,
// end 1, width 1.0) unless 18 are there, a corner entry added (blank
// names, ends 1, shape values 0, 0.2, 0) unless 12 are there; false when
// refused. The marked entries of both lists deleted, the rest kept in order.
bool SeamWidthAdd(SeamItem& item);
bool SeamCornerAdd(SeamItem& item);
void SeamEntriesDelete(SeamItem& item, const bool* widthMarks, const bool* cornerMarks);
// A corner's type chosen: its parameter takes the type's default.
void SeamCornerTypeSet(SeamItem& item, int corner, int16_t type);

// CheckSheetItemTemplate modes: a new item, or a record reset to a kind's
// defaults (the row's name, tag and compute flag kept).
inline constexpr int16_t kTemplateNew = 1;
inline constexpr int16_t kTemplateKind = 2;

// Prepares the record of one item. A new item gets a blank name and tag, the
// compute flag 1, and kind -1 becomes "input"; every mode then zeroes the
// record and writes the defaults of the kind.
void CheckSheetItemTemplate(int16_t mode, int16_t* kind, int16_t* computeFlag, char* name,
                            char* tag, uint8_t* record);

}  // namespace grading
