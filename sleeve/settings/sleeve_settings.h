// Whole snapshots of the tool's state: the working list of settings entries
// (kept in "$$ahstemp1.tmp" while the tool is open; entry 1 mirrors the
// current state), the ".ahs" settings files it is loaded from and saved to,
// and the tool's undo file "$$ahstemp2.tmp" of one snapshot per step.
//
// ".ahs" file (and the working list), slots of 6,460 bytes:
//
//   offset        width   contents
//        0         1,504  header: version (short, 10002 when written), entry
//                         count (short, 1..50), 50 notes of 30 bytes
//    1,504         4,956  rest of slot 0: zeros, ignored on reading
//   k x 6,460      6,460  entry k (1-based): a tool state record
//
// Files of version 10001 hold entries of the older 6,344-byte layout at
// k x 6,344; a file whose first short is 10000 or less is one such record
// at offset 0. Both are converted when they are loaded.
#pragma once

#include <cstdint>
#include <string>

#include "sleeve/settings/sleeve_item_params.h"
#include "sleeve/sleeve_state.h"
#include "store/files/file_io.h"

namespace sleeve {

inline constexpr int kSettingsHeaderBytes = 1504;
inline constexpr int kSettingsEntriesMax = 50;
inline constexpr int kSettingsNoteBytes = 30;
inline constexpr int kOldStateBytes = 6344;
inline constexpr int16_t kSettingsVersion = 10002;
inline constexpr int16_t kSettingsVersionOld = 10001;

struct SleeveSettingsHeader {
  int16_t version = 0;
  int16_t count = 0;
  char notes[kSettingsEntriesMax][kSettingsNoteBytes] = {};
};

template <typename Io, typename H>
void SettingsHeaderFields(Io&& io, H& h) {
  io.Short(0, h.version);
  io.Short(2, h.count);
  io.Bytes(4, &h.notes[0][0], sizeof h.notes);
}

// Modes of SleeveSettingsFile.
enum SettingsFileMode : int16_t {
  kSettingsClose = -1,    // close the working list and delete it
  kSettingsReset = 0,     // a new working list of one entry
  kSettingsLoad = 1,      // load an ".ahs" file chosen in the open dialog
  kSettingsRegister = 2,  // save the working list as an ".ahs" file (save dialog)
  kSettingsKeep = 3,      // save it as "$$TEMP.ahs" in the settings folder
  kSettingsRead = 4,      // n 0: the header read and checked; n: entry n into `loaded`
  kSettingsWrite = 5,     // n 0: the list header; n: the current state as entry n
  kSettingsStore = 6,     // the current state as entry n (the count grows to n)
  kSettingsDelete = 7,    // delete entry n (n >= 2)
};

// The working list, undo file and item names of one run of the tool: the
// run makes it, the reset and undo create open its files, and every list,
// entry and undo step of the run goes through it. `list` is the working list's header as
// the list dialogs show it, `loaded` the entry last read and `current` the
// entry last chosen, placed or stored; the undo counters are the last
// recorded step and the step shown.
struct SleeveSettingsFiles {
  SleeveSettingsHeader list;
  SleeveToolState loaded;
  int16_t current = 0;
  int16_t listFile = store::kNoFile;
  int16_t undoFile = store::kNoFile;
  int16_t undoTop = 0;
  int16_t undoCurrent = 0;
  // True while the state is a step read back by an undo or redo and nothing
  // was recorded since: a stage entered that way records no step of its own.
  bool undoStepShown = false;
  // The item file's folder and name; a loaded settings file names the item.
  ItemFileNames item;
};

// 0 done, 1 cancelled or failed; mode kSettingsStore answers n (0 when n lies
// outside 1..50).
int16_t SleeveSettingsFile(SleeveToolState& state, SleeveSettingsFiles& files, int16_t mode,
                           int16_t n);

// Modes of SleeveUndo.
enum UndoMode : int16_t {
  kUndoCreate = 0,    // a new, empty undo file
  kUndoClose = -1,    // close and delete it
  kUndoRecord = -2,   // record the state as the next step (the redo branch is dropped)
  kUndoBack = -3,     // the step before
  kUndoForward = -4,  // the step after
};

// 0, or 1 when a step was refused (the state is then unchanged).
int16_t SleeveUndo(SleeveToolState& state, SleeveSettingsFiles& files, int16_t mode);

// The working list's header as it stands in its file; 0, or 1 when it
// cannot be read.
int16_t SettingsListHeaderRead(const SleeveSettingsFiles& files, SleeveSettingsHeader& header);

// The name the register dialog proposes: the name of the pattern now open
// (blanks at its end cut), nothing for a new, unnamed drawing.
std::string SettingsNameProposal();

// An entry of the older layout as a tool state record (bytes to bytes).
void OldStateConvert(const uint8_t* old, uint8_t* out);

}  // namespace sleeve
