// The pattern information block: codec and PatternInfoAccess (see
// pattern_info.h). Reads the current drawing size from the display's drawing
// attributes (display/draw_attrs.h) for patterns that recorded no base size.
#include "files/pattern_info.h"

#include <cstring>

#include "store/drawing_attributes.h"
#include "files/file_ops.h"
#include "store/file_io.h"
#include "store/le_codec.h"

namespace files {

namespace {

// Block layout (offsets from the block's start):
//     0   20  head: short 1, short 0, size-table number, layer flag, zeros
//    20  192  information record (below)
//   212    8  not used
//   220   80  ten layer names of 8 bytes
//   300  320  not used
//   620   40  ten layer colours, 32-bit COLORREF
constexpr int kRecordAt = 20;
constexpr int kNamesAt = 220;
constexpr int kColoursAt = 620;
constexpr uint32_t kColourMax = 0xFFFFFF;
constexpr int16_t kColoursFromVersion = 10010;

// Record layout: offset, width of each field, in the order of the struct.
//   0 name 8 | 8 base size | 10 year | 12 month | 14 day | 16 text 1 (20)
//  36 number | 38 flag word 1 | 40 text 2 (30) | 70 text 3 (14) | 84 text 4 (3)
//  87 unused | 88 text 5 (2) | 90 text 6 (44) | 134 flag word 2 | 136 flag word 3
// 138 text 7 (54)

struct State {
  PatternInfoState info;
  int16_t savedForm = 2;
  int16_t currentForm = 2;
};
State g_state;

void BlankFill(char* p, size_t n) { std::memset(p, ' ', n); }

void NameFromArgument(char out[8], const char* name) {
  BlankFill(out, 8);
  if (name != nullptr) std::memcpy(out, name, strnlen(name, 8));
}

std::string PathOf(int16_t form, const char* folder, const char* name) {
  return FilePathMake(folder, name, form == kFormTwoPart ? ".pa2" : ".pan");
}

int16_t DrawingSizeMinusTwo() { return static_cast<int16_t>(store::DrawAttrsCurrent().size - 2); }

}  // namespace

PatternInfoState& PatternInfo() { return g_state.info; }
int16_t& SavedFileForm() { return g_state.savedForm; }
int16_t& CurrentFileForm() { return g_state.currentForm; }
void PatternInfoReset() { g_state = State{}; }

void PatternInfoRecordEncode(const PatternInfoRecord& r, uint8_t out[kPatternInfoRecordBytes]) {
  std::memset(out, 0, kPatternInfoRecordBytes);
  std::memcpy(out + 0, r.name, 8);
  store::LeShortPut(out + 8, r.baseSize);
  store::LeShortPut(out + 10, r.year);
  store::LeShortPut(out + 12, r.month);
  store::LeShortPut(out + 14, r.day);
  std::memcpy(out + 16, r.text1, 20);
  store::LeShortPut(out + 36, r.number);
  store::LeShortPut(out + 38, static_cast<int16_t>(r.flags1));
  std::memcpy(out + 40, r.text2, 30);
  std::memcpy(out + 70, r.text3, 14);
  std::memcpy(out + 84, r.text4, 3);
  out[87] = r.unused87;
  std::memcpy(out + 88, r.text5, 2);
  std::memcpy(out + 90, r.text6, 44);
  store::LeShortPut(out + 134, static_cast<int16_t>(r.flags2));
  store::LeShortPut(out + 136, static_cast<int16_t>(r.flags3));
  std::memcpy(out + 138, r.text7, 54);
}

void PatternInfoRecordDecode(const uint8_t in[kPatternInfoRecordBytes], PatternInfoRecord& r) {
  std::memcpy(r.name, in + 0, 8);
  r.baseSize = store::LeShortGet(in + 8);
  r.year = store::LeShortGet(in + 10);
  r.month = store::LeShortGet(in + 12);
  r.day = store::LeShortGet(in + 14);
  std::memcpy(r.text1, in + 16, 20);
  r.number = store::LeShortGet(in + 36);
  r.flags1 = static_cast<uint16_t>(store::LeShortGet(in + 38));
  std::memcpy(r.text2, in + 40, 30);
  std::memcpy(r.text3, in + 70, 14);
  std::memcpy(r.text4, in + 84, 3);
  r.unused87 = in[87];
  std::memcpy(r.text5, in + 88, 2);
  std::memcpy(r.text6, in + 90, 44);
  r.flags2 = static_cast<uint16_t>(store::LeShortGet(in + 134));
  r.flags3 = static_cast<uint16_t>(store::LeShortGet(in + 136));
  std::memcpy(r.text7, in + 138, 54);
}

void PatternInfoBlockEncode(const PatternInfoRecord& record, int16_t sizeTableNumber,
                            const char names[kLayerCount][kLayerNameBytes],
                            const uint32_t colours[kLayerCount], uint8_t out[kPatternInfoBytes]) {
  std::memset(out, 0, kPatternInfoBytes);
  store::LeShortPut(out + 0, 1);
  store::LeShortPut(out + 2, 0);
  store::LeShortPut(out + 4, sizeTableNumber);
  store::LeShortPut(out + 6, 1);
  PatternInfoRecordEncode(record, out + kRecordAt);
  for (int i = 0; i < kLayerCount; ++i) {
    std::memcpy(out + kNamesAt + i * kLayerNameBytes, names[i], kLayerNameBytes);
    store::LeLongPut(out + kColoursAt + i * 4, static_cast<int32_t>(colours[i]));
  }
}

int16_t PatternInfoAccess(int16_t mode, const char* folder, const char* name,
                          PatternInfoRecord* record, const char* writtenAs) {
  PatternInfoState& st = g_state.info;
  const bool reading = mode == kInfoReadAll || mode == kInfoReadRecord;
  const int16_t form = reading ? g_state.currentForm : g_state.savedForm;
  const std::string path =
      PathOf(form, folder, !reading && writtenAs != nullptr ? writtenAs : name);
  st.currentFolder = folder != nullptr ? folder : "";
  st.currentName = name != nullptr ? name : "";
  const int start = form == kFormTwoPart ? 0 : kPatternInfoStartSingle;

  int16_t handle = store::kNoFile;
  int16_t error = 0;
  store::FileOpen(path.c_str(), reading ? 1 : 2, &handle, &error);
  if (error != 0 || handle == store::kNoFile) return error != 0 ? error : 1;
  int16_t status = 0;
  int16_t closeStatus = 0;

  if (reading) {
    // The header (20 bytes at 0, single files) and the block after it in
    // one read: lists read thousands of these.
    int16_t version = 0;
    uint8_t bytes[kPatternInfoStartSingle + kPatternInfoBytes] = {};
    store::FileReadRecord(handle, 0, 0, 1, static_cast<int16_t>(start + kPatternInfoBytes), bytes,
                          &status);
    if (form != kFormTwoPart) version = store::LeShortGet(bytes + 10);
    const uint8_t* block = bytes + start;
    store::FileClose(handle, &closeStatus);
    PatternInfoRecord r;
    PatternInfoRecordDecode(block + kRecordAt, r);
    NameFromArgument(r.name, name);
    if (r.month < 1 || r.day < 1) {
      r.year = r.month = r.day = 0;
      BlankFill(r.name, sizeof r.name);
      BlankFill(r.text1, sizeof r.text1);
      BlankFill(r.text2, sizeof r.text2);
      BlankFill(r.text6, sizeof r.text6);
      BlankFill(r.text7, sizeof r.text7);
    }
    if (r.baseSize > 100)
      st.baseSize = static_cast<int16_t>(r.baseSize / 100);
    else if ((r.flags3 & 0x2) == 0 || r.baseSize == 0)
      st.baseSize = DrawingSizeMinusTwo();
    else
      st.baseSize = r.baseSize;
    const int16_t table = store::LeShortGet(block + 4);
    const int16_t flag = store::LeShortGet(block + 6);
    st.sizeTableNumber = table >= 1 && table <= 100 ? table : 0;
    st.layerFlag = flag == 1 ? 1 : 0;
    if (mode == kInfoReadAll && st.layerFlag == 1) {
      std::memcpy(st.layerNames, block + kNamesAt, sizeof st.layerNames);
      for (uint32_t& c : st.layerColours) c = 0;
      if (version >= kColoursFromVersion) {
        bool bad = false;
        for (int i = 0; i < kLayerCount; ++i) {
          const uint32_t c = static_cast<uint32_t>(store::LeLongGet(block + kColoursAt + i * 4));
          st.layerColours[i] = c;
          if (c == 0 || c > kColourMax) bad = true;
        }
        if (bad)
          for (uint32_t& c : st.layerColours) c = 0;
      }
    }
    if (record != nullptr) *record = r;
    return 0;
  }

  // Writing.
  PatternInfoRecord r;
  if (mode == kInfoWriteRebuilt) {
    PatternInfoRecord& s = st.shared;
    NameFromArgument(s.name, name);
    int16_t weekday = 0;
    DateTodayGet(&s.year, &s.month, &s.day, &weekday);
    std::memset(s.text1, 0, sizeof s.text1);
    std::memset(s.text2, 0, sizeof s.text2);
    std::memset(s.text6, 0, sizeof s.text6);
    std::memset(s.text7, 0, sizeof s.text7);
    s.baseSize = st.baseSize;
    r = s;
  } else {
    if (record != nullptr) {
      record->baseSize = static_cast<int16_t>(st.baseSize * 100);
      r = *record;
    } else {
      r = st.shared;
      r.baseSize = static_cast<int16_t>(st.baseSize * 100);
    }
  }
  st.layerFlag = 1;
  uint8_t block[kPatternInfoBytes];
  PatternInfoBlockEncode(r, st.sizeTableNumber, st.layerNames, st.layerColours, block);
  store::FileWriteRecord(handle, 0, static_cast<int16_t>(start), 1, kPatternInfoBytes, block,
                         &status);
  store::FileClose(handle, &closeStatus);
  return status != 0 || closeStatus != 0 ? 1 : 0;
}

}  // namespace files
