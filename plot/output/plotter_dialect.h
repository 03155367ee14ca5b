// The command dialects of the 35 plotter and cutter models: which family of
// pen commands a model speaks, its plotter units, and the commands that
// start and end a page, choose a pen or the knife, turn the drawing, set the
// speed and feed the medium, and the byte coding of the binary model. Every
// command leaves through the plot stream writer, one command a line; with
// the printer as the plotter the points go to the printer instead.
#pragma once

#include <cstdint>

#include "geometry/records.h"

namespace plot {

enum PlotterFamily : int16_t {
  kFamilyPenUpDown = 1,   // HP-GL: "PU;"/"PD;" then "PA" x "," y ";"
  kFamilyLetterPair = 2,  // "U" x "," y / "D" x "," y
  kFamilyMoveDraw = 3,    // "M x y" / "D x y"
  kFamilyPhotoplot = 4,   // "D02"/"D01" then "X" x "Y" y
  kFamilyBinary = 5,      // command bytes 240/241 and two three-byte coordinates
};
PlotterFamily PlotterModelFamily(int16_t model);
float PlotterUnitsPerMm(int16_t model, int16_t variant);

// The pen actions of a point.
enum PlotPenAction : int16_t {
  kPenDraw = 2,
  kPenMove = 3,
  kPenGap = 4,  // a gap of a dashed line
};

// The cutter's tool number (the element colour that cuts).
inline constexpr int16_t kToolCutter = 3;

// The page's pen state and the job's forces.
struct PlotterState {
  float unitsPerMm = 40;
  int16_t toolState = -1;
  int16_t lineType = -1;
  int16_t penState = 0;
  float cutForce = 0;
  float gapForce = 0;
  float plottedLength = -9999;  // the largest x sent (plot coordinates)
};
PlotterState& Plotter();

// Opens job `page` and sends the model's start commands.
void PlotPageStart(int16_t page);
// Sends the end commands and closes the job.
void PlotPageEnd();
void PlotterToolSelect(int16_t tool);
void PlotterLineTypeSet(int16_t lineType);
void PlotterPointOut(geometry::PointF point, int16_t action);
void PlotterRotationSet(int16_t orientation);
void PlotterSpeedSet(int16_t variant);
// length in drawing units times the plot scale.
void PlotterPaperFeed(float length);
// The binary model's commands: 240 move, 241 draw (to x, y in plotter
// units), 255 initialise, 26 end.
enum PlotterBinaryCode : uint8_t {
  kBinaryEnd = 26,
  kBinaryMove = 240,
  kBinaryDraw = 241,
  kBinaryInit = 255,
};
void PlotterBinaryCommand(uint8_t code, float x, float y);
// Three bytes of a coordinate in plotter units.
void PlotterBinaryCoord(float value, uint8_t out[3]);

// The world box only what lies within reaches the plotter; unset, the whole
// page does. An output run keeps one and sets it for each tile.
struct PlotClip {
  bool set = false;
  float box[4] = {};
};

// While attached, every straight piece the element drawing draws goes to
// the plotter (tool, line type, a move to its start and a draw to its end)
// instead of the screen. The stream writer attaches it while the stream is active;
// an output run attaches it again with its clip, which is read at every
// piece and so must outlive the attachment.
void PlotterPiecesAttach(bool attach, const PlotClip* clip = nullptr);

// The plot route of the port settings: 1 the program drives the plotter,
// 2 and 3 hand the plot elsewhere.
int16_t PlotRoute();

}  // namespace plot
