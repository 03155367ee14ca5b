/*
 * Turns a running stream of tablet records into curves and polylines in the drawing.
 * DigitizerStreamInput drives a set of steps: two reference points are taken, then Loop gathers
 * samples until a pen-up record or a full buffer makes Finish store the element, and a corner
 * record or Esc leads to the end question. The steps share one StreamRun, whose failed and escaped
 * flags tell a step why a read ended. Because a resting pen repeats its record, a press that must
 * count once is followed by a wait for another button.
 */
#include "digitize/stream_input.h"

#include <cmath>

#include "digitize/digitizer_input.h"
#include "digitize/digitizer_texts.h"
#include "digitize/input_common.h"
#include "digitize/tablet_port.h"
#include "digitize/tablet_records.h"
#include "display/draw/element_draw.h"
#include "display/draw/redraw_modes.h"
#include "display/views/view.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"

namespace digitize {

using geometry::PointF;

namespace {

constexpr int kSamplesMost = 128;
constexpr int kStoredMost = 300;
constexpr float kSampleSpacing = 0.5f;  // drawing units, whatever the unit
constexpr int kReducedMost = 15;

using detail::Step;

// The points belong to the element being traced. The stored numbers form a stack of finished
// elements, newest last, from which button 1 takes back.
struct StreamRun : detail::InputRun {
  PointF points[kSamplesMost] = {};
  int16_t stored[kStoredMost] = {};
  int storedCount = 0;
  bool failed = false;   // the reading failed: leave after telling
  bool escaped = false;  // Esc ended a read: the end question without a wait
};

// A read that ended the input (failed or Esc) returns false; failed marks
// which.
bool Read(StreamRun& r, DigitizerRecord& rec) {
  const DigitizerServices& s = DigitizerServicesGet();
  if (s.plotTick != nullptr) s.plotTick();
  const int16_t got = DigitizerStreamRecordRead(r.model, r.port, &rec);
  if (got == kReadFailed) r.failed = true;
  if (got == kReadBroken) r.escaped = true;
  return got == kReadAccepted;
}

bool Wait(StreamRun& r, int16_t button) {
  const int16_t got = DigitizerButtonWait(r.model, r.port, button);
  if (got == -kReadFailed) r.failed = true;
  if (got == -kReadBroken) r.escaped = true;
  return got == 1;
}

// Numbers below 1 are left out, so that button 1 does not hand one to ElementDelete.
void Keep(StreamRun& r, int16_t number) {
  if (number < 1) return;
  // A full list is emptied: what was stored before cannot be taken back.
  if (r.storedCount >= kStoredMost) r.storedCount = 0;
  r.stored[r.storedCount++] = number;
}

Step References(StreamRun& r) {
  DigitizerPrompt(DigitizerLine("qdigi1", 0).substr(0, 38), 3);
  r.referencesTaken = 0;
  // Pen-up records are passed over here, so the first point is not looked for until another button
  // code arrives.
  if (!Wait(r, kButtonPenUp)) return r.failed ? Step::kLeave : Step::kEndQuestion;
  for (int k = 0; k < 2; ++k) {
    DigitizerRecord rec;
    for (;;) {
      if (!Read(r, rec)) return r.failed ? Step::kLeave : Step::kEndQuestion;
      if (rec.button == 1 || rec.button == kButtonCorner) return Step::kEndQuestion;
      // A record that could not be decoded carries status -1 and is passed over.
      if (rec.button == 0 && rec.status == 0) break;
    }
    (k == 0 ? r.ref.p1 : r.ref.p2) = rec.point;
    if (k == 0) DigitizerPromptAppend(" [ 1 ] ", 2);
    store::Beep(1);
    ++r.referencesTaken;
    // Button 0 must be let go before the next point is read; otherwise the repeated record of one
    // press would fill both points.
    if (!Wait(r, 0)) return r.failed ? Step::kLeave : Step::kEndQuestion;
  }
  if (r.ref.mode == kReferenceOne) DigitizerReferenceSquare(r.ref);
  detail::ViewBoxShow(r.view, r.ref.a, r.ref.b);
  return Step::kLoop;
}

// Finishing the element in progress with the record that ended it (none
// when the reading failed).
void Finish(StreamRun& r, const PointF* tablet) {
  if (r.n == 0) return;
  store::DrawColourSet(r.colour);
  // Taken before the pen-up point is added: a curve of 127 samples grows to 128 below, yet it has
  // ended and must not go on as a new trace.
  const bool full = r.n >= kSamplesMost;
  if (r.kind == kInputPolyline && r.n >= 2) {
    int16_t numbers[kSamplesMost] = {};
    const int stored = detail::LinesStore(r.points, r.n, r.attrs, numbers);
    // Each line gets its own entry, so button 1 takes a polyline back line by line.
    for (int i = 0; i < stored; ++i) Keep(r, numbers[i]);
  } else if (r.kind == kInputCurve) {
    // The pen-up position becomes the last point of the curve, so even a tap with a single sample
    // has two points and is stored.
    if (r.n < kSamplesMost && tablet != nullptr)
      r.points[r.n++] = DigitizerTransform(r.ref, *tablet);
    // Just the two ends of a curve go through the snap list; the samples between them stay as
    // traced.
    DigitizerSnapList(kSnapPoint, &r.points[0]);
    DigitizerSnapList(kSnapPoint, &r.points[r.n - 1]);
    detail::ProgressDraw(kInputPolyline, r.points, r.n, 0);
    if (r.n >= 2) {
      PointF reduced[kReducedMost + 1];
      int16_t m = 0;
      DigitizedCurveReduce(r.points, r.n, reduced, &m);
      store::DrawColourSet(r.colour);
      Keep(r, detail::CurveStore(reduced, m, r.attrs));
      store::Beep(1);
    }
  }
  if (full) {
    // A long trace goes on from its last point without a gap.
    r.points[0] = r.points[r.n - 1];
    r.n = 1;
  } else {
    r.n = 0;
  }
}

// The outer loop renews the prompt and the progress drawing. The flag "again" makes the inner loop
// read the next record at once, so samples that lie too close and button 2 cost no redraw.
Step Loop(StreamRun& r) {
  for (;;) {
    if (r.n == 0) r.kind = kInputNone;
    DigitizerPrompt(DigitizerLine("qdigi2", r.kind == kInputNone       ? 0
                                            : r.kind == kInputPolyline ? 1
                                                                       : 2)
                        .substr(0, r.kind == kInputNone ? 26 : 10),
                    3);
    if (r.kind != kInputNone) DigitizerPromptAppend(detail::Counter(r.n), 2);
    store::DrawColourSet(r.colour);
    display::ViewSelect(r.view);
    // A curve draws its newest segment alone, since earlier turns drew the others.
    if (r.kind == kInputCurve && r.n >= 2)
      detail::ProgressDraw(kInputPolyline, &r.points[r.n - 2], 2, r.colour);
    if (r.kind == kInputPolyline && r.n >= 2)
      detail::ProgressDraw(kInputPolyline, r.points, r.n, r.colour);
    for (bool again = true; again;) {
      again = false;
      DigitizerRecord rec;
      if (!Read(r, rec)) return r.failed ? Step::kLeave : Step::kEndQuestion;
      switch (rec.button) {
        case kButtonPenUp: Finish(r, &rec.point); break;
        case 0:
        case 4: {
          const PointF p = DigitizerTransform(r.ref, rec.point);
          if (rec.button == 4) {
            r.kind = kInputPolyline;
            // Without this wait one press of button 4 would add a corner for each repeated record.
            if (!Wait(r, 4)) return r.failed ? Step::kLeave : Step::kEndQuestion;
          } else {
            r.kind = kInputCurve;
          }
          PointF kept = p;
          if (r.kind == kInputCurve) {
            // The distance is measured from the last kept sample, so slow movement adds up: after
            // x = 10.0, samples at 10.2 and 10.4 are dropped and 10.6 is kept.
            if (r.n > 0 &&
                std::hypot(p.x - r.points[r.n - 1].x, p.y - r.points[r.n - 1].y) < kSampleSpacing) {
              again = true;
              break;
            }
            if (r.n == 0) store::Beep(1);
          } else {
            DigitizerSnapList(kSnapPoint, &kept);
            store::Beep(1);
          }
          r.points[r.n++] = kept;
          if (r.n >= kSamplesMost) Finish(r, &rec.point);
          break;
        }
        case 1:
          if (r.storedCount > 0) {
            store::ElementDelete(1, r.stored[--r.storedCount]);
            display::ViewRedraw(display::kRedrawAsIs, r.view, nullptr, 0.0f);
            store::Beep(2);
          }
          // The trace in progress is dropped as well, without being stored.
          r.n = 0;
          // A held button 1 takes back one element, not one per repeated record.
          if (!Wait(r, 1)) return r.failed ? Step::kLeave : Step::kEndQuestion;
          break;
        case 2: again = true; break;
        case kButtonCorner: return Step::kEndQuestion;
        default: break;
      }
    }
  }
}

}  // namespace

// The record that ends the wait is used up; the caller goes on with the one after it.
int16_t DigitizerButtonWait(int16_t model, int port, int16_t button) {
  for (;;) {
    DigitizerRecord rec;
    const int16_t got = DigitizerStreamRecordRead(model, port, &rec);
    if (got != kReadAccepted) return static_cast<int16_t>(-got);
    if (rec.button != button) return 1;
  }
}

// Walks from an anchor sample and stretches a chord until a sample between strays from it by more
// than the tolerance. With a unit scale of 1, (0,0) (1,0) (2,0) (3,1) (4,2) gives (0,0) (2,0)
// (4,2): the chord to (3,1) misses (1,0) by about 0.32, above 0.05.
int16_t DigitizedCurveReduce(const PointF* s, int n, PointF* out, int16_t* count) {
  if (n < 2) {
    out[0] = n == 1 ? s[0] : PointF{};
    out[1] = PointF{};
    *count = static_cast<int16_t>(n);
    return 0;
  }
  double tol = 0.05 * store::UnitScale();
  const double step = 0.02 * store::UnitScale();
  int m = 1;
  for (;;) {
    out[0] = s[0];
    int a = 0;  // the anchor (0-based)
    m = 1;
    bool restart = false;
    for (int j = 1; j < n && !restart; ++j) {
      bool accept = j == n - 1;
      if (!accept && j - a > 1) {
        geometry::LineEq e;
        // When no line can be formed from the two samples, the test is left out and the chord
        // moves on.
        if (geometry::LineEqFromPoints(s[a], s[j], e) == 0) {
          for (int k = a + 1; k < j; ++k)
            if (std::fabs(geometry::LineEqSignedDistance(s[k], e)) > tol) {
              accept = true;
              break;
            }
        }
      }
      if (!accept) continue;
      // The list is full, so the whole walk starts again with a wider tolerance: 0.05, 0.07, 0.09
      // and so on, times the unit scale.
      if (m + 1 > kReducedMost) {
        tol += step;
        restart = true;
        break;
      }
      // Sample j broke the tolerance, so the one before it becomes the through point and the next
      // anchor.
      a = j == n - 1 ? n - 1 : j - 1;
      out[m++] = s[a];
    }
    if (!restart) break;
  }
  // A straight trace leaves just its ends; a middle point brings it to three, for example s[4] of
  // nine samples.
  if (m <= 2) {
    out[1] = n == 2 ? PointF{(s[0].x + s[1].x) / 2, (s[0].y + s[1].y) / 2} : s[(n - 1) / 2];
    out[2] = s[n - 1];
    m = 3;
  }
  // With m at 15 this writes out[15], hence the extra slot in the caller's array.
  out[m] = PointF{};
  *count = static_cast<int16_t>(m);
  return 0;
}

int16_t DigitizerStreamInput(int16_t model, int port, int16_t mode, store::ValueHandle value) {
  StreamRun r;
  detail::InputBegin(r, model, port, mode, value);
  DigitizerSnapList(kSnapEmpty, nullptr);
  DigitizerSnapList(kSnapPoint, &r.ref.a);
  if (mode == kReferenceTwo) DigitizerSnapList(kSnapPoint, &r.ref.b);
  detail::InputStepsRun([&r](Step step) {
    switch (step) {
      case Step::kReferences: return References(r);
      case Step::kLoop: return Loop(r);
      case Step::kEndQuestion:
        // The pen must leave the corner first, or its repeated record would end the input again.
        // After Esc there may be no further record to wait for.
        if (!r.escaped) Wait(r, kButtonCorner);
        r.escaped = false;
        return r.failed ? Step::kLeave : detail::EndQuestionNext(r);
      case Step::kLeave: break;
    }
    return Step::kLeave;
  });
  if (r.failed) {
    // What was traced so far is kept before the user is told.
    Finish(r, nullptr);
    detail::ReadFailureTell();
  }
  detail::InputEnd(r);
  return 0;
}

}  // namespace digitize
