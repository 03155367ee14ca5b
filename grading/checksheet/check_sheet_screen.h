// The value screen of the grading check sheet: up to twelve measurement
// items a page with their values in up to nine sizes, shown as values or as
// differences to the neighbouring size, with marks, paging and the actions
// the value loop carries out.
#pragma once

#include <cstdint>

namespace grading {

// CheckSheetDiffMode modes.
enum CheckSheetDiffModeKind : int16_t {
  kDiffModeWrite = -1,
  kDiffModeRead = 0,
  kDiffToShown = 1,
  kDiffToTable = 2,
};
inline constexpr int16_t kShowValues = 1;
inline constexpr int16_t kShowDifferences = 2;
inline constexpr float kNoDifference = 9999.0f;

// Converts 100 floats per item (size k at position k - 1) between the
// table's values and what the screen shows in the size range; with
// differences each size shows its difference to its neighbour towards the
// base size (a zero difference shows 9999). Mode 0 reads and returns the
// display mode of "$$sasun.par" (1 when missing), -1 writes it.
int16_t CheckSheetDiffMode(int16_t mode, int16_t displayMode, int16_t itemCount, float* values,
                           float* shown, int16_t baseSize);

// The screen's answers (the value loop's action codes).
enum CheckSheetAnswer : int16_t {
  kAnswerEnd = 1,
  kAnswerCancelSheet = 2,
  kAnswerComputeAll = 3,
  kAnswerSort = 7,
  kAnswerDeleteMarked = 8,
  kAnswerComputeOn = 9,
  kAnswerComputeOff = 10,
  kAnswerTaggingFirst = 11,
  kAnswerOpenTitle = 16,
  kAnswerPitchFirst = 17,
  kAnswerFileFirst = 19,
};

// Shows the screen; fills the selection numbers (per item, by the order of
// the marks) and hands back the first row shown and the count of marked
// items. The answer.
int16_t CheckSheetValueScreen(int16_t* selection, int16_t* firstRow, int16_t* markedCount);
// Stores a row as its editor left it: an existing row (1-based, its kind
// when read `storedKind`) is written back, or deleted and added again when
// its kind changed, so that it moves to its kind's place (the old row comes
// back when the new one is refused); row 0 is added. CheckSheetRowIo's
// answer (kRowTagTaken: a tag another row carries, the editor stays open).
int16_t CheckSheetEditedRowStore(int16_t row, int16_t storedKind, int16_t kind, int16_t compute,
                                 char* name, char* tag, uint8_t* record);

}  // namespace grading
