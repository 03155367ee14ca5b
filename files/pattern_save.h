// Saving the work pattern (slot 1) as a saved pattern file in slot 2: the
// validity rules that leave out impossible geometry, the map from saved
// numbers to work-file numbers and the renumbering of element numbers inside
// records, and the sweep of orphaned notch and seam-allowance records.
#pragma once

#include <cstdint>

#include "files/pattern_info.h"

namespace files {

// Work-file number of saved element v (1-based); entries 1..ElementCopyCount().
const int16_t* ElementCopyMap();
int16_t ElementCopyCount();

// 1 when a work-file element passes the save's validity rules with limit
// (10000 for the current save, 100000 for the older layouts).
bool ElementSaveValid(int16_t kind, const float* extent, const float* rec, const int16_t* aux,
                      float limit);

// Rewrites the element numbers inside a record to saved numbers through the
// current copy map.
void ElementNumbersRemap(int16_t kind, void* rec, int16_t* aux);

// Deletes notch definitions and seam-allowance records of work file 1 that no
// element owns or whose counts are out of range. 0.
int16_t RecordOwnerSweep();

// Saves the work pattern as folder\name.pan (single form) or, with
// SavedFileForm 1, as the two-part pair. The file is written under a
// temporary name ("$$sv-" and the name) in the target folder, flushed to
// disk and renamed over the old one only when it is complete (a temporary
// file an interrupted save left is replaced). A picture whose name is not an
// attachment name (pattern_archive.h) is left out of the archive and named
// in a box, and a failure after the file was made is told by the user's
// file name. 0 written; 1 a failure while writing (nothing left behind,
// the old file untouched); -1 refused by SaveSpaceCheck (save_dispatch.h),
// which a name beginning "$$-3" skips. The side-file flags travel in the
// environment, the size-table number in header short 12.
int16_t PatternFileSave(const char* folder, const char* name);

// The information block the next save writes into its file while the file
// still has its temporary name, so that the block is in place, flushed
// with the rest, before the file replaces the old one: the mode and record
// of PatternInfoAccess (pattern_info.h). One save takes it; 0 writes none.
void SaveInfoBlockRequest(int16_t mode, PatternInfoRecord* record);

// The same save in the single-file layouts of versions 10009 and 10008:
// limits of 100000, the extent tested by its diagonal only, value labels not
// tested, no pattern-variable lists; version 10008 also leaves out outlines
// and texts longer than 80 characters. Statuses as PatternFileSave.
int16_t PatternExportAltB(const char* folder, const char* name);
int16_t PatternExportAltA(const char* folder, const char* name);
// The two-part save in the version-10003 layout (".pa1"/".pa2"): the first
// 12000 elements, notch and composite marks as lines, menu-screen items as
// they are, a text of several lines as one text per line (without line
// breaks), no archive, the links that layout cannot carry cleared. Statuses
// as PatternFileSave.
int16_t PatternSavePa1(const char* folder, const char* name);

// How a text of several lines breaks into one text per line. The layout of
// memo texts belongs to the editing commands, which hand it over at
// start-up; until then a text is written with its lines joined.
struct TextLineLayout {
  // The number of lines of a text element, from its shorts.
  int16_t (*lineCount)(const int16_t* shorts) = nullptr;
  // The floats and shorts of the one-line text of line n; its byte length.
  int16_t (*lineLayout)(const float* floats, const int16_t* shorts, int16_t n, float* outFloats,
                        int16_t* outShorts) = nullptr;
};
void TextLineLayoutSet(const TextLineLayout& layout);
// The layout handed over, for the other writers that break memos into lines
// (the DXF export's annotation texts).
const TextLineLayout& TextLineLayoutCurrent();

// What the last version-10008 save has to tell the user: a text with a line
// break was saved, outlines were left out, hatched outlines were left out.
void SaveNotices(bool* lineBreak, bool* outlines, bool* hatched);

void PatternSaveReset();

// Tests: called after each rename of a save's parts into place with the
// number renamed so far; true stops the save right there, as a killed
// program would (nothing is cleaned up). Cleared by PatternSaveReset.
using SaveRenameHook = bool (*)(int renamed);
void SaveRenameHookSet(SaveRenameHook hook);
// Tests: called with 1, 2, ... as a save passes each of its steps on disk
// (the file made, written, closed, its information block, stamps, each
// part flushed, each part renamed, the folder flushed), so that a test can
// end the process at each of them. Cleared by PatternSaveReset.
using SaveStepHook = void (*)(int step);
void SaveStepHookSet(SaveStepHook hook);

}  // namespace files
