// The pattern-variable records and their list control block as the pattern file keeps them.
#include "store/environment/var_records.h"

#include <algorithm>

namespace store {

VarListControl VarListControlRead(const uint8_t* bytes) {
  VarListControl c;
  VarListControlFields(LeFieldReader{bytes}, c);
  for (int16_t& n : c.count) n = std::clamp<int16_t>(n, 0, kVarRecordsPerList);
  if (c.current < 1 || c.current > kVarLists) c.current = 1;
  if (c.baseSize < 1 || c.baseSize > kVarSizeMax) c.baseSize = 0;
  for (int16_t& row : c.firstRow) row = std::max<int16_t>(row, 1);
  return c;
}

void VarListControlWrite(const VarListControl& c, uint8_t* bytes) {
  VarListControlFields(LeFieldWriter{bytes}, c);
}

VarRecord VarRecordRead(int list, int index) {
  VarRecord r;
  // The kind sits at offset 0 and is filled first, so the fields can branch on it; members of the
  // layout not taken keep their defaults.
  VarRecordFields(LeFieldReader{VarTablesGet().records[list - 1][index - 1]}, r);
  return r;
}

void VarRecordWrite(int list, int index, const VarRecord& r) {
  uint8_t* bytes = VarTablesGet().records[list - 1][index - 1];
  std::fill(bytes, bytes + kVarRecordBytes, 0);
  // For kind 7 or 8 the text takes bytes 28 to 57, so links, choices and mark state set in r are
  // not stored.
  VarRecordFields(LeFieldWriter{bytes}, r);
}

// Reading passes through the corrections while VarControlSet stores its argument as given, so a
// read followed by a set writes the corrected values back.
VarListControl VarControlGet() { return VarListControlRead(VarTablesGet().header); }
void VarControlSet(const VarListControl& c) { VarListControlWrite(c, VarTablesGet().header); }

}  // namespace store
