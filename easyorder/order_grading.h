// The easy-order link: a partner program orders made-to-measure grading
// through the interface file. After "[G-RULE" the file names a rule set
// (one rule, or a ".egp" list of rules in the data folder), then a size
// block (MSIZE the master size, GSIZE the sizes to make, OUTPUT, [END) and a
// value block (size, item, value per line, [END); the rules are then run on
// the pattern's grading points for every size to make, without a dialog.
#pragma once

#include <cstdint>
#include <string>

namespace easyorder {

inline constexpr int kOrderSizesMax = 100;
inline constexpr size_t kRuleSourceBytes = 25;  // the source slot of a listed rule

// The run's answer when the master size holds no grading point: the
// caller ends the program's input (quit), as the partner expects.
inline constexpr int16_t kOrderNoPoints = 2;

// The command (typed name "ego", which "[G-RULE" hands out): 1 at once
// outside interface mode; otherwise the status of the step that ended the
// run (0 when the rules were run, kOrderNoPoints).
int16_t OrderGradingRun();

int16_t OrderGradingRuleLoad(const char* name);
int16_t OrderGradingSizesRead();
int16_t OrderGradingTableRead();
int16_t OrderGradingPointsCollect();
int16_t OrderGradingCompute();
// Writes the translated grading-point numbers back into the recorded
// points: 1 outside interface mode, else 0.
int16_t OrderGradingSizesApply();

// What the last size block set (tests).
struct OrderSizes {
  int16_t master = 0;
  int16_t count = 0;
  bool make[kOrderSizesMax + 1] = {};
  bool output = false;
};
const OrderSizes& OrderGradingSizes();

}  // namespace easyorder
