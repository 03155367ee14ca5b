// The knit export: the outlines, picked elements and marked points of
// pattern pieces written as point lists into a ".tfk" file of 8-byte
// records, which the knit converter "quorvane" (a partner program) is then
// started on.
//
// ".tfk" (all integers little-endian), records from the start of the file:
//
// | Record         | Bytes | Field                                          |
// |----------------|-------|------------------------------------------------|
// | section header | 0-1   | int16: groups of an outline or elements        |
// |                |       | section, points of the point section           |
// |                | 2-6   | piece code, up to 5 bytes, zero-padded         |
// |                | 7     | 0                                              |
// | group header   | 0-1   | int16: points n that follow                    |
// |                | 2-7   | 0                                              |
// | point          | 0-7   | x, y: 4-byte reals, world units                |
// | end            | 0-7   | 0                                              |
//
// Every piece has four sections in order: A the outline clicked first, B a
// second outline, C picked elements (one group each), D marked points (one
// group of all of them). The file ends with one end record.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace files {

// Points an outline may take in all (the converter's limit).
inline constexpr int kKnitPointsMax = 1025;
inline constexpr int kKnitNameMax = 8;
inline constexpr int kKnitCodeMax = 5;

// The points an element is written as: a line its two ends; an arc n points
// from its start to its end angle (n = sweep in radians x radius, truncated,
// at least 10 and at most 45; a sweep of 0.001 or less a full turn); a
// curve its expansion at smoothing level 3; a polyline its vertices. Empty
// for other values.
std::vector<geometry::PointF> KnitElementPoints(store::ValueHandle element);

// Record writer. Mode 0 creates "<name>.tfk" in the current folder (0, or 1
// when it cannot be created); 1 a section header with count and the first 5
// bytes of text; 2 a group header and the points in order, 3 in reverse
// order; -1 the end record, then the file is closed. 1 when a write failed
// or no file is open.
int16_t KnitFileRecordWrite(int16_t mode, const geometry::PointF* points, int16_t count,
                            const char* text);
// The path the last mode 0 made.
const std::string& KnitFilePath();

// Writes one section: its header with the code and the groups of the list
// (elements in outline order, or points). An outline is walked so that each
// element's points start where the last one's ended. An outline past
// kKnitPointsMax points keeps the elements before the limit, and the header
// counts the groups written. 0, 1 when the point limit cut it.
int16_t KnitSectionWrite(store::ValueHandle list, const char* code);

// The command (tools page, group 16): 1 when no file name was entered,
// otherwise 0.
int16_t KnitExportRun(int16_t item, float number);

}  // namespace files
