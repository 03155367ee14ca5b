// The pattern-file command of the file utility: opening a saved pattern
// (load, reference pattern, information only), saving the work pattern in
// one of the four formats with the overwrite question and the information
// block, deleting, moving and copying pattern files; and the disk-space
// check every save runs first.
#pragma once

#include <cstdint>

namespace files {

// Kinds of PatternSaveDispatch.
enum PatternDispatchKind : int16_t {
  kDispatchLoad = 1,
  kDispatchReference = 2,
  kDispatchInfo = 3,
  kDispatchSave = 4,        // ".pan", version 10010
  kDispatchSave10003 = 14,  // ".pa1"/".pa2", version 10003
  kDispatchSave10009 = 24,  // ".pan", version 10009
  kDispatchSave10008 = 34,  // ".pan", version 10008
  kDispatchDelete = 5,
  kDispatchMove = 6,
  kDispatchCopy = 7,
};

// Results of PatternSaveDispatch.
enum PatternDispatchResult : int16_t {
  kDispatchDone = 0,
  kDispatchFormCancelled = 1,  // the information form was cancelled during a save
  kDispatchOtherFile = 4,      // the information form asked for another file
  kDispatchCancelled = 5,      // the information form on opening, or the overwrite question
  kDispatchRefused = 6,        // no name, or overwriting refused
  kDispatchTargetFailed = 7,   // a copy target cannot be created or written
  kDispatchWriteFailed = 8,    // the saved file could not be written (the old one is kept)
  kDispatchNotRemoved = 9,     // a move copied the file but could not remove the source
  kDispatchDiskFull = 10,      // a copy target had no room (the old target is kept)
  kDispatchNoSpace = -1,       // the disk-space check refused the save
};

// folders: one or two folders one after the other, each terminated, the list
// ended by an empty string ("a\0b\0\0" or "a\0\0"). targetFolder: kinds 6 and
// 7 only. extension: the file's (".pan", ".pa1", ...). A load (kind 1) that
// fails returns the load's status.
int16_t PatternSaveDispatch(int16_t kind, const char* folders, const char* targetFolder,
                            const char* name, const char* extension);

// 0 when the folder's drive has room for the work pattern and its archive
// (after showing "chdsk" with the drive's use before and after), 1 when it
// has not (after the disk error box).
int16_t SaveSpaceCheck(const char* folder);

// The used share of the drive after the last check, in percent (before and
// after the save); tests.
void SaveSpaceLastUse(int32_t* before, int32_t* after);

// Opens folder\name (with its extension) as the reference pattern in slot
// 2, through a copy "sys$sansho" in the data folder so that the chosen file
// stays free; remembers it as the reference pattern. 0 opened; 1 the copy
// or the open failed (slot 2 closed).
int16_t ReferencePatternOpen(const char* folder, const char* name, const char* extension);
// Reopens the copy of the reference pattern in slot 2 (after a save used the
// slot). 0 opened, 1 not.
int16_t ReferencePatternReopen();

// The reference pattern chosen last by kind 2: folder, name and extension.
const char* ReferenceFolder();
const char* ReferenceName();
const char* ReferenceExtension();

}  // namespace files
