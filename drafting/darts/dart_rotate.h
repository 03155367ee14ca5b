// Dart rotation: volume moved between up to eight darts that share one
// apex. The user picks the apex and the darts (each as two legs, or a single
// slash line with no volume yet), edits the angle of each dart in a form
// (directly, as ratios of the total, or as opening lengths) and watches the
// preview; on execution the piece is cut along the darts and every part
// between them turned about the apex so that each dart gets its new angle.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace drafting {

using geometry::PointF;

inline constexpr int kRotationDartsMax = 8;
// The form's table: 0-7 the angles (degrees), 8 the total, 10-17 the
// ratios of the total, 20-27 the opening lengths. 99 marks an entry the
// program fills from the rest.
inline constexpr int kRotationTableSize = 30;
inline constexpr float kRotationFree = 99.0f;

// One dart about the apex: P0 and P1 the far and near end of its first leg,
// P2 and P3 those of its second leg (copies of P0 and P1 for a slash line).
struct DartRecord {
  PointF p[4];
};

// The dart's angle: the direction from the apex to P2 less that to P0, in
// degrees, 0 to 360.
float DartAngle(const DartRecord& dart, PointF apex);

// The angle at which the dart (1-based number) opens by `opening` between
// its far ends. 0; 1 with angle 0 when the opening lies strictly between 0
// and 0.002 or the legs cannot open that far.
int16_t DartAngleForOpening(const DartRecord* darts, int16_t dart, PointF apex, float opening,
                            float& angle);

// The working records: the picked ones with, for each dart in order, its
// second leg and every later record turned about the apex by the change of
// its angle.
void DartsTurn(const std::vector<DartRecord>& picked, const float* angles,
               const float* pickedAngles, PointF apex, std::vector<DartRecord>& working);

// Ratios and openings of the form from the working records and the angles.
void DartTableFill(const std::vector<DartRecord>& working, PointF apex, float* table);

// A form answer on the table: 2 resets the angles to the picked ones, 5
// shares the total among the free angles, 6 makes angles from the ratios,
// 7 from the openings (free openings share the rest). A sum that cannot
// match the total beeps and marks the last dart free. 0; 1 for an answer
// that changes no angle.
int16_t DartTableAnswer(int16_t answer, const std::vector<DartRecord>& picked,
                        const float* pickedAngles, PointF apex, float* table);

// Draws the panels between the darts, the first dart's first leg and the
// last dart's second leg with each dart's number (mode 1, colour 5) or
// erases them (mode 2); mode 1 also fills the table's ratios and openings.
// 1 for no dart.
int16_t DartPanelShow(int16_t mode, const std::vector<DartRecord>& darts, PointF apex,
                      float* table);

// The picked legs of a dart: second empty for a slash line.
struct DartLegs {
  store::ValueHandle first, second;
};

// The far and near end of a leg seen from the apex; false when it has none.
bool DartLegEnds(store::ValueHandle leg, store::ValueHandle apex, PointF& farEnd, PointF& nearEnd);

// Picks darts about the apex (each a list of one or two legs) with the
// prompt until an empty pick or `max` darts; `added` runs after each.
void DartsPick(const char* prompt, int max, store::ValueHandle apex,
               std::vector<DartRecord>& picked, std::vector<DartLegs>& legs,
               const std::function<void()>& added);

// Cuts the piece along the darts and turns every part between them about
// the apex so that each dart takes its working place: first along the first
// dart's first leg and the last dart's last leg with no turn (their copies
// deleted), then along each dart's first leg by the change of its direction
// (the first leg of a two-legged dart deleted).
void DartRotationApply(store::ValueHandle pieces, const std::vector<DartLegs>& legs,
                       const std::vector<DartRecord>& picked,
                       const std::vector<DartRecord>& working, PointF apex);

// The dart rotation command of the design page: 1 when the piece or the
// apex was not given, else 0 (also when the form is closed unexecuted).
int16_t DartRotateRun();

}  // namespace drafting
