// The commands that work on the symbol lists directly: the list tables in
// which symbols are renamed, commented and (scalars) valued, the measures
// whose result becomes a named scalar, the formula command and the naming
// of the last result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/values/value_heap.h"

namespace macros {

enum MacroTableList : int16_t {
  kTableScal = 1,
  kTableDig = 2,
  kTablePick = 3,
  kTableText = 4,
};
inline constexpr int kTableRows = 100;
inline constexpr int kTablePageRows = 20;

// 0 applied (or nothing to show), 1 cancelled or the facility is off.
int16_t MacroListTableEdit(int16_t table);

// One row of a table.
struct MacroTableRow {
  std::string name, comment;
  float value = 0;
};
// The rows the table shows (at most 100) and the entries they show.
std::vector<MacroTableRow> MacroTableRows(int16_t table, std::vector<int16_t>* shown);
// Applies edited rows to the entries they showed (the rows after the last
// named one remove their entries; rows beyond the shown ones add entries).
void MacroTableApply(int16_t table, const std::vector<MacroTableRow>& rows,
                     const std::vector<int16_t>& shown);

// Measure 1 to 8 on the command's values: 0 done, 1 the values do not fit.
int16_t MacroMeasureCommand(int16_t measure, const store::ValueHandle* values, int16_t count);
// 1 an element's property, 2 the length along a chain to a crossing.
int16_t MacroChainMeasure(int16_t item, const store::ValueHandle* values, int16_t count);
// text null: read from the prompt line. The evaluator's status.
int16_t MacroFormulaCommand(const char* text, int16_t length);
// Names the last result (item 2 also asks a comment). 0 done, 1 not.
int16_t MacroSymbolAssign(int16_t item, store::ValueHandle lastResult);
// The number a command leaves as its result.
store::ValueHandle MacroCommandResult();

// How a scalar's name goes into the recorded line: the measuring commands
// write it without its "@", the other commands as it was typed.
enum class ScalarNameWritten { kWithoutAt, kAsTyped };
// Asks a scalar name with the prompt and stores the number under it,
// writing the name into the line while recording. A played macro gives the
// name as its line holds it: "@w" names the scalar @w, it does not stand
// for @w's value there.
void MacroScalarNamed(const std::string& prompt, float number,
                      ScalarNameWritten written = ScalarNameWritten::kAsTyped);

}  // namespace macros
