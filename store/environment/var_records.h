// The pattern-variable records and their list control block as the pattern
// file keeps them. The store carries the lists as bytes (VarTables in
// store/environment/environment_records.h); the variables read and write a record or the
// control block through these field lists, and the store's own reader corrects
// the control block's fields where a damaged file could make them index past
// the lists.
#pragma once

#include <cstdint>

#include "store/environment/environment_records.h"
#include "store/files/le_codec.h"

namespace store {

inline constexpr int kVarLinks = 6;
inline constexpr int kVarNameBytes = 10;
inline constexpr int kVarTextBytes = 30;
inline constexpr int16_t kVarControlMark = 10001;
inline constexpr int kVarSizeMax = 100;
inline constexpr float kVarUnmeasured = 9999.0f;

// What a variable measures (the record's first short).
enum VarKind : int16_t {
  kVarDeleted = 0,
  kVarLength = 1,      // length of one element
  kVarDistance = 2,    // distance between two points
  kVarHorizontal = 3,  // horizontal distance
  kVarVertical = 4,    // vertical distance
  kVarSum = 5,         // sum and difference of lengths
  kVarCorner = 6,      // difference of two lengths
  kVarFormula = 7,
  kVarText = 8,
};
inline constexpr int16_t kVarKindLinkedLast = kVarCorner;  // kinds up to this one link elements

// Which point of a linked element a link measures; for a sum, the sign.
enum VarPointChoice : int16_t {
  kVarPointStart = 1,
  kVarPointEnd = 2,
  kVarPointMiddle = 3,
  kVarSumAdd = 1,
  kVarSumSubtract = 2,
};

// Direction a changed value moves the linked geometry.
enum VarMoveDirection : int16_t {
  kVarMoveHorizontal = 1,
  kVarMoveVertical = 2,
  kVarMoveAlongElement = 3,
};

// 60 bytes. Kinds 7 and 8 keep their text over the bytes 28 to 57 that the
// measured kinds use for the mark state, links, point choices and the
// automatic-modification answers.
struct VarRecord {
  int16_t kind = kVarDeleted;
  char name[kVarNameBytes] = {};
  int16_t autoModify = 0;
  float baseValue = 0.0f;
  uint8_t reserved[10] = {};
  int16_t markState = 0;  // 1 shown, 2 hidden
  char text[kVarTextBytes] = {};
  int16_t links[kVarLinks] = {};
  int16_t choices[kVarLinks] = {};
  int16_t fixedPoint = 0;
  int16_t side = 0;
  int16_t direction = 0;

  bool HasText() const { return kind == kVarFormula || kind == kVarText; }
};

template <typename Io, typename R>
void VarRecordFields(Io&& io, R& r) {
  io.Short(0, r.kind);
  io.Bytes(2, r.name, kVarNameBytes);
  io.Short(12, r.autoModify);
  io.Float(14, r.baseValue);
  io.Bytes(18, r.reserved, sizeof r.reserved);
  if (r.kind == kVarFormula || r.kind == kVarText) {
    io.Bytes(28, r.text, kVarTextBytes);
  } else {
    io.Short(28, r.markState);
    io.Shorts(30, r.links, kVarLinks);
    io.Shorts(42, r.choices, kVarLinks);
    io.Short(54, r.fixedPoint);
    io.Short(56, r.side);
  }
  io.Short(58, r.direction);
}

// 32 bytes.
struct VarListControl {
  int16_t mark = 0;  // 10001 once the store has written the block
  int16_t panelShown = 0;
  int16_t current = 1;  // current list, 1 to 3
  int16_t difference = 0;
  int16_t baseSize = 0;  // 1 to 100; 0 until the links have been resolved
  int16_t firstRow[kVarLists] = {1, 1, 1};
  int16_t count[kVarLists] = {};
  uint8_t reserved[10] = {};
};

template <typename Io, typename C>
void VarListControlFields(Io&& io, C& c) {
  io.Short(0, c.mark);
  io.Short(2, c.panelShown);
  io.Short(4, c.current);
  io.Short(6, c.difference);
  io.Short(8, c.baseSize);
  io.Shorts(10, c.firstRow, kVarLists);
  io.Shorts(16, c.count, kVarLists);
  io.Bytes(22, c.reserved, sizeof c.reserved);
}

// The control block of bytes that may come from a file: counts cut to 0..100,
// a current list outside 1 to 3 becomes 1, a base size outside 1 to 100
// becomes 0 (the links are resolved again), first rows at least 1.
VarListControl VarListControlRead(const uint8_t* bytes);
void VarListControlWrite(const VarListControl& c, uint8_t* bytes);

// Record index (1-based) of list (1 to 3) of the live tables.
VarRecord VarRecordRead(int list, int index);
void VarRecordWrite(int list, int index, const VarRecord& r);
VarListControl VarControlGet();
void VarControlSet(const VarListControl& c);

}  // namespace store
