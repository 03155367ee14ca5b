// Panel painting and placement: the panel origin (nominal as the caller set
// it, effective with the panel area's top added), the twelve save-under
// slots that keep the screen under dialogs and popups, dialog placement by
// alignment codes with remembered positions, the painting of items by kind
// and style, and the panel-relative primitives commands decorate dialogs with.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panel_internal.h"
#include "display/panels/panels.h"
#include "display/draw/screen_palette.h"
#include "platform/ui/gdi.h"
#include "display/skin.h"
#include "display/input/input_state.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "display/panels/panel_origin_modes.h"
#include "display/views/save_under_modes.h"

namespace display {

namespace {

namespace ui = platform::ui;
using namespace panel_detail;

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give a negative
// coordinate and throw a box to the other side of the screen.
int16_t S(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// One save-under slot. The bitmap is as large as the client area, and the rectangle says which
// part of it belongs to the panel. The slot owns its memory DC and bitmap until SlotFree or a size
// change releases them.
struct SaveSlot {
  // Left, top, right, bottom in window coordinates, not relative to the panel origin.
  int16_t rect[4] = {};
  ui::Hdc memory = 0;
  ui::Hgdi bitmap = 0;
  // The object the memory DC held when it was created. It has to be selected back before the
  // bitmap is deleted, since GDI does not delete a bitmap that is still selected into a DC.
  ui::Hgdi previous = 0;
  int width = 0, height = 0;
  // True while the bitmap holds screen content that still waits to be put back.
  bool saved = false;
  // The rectangle stays the slot's screen region after the screen under it
  // is restored: a wait restores it before its caller acts on the answer.
  bool placed = false;
};

// Setting an origin keeps effectiveX equal to nominalX and effectiveY equal to nominalY plus
// areaTop. Drawing adds the effective pair; PanelOrigin callers set and read the nominal one.
struct PaintState {
  int16_t nominalX = 0, nominalY = 0;
  int16_t savedX = 0, savedY = 0;
  int16_t effectiveX = 0, effectiveY = 0;
  int16_t lastX = 0, lastY = 0;  // last placement with a slot outside 0..10
  // Indexed by slot number from 1, so entry 0 stays empty and the array is one longer than the
  // slot count.
  SaveSlot slots[kPanelSaveSlots + 1];
  bool savedAnything = false;
  // 0 paints item texts in one piece; 1, 2 and 3 pick a table of column widths in PanelDraw.
  int16_t columnMode = 0;
  // Twenty characters and the terminating zero, the size NameCut fills.
  char dialogName[21] = {};
  int16_t areaTop = 0, areaBottom = 0;  // the panel area below the top bars (0: the whole client)
  // The dialog placed last in a slot of its own (1 to 10), while it shows:
  // its box from the origin it was placed at, its slot and its title. An
  // item laid out past its edge widens it before it is drawn.
  struct {
    bool open = false;
    int16_t slot = 0;
    int16_t originX = 0, originY = 0;
    int16_t rect[4] = {};
    std::string title;
  } dialog;
};

PaintState paint;

float Scale() { return ScreenMetricsCurrent().interfaceScale; }

// The slot's bitmap holds the screen at the screen's own coordinates, so
// that a panel moved or widened keeps the screen under its new part in the
// same bitmap. Only what a panel covers is ever copied in, and only that is
// put back, so a slot's first bitmap is not filled (its pages untouched
// outside the panels). One made again after the window's size changed is
// black, as it always was: what the old one held is gone.
bool SlotReady(SaveSlot& s) {
  int w = ClientWidth(), h = ClientBottom();
  // The client size is the key: an unchanged size keeps the bitmap, and with it the saved pixels.
  if (s.memory != 0 && s.width == w && s.height == h) return true;
  const bool resized = s.memory != 0;
  if (s.memory != 0) {
    // The order matters: the bitmap leaves the DC first, then it is deleted, then the DC.
    ui::ObjectSelect(s.memory, s.previous);
    ui::ObjectDelete(s.bitmap);
    ui::DcDelete(s.memory);
    // Cleared at once, because the next line may return without a new DC, and a later call would
    // otherwise release the same handles again.
    s.memory = 0;
  }
  if (store::ScreenWindow() == 0 || w <= 0 || h <= 0) return false;
  s.memory = ui::MemoryDcCreate(0);
  s.bitmap = resized ? ui::BitmapCreate(w, h) : ui::BitmapCreateUnset(w, h);
  s.previous = ui::ObjectSelect(s.memory, s.bitmap);
  s.width = w;
  s.height = h;
  return s.memory != 0;
}

// Releases the GDI objects and resets the whole slot, so its rectangle and both flags are gone
// too. On a slot without a DC it only resets.
void SlotFree(SaveSlot& s) {
  if (s.memory != 0) {
    ui::ObjectSelect(s.memory, s.previous);
    ui::ObjectDelete(s.bitmap);
    ui::DcDelete(s.memory);
  }
  s = SaveSlot{};
}

// Cuts a title down to the name it is remembered by: up to the first blank or opening bracket, at
// most 20 characters. "Layers (3)" gives "Layers". The buffer must hold 21 bytes; all are zeroed
// first, which supplies the terminator, and a null title gives an empty name.
void NameCut(const char* title, int16_t length, char* name) {
  std::memset(name, 0, 21);
  int n = 0;
  if (title)
    while (n < length && n < 20 && title[n] != 0 && title[n] != ' ' && title[n] != '(') {
      name[n] = title[n];
      ++n;
    }
}

// Draws a text cut into columns of the given widths (cell widths apart).
void ColumnTextsDraw(const char* text, int16_t length, const int16_t* rect, const int* widths,
                     int columns, int extra, int16_t colour) {
  int x = rect[0] + 8;
  int used = 0;
  float cell = store::CellWidth();
  for (int c = 0; c < columns && used < length; ++c) {
    // The last column reached takes what is left: 12 characters over widths 5 and 20 are drawn as
    // 5 and 7. Characters beyond the sum of the widths are not drawn.
    int n = std::min(widths[c], length - used);
    PanelTextAt(text + used, S(n), S(x), S(rect[1] + 6), colour);
    used += n;
    // Advances by the column's full width even if its text was shorter, so the columns line up
    // from item to item.
    x += static_cast<int>(widths[c] * cell) + extra;
  }
}

}  // namespace

namespace panel_detail {

int16_t ClientWidth() { return ScreenMetricsCurrent().clientWidth; }
int16_t ClientBottom() { return ScreenMetricsCurrent().clientBottom; }
int16_t AreaTop() { return paint.areaTop; }
// A stored bottom of 0 means no limit was set, and the area then reaches down to the client's
// bottom.
int16_t AreaBottom() { return paint.areaBottom != 0 ? paint.areaBottom : ClientBottom(); }

void EffectiveOriginGet(int16_t* x, int16_t* y) {
  *x = paint.effectiveX;
  *y = paint.effectiveY;
}

// The reverse of PanelOrigin's set: it takes window coordinates and derives the nominal pair. With
// an area top of 60, y 200 gives a nominal y of 140. Use it for values that already contain the
// area top.
void EffectiveOriginSet(int16_t x, int16_t y) {
  paint.effectiveX = x;
  paint.effectiveY = y;
  paint.nominalX = x;
  paint.nominalY = S(y - AreaTop());
}

// Gives left, top, right, bottom in that order, as four shorts; the painting code indexes them by
// position.
void CellRect(int16_t row, int16_t column, int16_t width, int16_t* rect) {
  store::PixelRect r;
  store::CellToPixels(0, row, column, width, &r);
  rect[0] = r.left;
  rect[1] = r.top;
  rect[2] = r.right;
  rect[3] = r.bottom;
}

// Returns 1 and leaves the rectangle untouched if the slot is out of range or holds nothing to
// restore; returns 0 when the rectangle was copied.
int16_t SaveSlotRect(int16_t slot, int16_t* rect) {
  if (slot < 1 || slot > kPanelSaveSlots || !paint.slots[slot].saved) return 1;
  std::memcpy(rect, paint.slots[slot].rect, sizeof paint.slots[slot].rect);
  return 0;
}

// Copies one region between window and slot bitmap, at the same coordinates on both sides. The
// right and bottom edges are exclusive here, as the blit takes right minus left as its width. It
// does not look at the saved flag; that is up to the caller.
void SaveSlotCopy(int16_t slot, int16_t left, int16_t top, int16_t right, int16_t bottom,
                  bool toScreen) {
  if (slot < 1 || slot > kPanelSaveSlots) return;
  SaveSlot& s = paint.slots[slot];
  ui::Hwnd window = store::ScreenWindow();
  if (window == 0 || !SlotReady(s)) return;
  // Clipped to the client, which is also the bitmap's size, so the blit stays inside both
  // surfaces.
  left = std::max<int16_t>(left, 0);
  top = std::max<int16_t>(top, 0);
  right = std::min<int16_t>(right, ClientWidth());
  bottom = std::min<int16_t>(bottom, ClientBottom());
  if (right <= left || bottom <= top) return;
  ui::Hdc dc = ui::WindowDcGet(window);
  if (toScreen)
    ui::BitBlt(dc, left, top, right - left, bottom - top, s.memory, left, top, ui::Rop3::SrcCopy);
  else
    ui::BitBlt(s.memory, left, top, right - left, bottom - top, dc, left, top, ui::Rop3::SrcCopy);
  ui::WindowDcRelease(window, dc);
}

// Moves only the recorded rectangle. No pixels are copied, so a caller that moves a panel has to
// transfer the screen content itself with SaveSlotCopy.
void SaveSlotRectMove(int16_t slot, int16_t dx, int16_t dy) {
  if (slot < 1 || slot > kPanelSaveSlots) return;
  int16_t* r = paint.slots[slot].rect;
  r[0] = S(r[0] + dx);
  r[2] = S(r[2] + dx);
  r[1] = S(r[1] + dy);
  r[3] = S(r[3] + dy);
}

void PaintStateReset() {
  // The slots are freed first, since assigning a fresh state over them would lose the GDI handles.
  for (SaveSlot& s : paint.slots) SlotFree(s);
  paint = PaintState{};
}

}  // namespace panel_detail

// ---- origin ------------------------------------------------------------------------

int16_t PanelOrigin(int16_t mode, int16_t* point) {
  // A null pointer ends every mode here, including restore, which does not otherwise look at the
  // point.
  if (!point) return 0;
  switch (mode) {
    case 3:
      // There is room for one kept origin only: a second save overwrites the first, and a restore
      // leaves it in place, so it can be restored again.
      paint.savedX = paint.nominalX;
      paint.savedY = paint.nominalY;
      [[fallthrough]];
    case 0:
      paint.nominalX = point[0];
      paint.nominalY = point[1];
      paint.effectiveX = point[0];
      // The vertical position counts from the panel area's top: with an area top of 60, a nominal
      // y of 100 is drawn from 160.
      paint.effectiveY = S(point[1] + AreaTop());
      break;
    case 4: {
      int16_t saved[2] = {paint.savedX, paint.savedY};
      // Restoring goes through the set mode, so the area top in force now is added, not the one
      // from the time of saving.
      PanelOrigin(kOriginSet, saved);
      break;
    }
    case 1:
      // Rectangles and points are shifted in place by the effective origin; shifting the same
      // array twice would add it twice.
      point[0] = S(point[0] + paint.effectiveX);
      point[1] = S(point[1] + paint.effectiveY);
      point[2] = S(point[2] + paint.effectiveX);
      point[3] = S(point[3] + paint.effectiveY);
      break;
    case 2:
      point[0] = S(point[0] + paint.effectiveX);
      point[1] = S(point[1] + paint.effectiveY);
      break;
    case 5:
      point[0] = paint.nominalX;
      point[1] = paint.nominalY;
      break;
    default: break;
  }
  return 0;
}

void PanelLastPlacementGet(int16_t* x, int16_t* y) {
  *x = paint.lastX;
  *y = paint.lastY;
}

void PanelLastPlacementSet(int16_t x, int16_t y) {
  paint.lastX = x;
  paint.lastY = y;
}

// Points into the live state, so the text changes with the next dialog placed or named. It is
// empty, not null, when there is no name.
const char* PanelDialogName() { return paint.dialogName; }

void PanelDialogNameSet(const char* name) { NameCut(name, 20, paint.dialogName); }

namespace {

// The remembered names are kept blank-padded to 20 bytes in the environment
// block; a name compares by its length up to the first blank.
int NameLength(const char* name) {
  // The size limit comes first because a name that fills its field has no blank or zero behind it.
  int n = 0;
  while (n < store::kPanelNameSize && name[n] != ' ' && name[n] != 0) ++n;
  return n;
}

// Writes no terminating zero, so the result must be read with NameLength or NameCut. The name must
// not be longer than the field; the callers pass names cut by NameCut.
void NamePad(const char* name, char* out) {
  std::memset(out, ' ', store::kPanelNameSize);
  std::memcpy(out, name, std::strlen(name));
}

int PositionFind(const store::EnvironmentBlock& env, const char* name) {
  const int length = static_cast<int>(std::strlen(name));
  // The count comes from the environment block, so it is clamped before it serves as an index
  // limit.
  const int count = std::clamp<int>(env.panelPositionCount, 0, store::kPanelPositionMax);
  // Lengths are compared before the bytes, so that "Line" does not match a remembered "Lines".
  for (int i = 0; i < count; ++i)
    if (NameLength(env.panelNames[i]) == length &&
        std::memcmp(env.panelNames[i], name, length) == 0)
      return i;
  return -1;
}

}  // namespace

// Mode 0 forgets the positions, mode 1 looks one up and makes it the origin, mode 2 stores the
// current one. A result of 0 means the name was already known (or the list was cleared); 1 means
// it was not found, was newly added, or could not be stored.
int16_t PanelPositionRecall(int16_t mode, const char* title, int16_t slot) {
  store::EnvironmentBlock& env = store::Environment();
  if (mode == 0) {
    // Only the count is cleared; the old entries stay in the block and are overwritten as names
    // are added.
    env.panelPositionCount = 0;
    return 0;
  }
  char name[21];
  NameCut(title, 20, name);
  if (mode == 1) {
    if (name[0] == 0) return 1;
    // Both names are recorded before the search, so a dialog not yet remembered can still be
    // stored later by mode 2 without a title.
    std::memcpy(paint.dialogName, name, sizeof name);
    NamePad(name, env.panelLastName);
    const int found = PositionFind(env, name);
    if (found < 0) return 1;
    // Remembered positions are window coordinates. PanelOrigin would add the area top a second
    // time.
    EffectiveOriginSet(env.panelPositions[found].x, env.panelPositions[found].y);
    return 0;
  }
  if (mode != 2) return 1;
  // The name last asked for, unless the caller names the panel itself.
  if (name[0] == 0) NameCut(env.panelLastName, 20, name);
  if (name[0] == 0) return 1;
  // Slots 1 to 10 leave their origin in force after placement, so it is read directly. Other slots
  // have theirs put back by PanelPlace, which leaves the position in lastX and lastY instead.
  const int16_t x = slot >= 1 && slot <= 10 ? paint.effectiveX : paint.lastX;
  const int16_t y = slot >= 1 && slot <= 10 ? paint.effectiveY : paint.lastY;
  int found = PositionFind(env, name);
  int16_t result = 0;
  if (found < 0) {
    if (env.panelPositionCount < 0) env.panelPositionCount = 0;
    // When the list is full, a new name is turned away, while names already in it can still be
    // updated.
    if (env.panelPositionCount >= store::kPanelPositionMax) return 1;
    found = env.panelPositionCount++;
    NamePad(name, env.panelNames[found]);
    result = 1;
  }
  env.panelPositions[found].x = x;
  env.panelPositions[found].y = y;
  return result;
}

// ---- placement and save-under -------------------------------------------------------

int16_t PanelPlace(int16_t slot, int16_t left, int16_t top, int16_t right, int16_t bottom,
                   const char* title, int16_t titleLength, int16_t hAlign, int16_t vAlign) {
  // Kept for slots outside 0 to 10, whose placement must not change the origin the caller was
  // drawing with.
  int16_t beforeX = paint.effectiveX, beforeY = paint.effectiveY;
  // A box without width is the call to reset the origin: nothing is saved under or recorded, and
  // the nominal origin returns to 0, 0.
  if (left == right) {
    int16_t zero[2] = {0, 0};
    PanelOrigin(kOriginSet, zero);
    return 0;
  }
  int w = right - left, h = bottom - top;
  int usableW = ClientWidth(), usableH = AreaBottom() - AreaTop();
  // Alignment needs both codes. If either is 0, the box goes at the origin already in force, apart
  // from the clamping below.
  if (hAlign != 0 && vAlign != 0) {
    paint.dialogName[0] = 0;
    int16_t recalled = 1;
    if (title && titleLength > 0) recalled = PanelPositionRecall(1, title, slot);
    // A remembered position wins over the alignment codes unless hAlign is negative. The recall
    // has run even then, so the dialog's name is still recorded.
    if (recalled != 0 || hAlign < 0) {
      // Returns the origin to use, not the box's edge, hence the subtraction of lo. For a box from
      // 100 to 500 in 1000 usable pixels, code 1 gives -85 (box at 15), code 2 gives 200 (300 to
      // 700) and code 3 gives 485 (585 to 985).
      auto place = [](int code, int lo, int hi, int size, int usable, int reference) {
        switch (code) {
          case 1: return 15 - lo;
          case 2: return (usable - size) / 2 - lo;
          case 3: return usable - size - lo - 15;
          // Keeps the box's centre at the same proportion of the usable size as in the reference
          // size. For 100 to 300 with reference 1024 and 2048 usable pixels, the centre 200 moves
          // to 400 and the origin is 200.
          case 5: return ((lo + hi) / 2) * usable / reference - size / 2 - lo;
          default: return 0;
        }
      };
      int16_t origin[2] = {S(place(std::abs(hAlign), left, right, w, usableW, 1024)),
                           S(place(std::abs(vAlign), top, bottom, h, usableH, 635))};
      PanelOrigin(kOriginSet, origin);
    }
  }
  // Keep the whole dialog inside the window.
  int16_t x = paint.effectiveX, y = paint.effectiveY;
  // Each test works on the value the one before it may have changed. For a box larger than the
  // window the later test decides: a box from 0 to 1200 in a client of 1000 gets x -200, which
  // keeps its right edge in view.
  if (left + x < 0) x = S(-left);
  if (right + x > ClientWidth()) x = S(ClientWidth() - right);
  if (top + y < 0) y = S(-top);
  if (bottom + y > ClientBottom()) y = S(ClientBottom() - bottom);
  EffectiveOriginSet(x, y);
  // The screen has to be kept before anything of the dialog is painted. The 4 extra pixels right
  // and below match the shade that DialogWidenFor allows for.
  if (slot >= 1)
    PanelSaveUnder(kSaveUnderKeep, slot, S(left + x), S(top + y), S(right + x + 4),
                   S(bottom + y + 4));
  SkinPixelSample(left, top, right, bottom, title, titleLength);
  // Placing a panel in any other slot ends the record of the previous dialog, so later items no
  // longer widen it.
  paint.dialog.open = slot >= 1 && slot <= 10;
  if (paint.dialog.open) {
    paint.dialog.slot = slot;
    paint.dialog.originX = x;
    paint.dialog.originY = y;
    paint.dialog.rect[0] = left;
    paint.dialog.rect[1] = top;
    paint.dialog.rect[2] = right;
    paint.dialog.rect[3] = bottom;
    // The title is copied because SkinDialogWiden needs it again later, when the caller's buffer
    // may be gone. A negative length counts as 0.
    paint.dialog.title.assign(title ? title : "",
                              title ? static_cast<size_t>(std::max<int16_t>(titleLength, 0)) : 0);
  }
  if (slot >= 0 && slot <= 10) {
    PanelInputActiveSet(true);
    return 0;
  }
  if (slot == -1 || slot == -2) PanelInputActiveSet(true);
  // Placements outside slots 0 to 10 leave their position here for PanelLastPlacementGet and get
  // the earlier origin back.
  paint.lastX = x;
  paint.lastY = y;
  EffectiveOriginSet(beforeX, beforeY);
  return 0;
}

int16_t PanelSaveUnder(int16_t mode, int16_t slot, int16_t left, int16_t top, int16_t right,
                       int16_t bottom) {
  // Once the slots are dropped, or the dialog's own slot is restored, there is no dialog left on
  // screen to widen.
  if (mode == 0 || mode == -1 || (mode == 2 && slot == paint.dialog.slot))
    paint.dialog.open = false;
  if (mode == 0) {
    // Forgets what was kept without putting it back. The bitmaps stay allocated for the next use;
    // mode -1 is the one that frees them.
    for (int s = 1; s <= kPanelSaveSlots; ++s) paint.slots[s].saved = paint.slots[s].placed = false;
    paint.savedAnything = false;
    return 0;
  }
  if (mode == -1) {
    for (SaveSlot& s : paint.slots) SlotFree(s);
    return 0;
  }
  if (slot < 1 || slot > kPanelSaveSlots) return 0;
  SaveSlot& s = paint.slots[slot];
  switch (mode) {
    case 1: {
      // Slots 1 to 10 hold on to their first copy, because a second one would pick up the dialog
      // itself from the screen. The slots above 10 are copied afresh on each call.
      if (slot <= 10 && s.saved) return 0;
      s.rect[0] = std::max<int16_t>(left, 0);
      s.rect[1] = std::max<int16_t>(top, 0);
      s.rect[2] = std::min<int16_t>(right, S(ClientWidth() - 1));
      s.rect[3] = std::min<int16_t>(bottom, S(ClientBottom() - 1));
      SaveSlotCopy(slot, s.rect[0], s.rect[1], s.rect[2], s.rect[3], false);
      s.saved = s.placed = true;
      paint.savedAnything = true;
      // Slots 2 and 10 are kept out of the drag regions, here as well as on restore and on
      // widening.
      if (slot != 2 && slot != 10) PanelMouseDrag(1, s.rect, slot);
      return 0;
    }
    case 2:
      if (!s.saved) return 0;
      SaveSlotCopy(slot, s.rect[0], s.rect[1], s.rect[2], s.rect[3], true);
      // A second restore therefore does nothing, while the untouched placed flag lets
      // ScreenRegionHit go on answering for the region.
      s.saved = false;
      if (slot != 2 && slot != 10) PanelMouseDrag(2, s.rect, slot);
      return 0;
    case 3: s.saved = false; return 0;
    default: return 0;
  }
}

// Returns 0 for a hit and 1 for a miss, an unknown region or one not placed. All four edges count
// as inside.
int16_t ScreenRegionHit(int16_t region, int16_t x, int16_t y) {
  if (region < 1 || region > kPanelSaveSlots) return 1;
  const SaveSlot& s = paint.slots[region];
  if (!s.placed) return 1;
  return x >= s.rect[0] && x <= s.rect[2] && y >= s.rect[1] && y <= s.rect[3] ? 0 : 1;
}

// ---- item painting ----------------------------------------------------------------------

namespace {

// Widens the dialog that shows so that the item's box (from the origin)
// lies inside it with the dialog's margin: the screen under the new part is
// kept with the rest of what the dialog covers, and the dialog stays inside
// the window.
void DialogWidenFor(const int16_t item[4]) {
  auto& d = paint.dialog;
  // The item's box and the dialog's box can be compared only while both count from the same
  // origin; after an origin change the item is not taken as part of this dialog.
  if (!d.open || paint.effectiveX != d.originX || paint.effectiveY != d.originY) return;
  constexpr int kMargin = 4, kShade = 4;
  int right = d.rect[2], bottom = d.rect[3];
  // Grows by at least the shade's width: with a right edge of 300, an item ending at 298 needs 302
  // and gets 304, while one ending at 350 gets 354.
  if (item[2] + kMargin > right) right = std::max(item[2] + kMargin, right + kShade);
  if (item[3] + kMargin > bottom) bottom = std::max(item[3] + kMargin, bottom + kShade);
  // Leaves room for the shade inside the client: with a width of 1000 and an origin of 200, the
  // right edge stops at 795.
  right = std::min(right, ClientWidth() - kShade - 1 - d.originX);
  bottom = std::min(bottom, ClientBottom() - kShade - 1 - d.originY);
  if (right <= d.rect[2] && bottom <= d.rect[3]) return;
  // The limit above can fall below the present edge when only the other side grows; the dialog
  // must not shrink then.
  right = std::max<int>(right, d.rect[2]);
  bottom = std::max<int>(bottom, d.rect[3]);
  SaveSlot& s = paint.slots[d.slot];
  if (s.saved) {
    const int x = d.originX, y = d.originY;
    const int oldRight = s.rect[2], oldBottom = s.rect[3];
    const int16_t newRight = S(std::min(right + x + kShade, ClientWidth() - 1));
    const int16_t newBottom = S(std::min(bottom + y + kShade, ClientBottom() - 1));
    // The new part is copied as two strips, so that no pixel the dialog already covers is taken.
    // Growing 100,100,400,300 to 420 and 330 copies 400 to 420 over the full new height, then 100
    // to 400 between 300 and 330.
    if (newRight > oldRight)
      SaveSlotCopy(d.slot, S(oldRight), s.rect[1], newRight, newBottom, false);
    if (newBottom > oldBottom)
      SaveSlotCopy(d.slot, s.rect[0], S(oldBottom), S(oldRight), newBottom, false);
    s.rect[2] = std::max<int16_t>(s.rect[2], newRight);
    s.rect[3] = std::max<int16_t>(s.rect[3], newBottom);
    constexpr int16_t kDragRegionSet = 1;  // PanelMouseDrag: the dialog's region, set again
    if (d.slot != 2 && d.slot != 10) PanelMouseDrag(kDragRegionSet, s.rect, d.slot);
  }
  // Must follow the copying, since from here on the new part shows the dialog and not the screen
  // under it.
  SkinDialogWiden(d.rect[0], d.rect[1], d.rect[2], d.rect[3], S(right), S(bottom), d.title.c_str(),
                  static_cast<int16_t>(d.title.size()));
  // The next item is measured against the widened box, so a row of items widens the dialog step by
  // step.
  d.rect[2] = S(right);
  d.rect[3] = S(bottom);
}

}  // namespace

// Paints one item, or all of them when item is 0. The mode changes which items count as chosen and
// which colours are used; items that cannot be read are passed over.
int16_t PanelDraw(int16_t mode, int16_t panel, int16_t item) {
  int16_t count = PanelCountGet(panel);
  int16_t kind = PanelKindGet(panel);
  if (item > count) return 0;
  int16_t firstItem = item == 0 ? int16_t{1} : item;
  int16_t lastItem = item == 0 ? count : item;
  for (int16_t i = firstItem; i <= lastItem; ++i) {
    PanelItem r;
    char text[kPanelTextMax] = {};
    int16_t length = 0, n = i;
    if (PanelItemIo(display::kItemRead, panel, &n, &r, text, &length) != 0) continue;
    if (r.textRow == 0 && r.textOffset == 0) continue;
    int16_t rect[4];
    CellRect(r.row, r.column, r.width, rect);
    // A state can carry the exit mark added on top of its value. The mark plus 1 reads as 1, a
    // chosen item, and the mark alone as 0.
    int16_t value =
        static_cast<int16_t>(r.state >= kPanelExitMark ? r.state - kPanelExitMark : r.state);
    bool chosen = value > 0 || mode == -2;
    // Widening repaints dialog surface, so it has to come before the item is drawn.
    DialogWidenFor(rect);
    int16_t shown = std::min({length, r.width, static_cast<int16_t>(kPanelTextMax)});
    if (kind == kPanelArea) shown = 0;
    if (r.style != 0) {
      const int16_t textColour = PanelItemColours(panel) ? r.colour : int16_t{-2};
      if (kind == kPanelTextField || kind == kPanelNumberField) {
        // A number field whose text begins with 9999 is shown empty. The length test comes first,
        // so a field cut to fewer than 4 characters keeps its text.
        bool blank = kind == kPanelNumberField && shown >= 4 && std::memcmp(text, "9999", 4) == 0;
        SkinEditFrameDraw(r.style, rect[0], rect[1], rect[2], rect[3], text,
                          blank ? int16_t{0} : shown, textColour);
      } else {
        SkinButtonDraw(r.style, chosen ? 1 : 0, rect[0], rect[1], rect[2], rect[3], text, shown,
                       textColour);
      }
    } else if (mode == -3 && !chosen) {
      PanelRectFill(rect[0], rect[1], rect[2], rect[3], 8);
    }
    // The later tests override the earlier ones. The result goes to the column texts only; plain
    // item text further down is drawn in -2.
    int16_t colour = r.colour;
    if (mode == 0) colour = -2;
    if (mode == -2) colour = 3;
    if (chosen && r.style == 0 && mode == 1) colour = 10;
    if (chosen && r.style == 0 && mode == -1) colour = 8;
    if (colour == 14 || colour == 15) colour = -2;
    if (paint.columnMode == 1 && panel == kPanelTexts) {
      static const int kWidths[6] = {9, 6, 6, 5, 8, 5};
      ColumnTextsDraw(text, shown, rect, kWidths, 6, 0, colour);
    } else if (paint.columnMode == 2 && (panel == kPanelTexts || length >= 50)) {
      static const int kWidths[5] = {5, 20, 14, 13, 26};
      static const int kWhole[1] = {kPanelTextMax};
      // The first 18 items are split into columns with a scaled gap; from item 19 on the text is
      // drawn as one piece.
      if (i <= 18)
        ColumnTextsDraw(text, shown, rect, kWidths, 5, static_cast<int>(4 * Scale()), colour);
      else
        ColumnTextsDraw(text, shown, rect, kWhole, 1, 0, colour);
    } else if (paint.columnMode == 3 && length >= 50) {
      static const int kWidths[4] = {6, 18, 45, 10};
      ColumnTextsDraw(text, shown, rect, kWidths, 4, 0, colour);
    } else if (kind == kPanelArea) {
      // The cell rectangle covers one row, and for an area textLength holds its number of rows: 3
      // adds two cell heights.
      rect[3] = S(rect[3] + (r.textLength - 1) * store::CellHeight());
      // Five frames, each one pixel further in, make a border five pixels thick.
      if (chosen)
        for (int k = 0; k < 5; ++k)
          PanelRectFrame(S(rect[0] + k), S(rect[1] + k), S(rect[2] - k), S(rect[3] - k), 17);
    } else if (r.style == 0 && shown > 0) {
      int16_t dy = kind == kPanelStatic ? S(static_cast<int>(6 * Scale())) : int16_t{6};
      PanelTextAt(text, shown, S(rect[0] + 8), S(rect[1] + dy), -2);
    }
  }
  return 0;
}

void PanelColumnModeSet(int16_t mode) { paint.columnMode = mode; }

// Does not move the effective origin: a new top takes effect when an origin is next set or
// restored through PanelOrigin.
void PanelAreaSet(int16_t top, int16_t bottom) {
  paint.areaTop = top;
  paint.areaBottom = bottom;
}

// Draws in mode 1 only. The text ends at a semicolon, at its zero or after 256 characters,
// whichever comes first.
int16_t PanelLabelDraw(int16_t mode, int16_t row, int16_t column, int16_t colour,
                       const char* text) {
  if (mode != 1 || !text || text[0] == 0) return 0;
  int16_t n = 0;
  while (n < 256 && text[n] != 0 && text[n] != ';') ++n;
  int16_t rect[4];
  CellRect(row, column, 1, rect);
  PanelTextAt(text, n, S(rect[0] + 4), S(rect[1] + 6), colour);
  return 0;
}

// ---- panel-relative primitives ---------------------------------------------------------------

int16_t PanelLineDraw(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
  // The origin is added before the limit is applied, because the limit is in window coordinates.
  // Only the far end is held to the client; the near end is passed on as it falls.
  x2 = std::min(S(x2 + paint.effectiveX), ClientWidth());
  y2 = std::min(S(y2 + paint.effectiveY), ClientBottom());
  return core::ScreenLineDraw(S(x1 + paint.effectiveX), S(y1 + paint.effectiveY), x2, y2, colour);
}

int16_t PanelRectFrame(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour) {
  right = std::min(S(right + paint.effectiveX), ClientWidth());
  bottom = std::min(S(bottom + paint.effectiveY), ClientBottom());
  return core::ScreenRectFrame(S(left + paint.effectiveX), S(top + paint.effectiveY), right, bottom,
                               colour);
}

int16_t PanelRectFill(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t colour) {
  right = std::min(S(right + paint.effectiveX), ClientWidth());
  bottom = std::min(S(bottom + paint.effectiveY), ClientBottom());
  return core::ScreenRectFill(S(left + paint.effectiveX), S(top + paint.effectiveY), right, bottom,
                              colour);
}

int16_t PanelBevelDraw(int16_t left, int16_t top, int16_t right, int16_t bottom, float width,
                       int16_t light, int16_t dark, int16_t face) {
  right = std::min(S(right + paint.effectiveX), ClientWidth());
  bottom = std::min(S(bottom + paint.effectiveY), ClientBottom());
  return core::ScreenBevelDraw(S(left + paint.effectiveX), S(top + paint.effectiveY), right, bottom,
                               width, light, dark, face);
}

// The length is passed on unchanged; only the starting point is shifted and held to the client's
// right and bottom.
int16_t PanelTextAt(const char* text, int16_t length, int16_t x, int16_t y, int16_t colour) {
  x = std::min(S(x + paint.effectiveX), ClientWidth());
  y = std::min(S(y + paint.effectiveY), ClientBottom());
  return core::ScreenTextAt(text, length, x, y, colour);
}

int16_t PanelShapeDraw(int16_t shape, int16_t left, int16_t top, int16_t right, int16_t bottom,
                       int16_t first, int16_t second, int16_t third, int16_t fourth) {
  int16_t r[4] = {left, top, right, bottom};
  // Shifts a local copy, and unlike the frame and fill calls above does not limit the far edges to
  // the client.
  PanelOrigin(kOriginShiftRect, r);
  switch (shape) {
    case 1: return core::ScreenRectFill(r[0], r[1], r[2], r[3], third);
    case 2: return core::ScreenShadowBox(first, r[0], r[1], r[2], r[3], 2, second, third, fourth);
    case 4: return core::ScreenBevelDraw(r[0], r[1], r[2], r[3], second, 2, fourth, third);
    default:
      if (shape >= 5) return core::ScreenButtonBox(second, r[0], r[1], r[2], r[3], third);
      // Takes the shapes below 5 that have no case of their own; they differ from shape 2 only in
      // the 1 passed in place of 2.
      return core::ScreenShadowBox(first, r[0], r[1], r[2], r[3], 1, second, third, fourth);
  }
}

// Draws count lines or frames over the area of two cells, moving by one step each time. Patterns 1
// to 4 start from an edge of the first cell, while 5 to 8 work inward from the box around both.
int16_t PanelRulingDraw(int16_t pattern, int16_t row1, int16_t column1, int16_t row2,
                        int16_t column2, int16_t count, int16_t spacing) {
  int16_t a[4], b[4];
  CellRect(row1, column1, 1, a);
  CellRect(row2, column2, 1, b);
  // The minimum and maximum make the box independent of the order in which the two cells are
  // given.
  int16_t u[4] = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[2], b[2]),
                  std::max(a[3], b[3])};
  int16_t colour = PanelLayoutLineColour();
  int16_t step = S(static_cast<int>(spacing * Scale()));
  // A count of 0 still draws once; a negative one draws nothing.
  if (count == 0) count = 1;
  // Tells which diagonal joins the cells: rows 2 to 5 with columns 10 to 4 give 3 * -6, so the
  // line rises to the right. Cells in the same row or column count as falling.
  bool falling = (row2 - row1) * (column2 - column1) >= 0;
  for (int16_t k = 0; k < count; ++k) {
    switch (pattern) {
      case 1:
        PanelLineDraw(u[0], a[3], u[2], a[3], colour);
        a[3] = S(a[3] - step);
        break;
      case 2:
        PanelLineDraw(u[0], a[1], u[2], a[1], colour);
        a[1] = S(a[1] + step);
        break;
      case 3:
        PanelLineDraw(a[0], u[1], a[0], u[3], colour);
        a[0] = S(a[0] + step);
        break;
      case 4:
        PanelLineDraw(a[2], u[1], a[2], u[3], colour);
        a[2] = S(a[2] - step);
        break;
      case 5:
        PanelLineDraw(u[0], u[1], u[2], u[1], colour);
        PanelLineDraw(u[0], u[3], u[2], u[3], colour);
        u[1] = S(u[1] + step);
        u[3] = S(u[3] - step);
        break;
      case 6:
        PanelLineDraw(u[0], u[1], u[0], u[3], colour);
        PanelLineDraw(u[2], u[1], u[2], u[3], colour);
        u[0] = S(u[0] + step);
        u[2] = S(u[2] - step);
        break;
      case 7:
        PanelRectFrame(u[0], u[1], u[2], u[3], colour);
        u[0] = S(u[0] + step);
        u[1] = S(u[1] + step);
        u[2] = S(u[2] - step);
        u[3] = S(u[3] - step);
        break;
      case 8:
        if (falling)
          PanelLineDraw(u[0], u[1], u[2], u[3], colour);
        else
          PanelLineDraw(u[0], u[3], u[2], u[1], colour);
        // Only the ends' x values move inward, so each further diagonal is steeper than the one
        // before.
        u[0] = S(u[0] + step);
        u[2] = S(u[2] - step);
        break;
      case 9: {
        int16_t middle = S((a[1] + a[3]) / 2);
        PanelLineDraw(u[0], middle, u[2], middle, colour);
        // Only the top moves, so the middle line descends by half a step each time: a step of 10
        // shifts it by 5.
        a[1] = S(a[1] + step);
        break;
      }
      default: return 0;
    }
  }
  return 0;
}

int16_t BevelBoxDraw(int16_t look, int16_t relative, int16_t left, int16_t top, int16_t right,
                     int16_t bottom, int16_t face) {
  // The box is moved out by 3 at the left and top and drawn in by 4 at the right and bottom:
  // 100,100,200,150 becomes 97,97,196,146.
  int16_t r[4] = {S(left - 3), S(top - 3), S(right - 4), S(bottom - 4)};
  // With any other value of relative, the coordinates are taken as window coordinates.
  if (relative == 1) PanelOrigin(kOriginShiftRect, r);
  auto line = [](int x1, int y1, int x2, int y2, int16_t c) {
    core::ScreenLineDraw(S(x1), S(y1), S(x2), S(y2), c);
  };
  int16_t l = r[0], t = r[1], rt = r[2], b = r[3];
  switch (look) {
    case 1:
      // In this look a face of 0 stands for colour -1; look -1 passes the face on unchanged, and
      // looks 2, -2 and 3 do not use it.
      core::ScreenRectFill(l, t, rt, b, face == 0 ? int16_t{-1} : face);
      line(l, t, rt, t, -4);
      line(l, t, l, b, -4);
      line(l, b, rt, b, -2);
      line(rt, t, rt, b + 1, -2);
      line(l + 1, b - 1, rt - 1, b - 1, -3);
      line(rt - 1, t + 1, rt - 1, b, -3);
      break;
    case -1:
      core::ScreenRectFill(l, t, rt, b, face);
      // The outer colours are those of look 1 exchanged, and the inner -3 lines move from the
      // bottom and right to the top and left.
      line(l, t, rt, t, -2);
      line(l, t, l, b, -2);
      line(l, b, rt, b, -4);
      line(rt, t, rt, b + 1, -4);
      line(l + 1, t + 1, rt - 1, t + 1, -3);
      line(l + 1, t + 1, l + 1, b - 1, -3);
      break;
    case 2:
    case -2:
      core::ScreenRectFill(l, t, rt, b, -4);
      line(l, t, rt, t, -3);
      line(l, t, l, b, -3);
      line(l + 1, t + 1, rt, t + 1, -2);
      line(l + 1, t + 1, l + 1, b, -2);
      break;
    case 3:
      core::ScreenRectFill(l, t, rt, b, -1);
      line(l, t, rt, t, -3);
      line(l, t, l, b, -3);
      line(l, b, rt, b, -4);
      line(rt, t, rt, b + 1, -4);
      line(l + 1, b - 1, rt - 1, b - 1, -3);
      line(rt - 1, t + 1, rt - 1, b, -3);
      line(l + 1, t + 1, rt - 1, t + 1, -4);
      line(l + 1, t + 1, l + 1, b - 1, -4);
      break;
    default: break;
  }
  return 0;
}

}  // namespace display
