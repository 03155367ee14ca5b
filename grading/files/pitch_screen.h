// The pitch-file screen: the list of the temporary pitch file's records and
// what its buttons and pull-down list do.
#pragma once

#include <cstdint>

namespace grading {

struct PitchList;

// The answers of the list screen.
enum PitchListAnswer : int16_t {
  kPitchChosen = 1,      // a record line chosen
  kPitchNewAmounts = 2,  // buttons 1 to 7
  kPitchNewFormulas = 3,
  kPitchEditMarked = 4,
  kPitchDeleteMarkedAnswer = 5,
  kPitchLeave = 6,
  kPitchGoTo = 7,
  kPitchApplyNumber = 8,
  kPitchLoadFile = 9,  // pull-down entries 1 to 4
  kPitchSaveFile = 10,
  kPitchClearAllAnswer = 11,
};

// The list screen (the temporary file open, list its records; the marks
// set there go into list): the answer, the chosen record in *record for
// answer 1.
int16_t PitchListScreen(PitchList& list, int16_t* record);

// Carries out one answer of the list screen (record: the chosen one for
// answer 1). True when the list is to be built again.
bool PitchScreenAct(PitchList& list, int16_t answer, int16_t record);

// Lines per page of the list.
int PitchListLines();

}  // namespace grading
