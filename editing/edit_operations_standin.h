// The editing operations that the editing and design pages hand whole
// commands to, held here until pattern editing is built. None of them
// changes anything yet: each tells the user that the command is not
// available yet and answers as the real operation does when the user
// cancels it (1, an empty value, or a failed check).
#pragma once

#include <cstdint>

#include "store/value_heap.h"

namespace editing {

// The answer the operations below give (1 unless a test sets another, so
// that the pages' handling of each answer can be tested); each still says
// that it is not available.
int16_t& EditOperationsStandinAnswer();

// A dart of the width at the joint of two elements.
int16_t JointDartInsert(store::ValueHandle e1, store::ValueHandle e2, float width,
                        store::ValueHandle pick);
// The finished dart of a rounded-corner variant.
int16_t DartFinishMake(int16_t variant, const store::ValueHandle* points, int16_t n1, int16_t n2);

}  // namespace editing
