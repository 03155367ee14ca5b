// The seam-allowance record (element kind 92): one per piece, naming the
// pattern edges its allowance follows, the widths and corner of each edge and
// every element generated from it (seam lines, corner lines, corner and
// notch marks, width labels). Also the 64-byte mark block of a corner or
// notch mark (element kind 22), the one work record every seam operation
// loads, changes and stores, and the store of that work record with the
// marking of its elements and the reference index kept in step.
//
// The record exists in two forms: the 9,606-byte image the element store
// hands out for kind 92 (the store itself packs it into the shorter stored
// form, cut to the entry count) and the decoded struct below. The image is
// laid out column by column; all integers are 16-bit, little-endian:
//
//   offset  width            field
//        0  short            size: grading size of the record's base elements
//        2  short            colour of the generated elements
//        4  short            count: entries 0..100 (other values read as 0)
//        6  short[100]       edge: the pattern edge of each entry (list A)
//      206  short[100]       seam line of each entry (list B)
//      406  short[100]       corner line (list C1)
//      606  short[100]       corner line 2 (list C2)
//      806  short[100]       corner mark (kind 22)
//     1006  short[100][2]    the two width labels (kind 32)
//     1406  short[100]       direction: +1 edge runs along the chain, -1 against
//     1606  float[100][2]    widths at the start and end of each entry
//     2406  68 bytes[100]    corner item at the start of each entry
//     9206  short[100]       notch marks (kind 22, mark type 4) of the whole
//                            record: always all 100 positions, whatever the count
//     9406  short[100]       corner line 3 (list C3)
#pragma once

#include <array>
#include <cstdint>

#include "geometry/records.h"

namespace seams {

inline constexpr int kSeamRecordImageBytes = 9606;
inline constexpr int kSeamEntriesMax = 100;
inline constexpr int kSeamNotchSlots = 100;
inline constexpr int kSeamCornerItemBytes = 68;
inline constexpr int kSeamMarkBlockBytes = 64;

// Owner code (entry byte 7) of every element generated for a record.
inline constexpr int16_t kOwnerCodeSeam = 21;
// Owner code of arrows and grain lines, which an edge keeps when it joins a
// record (every other owner code of an edge is cleared).
inline constexpr int16_t kOwnerCodeArrow = 4;

// Element kinds the record's columns name.
inline constexpr int16_t kSeamRecordKind = 92;
inline constexpr int16_t kSeamMarkKind = 22;
inline constexpr int16_t kSeamLabelKind = 32;

// Column offsets in the record image.
enum SeamRecordOffset : int {
  kSeamOffSize = 0,
  kSeamOffColour = 2,
  kSeamOffCount = 4,
  kSeamOffEdge = 6,
  kSeamOffSeamLine = 206,
  kSeamOffCornerLine = 406,
  kSeamOffCornerLine2 = 606,
  kSeamOffCornerMark = 806,
  kSeamOffWidthLabels = 1006,
  kSeamOffDirection = 1406,
  kSeamOffWidths = 1606,
  kSeamOffCorners = 2406,
  kSeamOffNotchMarks = 9206,
  kSeamOffCornerLine3 = 9406,
};

// The corner at the start of an entry: item i lies between entry i - 1 and
// entry i; item 0 joins the last entry to the first. 68 bytes:
//
//   0 short side        2 short corner code    4 float parameter 1
//   8 float parameter 2  12 float parameter 3   16 float angle
//  20 float parameter 5  24 short shape flag    26 short shape
//  28 short partner record  30 short partner entry  32 short partner side
//  34 short own side     36 float reference length  40 float run-out length
//  44 short link role    46 (2 bytes)           48 float extra length
//  52 (4 bytes)          56 short mark state    58 short hold
//  60 short code-17 mode 62 (6 bytes)
//
// Bytes 24..55 are the corner-shape area. The unused bytes are carried
// through unchanged.
struct SeamCornerItem {
  int16_t side = 0;        // 1: set from this entry's own seam line or edge, 0: the previous one's
  int16_t cornerCode = 0;  // corner type 0..29; a fresh item has 1
  float param1 = 0;        // first distance (codes 20, 22, 23)
  float param2 = 0;        // second distance (codes 20, 22, 23)
  float param3 = 0;        // end-cut offset (10-12), chord (13), rounding distance (18)
  float angle = 0;         // corner angle written at creation (codes 3-7)
  float param5 = 0;        // distance (codes 17, 19)
  int16_t shapeFlag = 0;   // 1 joined to a partner by a corner shape, -1 released, 0 none
  int16_t shape = 0;       // corner shape 1..7
  int16_t partnerRecord = 0;
  int16_t partnerEntry = 0;
  int16_t partnerSide = 0;
  int16_t ownSide = 0;
  float referenceLength = 0;  // along the adjacent edge, fixes the shape's edge line
  float runOutLength = 0;     // run-out of shapes 2 and 5, fit length of fit corners
  int16_t linkRole = 0;       // 0 leads the shape, 1 follows the corner named by the partner
  float extraLength = 0;      // shape 7: beyond the foot of the corner perpendicular
  int16_t markState = 0;      // 2: a corner mark is made from the entry's mark block
  int16_t hold = 0;           // 1: regeneration, corner commands and fits leave it alone
  int16_t code17Mode = 0;     // corner code 17: its mode 1..4
  std::array<uint8_t, 2> spare46{};
  std::array<uint8_t, 4> spare52{};
  std::array<uint8_t, 6> spare62{};

  // The item of a new record, an inserted or a reset entry: all zero but
  // corner code 1.
  static SeamCornerItem Fresh() {
    SeamCornerItem item;
    item.cornerCode = 1;
    return item;
  }
};

// Shape flag values.
inline constexpr int16_t kShapeJoined = 1;
inline constexpr int16_t kShapeReleased = -1;
// Link role of a corner that follows its partner.
inline constexpr int16_t kLinkFollows = 1;
// Mark state of a corner that carries a corner mark.
inline constexpr int16_t kMarkStateMade = 2;

// The body of a corner or notch mark element (kind 22), 64 bytes:
//
//   0 PointF[2] stroke 1 (on the previous entry's seam line side)
//  16 PointF[2] stroke 2 (on this entry's seam line side)
//  32 short stroke 1 form   34 short stroke 2 form
//  36 short entry (type 4) / guide option 1 (types 1-3)
//  38 short crossing element (type 4) / guide option 2 (types 1-3)
//  40 (8 bytes)  48 float length  52 float form width  56 float offset
//  60 short side  62 short mark type
struct SeamMarkBlock {
  geometry::PointF stroke1[2] = {};
  geometry::PointF stroke2[2] = {};
  int16_t form1 = 0;  // 0 no stroke 1, 1 a single line, 2 and 3 widened forms
  int16_t form2 = 0;
  int16_t entry = 0;    // type 4: the entry the mark stands at; 1-3: guide option 1
  int16_t element = 0;  // type 4: the base element that crosses the seam; 1-3: guide option 2
  std::array<uint8_t, 8> spare40{};
  float length = 0;      // below 0.001 or longer than the way to the corner: that way
  float formWidth = 0;   // width of the widened forms
  float offset = 0;      // distance from the seam line at which the stroke starts
  int16_t side = 0;      // the corner item's side when the mark was set
  int16_t markType = 0;  // 1..4; anything else makes no mark
};

// Mark types: 1 and 2 strokes toward the pattern corner along the edges
// (2 doubles its one stroke), 3 along the seam lines, 4 a notch where an
// element crosses the seam.
inline constexpr int16_t kMarkTypeNotch = 4;
// Guide option that makes a stroke follow the pattern edge even where the
// entry has a corner line.
inline constexpr int16_t kGuideAlongEdge = 2;

// One seam-allowance record.
struct SeamAllowanceRecord {
  int16_t size = 0;
  int16_t colour = 0;
  int16_t count = 0;
  int16_t edge[kSeamEntriesMax] = {};
  int16_t seamLine[kSeamEntriesMax] = {};
  int16_t cornerLine[kSeamEntriesMax] = {};
  int16_t cornerLine2[kSeamEntriesMax] = {};
  int16_t cornerMark[kSeamEntriesMax] = {};
  int16_t widthLabel[kSeamEntriesMax][2] = {};
  int16_t direction[kSeamEntriesMax] = {};
  float width[kSeamEntriesMax][2] = {};
  SeamCornerItem corner[kSeamEntriesMax];
  int16_t notchMark[kSeamNotchSlots] = {};
  int16_t cornerLine3[kSeamEntriesMax] = {};

  // A cleared record: every byte of its image zero.
  void Clear();
  // The count as the record's loops use it: 0 unless 1..100.
  int Entries() const { return count >= 1 && count <= kSeamEntriesMax ? count : 0; }
  // Entry i - 1, the last entry for i = 0.
  int Previous(int i) const { return i > 0 ? i - 1 : Entries() - 1; }
  // An entry index read from a stored field (a mark's entry, a partner
  // entry): itself when it names an entry of this record, else -1.
  int EntryOf(int16_t stored) const { return stored >= 0 && stored < Entries() ? stored : -1; }
  // Whether any generated element is named: a seam line, corner line, corner
  // mark or width label of an entry, or any notch-mark position.
  bool HoldsGenerated() const;
};

// The record image <-> struct, field by field. The decoder reads a count
// outside 1..100 as 0 and clears every entry position at or past the count
// (the notch-mark column is read whole); the encoder writes such a count as 0.
void SeamRecordDecode(const uint8_t* image, SeamAllowanceRecord& out);
void SeamRecordEncode(const SeamAllowanceRecord& record, uint8_t* image);
void SeamCornerItemDecode(const uint8_t* bytes, SeamCornerItem& out);
void SeamCornerItemEncode(const SeamCornerItem& item, uint8_t* bytes);
void SeamMarkBlockDecode(const uint8_t* bytes, SeamMarkBlock& out);
void SeamMarkBlockEncode(const SeamMarkBlock& block, uint8_t* bytes);
// A mark element's body as the element store hands it out (16 floats).
void SeamMarkBlockFromFloats(const float* body, SeamMarkBlock& out);
void SeamMarkBlockToFloats(const SeamMarkBlock& block, float* body);

// The program's one current seam record and the tables around it.
struct SeamWorkRecord {
  SeamAllowanceRecord record;
  // Keeps the work record across calls that load other records into it.
  SeamAllowanceRecord saveCopy;
  // One mark block per entry, filled from the corner-mark settings and
  // cleared before and after a creation.
  SeamMarkBlock markTable[kSeamEntriesMax];
  // The block through which one mark is computed and stored.
  SeamMarkBlock currentMark;
  // Where the base-size notch mark of the last entry write went, so that
  // its copies in the other sizes find their master; -1 none.
  int16_t lastNotchSlot = -1;
  // The width of every entry made by the fixed-width creation, and of an
  // entry the follow-up inserts without measurable widths.
  float currentSeamWidth = 0;
  // The turning sense of the work record's chain of edges (+1, -1), or 0
  // while it has not been worked out for the record; generation offsets to
  // the other side for -1.
  int16_t turningSense = 0;
};
SeamWorkRecord& SeamWork();
// Everything back to start (tests).
void SeamWorkReset();

// Copies entry `from` of `r` to entry `to`: edge, seam line, width labels,
// direction and widths, with the generated columns (corner lines, corner
// mark) when `generated` and the corner item when `corner`.
void SeamEntryColumnsCopy(SeamAllowanceRecord& r, int from, int to, bool generated, bool corner);

// Loads stored record `record` of work file 1 (or of work file 2 for a
// negative number) into `out`. false, with `out` cleared, when it is not a
// live seam-allowance record.
bool SeamRecordRead(int16_t record, SeamAllowanceRecord& out);
// As SeamRecordRead into the work record (left unchanged on failure).
bool SeamRecordLoad(int16_t record);

// Rewrites stored record `record` of work file 1 from `r` as it stands (no
// checks) and puts its rows back into the index. false when `record` is no
// live seam-allowance record.
bool SeamRecordWrite(int16_t record, const SeamAllowanceRecord& r);

// Modes of SeamRecordStore.
enum SeamStoreMode : int16_t {
  kSeamStoreNew = 1,     // a new record from the work record
  kSeamStoreUpdate = 0,  // check and rewrite stored record `record` from the work record
  kSeamStoreCheck = -1,  // check and rewrite stored record `record` as it is stored
};

// Writes record `r` to work file 1. New: stores it as a new element and
// marks its edges and generated elements; returns the new number, the given
// number when the record holds no generated element (nothing stored), or 0
// when the store refused it (element limit: nothing is marked). Update and
// check: drops generated numbers that no longer name an element of their
// kind (from `r` too for update), repairs the owner fields of the others and
// rewrites the record, or deletes it (returning 0) when nothing generated is
// left; check works on the stored record and leaves `r` as it was. Record 0
// returns 0. Every stored record's references are put back into the index.
int16_t SeamRecordStore(int16_t mode, int16_t record, SeamAllowanceRecord& r);

}  // namespace seams
