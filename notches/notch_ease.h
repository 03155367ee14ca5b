// The ease form of a graded notch group: the ease of every mark in four
// graded sizes at a time, paged two sizes on, loaded from and saved to ease
// files (".ae1", ".ae2", ".ae4": the whole ease table, 2,000 floats).
#pragma once

#include <cstdint>

#include "notches/notch_record.h"

namespace notches {

inline constexpr int kEaseFileBytes = 8000;

// The four sizes the form shows for a page size: from page - 2 (page - 1
// when that is the base size) upwards, the base size passed over, all
// within 1 to 100.
void NotchEaseFormSizes(int16_t base, int16_t page, int16_t sizes[4]);

// The ease form of a group of `blockCount` blocks (1, 2 or 4) whose base
// size is `base`; rows: the group's spacing rows (eight floats a block:
// length, five spacings, sum, rest), shown beside the ease. Edits the
// command's ease table in place. 1 when the user applied the ease; 0 when
// cancelled.
int16_t NotchEaseFormRun(int16_t blockCount, int16_t base, const float* rows,
                         NotchEaseTableType& ease);

// The whole ease table from / into an ease file. The load refuses a file
// that cannot be read or holds values that are no numbers (1; the table
// stays as it was); the save answers 1 when the file was not written.
int16_t NotchEaseFileLoad(const char* path, NotchEaseTableType& ease);
int16_t NotchEaseFileSave(const char* path, const NotchEaseTableType& ease);

}  // namespace notches
