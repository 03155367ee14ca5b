// The coordinate-point registry of coordinate grading: every end point of
// the registered elements, once per size, with the elements that end there
// and the point number it shares with its counterparts in the other sizes;
// and the drawing of the numbered points over the pattern.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "geometry/records.h"

namespace grading {

inline constexpr int kCoordSizes = 100;  // grading sizes 1 to 100
inline constexpr int kCoordOwners = 5;
inline constexpr int kCoordEntriesMax = 200;  // entries of one size
inline constexpr int kCoordSlotsMax = 100;    // sizes that hold entries
inline constexpr int kCoordSelectMax = 5;     // points selected for editing
// A new point within this distance of an entry of its size is that entry.
inline constexpr float kCoordSame = 0.001f;

// One registered point of one size.
struct CoordPointEntry {
  int16_t number = 0;  // shared with the counterparts in other sizes; 0 none
  geometry::PointF position{};
  // +n the start of element n, -n its end; 0 a free place.
  std::array<int16_t, kCoordOwners> owners{};
};

// The registry's modes.
enum CoordRegistryMode : int16_t {
  kCoordReset = 0,
  kCoordGet = 1,
  kCoordPut = 2,
  kCoordAdd = 3,
  kCoordFindNumber = 4,
  kCoordNearestNumbered = 5,
  kCoordNearestUnnumbered = 6,
  kCoordClearInBox = 7,
  kCoordNumberInBox = 8,
};

// 0 success, 1 failure. index and number in and out; position[0] in and out
// (the box modes take position[0] and position[1] as the box's corners);
// owners: five shorts in and out (add reads only owners[0]; may be null for
// the modes that do not read or fill them).
int16_t CoordPointRegistry(int16_t mode, int16_t& index, int16_t size, int16_t& number,
                           geometry::PointF* position, int16_t* owners);

// Gives the nearest unnumbered entry of the size to each point in turn
// (as mode 6 finds it, the entries numbered for the points before already
// numbered) that point's number; a point that finds none is passed over.
// For a numbering pass over many points of one size.
void CoordNumberNearest(int16_t size, const geometry::PointF* points, const int16_t* numbers,
                        size_t count);

// Adds each point in turn as mode 3 adds it, owners[k] the owner of
// points[k]; added[k] comes back 1 when that add succeeded, else 0. For a
// registering pass over many points of one size.
void CoordPointsAdd(int16_t size, const geometry::PointF* points, const int16_t* owners,
                    size_t count, uint8_t* added);

// While one is alive, the entries written reach the registry's block only
// when the last one ends, in one write per size; what the registry answers
// meanwhile is the same. For passes that write many entries.
class CoordWritesHold {
 public:
  CoordWritesHold();
  ~CoordWritesHold();
  CoordWritesHold(const CoordWritesHold&) = delete;
  CoordWritesHold& operator=(const CoordWritesHold&) = delete;
};

// Entries held by a size (0 when it has no slot).
int16_t CoordPointCount(int16_t size);

// What coordinate grading shows: display state 0 nothing, 1 all numbered
// points of the current size, 2 only the selected points. Kept beside the
// registry and cleared with it (the display state, the base point and the
// selection count).
inline constexpr int16_t kCoordShowNone = 0;
inline constexpr int16_t kCoordShowAll = 1;
inline constexpr int16_t kCoordShowSelected = 2;
struct CoordGradeState {
  int16_t display = kCoordShowNone;
  int16_t base = 0;  // point number of the base point, 0 none
  int16_t selected = 0;
  std::array<int16_t, kCoordSelectMax> selection{};
};
CoordGradeState& CoordGradeStateGet();

// Draws the graded positions of a point number (0: those the display state
// names) linked from the smallest size to the largest, the number beside
// the last; colour -1 draws in colour 5, the base point in colour 2. Pen
// kind 2; the colour and pen kind in force come back afterwards. 0.
int16_t CoordPointMarkDraw(int16_t number, int16_t colour);

}  // namespace grading
