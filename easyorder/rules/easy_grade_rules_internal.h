// What the rule-line evaluator shares with its functions: the line being
// evaluated, the operand entries of its stack and the resolved point
// arguments.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace easyorder {

enum RuleOperandKind : int16_t {
  kOperandMarker = 0,  // pushed for "(" and "=": op holds its code
  kOperandNumber = 1,
  kOperandVariable = 2,  // tag kTagPoint with a point number, kTagValue with a rule value
  kOperandFunction = 3,
  kOperandOperator = 4,
};
inline constexpr char kTagPoint = 'P';
inline constexpr char kTagValue = 'S';

struct RuleOperand {
  int16_t kind = kOperandMarker;
  float number = 0;
  char tag = ' ';
  int32_t index = 0;  // the point number (<= 0 a result point) or the rule value
  char name[4] = {' ', ' ', ' ', ' '};
  int16_t op = 0, priority = 0;
};

// A point argument: its number, base position (the pattern as drawn) and
// current position (the size being run).
struct RulePoint {
  int32_t number = 0;
  geometry::PointF base, current;
};

// One line's evaluation: its text, the two stacks and the result points it
// has made. The line's run makes it and hands it to every step and function.
struct RuleLine;

int16_t EasyGradeOperandNumber(const RuleOperand& e, float& out);
int16_t EasyGradePointRef(RuleLine& line, const RuleOperand& e, RulePoint& p);

// The operand stack as the functions use it: pop one entry; push a number
// (false when it is not finite or the stack is full); pop the call marker
// and the name; push a result point (1 when it is not finite or the line
// has made ten already).
bool RulePop(RuleLine& line, RuleOperand& e);
bool RulePushNumber(RuleLine& line, double v);
bool RulePopFrame(RuleLine& line);
int16_t RuleResultPush(RuleLine& line, double x, double y);

// Function numbers and argument counts in catalogue order; the three
// function groups (0 when a name is in none).
int16_t EasyGradeMathFunction(RuleLine& line, int16_t number, int16_t count);
int16_t EasyGradeInfoFunction(RuleLine& line, int16_t number, int16_t count);
int16_t EasyGradePointFunction(RuleLine& line, int16_t number, int16_t count);
int16_t EasyGradeMathNumber(const char name[4]);
int16_t EasyGradeInfoNumber(const char name[4]);
int16_t EasyGradePointNumber(const char name[4]);

}  // namespace easyorder
