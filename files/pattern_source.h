// Finding a saved pattern on disk (single ".pan" before two-part ".pa1") and
// opening, creating, closing and deleting the saved file of work-file slot 2.
#pragma once

#include <cstdint>

namespace files {

// Kind 1 (patterns) or 2 (markers). -1 for a blank name (after the "qsrcpa1"
// box); 2 a single file was found, 1 a two-part file; 0 neither exists (the
// forms then become 2 and the extension the single one). extension receives
// 5 bytes (cleared first): the found extension with its terminator.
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

}  // namespace files
