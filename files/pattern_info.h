// The 660-byte information block of a saved pattern (name, base size, save
// date, the information form's texts and switches, size-table number, layer
// names and colours): its byte codec, the program state it is exchanged
// with, and PatternInfoAccess, its only reader and writer. Also the two
// saved-file forms the pattern-file code passes between its steps.
#pragma once

#include <cstdint>
#include <string>

namespace files {

inline constexpr int kPatternInfoBytes = 660;
inline constexpr int kPatternInfoRecordBytes = 192;
inline constexpr int kPatternInfoHeadBytes = 20;
inline constexpr int kLayerCount = 10;
inline constexpr int kLayerNameBytes = 8;
// Where the block starts: byte 0 of a ".pa2", byte 30 of a ".pan".
inline constexpr int kPatternInfoStartSingle = 30;

// The information record; texts are fixed-width, blank-padded or zero-filled,
// not terminated.
struct PatternInfoRecord {
  char name[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int16_t baseSize = 0;  // size x 100, or a plain size number of at most 100
  int16_t year = 0;
  int16_t month = 0;
  int16_t day = 0;
  char text1[20] = {};
  int16_t number = 0;
  uint16_t flags1 = 0;  // bits 1..4: switches of the information form
  char text2[30] = {};
  char text3[14] = {};
  char text4[3] = {};
  uint8_t unused87 = 0;
  char text5[2] = {};
  char text6[44] = {};
  uint16_t flags2 = 0;
  uint16_t flags3 = 0;  // bits 1..9: switches; bit 1 = the base size is recorded
  char text7[54] = {};
};
void PatternInfoRecordEncode(const PatternInfoRecord& record, uint8_t out[kPatternInfoRecordBytes]);
void PatternInfoRecordDecode(const uint8_t in[kPatternInfoRecordBytes], PatternInfoRecord& record);

// What the block is exchanged with.
struct PatternInfoState {
  PatternInfoRecord shared;     // the record the file commands fill and the form edits
  PatternInfoRecord current;    // the current pattern's record (last load or save)
  int16_t baseSize = 0;         // the size the pattern was drawn in
  int16_t sizeTableNumber = 0;  // the pattern's size table (1..100, 0 none)
  int16_t layerFlag = 0;        // 1 when layer names and colours travel with the pattern
  char layerNames[kLayerCount][kLayerNameBytes] = {};
  uint32_t layerColours[kLayerCount] = {};  // COLORREF; 0 = the layer's default colour
  std::string currentFolder;                // current-pattern path, set on every access
  std::string currentName;
};
PatternInfoState& PatternInfo();

// The saved-file forms (1 two-part, 2 single): SavedFileForm is what the next
// create in slot 2 and the information writer use, CurrentFileForm the form
// the current pattern was found in (what the information reader uses).
int16_t& SavedFileForm();
int16_t& CurrentFileForm();

// The whole block: head, record, layer names and colours; unused bytes zero.
void PatternInfoBlockEncode(const PatternInfoRecord& record, int16_t sizeTableNumber,
                            const char names[kLayerCount][kLayerNameBytes],
                            const uint32_t colours[kLayerCount], uint8_t out[kPatternInfoBytes]);

// Modes of PatternInfoAccess.
enum PatternInfoMode : int16_t {
  kInfoReadAll = 1,       // block, record, layer names and colours
  kInfoWrite = 2,         // write from the caller's record (base size stored x 100)
  kInfoWriteRebuilt = 3,  // write a rebuilt shared record (after saves without the form)
  kInfoReadRecord = 11,   // block and record only (file lists, search)
};

// 0 success; the open status when the file cannot be opened; 1 when a write
// fails (the block on disk may then be incomplete). A write goes into the
// file writtenAs (a save's temporary name) when one is given; the block and
// the current pattern still carry `name`.
int16_t PatternInfoAccess(int16_t mode, const char* folder, const char* name,
                          PatternInfoRecord* record, const char* writtenAs = nullptr);

void PatternInfoReset();

}  // namespace files
