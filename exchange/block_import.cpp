// The road the AAMA and TIIP imports share; see the header.
#include "exchange/block_import.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/draw_attrs.h"
#include "display/draw/redraw_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/view.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/tiip/tiip_import.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/drawing_attributes.h"
#include "store/values/heap_slot_modes.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

// A closed polyline whose ends lie farther apart than this is closed.
constexpr float kCloseGap = 0.01f;
// Value-heap slot kept over the creation phase.
constexpr int16_t kHeapSlot = 5;

// A point-table mode that takes no point.
int16_t PointTable(int16_t mode) {
  constexpr int16_t kNoKind = 0;
  return DxfImportPointTable(mode, 0, 0, 0, kNoKind, 0, 0, 0, 0);
}

enum ScanEnd : int16_t {
  kScanDone = 0,    // EOF read
  kScanFailed = 1,  // a malformed or refused section, or the file ended early
};

int16_t SectionScan(const DxfImportRoad& road, ImportRun& run) {
  for (;;) {
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, text);
    if (code < 0) return kScanFailed;
    if (code == 999 && road.commentsPassed) continue;
    if (std::strcmp(text, "EOF") == 0) return kScanDone;
    const bool section = code == 0 && std::strcmp(text, "SECTION") == 0;
    if (DxfGroupRead(nullptr, nullptr, text) < 0) return kScanFailed;
    switch (DxfKeywordMatch(0, text, {"HEADER", "TABLES", "BLOCKS", "ENTITIES"})) {
      case 1:
      case 2:
        if (DxfSectionSkip() != 0) return kScanFailed;
        break;
      case 3:
        if (DxfBlocksRead(road, run) != 0) return kScanFailed;
        break;
      case 4: DxfEntitiesRead(road, run); break;
      default:
        // Sections of later releases (CLASSES, OBJECTS, ...) are passed
        // over whole, so that the scan stays in step with the groups.
        if (section && DxfSectionSkip() != 0) return kScanFailed;
        break;
    }
  }
}

// A closed polyline (flag 1) whose ends lie apart gets its first vertex
// again at its end.
int16_t PolylineClose(int16_t flag, std::vector<DxfVertex>* vertices) {
  if (flag != 1 || vertices->size() < 2) return kReadDone;
  const PointF first = vertices->front().at, last = vertices->back().at;
  if (std::hypot(first.x - last.x, first.y - last.y) <= kCloseGap) return kReadDone;
  if (vertices->size() >= static_cast<size_t>(kDxfPointMax)) return kReadBad;
  vertices->push_back(vertices->front());
  return kReadDone;
}

// Whether elements from + 1 to to hold more than piece texts: the block
// came in as a piece.
bool ShapesMade(int32_t from, int32_t to) {
  store::ElementScratchBuffers b;
  for (int32_t n = from + 1; n <= to; ++n) {
    int16_t kind = 0;
    if (store::ElementGet(1, static_cast<int16_t>(n), &kind, b.attrs, b.extent, b.rec, b.aux) ==
            0 &&
        kind > 0 && kind != store::kKindText)
      return true;
  }
  return false;
}

}  // namespace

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

namespace {

// The groups up to the next code 0, which is left to be read again; with
// layerOnly, any group but a layer name is bad.
int16_t GroupsToNextEntity(bool layerOnly) {
  for (;;) {
    const int16_t code = DxfGroupRead(nullptr, nullptr, nullptr);
    if (code < 0) return kReadEnded;
    if (code == 0) {
      DxfGroupUnread(1);
      return kReadDone;
    }
    if (layerOnly && code != 8) return kReadBad;
  }
}

}  // namespace

int16_t DxfForeignPass() { return GroupsToNextEntity(true); }

int16_t DxfGroupsPass() { return GroupsToNextEntity(false); }

bool DxfLayoutBlock(const char* name) {
  char upper[kDxfLineMax + 1] = {};
  for (size_t i = 0; i < kDxfLineMax && name[i] != 0; ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[i])));
  for (const char* layout : {"$MODEL_SPACE", "$PAPER_SPACE", "*MODEL_SPACE", "*PAPER_SPACE"})
    if (std::strncmp(upper, layout, std::strlen(layout)) == 0) return true;
  return false;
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

bool DxfBlockMakeBegin(ImportRun& run, int16_t n, int16_t record) {
  ExchangeState& s = Exchange();
  DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
  run.block = n;
  if (DxfFilePosition(kDxfPositionRestore, &b.bodyPosition) != 0) return false;
  run.size = b.sizeName[0] == 0 ? DxfUnnamedSize() : DxfFileSizeList(kSizeListFind, b.sizeName);
  DxfCreatedElements(kCreatedEmpty, 0);
  if (DxfImportPointTable(kPointsLoad, record, 0, 0, 0, 0, 0, 0, 0) != 0) return false;
  return DxfBlockHeaderRead(nullptr) == kReadDone;
}

std::vector<int16_t> DxfMarkMakeInSize(int16_t size,
                                       const std::function<std::vector<int16_t>()>& make) {
  const store::DrawAttrs saved = store::DrawAttrsCurrent();
  store::DrawAttrsCurrent().size = size;
  store::DrawAttrsCurrent().colour = kDxfPieceColour;
  std::vector<int16_t> made = make();
  store::DrawAttrsCurrent() = saved;
  return made;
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
  return PolylineClose(head->flag, vertices);
}

int16_t DxfLwPolylineRead(DxfEntity* head, std::vector<DxfVertex>* vertices) {
  vertices->clear();
  for (;;) {
    int16_t integer = 0;
    float real = 0;
    const int16_t code = DxfGroupRead(&integer, &real, nullptr);
    if (code < 0) return kReadEnded;
    if (code == 0) {
      DxfGroupUnread(1);
      break;
    }
    switch (code) {
      case 6: head->lineType = integer; break;
      case 8: head->layer = integer; break;
      case 70: head->flag = integer; break;
      case 10:
        if (vertices->size() >= static_cast<size_t>(kDxfPointMax)) return kReadBad;
        vertices->push_back({{real, 0}, 0, 0, kDxfNone, kDxfNone});
        break;
      case 20:
        if (!vertices->empty()) vertices->back().at.y = real;
        break;
      default: break;
    }
  }
  return PolylineClose(head->flag, vertices);
}

int16_t DxfBlocksRead(const DxfImportRoad& road, ImportRun& run) {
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
    if (road.bodyRead(run, n) != 0) return 1;
    // The ENDBLK's own groups (handle, owner, subclass markers of later
    // releases) up to the next BLOCK or ENDSEC, where the variant passes
    // over the layers between blocks.
    if (road.layersPassed && DxfGroupsPass() != kReadDone) return 1;
  }
}

void DxfEntitiesRead(const DxfImportRoad& road, ImportRun& run) {
  ExchangeState& s = Exchange();
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, name);
    if (code < 0) return;
    if (code != 0) {
      DxfSectionSkip();
      return;
    }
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
    // Another entity ends the header texts; the rest of the section is
    // passed over, so that the section scan goes on in step.
    if (std::strcmp(name, "TEXT") != 0) {
      DxfSectionSkip();
      return;
    }
    if (DxfEntityRead(&e) != kReadDone) return;
    char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
    if (DxfKeyValue(e.text, key, value)) road.headerText(run, key, value);
  }
}

void DxfImportFilesClose() {
  PointTable(kPointsClose);
  DxfFileOpenClose(kDxfClose, nullptr);
}

int16_t DxfImportFailed(const DxfImportRoad& road) {
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  // A number refused by the reader has been told with its line already.
  if (DxfRefusedLine() == 0)
    ui::MessageBoxShow(store::ScreenWindow(), ExchangeText(road.failedKey), road.title,
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
  DxfImportFilesClose();
  return 1;
}

int16_t DxfImportFileRead(const DxfImportRoad& road, ImportRun& run, const char* path) {
  if (DxfFileOpenClose(kDxfRead, path) != kDxfOpened) return 1;
  store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem);
  store::WorkFileOpenClose(1, store::kWorkFileOpen, "   ", store::kSystemWorkStem);
  if (PointTable(kPointsCreate) != 0) return DxfImportFailed(road);
  if (SectionScan(road, run) != kScanDone || Exchange().blockCount == 0)
    return DxfImportFailed(road);
  return 0;
}

int16_t DxfImportBlocksMake(const DxfImportRoad& road, ImportRun& run, bool tell) {
  ExchangeState& s = Exchange();
  if (DxfUnitScaleSet(run) < 0) return DxfImportFailed(road);
  // Coordinates that fit a float as read can outgrow it in the drawing's
  // unit (each is moved to its block's corner first: twice its size at
  // most): refused before anything is stored.
  const DxfValueMark largest = DxfLargestValue();
  if (2.0 * largest.magnitude * std::fabs(run.scale) >= FLT_MAX) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    ui::MessageBoxShow(store::ScreenWindow(),
                       DxfNumberRefusedText(DxfFileName().c_str(), largest.line), road.title,
                       ui::MB_OK | ui::MB_ICONEXCLAMATION);
    DxfImportFilesClose();
    return 1;
  }
  const std::string titles[2] = {ExchangeLine(road.passesKey, 1), ExchangeLine(road.passesKey, 2)};
  const std::string made = ExchangeLine(road.madeKey, 1);
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  const int16_t first = s.options.passes == 2 ? int16_t{2} : int16_t{1};
  // The pieces made: blocks other than the layout blocks from which the
  // last pass stored an element besides the piece texts.
  int pieces = 0;
  for (int16_t pass = first; pass <= 2; ++pass) {
    for (int16_t n = 1; n <= s.blockCount; ++n) {
      DxfProgressShow(titles[pass - 1].c_str(), n, s.blockCount, made.c_str());
      const int32_t before = store::WorkFileSlot(1).elementCount;
      if (!road.blockMake(run, n, pass)) {
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
        return DxfImportFailed(road);
      }
      if (pass == 2 && !DxfLayoutBlock(s.blocks[static_cast<size_t>(n)].blockName) &&
          ShapesMade(before, store::WorkFileSlot(1).elementCount))
        ++pieces;
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  display::ViewSizesShow(display::kSizesShowOnly, 0, 1, 200);
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
  if (tell) {
    const std::string text =
        pieces > 0 ? messages::MessageFormatted(ExchangeLine("dxf_pieces1", 1), "d", pieces)
                   : ExchangeText("dxf_pieces2");
    ui::MessageBoxShow(store::ScreenWindow(), text, road.title, ui::MB_OK | ui::MB_ICONINFORMATION);
  }
  DxfImportFilesClose();
  return 0;
}

}  // namespace exchange
