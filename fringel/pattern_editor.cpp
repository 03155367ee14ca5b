/*
 * Runs a modal dialog in which a line pattern is drawn, changed, loaded and saved. Mouse events
 * become grid points in PatternPoint and pass through MouseMove into the current point; Click then
 * acts on that point according to mode_ and state_. Finished elements live in pattern_, while the
 * element being added, the selection and a running drag are drawn over the canvas and preview
 * without changing them. Redraw rebuilds both squares from pattern_, so it follows a change to the
 * pattern and comes before the selection is shown again. ModeSet is the common way back to a clean
 * start.
 */
#include "fringel/pattern_editor.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "fringel/call_utility.h"
#include "fringel/decor_pattern.h"
#include "fringel/dialog_support.h"
#include "fringel/dialog_templates.h"
#include "fringel/message_texts.h"
#include "fringel/pattern_geometry.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/gdi.h"
#include "platform/ui/template_dialog.h"

namespace ui = platform::ui;

namespace fringel {

namespace {

// The numbers must match the controls of the dialog template. kEnd is also the dialog result that
// Run turns into 1.
enum EditorControl : int {
  kCurrentX = 1000,
  kCurrentY = 1001,
  kCanvas = 1002,
  kPrompt = 1005,
  kClick = 1006,
  kUp = 1007,
  kDown = 1008,
  kLeft = 1009,
  kRight = 1010,
  kDeleteMode = 1011,
  kAddMode = 1012,
  kMoveElementMode = 1013,
  kMovePointMode = 1014,
  kOpen = 1015,
  kSaveAs = 1016,
  kGridX = 1017,
  kGridY = 1018,
  kOverwrite = 1037,
  kNew = 1038,
  kPreview = 1062,
  kGrid = 1063,
  kWidth = 1067,
  kEnd = 1115,
};
// Each number is also a key of section 101 in message_texts.cpp; the caption is fetched separately
// by Init.
constexpr int kTexts[] = {1115, 1006, 1038, 1015, 1037, 1016, 1012, 1011, 1013,
                          1014, 1116, 1003, 1064, 1065, 1066, 1004, 1063, 1117};
// The enum values double as the control numbers of the type buttons, which is how TypeShow and
// Command use them.
constexpr EditorElementType kTypes[] = {EditorElementType::Line, EditorElementType::QuarterCircle,
                                        EditorElementType::HalfCircle,
                                        EditorElementType::FullCircle, EditorElementType::Bezier};

// Says what a click does; EditorState says how far the action has come.
enum class EditorMode : int { Add = 1, Delete = 2, MoveElement = 3, MovePoint = 4 };
// The steps within a mode: pick first, then confirm a delete, drag an
// element or pick its point, drag a point, and move by the arrows.
enum class EditorState : int { Pick = 1, Picked = 2, PointDrag = 3, Arrows = 4 };

// Prompt keys of the message texts.
enum PromptKey : int32_t {
  // These are the keys of section 1 in message_texts.cpp and the positions of its built-in
  // prompts, so the lists have to change together.
  kPromptStart = 0,
  kPromptEnd = 1,
  kPromptCorner = 2,
  kPromptFloat1 = 3,
  kPromptFloat2 = 4,
  kPromptPoint = 5,
  kPromptItem = 6,
  kPromptDelete = 7,
  kPromptDrag = 8,
  kPromptArrows = 9,
};

constexpr int kCanvasSide = 303;  // 100 units of 3 pixels and the edge pixels
constexpr int kPreviewSide = 101;
constexpr int kWidthLow = 1, kWidthHigh = 30;
constexpr int kStepHigh = 99;
const char* const kCaption = "Decorative Line Pattern Editor";
const char* const kPatternDescription = "Decorative line pattern";
const ui::ColorRef kWhite = ui::Rgb(255, 255, 255);
const ui::ColorRef kRed = ui::Rgb(255, 0, 0);
const ui::ColorRef kGridDot = ui::Rgb(0, 255, 255);

// Cuts toward zero, so -2.5 becomes -2 and not -3.
int Whole(double v) { return static_cast<int>(std::trunc(v)); }

// A square picture centred in a frame control: drawn off-screen at its own
// size and shown inside a picture of the frame's size.
class FramedSquare {
 public:
  // The margins centre span, not side, so the extra edge pixels hang over to the right and below.
  // In a frame 320 wide the canvas has side 303 and span 300: the margin is (320 - 300) / 2 = 10
  // and the square covers pixels 10 to 312.
  FramedSquare(ui::Hwnd dialog, int id, int side, int span)
      : id_(id), side_(side), square_(side, side) {
    const ui::Rect r = ui::DialogItemRect(dialog, id);
    frame_ = std::make_unique<OffscreenBitmap>(r.Width(), r.Height());
    marginX_ = (r.Width() - span) / 2;
    marginY_ = (r.Height() - span) / 2;
    originX_ = r.left + marginX_;
    originY_ = r.top + marginY_;
  }
  ui::Hdc Dc() const { return square_.Dc(); }
  int OriginX() const { return originX_; }
  int OriginY() const { return originY_; }
  // The square, with what `over` draws on top (clipped to the square, at
  // the square's own coordinates), shown in the frame.
  void Show(ui::Hwnd dialog, const std::function<void(ui::Hdc, int, int)>& over = {}) {
    // The frame is rebuilt from the square on each call, so what `over` draws does not get into
    // the square. Calling Show without `over` is enough to wipe a selection or band.
    frame_->Fill(kWhite);
    ui::BitBlt(frame_->Dc(), marginX_, marginY_, side_, side_, square_.Dc(), 0, 0,
               ui::Rop3::SrcCopy);
    if (over) {
      const ui::Hgdi clip =
          ui::RectRegionCreate(ui::Rect{marginX_, marginY_, marginX_ + side_, marginY_ + side_});
      ui::ClipRegionSelect(frame_->Dc(), clip);
      // GDI keeps its own copy of a selected clip region, so the handle can be deleted before
      // drawing.
      ui::ObjectDelete(clip);
      over(frame_->Dc(), marginX_, marginY_);
      // Takes the clip off again; the frame's context is reused, and the next Fill would otherwise
      // miss the margins.
      ui::ClipRegionSelect(frame_->Dc(), 0);
    }
    frame_->Show(dialog, id_);
  }

 private:
  int id_, side_;
  OffscreenBitmap square_;
  std::unique_ptr<OffscreenBitmap> frame_;
  int marginX_ = 0, marginY_ = 0, originX_ = 0, originY_ = 0;
};

// An element at a zoom, shifted by whole pixels.
void DrawZoomed(ui::Hdc dc, FringeElement e, double zoom, int dx, int dy, ui::ColorRef colour) {
  // The element came by value, so the caller's zoom is not changed.
  e.zoom = zoom;
  ElementDrawAt(dc, e, dx, dy, colour);
}

// Point marks are drawn by a pattern, not by an element, so a copy is put into a pattern of one
// and marked at index 0.
void MarkZoomed(ui::Hdc dc, FringeElement e, double zoom, int dx, int dy) {
  e.zoom = zoom;
  FringePattern one;
  one.Append(e);
  one.MarkPoints(dc, 0, dx, dy);
}

// One editing session. Clicks, typed values and arrows share working_, whose slot at pointCount
// holds the current point in every mode, and selected_ and point_, which index into pattern_. The
// block is borrowed and must outlive the session.
class FringePatternEditor {
 public:
  // Sets the kind that goes with the initial type_; later TypeSet and AddClick keep the two in
  // step.
  FringePatternEditor(FringelParamBlock* block, ui::Hwnd owner) : block_(block), owner_(owner) {
    working_.kind = static_cast<int32_t>(FringeElementKind::Line);
  }

  int32_t Run() {
    ExeFolderFill(block_->folder, kFolderBytes);
    pattern_.PathSet(BoundedText(block_->folder, kFolderBytes));
    // The handlers hold this, which is fine because the editor outlives the DialogTemplateRun call
    // they are passed to.
    ui::DialogHandlers h;
    h.init = [this](ui::Hwnd d) { Init(d); };
    h.command = [this](ui::Hwnd d, int id, int code) { return Command(d, id, code); };
    h.mouse = [this](ui::Hwnd d, ui::DialogMouse action, int x, int y) {
      switch (action) {
        case ui::DialogMouse::LeftDown: Press(d, x, y); break;
        case ui::DialogMouse::Move: Hover(d, x, y); break;
        case ui::DialogMouse::LeftUp: ButtonUp(d, x, y); break;
        // A double-click event fixes no point and starts no drag.
        case ui::DialogMouse::LeftDouble: break;
      }
    };
    // Tells how the dialog was closed, not whether anything was saved: 1 for the end button, 0 for
    // cancel or another result.
    return DialogTemplateRun(owner_, kDialogPatternEditor, h, kCaption) == kEnd ? 1 : 0;
  }

 private:
  // ---- set-up and drawing ----

  void Init(ui::Hwnd d) {
    TextsApply(d, texts_, kSectionPatternEditor, kTexts, std::size(kTexts));
    // The built-in caption goes in first because Get leaves the string untouched when the message
    // file has no title.
    caption_ = kCaption;
    texts_.Get(kSectionPatternEditor, kSectionPatternEditor, &caption_);
    // The squares must exist before the boxes below are filled: setting an edit's text in Windows
    // raises EN_CHANGE, and Typed may then draw on them.
    canvas_ = std::make_unique<FramedSquare>(d, kCanvas, kCanvasSide, kCanvasSide - 3);
    preview_ = std::make_unique<FramedSquare>(d, kPreview, kPreviewSide, kPreviewSide - 1);
    ui::DialogItemCheck(d, kGrid, grid_);
    ui::DialogItemTextSet(d, kGridX, IntToText(stepX_));
    ui::DialogItemTextSet(d, kGridY, IntToText(stepY_));
    ui::DialogItemTextSet(d, kWidth, IntToText(width_));
    TypeShow(d);
    ui::DialogItemEnable(d, kOverwrite, named_);
    BoxesShow(d, 0, 0);
    TitleShow(d);
    Redraw(d);
    PromptShow(d);
  }

  void TitleShow(ui::Hwnd d) {
    std::string folder, name;
    PathSplit(pattern_.Path(), &folder, &name);
    // A pattern without a file borrows the label of the New button as its name, so the button
    // texts have to be applied first.
    ui::DialogCaptionSet(d, caption_ + " - " + (named_ ? name : ui::DialogItemTextGet(d, kNew)));
  }

  void TypeShow(ui::Hwnd d) {
    for (EditorElementType t : kTypes) ui::DialogItemCheck(d, static_cast<int>(t), t == type_);
  }

  void BoxesShow(ui::Hwnd d, int x, int y) {
    ui::DialogItemTextSet(d, kCurrentX, IntToText(x));
    ui::DialogItemTextSet(d, kCurrentY, IntToText(y));
  }

  // The canvas and preview from the pattern: white, the grid dots, every
  // element.
  void Redraw(ui::Hwnd d) {
    // Works on the squares themselves and shows them without an overlay, so a selection or band
    // vanishes and the caller has to show it again.
    const ui::Hgdi white = ui::BrushCreate(kWhite);
    ui::FillRect(canvas_->Dc(), ui::Rect{0, 0, kCanvasSide, kCanvasSide}, white);
    ui::FillRect(preview_->Dc(), ui::Rect{0, 0, kPreviewSide, kPreviewSide}, white);
    ui::ObjectDelete(white);
    // Typed accepts steps of 0 and 1, but they show no dots; a step of 0 would also keep the loops
    // from ending.
    if (grid_ && stepX_ >= 2 && stepY_ >= 2) {
      const ui::Hgdi cyan = ui::BrushCreate(kGridDot);
      for (int gx = 0; gx <= 100; gx += stepX_)
        for (int gy = 0; gy <= 100; gy += stepY_) {
          // With 3 pixels to a unit, grid unit 5 gives 3 * 5 + 1 = 16, so its dot fills pixels 16
          // and 17 of the unit's 15 to 17.
          const int px = kCanvasPixelsPerUnit * gx + 1, py = kCanvasPixelsPerUnit * gy + 1;
          ui::FillRect(canvas_->Dc(), ui::Rect{px, py, px + 2, py + 2}, cyan);
        }
      ui::ObjectDelete(cyan);
    }
    // Drawn after the dots so that the elements lie on top of them.
    pattern_.DrawAll(canvas_->Dc(), kCanvasPixelsPerUnit);
    pattern_.DrawAll(preview_->Dc(), 1.0);
    canvas_->Show(d);
    preview_->Show(d);
  }

  // The selection in red on both squares, shifted by whole units, with the
  // point marks when asked.
  void SelectedShow(ui::Hwnd d, const FringeElement& e, double ux, double uy, bool marks) {
    // Makes the drawing function for one zoom. The inner lambda copies zoom, a parameter that is
    // gone when Show calls it; the rest may be held by reference because SelectedShow is still
    // running then.
    auto over = [&](double zoom) {
      return [&, zoom](ui::Hdc dc, int mx, int my) {
        // The shift is in pattern units and scaled per square: 2 units move the element 6 pixels
        // on the canvas and 2 on the preview.
        const int dx = mx + Whole(zoom * ux), dy = my + Whole(zoom * uy);
        DrawZoomed(dc, e, zoom, dx, dy, kRed);
        if (marks) MarkZoomed(dc, e, zoom, dx, dy);
      };
    };
    canvas_->Show(d, over(kCanvasPixelsPerUnit));
    preview_->Show(d, over(1.0));
  }

  void SelectionShow(ui::Hwnd d, bool marks) {
    FringeElement e;
    // An index that names no element, such as -1, leaves the squares as they were last shown.
    if (pattern_.Get(selected_, &e)) SelectedShow(d, e, 0, 0, marks);
  }

  // The element being added, through the current point, in red.
  void RubberBand(ui::Hwnd d) {
    if (mode_ != EditorMode::Add) return;
    // Works on a copy. Raising its pointCount by one takes in the current point, which already
    // sits in the slot after the fixed ones.
    FringeElement band = working_;
    band.pointCount = working_.pointCount + 1;
    band.rgb[0] = 255, band.rgb[1] = 0, band.rgb[2] = 0;
    bool show = true;
    // A circle needs two points that ArcConstruct accepts; until then the plain squares are shown,
    // which also wipes an earlier band.
    if (IsCircleType(type_)) show = band.pointCount == 2 && ArcConstruct(type_, &band);
    if (!show) {
      canvas_->Show(d);
      preview_->Show(d);
      return;
    }
    canvas_->Show(d, [&](ui::Hdc dc, int mx, int my) {
      DrawZoomed(dc, band, kCanvasPixelsPerUnit, mx, my, kRed);
    });
    preview_->Show(d, [&](ui::Hdc dc, int mx, int my) { DrawZoomed(dc, band, 1.0, mx, my, kRed); });
  }

  // The element dragged or the point moved by the drag so far.
  void DragShow(ui::Hwnd d) {
    FringeElement e;
    if (!pattern_.Get(selected_, &e)) return;
    // The offset counts from the start of the drag and is applied to a copy, so repeated moves do
    // not add up. pattern_ itself changes in Release.
    const double ux = dragX_ - dragStartX_, uy = dragY_ - dragStartY_;
    if (mode_ == EditorMode::MoveElement) {
      SelectedShow(d, e, ux, uy, false);
      return;
    }
    if (point_ >= 0 && point_ < e.pointCount) {
      e.x[point_] += ux;
      e.y[point_] += uy;
    }
    SelectedShow(d, e, 0, 0, true);
  }

  void PromptShow(ui::Hwnd d) {
    // Stays -1 where no step matches, and the prompt on screen is then left as it is.
    int32_t key = -1;
    const int n = working_.pointCount;
    switch (mode_) {
      case EditorMode::Add:
        if (type_ == EditorElementType::Line) {
          if (n <= 1) key = n == 0 ? kPromptStart : kPromptEnd;
        } else if (type_ == EditorElementType::Bezier) {
          // Follows the order in which the points are stored: start, the two floating points, then
          // the end.
          constexpr int32_t keys[] = {kPromptStart, kPromptFloat1, kPromptFloat2, kPromptEnd};
          if (n >= 0 && n <= 3) key = keys[n];
        } else if (n <= 1) {
          key = n == 0 ? kPromptStart : kPromptCorner;
        }
        break;
      case EditorMode::Delete:
        key = state_ == EditorState::Pick ? kPromptItem : kPromptDelete;
        break;
      case EditorMode::MoveElement:
      case EditorMode::MovePoint:
        // Picked means different things here: an element is already being dragged, while a point
        // move still waits for one of its points to be chosen.
        if (state_ == EditorState::Pick)
          key = kPromptItem;
        else if (state_ == EditorState::Arrows)
          key = kPromptArrows;
        else if (mode_ == EditorMode::MovePoint && state_ == EditorState::Picked)
          key = kPromptPoint;
        else
          key = kPromptDrag;
        break;
    }
    std::string text;
    if (key >= 0 && texts_.Get(kSectionPrompts, key, &text))
      ui::DialogItemTextSet(d, kPrompt, text);
  }

  // ---- the current point ----

  double& CurrentX() { return working_.x[working_.pointCount]; }
  // Like CurrentX, refers to the slot just past the fixed points. Raising pointCount fixes that
  // point, and from then on both calls name the next slot.
  double& CurrentY() { return working_.y[working_.pointCount]; }

  // A mouse position over the canvas as a pattern point on the grid; false
  // outside the canvas.
  bool PatternPoint(int mx, int my, double* x, double* y) const {
    const int ox = canvas_->OriginX(), oy = canvas_->OriginY();
    // Checked before dividing, since integer division would turn an offset of -2 into unit 0. The
    // inclusive bounds allow offsets 0 to 302, and 302 / 3 = 100 is the last unit.
    if (mx < ox || my < oy || mx > ox + kCanvasSide - 1 || my > oy + kCanvasSide - 1) return false;
    int px = (mx - ox) / kCanvasPixelsPerUnit, py = (my - oy) / kCanvasPixelsPerUnit;
    if (grid_) {
      px = GridSnap(px, stepX_);
      py = GridSnap(py, stepY_);
    }
    *x = px;
    *y = py;
    return true;
  }

  // The mouse over the canvas: the current point, the drag, the band.
  void MouseMove(ui::Hwnd d, double x, double y) {
    // The current point is set before BoxesShow writes it to the boxes, so the EN_CHANGE this
    // raises finds equal values in Typed and stops there.
    CurrentX() = x;
    CurrentY() = y;
    working_.width = width_;
    if (Dragging()) {
      dragX_ = x;
      dragY_ = y;
      DragShow(d);
    }
    RubberBand(d);
    BoxesShow(d, Whole(x), Whole(y));
  }

  bool Dragging() const {
    // An element is dragged as soon as it is picked; a point needs the extra PointDrag state
    // because its element is picked first.
    return (mode_ == EditorMode::MoveElement && state_ == EditorState::Picked) ||
           (mode_ == EditorMode::MovePoint && state_ == EditorState::PointDrag);
  }

  // The pattern point of a mouse position over the canvas, held to the last
  // fixed point of the element being made while Shift is down; false
  // outside the canvas.
  bool MousePoint(int mx, int my, double* x, double* y) const {
    if (!PatternPoint(mx, my, x, y)) return false;
    // Applied after the grid snap and only while an element has a fixed point to hold to.
    if (ui::DialogMouseShift() && mode_ == EditorMode::Add && working_.pointCount >= 1) {
      const int last = working_.pointCount - 1;
      ShiftConstrain(type_, working_.x[last], working_.y[last], x, y);
    }
    return true;
  }

  void Hover(ui::Hwnd d, int mx, int my) {
    double x = 0, y = 0;
    if (MousePoint(mx, my, &x, &y)) MouseMove(d, x, y);
  }

  // A press on the canvas acts at the point the mouse is over (the move
  // that brought it there set it, as a press without a move would); a press
  // while a drag the click button began is still on lets the drag go there.
  void Press(ui::Hwnd d, int mx, int my) {
    double x = 0, y = 0;
    if (!MousePoint(mx, my, &x, &y)) return;
    MouseMove(d, x, y);
    if (Dragging())
      Release(d);
    else
      Click(d);
  }

  // Releasing the left button ends the drag its press began.
  void ButtonUp(ui::Hwnd d, int mx, int my) {
    if (!Dragging()) return;
    double x = 0, y = 0;
    // When the button comes up outside the canvas, the drag ends at the last point reached inside
    // it. A press and release without movement moves by zero and leaves the selection ready for
    // the arrows.
    if (MousePoint(mx, my, &x, &y)) MouseMove(d, x, y);
    Release(d);
  }

  // ---- clicks by mode ----

  void Click(ui::Hwnd d) {
    switch (mode_) {
      case EditorMode::Add: AddClick(d); break;
      case EditorMode::Delete: DeleteClick(d); break;
      case EditorMode::MoveElement:
      case EditorMode::MovePoint: MoveClick(d); break;
    }
    PromptShow(d);
  }

  void AddClick(ui::Hwnd d) {
    // Copied before pointCount changes, because CurrentX and CurrentY name another slot
    // afterwards.
    const double fixedX = CurrentX(), fixedY = CurrentY();
    working_.width = width_;
    ++working_.pointCount;
    const int n = working_.pointCount;
    bool complete = false;
    if (type_ == EditorElementType::Line) {
      complete = n == 2;
    } else if (type_ == EditorElementType::Bezier) {
      complete = n == 4;
    } else if (n == 2) {
      // A circle that cannot be built in that box starts again.
      complete = ArcConstruct(type_, &working_);
      if (!complete) working_.pointCount = 0;
    }
    if (complete) {
      // An element that ElementCheck does not answer with 0 is dropped; either way the next one
      // starts with no points.
      if (ElementCheck(working_) == 0) pattern_.Append(working_);
      working_.pointCount = 0;
      // Set anew for the next element, since ArcConstruct was given working_ itself to build in.
      // Circles count as Bezier here.
      working_.kind = static_cast<int32_t>(
          type_ == EditorElementType::Line ? FringeElementKind::Line : FringeElementKind::Bezier);
      Redraw(d);
    }
    // Fills the new current slot, which may hold an old point. After a line's first click at (10,
    // 20) both slots hold (10, 20), so the band has no length until the mouse moves.
    CurrentX() = std::trunc(fixedX);
    CurrentY() = std::trunc(fixedY);
    RubberBand(d);
  }

  void DeleteClick(ui::Hwnd d) {
    // The first click picks and the second deletes, wherever it falls. A mode button in between
    // calls ModeSet, which drops the selection instead.
    if (state_ == EditorState::Pick) {
      selected_ = pattern_.PickElement(CurrentX(), CurrentY());
      if (selected_ < 0) return;
      SelectionShow(d, false);
      state_ = EditorState::Picked;
    } else if (state_ == EditorState::Picked) {
      pattern_.Delete(selected_);
      // The index is stale once the element is gone.
      selected_ = -1;
      Redraw(d);
      state_ = EditorState::Pick;
    }
  }

  void MoveClick(ui::Hwnd d) {
    const double x = CurrentX(), y = CurrentY();
    // A click that hits nothing leaves the state alone, so the user can try again. In the Arrows
    // state no branch applies; picking another element takes a press of a mode button.
    if (state_ == EditorState::Pick) {
      selected_ = pattern_.PickElement(x, y);
      if (selected_ < 0) return;
      point_ = -1;
      // A point move starts its drag later, when the point itself is picked.
      if (mode_ == EditorMode::MoveElement) DragStart(x, y);
      SelectionShow(d, mode_ == EditorMode::MovePoint);
      state_ = EditorState::Picked;
    } else if (mode_ == EditorMode::MovePoint && state_ == EditorState::Picked) {
      point_ = pattern_.PickPoint(selected_, x, y);
      if (point_ < 0) return;
      DragStart(x, y);
      state_ = EditorState::PointDrag;
    } else if (Dragging()) {
      // The click button while dragging: the drag ends at the current point.
      dragX_ = x;
      dragY_ = y;
      Release(d);
    }
  }

  void DragStart(double x, double y) {
    // Start and present position are made equal, so a release without movement gives an offset of
    // zero.
    dragStartX_ = dragX_ = x;
    dragStartY_ = dragY_ = y;
  }

  void Release(ui::Hwnd d) {
    const double dx = dragX_ - dragStartX_, dy = dragY_ - dragStartY_;
    // The single place where a drag is written to pattern_. The state leaves dragging here, so a
    // button-up that follows a release made by a press finds nothing to end.
    if (mode_ == EditorMode::MoveElement)
      pattern_.MoveElement(selected_, dx, dy);
    else
      pattern_.MovePoint(selected_, point_, dx, dy);
    state_ = EditorState::Arrows;
    Redraw(d);
    // Comes after Redraw, which has just shown the squares without the selection.
    SelectionShow(d, mode_ == EditorMode::MovePoint);
    PromptShow(d);
  }

  // ---- arrows and typed values ----

  void Arrow(ui::Hwnd d, int sx, int sy) {
    // In the move modes the arrows shift the selection by one unit once a drag has ended, and do
    // nothing before that. In the add and delete modes they move the current point, which the
    // click button then uses.
    const bool moving = mode_ == EditorMode::MoveElement || mode_ == EditorMode::MovePoint;
    if (moving && state_ == EditorState::Arrows) {
      if (mode_ == EditorMode::MoveElement) {
        pattern_.MoveElement(selected_, sx, sy);
      } else {
        pattern_.MovePoint(selected_, point_, sx, sy);
        int32_t px = 0, py = 0;
        // Writing the boxes also passes through Typed, which brings the current point along to the
        // moved one.
        if (pattern_.PointOf(selected_, point_, &px, &py)) BoxesShow(d, px, py);
      }
      Redraw(d);
      SelectionShow(d, mode_ == EditorMode::MovePoint);
      return;
    }
    if (moving) return;
    int x = 0, y = 0;
    // Starts from the boxes rather than the stored point. If either coordinate cannot be stepped,
    // neither is changed.
    if (!ArrowStep(TextToInt(ui::DialogItemTextGet(d, kCurrentX)), sx, &x) ||
        !ArrowStep(TextToInt(ui::DialogItemTextGet(d, kCurrentY)), sy, &y))
      return;
    CurrentX() = x;
    CurrentY() = y;
    RubberBand(d);
    BoxesShow(d, x, y);
  }

  void Typed(ui::Hwnd d, int id) {
    const std::string text = ui::DialogItemTextGet(d, id);
    int v = 0;
    switch (id) {
      case kCurrentX:
      case kCurrentY: {
        double& c = id == kCurrentX ? CurrentX() : CurrentY();
        // Text that is no whole number from 0 to 100 is ignored and the old value kept. The
        // equality test ends the echo when the program itself filled the box.
        if (!TypedWhole(text, 0, 100, &v) || v == c) return;
        c = v;
        RubberBand(d);
        return;
      }
      case kGridX:
      case kGridY: {
        int& step = id == kGridX ? stepX_ : stepY_;
        if (!TypedWhole(text, 0, kStepHigh, &v) || v == step) return;
        step = v;
        // The steps are kept even while the grid is off and take effect when it is switched on.
        if (grid_) Redraw(d);
        return;
      }
      case kWidth:
        // working_ takes the width over at the next mouse move or added point; elements already in
        // the pattern keep theirs.
        if (TypedWhole(text, kWidthLow, kWidthHigh, &v)) width_ = v;
        return;
      default: return;
    }
  }

  // ---- buttons ----

  void ModeSet(ui::Hwnd d, EditorMode mode) {
    // Also called for the mode already on, where it abandons a half-made element or a selection.
    // The indices are dropped because the pattern may have been replaced.
    mode_ = mode;
    state_ = EditorState::Pick;
    working_.pointCount = 0;
    selected_ = point_ = -1;
    Redraw(d);
  }

  void TypeSet(ui::Hwnd d, EditorElementType type) {
    type_ = type;
    // Must agree with type_ before points are added; types other than Line are kept as Bezier.
    working_.kind = static_cast<int32_t>(
        type == EditorElementType::Line ? FringeElementKind::Line : FringeElementKind::Bezier);
    ModeSet(d, EditorMode::Add);
    TypeShow(d);
  }

  // Expects pattern_ and named_ to be up to date; the redraw comes from ModeSet.
  void FileButtonsRenew(ui::Hwnd d) {
    ui::DialogItemEnable(d, kOverwrite, named_);
    TitleShow(d);
    ModeSet(d, EditorMode::Add);
  }

  // Tells the user a pattern that could not be written; the file there
  // before stays as it was.
  void Save(ui::Hwnd d) {
    if (pattern_.Save()) return;
    ui::MessageBoxShow(d,
                       "The pattern could not be saved as " + pattern_.Path() +
                           ". A file there before stays as it was.",
                       caption_, ui::MB_OK | ui::MB_ICONEXCLAMATION);
  }

  bool Command(ui::Hwnd d, int id, int code) {
    // Tested before the clicks because it comes from edit boxes; Typed ignores those it does not
    // know.
    if (code == ui::EN_CHANGE) {
      Typed(d, id);
      return true;
    }
    if (code != ui::BN_CLICKED) return false;
    switch (id) {
      case kNew:
        pattern_.Clear();
        named_ = false;
        FileButtonsRenew(d);
        break;
      case kOpen: {
        std::string path;
        // Cancelling returns before anything changes, so the pattern, its path and a half-made
        // element stay.
        if (!FileAskFor(d, FileAsk::Open, caption_, kPatternDescription, kPatternExtension,
                        block_->folder, &path))
          return true;
        // Load takes no path of its own, so the path is set first.
        pattern_.PathSet(path);
        if (!pattern_.Load())
          ui::MessageBoxShow(d, "The pattern could not be read from " + path + ".", caption_,
                             ui::MB_OK | ui::MB_ICONEXCLAMATION);
        named_ = true;
        FileButtonsRenew(d);
        break;
      }
      case kOverwrite:
        if (named_) Save(d);
        ModeSet(d, EditorMode::Add);
        break;
      case kSaveAs: {
        std::string path;
        if (FileAskFor(d, FileAsk::Save, caption_, kPatternDescription, kPatternExtension,
                       block_->folder, &path)) {
          pattern_.PathSet(path);
          named_ = true;
          Save(d);
        }
        FileButtonsRenew(d);
        break;
      }
      case kAddMode: ModeSet(d, EditorMode::Add); break;
      case kDeleteMode: ModeSet(d, EditorMode::Delete); break;
      case kMoveElementMode: ModeSet(d, EditorMode::MoveElement); break;
      case kMovePointMode: ModeSet(d, EditorMode::MovePoint); break;
      case kGrid:
        grid_ = ui::DialogItemChecked(d, kGrid);
        Redraw(d);
        break;
      case kUp: Arrow(d, 0, -1); break;
      case kDown: Arrow(d, 0, 1); break;
      case kLeft: Arrow(d, -1, 0); break;
      case kRight: Arrow(d, 1, 0); break;
      // Click shows the prompt itself, so this leaves before the common PromptShow below.
      case kClick: Click(d); return true;
      case kEnd: ui::DialogEnd(d, kEnd); return true;
      case ui::IDCANCEL: ui::DialogEnd(d, ui::IDCANCEL); return true;
      default:
        // The type buttons are recognised by their enum values; another control is reported as not
        // handled.
        for (EditorElementType t : kTypes)
          if (id == static_cast<int>(t)) {
            TypeSet(d, t);
            PromptShow(d);
            return true;
          }
        return false;
    }
    PromptShow(d);
    return true;
  }

  FringelParamBlock* block_;
  ui::Hwnd owner_;
  MessageTexts texts_;
  std::string caption_;
  // Empty until Init, because their size and place come from the dialog's controls.
  std::unique_ptr<FramedSquare> canvas_, preview_;
  // Slots below pointCount are fixed points, and the slot at pointCount is the current point.
  FringeElement working_;
  FringePattern pattern_;
  EditorMode mode_ = EditorMode::Add;
  EditorState state_ = EditorState::Pick;
  EditorElementType type_ = EditorElementType::Line;
  bool grid_ = true;
  // In pattern units, 0 to 99 once typed.
  int stepX_ = 5, stepY_ = 5;
  int width_ = 1;
  // Indices into pattern_ and into the selected element's points; -1 means none.
  int selected_ = -1, point_ = -1;
  // Pattern units; their difference is the offset a release applies.
  double dragStartX_ = 0, dragStartY_ = 0, dragX_ = 0, dragY_ = 0;
  // True once a file has been chosen by opening or saving as; it enables overwriting and puts the
  // file name in the title.
  bool named_ = false;
};

}  // namespace

int32_t PatternEditorRun(FringelParamBlock* block, ui::Hwnd owner) {
  if (block == nullptr) return 0;
  // The temporary editor lives until Run has returned, which covers the whole dialog.
  return FringePatternEditor(block, owner).Run();
}

}  // namespace fringel

extern "C" int32_t FringelPaternMake(FringelParamBlock* block) {
  // Checked here as well because the next line reads ownerWindow from the block.
  if (block == nullptr) return 0;
  return fringel::PatternEditorRun(block, block->ownerWindow);
}
