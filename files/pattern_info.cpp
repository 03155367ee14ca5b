// The pattern information block: codec and PatternInfoAccess (see
// pattern_info.h). Reads the current drawing size from the display's drawing
// attributes (display/draw_attrs.h) for patterns that recorded no base size.
#include "files/pattern_info.h"

#include <cstring>

#include "store/environment/drawing_attributes.h"
#include "files/file_ops.h"
#include "store/files/file_io.h"
#include "store/files/le_codec.h"
#include "store/files/work_file.h"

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

namespace {

// The 192-byte pattern information record.
template <typename Io, typename R>
void RecordFields(Io&& io, R& r) {
  io.Bytes(0, r.name, 8);
  io.Short(8, r.baseSize);
  io.Short(10, r.year);
  io.Short(12, r.month);
  io.Short(14, r.day);
  io.Bytes(16, r.text1, 20);
  io.Short(36, r.number);
  io.Short(38, r.flags1);
  io.Bytes(40, r.text2, 30);
  io.Bytes(70, r.text3, 14);
  io.Bytes(84, r.text4, 3);
  io.Byte(87, r.unused87);
  io.Bytes(88, r.text5, 2);
  io.Bytes(90, r.text6, 44);
  io.Short(134, r.flags2);
  io.Short(136, r.flags3);
  io.Bytes(138, r.text7, 54);
}

}  // namespace

void PatternInfoRecordEncode(const PatternInfoRecord& r, uint8_t out[kPatternInfoRecordBytes]) {
  std::memset(out, 0, kPatternInfoRecordBytes);
  RecordFields(store::LeFieldWriter{out}, r);
}

void PatternInfoRecordDecode(const uint8_t in[kPatternInfoRecordBytes], PatternInfoRecord& r) {
  RecordFields(store::LeFieldReader{in}, r);
}

namespace {

// The block around the record: four shorts (1, 0, the size table number,
// the layer flag), the record at 20, the layer names at 220 and the layer
// colours (32-bit) at 620.
template <typename Io, typename H, typename R, typename N, typename C>
void BlockFields(Io&& io, H* head, R& record, N* names, C* colours) {
  io.Shorts(0, head, 4);
  RecordFields(io.At(kRecordAt), record);
  io.Bytes(kNamesAt, &names[0][0], kLayerCount * kLayerNameBytes);
  for (int i = 0; i < kLayerCount; ++i) io.Long(kColoursAt + 4 * i, colours[i]);
}

}  // namespace

void PatternInfoBlockEncode(const PatternInfoRecord& record, int16_t sizeTableNumber,
                            const char names[kLayerCount][kLayerNameBytes],
                            const uint32_t colours[kLayerCount], uint8_t out[kPatternInfoBytes]) {
  std::memset(out, 0, kPatternInfoBytes);
  const int16_t head[4] = {1, 0, sizeTableNumber, 1};
  BlockFields(store::LeFieldWriter{out}, head, record, names, colours);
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
    if (form != kFormTwoPart) {
      store::WorkFileHeader header;
      store::WorkFileHeaderDecode(bytes, header);
      version = header.version;
    }
    const uint8_t* block = bytes + start;
    store::FileClose(handle, &closeStatus);
    PatternInfoRecord r;
    int16_t head[4] = {};
    char names[kLayerCount][kLayerNameBytes] = {};
    uint32_t colours[kLayerCount] = {};
    BlockFields(store::LeFieldReader{block}, head, r, names, colours);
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
    const int16_t table = head[2];
    const int16_t flag = head[3];
    st.sizeTableNumber = table >= 1 && table <= 100 ? table : 0;
    st.layerFlag = flag == 1 ? 1 : 0;
    if (mode == kInfoReadAll && st.layerFlag == 1) {
      std::memcpy(st.layerNames, names, sizeof st.layerNames);
      for (uint32_t& c : st.layerColours) c = 0;
      if (version >= kColoursFromVersion) {
        bool bad = false;
        for (int i = 0; i < kLayerCount; ++i) {
          const uint32_t c = colours[i];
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
