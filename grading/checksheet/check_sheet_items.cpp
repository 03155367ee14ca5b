// What a check-sheet item measures.
#include "grading/checksheet/check_sheet_items.h"

#include <algorithm>
#include <cstring>

#include "store/files/le_codec.h"

namespace grading {

namespace {

// Translates check-sheet item records between their fixed byte layout and structs, supplies the
// defaults of each kind, and edits the width and corner lists of a seam item. Each field template
// states its offsets once and serves both directions: with LeFieldReader it fills the struct, with
// LeFieldWriter it writes the record. The list functions change only the struct, so a caller gets
// the item, edits it and puts it back. CheckSheetItemTemplate zeroes the record first and then
// puts a struct holding the defaults over it.
template <typename Io, typename R>
void DistFields(Io&& io, R& r) {
  io.Short(0, r.mode);
  io.Bytes(2, r.first, kElementNameBytes);
  io.Bytes(8, r.second, kElementNameBytes);
  io.Short(14, r.firstEnd);
  io.Short(16, r.secondEnd);
  io.Float(18, r.factor);
}

template <typename Io, typename R>
void FormFields(Io&& io, R& r) {
  // Bytes 0 and 1 have no field in the struct, so FormItemPut leaves them as they are.
  io.Bytes(2, r.formula, kFormulaBytes);
}

// The struct covers bytes 0 to 31 only; ModifyItemPut leaves the rest of the record untouched.
template <typename Io, typename R>
void ModifyFields(Io&& io, R& r) {
  io.Short(0, r.mode);
  io.Bytes(2, r.target, sizeof r.target);
  io.Bytes(12, r.element, kElementNameBytes);
  io.Short(18, r.end);
  io.Short(20, r.guide);
  io.Bytes(22, r.second, kElementNameBytes);
  io.Short(28, r.secondEnd);
  io.Short(30, r.recompute);
}

template <typename Io, typename R>
void NotchFields(Io&& io, R& r) {
  io.Short(0, r.mode);
  for (int k = 0; k < 3; ++k) io.Bytes(2 + 6 * k, r.seams[k], kElementNameBytes);
  io.Shorts(20, r.seamEnds, 3);
  // Five texts of 10 bytes lie back to back, so this block runs from 26 to 75 and the next one
  // starts at 76.
  for (int k = 0; k < 5; ++k) io.Bytes(26 + 10 * k, r.secondPositions[k], 10);
  for (int k = 0; k < 5; ++k) io.Bytes(76 + 10 * k, r.positions[k], 10);
  io.Floats(126, r.parameters, 2);
  io.Short(134, r.style);
  io.Short(136, r.labelDirection);
}

// Every list has room for its maximum, whatever the counts say. The offsets depend on those
// maxima: 18 names of 6 bytes from 2 end at 110, where the neighbours begin. Raising a maximum
// without moving the later offsets would make the blocks overlap.
template <typename Io, typename R>
void SeamFields(Io&& io, R& r) {
  io.Short(0, r.widthCount);
  for (int k = 0; k < kSeamWidthsMax; ++k) io.Bytes(2 + 6 * k, r.widthNames[k], kElementNameBytes);
  io.Shorts(110, r.widthNeighbours, kSeamWidthsMax);
  io.Shorts(146, r.widthEnds, kSeamWidthsMax);
  io.Floats(182, r.widths, kSeamWidthsMax);
  io.Short(254, r.cornerCount);
  io.Shorts(256, r.cornerTypes, kSeamCornersMax);
  for (int k = 0; k < kSeamCornersMax; ++k)
    io.Bytes(280 + 6 * k, r.cornerNames[k], kElementNameBytes);
  io.Shorts(352, r.cornerNeighbours, kSeamCornersMax);
  io.Shorts(376, r.cornerEnds, kSeamCornersMax);
  io.Floats(400, r.cornerParameters, kSeamCornersMax);
  for (int k = 0; k < kSeamCornersMax; ++k)
    io.Bytes(448 + 6 * k, r.cornerSeconds[k], kElementNameBytes);
  io.Shorts(520, r.cornerSecondNeighbours, kSeamCornersMax);
  io.Shorts(544, r.cornerSecondEnds, kSeamCornersMax);
  io.Shorts(568, r.cornerShapes, kSeamCornersMax);
  // Written as one run of 36 floats, three per corner, so those of corner k start at 592 + 12 * k.
  // The run ends at 736, the size of the record.
  io.Floats(592, &r.cornerShapeValues[0][0], 3 * kSeamCornersMax);
}

// Corner types whose parameter has a default of its own.
constexpr int16_t kCornerAngled = 1;
constexpr int16_t kCornerSquared = 3;

}  // namespace

SeamItem SeamItemGet(const uint8_t* record) {
  SeamItem s;
  SeamFields(store::LeFieldReader{record}, s);
  // The counts serve as loop bounds and array indexes later, so a record's 30 widths become 18 and
  // a negative count 0.
  s.widthCount = std::clamp<int16_t>(s.widthCount, 0, kSeamWidthsMax);
  s.cornerCount = std::clamp<int16_t>(s.cornerCount, 0, kSeamCornersMax);
  return s;
}
// Entries beyond the counts are written too, which is why SeamEntriesDelete zeroes the slots it
// frees.
void SeamItemPut(const SeamItem& item, uint8_t* record) {
  SeamFields(store::LeFieldWriter{record}, item);
}

bool SeamWidthAdd(SeamItem& item) {
  if (item.widthCount >= kSeamWidthsMax) return false;
  // The old count is the index of the new entry: with 3 entries, slot 3 is filled and the count
  // becomes 4.
  const int k = item.widthCount++;
  std::memset(item.widthNames[k], ' ', kElementNameBytes);
  item.widthNeighbours[k] = 0;
  item.widthEnds[k] = kEndTop;
  item.widths[k] = 1.0f;
  return true;
}

bool SeamCornerAdd(SeamItem& item) {
  if (item.cornerCount >= kSeamCornersMax) return false;
  const int k = item.cornerCount++;
  // Every field of the slot is set, so nothing from earlier use of it can show through.
  std::memset(item.cornerNames[k], ' ', kElementNameBytes);
  std::memset(item.cornerSeconds[k], ' ', kElementNameBytes);
  item.cornerTypes[k] = 0;
  item.cornerNeighbours[k] = item.cornerSecondNeighbours[k] = 0;
  item.cornerEnds[k] = item.cornerSecondEnds[k] = kEndTop;
  item.cornerParameters[k] = 0.0f;
  item.cornerShapes[k] = 0;
  item.cornerShapeValues[k][0] = 0.0f;
  item.cornerShapeValues[k][1] = 0.2f;
  item.cornerShapeValues[k][2] = 0.0f;
  return true;
}

// A null mark array means that nothing in that list is deleted. A non-null one must have at least
// as many entries as the list's count.
void SeamEntriesDelete(SeamItem& item, const bool* widthMarks, const bool* cornerMarks) {
  bool any = false;
  for (int k = 0; k < item.widthCount; ++k) any = any || (widthMarks != nullptr && widthMarks[k]);
  for (int k = 0; k < item.cornerCount; ++k)
    any = any || (cornerMarks != nullptr && cornerMarks[k]);
  // With nothing marked the item stays exactly as it was, including the slots past the counts.
  if (!any) return;
  // The entries and counts are read from this copy while the item itself is being rewritten.
  const SeamItem old = item;
  int16_t w = 0;
  // Kept entries move down to w. With entries 0, 1, 2 and 1 marked, 0 stays, 2 goes to slot 1 and
  // w ends at 2; slots 2 to 17 are then zeroed.
  for (int k = 0; k < old.widthCount; ++k) {
    if (widthMarks != nullptr && widthMarks[k]) continue;
    std::memcpy(item.widthNames[w], old.widthNames[k], kElementNameBytes);
    item.widthNeighbours[w] = old.widthNeighbours[k];
    item.widthEnds[w] = old.widthEnds[k];
    item.widths[w] = old.widths[k];
    ++w;
  }
  for (int k = w; k < kSeamWidthsMax; ++k) {
    std::memset(item.widthNames[k], 0, kElementNameBytes);
    item.widthNeighbours[k] = item.widthEnds[k] = 0;
    item.widths[k] = 0.0f;
  }
  item.widthCount = w;
  int16_t c = 0;
  // A field added to the corners must be copied here and zeroed below, or a moved corner would
  // keep the value of the one it replaced.
  for (int k = 0; k < old.cornerCount; ++k) {
    if (cornerMarks != nullptr && cornerMarks[k]) continue;
    std::memcpy(item.cornerNames[c], old.cornerNames[k], kElementNameBytes);
    std::memcpy(item.cornerSeconds[c], old.cornerSeconds[k], kElementNameBytes);
    item.cornerTypes[c] = old.cornerTypes[k];
    item.cornerNeighbours[c] = old.cornerNeighbours[k];
    item.cornerEnds[c] = old.cornerEnds[k];
    item.cornerParameters[c] = old.cornerParameters[k];
    item.cornerSecondNeighbours[c] = old.cornerSecondNeighbours[k];
    item.cornerSecondEnds[c] = old.cornerSecondEnds[k];
    item.cornerShapes[c] = old.cornerShapes[k];
    std::memcpy(item.cornerShapeValues[c], old.cornerShapeValues[k],
                sizeof item.cornerShapeValues[c]);
    ++c;
  }
  for (int k = c; k < kSeamCornersMax; ++k) {
    std::memset(item.cornerNames[k], 0, kElementNameBytes);
    std::memset(item.cornerSeconds[k], 0, kElementNameBytes);
    item.cornerTypes[k] = item.cornerNeighbours[k] = item.cornerEnds[k] = 0;
    item.cornerSecondNeighbours[k] = item.cornerSecondEnds[k] = item.cornerShapes[k] = 0;
    item.cornerParameters[k] = 0.0f;
    std::memset(item.cornerShapeValues[k], 0, sizeof item.cornerShapeValues[k]);
  }
  item.cornerCount = c;
}

// The corner is 0-based and checked against the array size, not the corner count. A parameter
// entered earlier is overwritten: type 1 gives 0.5, type 3 gives 90, others 0.
void SeamCornerTypeSet(SeamItem& item, int corner, int16_t type) {
  if (corner < 0 || corner >= kSeamCornersMax) return;
  item.cornerTypes[corner] = type;
  item.cornerParameters[corner] = type == kCornerAngled    ? 0.5f
                                  : type == kCornerSquared ? 90.0f
                                                           : 0.0f;
}

// Values are taken as they stand, without the range limits that SeamItemGet puts on its counts.
DistItem DistItemGet(const uint8_t* record) {
  DistItem d;
  DistFields(store::LeFieldReader{record}, d);
  return d;
}
void DistItemPut(const DistItem& item, uint8_t* record) {
  DistFields(store::LeFieldWriter{record}, item);
}
FormItem FormItemGet(const uint8_t* record) {
  FormItem f;
  FormFields(store::LeFieldReader{record}, f);
  return f;
}
void FormItemPut(const FormItem& item, uint8_t* record) {
  FormFields(store::LeFieldWriter{record}, item);
}
ModifyItem ModifyItemGet(const uint8_t* record) {
  ModifyItem m;
  ModifyFields(store::LeFieldReader{record}, m);
  return m;
}
void ModifyItemPut(const ModifyItem& item, uint8_t* record) {
  ModifyFields(store::LeFieldWriter{record}, item);
}
NotchItem NotchItemGet(const uint8_t* record) {
  NotchItem n;
  NotchFields(store::LeFieldReader{record}, n);
  return n;
}
void NotchItemPut(const NotchItem& item, uint8_t* record) {
  NotchFields(store::LeFieldWriter{record}, item);
}
// Offsets 0 and 254 repeat those in SeamFields and must change together with them. Nothing but the
// two counts is written.
void SeamItemCountsPut(int16_t widths, int16_t corners, uint8_t* record) {
  store::LeShortPut(record, widths);
  store::LeShortPut(record + 254, corners);
}

void CheckSheetItemTemplate(int16_t mode, int16_t* kind, int16_t* computeFlag, char* name,
                            char* tag, uint8_t* record) {
  // Name, tag and flag may be null when the caller has none to prepare; kind and record are used
  // in every mode and may not.
  if (mode == kTemplateNew) {
    if (name != nullptr) std::memset(name, ' ', kCheckNameBytes);
    if (tag != nullptr) std::memset(tag, ' ', kCheckTagBytes);
    if (computeFlag != nullptr) *computeFlag = 1;
    // The caller's kind is changed as well, and this has to happen before the switch reads it.
    if (*kind == kItemNewKind) *kind = kItemInput;
  }
  // The structs may cover only the front of the record, 22 bytes for a distance, so data of a
  // former kind would otherwise remain behind them.
  std::memset(record, 0, kCheckItemBytes);
  switch (*kind) {
    case kItemDist: {
      DistItem d;
      d.mode = kDistHorizontal;
      d.firstEnd = d.secondEnd = kEndTop;
      d.factor = 1.0f;
      DistItemPut(d, record);
      break;
    }
    case kItemModify: {
      ModifyItem m;
      m.mode = 1;
      m.end = kEndTop;
      m.guide = 2;
      ModifyItemPut(m, record);
      break;
    }
    case kItemNotch: {
      NotchItem n;
      n.mode = 1;
      for (int16_t& e : n.seamEnds) e = kEndBottom;
      n.parameters[0] = 0.5f;
      n.parameters[1] = 1.0f;
      n.style = 2;
      n.labelDirection = 2;
      NotchItemPut(n, record);
      break;
    }
    case kItemSeam: SeamItemCountsPut(0, 0, record); break;
    // Input, element and formula items have no defaults beyond the zeroed record.
    default: break;
  }
}

}  // namespace grading
