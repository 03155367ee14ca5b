// The tablet digitizer command (page 5, group 9) and its point input: the
// user digitizes two reference points on the sheet, which fix how tablet
// points map onto the drawing, then lines and curves with the cursor
// buttons. The stream input of types 3 and 4 is stream_input.h, the menu
// sheet menu_sheet.h, the port tablet_port.h, the records tablet_records.h.
#pragma once

#include <cstdint>

#include "geometry/records.h"
#include "store/values/value_heap.h"

namespace digitize {

// Command types of DigitizerRun.
enum DigitizerCommand : int16_t {
  kDigitizeOne = 1,       // points, to one target point
  kDigitizeTwo = 2,       // points, to two target points
  kStreamOne = 3,         // stream, to one target point
  kStreamTwo = 4,         // stream, to two target points
  kDigitizerProgram = 5,  // start the outside digitizing program
  kMenuSheetSetup = 6,
};
// Reference modes: one target point (the sheet keeps its scale and
// direction) or two (a similarity onto the two targets).
inline constexpr int16_t kReferenceOne = 1;
inline constexpr int16_t kReferenceTwo = 2;

// Element kinds of the input (as stored kinds).
inline constexpr int16_t kInputNone = 0;
inline constexpr int16_t kInputCurve = 7;
inline constexpr int16_t kInputPolyline = 8;

// What the digitizer needs of the modules above it, registered by the shell.
// Without a registration: no grain line is made, no plot tick runs, the
// variable panel is left alone.
struct DigitizerServices {
  // A grain line of free direction between two point values, arrows at both
  // ends. 0 when made.
  int16_t (*grainLineMake)(store::ValueHandle first, store::ValueHandle second) = nullptr;
  // One tick of the background plot.
  void (*plotTick)() = nullptr;
  // The pattern-variable panel: 11 hides it, 12 shows it again.
  void (*varPanel)(int16_t code) = nullptr;
};
void DigitizerServicesSet(const DigitizerServices& services);
const DigitizerServices& DigitizerServicesGet();

// The reference points as the tablet gave them and the targets.
struct DigitizerReference {
  int16_t mode = kReferenceOne;
  geometry::PointF p1, p2, a, b;
};
// A tablet point on the drawing: mode 1 moved by P1 -> A; mode 2 the
// similarity that takes P1 to A and P2 to B (unchanged when either pair is
// closer than 0.00001 or the scale below 0.0001).
geometry::PointF DigitizerTransform(const DigitizerReference& ref, geometry::PointF p);
// Mode 1 after both references: B = A + |P2 - P1| per axis, P1 and P2 made
// the lower-left and upper-right corners.
void DigitizerReferenceSquare(DigitizerReference& ref);

// The snap list of both inputs (up to 500 points, tolerance 0.1 x
// UnitScale): op 0 empties it; op 1 replaces the point by the first listed
// point within the tolerance, else appends it. 0.
inline constexpr int16_t kSnapEmpty = 0;
inline constexpr int16_t kSnapPoint = 1;
inline constexpr int kSnapListMax = 500;
int16_t DigitizerSnapList(int16_t op, geometry::PointF* point);
int DigitizerSnapCount();

// Draws n points in view 1 in a colour index: one as a point mark, more as
// the segments between them. 0.
int16_t DigitizedPointsDraw(const geometry::PointF* points, int16_t n, int16_t colour);

// The point input on an open port (or the mailbox) of a tablet of the
// model. 0.
int16_t DigitizerPointInput(int16_t model, int port, int16_t mode, store::ValueHandle value);

// The command: 1 when refused or after starting the outside program, the
// port status 1 or 2 when the tablet port cannot be used, else the input's
// result (0).
int16_t DigitizerRun(int16_t type, store::ValueHandle* values);

// The state the digitizer keeps between commands back to its start (tests).
void DigitizerReset();

}  // namespace digitize
