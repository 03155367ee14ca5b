// The road the AAMA and TIIP imports share; see the header.
#include "exchange/block_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/redraw_modes.h"
#include "display/sizes_show_modes.h"
#include "display/view.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/tiip/tiip_import.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/heap_slot_modes.h"
#include "store/pick_grid.h"
#include "store/screen_services.h"
#include "store/value_heap.h"
#include "store/work_file.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

// A closed polyline whose ends lie farther apart than this is closed.
constexpr float kCloseGap = 0.01f;
// Value-heap slot kept over the creation phase.
constexpr int16_t kHeapSlot = 5;

int16_t g_phase = kPhaseReading;
int16_t g_pass = 2;

// A point-table mode that takes no point.
int16_t PointTable(int16_t mode) {
  constexpr int16_t kNoKind = 0;
  return DxfImportPointTable(mode, 0, 0, 0, kNoKind, 0, 0, 0, 0);
}

enum ScanEnd : int16_t {
  kScanDone = 0,    // EOF read
  kScanFailed = 1,  // a malformed or refused section, or the file ended early
};

int16_t SectionScan(const DxfImportRoad& road) {
  for (;;) {
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, text);
    if (code < 0) return kScanFailed;
    if (code == 999 && road.commentsPassed) continue;
    if (std::strcmp(text, "EOF") == 0) return kScanDone;
    if (DxfGroupRead(nullptr, nullptr, text) < 0) return kScanFailed;
    switch (DxfKeywordMatch(0, text, {"HEADER", "TABLES", "BLOCKS", "ENTITIES"})) {
      case 1:
      case 2:
        if (DxfSectionSkip() != 0) return kScanFailed;
        break;
      case 3:
        if (DxfBlocksRead(road) != 0) return kScanFailed;
        break;
      case 4: DxfEntitiesRead(road); break;
      default: break;
    }
  }
}

}  // namespace

int16_t& DxfImportPhaseCurrent() { return g_phase; }
int16_t& DxfImportPassCurrent() { return g_pass; }

int16_t DxfEntityRead(DxfEntity* e) {
  for (;;) {
    int16_t integer = 0;
    float real = 0;
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(&integer, &real, text);
    if (code < 0) return kReadEnded;
    switch (code) {
      case 0: DxfGroupUnread(1); return kReadDone;
      case 1: std::memcpy(e->text, text, sizeof text); break;
      case 2: std::memcpy(e->name, text, sizeof text); break;
      case 6: e->lineType = integer; break;
      case 8: e->layer = integer; break;
      case 10: e->x = real; break;
      case 20: e->y = real; break;
      case 11: e->x2 = real; break;
      case 21: e->y2 = real; break;
      case 38: e->length = real; break;
      case 40:
        e->radius = real;
        e->height = real;
        break;
      case 50: e->angle = real; break;
      case 70: e->flag = integer; break;
      case 999: TiipAttributesRead(text, e->attrs); break;
      default: break;
    }
  }
}

int16_t DxfForeignPass() {
  for (;;) {
    const int16_t code = DxfGroupRead(nullptr, nullptr, nullptr);
    if (code < 0) return kReadEnded;
    if (code == 0) {
      DxfGroupUnread(1);
      return kReadDone;
    }
    if (code != 8) return kReadBad;
  }
}

int16_t DxfBlockHeaderRead(char* name) {
  DxfEntity head;
  const int16_t end = DxfEntityRead(&head);
  if (name != nullptr) DxfTextCopy(name, kDxfShortText + 1, head.name);
  return end;
}

bool DxfEntityNameRead(char* name) {
  for (;;) {
    const int16_t code = DxfGroupRead(nullptr, nullptr, name);
    if (code == 8) continue;
    return code == 0;
  }
}

bool DxfBlockMakeBegin(int16_t n, int16_t record) {
  ExchangeState& s = Exchange();
  DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
  s.currentBlock = n;
  if (DxfFilePosition(kDxfPositionRestore, &b.bodyPosition) != 0) return false;
  s.currentSize = DxfFileSizeList(kSizeListFind, b.sizeName);
  DxfCreatedElements(kCreatedEmpty, 0);
  if (DxfImportPointTable(kPointsLoad, record, 0, 0, 0, 0, 0, 0, 0) != 0) return false;
  return DxfBlockHeaderRead(nullptr) == kReadDone;
}

bool DxfKeyValue(const char* text, char* key, char* value) {
  if (DxfTextSplitAt(text, ':', key, value) == 0) return false;
  DxfBlanksRemove(key);
  return true;
}

void DxfBoxGrow(float box[4], PointF p) {
  box[0] = std::min(box[0], p.x);
  box[1] = std::min(box[1], p.y);
  box[2] = std::max(box[2], p.x);
  box[3] = std::max(box[3], p.y);
}

int16_t DxfPolylineRead(DxfEntity* head, std::vector<DxfVertex>* vertices) {
  vertices->clear();
  if (const int16_t end = DxfEntityRead(head); end != kReadDone) return end;
  for (;;) {
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, text);
    if (code < 0) return kReadEnded;
    if (code != 0) return kReadBad;
    if (std::strcmp(text, "SEQEND") == 0) {
      DxfEntity seqend;
      if (const int16_t end = DxfEntityRead(&seqend); end != kReadDone) return end;
      break;
    }
    if (std::strcmp(text, "VERTEX") != 0) return kReadBad;
    DxfEntity v;
    if (const int16_t end = DxfEntityRead(&v); end != kReadDone) return end;
    if (vertices->size() >= static_cast<size_t>(kDxfPointMax)) return kReadBad;
    constexpr int16_t kCurvePoint = 2, kTurnPoint = 1;
    const int16_t kind = v.attrs[1] == kCurvePoint && v.attrs[3] > 0 ? kTurnPoint : v.attrs[1];
    vertices->push_back({{v.x, v.y}, kind, v.attrs[2], v.length, v.angle});
  }
  if (head->flag != 1 || vertices->size() < 2) return kReadDone;
  const PointF first = vertices->front().at, last = vertices->back().at;
  if (std::hypot(first.x - last.x, first.y - last.y) <= kCloseGap) return kReadDone;
  if (vertices->size() >= static_cast<size_t>(kDxfPointMax)) return kReadBad;
  vertices->push_back(vertices->front());
  return kReadDone;
}

int16_t DxfBlocksRead(const DxfImportRoad& road) {
  ExchangeState& s = Exchange();
  const std::string label = ExchangeLine(road.readingKey, 1);
  const std::string after = ExchangeLine(road.readingKey, 2);
  for (;;) {
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, text);
    if (code < 0) return 1;
    if (code == 8 && road.layersPassed) continue;
    if (code != 0) return 1;
    if (std::strcmp(text, "ENDSEC") == 0) return 0;
    if (std::strcmp(text, "BLOCK") != 0) continue;
    // A file of more blocks than the table holds is refused before any
    // element is made.
    if (s.blockCount >= kDxfBlockMax) return 1;
    PointTable(kPointsEmpty);
    const auto n = static_cast<int16_t>(++s.blockCount);
    DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
    b = DxfBlockRecord{};
    DxfFilePosition(kDxfPositionSave, &b.bodyPosition);
    DxfProgressShow(label.c_str(), n, -999, after.c_str());
    if (DxfBlockHeaderRead(b.blockName) != kReadDone) return 1;
    if (road.bodyRead(n) != 0) return 1;
  }
}

void DxfEntitiesRead(const DxfImportRoad& road) {
  ExchangeState& s = Exchange();
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    if (DxfGroupRead(nullptr, nullptr, name) != 0) return;
    if (std::strcmp(name, "ENDSEC") == 0) return;
    DxfEntity e;
    if (std::strcmp(name, "INSERT") == 0) {
      if (DxfEntityRead(&e) != kReadDone) return;
      for (int16_t n = 1; n <= s.blockCount; ++n) {
        DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
        if (std::strcmp(b.blockName, e.name) == 0) {
          b.insertion[0] = e.x;
          b.insertion[1] = e.y;
          break;
        }
      }
      continue;
    }
    if (std::strcmp(name, "TEXT") != 0) continue;
    if (DxfEntityRead(&e) != kReadDone) return;
    char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
    if (DxfKeyValue(e.text, key, value)) road.headerText(key, value);
  }
}

void DxfImportFilesClose() {
  PointTable(kPointsClose);
  DxfFileOpenClose(kDxfClose, nullptr);
}

int16_t DxfImportFailed(const DxfImportRoad& road) {
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  ui::MessageBoxShow(store::ScreenWindow(), ExchangeText(road.failedKey), road.title,
                     ui::MB_OK | ui::MB_ICONEXCLAMATION);
  DxfImportFilesClose();
  return 1;
}

int16_t DxfImportFileRead(const DxfImportRoad& road, const char* path) {
  if (DxfFileOpenClose(kDxfRead, path) != kDxfOpened) return 1;
  store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem);
  store::WorkFileOpenClose(1, store::kWorkFileOpen, "   ", store::kSystemWorkStem);
  if (PointTable(kPointsCreate) != 0) return DxfImportFailed(road);
  g_phase = kPhaseReading;
  if (SectionScan(road) != kScanDone || Exchange().blockCount == 0) return DxfImportFailed(road);
  return 0;
}

int16_t DxfImportBlocksMake(const DxfImportRoad& road, bool tell) {
  ExchangeState& s = Exchange();
  if (DxfUnitScaleSet() < 0) return DxfImportFailed(road);
  g_phase = kPhaseMaking;
  const std::string titles[2] = {ExchangeLine(road.passesKey, 1), ExchangeLine(road.passesKey, 2)};
  const std::string made = ExchangeLine(road.madeKey, 1);
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  const int16_t first = s.options.passes == 2 ? int16_t{2} : int16_t{1};
  for (g_pass = first; g_pass <= 2; ++g_pass) {
    for (int16_t n = 1; n <= s.blockCount; ++n) {
      DxfProgressShow(titles[g_pass - 1].c_str(), n, s.blockCount, made.c_str());
      if (!road.blockMake(n)) {
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
        return DxfImportFailed(road);
      }
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  display::ViewSizesShow(display::kSizesShowOnly, 0, 1, 200);
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
  if (tell) {
    char text[160] = {};
    messages::MessageFormat(text, sizeof text,
                            messages::MessageTextGet(messages::kCategoryGeneral, road.doneKey), "d",
                            static_cast<int>(s.blockCount));
    ui::MessageBoxShow(store::ScreenWindow(), text, road.title, ui::MB_OK | ui::MB_ICONINFORMATION);
  }
  DxfImportFilesClose();
  return 0;
}

}  // namespace exchange
