// Finding a saved pattern on disk (single ".pan" before two-part ".pa1") and
// opening, creating, closing and deleting the saved file of work-file slot 2.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace files {

// Kind 1 (patterns) or 2 (markers). -1 for a blank name (after the "qsrcpa1"
// box); 2 a single file was found, 1 a two-part file; 0 neither exists (the
// forms then become 2 and the extension the single one). extension receives
// 5 bytes (cleared first): the found extension with its terminator.
inline constexpr int16_t kSourcePatterns = 1, kSourceMarkers = 2;
int16_t PatternSourceFind(int16_t kind, const char* folder, const char* name, char* extension);

// The extension PatternSourceFind last chose.
const char* CurrentExtension();

// Codes of PatternFilesOpenClose.
enum PatternFileCode : int16_t {
  kPatternCreate = 1,
  kPatternOpen = 2,
  kPatternDelete = 4,
  kPatternClose = -1,
};

// 0 success, 1 failure. Create and open close an open slot 2 first and
// take the form from SavedFileForm (create) or CurrentFileForm (open);
// delete removes folder\name.extension and, for ".pa1"/".mk1", the
// ".pa2"/".mk2" part (slot 2 untouched); close closes slot 2 when open. The
// extension is read only for delete.
int16_t PatternFilesOpenClose(int16_t code, const char* folder, const char* name,
                              const char* extension);

// The save stamp of a two-part pair. The layout leaves the end of the index
// part's header page and of the data part's first page free; a save writes
// the same stamp into both, so that a ".pa1" and a ".pa2" of two different
// saves (a save cut short between its renames) are told apart:
//   index part, byte 2032, and data part, byte 4080, 16 bytes each:
//   0   4  "QPS1"
//   4   8  the stamp, a random number (little-endian), never 0
//   12  4  0
// Writes a fresh stamp into both parts (native paths): 0, or 1 when a part
// cannot be written.
int16_t PairStampWrite(const std::string& indexPath, const std::string& dataPath);
// True when the pair folder\name ".pa1"/".pa2" may be read as one pattern:
// both carry the same stamp, or neither carries one (pairs written before
// the stamp, or by other programs).
bool PairStampsAgree(const char* folder, const char* name);

// The name a save writes its file under until it is complete: this prefix
// and the user's name, in the target folder.
inline constexpr char kSaveTemporaryPrefix[] = "$$sv-";

// A two-part save cut short between the renames of its parts leaves one
// part of the new pair under the user's name and the other still under the
// save's temporary name ("$$sv-" and the name) beside it; a save cut short
// before its renames leaves the whole new pair under the temporary name.
// The moves (native paths, from and to) that put a complete pair together
// under the user's name again, found by the stamps: the temporary part whose
// stamp matches the part in place, else a temporary pair whose two stamps
// match. Empty when the pair folder\name agrees already or nothing fits.
struct PartMove {
  std::string from, to;
};
std::vector<PartMove> TornPairMoves(const char* folder, const char* name);
// Carries the moves out; 0 done, 1 a move failed.
int16_t TornPairFinish(const std::vector<PartMove>& moves);

}  // namespace files
