// The corner types 13 to 29 given to corners of existing seam allowances:
// one command loads the type's parameter file ("$$nucorNN.par"), lets the
// user edit it in the type's form ("sys$nuNN") and runs the type's
// operation, which asks for corners one after the other and rebuilds each
// in every graded size. Types 13 to 23 are one family of operations; the fit
// corners 24 to 29 have their own.
#pragma once

#include <cstdint>

namespace seams {

// Whether the family operations attach a corner mark to a corner that has
// none (2) or not (anything else): set by the modify command from its
// corner-mark switch. 0 at start.
int16_t& SeamCornerMarkMode();

// A type's parameter file: 2 floats and 2 shorts (12 bytes).
struct SeamCornerTypeParams {
  float first = 1.0f;
  float second = 1.0f;
  int16_t formSlot = 0;
  int16_t mode = 1;  // 1..4; only type 17 uses it
};
// Reads the file of `type`: 0 read, 1 when unreadable (the defaults above).
// A file holding only its two floats reads short 1 as 0 and short 2 as 1; a
// mode outside 1..4 reads as 1.
int16_t SeamCornerTypeParamsRead(int16_t type, SeamCornerTypeParams& out);
int16_t SeamCornerTypeParamsWrite(int16_t type, const SeamCornerTypeParams& v);

// The command for type 13..29: 0 when the type's operation changed at least
// one corner, 1 otherwise (cancelled, nothing picked, every pick refused, a
// type outside 13..29 after its form).
int16_t SeamCornerTypeRun(int16_t type);

// The family operation of type 13..23 with the two edited floats: 0 when at
// least one corner was changed, else 1.
int16_t SeamCornerTypeApply(int16_t type, float first, float second);

// The operations by type, as the dispatch names them (21 has no corner of its
// own: it tells the user so and gives 1).
inline int16_t SeamCornerType13Apply(float a, float b) { return SeamCornerTypeApply(13, a, b); }
inline int16_t SeamCornerType14Apply(float a, float b) { return SeamCornerTypeApply(14, a, b); }
inline int16_t SeamCornerType15Apply(float a, float b) { return SeamCornerTypeApply(15, a, b); }
inline int16_t SeamCornerType16Apply(float a, float b) { return SeamCornerTypeApply(16, a, b); }
inline int16_t SeamCornerType17Apply(float a, float b) { return SeamCornerTypeApply(17, a, b); }
inline int16_t SeamCornerType18Apply(float a, float b) { return SeamCornerTypeApply(18, a, b); }
inline int16_t SeamCornerType19Apply(float a, float b) { return SeamCornerTypeApply(19, a, b); }
inline int16_t SeamCornerType20Apply(float a, float b) { return SeamCornerTypeApply(20, a, b); }
inline int16_t SeamCornerType21Apply(float a, float b) { return SeamCornerTypeApply(21, a, b); }
inline int16_t SeamCornerType22Apply(float a, float b) { return SeamCornerTypeApply(22, a, b); }
inline int16_t SeamCornerType23Apply(float a, float b) { return SeamCornerTypeApply(23, a, b); }

}  // namespace seams
