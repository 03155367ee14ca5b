// Pitch files: up to 500 numbered pitch records, each the x and y amounts
// of every size or an x and a y formula, kept in one temporary file of the
// work folder ("$gptemp.gpt") that the pitch-file screen edits, and saved to
// or loaded from named ".gpt" files of the same folder.
//
// File layout (little-endian): fixed records of 804 bytes, record n at
// n x 804. Record 0 is the header (20 bytes used): format short (1), title
// (12 bytes), capacity short (500), last used record short, first listed
// record short. Records 1 to 500: kind short (0 empty, 1 amounts,
// 2 formulas), size short, then kind 1: 200 floats (x of sizes 1-100, then
// y); kind 2: x length short, y length short, x formula (40 bytes), y
// formula (40 bytes), the rest zero. A new file is 804 x 501 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/files/file_io.h"

namespace grading {

inline constexpr int kPitchRecordsMax = 500;
inline constexpr int kPitchRecordBytes = 804;
inline constexpr int kPitchTitleBytes = 12;
inline constexpr int kPitchFormulaBytes = 40;
inline constexpr int kPitchAmounts = 200;
inline constexpr int32_t kPitchFileBytes = kPitchRecordBytes * (kPitchRecordsMax + 1);

enum PitchRecordKind : int16_t { kPitchEmpty = 0, kPitchAmountsKind = 1, kPitchFormulasKind = 2 };

struct PitchFileHeader {
  int16_t format = 0;
  char title[kPitchTitleBytes] = {};
  int16_t capacity = 0;
  int16_t lastUsed = 0;
  int16_t firstListed = 0;
};

struct PitchRecord {
  int16_t kind = kPitchEmpty;
  int16_t size = 0;
  float amounts[kPitchAmounts] = {};  // kind 1
  int16_t xLength = 0, yLength = 0;   // kind 2
  char x[kPitchFormulaBytes] = {};
  char y[kPitchFormulaBytes] = {};
};

// The two records as field lists for both directions.
template <typename Io, typename H>
void PitchHeaderFields(Io&& io, H& h) {
  io.Short(0, h.format);
  io.Bytes(2, h.title, kPitchTitleBytes);
  io.Short(14, h.capacity);
  io.Short(16, h.lastUsed);
  io.Short(18, h.firstListed);
}
// The kind is walked first; the payload follows it (a reader sees the kind
// it has just read).
template <typename Io, typename R>
void PitchRecordFields(Io&& io, R& r) {
  io.Short(0, r.kind);
  io.Short(2, r.size);
  if (r.kind == kPitchAmountsKind) io.Floats(4, r.amounts, kPitchAmounts);
  if (r.kind != kPitchFormulasKind) return;
  io.Short(4, r.xLength);
  io.Short(6, r.yLength);
  io.Bytes(8, r.x, kPitchFormulaBytes);
  io.Bytes(48, r.y, kPitchFormulaBytes);
}

// PitchFileIo modes (3 is left to PitchMarkedDelete, which takes the list
// whose marked records it empties).
enum PitchIoMode : int16_t {
  kPitchClose = -1,    // write the header and close
  kPitchOpen = 0,      // open (create when missing) and read the header
  kPitchRead = 1,      // read record n
  kPitchWrite = 2,     // write record n
  kPitchClearAll = 4,  // empty all records
  kPitchSaveAs = 5,    // copy the records into folder\name.gpt
  kPitchLoad = 6,      // copy the records of folder\name.gpt in
};

// Answers beyond those of the modes: the file is not open, cannot be
// opened or created, is damaged, or a read or write failed.
inline constexpr int16_t kPitchRefused = 1;
inline constexpr int16_t kPitchBeyond = 2;
inline constexpr int16_t kPitchFailed = 3;

// The temporary file is always "$gptemp.gpt" of the work folder, whatever
// folder is current. Mode 1: 0, 2 when n is below 1 or above the last used
// record (the record as it was); mode 2: 0, 1 when n is outside 1..500;
// modes 5 and 6: 0, 1 for a name that is not a plain file name (or is the
// temporary's own), 3 when the file cannot be written or read, or does not
// hold a whole pitch file (the temporary file then unchanged). Every mode
// answers 3 after a failed read or write of the temporary file; a mode not
// listed (3 among them) is refused with 1.
int16_t PitchFileIo(int16_t mode, const char* folder, const char* name, int16_t n,
                    PitchRecord* record);

// The temporary file while it is open, and its header in memory. It stays
// one for the program: a command run nested in the pitch-file screen's
// picks stores its pitch record through the file the screen holds open.
struct PitchTempFile {
  int16_t handle = store::kNoFile;
  PitchFileHeader header;
};
PitchTempFile& PitchTemp();
// The used records in ascending order and their marks on the list screen
// (one per listed record, 1 marked).
struct PitchList {
  std::vector<int16_t> listed, marks;
};
// The used records of the open file, none marked.
PitchList PitchListBuild();
// The first record from 1 up that is not listed (501 when all are used).
int16_t PitchFirstFree(const PitchList& list);
// Empties the marked records of the list; 0, or 3 when the file is not open
// or a write failed.
int16_t PitchMarkedDelete(const PitchList& list);
// The path of the temporary file.
std::string PitchTempPath();

// PitchRecordStore modes.
enum PitchStoreMode : int16_t {
  kPitchStoreNew = 1,     // opens and closes the file; a used record is refused
  kPitchStoreAgain = 2,   // file open; overwrites
  kPitchStoreEdited = 3,  // file open; overwrites
};
// Stores the amounts (flags[0] 0) or the two 40-byte formula texts
// (flags[0] 1) as record n with the current size. 0 stored, 1 refused
// (number above 500, a used record in mode 1, or a failed write; the user
// is told).
int16_t PitchRecordStore(int16_t mode, int16_t n, const float* amounts, const char* texts,
                         const int16_t* flags);

// The pitch-file screen of the grading command; 6 when the user leaves it.
int16_t PitchFileCommand();

// Closes the temporary file if it is open (tests, end of the program).
void PitchFileReset();

}  // namespace grading
