// The grading value screen: the in-window table of per-size values of a
// grading-point row (x only for control lines, x and y for areas and
// points), its formula text, the size marks and, when the grading
// computation starts, the sizes to grade with the computation options.
#pragma once

#include <cstdint>

namespace grading {

// Modes of the screen.
enum ValueScreenMode : int16_t {
  kScreenDefaults = 1,  // default amounts
  kScreenEdit = 2,      // edit a row
  kScreenSum = 3,       // show a sum
  kScreenGrade = 4,     // start of the grading computation
  kScreenPitch = 5,     // edit a row from the pitch and mark-display commands
};

// Answers of the screen.
enum ValueScreenAnswer : int16_t {
  kAnswerNone = 0,        // left without a button
  kAnswerEnds = 1,        // mode 1, line class: rows at the first and last position
  kAnswerNearest = 2,     // mode 1: the row nearest the pick (area class: store)
  kAnswerOk = 3,          // modes 2, 3, 5
  kAnswerCancel = 4,      //
  kAnswerNamedAreas = 5,  // mode 4
  kAnswerBoxes = 6,       // mode 4
  kAnswerCompute = 7,     // mode 4
};

inline constexpr int kScreenRowFloats = 100;

// The arguments the caller owns (see the grading point commands):
//  marks 100 (mode 4: the sizes to grade); values 200 (x then y); extra two
//  increments (modes 1, 2) or the count of rows summed (mode 3); texts two
//  40-byte formula texts, or the note (mode 3); flags two formula flags
//  (mode 4, out: 1 ask for elements copied unchanged, 2 not); pitch number.
struct ValueScreenArgs {
  int16_t mode = kScreenEdit;
  int16_t cls = 1;
  int16_t* marks = nullptr;
  float* values = nullptr;
  float* extra = nullptr;
  char* texts = nullptr;
  int16_t* flags = nullptr;
  int16_t* pitch = nullptr;
};
int16_t GradingValueScreen(const ValueScreenArgs& args);

// ---- the parts the screen is made of ----

// The four computation options of "$$souji.tmp": lines move only reference
// points (default 0), seam allowances follow (1), notches placed afresh
// (1), line pairs kept (1). A value outside 0-1 takes its default.
struct GradingOptions {
  int16_t values[4] = {0, 1, 1, 1};
};
GradingOptions GradingOptionsLoad();
void GradingOptionsSave(const GradingOptions& options);

// Fill sides.
enum FillSide : int16_t { kFillBoth = 1, kFillUp = 2, kFillDown = 3 };
// The fill list on one displayed row of 100 values: sizes first..last,
// current size, marks, increment, whether differences are shown.
void ValueRowFill(float* row, const int16_t* marks, int16_t side, int current, float increment,
                  bool differences, int first, int last);

// The first shown size, kept between calls.
int16_t& ValueScreenFirstSize();

}  // namespace grading
