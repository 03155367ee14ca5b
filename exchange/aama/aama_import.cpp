// The AAMA import; see the header.
//
// Layers of the AAMA layout that the import reads: 1 cut line (POLYLINE,
// or an LWPOLYLINE read as the POLYLINE of the same vertices),
// 2 turn points, 3 curve points, 4 notches (POINTs on the cut line's
// vertices), 7 grain line, 8, 11 and 14 internal, mirror and sew lines
// (LINEs), 13 drill holes (POINTs).
#include "exchange/aama/aama_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "display/views/view.h"
#include "exchange/block_import.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/import_geometry.h"
#include "exchange/import_params.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/elements/element_ops.h"
#include "store/environment/environment_settings.h"
#include "store/elements/pick_grid.h"
#include "store/screen_services.h"
#include "store/values/value_heap.h"
#include "store/files/work_file.h"
#include "display/draw/redraw_modes.h"
#include "store/values/heap_slot_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/panels/panels_reset_modes.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

constexpr char kTitle[] = "AAMA IMPORT ";
// Layers.
constexpr int16_t kLayerTurn = 2;
constexpr int16_t kLayerCurve = 3;
constexpr int16_t kLayerNotch = 4;
constexpr int16_t kLayerGrain = 7;
constexpr int16_t kLayerInternal = 8;
constexpr int16_t kLayerMirror = 11;
constexpr int16_t kLayerDrill = 13;
constexpr int16_t kLayerSew = 14;
// Piece texts: height at most this times the unit factor, lines this far apart.
constexpr float kPieceTextHeightMax = 0.8f;
constexpr float kPieceTextPitch = 1.4f;
constexpr float kPieceTextIndent = 6.0f;

// The attribute state that POINTs of the reading phase set, kept across the
// BLOCKS section.
struct AttributeState {
  int16_t kind = kDxfKeep;
  int16_t notch = kDxfKeep;
  float length = kDxfNone;
  float angle = kDxfNone;
};
// The state outlives a single block, so a LINE can take values from a POINT read earlier in the
// file. AamaImportRead resets it; otherwise one file's last POINT would carry over into the next
// import.
AttributeState g_attributes;

using Entity = DxfEntity;

// A POLYLINE's points, or an LWPOLYLINE's (lw) read as the POLYLINE of
// the same vertices.
int16_t PolylineFetch(Entity* head, std::vector<PointF>* points, bool lw) {
  std::vector<DxfVertex> vertices;
  // The result of the read is passed on, and the points gathered so far are handed over even when
  // it failed. Callers must check for kReadDone before using them.
  const int16_t end = lw ? DxfLwPolylineRead(head, &vertices) : DxfPolylineRead(head, &vertices);
  points->clear();
  for (const DxfVertex& v : vertices) points->push_back(v.at);
  return end;
}

void BlockText(DxfBlockRecord& b, const Entity& e) {
  char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
  if (!DxfKeyValue(e.text, key, value)) return;
  DxfBlanksRemove(value);
  // Four letters decide, so "PIECE NAME" matches "PIEC". The result counts from 1 in the order of
  // the list, and the cases depend on that order.
  switch (DxfKeywordMatch(4, key, {"PIEC", "SIZE", "CATE", "QUAN", "ANNO"})) {
    case 1: DxfTextCopy(b.pieceName, value); break;
    case 2:
      DxfTextCopy(b.sizeName, value);
      // The size names gathered from the blocks form the file's size list, which AamaImportRun
      // empties beforehand.
      DxfFileSizeList(kSizeListAdd, b.sizeName);
      break;
    case 3: DxfTextCopy(b.category, value); break;
    case 4: DxfTextCopy(b.quantity, value); break;
    case 5: DxfTextCopy(b.annotation, value); break;
    default: return;
  }
  // The first recognised text sets the height and later ones leave it. An unknown keyword has
  // already returned, so it has no influence.
  if (std::fabs(b.textHeight) < 0.001f) b.textHeight = e.height;
}

// The entities of one block in the reading phase, up to its ENDBLK.
int16_t BlockBodyRead(ImportRun&, int16_t n) {
  ExchangeState& s = Exchange();
  DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
  std::vector<PointF> vertices;
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    // The entities have to end with ENDBLK. When no further name can be read before that, the
    // block counts as broken and 1 is returned.
    if (!DxfEntityNameRead(name)) return 1;
    if (std::strcmp(name, "ENDBLK") == 0)
      return DxfImportPointTable(kPointsSave, n, 0, 0, 0, 0, 0, 0, 0) == 0 ? 0 : 1;
    Entity e;
    int16_t end = kReadDone;
    const bool lw = std::strcmp(name, "LWPOLYLINE") == 0;
    if (lw || std::strcmp(name, "POLYLINE") == 0) {
      end = PolylineFetch(&e, &vertices, lw);
      if (end == kReadDone) {
        // The points enter the table in file order, and the creation phase walks it in that same
        // order. Adding or leaving out an entry here needs the matching change in the Make
        // functions.
        for (const PointF& v : vertices) {
          DxfImportPointTable(kPointsAdd, 0, v.x, v.y, 0, 0, kDxfNone, kDxfNone, 0);
          b.box[0] = std::min(b.box[0], v.x);
          b.box[1] = std::min(b.box[1], v.y);
          b.box[2] = std::max(b.box[2], v.x);
          b.box[3] = std::max(b.box[3], v.y);
        }
      }
    } else if (std::strcmp(name, "LINE") == 0) {
      end = DxfEntityRead(&e);
      // Each end is marked itself: the nearest point could be an outline
      // point the line starts on, which would take the last POINT's notch.
      const AttributeState& a = g_attributes;
      for (const PointF p : {PointF{e.x, e.y}, PointF{e.x2, e.y2}}) {
        // A result above 0 is the place of the new point, and the mark goes to exactly that place.
        const int16_t at =
            DxfImportPointTable(kPointsAdd, 0, p.x, p.y, 0, 0, kDxfNone, kDxfNone, 0);
        if (at > 0)
          DxfImportPointTable(kPointsMarkAt, at, 0, 0, a.kind, a.notch, a.length, a.angle, 0);
      }
    } else if (std::strcmp(name, "POINT") == 0) {
      end = DxfEntityRead(&e);
      // A drill POINT is a point of its own and takes a place in the table. POINTs on other layers
      // just mark points that are already there.
      if (e.layer == kLayerDrill)
        DxfImportPointTable(kPointsAdd, 0, e.x, e.y, 0, 0, kDxfNone, kDxfNone, 0);
      AttributeState& a = g_attributes;
      // A turn or curve POINT sets the kind and puts kDxfKeep in the notch field; a notch POINT
      // does the reverse. A layer 3 POINT followed by a layer 4 POINT on the same vertex thus
      // passes kind 2 first and notch 1 second.
      if (e.layer == kLayerTurn) {
        a.kind = 1;
        a.notch = kDxfKeep;
      } else if (e.layer == kLayerCurve) {
        a.kind = 2;
        a.notch = kDxfKeep;
      } else {
        a.notch = 1;
        a.length = e.length;
        a.angle = e.angle;
        a.kind = kDxfKeep;
      }
      DxfImportPointTable(kPointsMark, 0, e.x, e.y, a.kind, a.notch, a.length, a.angle, 0);
    } else if (std::strcmp(name, "TEXT") == 0) {
      end = DxfEntityRead(&e);
      BlockText(b, e);
    } else if (std::strcmp(name, "CIRCLE") == 0) {
      // The circle is read past here and takes no place in the point table; CircleMake creates it
      // later.
      end = DxfEntityRead(&e);
    } else {
      end = DxfForeignPass();
    }
    if (end != kReadDone) return 1;
  }
}

// ---- creation --------------------------------------------------------------

void PolylineMake(const ImportRun& run, int16_t pass, bool lw) {
  Entity head;
  std::vector<PointF> vertices;
  if (PolylineFetch(&head, &vertices, lw) != kReadDone) return;
  // The vertices are converted to piece coordinates in place, before either branch uses them. Pass
  // 1 stores the polyline as it stands, the other pass hands it over to be split into curves.
  DxfPointsToPiece(run, vertices.data(), static_cast<int>(vertices.size()));
  if (pass == 1)
    DxfPolylineStore(run, vertices.data(), static_cast<int>(vertices.size()), 0);
  else
    DxfCurveSplit(run, vertices.data(), static_cast<int>(vertices.size()), 0);
}

void LineMake(const ImportRun& run, int16_t pass) {
  Entity e;
  DxfEntityRead(&e);
  // BlockBodyRead added two table points for the LINE, so two records are taken here on any layer
  // and in both passes. Without this, the contours after the line would be given the attributes of
  // the wrong points.
  DxfPointRecord skipped;
  DxfPointNext(&skipped);
  DxfPointNext(&skipped);
  if (pass == 1) return;
  PointF ends[2] = {{e.x, e.y}, {e.x2, e.y2}};
  DxfPointsToPiece(run, ends, 2);
  if (e.layer == kLayerGrain) {
    const ExchangeHooks& hooks = ExchangeHooksGet();
    // Without a hook for grain lines the line is dropped; its table records have already been
    // skipped.
    if (!hooks.grainLine) return;
    for (const int16_t made :
         DxfMarkMakeInSize(run.size, [&] { return hooks.grainLine(ends[0], ends[1]); }))
      DxfCreatedElements(kCreatedAdd, made);
  } else if (e.layer == kLayerInternal || e.layer == kLayerMirror || e.layer == kLayerSew) {
    DxfLineStore(run, ends[0], ends[1], 0);
  }
}

void PointMake(const ImportRun& run, int16_t pass) {
  Entity e;
  DxfEntityRead(&e);
  // Only the drill points took a place in the point table when it was read.
  if (e.layer != kLayerDrill) return;
  DxfPointRecord skipped;
  // The record is taken before the pass is tested, because the table has to advance in pass 1 as
  // well.
  DxfPointNext(&skipped);
  if (pass == 1) return;
  PointF centre{e.x, e.y};
  DxfPointsToPiece(run, &centre, 1);
  const ExchangeHooks& hooks = ExchangeHooksGet();
  if (!hooks.drillMark) return;
  const float diameter = Exchange().options.drillSize;
  for (const int16_t made :
       DxfMarkMakeInSize(run.size, [&] { return hooks.drillMark(centre, diameter); }))
    DxfCreatedElements(kCreatedAdd, made);
}

void CircleMake(const ImportRun& run, int16_t pass) {
  Entity e;
  DxfEntityRead(&e);
  if (pass == 1) return;
  PointF centre{e.x, e.y};
  DxfPointsToPiece(run, &centre, 1);
  // The conversion above covers the centre alone, so the radius is scaled separately. No table
  // record is skipped, as a circle took none.
  float rec[store::kElementRecFloats] = {centre.x, centre.y, e.radius * run.scale, 0, 0};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[store::kAttrCount] = {};
  DxfElementAttrs(run.size, kDxfPieceColour, 0, attrs);
  int16_t made = 0;
  if (store::ElementStore(1, store::kKindArc, attrs, rec, aux, &made) == 0 && made != 0)
    DxfCreatedElements(kCreatedAdd, made);
}

void PieceTextsMake(const ImportRun& run, int16_t pass, const DxfBlockRecord& b) {
  if (pass == 1 || Exchange().options.pieceTexts != 1) return;
  // The text height of the file is used up to a ceiling of 0.8 times the unit factor, so large
  // texts in the file do not swamp the piece.
  const float h = std::min(b.textHeight, kPieceTextHeightMax * store::UnitScale());
  const float pitch = kPieceTextPitch * h;
  // The box was gathered in file coordinates, so its centre is converted before the indent is
  // applied.
  PointF at{(b.box[0] + b.box[2]) / 2, (b.box[1] + b.box[3]) / 2};
  DxfPointsToPiece(run, &at, 1);
  at.x -= kPieceTextIndent * h;
  const struct {
    const char* label;
    const char* value;
    bool always;
  } lines[5] = {{"PIECE:", b.pieceName, true},
                {"SIZE:", b.sizeName, false},
                {"ANNOTATION:", b.annotation, false},
                {"CATEGORY:", b.category, false},
                {"QUANTITY:", b.quantity, false}};
  bool first = true;
  for (const auto& l : lines) {
    if (!l.always && l.value[0] == 0) continue;
    // The step is taken just before a line that is really written, so empty values leave no gap.
    // The piece line comes first and is written even without a name.
    if (!first) at.y += pitch;
    first = false;
    const std::string text = std::string(l.label) + l.value;
    float rec[store::kElementRecFloats] = {at.x, at.y, h, h, h};
    int16_t aux[store::kElementAuxShorts] = {0, 1, 1, 1};
    // The text is cut at 255 characters. aux[4] takes the length and the characters follow from
    // aux[5], the layout in which the export reads text elements.
    const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), 255));
    aux[4] = length;
    std::memcpy(aux + 5, text.data(), static_cast<size_t>(length));
    int16_t attrs[store::kAttrCount] = {};
    DxfElementAttrs(run.size, kDxfPieceColour, 0, attrs);
    int16_t made = 0;
    if (store::ElementStore(1, store::kKindText, attrs, rec, aux, &made) == 0 && made != 0)
      DxfCreatedElements(kCreatedAdd, made);
  }
}

// The point attributes a block is made with: those of the block of the
// same piece in the sample size, else its own.
int16_t AttributeRecord(int16_t n) {
  const ExchangeState& s = Exchange();
  const DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
  // Without a piece name there is nothing to match by, so the block keeps its own attributes.
  if (b.pieceName[0] == 0) return n;
  for (int16_t m = 1; m <= s.blockCount; ++m) {
    const DxfBlockRecord& o = s.blocks[static_cast<size_t>(m)];
    // With sample size M, the L block of piece FRONT takes the attributes of the FRONT block in
    // size M. The first match wins, and the sample size comes from the header texts, so those must
    // be read before the blocks are made.
    if (std::strcmp(o.pieceName, b.pieceName) == 0 &&
        std::strcmp(o.sizeName, DxfBaseSizeName()) == 0)
      return m;
  }
  return n;
}

// Makes the elements of block n in the pass: false when the file is
// malformed there.
bool BlockMake(ImportRun& run, int16_t n, int16_t pass) {
  // This goes through the block's entities a second time, in the same order as BlockBodyRead. The
  // point table has no link back to the entities, so that shared order is what keeps the two in
  // step.
  const DxfBlockRecord& b = Exchange().blocks[static_cast<size_t>(n)];
  if (!DxfBlockMakeBegin(run, n, AttributeRecord(n))) return false;
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    if (!DxfEntityNameRead(name)) return false;
    if (std::strcmp(name, "POLYLINE") == 0 || std::strcmp(name, "LWPOLYLINE") == 0) {
      // Of the two names accepted here, just LWPOLYLINE begins with L.
      PolylineMake(run, pass, name[0] == 'L');
    } else if (std::strcmp(name, "TEXT") == 0) {
      // The text is read to get past it; its value was already put in the block record by the
      // reading phase.
      Entity dropped;
      DxfEntityRead(&dropped);
    } else if (std::strcmp(name, "LINE") == 0) {
      LineMake(run, pass);
    } else if (std::strcmp(name, "POINT") == 0) {
      PointMake(run, pass);
    } else if (std::strcmp(name, "CIRCLE") == 0) {
      CircleMake(run, pass);
    } else if (std::strcmp(name, "ENDBLK") == 0) {
      // The piece texts come at the end of the block and are made from the record, not from the
      // TEXT entities.
      PieceTextsMake(run, pass, b);
      return true;
    } else if (DxfForeignPass() != kReadDone) {
      return false;
    }
  }
}

// A TEXT of the ENTITIES section.
void HeaderText(ImportRun& run, char* key, char* value) {
  ExchangeState& s = Exchange();
  switch (DxfKeywordMatch(4, key, {"SAMP", "UNIT", "STYL", "AUTH", "GRAD", "CREA"})) {
    case 1:
      DxfBlanksRemove(value);
      // This name selects the sample-size blocks in AttributeRecord; the copy in the header is
      // what the info panel shows.
      DxfTextCopy(DxfBaseSizeName(), kDxfFileSizeNameBytes, value);
      DxfTextCopy(s.header[kHeaderSampleSize], value);
      break;
    case 2: {
      DxfBlanksRemove(value);
      const int16_t unit = DxfKeywordMatch(4, value, {"METRIC", "INCH", "ENGLISH"});
      run.unitCode = unit;
      DxfTextCopy(s.header[kHeaderUnits], value);
      break;
    }
    case 3: DxfTextCopy(s.header[kHeaderStyle], value); break;
    case 4: DxfTextCopy(s.header[kHeaderAuthor], value); break;
    case 5: DxfTextCopy(s.header[kHeaderGradeRule], value); break;
    case 6: {
      char* creation = s.header[kHeaderCreation];
      // The creation date and the creation time both match "CREA". The first one found fills the
      // field, and a further one is added after a blank instead of replacing it.
      if (creation[0] == 0) {
        DxfTextCopy(s.header[kHeaderCreation], value);
      } else {
        const std::string joined = std::string(creation) + " " + value;
        DxfTextCopy(s.header[kHeaderCreation], joined.c_str());
      }
      break;
    }
    default: break;
  }
}

// The shared import steps receive these three functions through the table: one reads a block, one
// takes a header text, one makes a block's elements.
const DxfImportRoad kRoad = {
    kTitle, "ai_inp4", "aa_block1",   "ai_inp1",  "ai_inp5",
    true,   true,      BlockBodyRead, HeaderText, BlockMake,
};

}  // namespace

int16_t AamaBlocksRead(ImportRun& run) { return DxfBlocksRead(kRoad, run); }
void AamaEntitiesRead(ImportRun& run) { DxfEntitiesRead(kRoad, run); }

// Returns 1 to go on and 2 to stop. The panel is rebuilt until one of the two buttons is used or
// the dialog answers panel 0, item 0, which counts as 2.
int16_t DxfImportInfoPanel(const char* key, int16_t first, const char* const values[6]) {
  for (;;) {
    display::PanelsReset(display::kPanelsNewDialog);
    const std::string title = ExchangeLine(key, 1);
    display::PanelPlace(first, 30, 55, 500, 475, title.c_str(), static_cast<int16_t>(title.size()),
                        2, 2);
    constexpr int16_t kLabelPanel = 2, kButtonPanel = 1;
    for (int16_t k = 0; k < 6; ++k) {
      const auto row = static_cast<int16_t>(4 + 2 * k);
      const std::string label = ExchangeLine(key, k + 2);
      display::PanelLayoutSet(row, 6, 0, 0, 0, 7);
      display::PanelItemAdd(display::kItemAddNew, kLabelPanel, 0, 0, 0,
                            static_cast<int16_t>(label.size()), label.c_str(),
                            static_cast<int16_t>(label.size()));
      // The value as far as the panel has room for it.
      const auto length = static_cast<int16_t>(std::min<size_t>(strnlen(values[k], 80), 16));
      // An empty value keeps its label but gets no item of its own.
      if (length == 0) continue;
      display::PanelLayoutSet(row, 22, 0, 0, 0, 7);
      display::PanelItemAdd(display::kItemAddNew, kLabelPanel, 0, 0, 0, length, values[k], length);
    }
    display::PanelChoicesDefine(kLabelPanel, display::kPanelStatic, -1, 0, nullptr, nullptr);
    for (int16_t k = 0; k < 2; ++k) {
      const std::string label = ExchangeLine(key, 8 + k);
      display::PanelLayoutSet(16, static_cast<int16_t>(8 + 14 * k), 0, 1, 15, 7);
      display::PanelItemAdd(display::kItemAddNew, kButtonPanel, 0, 0, 0, 10, label.c_str(),
                            static_cast<int16_t>(label.size()));
    }
    int16_t none = 0;
    display::PanelChoicesDefine(kButtonPanel, display::kPanelButton, -1, 0, nullptr, &none);
    int16_t panel = 0, item = 0;
    if (!display::PanelsWaitAnswer(&panel, &item)) continue;
    if (panel == kButtonPanel && (item == 1 || item == 2)) return item;
    if (panel == 0 && item == 0) return 2;
  }
}

int16_t AamaImportInfoShow() {
  const ExchangeState& s = Exchange();
  const char* values[6] = {s.header[kHeaderStyle],      s.header[kHeaderCreation],
                           s.header[kHeaderSampleSize], s.header[kHeaderUnits],
                           s.header[kHeaderAuthor],     s.header[kHeaderGradeRule]};
  return DxfImportInfoPanel("ai_info1", 1, values);
}

int16_t AamaImportRead(ImportRun& run, const char* path) {
  g_attributes = AttributeState{};
  return DxfImportFileRead(kRoad, run, path);
}

int16_t AamaImportMake(ImportRun& run) { return DxfImportBlocksMake(kRoad, run, true); }

// A result of 0 means that the parameter screen was left; after it, cancelled, failed and finished
// imports all give 1.
int16_t AamaImportRun() {
  DxfExchangeReset(kResetAll);
  if (DxfImportParamScreen(kVariantAama, kParamsApply, nullptr) != 0) return 0;
  // The list is emptied before the file is read because BlockText adds to it, and sizes of an
  // earlier import would otherwise remain.
  DxfFileSizeList(kSizeListEmpty, nullptr);
  std::string path;
  if (DxfFileDialog(kVariantAama, &path) != 0) return 1;
  PointF placement;
  if (!ExchangePointAsk(ExchangeLine("ai_inp2", 1), &placement)) return 1;
  ImportRun run;
  run.placement[0] = placement.x;
  run.placement[1] = placement.y;
  if (AamaImportRead(run, path.c_str()) != 0) return 1;
  // Stopping at the info panel comes after the file has been read, so the import files are closed
  // here. No elements have been made yet, because that starts with AamaImportMake.
  if (AamaImportInfoShow() == 2) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    DxfImportFilesClose();
    return 1;
  }
  AamaImportMake(run);
  return 1;
}

}  // namespace exchange
