// A collar drafted on a picked neckline: built beside the settings form
// "sys$teri", drawn again at every change, and stored as one element group
// when accepted.
//
// Settings file "$$teri.par": 20 floats k0..k19 (80 bytes), no texts, 4
// shorts s0..s3 (8 bytes): k0 the neckline length to match and k1 = 1.16
// k0 (both taken anew at every start), k2..k19 the construction's
// distances and radii; s0 the button field, s1 1 = the seams re-divided and
// dragged after acceptance, s2 1 = the collar turned upright, s3 how X is
// found.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

inline constexpr int kCollarDraftValues = 20;
inline constexpr int kCollarDraftShorts = 4;

struct CollarDraftParams {
  float k[kCollarDraftValues] = {0,    0,    2.5f, 4.0f, 2.0f, 20.0f, 17.0f, 6.5f,  9.8f, 3.0f,
                                 2.5f, 3.0f, 4.5f, 3.5f, 4.5f, 4.5f,  4.5f,  -0.5f, 1.3f, 16.0f};
  int16_t s[kCollarDraftShorts] = {0, 2, 1, 1};
};

// 0 read; 1 with the defaults when the file cannot be read or holds a
// value that is not a number.
int16_t CollarDraftParamsRead(CollarDraftParams& p);
// 0 written; 1 not.
int16_t CollarDraftParamsWrite(const CollarDraftParams& p);

// One pass of the construction on free values.
struct CollarConstruction {
  // 0 built; 1 a circle crossing is missing (what was built so far is in
  // `partial`); 2 the neckline length cannot be matched.
  int16_t status = 0;
  store::ValueHandle partial;           // drawn while a crossing is missing
  store::ValueHandle m1, m2, m3;        // the three seams
  store::ValueHandle collar;            // M1, M2, M3, Z1-Z2, W-Y, W-X
  store::ValueHandle auxiliary;         // C, W-Y, Y-S0, W-V, U2-T
  geometry::PointF z1{0, 0}, z2{0, 0};  // the collar's outer corners
};
CollarConstruction CollarDraftBuild(const CollarDraftParams& p, store::ValueHandle neckline,
                                    geometry::PointF neckPick, store::ValueHandle front,
                                    geometry::PointF point);

// The tool: the neckline (a pick), the element bounding the front edge,
// the point fixing the height and the element whose length is matched. 0
// stored, 1 cancelled, a value empty or the length not matched, -3 when
// the form cannot be opened.
int16_t CollarDraftRun(store::ValueHandle neckline, store::ValueHandle front,
                       store::ValueHandle point, store::ValueHandle measured);

}  // namespace drafting
