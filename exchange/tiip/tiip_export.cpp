// The TIIP export; see the header.
#include "exchange/tiip/tiip_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "display/draw/text_element.h"
#include "exchange/aama/aama_export.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "geometry/element_extent.h"
#include "messages/message_text.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/operation_input.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

constexpr char kLabel[] = "<< TIIP >>";
constexpr char kStyle[] = "STANDARD";
constexpr int kLayer = 1;
constexpr float kTextHeight = 0.28f;
// Point kinds of the attribute groups.
constexpr int kKindTurn = 1;
constexpr int kKindLineEnd = 3;
// The row layout of the inserts: gap and row width in units.
constexpr float kInsertGap = 5.0f;
constexpr float kInsertRow = 150.0f;
// A vertical text is written at this angle.
constexpr double kVerticalAngle = -90.0;
constexpr int16_t kVertical = 1;
// Segment locations (SegmentPointLocate).
constexpr int16_t kLocateInside = 1;
constexpr int16_t kLocateStart = 2;
constexpr int16_t kLocateEnd = 3;
// BoxExtend: the box emptied, then extended by the points.
constexpr int16_t kBoxFromPoints = 2;
// Lines of a comment text looked at.
constexpr int kCommentLinesMax = 80;

const char* const kUnitNames[4] = {"METRIC", "INCH", "ENGLISH", "CM"};

bool NewVersion(const DxfExportParams& p) { return p.tiipVersion != 1; }

void Notice(const std::string& text, const std::string& title) {
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

void SizeNotice(const ExportRun& run, const char* key) {
  char text[256] = {};
  messages::MessageFormat(text, sizeof text, ExchangeLine(key, 1).c_str(), "s",
                          DxfBlockSizeName(run.blockSize).c_str());
  Notice(text, ExchangeLine(key, 2));
}

void AttributesWrite(int role, int kind, int notch, int value) {
  DxfTextGroupWrite(999, TiipAttributesText(role, kind, notch, value).c_str());
}

void LineTypeWrite(const DxfExportParams& p, int16_t type) {
  if (NewVersion(p)) DxfTextGroupWrite(6, std::to_string(type).c_str());
}

void LineWrite(const ExportRun& run, int role, PointF a, PointF b, int16_t type) {
  const DxfExportParams& p = run.work.params;
  DxfTextGroupWrite(0, "LINE");
  DxfLayerWrite(kLayer);
  LineTypeWrite(p, type);
  AttributesWrite(role, kKindTurn, 0, p.fourthAttribute);
  DxfPointWrite(run, a.x, a.y);
  DxfPointWrite(run, b.x, b.y, 11);
}

void PointWrite(const ExportRun& run, int role, PointF at) {
  const DxfExportParams& p = run.work.params;
  DxfTextGroupWrite(0, "POINT");
  DxfLayerWrite(kLayer);
  AttributesWrite(role, kKindTurn, 0, p.fourthAttribute);
  DxfPointWrite(run, at.x, at.y);
}

std::vector<DxfPointRecord>& Table(ExportRun& run) { return DxfSizePoints(run, run.blockSize); }

int RoleOf(int16_t cls) {
  return cls == kContourOuter ? kTiipOuter : cls == kContourInner ? kTiipInner : kTiipInternal;
}

void PolylineWrite(ExportRun& run, int16_t cls) {
  const auto& t = Table(run);
  if (run.cursor >= t.size() || t[run.cursor].kind == 0 || t[run.cursor].kind / 100 != cls) return;
  const size_t h = run.cursor;
  const size_t count =
      std::min(static_cast<size_t>(std::max<int16_t>(t[h].notch, 0)), t.size() - h - 1);
  run.cursor = h + 1 + count;
  const int role = RoleOf(cls);
  DxfTextGroupWrite(0, "POLYLINE");
  AttributesWrite(role, 0, 0, 0);
  DxfLayerWrite(kLayer);
  const DxfExportParams& p = run.work.params;
  LineTypeWrite(p, t[h].fifth);
  DxfIntGroupWrite(66, 1);
  DxfIntGroupWrite(70, 0);
  for (size_t k = 0; k < count; ++k) {
    const DxfPointRecord& r = t[h + 1 + k];
    int kind = r.kind == kVertexPoint ? kVertexPoint : kKindTurn;
    if (r.kind == kVertexLineEnd) kind = NewVersion(p) ? kKindLineEnd : kKindTurn;
    if (k == 0 || k + 1 == count) kind = kKindTurn;
    const bool notch = r.notch != 0;
    DxfTextGroupWrite(0, "VERTEX");
    AttributesWrite(role, kind, notch ? 1 : 0, p.fourthAttribute);
    DxfLayerWrite(kLayer);
    DxfPointWrite(run, r.x, r.y);
    if (notch) {
      DxfRealGroupWrite(38, DxfLengthScale(run, p.notchLength));
      DxfRealGroupWrite(50, r.angle);
    }
  }
  DxfTextGroupWrite(0, "SEQEND");
}

struct Mark {
  const DxfExportElement* entry;
  int16_t kind;
  int16_t attrs[store::kAttrCount];
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

bool MarkRead(store::ElementScratchBuffers& sc, const DxfExportElement& e, Mark* m) {
  m->entry = &e;
  if (store::ElementGet(1, e.element, &m->kind, m->attrs, sc.extent, sc.rec, sc.aux) != 0)
    return false;
  m->rec.assign(sc.rec, sc.rec + store::kElementRecFloats);
  m->aux.assign(sc.aux, sc.aux + store::kElementAuxShorts);
  return true;
}

PointF First(const DxfExportElement& e) { return {e.summary[0], e.summary[1]}; }
PointF Second(const DxfExportElement& e) { return {e.summary[2], e.summary[3]}; }

// A main marked line and the partner lines that cross it: the end
// partners (at its start or end) and the one inside, written partner,
// inside, partner, main; fewer than two end partners are told.
void MarkedLineWrite(const ExportRun& run, const Mark& main) {
  const PointF a = First(*main.entry), b = Second(*main.entry);
  const DxfExportElement* inside = nullptr;
  std::vector<const DxfExportElement*> ends;
  for (const DxfExportElement& e : run.elements) {
    if (e.element == 0 || e.cls % 1000 != kClassMarked || e.cls / 1000 == 0) continue;
    PointF x;
    if (!DxfLinesCrossing(a, b, First(e), Second(e), &x)) continue;
    if (SegmentPointLocate(x, First(e), Second(e)) != kLocateInside) continue;
    const int16_t at = SegmentPointLocate(x, a, b);
    if (at == kLocateInside && inside == nullptr) inside = &e;
    if ((at == kLocateStart || at == kLocateEnd) && ends.size() < 2) ends.push_back(&e);
  }
  if (ends.size() < 2) {
    SizeNotice(run, "te_kigou1");
    return;
  }
  const int16_t type = DxfLineStyleCode(main.attrs[store::kAttrLineKind]);
  auto write = [&](const DxfExportElement* e) {
    LineWrite(run, kTiipMarked, First(*e), Second(*e), type);
  };
  if (inside != nullptr) {
    const PointF c = First(*inside);
    auto d = [&](const DxfExportElement* e) {
      return std::hypot(e->summary[0] - c.x, e->summary[1] - c.y);
    };
    const bool firstNearer = d(ends[0]) <= d(ends[1]);
    write(firstNearer ? ends[0] : ends[1]);
    write(inside);
    write(firstNearer ? ends[1] : ends[0]);
  } else {
    write(ends[0]);
    write(ends[1]);
  }
  write(main.entry);
}

// Line l (1-based) of a text element as its own text: the anchor moved to
// where the line stands.
PointF CommentLineAnchor(const Mark& m, int l, int lines) {
  const double a = m.rec[7], pitch = m.rec[5], v = m.aux[3];
  const double s = (3.0 - v) * (lines - 1) * pitch * 0.5;
  const double ux = std::cos((a + 90.0) * std::numbers::pi / 180.0);
  const double uy = std::sin((a + 90.0) * std::numbers::pi / 180.0);
  return {static_cast<float>(m.rec[0] + ux * s - ux * (l - 1) * pitch),
          static_cast<float>(m.rec[1] + uy * s - uy * (l - 1) * pitch)};
}

void CommentWrite(const ExportRun& run, const Mark& m) {
  const DxfExportParams& p = run.work.params;
  display::draw::TextLines expanded;
  display::draw::TextLinesOf(m.aux.data(), &expanded);
  std::vector<std::string> lines;
  std::string line;
  for (int16_t k = 0; k < expanded.length; ++k) {
    const char c = expanded.text[k];
    if (c == '\r') continue;
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
      if (static_cast<int>(lines.size()) >= kCommentLinesMax) break;
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  const double height = m.rec[2], angle = m.rec[7];
  for (size_t l = 0; l < lines.size(); ++l) {
    PointF at = CommentLineAnchor(m, static_cast<int>(l + 1), static_cast<int>(lines.size()));
    if (NewVersion(p)) {
      // The line's own box and its angle place the text's corner.
      std::vector<int16_t> one(m.aux.begin(), m.aux.begin() + 5);
      one[1] = 0;
      one[4] = static_cast<int16_t>(lines[l].size());
      one.resize(5 + (lines[l].size() + 1) / 2 + 1, 0);
      std::memcpy(one.data() + 5, lines[l].data(), lines[l].size());
      std::vector<float> floats(m.rec.begin(), m.rec.end());
      floats[0] = at.x;
      floats[1] = at.y;
      geometry::BoundBox box;
      geometry::BoxExtend(kBoxFromPoints, floats.data(), 1, &box);
      geometry::ElementExtent(store::kKindText, floats.data(), one.data(), &box);
      const double t = (angle + 90.0) * std::numbers::pi / 180.0;
      const double a = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
      if (a < 90.0)
        at = {static_cast<float>(box.xmin - std::cos(t) * height), box.ymin};
      else if (a < 180.0)
        at = {box.xmax, static_cast<float>(box.ymin - std::sin(t) * height)};
      else if (a < 270.0)
        at = {static_cast<float>(box.xmax - std::cos(t) * height), box.ymax};
      else
        at = {box.xmin, static_cast<float>(box.ymax - std::sin(t) * height)};
    }
    const double written = m.aux[0] == kVertical ? kVerticalAngle : angle;
    DxfTextEntityWrite(run, kLayer, at.x, at.y, height, written, ("COMMENT:" + lines[l]).c_str(),
                       kStyle);
  }
}

void MarksWrite(ExportRun& run) {
  const DxfExportParams& p = run.work.params;
  AamaElementsOrder(run);
  const auto& list = run.elements;
  bool grain = false;
  store::ElementScratchBuffers sc;
  for (const int16_t cls : {kClassGrain, kClassDrill, kClassCircle, kClassMarked, kClassText}) {
    if (cls == kClassText && p.commentTexts != 1) continue;
    for (int16_t order = 1; order <= static_cast<int16_t>(list.size()); ++order) {
      for (const DxfExportElement& e : list) {
        if (e.element == 0 || e.cls % 1000 != cls || e.order != order) continue;
        Mark m;
        if (!MarkRead(sc, e, &m)) continue;
        if (cls == kClassGrain) {
          float line[4] = {m.rec[0], m.rec[1], m.rec[2], m.rec[3]};
          if (m.kind != store::kKindLine) std::copy(e.summary, e.summary + 4, line);
          LineWrite(run, kTiipGrain, {line[0], line[1]}, {line[2], line[3]},
                    DxfLineStyleCode(m.attrs[store::kAttrLineKind]));
          grain = true;
        } else if (cls == kClassDrill) {
          PointWrite(run, kTiipDrill, First(e));
        } else if (cls == kClassCircle) {
          if (m.kind != store::kKindArc) continue;
          const float cx = m.rec[0], cy = m.rec[1], r = m.rec[2];
          const int16_t type = DxfLineStyleCode(m.attrs[store::kAttrLineKind]);
          LineWrite(run, kTiipCircle, {cx, cy + r}, {cx, cy - r}, type);
          LineWrite(run, kTiipCircle, {cx - r, cy}, {cx + r, cy}, type);
        } else if (cls == kClassMarked) {
          if (e.cls / 1000 == 0) MarkedLineWrite(run, m);
        } else if (m.kind == store::kKindText) {
          CommentWrite(run, m);
        }
      }
    }
  }
  if (!grain) SizeNotice(run, "te_kigou2");
}

void InnerLinesWrite(ExportRun& run) {
  const DxfExportParams& p = run.work.params;
  if (p.warnings == kWarningsNone) return;
  const auto& t = Table(run);
  while (run.cursor < t.size() && t[run.cursor].kind != 0 &&
         t[run.cursor].kind / 100 == kContourInternal) {
    const size_t h = run.cursor;
    if (t[h].notch == 2 && h + 2 < t.size()) {
      LineWrite(run, kTiipInternal, {t[h + 1].x, t[h + 1].y}, {t[h + 2].x, t[h + 2].y}, t[h].fifth);
      run.cursor = h + 3;
    } else {
      PolylineWrite(run, kContourInternal);
      if (run.cursor == h) break;
    }
  }
}

void BlockStart(const ExportRun& run, int16_t piece) {
  ExchangeState& s = Exchange();
  const DxfPieceFrame& f = s.frames[static_cast<size_t>(piece)];
  const float x = f.reference[0], y = f.reference[1];
  const std::string size = DxfBlockSizeName(run.blockSize);
  const std::string name = "BLK_" + std::to_string(piece) + "_" + size;
  DxfBlockBegin(name);
  const float h = kTextHeight;
  DxfTextEntityWrite(run, kLayer, x, y + 4 * h, h, 0.0,
                     ("PIECE: " + std::string(f.texts[0])).c_str(), kStyle);
  DxfTextEntityWrite(run, kLayer, x, y + 3 * h, h, 0.0, ("SIZE: " + size).c_str(), kStyle);
  if (f.texts[3][0] != 0)
    DxfTextEntityWrite(run, kLayer, x, y + 2 * h, h, 0.0,
                       ("COMMENT: " + std::string(f.texts[3])).c_str(), kStyle);
  DxfTextEntityWrite(run, kLayer, x, y + h, h, 0.0, ("FABRIC: " + std::string(f.texts[1])).c_str(),
                     kStyle);
  DxfTextEntityWrite(run, kLayer, x, y, h, 0.0, ("QUANTITY: " + std::string(f.texts[2])).c_str(),
                     kStyle);
  if (DxfBlockRecord* b = DxfBlockAppend(name, piece, size)) {
    b->insertion[0] = f.box[0];
    b->insertion[1] = f.box[1];
    std::copy(f.box, f.box + 4, b->box);
  }
}

void BlockWrite(ExportRun& run, int16_t piece, int16_t size) {
  run.blockSize = size;
  run.cursor = 0;
  BlockStart(run, piece);
  PolylineWrite(run, kContourOuter);
  PolylineWrite(run, kContourInner);
  MarksWrite(run);
  InnerLinesWrite(run);
  DxfTextGroupWrite(0, "ENDBLK");
}

void EntitiesWrite(ExportRun& run) {
  ExchangeState& s = Exchange();
  const DxfExportParams& p = run.work.params;
  const std::tm t = DxfLocalTime();
  DxfHeaderTextsWrite(
      run, {
               "DESIGN: " + std::string(s.header[kHeaderStyle]),
               "DATE: " + std::to_string(t.tm_year + 1900) + "/" + std::to_string(t.tm_mon + 1) +
                   "/" + std::to_string(t.tm_mday) + " " + std::to_string(t.tm_hour) + ":" +
                   std::to_string(t.tm_min),
               "AUTHOR: Orin&Tavik INC.",
               "MASTER SIZE: " + DxfBlockSizeName(run.work.baseSize),
               std::string("UNITS: ") + kUnitNames[std::clamp<int>(p.unitCode, 1, 4) - 1],
               NewVersion(p) ? "VERSION: 1.10" : "VERSION: 1.00",
           });
  const float u = store::UnitScale();
  if (p.insertAtCorners == 1) {
    float x0 = kDxfBoxEmpty, y0 = kDxfBoxEmpty;
    for (int16_t b = 1; b <= s.blockCount; ++b) {
      x0 = std::min(x0, s.blocks[static_cast<size_t>(b)].insertion[0]);
      y0 = std::min(y0, s.blocks[static_cast<size_t>(b)].insertion[1]);
    }
    for (int16_t b = 1; b <= s.blockCount; ++b) {
      const DxfBlockRecord& r = s.blocks[static_cast<size_t>(b)];
      DxfInsertWrite(run, r.blockName, r.insertion[0] - x0, r.insertion[1] - y0);
    }
  } else {
    float x = 0.0f, y = 0.0f, tallest = 0.0f;
    for (int16_t b = 1; b <= s.blockCount; ++b) {
      const DxfBlockRecord& r = s.blocks[static_cast<size_t>(b)];
      DxfInsertWrite(run, r.blockName, x, y);
      x += (r.box[2] - r.box[0]) + kInsertGap * u;
      tallest = std::max(tallest, r.box[3] - r.box[1]);
      if (x > kInsertRow * u) {
        x = 0.0f;
        y += tallest + kInsertGap * u;
        tallest = 0.0f;
      }
    }
  }
  DxfTextGroupWrite(0, "ENDSEC");
}

}  // namespace

std::string TiipAttributesText(int role, int kind, int notch, int value) {
  const int values[4] = {role, kind, notch, value};
  std::string out;
  for (int k = 0; k < 4; ++k) {
    if (k > 0) out += ',';
    if (values[k] != 0) out += std::to_string(values[k]);
  }
  while (!out.empty() && out.back() == ',') out.pop_back();
  return out;
}

void TiipFileWrite(ExportRun& run) {
  Exchange().blockCount = 0;
  DxfBlocksSectionWrite(run, "te_block1", BlockWrite);
  EntitiesWrite(run);
  DxfEofWrite();
}

int16_t TiipExportRun(int16_t all) {
  return DxfExportCommandRun(kVariantTiip, all, TiipPieceInfoRun, TiipFileWrite, kLabel);
}

}  // namespace exchange
