// The macro's text and symbols: up to 3000 lines of at most 999 characters,
// the four symbol lists (DIG points, PICK elements, TEXT strings, SCAL
// numbers) with their comment table, the automatic counters, the pending
// names, the per-level records of called macros with their argument names,
// and the node file "mnode.tbl" that keeps the symbols' values alive from
// one command to the next (the value heap is emptied after every command).
#pragma once

#include <cstdint>
#include <string>

#include "store/environment/macro_state.h"
#include "store/values/value_heap.h"

namespace macros {

inline constexpr int kMacroLinesMax = 3000;
inline constexpr int kMacroLineChars = 999;
inline constexpr int kMacroListMax = 1000;
inline constexpr int kMacroCommentsMax = 1000;
inline constexpr int kMacroCommentChars = 47;
inline constexpr int kMacroSymbolBytes = 8;
inline constexpr int kMacroPendingMax = 10;
inline constexpr int kMacroArgNamesMax = 50;
inline constexpr int kMacroArgNameChars = 10;
inline constexpr int kMacroDepthMax = 4;

// The symbol lists (also the list-kind argument of the lookups; 0 all).
enum MacroList : int16_t {
  kListAll = 0,
  kListDig = 1,
  kListPick = 2,
  kListText = 3,
  kListScal = 4,
};

struct MacroSymbol {
  char name[kMacroSymbolBytes] = {};  // NUL-padded, "@" first
  store::ValueHandle value{};         // in the node file (DIG, PICK, TEXT)
  float scalar = 0.0f;                // SCAL
  int16_t comment = -1;               // index into the comment table
  // A scalar whose file value is not its current one: the combination
  // set-up's pitches, which the played set-up reads back from the scalars
  // while the current values follow the sizes stepped through.
  bool savedKept = false;
  float saved = 0.0f;
};

// The fields of a level record, in their order.
enum MacroLevelField : int {
  kLvDigCount,
  kLvPickCount,
  kLvTextCount,
  kLvScalCount,
  kLvCommentCount,
  kLvLineCount,
  kLvCurrentLine,
  kLvFirstVisible,
  kLvDigCounter,
  kLvPickCounter,
  kLvTextCounter,
  kLvStopLine,
  kLvCaretRow,
  kLvFirstVisibleAgain,
  kLvCaretColumn,
  kLvFields,
};

struct MacroArgRecord {
  int16_t inFirst = 0, inCount = 0, outFirst = 0, outCount = 0;
};

struct MacroData {
  std::string lines[kMacroLinesMax];  // without their line feeds
  int16_t lineCount = 0;
  MacroSymbol lists[4][kMacroListMax];
  int16_t counts[4] = {};
  std::string comments[kMacroCommentsMax];
  int16_t commentCount = 0;
  int16_t digCounter = 0, pickCounter = 0, textCounter = 0;
  char pending[kMacroPendingMax][kMacroSymbolBytes + 1] = {};
  int16_t pendingCount = 0;
  int16_t levels[kMacroDepthMax + 1][kLvFields] = {};
  MacroArgRecord args[kMacroDepthMax + 1];
  char argNames[kMacroArgNamesMax][kMacroArgNameChars + 1] = {};
  int16_t argNameCount = 0;
  // The caller's name and title kept per level.
  char levelName[kMacroDepthMax + 1][store::kMacroNameBytes] = {};
  char levelTitle[kMacroDepthMax + 1][store::kMacroTitleBytes] = {};
};

// The data while the facility is on (allocated by MacroBuffersInit).
MacroData& Macro();
bool MacroBuffersAllocated();

// The level's bases: the first entry of list l (1..4), the first comment,
// the first line.
int16_t MacroListBase(int16_t list);
int16_t MacroCommentBase();
int16_t MacroLineBase();
// Lines of the current level.
int16_t MacroLevelLineCount();
// The text of line i of the current level (empty beyond the count).
const std::string& MacroLevelLine(int i);

// The entry's name as a string (up to its first blank or NUL).
std::string MacroSymbolName(const MacroSymbol& s);
// A typed symbol name as the lists keep it: trimmed, "@" in front, at most
// 8 bytes ("" stays "").
std::string MacroNameWithAt(std::string name);
void MacroSymbolNameSet(MacroSymbol& s, const char* name, int length);

// Appends a comment (cut to 47 characters); its index, or -1 when the
// table is full.
int16_t MacroCommentAdd(const char* text, int length);
const char* MacroCommentText(int16_t index);

// Appends an empty entry to list l; its index, or -1 when the list is full
// (the user is told once).
int16_t MacroListAppend(int16_t list);

// 19.101 operations. A scalar (list 4, or list 0 when no entry of any list
// has the exact name) is also found by its name in any case: the formula
// language makes its scalars in capitals, and macros recorded before it did
// name them as typed, so "@f" and "@F" are one scalar unless both exist.
int16_t MacroSymbolFind(const char* text, int16_t length, int16_t list, int16_t* index);
// The scalar of the current level whose name equals the name in any case;
// its index, or -1.
int16_t MacroScalarFoldedFind(const std::string& name);
int16_t MacroValueSymbolFind(store::ValueHandle value, int16_t list, int16_t* index);
enum MacroLevelMode : int16_t {
  kLevelSave = 1,     // the current counts into the next level's record
  kLevelRestore = 2,  // the current level's record back into the counts
};
int16_t MacroLevelState(int16_t mode);
enum MacroNodeMode : int16_t {
  kNodeClose = -1,
  kNodeCreate = 0,
  kNodeToHeap = 1,
  kNodeFromHeap = 2,
};
int16_t MacroNodeTable(int16_t mode, store::ValueHandle* out, store::ValueHandle in, int16_t item);
uint16_t MacroNodeTop();
void MacroPickElementForget(int16_t workFile, int16_t element);

// Start and end of the facility (the buffers, the node file, the state).
int16_t MacroBuffersInit();
int16_t MacroBuffersFree();
// Forgets the text, symbols and node file whatever the mode (tests and
// the panels' tests start from nothing).
void MacroDataReset();

// Pending names: appends one (false when full); takes the first.
bool MacroPendingAdd(const char* name, int length);
bool MacroPendingTake(char out[kMacroSymbolBytes + 1]);
void MacroPendingClear();

// Tells the user that a capacity is reached (the message "macfull1" with
// what is full).
void MacroFullTell(const char* what);

}  // namespace macros
