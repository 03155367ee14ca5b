// See check_sheet_items.h.
#include "grading/check_sheet_items.h"

#include <cstring>

#include "store/le_codec.h"

namespace grading {

namespace {

// Moves four kinds of check item between structs and fixed byte records, and fills a record with a
// kind's defaults. Each kind has one field list of offsets, run with a reader by its Get function
// and with a writer by its Put function, so both directions share one layout. The template
// function settles the kind, clears the record and then puts the defaults in; the clearing has to
// come first because the field lists do not cover the whole record.
template <typename Io, typename R>
void DistFields(Io&& io, R& r) {
  io.Short(0, r.mode);
  io.Bytes(2, r.first, kElementNameBytes);
  io.Bytes(8, r.second, kElementNameBytes);
  io.Short(14, r.firstEnd);
  io.Short(16, r.secondEnd);
  io.Float(18, r.factor);
}

// The list starts at byte 2, so neither direction handles the two bytes before the formula.
template <typename Io, typename R>
void FormFields(Io&& io, R& r) {
  io.Bytes(2, r.formula, kFormulaBytes);
}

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
  // The names sit 6 bytes apart, at 2, 8 and 14, and the three shorts follow at 20.
  for (int k = 0; k < 3; ++k) io.Bytes(2 + 6 * k, r.seams[k], kElementNameBytes);
  io.Shorts(20, r.seamEnds, 3);
  for (int k = 0; k < 5; ++k) io.Bytes(26 + 10 * k, r.secondPositions[k], 10);
  // The block above ends at 76, where this one starts; this one ends at 76 + 5 * 10 = 126, where
  // the floats begin.
  for (int k = 0; k < 5; ++k) io.Bytes(76 + 10 * k, r.positions[k], 10);
  io.Floats(126, r.parameters, 2);
  io.Short(134, r.style);
  io.Short(136, r.labelDirection);
}

}  // namespace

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
void SeamItemCountsPut(int16_t widths, int16_t corners, uint8_t* record) {
  store::LeShortPut(record, widths);
  // The second count sits at byte 254, so the record must hold at least 256 bytes.
  store::LeShortPut(record + 254, corners);
}

void CheckSheetItemTemplate(int16_t mode, int16_t* kind, int16_t* computeFlag, char* name,
                            char* tag, uint8_t* record) {
  // The name, tag and computeFlag pointers may be null; kind may not, as it is read in both modes.
  if (mode == kTemplateNew) {
    if (name != nullptr) std::memset(name, ' ', kCheckNameBytes);
    if (tag != nullptr) std::memset(tag, ' ', kCheckTagBytes);
    if (computeFlag != nullptr) *computeFlag = 1;
    if (*kind == kItemNewKind) *kind = kItemInput;
  }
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
    // Kinds without a case keep the all-zero record.
    default: break;
  }
}

}  // namespace grading
