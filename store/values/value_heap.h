// The value heap: typed values of a command (points, lines, lists, numbers,
// element references ...) named by 8-byte handles over 8-byte records kept
// in memory and mirrored in the scratch file "cnodezor.tbl" in the current
// folder. Owns the handle
// layout, the heap file, its top, base, mark stack and save slots, and the
// record transfers every value operation is built on.
#pragma once

#include <array>
#include <cstdint>

namespace store {

// Kinds of values. The geometric kinds equal the element kinds of the same
// numbers, so a value can be stored as an element and read back as a value.
enum ValueKind : int16_t {
  kValueEmpty = 0,
  kValuePoint = 1,        // one record: x, y
  kValueLine = 2,         // two point handles: start, end
  kValueArc = 3,          // three point handles: start, end, between (circle: p, p, centre)
  kValueCurve = 7,        // n point handles, then the trim pair
  kValuePolyline = 8,     // n point handles
  kValuePictureBmp = 10,  // 10..13: corner, corner, file-name string
  kValuePictureWmf = 13,
  kValueNotchMark = 20,  // five points stored directly
  kValueCompositeMark = 22,
  kValueText = 32,  // anchor handle, 4 settings records, text block
  kValueMenuItem = 33,
  kValueOutline = 40,  // 40..42: outline header, then points
  kValueOutlineHatched = 42,
  kValueGraded = 48,
  kValueNumber = 51,  // one record: float, 4 zero bytes
  kValueString = 52,  // count bytes packed into records
  kValueCommandState = 53,
  kValueElementRef = 54,   // tag = work file, count = view
  kValueScreenPick = 55,   // count = view
  kValueList = 59,         // count item handles
  kValueCommandCode = 61,  // the code stands in `first`
};

// A value's name. `first` is the 1-based record number of its first payload
// record; record numbers run to 65,535, so it is unsigned.
struct ValueHandle {
  int16_t kind = 0;
  int16_t tag = 0;
  int16_t count = 0;
  uint16_t first = 0;
};

inline bool ValueIsEmpty(ValueHandle v) { return v.kind == 0; }
inline ValueHandle ValueEmpty() { return ValueHandle{}; }

// One 8-byte payload record as it lies in the heap file.
using ValueRecord = std::array<uint8_t, 8>;

constexpr int kValueRecordBytes = 8;
constexpr uint16_t kValueHeapOverflowTop = 65000;  // a top at or above this is an overflow
constexpr uint32_t kValueHeapMaxTop = 65535;       // the last addressable record
constexpr int kValueMarkDepthMax = 50;
constexpr int kValueSlotMax = 112;  // mark array entries 1..112

// Record codecs (little-endian, field by field).
ValueRecord ValueRecordFromHandle(ValueHandle h);
ValueHandle ValueRecordToHandle(const uint8_t* rec);
ValueRecord ValueRecordFromPoint(float x, float y);
void ValueRecordToPoint(const uint8_t* rec, float& x, float& y);
ValueRecord ValueRecordFromShorts(int16_t a, int16_t b, int16_t c, int16_t d);
int16_t ValueRecordShort(const uint8_t* rec, int field);  // field 0..3
float ValueRecordFloat(const uint8_t* rec, int field);    // field 0..1

// The modes of ValueHeapControl. Every call resets the result stage's mode
// to 0 (draw).
enum ValueHeapMode : int16_t {
  kHeapClose = -1,     // closes the heap file
  kHeapCreate = 0,     // creates it afresh (1 when it cannot be created)
  kHeapMarkPush = 1,   // pushes a mark (1 at depth 50)
  kHeapMarkPop = 2,    // pops the top back to the last mark
  kHeapBasePin = 3,    // pins the base at the top
  kHeapBaseClear = 4,  // clears the base
};
int16_t ValueHeapControl(int16_t mode);

// Mode 0: top := base; 1 saves the top in slot n, 2 restores it from slot n.
// Slots share the mark array with the mark stack. Returns 0, or 1 for a
// slot outside 1..112 (nothing done).
int16_t ValueHeapSlot(int16_t mode, int16_t n);

// Record transfers: 1 read n records at first + i - 1, 2 write them,
// 3 append at the top (first := top + 1), 4 top := 0, 5 first := top.
// Status 0, or 1 on a failed transfer, an unknown mode, a refused append
// (it would pass record 65,535) or a top of 65,000 or more afterwards.
int16_t ValueRecordIo(int16_t mode, uint16_t& first, int i, uint8_t* buffer, int n);

// Reads n payload records of the value from its record i on.
int16_t ValueRecordRead(ValueHandle v, int i, uint8_t* buffer, int n);
// Overwrites payload record i of the value; a shared point value moves in
// every value that holds it.
int16_t ValueRecordWrite(ValueHandle v, int i, ValueRecord rec);

// Mode 1 unpacks the handle into the fields, mode 2 packs the fields into it.
int16_t ValueHandlePack(int16_t mode, int16_t& kind, int16_t& tag, int16_t& count, uint16_t& first,
                        ValueHandle& handle);

// Appends n records and names them as a value; the empty value when the
// append fails or overflows (the pattern of every value constructor).
ValueHandle ValueAppend(int16_t kind, int16_t tag, int16_t count, const uint8_t* records, int n);

// Brings the heap file up to date with the records (the heap does so itself
// at every mark push and pop and at close). 0, or 1 when a write failed.
int16_t ValueHeapSync();

// State for tests and diagnostics.
uint16_t ValueHeapTop();
uint16_t ValueHeapBase();
int16_t ValueHeapDepth();

}  // namespace store
