// Plot output from the plot layout screen: the output dialog asks which
// pages to plot, the title, the buffer and the output name; then every
// chosen page becomes one job of a plot buffer file in the plotter model's
// command language: pieces ordered from the model's reference corner, roll
// and photoplot models in tiles with medium feeds, elements in passes by
// colour (pen work before cutting) in nearest-end order, each drawn by the
// element drawing with its straight pieces sent to the plotter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geometry/records.h"
#include "plot/output/plot_buffer.h"
#include "plot/output/plotter_dialect.h"

namespace plot {

// Results of the output dialog.
enum PlotOutputAnswer : int16_t {
  kOutputCancelled = -1,
  kOutputNoPlotterList = -3,
  kOutputToPlotter = 0,
  kOutputUnderName = 1,
};

// What one output run's dialog chose, handed by the run to the stream and
// what follows it.
struct PlotOutputState {
  int16_t pageChosen[kPlotJobsMax] = {};  // entry p - 1: page p is plotted
  int16_t outputKind = 0;                 // 1 to the plotter, 2 under the output name
  // With the plot route 3: the link program's plotter (1-based entry of its
  // list, 0 none: the one last chosen in the output dialog) and output form.
  int16_t linkPlotter = 0;
  int16_t linkForm = 2;
};

// The output dialog: marks every page with pieces as chosen in out and lets
// the user change that, the title, the buffer and the output name. The
// answer above; buffer receives the buffer number.
int16_t PlotOutputDialog(const char* title, int16_t* buffer, PlotOutputState& out);

// The whole output: the dialog, then the stream. 0 after output, 1 or a
// negative value when nothing was output.
int16_t PlotOutputRun();

// The stream of the pages out chose into buffer n, and what follows it (the
// printer, the spooler and the other routes). 0 written, 1 when nothing
// could be written (the printer was cancelled, the stream failed).
int16_t PlotOutputWrite(int16_t buffer, const PlotOutputState& out);

// The pieces of page in plotting order: entries of the page list (1-based)
// by ascending distance of their first corner from the model's reference
// point.
std::vector<int16_t> PlotPieceOrder(int16_t page);

// One element of a pass: its number and the two ends the pen can start at.
struct PlotElementEnds {
  int16_t element = 0;
  geometry::PointF start{0, 0};
  geometry::PointF end{0, 0};
};
// The elements in nearest-end order from (0, 0): a negative entry is drawn
// from its end to its start. Elements farther than 9999 from the pen are
// left out.
std::vector<int32_t> PlotElementOrder(const std::vector<PlotElementEnds>& ends);

// Turns a line or curve round (a curve's trim pair with it).
void ElementPointsReverse(int16_t kind, geometry::PointF* points, int16_t count);

// The operations of PlotTileStep.
enum PlotTileOp : int16_t {
  kTileBegin = 1,  // set up tile n; 1 when there is none
  kTileFeed = 2,   // feed the medium after tile n; 1 when no tile follows
};
// The page or tile as one output run draws it, and what the tile steps of
// a page share: made by the run and handed to each step.
struct PlotTileRun {
  float pageBox[4] = {};   // the page's world box
  float usableLength = 0;  // along x, drawing units at plot scale 1
  float usableWidth = 0;
  float step = 0;
  float keptLength = -9999;  // the plotted length at the last tile that drew
  PlotClip clip;             // set by each tile's begin
};
int16_t PlotTileStep(int16_t op, int16_t tile, PlotTileRun& run);

// The largest number of elements of one pass of one piece ordered at once.
inline constexpr int kPlotOrderMax = 10000;

// "$$pltout.par": the plotter last chosen for the communication program
// (blank-padded), the buffer number last used and the output form.
struct PlotOutputPar {
  char plotter[64] = {};
  int16_t shorts[2] = {1, 2};
};
// Reads or writes the file (store/files/par_file_modes.h): 0, or the failure.
int16_t PlotOutputParIo(int16_t mode, PlotOutputPar& p);
// The text of at most n bytes without leading and trailing blanks.
std::string PlotTextTrimmed(const char* text, size_t n);

void PlotOutputReset();

}  // namespace plot
