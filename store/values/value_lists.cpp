// Lists, counts, numbers and strings on the value heap. Lists hold the
// handles of their items in consecutive records; a list made last can grow in
// place at the top, any other list is copied to the top before it grows.
#include "store/values/value_lists.h"

#include <cstring>
#include <vector>

#include "store/files/le_codec.h"
#include "store/values/value_record_modes.h"

namespace store {

namespace {

// ValueListBuild folds its values into the accumulated list eleven at a time.
constexpr int kBuildSlots = 11;

struct BuildState {
  ValueHandle accumulated;
  ValueHandle slots[kBuildSlots];
  int count = 0;
};

BuildState build;

// The item records of a list, read in one run (empty for a list of none).
std::vector<uint8_t> ListRecords(ValueHandle list) {
  std::vector<uint8_t> recs;
  if (list.count <= 0) return recs;
  recs.resize(static_cast<size_t>(list.count) * kValueRecordBytes);
  uint16_t first = list.first;
  ValueRecordIo(kRecordsRead, first, 1, recs.data(), list.count);
  return recs;
}

void PushHandle(std::vector<uint8_t>& recs, ValueHandle h) {
  const ValueRecord r = ValueRecordFromHandle(h);
  recs.insert(recs.end(), r.begin(), r.end());
}

// What a value contributes to a list: its items when it is a list, else its
// own handle; nothing for the empty value.
void PushItems(std::vector<uint8_t>& recs, ValueHandle v) {
  if (ValueIsEmpty(v)) return;
  if (v.kind == kValueList) {
    const std::vector<uint8_t> items = ListRecords(v);
    recs.insert(recs.end(), items.begin(), items.end());
  } else {
    PushHandle(recs, v);
  }
}

int ItemCount(const std::vector<uint8_t>& recs) {
  return static_cast<int>(recs.size() / kValueRecordBytes);
}

// A list of the records appended at the top; the empty value when the list
// would be longer than a count can say or the heap refuses it.
ValueHandle AppendList(const std::vector<uint8_t>& recs) {
  const int n = ItemCount(recs);
  if (n > INT16_MAX) return ValueEmpty();
  if (n == 0) {
    ValueHandle h;
    h.kind = kValueList;
    return h;
  }
  return ValueAppend(kValueList, 0, static_cast<int16_t>(n), recs.data(), n);
}

// The in-place rule shared by the two appends: `a` (any value) followed by
// the records of `extra`.
ValueHandle AppendToValue(ValueHandle a, const std::vector<uint8_t>& extra) {
  const int extraItems = ItemCount(extra);
  if (a.kind == kValueList && a.count > 0 &&
      static_cast<uint32_t>(a.first) + static_cast<uint32_t>(a.count) - 1 == ValueHeapTop()) {
    // The list lies at the top: its new items go right after it.
    if (a.count + extraItems > INT16_MAX) return ValueEmpty();
    if (extraItems == 0) return a;
    uint16_t first = 0;
    if (ValueRecordIo(kRecordsAppend, first, 1, const_cast<uint8_t*>(extra.data()), extraItems) !=
        0)
      return ValueEmpty();
    a.count = static_cast<int16_t>(a.count + extraItems);
    return a;
  }
  std::vector<uint8_t> recs;
  if (a.kind == kValueList)
    PushItems(recs, a);
  else if (!ValueIsEmpty(a))
    PushHandle(recs, a);
  recs.insert(recs.end(), extra.begin(), extra.end());
  return AppendList(recs);
}

// The first item of a value: a list stands for its first item.
ValueHandle FirstItem(ValueHandle v) { return ValueListItems(v, 1, 1); }

}  // namespace

ValueHandle ValueListCombine(ValueHandle v1, ValueHandle v2, ValueHandle v3, ValueHandle v4,
                             ValueHandle v5, ValueHandle v6, ValueHandle v7, ValueHandle v8,
                             ValueHandle v9, ValueHandle v10, ValueHandle v11, ValueHandle v12) {
  const ValueHandle values[12] = {v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12};
  std::vector<uint8_t> recs;
  for (const ValueHandle& v : values) PushItems(recs, v);
  return AppendList(recs);
}

ValueHandle ValueListItems(ValueHandle v, int i, int j) {
  if (i > j) return ValueEmpty();
  if (v.kind != kValueList) return (i == 1 || j == 1) ? v : ValueEmpty();
  // Only items the list holds: records past its count belong to other values.
  if (i < 1 || j > v.count) return ValueEmpty();
  const int n = j - i + 1;
  std::vector<uint8_t> recs(static_cast<size_t>(n) * kValueRecordBytes);
  uint16_t first = v.first;
  if (ValueRecordIo(kRecordsRead, first, i, recs.data(), n) != 0) return ValueEmpty();
  if (n == 1) return ValueRecordToHandle(recs.data());
  return AppendList(recs);
}

std::vector<ValueHandle> ValueListHandles(ValueHandle v) {
  std::vector<ValueHandle> out;
  if (ValueIsEmpty(v)) return out;
  if (v.kind != kValueList) {
    out.push_back(v);
    return out;
  }
  if (v.count < 1) return out;
  std::vector<uint8_t> recs(static_cast<size_t>(v.count) * kValueRecordBytes);
  uint16_t first = v.first;
  if (ValueRecordIo(kRecordsRead, first, 1, recs.data(), v.count) != 0) return out;
  out.reserve(static_cast<size_t>(v.count));
  for (int k = 0; k < v.count; ++k)
    out.push_back(ValueRecordToHandle(recs.data() + static_cast<size_t>(k) * kValueRecordBytes));
  return out;
}

ValueHandle ValueListAppend(ValueHandle a, ValueHandle b) {
  if (ValueIsEmpty(a)) return b;
  if (ValueIsEmpty(b)) return a;
  std::vector<uint8_t> extra;
  PushItems(extra, b);
  return AppendToValue(a, extra);
}

ValueHandle ValueListAppendArray(ValueHandle v, const ValueHandle* handles, int n) {
  if (n < 1) return v;
  std::vector<uint8_t> extra;
  for (int k = 0; k < n; ++k) PushHandle(extra, handles[k]);
  return AppendToValue(v, extra);
}

int16_t ValueListBuild(int16_t mode, ValueHandle& handle) {
  auto fold = [] {
    const ValueHandle* s = build.slots;
    build.accumulated = ValueListCombine(build.accumulated, s[0], s[1], s[2], s[3], s[4], s[5],
                                         s[6], s[7], s[8], s[9], s[10]);
  };
  switch (mode) {
    case 1: build = BuildState{}; break;
    case 2:
      build.slots[build.count++] = handle;
      if (build.count == kBuildSlots) {
        fold();
        for (ValueHandle& s : build.slots) s = ValueEmpty();
        build.count = 0;
      }
      break;
    case 3:
      fold();
      handle = build.accumulated;
      break;
    default: break;
  }
  return 0;
}

int16_t ValueCount(ValueHandle v) {
  if (ValueIsEmpty(v)) return 0;
  if (v.kind == kValueList) return v.count < 0 ? 0 : v.count;
  return 1;
}

int16_t ValueKindGet(ValueHandle v) { return v.kind; }

ValueHandle ValueNumberMake(float x) {
  const ValueRecord r = ValueRecordFromPoint(x, 0.0f);
  return ValueAppend(kValueNumber, 0, 0, r.data(), 1);
}

float ValueNumberGet(ValueHandle v) {
  const ValueHandle item = FirstItem(v);
  if (item.kind != kValueNumber) return 0.0f;
  ValueRecord r{};
  uint16_t first = item.first;
  if (ValueRecordIo(kRecordsRead, first, 1, r.data(), 1) != 0) return 0.0f;
  return ValueRecordFloat(r.data(), 0);
}

ValueHandle ValueStringMake(const char* text, int length) {
  if (length <= 0 || length > INT16_MAX || text == nullptr) return ValueEmpty();
  const int n = (length - 1) / 8 + 1;
  // Only the text's own bytes are read; the rest of the last record is zero.
  std::vector<uint8_t> recs(static_cast<size_t>(n) * kValueRecordBytes, 0);
  std::memcpy(recs.data(), text, static_cast<size_t>(length));
  return ValueAppend(kValueString, 0, static_cast<int16_t>(length), recs.data(), n);
}

int16_t ValueStringGet(ValueHandle v, char* buffer, int16_t& length) {
  length = 0;
  const ValueHandle item = FirstItem(v);
  if (item.kind != kValueString || item.count < 1 || item.count > 255) return 1;
  uint8_t recs[256] = {};
  const int n = (item.count - 1) / 8 + 1;
  uint16_t first = item.first;
  if (ValueRecordIo(kRecordsRead, first, 1, recs, n) != 0) return 1;
  int16_t k = 0;
  while (k < item.count && recs[k] != 0) {
    buffer[k] = static_cast<char>(recs[k]);
    ++k;
  }
  buffer[k] = '\0';
  length = k;
  return 0;
}

int16_t ValueElementRef(ValueHandle v, int16_t& workFile, int16_t& element) {
  const ValueHandle item = FirstItem(v);
  workFile = item.tag;
  element = 0;
  if (item.kind != kValueElementRef) return 0;
  ValueRecord r{};
  uint16_t first = item.first;
  if (ValueRecordIo(kRecordsRead, first, 1, r.data(), 1) != 0) return 1;
  element = ValueRecordShort(r.data(), 3);  // kind, screen x, screen y, element
  return 0;
}

void ValueListsReset() { build = BuildState{}; }

}  // namespace store
