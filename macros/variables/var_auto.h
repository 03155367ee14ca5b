// Automatic variables: templates prepared once (kept in ".vau" files and in
// the working copy "$tempauto.vau" of the work folder) that make the
// variables of a new pattern in one run: each length template asks for a
// pick, the others are built by name from variables that exist.
#pragma once

#include <cstdint>
#include <string>

#include "macros/variables/var_tables.h"

namespace macros {

inline constexpr int kAutoTemplateBytes = 106;
inline constexpr int kAutoTemplatesMax = 200;
inline constexpr int kAutoRefs = 6;
inline constexpr int kAutoRefBytes = 10;
inline constexpr int kAutoFormulaBytes = 30;
inline constexpr int kAutoTailShorts = 39;
inline constexpr int kAutoTailBytes = 2 * kAutoTailShorts;
inline constexpr int kAutoTitleBytes = 64;
inline constexpr int kAutoFileBytes = kAutoTemplatesMax * kAutoTemplateBytes + kAutoTailBytes;
inline constexpr int16_t kAutoTailMarker = 10001;
inline constexpr int16_t kAutoKindLast = 7;
inline constexpr const char* kAutoWorkingCopy = "$tempauto";

// One template, 106 bytes. Kind 7 keeps its formula over the mark choice
// and the first reference names (bytes 26 to 55).
struct AutoVarTemplate {
  int16_t kind = 0;
  char name[8] = {};
  uint8_t nameRest[2] = {};
  int16_t registered = 0;  // 1: the run makes a variable of it
  int16_t list = 0;        // the list it goes into, 1 to 3
  uint8_t unused16[10] = {};
  int16_t mark = 0;  // kinds 1 to 4: 1 marked, 2 not
  char refs[kAutoRefs][kAutoRefBytes] = {};
  char formula[kAutoFormulaBytes] = {};
  uint8_t formulaRest[32] = {};  // bytes 56 to 87 of a formula template
  int16_t refChoice[kAutoRefs] = {};
  int16_t modify[3] = {};
};

template <typename Io, typename T>
void AutoVarTemplateFields(Io&& io, T& t) {
  io.Short(0, t.kind);
  io.Bytes(2, t.name, sizeof t.name);
  io.Bytes(10, t.nameRest, sizeof t.nameRest);
  io.Short(12, t.registered);
  io.Short(14, t.list);
  io.Bytes(16, t.unused16, sizeof t.unused16);
  if (t.kind == store::kVarFormula) {
    io.Bytes(26, t.formula, kAutoFormulaBytes);
    io.Bytes(56, t.formulaRest, sizeof t.formulaRest);
  } else {
    io.Short(26, t.mark);
    for (int k = 0; k < kAutoRefs; ++k) io.Bytes(28 + kAutoRefBytes * k, t.refs[k], kAutoRefBytes);
  }
  io.Shorts(88, t.refChoice, kAutoRefs);
  io.Shorts(100, t.modify, 3);
}

// The tail of the file: 39 shorts.
struct AutoVarFileTail {
  int16_t marker = 0;
  int16_t count = 0;
  char title[kAutoTitleBytes] = {};
  uint8_t unused[10] = {};
};

template <typename Io, typename T>
void AutoVarFileTailFields(Io&& io, T& t) {
  io.Short(0, t.marker);
  io.Short(2, t.count);
  io.Bytes(4, t.title, kAutoTitleBytes);
  io.Bytes(68, t.unused, sizeof t.unused);
}

// The automatic-input screen's record, made when the screen opens: the
// templates of the working copy, the list shown and its selection, and the
// template being edited.
struct AutoVarState {
  AutoVarTemplate table[kAutoTemplatesMax];
  int16_t count = 0;
  AutoVarFileTail tail;
  int16_t display[kAutoTemplatesMax] = {};  // template numbers (from 1)
  int16_t displayCount = 0;
  int16_t selectOrder[kAutoTemplatesMax] = {};  // by display position
  AutoVarTemplate edit;
  int16_t kindFilter = 0;
};

// Operations of AutoVarFile.
enum AutoVarFileOp : int16_t {
  kAutoClear = 0,
  kAutoLoad = 1,       // display position k into the edit buffer
  kAutoStore = 2,      // the edit buffer into template k
  kAutoAppend = 3,     // the edit buffer as a new template
  kAutoList = 4,       // the display list of a kind (0 all)
  kAutoListNew = 5,    // the same, without templates whose variable exists
  kAutoReorder = 6,    // by the selection order
  kAutoDelete = 7,     // the selected templates
  kAutoOpen = -1,      // a ".vau" chosen with the open dialog
  kAutoSaveAs = -2,    // a ".vau" chosen with the save dialog
  kAutoReadWork = -3,  // the working copy
  kAutoWriteWork = -4,
};
// Results of the name checks: -1 the table is full, -2 the name is taken
// by another template, -3 it begins with a digit.
int16_t AutoVarFile(AutoVarState& state, int16_t op, int16_t argument);

// The ".vau" image of the table and its tail; a count outside 0 to 200
// read from one gives an empty table.
void AutoVarImageWrite(const AutoVarState& s, uint8_t* bytes);
void AutoVarImageRead(const uint8_t* bytes, AutoVarState& s);

// Makes the variables: 0 every registered template not made yet; a display
// position: that length template alone. 1 when refused or stopped.
int16_t AutoVarSequenceRun(AutoVarState& state, int16_t position);

// The template editor on the edit buffer: 0 confirmed, 1 cancelled.
int16_t AutoVarDefEdit(AutoVarState& state);
// The chooser of a template name of a kind (0 all): 0 with the name
// (terminated at its blank-trimmed length), 1 cancelled.
inline constexpr int16_t kAutoVarAnyKind = 0;
int16_t AutoVarNamePick(const AutoVarState& state, int16_t kind, char name[kAutoRefBytes]);
// The automatic-input screen: 0 closed with the panel's list on, 1 with it
// off or refused.
int16_t VarAutoInput();

}  // namespace macros
