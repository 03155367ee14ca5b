// The combination patterns of the macro page (group 12): one macro drafts a
// piece in several grading sizes. The set says which sizes to make and, for
// each size and each scalar "@s1" to "@s" n, the value to use: a base value
// plus the size's steps from the master size times a pitch. Item 1 sets the
// combination up (by dialogs while recording, from the macro's own data
// lines while playing), item 2 steps to the next size and loads its values,
// item 3 goes back to the master size.
//
// The data lines a recorded set-up writes after the line of the set-up:
//   the size names of every tier, each followed by "|" (the last by " ")
//   the base values, "%4.2f" each followed by "|" (the last by " ")
//   the two master indexes and the ten combination entries, each followed
//   by "|", then the varying tier and " "
// then the control lines "\lab l11 " and "\gno " and an empty line. The
// pitches are the scalars "@s1" to "@s" n, the variable names their
// comments. Their current values follow the sizes stepped through, but a
// saved macro keeps the pitches as their values, which the played set-up
// reads back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace macros {

inline constexpr int kComboIndexes = 10;  // sizes of a tier, indexes 1 to 10
inline constexpr int kComboVariables = 50;
inline constexpr int kComboSizeNameBytes = 8;
inline constexpr int kComboVariableNameBytes = 20;

struct MacroComboSet {
  int16_t tiers = 0;  // 1 or 2
  std::string sizeNames[2][kComboIndexes];
  int16_t count = 0;  // variables n
  std::string variableNames[kComboVariables];
  float base[kComboVariables] = {};
  float pitch[kComboVariables] = {};
  int16_t master[2] = {1, 1};        // per tier, the master size's index
  int16_t varying = 1;               // with two tiers, the tier whose index changes
  int16_t list[kComboIndexes] = {};  // indexes of the varying tier, master included
  int16_t listCount = 0;
  float table[kComboIndexes][kComboVariables] = {};
  int16_t setUp = 0;
};

// The run's set.
MacroComboSet& MacroCombo();

// The grading size of combination index `index`: one tier, the tens of
// `currentSize` and the index as units; two tiers, 10 x master 1 + master 2
// + 9, moved by the index's steps from the varying tier's master (times 10
// when the varying tier is 2).
int16_t MacroComboSizeOf(const MacroComboSet& c, int16_t index, int16_t currentSize);
// The value table of a fresh set-up: (index - master index) x pitch + base.
void MacroComboTableFill(MacroComboSet& c);
// The data lines of a set, as recorded.
std::vector<std::string> MacroComboDataLines(const MacroComboSet& c);
// Reads the data lines back into `c` (the pitches and names are the
// caller's); false, with `c` untouched, when a tier, index, count or value
// lies outside what the set holds.
bool MacroComboDataRead(const std::vector<std::string>& lines, int16_t tiers, MacroComboSet& c);

// The commands of group 12: 0 done, 1 refused, cancelled or ended.
int16_t MacroComboSetup();
int16_t MacroComboNext();
int16_t MacroComboReset();
int16_t MacroComboCommands(int16_t item);

// The dialogs of the set-up ("mac$siz1"/"mac$siz2", "mac$pch1" to
// "mac$pch3", "mac$mst1"/"mac$mst2", "mac$hyo1" to "mac$hyo5"). The sizes,
// pitch and master dialogs answer 0 taken, 1 cancelled; the table dialog
// answers 0 cancel, 1 pitches and master again, 2 master again, 3 done.
int16_t MacroComboSizesDialog(MacroComboSet& c);
int16_t MacroComboPitchDialog(MacroComboSet& c);
int16_t MacroComboMasterDialog(MacroComboSet& c);
int16_t MacroComboTableDialog(MacroComboSet& c);

}  // namespace macros
