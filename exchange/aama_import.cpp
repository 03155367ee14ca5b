// The AAMA import; see the header.
//
// Layers of the AAMA layout that the import reads: 1 cut line (POLYLINE),
// 2 turn points, 3 curve points, 4 notches (POINTs on the cut line's
// vertices), 7 grain line, 8, 11 and 14 internal, mirror and sew lines
// (LINEs), 13 drill holes (POINTs).
#include "exchange/aama_import.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels.h"
#include "display/value_codes.h"
#include "display/view.h"
#include "exchange/dxf_reader.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/import_geometry.h"
#include "exchange/import_params.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/element_ops.h"
#include "store/environment_settings.h"
#include "store/pick_grid.h"
#include "store/screen_services.h"
#include "store/value_heap.h"
#include "store/work_file.h"
#include "display/redraw_modes.h"
#include "store/heap_slot_modes.h"
#include "display/panel_item_add_modes.h"
#include "display/sizes_show_modes.h"
#include "display/panels_reset_modes.h"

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
// A closed polyline whose ends lie farther apart than this is closed.
constexpr float kCloseGap = 0.01f;
// Piece texts: height at most this times the unit factor, lines this far apart.
constexpr float kPieceTextHeightMax = 0.8f;
constexpr float kPieceTextPitch = 1.4f;
constexpr float kPieceTextIndent = 6.0f;
// Value-heap slot kept over the creation phase.
constexpr int16_t kHeapSlot = 5;

// Tells the two readings of the file apart: AamaImportRead sets the reading value before its scan,
// AamaImportMake the making value before its passes. Other code gets at it by reference through
// AamaImportPhase.
int16_t g_phase = kPhaseReading;
// Pass 1 stores each polyline whole and makes nothing else; pass 2 splits the polylines into their
// parts and makes lines, marks, circles and texts as well. AamaImportMake uses it as its loop
// variable.
int16_t g_pass = 2;

// The attribute state that POINTs of the reading phase set, kept across the
// BLOCKS section.
struct AttributeState {
  // 1 after a turn point, 2 after a curve point, kDxfKeep after a POINT of another layer.
  int16_t kind = kDxfKeep;
  int16_t notch = kDxfKeep;
  float length = kDxfNone;
  float angle = kDxfNone;
};
// A LINE takes its marks from here, so the order of entities in the file matters: it gets what the
// last POINT before it set, even one in an earlier block. AamaImportRead sets it back to the
// defaults before each file.
AttributeState g_attributes;

// How an entity reader ended.
enum ReadEnd : int16_t {
  kReadDone = 0,   // at the next group 0, which is put back
  kReadEnded = 1,  // the file ended
  kReadBad = 2,    // refused (too many vertices, a foreign entity inside)
};

// One record serves every entity kind. EntityRead never clears it, so a group the file leaves out
// keeps the default here; callers pass a fresh Entity for each read.
struct Entity {
  int16_t layer = 0;
  float x = 0, y = 0, x2 = 0, y2 = 0;
  float radius = 0, height = 0;
  float length = kDxfNone, angle = kDxfNone;
  int16_t flag = 0;
  char text[kDxfLineMax + 1] = {};  // group 1
  char name[kDxfLineMax + 1] = {};  // group 2: a block's name
};

// Reads the groups of one entity up to the next group 0 (put back): the
// codes it knows go into the entity, the others are passed over.
int16_t EntityRead(Entity* e) {
  for (;;) {
    int16_t integer = 0;
    float real = 0;
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(&integer, &real, text);
    if (code < 0) return kReadEnded;
    switch (code) {
      // The 0 group already names the next entity. Putting it back lets the caller's loop read
      // that name itself.
      case 0: DxfGroupUnread(1); return kReadDone;
      case 1: std::memcpy(e->text, text, sizeof text); break;
      case 2: std::memcpy(e->name, text, sizeof text); break;
      case 8: e->layer = integer; break;
      case 10: e->x = real; break;
      case 20: e->y = real; break;
      case 11: e->x2 = real; break;
      case 21: e->y2 = real; break;
      case 38: e->length = real; break;
      // Group 40 is the radius in a CIRCLE and the height in a TEXT. Both fields are filled, as
      // the kind of entity is not known here.
      case 40:
        e->radius = real;
        e->height = real;
        break;
      case 50: e->angle = real; break;
      case 70: e->flag = integer; break;
      default: break;
    }
  }
}

// A POLYLINE's layer, flag and vertices up to its SEQEND. At most
// kDxfPointMax vertices: a longer one is refused whole.
int16_t PolylineRead(Entity* head, std::vector<PointF>* vertices) {
  // The vector is reused from one polyline to the next, so it is emptied before anything can
  // return early.
  vertices->clear();
  if (const int16_t end = EntityRead(head); end != kReadDone) return end;
  for (;;) {
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, text);
    if (code < 0) return kReadEnded;
    // EntityRead stopped at a 0 group and put it back, so that group has to come next; another
    // code means the file is malformed.
    if (code != 0) return kReadBad;
    if (std::strcmp(text, "SEQEND") == 0) {
      // The groups of SEQEND are read too, which leaves the file at the next entity, as after
      // EntityRead.
      Entity seqend;
      return EntityRead(&seqend);
    }
    if (std::strcmp(text, "VERTEX") != 0) return kReadBad;
    Entity v;
    if (const int16_t end = EntityRead(&v); end != kReadDone) return end;
    // Tested before the push, so exactly kDxfPointMax vertices are accepted and the next one
    // refuses the polyline.
    if (vertices->size() >= static_cast<size_t>(kDxfPointMax)) return kReadBad;
    vertices->push_back({v.x, v.y});
  }
}

// The closing vertex of a closed polyline whose ends lie apart.
int16_t PolylineClose(const Entity& head, std::vector<PointF>* vertices) {
  // Example: a closed square (0,0), (10,0), (10,10), (0,10) has a gap of 10 between its ends, so
  // (0,0) is added as a fifth vertex. If the file repeats (0,0) itself, the gap is 0 and nothing
  // is added. Fewer than two vertices are left as they are.
  if (head.flag != 1 || vertices->size() < 2) return kReadDone;
  const PointF first = vertices->front(), last = vertices->back();
  if (std::hypot(first.x - last.x, first.y - last.y) <= kCloseGap) return kReadDone;
  // The added vertex counts against the limit too: an open-ended polyline that already has
  // kDxfPointMax vertices is refused.
  if (vertices->size() >= static_cast<size_t>(kDxfPointMax)) return kReadBad;
  vertices->push_back(first);
  return kReadDone;
}

// Both readings of the file fetch polylines through here. The closing vertex is therefore added in
// both or in neither, and the point table filled in the first reading has as many places as the
// second one has vertices.
int16_t PolylineFetch(Entity* head, std::vector<PointF>* vertices) {
  const int16_t end = PolylineRead(head, vertices);
  return end != kReadDone ? end : PolylineClose(*head, vertices);
}

// Passes over an entity the reader does not know: group 8 may stand in it,
// anything else refuses the file.
int16_t ForeignPass() {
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

// Shows a warning box titled with the import's name; the caller goes on once it is dismissed.
void Tell(const std::string& text) {
  ui::MessageBoxShow(store::ScreenWindow(), text, kTitle, ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// The key of a "KEY: value" text and its value; false without a colon.
bool KeyValue(const char* text, char* key, char* value) {
  if (DxfTextSplitAt(text, ':', key, value) == 0) return false;
  // Only the key loses its blanks here. Callers strip the value where it is compared or used as a
  // name, and leave it alone for free text such as style or author.
  DxfBlanksRemove(key);
  return true;
}

// Files a block's TEXT under the field its key names. Texts without a colon or with an unknown key
// leave the record untouched, its text height included.
void BlockText(DxfBlockRecord& b, const Entity& e) {
  char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
  if (!KeyValue(e.text, key, value)) return;
  DxfBlanksRemove(value);
  switch (DxfKeywordMatch(4, key, {"PIEC", "SIZE", "CATE", "QUAN", "ANNO"})) {
    case 1: DxfTextCopy(b.pieceName, value); break;
    case 2:
      DxfTextCopy(b.sizeName, value);
      // The size list is built up from the blocks as they are read; BlockMake later looks the
      // block's size up in it by this same name.
      DxfFileSizeList(kSizeListAdd, b.sizeName);
      break;
    case 3: DxfTextCopy(b.category, value); break;
    case 4: DxfTextCopy(b.quantity, value); break;
    case 5: DxfTextCopy(b.annotation, value); break;
    default: return;
  }
  // The first recognised text with a height other than zero sets the height for the block; later
  // ones do not change it. PieceTextsMake uses it for the texts it makes.
  if (std::fabs(b.textHeight) < 0.001f) b.textHeight = e.height;
}

// The entities of one block in the reading phase, up to its ENDBLK.
int16_t BlockBodyRead(int16_t n) {
  ExchangeState& s = Exchange();
  DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
  std::vector<PointF> vertices;
  vertices.reserve(static_cast<size_t>(kDxfPointMax) + 1);
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, name);
    if (code < 0) return 1;
    if (code == 8) continue;
    if (code != 0) return 1;
    if (std::strcmp(name, "ENDBLK") == 0)
      return DxfImportPointTable(kPointsSave, n, 0, 0, 0, 0, 0, 0, 0) == 0 ? 0 : 1;
    Entity e;
    int16_t end = kReadDone;
    if (std::strcmp(name, "POLYLINE") == 0) {
      end = PolylineFetch(&e, &vertices);
      if (end == kReadDone) {
        // Vertices go in without attributes; the POINTs that follow mark them by position. The box
        // grows with polyline vertices only, and its middle is where the piece texts are placed.
        for (const PointF& v : vertices) {
          DxfImportPointTable(kPointsAdd, 0, v.x, v.y, 0, 0, kDxfNone, kDxfNone, 0);
          b.box[0] = std::min(b.box[0], v.x);
          b.box[1] = std::min(b.box[1], v.y);
          b.box[2] = std::max(b.box[2], v.x);
          b.box[3] = std::max(b.box[3], v.y);
        }
      }
    } else if (std::strcmp(name, "LINE") == 0) {
      end = EntityRead(&e);
      // Each end is marked itself: the nearest point could be an outline
      // point the line starts on, which would take the last POINT's notch.
      const AttributeState& a = g_attributes;
      for (const PointF p : {PointF{e.x, e.y}, PointF{e.x2, e.y2}}) {
        const int16_t at =
            DxfImportPointTable(kPointsAdd, 0, p.x, p.y, 0, 0, kDxfNone, kDxfNone, 0);
        // Marks by the index just returned, not by position; without a valid index there is
        // nothing to mark.
        if (at > 0)
          DxfImportPointTable(kPointsMarkAt, at, 0, 0, a.kind, a.notch, a.length, a.angle, 0);
      }
    } else if (std::strcmp(name, "POINT") == 0) {
      end = EntityRead(&e);
      // A drill hole lies on no vertex, so it needs a place of its own, which PointMake takes out
      // again.
      if (e.layer == kLayerDrill)
        DxfImportPointTable(kPointsAdd, 0, e.x, e.y, 0, 0, kDxfNone, kDxfNone, 0);
      AttributeState& a = g_attributes;
      // A turn or curve POINT sets the kind and sends kDxfKeep for the notch; a notch POINT does
      // the reverse and brings its length and angle from groups 38 and 50. Two POINTs on one
      // vertex can thus each add their part.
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
      end = EntityRead(&e);
      BlockText(b, e);
    } else if (std::strcmp(name, "CIRCLE") == 0) {
      // Read only to get past it: a circle takes no place in the point table, and CircleMake takes
      // none out.
      end = EntityRead(&e);
    } else {
      end = ForeignPass();
    }
    if (end != kReadDone) return 1;
  }
}

// The groups of a BLOCK header after its name group: its name.
int16_t BlockHeaderRead(char* name) {
  Entity head;
  const int16_t end = EntityRead(&head);
  if (name != nullptr) DxfTextCopy(name, kDxfShortText + 1, head.name);
  return end;
}

// ---- creation --------------------------------------------------------------

void PolylineMake() {
  Entity head;
  std::vector<PointF> vertices;
  if (PolylineFetch(&head, &vertices) != kReadDone) return;
  DxfPointsToPiece(vertices.data(), static_cast<int>(vertices.size()));
  // The vertices are in piece coordinates by now. Pass 1 keeps the outline as one polyline, pass 2
  // cuts it up.
  if (g_pass == 1)
    DxfPolylineStore(vertices.data(), static_cast<int>(vertices.size()), 0);
  else
    DxfCurveSplit(vertices.data(), static_cast<int>(vertices.size()), 0);
}

void LineMake() {
  Entity e;
  EntityRead(&e);
  DxfPointRecord skipped;
  // The two ends took two places in the point table in the reading phase. They are taken out
  // before the pass is looked at, because in pass 1 too the points of a later polyline must line
  // up with their attributes.
  DxfPointNext(&skipped);
  DxfPointNext(&skipped);
  if (g_pass == 1) return;
  PointF ends[2] = {{e.x, e.y}, {e.x2, e.y2}};
  DxfPointsToPiece(ends, 2);
  if (e.layer == kLayerGrain) {
    const ExchangeHooks& hooks = ExchangeHooksGet();
    // The grain line is made by a hook; where none is set, the line is dropped and the import goes
    // on.
    if (!hooks.grainLine) return;
    for (const int16_t made : hooks.grainLine(ends[0], ends[1]))
      DxfCreatedElements(kCreatedAdd, made);
  } else if (e.layer == kLayerInternal || e.layer == kLayerMirror || e.layer == kLayerSew) {
    // Lines on layers other than grain, internal, mirror and sew make no element, though their two
    // places were taken out above.
    DxfLineStore(ends[0], ends[1], 0);
  }
}

void PointMake() {
  Entity e;
  EntityRead(&e);
  // Only the drill points took a place in the point table when it was read.
  if (e.layer != kLayerDrill) return;
  DxfPointRecord skipped;
  // Taken out before the test for pass 1, for the same reason as in LineMake.
  DxfPointNext(&skipped);
  if (g_pass == 1) return;
  PointF centre{e.x, e.y};
  DxfPointsToPiece(&centre, 1);
  const ExchangeHooks& hooks = ExchangeHooksGet();
  if (!hooks.drillMark) return;
  // One drill mark can consist of several elements; each is recorded as created for this block.
  for (const int16_t made : hooks.drillMark(centre, Exchange().options.drillSize))
    DxfCreatedElements(kCreatedAdd, made);
}

void CircleMake() {
  Entity e;
  EntityRead(&e);
  if (g_pass == 1) return;
  PointF centre{e.x, e.y};
  DxfPointsToPiece(&centre, 1);
  // The centre has been converted as a point. The radius is a length, which no shift may touch, so
  // it is only multiplied by the scale.
  float rec[store::kElementRecFloats] = {centre.x, centre.y, e.radius * Exchange().scale, 0, 0};
  int16_t aux[store::kElementAuxShorts] = {};
  int16_t attrs[store::kAttrCount] = {};
  DxfElementAttrs(Exchange().currentSize, 7, 0, attrs);
  int16_t made = 0;
  if (store::ElementStore(1, store::kKindArc, attrs, rec, aux, &made) == 0 && made != 0)
    DxfCreatedElements(kCreatedAdd, made);
}

// Makes the piece texts anew from the block's record, as the TEXT entities themselves are dropped
// in the making phase. Runs at ENDBLK, in pass 2 only and only if the option asks for it.
void PieceTextsMake(const DxfBlockRecord& b) {
  if (g_pass == 1 || Exchange().options.pieceTexts != 1) return;
  // Example with a unit scale of 1: a text height of 0.5 stays 0.5, giving a pitch of 0.7 and a
  // shift of 3.0 to the left of the box's middle; a height of 2 is cut to 0.8.
  const float h = std::min(b.textHeight, kPieceTextHeightMax * store::UnitScale());
  const float pitch = kPieceTextPitch * h;
  PointF at{(b.box[0] + b.box[2]) / 2, (b.box[1] + b.box[3]) / 2};
  DxfPointsToPiece(&at, 1);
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
    // A line without a value is left out and leaves no gap, since y moves on only for lines that
    // are made. The piece line comes even when its name is empty.
    if (!l.always && l.value[0] == 0) continue;
    if (!first) at.y += pitch;
    first = false;
    const std::string text = std::string(l.label) + l.value;
    float rec[store::kElementRecFloats] = {at.x, at.y, h, h, h};
    int16_t aux[store::kElementAuxShorts] = {0, 1, 1, 1};
    // At most 255 characters are kept. The length goes into aux[4] and the characters are packed
    // from aux[5] on, two to a short.
    const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), 255));
    aux[4] = length;
    std::memcpy(aux + 5, text.data(), static_cast<size_t>(length));
    int16_t attrs[store::kAttrCount] = {};
    DxfElementAttrs(Exchange().currentSize, 7, 0, attrs);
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
  if (b.pieceName[0] == 0) return n;
  for (int16_t m = 1; m <= s.blockCount; ++m) {
    const DxfBlockRecord& o = s.blocks[static_cast<size_t>(m)];
    // The sample size comes from the ENTITIES section, so this works only after the whole file has
    // been read once.
    if (std::strcmp(o.pieceName, b.pieceName) == 0 &&
        std::strcmp(o.sizeName, DxfBaseSizeName()) == 0)
      return m;
  }
  return n;
}

// Makes the elements of block n in the pass in force: false when the file is
// malformed there.
bool BlockMake(int16_t n) {
  ExchangeState& s = Exchange();
  DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
  s.currentBlock = n;
  // The saved position lies right after the BLOCK name, ahead of the header groups. That is why
  // the header is read again below before the entities.
  if (DxfFilePosition(kDxfPositionRestore, &b.bodyPosition) != 0) return false;
  s.currentSize = DxfFileSizeList(kSizeListFind, b.sizeName);
  DxfCreatedElements(kCreatedEmpty, 0);
  // Loads the point attributes that the making functions then take one by one. They may belong to
  // another size of the piece, whose points are matched by order and not by position.
  if (DxfImportPointTable(kPointsLoad, AttributeRecord(n), 0, 0, 0, 0, 0, 0, 0) != 0) return false;
  if (BlockHeaderRead(nullptr) != kReadDone) return false;
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, name);
    if (code < 0) return false;
    if (code == 8) continue;
    if (code != 0) return false;
    if (std::strcmp(name, "POLYLINE") == 0) {
      PolylineMake();
    } else if (std::strcmp(name, "TEXT") == 0) {
      Entity dropped;
      // Passed over: the block's texts were put into its record in the reading phase and are made
      // from there.
      EntityRead(&dropped);
    } else if (std::strcmp(name, "LINE") == 0) {
      LineMake();
    } else if (std::strcmp(name, "POINT") == 0) {
      PointMake();
    } else if (std::strcmp(name, "CIRCLE") == 0) {
      CircleMake();
    } else if (std::strcmp(name, "ENDBLK") == 0) {
      PieceTextsMake(b);
      return true;
    } else if (ForeignPass() != kReadDone) {
      return false;
    }
  }
}

// Tells AamaImportRead whether the scan reached the EOF entry or stopped before it.
enum ScanEnd : int16_t {
  kScanDone = 0,    // EOF read
  kScanFailed = 1,  // a malformed or refused section, or the file ended early
};

// Walks the file section by section. Each turn reads two groups, the section's opening and then
// its name, and hands over to the reader for that name, which is expected to use up the section.
int16_t SectionScan() {
  for (;;) {
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, text);
    if (code < 0) return kScanFailed;
    // Group 999 is a DXF comment and has no second group to read with it.
    if (code == 999) continue;
    if (std::strcmp(text, "EOF") == 0) return kScanDone;
    if (DxfGroupRead(nullptr, nullptr, text) < 0) return kScanFailed;
    switch (DxfKeywordMatch(0, text, {"HEADER", "TABLES", "BLOCKS", "ENTITIES"})) {
      case 1:
      case 2:
        if (DxfSectionSkip() != 0) return kScanFailed;
        break;
      case 3:
        if (AamaBlocksRead() != 0) return kScanFailed;
        break;
      // This reader returns no result; a file that ends inside the section is noticed at the next
      // group read here.
      case 4: AamaEntitiesRead(); break;
      default: break;
    }
  }
}

void FilesClose() {
  DxfImportPointTable(kPointsClose, 0, 0, 0, 0, 0, 0, 0, 0);
  DxfFileOpenClose(kDxfClose, nullptr);
}

// The common way out once the DXF file is open: redraws what is there, tells the user, closes the
// files. It returns 1 so that callers can write return Failed().
int16_t Failed() {
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
  Tell(ExchangeText("ai_inp4"));
  FilesClose();
  return 1;
}

}  // namespace

int16_t& AamaImportPhase() { return g_phase; }
int16_t& AamaImportPass() { return g_pass; }

int16_t AamaBlocksRead() {
  ExchangeState& s = Exchange();
  const std::string label = ExchangeLine("aa_block1", 1), after = ExchangeLine("aa_block1", 2);
  for (;;) {
    char text[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, text);
    if (code < 0) return 1;
    if (code == 8) continue;
    if (code != 0) return 1;
    if (std::strcmp(text, "ENDSEC") == 0) return 0;
    if (std::strcmp(text, "BLOCK") != 0) continue;
    // A file of more blocks than the table holds is refused before any
    // element is made.
    if (s.blockCount >= kDxfBlockMax) return 1;
    // The points gathered for the previous block were saved at its ENDBLK; the working list starts
    // empty for this one.
    DxfImportPointTable(kPointsEmpty, 0, 0, 0, 0, 0, 0, 0, 0);
    // Blocks are numbered from 1, which is why the loops over them run from 1 up to and including
    // blockCount.
    const auto n = static_cast<int16_t>(++s.blockCount);
    DxfBlockRecord& b = s.blocks[static_cast<size_t>(n)];
    b = DxfBlockRecord{};
    // Must come before the header is read: BlockMake returns to this place and expects the header
    // groups next.
    DxfFilePosition(kDxfPositionSave, &b.bodyPosition);
    DxfProgressShow(label.c_str(), n, -999, after.c_str());
    if (BlockHeaderRead(b.blockName) != kReadDone) return 1;
    if (BlockBodyRead(n) != 0) return 1;
  }
}

void AamaEntitiesRead() {
  ExchangeState& s = Exchange();
  for (;;) {
    char name[kDxfLineMax + 1] = {};
    const int16_t code = DxfGroupRead(nullptr, nullptr, name);
    if (code != 0) return;
    if (std::strcmp(name, "ENDSEC") == 0) return;
    Entity e;
    if (std::strcmp(name, "INSERT") == 0) {
      if (EntityRead(&e) != kReadDone) return;
      // Looks only among the blocks read so far, so BLOCKS has to stand before ENTITIES. The first
      // block of that name gets the insertion point; an INSERT of an unknown name is passed over.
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
    if (EntityRead(&e) != kReadDone) return;
    char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
    if (!KeyValue(e.text, key, value)) continue;
    switch (DxfKeywordMatch(4, key, {"SAMP", "UNIT", "STYL", "AUTH", "GRAD", "CREA"})) {
      case 1:
        DxfBlanksRemove(value);
        // Kept twice: as the base size name that AttributeRecord compares with, and as the header
        // text shown in the information panel.
        DxfTextCopy(DxfBaseSizeName(), kDxfFileSizeNameBytes, value);
        DxfTextCopy(s.header[kHeaderSampleSize], value);
        break;
      case 2: {
        DxfBlanksRemove(value);
        const int16_t unit = DxfKeywordMatch(4, value, {"METRIC", "INCH", "ENGLISH"});
        // The position in the list is the code: 1 METRIC, 2 INCH, 3 ENGLISH. The text itself is
        // kept beside it for the panel.
        s.unitCode = unit;
        DxfTextCopy(s.header[kHeaderUnits], value);
        break;
      }
      case 3: DxfTextCopy(s.header[kHeaderStyle], value); break;
      case 4: DxfTextCopy(s.header[kHeaderAuthor], value); break;
      case 5: DxfTextCopy(s.header[kHeaderGradeRule], value); break;
      case 6: {
        char* creation = s.header[kHeaderCreation];
        // Several texts can have a key that begins with CREA. They are joined in file order with a
        // blank between: "A" followed by "B" becomes "A B".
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
}

int16_t DxfImportInfoPanel(const char* key, int16_t first, const char* const values[6]) {
  // The panel is built from scratch on each turn and stays up until a button is chosen or it is
  // left without a choice.
  for (;;) {
    display::PanelsReset(display::kPanelsNewDialog);
    const std::string title = ExchangeLine(key, 1);
    display::PanelPlace(first, 30, 55, 500, 475, title.c_str(), static_cast<int16_t>(title.size()),
                        2, 2);
    constexpr int16_t kLabelPanel = 2, kButtonPanel = 1;
    for (int16_t k = 0; k < 6; ++k) {
      // The six values stand on rows 4, 6, 8, 10, 12 and 14, above the buttons on row 16.
      const auto row = static_cast<int16_t>(4 + 2 * k);
      const std::string label = ExchangeLine(key, k + 2);
      display::PanelLayoutSet(row, 6, 0, 0, 0, 7);
      display::PanelItemAdd(display::kItemAddNew, kLabelPanel, 0, 0, 0,
                            static_cast<int16_t>(label.size()), label.c_str(),
                            static_cast<int16_t>(label.size()));
      // The value as far as the panel has room for it.
      const auto length = static_cast<int16_t>(std::min<size_t>(strnlen(values[k], 80), 16));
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
    const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
    // A value that carries a command code is an order and not an answer to the panel: it is dealt
    // with and the panel is built again.
    if (!store::ValueIsEmpty(value) && display::ValueCommandCode(4, value) != 0) {
      display::ValueCommandCode(2, value);
      display::ValueCommandCode(0);
      continue;
    }
    display::ValueCommandCode(0);
    if (panel == kButtonPanel && (item == 1 || item == 2)) return item;
    // Leaving the panel without picking an item counts as cancel.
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

int16_t AamaImportRead(const char* path) {
  ExchangeState& s = Exchange();
  if (DxfFileOpenClose(kDxfRead, path) != kDxfOpened) return 1;
  // Work file 1 is closed and opened anew only after the DXF file could be opened, so a wrong path
  // leaves the current drawing as it is.
  store::WorkFileOpenClose(1, store::kWorkFileClose, "   ", store::kSystemWorkStem);
  store::WorkFileOpenClose(1, store::kWorkFileOpen, "   ", store::kSystemWorkStem);
  g_attributes = AttributeState{};
  if (DxfImportPointTable(kPointsCreate, 0, 0, 0, 0, 0, 0, 0, 0) != 0) return Failed();
  g_phase = kPhaseReading;
  // A file that scans to its end but holds no block fails as well, so the making phase can count
  // on at least one.
  if (SectionScan() != kScanDone || s.blockCount == 0) return Failed();
  return 0;
}

int16_t AamaImportMake() {
  ExchangeState& s = Exchange();
  // Has to wait until the whole file is read, because the units stand among the header texts of
  // ENTITIES.
  if (DxfUnitScaleSet() < 0) return Failed();
  g_phase = kPhaseMaking;
  const std::string titles[2] = {ExchangeLine("ai_inp1", 1), ExchangeLine("ai_inp1", 2)};
  const std::string made = ExchangeLine("ai_inp5", 1);
  // Saved around both passes and restored on the failing way out below as well as after the loop;
  // a new early return in between must restore it too.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  // With the option at 2 only the second pass runs; with any other value both run, pass 1 for all
  // blocks before pass 2 begins.
  const int16_t first = s.options.passes == 2 ? int16_t{2} : int16_t{1};
  for (g_pass = first; g_pass <= 2; ++g_pass) {
    for (int16_t n = 1; n <= s.blockCount; ++n) {
      DxfProgressShow(titles[g_pass - 1].c_str(), n, s.blockCount, made.c_str());
      if (!BlockMake(n)) {
        store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
        return Failed();
      }
    }
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  // The views are set and the extent is worked out before the redraw, and the success message
  // comes last, when the finished pieces are on the screen.
  display::ViewSizesShow(display::kSizesShowOnly, 0, 1, 200);
  store::PieceExtent(1);
  display::ViewRedraw(display::kRedrawWholeDrawing, 0, nullptr, 0.0f);
  char text[160] = {};
  messages::MessageFormat(text, sizeof text,
                          messages::MessageTextGet(messages::kCategoryExchange, "ai_inp3"), "d",
                          static_cast<int>(s.blockCount));
  ui::MessageBoxShow(store::ScreenWindow(), text, kTitle, ui::MB_OK | ui::MB_ICONINFORMATION);
  FilesClose();
  return 0;
}

int16_t AamaImportRun() {
  // Set ahead of the reset and the parameter screen, so that both run with the AAMA variant in
  // force.
  ExchangeVariantCurrent() = kVariantAama;
  DxfExchangeReset(kResetAll);
  if (DxfImportParamScreen(kParamsApply, nullptr) != 0) return 0;
  // The reading phase only adds sizes, so those of an earlier import must go first.
  DxfFileSizeList(kSizeListEmpty, nullptr);
  std::string path;
  if (DxfFileDialog(&path) != 0) return 1;
  const ExchangeHooks& hooks = ExchangeHooksGet();
  PointF placement;
  const std::string prompt = ExchangeLine("ai_inp2", 1);
  // Without a placement point there is no import; a missing hook ends the command just as a
  // cancelled prompt does. No file is open yet, so there is nothing to close.
  if (!hooks.pointAsk || !hooks.pointAsk(prompt.c_str(), &placement)) return 1;
  Exchange().placement[0] = placement.x;
  Exchange().placement[1] = placement.y;
  if (AamaImportRead(path.c_str()) != 0) return 1;
  // By now the file has been read and work file 1 opened anew, but no element made. Cancelling
  // therefore has to redraw and close the files itself.
  if (AamaImportInfoShow() == 2) {
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f);
    FilesClose();
    return 1;
  }
  // The result is not needed: a failure has already been told and its files closed, and the
  // command returns 1 either way.
  AamaImportMake();
  return 1;
}

}  // namespace exchange
