// Measurement tables: a sheet of up to 18 inputs (points, picked elements,
// numbers, texts the program asks for) and up to 18 results computed from
// them (distances, lengths, numbers, texts, the date), each with a label and
// a factor. The definition is kept as "#<name>.hyo" in the data folder;
// "make" asks for the inputs on the pattern, computes the results, lets the
// user edit them and places them as a ruled table of text elements in a
// clicked box.
//
// ".hyo": a parameter file of one block of 369 four-byte items (1,476
// bytes, little-endian):
//
// | Offset | Size | Field                                                 |
// |--------|------|-------------------------------------------------------|
// | 0      | 720  | input names: 18 texts of 40 bytes (the prompts)       |
// | 720    | 36   | input kinds: 1 point, 2 picked elements, 3 number, 4 text |
// | 756    | 36   | input used: 1 when a result uses it                   |
// | 792    | 36   | result switches: 2 off, any other value on            |
// | 828    | 360  | result labels: 18 texts of 20 bytes                   |
// | 1188   | 36   | label lengths                                         |
// | 1224   | 36   | result kinds 1 to 7                                   |
// | 1260   | 144  | references: 18 pairs of reals (input numbers, 0 none) |
// | 1404   | 72   | factors: 18 reals                                     |
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace files {

inline constexpr int kMeasureItems = 18;
inline constexpr int kMeasureNameBytes = 40;
inline constexpr int kMeasureLabelBytes = 20;
inline constexpr int kMeasureTextMax = 40;
inline constexpr int kMeasureFileBytes = 1476;
inline constexpr int kMeasureTableNameMax = 7;

struct MeasureTable {
  char inputNames[kMeasureItems][kMeasureNameBytes] = {};
  int16_t inputKinds[kMeasureItems] = {};
  int16_t inputUsed[kMeasureItems] = {};
  int16_t resultSwitch[kMeasureItems] = {};
  char labels[kMeasureItems][kMeasureLabelBytes] = {};
  int16_t labelLengths[kMeasureItems] = {};
  int16_t resultKinds[kMeasureItems] = {};
  float refs[kMeasureItems][2] = {};
  float factors[kMeasureItems] = {};
};

// A new table: all zero but the switches (1) and the factors (1.0).
MeasureTable MeasureTableNew();
std::vector<uint8_t> MeasureTableBytes(const MeasureTable& table);
MeasureTable MeasureTableFromBytes(const uint8_t* bytes /*kMeasureFileBytes*/);
// "#" + the name cut to 7 characters + ".hyo" in the data folder; "" when
// the name is empty or could name another place.
std::string MeasureTablePath(const std::string& name);
// 0, or 1 when the file cannot be read or written.
int16_t MeasureTableRead(const std::string& path, MeasureTable& table);
int16_t MeasureTableWrite(const std::string& path, const MeasureTable& table);

// Checks every result that is on and marks the inputs each uses; sets the
// label lengths. 0 when all pass, otherwise the first failing result (1 to
// 18). A reference typed out of range fails before it is made a whole
// number.
int MeasureTableCheck(MeasureTable& table);

// What the user gave for one input.
struct MeasureInput {
  geometry::PointF point;     // kind 1
  store::ValueHandle picked;  // kind 2: the picked elements
  float number = 0.0f;        // kind 3
  std::string text;           // kind 4
};

struct MeasureDate {
  int year = 0, month = 0, day = 0;
};
// The text of result i (0 to 17) from the inputs (at most 40 bytes).
std::string MeasureResultText(const MeasureTable& table, int i,
                              const std::vector<MeasureInput>& inputs, const MeasureDate& today);
// A number as the prompt line shows it: 3 decimals, trailing zeros and a
// trailing point dropped.
std::string MeasureNumberText(float value);

// The placed table of rows (label, value) in the box left, bottom, right,
// top: character size, pitch, row height, the anchors and the ruling.
struct MeasureLayout {
  int k = 0;           // characters a row
  float size = 0.0f;   // character height and width
  float pitch = 0.0f;  // character and line pitch
  float rowHeight = 0.0f;
  std::vector<geometry::PointF> labelAt, valueAt;
  std::vector<std::pair<geometry::PointF, geometry::PointF>> lines;
};
// Characters of a Shift-JIS text.
int MeasureCharCount(const std::string& text);
MeasureLayout MeasureLayoutMake(const std::vector<std::pair<std::string, std::string>>& rows,
                                float left, float bottom, float right, float top);

// What the measurement table asks of the screen, registered by the shell.
struct MeasureTableHooks {
  // Runs a form: texts in 80-byte slots, numbers, one short per choice
  // panel (all in and out). The item that closed it, 0 when cancelled.
  std::function<int16_t(const char* form, char* texts, int16_t textCount, float* numbers,
                        int16_t numberCount, int16_t* choices, int16_t choiceCount)>
      formRun;
  // Draws an element in the current view.
  std::function<void(int16_t kind, const float* rec, const int16_t* aux)> elementDraw;
  std::function<void()> viewsRedraw;
  // While a macro is recorded: the made elements as one pick.
  std::function<void(store::ValueHandle list)> macroPick;
};
void MeasureTableHooksSet(MeasureTableHooks hooks);

// The command: 1 edits a table, 2 makes one. 0, or 1 when abandoned or
// failed.
int16_t MeasureTableRun(int16_t item);
// Places the rows (label, value) into boxes the user clicks until no box is
// given; the elements made go into the store and are drawn.
int16_t MeasureTablePlace(const std::vector<std::pair<std::string, std::string>>& rows);

}  // namespace files
