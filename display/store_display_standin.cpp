// Stand-in display state and services for the pattern store; see the header.
#include "display/store_display_standin.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace display {

namespace {

struct StandinState {
  bool extentMarked = false;
  ViewTable views;
  AreaTable areas[2];
  int16_t attrs[6] = {43, 7, 1, 1, 0, 0};
  uint8_t attrsExtra[22] = {};
  int16_t textShorts[4] = {0, 1, 2, 2};
  float textValues[7] = {1.0f, 1.0f, 1.0f, 1.2f, 0, 0, 0};
  int16_t drawMode = 0;
};

StandinState s;

void Widen(float* e, float x, float y)
{
  e[0] = std::min(e[0], x);
  e[1] = std::min(e[1], y);
  e[2] = std::max(e[2], x);
  e[3] = std::max(e[3], y);
}

void Points(float* e, const float* p, int n)
{
  for (int i = 0; i < n; ++i) Widen(e, p[2 * i], p[2 * i + 1]);
}

}  // namespace

void ElementExtent(int16_t kind, const float* rec, const int16_t* aux, float* extent)
{
  float e[4] = {99999.9f, 99999.9f, -99999.9f, -99999.9f};
  switch (kind) {
    case 1: Points(e, rec, 1); break;
    case 2: Points(e, rec, 2); break;
    case 3: {
      float r = std::abs(rec[2]);
      Widen(e, rec[0] - r, rec[1] - r);
      Widen(e, rec[0] + r, rec[1] + r);
      break;
    }
    case 4: Points(e, rec, std::clamp<int>(aux[0], 0, 15)); break;
    case 7: Points(e, rec, std::clamp<int>(aux[0], 0, 15)); break;
    case 8: Points(e, rec, std::clamp<int>(aux[0], 0, 256)); break;
    case 9: Points(e, rec, std::clamp<int>(aux[0] - 1, 0, 1400)); break;
    case 10: case 11: case 12: case 13: Points(e, rec, 2); break;
    case 20: Points(e, rec, 5); break;
    case 22: Points(e, rec, 8); break;
    case 32: case 33: Points(e, rec, 1); break;
    case 40: case 41: case 42: Points(e, rec, std::clamp<int>(aux[0], 0, 1500)); break;
    default: break;
  }
  if (e[0] > e[2]) e[0] = e[1] = e[2] = e[3] = 0;
  std::memcpy(extent, e, sizeof e);
}

void PickGridCells(int16_t, const float*, int16_t* cells)
{
  cells[0] = 1;
  cells[1] = 1;
}

void PieceExtentMark() { s.extentMarked = true; }
bool PieceExtentMarked() { return s.extentMarked; }
void PieceExtent(int16_t) { s.extentMarked = false; }

int16_t ViewDrawElements(int16_t mode, int16_t, int16_t element, int16_t)
{
  return mode == 2 && element < 1 ? 1 : 0;
}

void ViewLabelDraw(int16_t, float, float, int16_t, int16_t, float, const char*, int16_t, int16_t) {}

ViewTable& ViewTableGet() { return s.views; }
void ViewLayoutArrange(int16_t) {}
void ViewBoxFit(const float*) {}

void ViewSelect(int16_t view)
{
  if (view >= 1 && view <= s.views.viewCount) s.views.currentView = view;
}

void DrawModeSet(int16_t mode) { s.drawMode = (mode >= 1 && mode <= 3) ? mode : 0; }

AreaTable& AreaTableMain() { return s.areas[0]; }
AreaTable& AreaTableSecond() { return s.areas[1]; }

int16_t* DrawAttrsValues() { return s.attrs; }
uint8_t* DrawAttrsExtra() { return s.attrsExtra; }

void TextSettingsAccess(int16_t mode, void* record)
{
  switch (mode) {
    case -1: std::memcpy(record, s.textShorts, sizeof s.textShorts); break;
    case -2: std::memcpy(record, s.textValues, sizeof s.textValues); break;
    case -3: std::memcpy(s.textShorts, record, sizeof s.textShorts); break;
    case -4: std::memcpy(s.textValues, record, sizeof s.textValues); break;
    default: break;
  }
}

int16_t PanelFileKind() { return 1; }

void StrokeFontGlyphIo(int16_t) {}
void DragFeedback(int16_t, int16_t) {}
bool DragFeedbackShown() { return false; }
void CursorShapeSet(int16_t, int16_t, int16_t) {}

void StoreDisplayStandinReset() { s = StandinState{}; }

}  // namespace display
