// Grading files (".grn"): grading marks kept for reuse on other patterns.
// Up to 20 groups, each a box the user drew with the marks of the grading
// size 200 that lay in it, the elements of the current size that lay in it
// (the outline the marks belong to) and a name; the grading check sheet
// travels in front of the groups.
//
// File (one byte stream through the 512-byte page cache, little-endian,
// padded to whole pages): the check-sheet data set of kind 2 with its
// trailing count being the group count; when above 0 the overall box (four
// floats), the group table (count x 36 bytes: name 8, box 4 floats, element
// count, mark count, element stream position page/byte, mark stream
// position page/byte) and the groups' entries. An entry: kind short, six
// attribute shorts, then by kind: current-size line 4 floats, arc 5 floats,
// curve n short + 2n + 2 floats, text five shorts (the fifth the length L),
// L bytes, nine floats; mark point 2 floats, grading point its stored count
// part, formula texts and coordinates. Other kinds carry no payload.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formula/block_file_cache.h"
#include "store/elements/element_ops.h"

namespace grading {

inline constexpr int kGradingGroupsMax = 20;
inline constexpr int kGroupNameBytes = 8;
inline constexpr int kGroupRecordBytes = 36;

struct GradingFileGroup {
  char name[kGroupNameBytes] = {};
  float box[4] = {};
  int16_t elementCount = 0;
  int16_t markCount = 0;
  formula::BlockFilePos elements{};
  formula::BlockFilePos marks{};
};

template <typename Io, typename G>
void GradingFileGroupFields(Io&& io, G& g) {
  io.Bytes(0, g.name, kGroupNameBytes);
  io.Floats(8, g.box, 4);
  io.Short(24, g.elementCount);
  io.Short(26, g.markCount);
  io.Short(28, g.elements.page);
  io.Short(30, g.elements.offset);
  io.Short(32, g.marks.page);
  io.Short(34, g.marks.offset);
}

// A command's grading file: what the save gathers and writes, what a list
// probes, what the load reads and places.
struct GradingFileSet {
  int16_t groupCount = 0;
  float box[4] = {};
  GradingFileGroup groups[kGradingGroupsMax];
  // The picked elements of each group (a save only).
  std::vector<int16_t> elements[kGradingGroupsMax];
  std::vector<int16_t> marks[kGradingGroupsMax];
  // The full path of the file last built, and the title of the check sheet
  // of the file last read.
  std::string path;
  char title[12] = {};
};
// Empties the groups and the box.
void GradingFileClear(GradingFileSet& set);

// GradingFileIo modes.
enum GradingFileIoMode : int16_t {
  kGradingFileRead = 1,
  kGradingFileWrite = 2,
  kGradingFileProbe = 3,  // as a read, the check sheet left as it is
};
// Builds the path folder\name.grn; mode 1 reads the check sheet, the group
// count, the box and the group table (and checks every entry of every
// group: counts and positions beyond the file or their fields refuse the
// whole file, which then reads as holding no group); mode 2 writes the
// whole file from the set and the groups' element lists; mode 3
// reads and checks as mode 1 without loading the check sheet. 0, or 1
// when the file cannot be opened, created or written, is refused, or the
// path is too long.
int16_t GradingFileIo(GradingFileSet& set, int16_t mode, const char* folder, const char* name);

// GradingFileElementRead modes.
enum GradingEntryMode : int16_t {
  kEntryReaderClose = -1,
  kEntryReaderOpen = 0,
  kEntryElement = 1,  // a current-size entry
  kEntryMark = 2,     // a mark entry
};
// Answers of GradingFileElementRead.
enum GradingEntryAnswer : int16_t { kEntryRead = 0, kEntryNoPayload = 1, kEntryDamaged = 2 };
// The file whose entries a command reads (path: that of the set GradingFileIo
// read), held whole in memory between the open and the close of
// GradingFileElementRead.
struct GradingFileReader {
  explicit GradingFileReader(std::string file) : path(std::move(file)) {}
  std::string path;
  std::vector<uint8_t> bytes;
  bool open = false;
};
// Mode 0 opens the file at reader.path, -1 closes it;
// modes 1 and 2 read the entry at *at into kind and the buffers (attrs,
// rec, aux as ElementGet gives them) and move *at behind it.
int16_t GradingFileElementRead(GradingFileReader& reader, int16_t mode, formula::BlockFilePos* at,
                               int16_t* kind, store::ElementScratchBuffers* out);

// The box of element `element` of work file 1 (a line's is that of its two
// end points); false when it cannot be read.
bool GradingElementExtent(int16_t element, float box[4]);

// Whether a file name is one the lists never show ("$$TEMP", "$$temp").
bool GradingFileHidden(const std::string& name);

}  // namespace grading
