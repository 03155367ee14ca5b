// See plotter_dialect.h. The tables of this file are the models' own
// command sets; a model number names its dialect throughout.
#include "plot/output/plotter_dialect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "display/input/operation_services.h"
#include "files/port_settings.h"
#include "plot/decor/decor_screen.h"
#include "plot/decor/fringel_calls.h"
#include "plot/output/pen_moves.h"
#include "plot/output/plot_output.h"
#include "plot/output/plot_printer.h"
#include "plot/plot_settings.h"
#include "plot/output/plot_stream.h"
#include "store/files/bytes.h"
#include "store/environment/drawing_attributes.h"
#include "store/environment/environment_settings.h"

namespace plot {

namespace {

constexpr char kEscape = 27;

// The model and variant come from the stream header, which PlotStreamWrite fills at kStreamStart.
// The pages of one output therefore keep one dialect, even if the plot settings change in between.
int16_t Model() { return PlotStream().header.model; }
int16_t Variant() { return PlotStream().header.variant; }
bool ToPrinter() { return PlotSettings().toPrinter; }

bool In(int16_t m, std::initializer_list<int> models) {
  return std::find(models.begin(), models.end(), m) != models.end();
}

// A number as the plotter reads it: value x scale truncated toward zero.
std::string Num(float value, float scale) {
  char text[16];
  int16_t length = 0;
  store::NumberToText(value, scale, text, &length);
  return std::string(text, static_cast<size_t>(length));
}

// The status is dropped on purpose of the stream's own bookkeeping: a failed buffer write clears
// its active flag and sets failed, and the commands after it then do nothing. An empty command
// adds no line.
void Send(const std::string& command) {
  PlotCommandSend(command.data(), static_cast<int16_t>(command.size()));
}

// A command of a few texts and numbers, put together in place. Every piece
// is at most 10 characters a number or a short literal, well inside room.
class CommandText {
 public:
  CommandText& Add(const char* literal) {
    const size_t n = std::strlen(literal);
    std::memcpy(text_ + length_, literal, n);
    length_ += static_cast<int16_t>(n);
    return *this;
  }
  // As Num.
  CommandText& Number(float value, float scale) {
    int16_t n = 0;
    store::NumberToText(value, scale, text_ + length_, &n);
    length_ = static_cast<int16_t>(length_ + n);
    return *this;
  }
  void Send() const { PlotCommandSend(text_, length_); }

 private:
  // Neither terminated nor cleared; length_ alone says what is in use, so one object builds one
  // command. The pieces must stay within 64 bytes together. The longest command built here, "ZF",
  // takes at most 2 + 10 + 1 + 10 + 7 = 30.
  char text_[64];
  int16_t length_ = 0;
};

// A length in drawing units as plotter units, without the plot scale.
std::string UnitsUnscaled(float length) {
  // The unit scale is drawing units per centimetre, so the division gives centimetres and the
  // factor 10 millimetres. With a unit scale of 1 and 40 plotter units per mm, a length of 30
  // becomes 12000. Plotter().unitsPerMm must already belong to the current model.
  return Num(length / store::UnitScale() * 10.0f * Plotter().unitsPerMm, 1);
}

void ModelTenStart() {
  for (const char* c : {"G90", "G01", "D07", "D13R100", "D28R0", "D02"}) Send(c);
}

// PlotterSpeedSet has commands for models 1, 2 and 8 only, and PlotterRotationSet skips some
// models too, so a caller here may get one command, both or none.
void RotationAndSpeed() {
  PlotterRotationSet(PlotOrientation());
  PlotterSpeedSet(Variant());
}

// Runs inside the open job, after PlotPageStart has set unitsPerMm, which the paper sizes and
// window limits below are computed with. Each Send becomes a line of its own in the job, so the
// split into strings is also the split into lines.
void StartCommands(int16_t page) {
  const int16_t m = Model();
  const int16_t v = Variant();
  PlotSettingsBlock& b = PlotSettings().block;
  if (In(m, {1, 2, 9, 11, 15, 17, 19, 21, 30})) {
    Send(";IN;DF;LT;PU");
    RotationAndSpeed();
    if (m == 9) Send("AS2");
  } else if (m == 3 || m == 5) {
    PlotterRotationSet(PlotOrientation());
    for (const char* c : {"U0,0", ":A1", "K0,0,50,100"}) Send(c);
  } else if (m == 4) {
    for (const char* c : {"U0,0", ":A1", "K0,0,50,100"}) Send(c);
  } else if (m == 6) {
    for (const char* c : {"FO1", "FM0", "TR1"}) Send(c);
  } else if (m == 7) {
    Send("L0,");
    PlotterRotationSet(PlotOrientation());
    // For model 7 the feed ignores its length and sends "F0".
    PlotterPaperFeed(0);
  } else if (m == 8 || m == 29) {
    Send("L0,");
    RotationAndSpeed();
  } else if (m == 10) {
    ModelTenStart();
  } else if (m == 14) {
    Send("N" + std::to_string(page));
    if (v == 4) {
      char prompt[64];
      // The clamp keeps the page number within the two digits of the prompt: page 7 shows as
      // "P.07", and page 120 as "P.99".
      std::snprintf(prompt, sizeof prompt, "D16QPAGE START (P.%02d)   PUSH REMOTE BUTTON!",
                    std::clamp<int>(page, 0, 99));
      Send(prompt);
      Send("M00");
    }
    ModelTenStart();
  } else if (m == 12) {
    Send(";LT;SP1;PU");
    PlotterRotationSet(PlotOrientation());
  } else if (m == 13) {
    Send(std::string{kEscape, '.', 'K'});
    Send(";IN;DF;LT;SP1;PU");
    PlotterRotationSet(PlotOrientation());
  } else if (m == 16) {
    Send(";IN;DF;LT;SP1;PU");
    PlotterRotationSet(PlotOrientation());
    Send("IW0,0,16158,16158");
    PlotterSpeedSet(v);
  } else if (m == 18) {
    if (v == 2) {
      for (const char* c : {"IN", "PM0", "FM0", "FO1"}) Send(c);
    } else {
      for (const char* c : {"SJ3", "FO1", "FM1"}) Send(c);
    }
  } else if (m == 20) {
    Send("IP 0,0,0,0;");
  } else if (m == 22) {
    // The widest roll the cutter takes: 114 cm (1140 mm), or 45 inches.
    const float widest = store::Environment().unitSystem == 1 ? 45.0f : 114.0f * store::UnitScale();
    // A reference into the plot settings: the narrowed width stays there after this page for later
    // readers of the paper width. The stream header keeps the width it copied at kStreamStart.
    float& width = b.reals[kRealPaperWidth];
    width = std::min(width, widest);
    Send(std::string("!PT3 LL0 0 UR45720") + (v == 3 ? ",72000@" : ",88000@"));
    Send(v == 3 ? "!PV91@" : "IN;PU;PA0,0;PR;");
  } else if (m == 23 || m == 28) {
    for (const char* c : {"D02", "M60", "G54D10", "G600", "G612.0", "D05"}) Send(c);
  } else if (m == 24) {
    Send(";IN;LT;PU");
  } else if (m == 25) {
    PlotterBinaryCommand(kBinaryInit, 0, 0);
  } else if (m == 26 || m == 31) {
    // The PCL escape that switches the device to HP-GL/2; "BP" and "IN" then begin and initialise
    // the plot. It has to come before the other commands of the page, which are HP-GL/2 text.
    Send(std::string(1, kEscape) + "%-1BBPIN;");
    const float w = b.reals[kRealPaperWidth], l = b.reals[kRealPaperLength];
    Send("PS" + UnitsUnscaled(w) + "," + UnitsUnscaled(l) + ";");
    // Model 26, and model 31 with variant 3, turn the plot only when the paper is narrower than it
    // is long: 60 by 90 gets "RO90;", 90 by 60 does not. Model 31 with variant 1 turns it whatever
    // the size, and its other variants leave it alone.
    if ((m == 26 && w < l) || (m == 31 && v == 3 && w < l) || (m == 31 && v == 1)) Send("RO90;");
  } else if (m == 27) {
    Send(v == 2 ? "SP1" : ";;EC1AH");
  } else if (m == 32) {
    Send(";IN;LT;PU");
    Send("SP1");
    PenMoves().repressCount = 0;
  } else if (m == 33) {
    Send("L0,");
    PlotterRotationSet(PlotOrientation());
    // The unit scale cancels out, so the first limit is the same in every drawing unit: 52 x 10 x
    // 40, about 20800 plotter units. The second follows the paper length.
    Send("\\0,0,Z" + UnitsUnscaled(52 * store::UnitScale()) + "," +
         UnitsUnscaled(b.reals[kRealPaperLength]) + ",");
  } else if (m == 34) {
    Send("IN;LT;PU");
  } else if (m == 35) {
    Send("IN;SP1;");
  }
}

// Must run while the job is still open, because kStreamJobEnd writes the zero length byte that
// closes it. A model without a branch here gets no closing commands.
void EndCommands() {
  const int16_t m = Model();
  const int16_t v = Variant();
  if (In(m, {1, 2, 9, 13, 15, 17, 19, 30})) {
    Send("SP;PU;NR;");
  } else if (m == 12) {
    Send("SP0;PU;");
  } else if (In(m, {3, 4, 5})) {
    for (const char* c : {":D1", "P1", "U0,0", ":10,0", ":B1"}) Send(c);
  } else if (m == 6) {
    for (const char* c : {"PU", "PA0,0", "FM2", "FO0", "SP;"}) Send(c);
  } else if (m == 7 || m == 8) {
    for (const char* c : {"/0,0,0", "^0,0", "J0,", "M0,0,"}) Send(c);
  } else if (m == 10) {
    for (const char* c : {"D21", "D02X0Y0", "M00"}) Send(c);
  } else if (m == 14) {
    Send("D21");
    Send("D02X0Y0");
    if (v == 4) {
      for (const char* c : {"D97", "G90", "G01", "D07", "D13R100", "D28R0"}) Send(c);
    }
    Send("D00");
    // Variant 4 ends its page with the stop "M00" where the others send the program end "M02". On
    // plot route 3 variant 4 sends neither.
    if (v != 4)
      Send("M02");
    else if (PlotRoute() != 3)
      Send("M00");
  } else if (m == 11) {
    if (v == 2) {
      for (const char* c : {"PU", "PA0,0", "SP;PU;"}) Send(c);
    } else {
      Send("SP;PU;NR;");
    }
  } else if (m == 16) {
    Send("SP;PU;IN;");
  } else if (m == 18) {
    if (v == 2) {
      Send("FO0");
    } else {
      for (const char* c : {"SP1", "PU", "PA0,0", "FO0"}) Send(c);
    }
  } else if (m == 20) {
    Send("SP;");
  } else if (m == 21 || m == 34 || m == 32) {
    Send("PU;");
    Send("PG;");
  } else if (m == 22) {
    for (const char* c : {"PU", "PA0,0", "FR"}) Send(c);
  } else if (m == 24) {
    for (const char* c : {"PU", "PA0,0", "SP;PU;NR;"}) Send(c);
  } else if (m == 25) {
    PlotterBinaryCommand(kBinaryEnd, 0, 0);
  } else if (m == 26 || m == 31) {
    Send("PU;SP0;PG;");
  } else if (m == 27) {
    Send(v == 2 ? "SP0" : "@");
  } else if (m == 28) {
    Send("D02Y0");
    Send("M00");
  } else if (m == 29) {
    Send("J0");
  } else if (m == 33) {
    // UnitsUnscaled leaves the plot scale out, so it is multiplied in here. At scale 1 the feed is
    // 30 x 10 x 40, about 12000 plotter units.
    PlotterPaperFeed(30 * store::UnitScale() * PlotScale());
    Send("M 0 0");
    Send("SO");
  } else if (m == 35) {
    Send("PU;");
    const float plotted = PlotSettings().block.reals[kRealPlottedLength];
    // Moves the pen one drawing unit beyond the plotted length; 400 is 40 plotter units per mm
    // times 10. With a plotted length of 99 and both scales 1, (99 + 1) x 400 gives "PA40000,0;".
    const double at =
        std::trunc((static_cast<double>(plotted) + 1) * 400 * PlotScale() / store::UnitScale());
    Send("PA" + std::to_string(static_cast<long>(at)) + ",0;");
    Send("SP0;");
    Send("PG;");
  }
}

// "SP" n ";" with the extras of the pen plotters that take it.
void PenSelectHpgl(int16_t m, int16_t tool, bool cut) {
  // Reads p.toolState as the tool before this change, so the caller may update it only afterwards.
  // Models without a special case send the tool number as it is: tool 3 gives "SP3;".
  PlotterState& p = Plotter();
  const int16_t v = Variant();
  int n = tool;
  if (m == 6 || m == 18) {
    n = cut ? 1 : 2;
    if (m == 18 && v == 2) n = 2;
    const int16_t prev = p.toolState;
    // Works out which number the previous tool was sent as, since several tools share one. On
    // model 6 a change from pen 3 to pen 4 is 2 both times and sends nothing, not even the extras
    // below. After a page start the state is -1, which matches no number, so the first selection
    // goes out.
    const int prevN = prev < 0 ? -1 : ((m == 18 && v == 2) ? 2 : (prev == kToolCutter ? 1 : 2));
    if (prevN == n) return;
    Send("PU");
  } else if (m == 13) {
    n = cut ? 2 : 1;
  } else if (m == 21 && cut) {
    n = 8;
  }
  Send("SP" + Num(static_cast<float>(n), 1) + ";");
  if (m == 6) {
    Send(cut ? "TR1" : "TR0");
    Send(std::string("AU") + Num(cut ? 20.0f : -20.0f, 1));
  } else if (m == 18 && v == 1) {
    Send(cut ? "AU40" : "AU-1");
    Send(cut ? "VS50" : "VS70");
  } else if (m == 9 || m == 17 || m == 21) {
    Send(cut ? "VS35" : "VS");
    Send(cut ? "ZO0.3" : "ZO0");
  }
}

// Only the cutter gets a force, sent after the selection and naming the same number: force 12 on
// number 1 gives "SP1" and then "FS12,1".
void ForceSelect(int n, bool cut) {
  Send("SP" + Num(static_cast<float>(n), 1));
  if (cut) Send("FS" + Num(Plotter().cutForce, 1) + "," + Num(static_cast<float>(n), 1));
}

// Translates a tool to the model's own numbering, while p.toolState still holds the previous tool.
// Models without a branch (22, 25, 27, 32 and 35) send nothing, and PlotterToolSelect still
// records the change.
void ToolCommands(int16_t tool) {
  const int16_t m = Model();
  const int16_t v = Variant();
  const bool cut = tool == kToolCutter;
  PlotterState& p = Plotter();
  if (m == 3 || m == 4) {
    static const char* const kCut[] = {"P1", ":83", ":5180,180", ":70,37"};
    static const char* const kPen[] = {"P2", ":82", ":50,0", ":737,37"};
    for (const char* c : cut ? kCut : kPen) Send(c);
  } else if (m == 5) {
    if (cut) {
      Send(PlotSettings().block.shorts[kShortCutForce] == 7 ? "P4" : "P2");
      for (const char* c : {":83", ":E3000", ":5250,250"}) Send(c);
    } else {
      for (const char* c : {"P3", ":83", ":E-3000", ":580,80"}) Send(c);
    }
  } else if (In(m, {7, 8, 29, 33})) {
    int n = cut ? 2 : 1;
    if (m == 8) n = tool;
    if (m == 7 && v == 1) n = tool == 7 ? 1 : 2;
    Send("J" + Num(static_cast<float>(n), 1));
  } else if (In(m, {1, 2, 6, 9, 12, 13, 16, 17, 18, 20, 21, 26, 31, 34})) {
    PenSelectHpgl(m, tool, cut);
  } else if (m == 10) {
    const int n = (tool == 1 || tool == 2) ? tool : 1;
    if (n != p.toolState) Send(n == 1 ? "D21" : "D22");
  } else if (m == 14) {
    Send(cut ? "D22" : "D21");
  } else if ((m == 11 && v != 4) || m == 19) {
    ForceSelect(cut ? 1 : (v == 2 ? 6 : 2), cut);
  } else if ((m == 11 && v == 4) || m == 30) {
    ForceSelect(cut ? 2 : ((v == 2 && tool == 4) ? 3 : 1), cut);
  } else if (m == 15) {
    ForceSelect(cut ? 1 : 6, cut);
  } else if (m == 23) {
    const int n = (tool == 1 || tool == 2) ? tool : 1;
    if (n != p.toolState) Send("G54D10");
  } else if (m == 24) {
    Send("SP1");
  } else if (m == 28) {
    const int n = cut ? 3 : 1;
    if (n != p.toolState) Send(n == 1 ? "G54D10" : "G54D12");
  }
}

// Cuts the segment to the box (none: kept whole); false when nothing of it
// lies in the box.
bool SegmentInBox(float seg[4], const float* box) {
  // Liang-Barsky clipping: t0 and t1 bound the part of the segment inside the box, whose order is
  // low x, low y, high x, high y. For (0,5) to (20,5) in the box 0,0,10,10, the high x side gives
  // t1 = 10 / 20 = 0.5, and the segment ends at (10,5).
  if (box == nullptr) return true;
  double t0 = 0, t1 = 1;
  const double dx = seg[2] - seg[0], dy = seg[3] - seg[1];
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {seg[0] - box[0], box[2] - seg[0], seg[1] - box[1], box[3] - seg[1]};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side, so there is no crossing to divide for; it is either
    // wholly beyond the side or not limited by it. A segment of zero length passes here four times
    // and is kept if its point lies in the box.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
  }
  if (t0 > t1) return false;
  // The start is copied first because seg[0] and seg[1] are overwritten before the new end is
  // computed from them.
  const float x0 = seg[0], y0 = seg[1];
  seg[0] = static_cast<float>(x0 + t0 * dx);
  seg[1] = static_cast<float>(y0 + t0 * dy);
  seg[2] = static_cast<float>(x0 + t1 * dx);
  seg[3] = static_cast<float>(y0 + t1 * dy);
  return true;
}

}  // namespace

PlotterState& Plotter() {
  static PlotterState state;
  return state;
}

int16_t PlotRoute() { return files::PortSettings().plotOutputMode; }

PlotterFamily PlotterModelFamily(int16_t model) {
  // Asked for every pen move: a switch rather than a search of lists.
  switch (model) {
    case 3:
    case 4:
    case 5: return kFamilyLetterPair;
    case 7:
    case 8:
    case 29:
    case 33: return kFamilyMoveDraw;
    case 10:
    case 14:
    case 23:
    case 28: return kFamilyPhotoplot;
    case 25: return kFamilyBinary;
    default: return kFamilyPenUpDown;
  }
}

// Model 14 with variant 1 is tested first, since the list below also holds model 14. The fallback
// of 40 is the usual HP-GL unit of 0.025 mm, so 100 mm are 4000 units.
float PlotterUnitsPerMm(int16_t model, int16_t variant) {
  if (model == 14 && variant == 1) return 10000;
  if (In(model, {1, 6, 10, 13, 14, 18, 23, 28})) return 100;
  if (model == 3 || model == 5) return 50;
  if (model == 32) return 39.96f;
  if (model == 4) return 25;
  if (model == 25) return 10;
  return 40;
}

// The job opens first so that the start commands land in it. The tool is set to -1 so that the
// page's first selection is sent again, and unitsPerMm is set before StartCommands, which computes
// sizes with it.
void PlotPageStart(int16_t page) {
  PlotStreamWrite(kStreamJobStart, nullptr, page);
  PlotterState& p = Plotter();
  p.toolState = -1;
  p.lineType = -1;
  p.penState = 0;
  PenMovesPageReset();
  PlotPageNoticesClear();  // "hatch1" and "fringe2" once again on this page
  p.unitsPerMm = PlotterUnitsPerMm(Model(), Variant());
  if (!ToPrinter()) StartCommands(page);
}

void PlotPageEnd() {
  if (!ToPrinter()) EndCommands();
  PlotStreamWrite(kStreamJobEnd, nullptr, 0);
}

// The state changes only after ToolCommands, which compares against the old tool to leave out
// needless commands. With the printer the tool is just remembered.
void PlotterToolSelect(int16_t tool) {
  PlotterState& p = Plotter();
  if (tool == p.toolState) return;
  if (!ToPrinter()) ToolCommands(tool);
  p.toolState = tool;
}

// Sends nothing; PlotterPointOut reads the type later. It looks at the current tool, so
// PlotterToolSelect must come first. Numbers outside 1 to 99, such as 0 or 120, become 1.
void PlotterLineTypeSet(int16_t lineType) {
  PlotterState& p = Plotter();
  p.lineType = (lineType < 1 || lineType > 99) ? int16_t{1} : lineType;
  if (ToPrinter() || p.toolState != kToolCutter) return;
  const int16_t m = Model();
  // With the cutter these models get type 5 whatever was asked, which makes PlotterPointOut send a
  // force before each cut.
  if (In(m, {9, 12, 17, 21})) p.lineType = 5;
  if (m == 29 || m == 33) p.lineType = 1;
}

void PlotterPointOut(geometry::PointF point, int16_t action) {
  PlotterState& p = Plotter();
  if (ToPrinter()) {
    const float u = store::UnitScale();
    if (action == kPenDraw)
      PrinterLineTo(point.x / u, point.y / u);
    else
      PrinterMoveTo(point.x / u, point.y / u);
    return;
  }
  // Plotter units per drawing unit, plot scale included. At 40 units per mm with both scales 1
  // this is 400, so x = 2.5 goes out as 1000.
  const float k = p.unitsPerMm * 10.0f * PlotScale() / store::UnitScale();
  const bool draw = action == kPenDraw;
  // The pen moves are nearly every line of a job: each is put together in
  // place rather than from temporary strings.
  CommandText c;
  switch (PlotterModelFamily(Model())) {
    case kFamilyLetterPair:
      c.Add(draw ? "D" : "U").Number(point.x, k).Add(",").Number(point.y, k).Send();
      break;
    case kFamilyMoveDraw:
      c.Add(draw ? "D " : "M ").Number(point.x, k).Add(" ").Number(point.y, k).Send();
      // Kept in drawing units, before the plot scale; EndCommands shows the same kind of
      // conversion for a plotted length.
      p.plottedLength = std::max(p.plottedLength, point.x);
      break;
    case kFamilyPenUpDown:
      // Type 5 tells gaps from cuts by force rather than by lifting the pen, so a gap also ends in
      // "PD;". The command goes out only when the action changes: force 20 with tool 7 gives
      // "ZF20,7;PU;PD;". A plain move takes the branch below and lifts the pen.
      if (p.lineType == 5 && action != kPenMove && action != p.penState) {
        const float force = action == kPenGap ? p.gapForce : p.cutForce;
        CommandText z;
        z.Add("ZF").Number(force, 1).Add(",").Number(p.toolState, 1).Add(";PU;PD;").Send();
      } else if (action != p.penState) {
        PlotCommandSend(draw ? "PD;" : "PU;", 3);
      }
      c.Add("PA").Number(point.x, k).Add(",").Number(point.y, k).Add(";").Send();
      p.plottedLength = std::max(p.plottedLength, point.x);
      break;
    case kFamilyPhotoplot:
      if (action != p.penState) PlotCommandSend(draw ? "D01" : "D02", 3);
      c.Add("X").Number(point.x, k).Add("Y").Number(point.y, k).Send();
      break;
    case kFamilyBinary:
      PlotterBinaryCommand(draw ? kBinaryDraw : kBinaryMove, point.x * k, point.y * k);
      break;
  }
  p.penState = action;
}

// Orientation 1 means "RO90" for one group of models and plain "RO" for the other, so a model must
// stand in the right list. Models in no list send nothing.
void PlotterRotationSet(int16_t orientation) {
  const int16_t m = Model();
  const bool one = orientation == 1;
  if (In(m, {1, 2, 9, 12, 16, 17})) {
    Send(one ? "RO90" : "RO");
  } else if (In(m, {11, 13, 15, 19})) {
    Send(one ? "RO" : "RO90");
  } else if (m == 3 || m == 5) {
    Send(one ? ":D1" : ":D2");
  } else if (m == 7 || m == 8) {
    if (one) {
      const PlotSettingsBlock& b = PlotSettings().block;
      const float u = store::UnitScale();
      const int16_t kind = b.shorts[kShortPaperKind];
      const float mm = (kind == 1 || kind == 2) ? b.reals[kRealPaperWidth] / u
                                                : b.reals[kRealPaperLength] / u * 10.0f;
      Send("/0,0,-900");
      Send("^0," + Num(mm * Plotter().unitsPerMm, 1));
    } else {
      Send("/0,0,0");
      Send("^0,0");
    }
    Send("\\-96000,-96000,Z96000,96000");
  } else if (m == 29 || m == 33) {
    Send("/0,0,0");
    Send("^0,0");
  }
}

void PlotterSpeedSet(int16_t variant) {
  const int16_t m = Model();
  // Variants outside 1 to 3 have no speed class: the plotter keeps its own.
  if (variant < 1 || variant > 3) return;
  // Variant 1 is the fastest. Model 2 counts six times as much: variant 1 gives "VS 10" on model 1
  // and "VS 60" on model 2, while model 8 with variant 3 gets "!1".
  int speed = variant == 1 ? 10 : (variant == 2 ? 3 : 1);
  if (m == 2) speed *= 6;
  if (m == 1 || m == 2)
    Send("VS " + std::to_string(speed));
  else if (m == 8)
    Send("!" + std::to_string(speed));
}

void PlotterPaperFeed(float length) {
  const int16_t m = Model();
  const int16_t v = Variant();
  PlotterState& p = Plotter();
  // Set here as well as in PlotPageStart, because UnitsUnscaled reads it and must use the current
  // model's units.
  p.unitsPerMm = PlotterUnitsPerMm(m, v);
  const float u = store::UnitScale();
  if (m == 7) {
    Send("F0");
  } else if (m == 10) {
    Send("S" + Num(length * p.unitsPerMm / u, 1));
  } else if (m == 18) {
    Send("PU");
    Send("PA0,0");
    Send("FL" + UnitsUnscaled(length));
    Send("FF");
  } else if (m == 23 || (m == 28 && v != 1 && v != 2)) {
    Send("M60");
    Send("M79" + Num(length * 10.0f * p.unitsPerMm / u, 1));
  } else if (m == 24) {
    Send("FL" + UnitsUnscaled(length));
  } else if (m == 25) {
    PlotterBinaryCommand(kBinaryMove, length * p.unitsPerMm * 10.0f / u, 0);
    PlotterBinaryCommand(kBinaryInit, 0, 0);
  } else if (m == 27 && v == 2) {
    const float scale = p.unitsPerMm * 10.0f * PlotScale() / u;
    // An infinite length would never run down in the loop, so it counts as 0; a negative one sends
    // nothing. The pieces are measured before scaling: 200 goes out as 75, 75 and 50.
    float rest = std::isfinite(length) ? length : 0.0f;
    // At most 75 units a command.
    while (rest > 0) {
      const float piece = std::min(rest, 75.0f);
      Send("!G" + Num(piece, scale));
      rest -= piece;
    }
  } else if (m == 33) {
    Send("F" + UnitsUnscaled(std::fabs(length)) + ",0");
  }
}

void PlotterBinaryCoord(float value, uint8_t out[3]) {
  const double t = std::isfinite(value) ? std::trunc(static_cast<double>(value)) : 0.0;
  const bool negative = t < 0;
  // Three bytes hold at most 95 x 40000 + 39999 units either way.
  const long v = std::min<long>(static_cast<long>(std::fabs(t)), 95L * 40000 + 39999);
  // Digits of 40000, 200 and 1, each raised by 32 so that no byte is a control code; the first is
  // raised by 128 instead for a negative value. For -50250 the digits are 1, 51 and 50, and the
  // bytes 129, 83 and 82.
  out[0] = static_cast<uint8_t>(v / 40000 + (negative ? 128 : 32));
  out[1] = static_cast<uint8_t>((v % 40000) / 200 + 32);
  out[2] = static_cast<uint8_t>(v % 200 + 32);
}

// A move or draw is the code and two coordinates of three bytes, 7 in all; init is 3 bytes, and
// any other code goes alone. The stream adds no line end for model 25, so the length byte alone
// marks where a command stops.
void PlotterBinaryCommand(uint8_t code, float x, float y) {
  uint8_t bytes[7] = {code};
  int16_t n = 1;
  if (code == kBinaryMove || code == kBinaryDraw) {
    PlotterBinaryCoord(x, bytes + 1);
    PlotterBinaryCoord(y, bytes + 4);
    n = 7;
  } else if (code == kBinaryInit) {
    bytes[1] = 32;
    bytes[2] = 32;
    n = 3;
  }
  PlotStreamWrite(kStreamCommand, bytes, n);
}

// The sender keeps the clip pointer and reads it at each piece, so the clip must outlive the
// attachment, and later changes to it take effect. Without a clip, or with one not set, pieces go
// out whole. PlotStreamWrite attaches at a successful start and detaches at the end.
void PlotterPiecesAttach(bool attach, const PlotClip* clip) {
  if (!attach) {
    display::PlotterPieceSenderSet({});
    return;
  }
  display::PlotterPieceSenderSet(
      [clip](int16_t colour, int16_t lineStyle, float ax, float ay, float bx, float by) {
        float seg[4] = {ax, ay, bx, by};
        if (!SegmentInBox(seg, clip != nullptr && clip->set ? clip->box : nullptr)) return;
        ax = seg[0];
        ay = seg[1];
        bx = seg[2];
        by = seg[3];
        // A decorative line goes to the library on the printer's page; a
        // plotter leaves it out with one notice a page.
        if (lineStyle >= store::kDecorStyleFirst && lineStyle <= 255) {
          const geometry::PointF ends[2] = {{ax, ay}, {bx, by}};
          DecorLinePlot(ends, 2, lineStyle);
          return;
        }
        // The tool comes before the line type, which depends on it. The move to the first end then
        // comes before the stroke to the second.
        PlotterToolSelect(colour);
        PlotterLineTypeSet(lineStyle);
        PlotterMoveDraw(ax, ay, kPenMove);
        PlotterMoveDraw(bx, by, kPenDraw);
      });
}

}  // namespace plot
