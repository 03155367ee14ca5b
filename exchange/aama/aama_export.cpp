// The AAMA export; see the header.
//
// Layers of the AAMA layout that the export writes: 1 cut line (POLYLINE),
// texts and inserts, 2 turn points, 3 curve points, 4 notches, 5 and 7 the
// grain line, 8 internal lines, 13 drill points.
#include "exchange/aama/aama_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "display/panels/panels.h"
#include "display/views/view.h"
#include "exchange/dxf/dxf_reader.h"
#include "exchange/dxf/dxf_writer.h"
#include "exchange/exchange_command.h"
#include "exchange/exchange_state.h"
#include "exchange/export/export_run.h"
#include "exchange/export_collect.h"
#include "exchange/export_params.h"
#include "geometry/values/value_access.h"
#include "messages/message_text.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace exchange {

namespace {

using geometry::PointF;
namespace ui = platform::ui;

constexpr char kLabel[] = "<< AAMA >>";
// The STYLE table defines this name and the piece texts refer to it, so both must go on using the
// same constant.
constexpr char kStyle[] = "STANDARD";
// Text heights in drawing units: piece and header texts, rule texts.
constexpr float kTextHeight = 0.28f;
constexpr float kRuleTextHeight = 0.01f;
// Layers.
constexpr int kLayerCut = 1;
constexpr int kLayerTurn = 2;
// A curve point takes no rule number unless it also carries a notch; see GradePointWrite.
constexpr int kLayerCurve = 3;
constexpr int kLayerNotch = 4;
constexpr int kLayerGrainCopy = 5;
constexpr int kLayerGrain = 7;
constexpr int kLayerInternal = 8;
constexpr int kLayerDrill = 13;
constexpr int kLayerReference = 100;
// The LAYER table runs from 1 to this number, and kLayerColours needs one entry for each of those
// layers.
constexpr int kLayerCount = 14;
// Indexed by layer minus 1: layer 4 takes entry 3, which is colour 3, and layer 7 takes entry 6,
// which is colour 5.
constexpr int16_t kLayerColours[kLayerCount] = {7, 7, 2, 3, 5, 5, 5, 4, 4, 4, 4, 6, 7, 7};
// Internal-line points closer than this to an earlier line's are moved.
constexpr float kSeparation = 0.003f;
// The reference line: longest half and the diagonal factor.
constexpr float kReferenceMax = 5.0f;
// About the square root of 2. It splits a 45 degree length into equal x and y parts: 5 / 1.414 is
// about 3.536 each way.
constexpr float kDiagonal = 1.414f;
// Piece panel.
constexpr int16_t kInfoFieldWidth = 20;
constexpr size_t kPrefixMax = 20;

// Modes of the display calls.
constexpr int16_t kRedrawAll = 1;    // ViewRedraw: the views as they are
constexpr int16_t kInputPlain = 1;   // InputModeSet: plain points
constexpr int16_t kItemAppend = 1;   // PanelItemAdd: a new item
constexpr int16_t kDialogStart = 0;  // PanelsReset: a new dialog

// Indexed by the unit code minus 1; EntitiesWrite clamps the code to 1 to 4 first.
const char* const kUnitNames[4] = {"METRIC", "INCH", "ENGLISH", "CM"};

int16_t Form(const ExportRun& run) { return run.work.params.aamaForm; }
bool BaseSize(const ExportRun& run) { return run.blockSize == run.work.baseSize; }

void Notice(const std::string& text, const std::string& title) {
  store::Input().MessageBoxShow(text.c_str(), title.c_str(), ui::MB_OK | ui::MB_ICONEXCLAMATION);
}

// ---- pieces and their panel --------------------------------------------------------

// Characters up to the first blank, at most max.
std::string Word(const char* text, size_t max) {
  // strnlen bounds the read, so text needs no terminating zero within max. Without a blank, find
  // gives npos and substr keeps the whole string; "AB CD" gives "AB", and a leading blank gives an
  // empty word.
  std::string s(text, strnlen(text, max));
  return s.substr(0, s.find(' '));
}

// The box holds the low x, low y, high x and high y in that order. A point on an edge counts as
// inside.
bool InBox(const float* box, float x, float y) {
  return x >= box[0] && x <= box[2] && y >= box[1] && y <= box[3];
}

// What the piece panels of the two layouts differ in.
struct PieceInfoKind {
  const char* panel;    // the panel's texts
  const char* missing;  // the messages of an empty name or quantity
  // The order is that of DxfPieceFrame::texts: name, category or fabric, quantity, annotation or
  // comment. TextsRead turns the number of the matching keyword straight into a text index.
  const char* keys[4];  // the keywords of piece-name mode 4
  // True leaves out the two-point switch and the category taken from the name, and makes the
  // reference point optional.
  bool tiip;
};
constexpr PieceInfoKind kAamaInfo = {
    "ae_binfo1", "ae_binfo2", {"PIEC", "CATE", "QUAN", "ANNO"}, false};
constexpr PieceInfoKind kTiipInfo = {
    "te_binfo1", "te_binfo2", {"PIEC", "FABR", "QUAN", "COMM"}, true};

// Piece-name mode 4: "PIECE: …", "CATEGORY: …" (TIIP "FABRIC: …"),
// "QUANTITY: …" and "ANNOTATION: …" (TIIP "COMMENT: …") texts of the base
// size fill the pieces they stand in.
void TextsRead(const PieceInfoKind& layout, const DxfExportWork& w) {
  ExchangeState& s = Exchange();
  const int16_t base = w.baseSize;
  const int16_t count = store::WorkFileSlot(1).elementCount;
  store::ElementScratchBuffers sc;
  for (int16_t n = 1; n <= count; ++n) {
    int16_t kind = 0, size = 0, master = 0;
    // A failed lookup, an element that is no text and a text of another size are passed over
    // before the costlier full read.
    if (store::ElementKindOf(n, &kind, &size, &master) != 0 || kind != store::kKindText ||
        size != base)
      continue;
    int16_t attrs[store::kAttrCount] = {};
    if (store::ElementGet(1, n, &kind, attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    const float x = sc.rec[0], y = sc.rec[1];
    // aux[4] holds the text's length and the characters start at aux[5]. The clamp keeps a bad
    // length inside text, whose extra zeroed byte ends the string.
    const auto length = static_cast<size_t>(std::clamp<int>(sc.aux[4], 0, kDxfLineMax));
    char text[kDxfLineMax + 1] = {};
    std::memcpy(text, reinterpret_cast<const char*>(sc.aux + 5), length);
    for (int16_t p = 1; p <= s.frameCount; ++p) {
      DxfPieceFrame& f = s.frames[static_cast<size_t>(p)];
      // The search goes on after a hit, so a text standing where two piece boxes overlap fills
      // both pieces.
      if (!InBox(f.box, x, y)) continue;
      char key[kDxfLineMax + 1] = {}, value[kDxfLineMax + 1] = {};
      // Whether the text splits at the colon does not depend on the piece, so a failure ends the
      // search through the pieces.
      if (DxfTextSplitAt(text, ':', key, value) == 0) break;
      const int16_t which =
          DxfKeywordMatch(4, key, {layout.keys[0], layout.keys[1], layout.keys[2], layout.keys[3]});
      // The match counts from 1, hence the minus 1: "QUANTITY: 2" matches keyword 3 and goes to
      // texts[2]. A later element with the same keyword in the same piece replaces the earlier
      // value.
      if (which >= 1) DxfTextCopy(f.texts[which - 1], value);
    }
  }
}

// These are panel numbers. PieceInfoAsk reads the entry fields back by them and compares the
// answering panel with kInfoButtons.
enum InfoPanel : int16_t {
  kInfoName = 1,
  kInfoCategory = 2,
  kInfoQuantity = 3,
  kInfoAnnotation = 4,
  kInfoButtons = 5,
  kInfoSwitch = 6,
  kInfoLabels = 30,
};

void Item(int16_t panel, int16_t row, int16_t column, int16_t width, const std::string& text,
          int16_t style = 1) {
  display::PanelLayoutSet(row, column, 0, style, 15, 7);
  display::PanelItemAdd(kItemAppend, panel, 0, 0, 0, width, text.c_str(),
                        static_cast<int16_t>(text.size()));
}

void Field(int16_t panel, int16_t row, int16_t column, int16_t width, const char* value) {
  // The value is cut to the field width and filled up with blanks, so the entry field has its full
  // width even for an empty value. FieldRead takes the trailing blanks off again.
  std::string s(value, strnlen(value, static_cast<size_t>(width)));
  s.resize(static_cast<size_t>(width), ' ');
  Item(panel, row, column, width, s);
  display::PanelTextsDefine(panel, -1, width, nullptr);
}

std::string FieldRead(int16_t panel) {
  char text[kDxfLongText * 2] = {};
  int16_t count = 0, changed = 0;
  // A failed read or a count other than one gives an empty string, which PieceInfoRun then treats
  // as a missing entry for the name and the quantity.
  if (display::PanelValuesGet(panel, text, &count, &changed) != 0 || count != 1) return {};
  std::string s(text, strnlen(text, kDxfLongText));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string PrefixWord(const DxfExportParams& p) { return Word(p.prefix, kPrefixMax); }

// One piece's panel: 0 answered, 1 cancel, 2 show again.
int16_t PieceInfoAsk(const PieceInfoKind& kind, const DxfExportParams& p, int16_t piece,
                     char texts[4][kDxfLongText + 1], int16_t* twoPoints) {
  // The switch between one and two reference points exists just for the AAMA panel with the
  // two-point reference mode. The same condition guards its creation and its reading, so a panel
  // that was not made is not read.
  const bool switched = !kind.tiip && p.referenceMode == kReferenceTwo;
  std::vector<std::string> lines;
  for (int n = 1; n <= 8; ++n) lines.push_back(ExchangeLine(kind.panel, n));
  display::PanelsReset(kDialogStart);
  display::PanelPlace(1, 0, -26, 780, 150, lines[0].c_str(), static_cast<int16_t>(lines[0].size()),
                      2, 1);
  const std::string heading = lines[1] + " " + std::to_string(piece);
  Item(kInfoLabels, 1, 1, static_cast<int16_t>(heading.size()), heading, 0);
  const bool prefixed = p.nameMode == kNamePrefixTyped;
  const std::string prefix = PrefixWord(p);
  int16_t column = 1;
  Item(kInfoLabels, 2, column, static_cast<int16_t>(lines[2].size()), lines[2], 0);
  column = static_cast<int16_t>(column + lines[2].size() + 1);
  if (prefixed) {
    Item(kInfoLabels, 2, column, static_cast<int16_t>(prefix.size()), prefix, 0);
    column = static_cast<int16_t>(column + prefix.size());
  }
  // The prefix and the entry field share the room of 20 characters: a prefix of 6 leaves a field
  // of 14, and a prefix of 20 still leaves 1.
  const auto nameWidth = static_cast<int16_t>(
      prefixed ? std::max<int>(1, kInfoFieldWidth - static_cast<int>(prefix.size()))
               : kInfoFieldWidth);
  Field(kInfoName, 2, column, nameWidth, texts[0]);
  // From here column is the left edge of the second label column. The annotation row below reuses
  // it, which keeps its label under the category label.
  column = static_cast<int16_t>(column + kInfoFieldWidth + 2);
  Item(kInfoLabels, 2, column, static_cast<int16_t>(lines[3].size()), lines[3], 0);
  Field(kInfoCategory, 2, static_cast<int16_t>(column + lines[3].size() + 1), kInfoFieldWidth,
        texts[1]);
  Item(kInfoLabels, 3, 1, static_cast<int16_t>(lines[4].size()), lines[4], 0);
  Field(kInfoQuantity, 3, static_cast<int16_t>(lines[4].size() + 2), kInfoFieldWidth, texts[2]);
  Item(kInfoLabels, 3, column, static_cast<int16_t>(lines[5].size()), lines[5], 0);
  Field(kInfoAnnotation, 3, static_cast<int16_t>(column + lines[5].size() + 1), kInfoFieldWidth,
        texts[3]);
  Item(kInfoButtons, 4, 6, 10, lines[6]);
  Item(kInfoButtons, 4, 20, 10, lines[7]);
  int16_t none = 0;
  display::PanelChoicesDefine(kInfoButtons, display::kPanelButton, -1, 0, nullptr, &none);
  if (switched) {
    const std::string label = ExchangeLine("ae_binfo3", 1);
    Item(kInfoSwitch, 4, 34, static_cast<int16_t>(label.size()), label);
    display::PanelChoicesDefine(kInfoSwitch, display::kPanelToggle, -1, 0, nullptr, twoPoints);
  }
  display::PanelChoicesDefine(kInfoLabels, display::kPanelStatic, -1, 0, nullptr, nullptr);
  int16_t panel = 0, item = 0;
  // Without an answer the texts are left as they were, and the caller shows the panel again.
  if (!display::PanelsWaitAnswer(&panel, &item)) return 2;
  // The fields are read before the answer is judged, so entries typed so far survive when the
  // panel has to be shown again.
  std::string name = FieldRead(kInfoName);
  name = name.substr(0, name.find(' '));
  if (prefixed) name = prefix + name.substr(0, kDxfShortText - prefix.size());
  if (name.size() > kDxfShortText) name.resize(kDxfShortText);
  DxfTextCopy(texts[0], name.c_str());
  // The category takes the finished name, after cutting at the blank, prefixing and shortening,
  // and whatever stands in the category field is ignored.
  const std::string category =
      !kind.tiip && p.categoryFromName == 1 ? name : FieldRead(kInfoCategory);
  DxfTextCopy(texts[1], category.c_str());
  DxfTextCopy(texts[2], FieldRead(kInfoQuantity).c_str());
  DxfTextCopy(texts[3], FieldRead(kInfoAnnotation).c_str());
  if (switched) {
    int16_t on[2] = {};
    int16_t count = 0, changed = 0;
    if (display::PanelValuesGet(kInfoSwitch, on, &count, &changed) == 0) *twoPoints = on[0];
  }
  // Button 2 cancels and button 1 accepts. An answer of panel 0, item 0 also counts as a cancel,
  // and anything else brings the panel up again.
  if (panel == kInfoButtons && item == 2) return 1;
  if (panel == kInfoButtons && item == 1) return 0;
  if (panel == 0 && item == 0) return 1;
  return 2;
}

// The signed count goes to the input call as it is, while its absolute value limits how many
// points are taken from the answer. Fewer points than asked still give true, so a caller that
// needs two must check the size.
bool PointsAsk(const char* key, std::vector<PointF>* points, int16_t count) {
  const std::string prompt = ExchangeLine(key, 1);
  store::Input().InputModeSet(kInputPlain);
  const store::ValueHandle v = store::Input().Point(prompt.c_str(), count);
  // An empty answer returns before points is cleared, so the caller's list stays as it was.
  if (store::ValueIsEmpty(v)) return false;
  points->clear();
  for (int k = 1; k <= std::abs(count); ++k) {
    PointF p;
    if (!geometry::ValuePointGet(store::ValueListItems(v, k, k), p)) break;
    points->push_back(p);
  }
  return !points->empty();
}

// ---- writing ------------------------------------------------------------------------

}  // namespace

void AamaHeaderWrite() {
  DxfTextGroupWrite(0, "SECTION");
  DxfTextGroupWrite(2, "HEADER");
  DxfTextGroupWrite(9, "$CLAYER");
  DxfTextGroupWrite(8, "1");
  DxfTextGroupWrite(0, "ENDSEC");
}

// The line type comes before the layers because the layer entries name "CONTINUOUS", and the style
// entry defines the name that the piece texts use.
void AamaTablesWrite() {
  DxfTextGroupWrite(0, "SECTION");
  DxfTextGroupWrite(2, "TABLES");
  DxfTextGroupWrite(0, "TABLE");
  DxfTextGroupWrite(2, "LTYPE");
  DxfIntGroupWrite(70, 1);
  DxfTextGroupWrite(0, "LTYPE");
  DxfTextGroupWrite(2, "CONTINUOUS");
  DxfIntGroupWrite(70, 64);
  DxfTextGroupWrite(3, "SOLIDLINE");
  DxfIntGroupWrite(72, 65);
  DxfIntGroupWrite(73, 0);
  DxfRealGroupWrite(40, 0.0);
  DxfTextGroupWrite(0, "ENDTAB");
  DxfTextGroupWrite(0, "TABLE");
  DxfTextGroupWrite(2, "LAYER");
  DxfTextGroupWrite(2, "1");
  DxfIntGroupWrite(70, 5);
  for (int layer = 1; layer <= kLayerCount; ++layer) {
    DxfTextGroupWrite(0, "LAYER");
    DxfTextGroupWrite(2, std::to_string(layer).c_str());
    DxfIntGroupWrite(70, 0);
    DxfIntGroupWrite(62, kLayerColours[layer - 1]);
    DxfTextGroupWrite(6, "CONTINUOUS");
  }
  DxfTextGroupWrite(0, "ENDTAB");
  DxfTextGroupWrite(0, "TABLE");
  DxfTextGroupWrite(2, "STYLE");
  DxfIntGroupWrite(70, 1);
  DxfTextGroupWrite(0, "STYLE");
  DxfTextGroupWrite(2, kStyle);
  DxfIntGroupWrite(70, 0);
  // A height of 0 in a DXF style means that the height is not fixed, so the TEXT entities keep
  // their own heights.
  DxfRealGroupWrite(40, 0.0);
  DxfRealGroupWrite(41, 1.0);
  DxfRealGroupWrite(50, 0.0);
  DxfIntGroupWrite(71, 0);
  DxfRealGroupWrite(42, 0.4);
  DxfTextGroupWrite(3, "txt");
  DxfTextGroupWrite(4, " ");
  DxfTextGroupWrite(0, "ENDTAB");
  DxfTextGroupWrite(0, "ENDSEC");
}

namespace {

// A notch is written twice: as a POINT on layer 4 with its length and angle, then as a POINT on
// the vertex's own layer, or on layer 2 in form 2. Both carry the same number. With run.rule at 6,
// a notch on a curve vertex gives "# 7" on layer 4 and again on layer 3, while a curve vertex
// without a notch uses up no number.
void GradePointWrite(ExportRun& run, int layer, PointF at, bool notch, float angle) {
  const bool numbered = notch || layer == kLayerTurn;
  std::string rule;
  // The count runs on from block to block and restarts in AamaFileWrite. Changing the order in
  // which points are written therefore renumbers the ones after them.
  if (numbered) rule = "# " + std::to_string(++run.rule);
  if (notch) {
    DxfTextGroupWrite(0, "POINT");
    DxfLayerWrite(kLayerNotch);
    DxfPointWrite(run, at.x, at.y);
    const double length = DxfLengthScale(run, run.work.params.notchLength);
    // Form 2 carries the notch length in group 30, with a zero in group 39; the other forms carry
    // it in group 38.
    if (Form(run) == kAamaForm2) {
      DxfRealGroupWrite(30, length);
      DxfRealGroupWrite(39, 0.0);
    } else {
      DxfRealGroupWrite(38, length);
    }
    DxfRealGroupWrite(50, angle);
    DxfTextEntityWrite(run, kLayerNotch, at.x, at.y, kRuleTextHeight, 0.0, rule.c_str(), "");
    if (Form(run) == kAamaForm2) layer = kLayerTurn;
  }
  DxfTextGroupWrite(0, "POINT");
  DxfLayerWrite(layer);
  DxfPointWrite(run, at.x, at.y);
  if (layer == kLayerDrill) return;
  if (numbered) DxfTextEntityWrite(run, layer, at.x, at.y, kRuleTextHeight, 0.0, rule.c_str(), "");
}

void LineWrite(ExportRun& run, int layer, PointF a, PointF b) {
  DxfTextGroupWrite(0, "LINE");
  DxfLayerWrite(layer);
  DxfPointWrite(run, a.x, a.y);
  DxfPointWrite(run, b.x, b.y, 11);
  // In the base size both ends also become numbered turn points. The grain copy is left out
  // because it has the same ends as the line on layer 7, which would otherwise be numbered twice.
  if (BaseSize(run) && layer != kLayerGrainCopy) {
    GradePointWrite(run, kLayerTurn, a, false, 0.0f);
    GradePointWrite(run, kLayerTurn, b, false, 0.0f);
  }
}

std::vector<DxfPointRecord>& Table(ExportRun& run) { return DxfSizePoints(run, run.blockSize); }

// The contour at the cursor when its class is cls: its header index.
bool ContourAt(ExportRun& run, int16_t cls, size_t* header) {
  // The hundreds of kind give the contour's class, so 200 to 299 belong to class 2. A kind of 0
  // marks the end of the table, and the explicit test keeps it from passing as a header of class
  // 0.
  const auto& t = Table(run);
  if (run.cursor >= t.size() || t[run.cursor].kind / 100 != cls || t[run.cursor].kind == 0)
    return false;
  *header = run.cursor;
  return true;
}

void PolylineWrite(ExportRun& run, int16_t cls) {
  size_t h = 0;
  // A contour that is missing leaves the cursor where it is, so the next step can still find its
  // own contour there.
  if (!ContourAt(run, cls, &h)) return;
  const auto& t = Table(run);
  // In a header record the notch field holds the number of points that follow it, not a notch. A
  // negative number counts as none.
  const size_t count = static_cast<size_t>(std::max<int16_t>(t[h].notch, 0));
  // The cursor moves past the header and its points: a header at 0 with 4 points puts it at 5,
  // where the next header is expected.
  run.cursor = h + 1 + count;
  // An inner contour shares layer 8 with the internal lines.
  const int layer = cls == kContourOuter ? kLayerCut : kLayerInternal;
  DxfTextGroupWrite(0, "POLYLINE");
  DxfLayerWrite(layer);
  DxfIntGroupWrite(66, 1);
  DxfIntGroupWrite(70, 2);
  // The second condition stops the loop at the table's end when the header announces more points
  // than are there.
  for (size_t k = 0; k < count && h + 1 + k < t.size(); ++k) {
    DxfTextGroupWrite(0, "VERTEX");
    DxfLayerWrite(layer);
    DxfPointWrite(run, t[h + 1 + k].x, t[h + 1 + k].y);
  }
  DxfTextGroupWrite(0, "SEQEND");
  // Outside form 3, sizes other than the base size get the bare outline without grade points.
  if (!run.gradeAll) return;
  for (size_t k = 0; k < count && h + 1 + k < t.size(); ++k) {
    const DxfPointRecord& r = t[h + 1 + k];
    // The grade points repeat the coordinates of the vertices just written. That is how a reader
    // can match them to the polyline; the import marks its points by coordinates too.
    GradePointWrite(run, r.kind == kVertexPoint ? kLayerCurve : kLayerTurn, {r.x, r.y},
                    r.notch != 0, r.angle);
  }
}

void MarkLinesWrite(ExportRun& run) {
  // This has to come first, since the loops below rely on the order numbers in the list.
  AamaElementsOrder(run);
  const auto& list = run.elements;
  bool grain = false;
  store::ElementScratchBuffers sc;
  for (const int16_t cls : {kClassGrain, kClassDrill}) {
    // Grain lines come before drill points, and within a class the order number decides. Elements
    // with equal numbers follow the list, and a number outside 1 to the list's size is not
    // reached.
    for (int16_t order = 1; order <= static_cast<int16_t>(list.size()); ++order) {
      for (const DxfExportElement& e : list) {
        if (e.cls % 1000 != cls || e.order != order) continue;
        int16_t kind = 0;
        int16_t attrs[store::kAttrCount] = {};
        if (store::ElementGet(1, e.element, &kind, attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
        if (cls == kClassGrain) {
          float line[4] = {sc.rec[0], sc.rec[1], sc.rec[2], sc.rec[3]};
          // A line element has its two ends in the record itself. For other kinds the four summary
          // values serve as the ends.
          if (kind != store::kKindLine) std::copy(e.summary, e.summary + 4, line);
          LineWrite(run, kLayerGrain, {line[0], line[1]}, {line[2], line[3]});
          LineWrite(run, kLayerGrainCopy, {line[0], line[1]}, {line[2], line[3]});
          grain = true;
        } else {
          const PointF at{e.summary[0], e.summary[1]};
          GradePointWrite(run, kLayerDrill, at, false, 0.0f);
          // In the base size the drill point is repeated as a numbered turn point; the POINT on
          // layer 13 itself carries no number.
          if (BaseSize(run)) GradePointWrite(run, kLayerTurn, at, false, 0.0f);
        }
      }
    }
  }
  // A missing grain line is reported with the size's name, but the block goes on being written.
  if (!grain) {
    char text[256] = {};
    messages::MessageFormat(text, sizeof text, ExchangeLine("ae_kigou1", 1).c_str(), "s",
                            DxfBlockSizeName(run.blockSize).c_str());
    Notice(text, ExchangeLine("ae_kigou1", 2));
  }
}

void InnerLinesWrite(ExportRun& run) {
  if (run.work.params.warnings == kWarningsNone) return;
  // The reference is not const because the separation below moves points in the table itself
  // before they are written.
  auto& t = Table(run);
  // The internal lines from the cursor on: header indexes.
  std::vector<size_t> lines;
  // Each step jumps over a header and its points: a header at 5 with 3 points leads to 9. A kind
  // of 0 ends the list.
  for (size_t h = run.cursor; h < t.size() && t[h].kind != 0;
       h += 1 + static_cast<size_t>(std::max<int16_t>(t[h].notch, 0)))
    lines.push_back(h);
  // Form 2 also moves the points of two-point lines; the other forms leave those in place and move
  // just lines of three points or more.
  const size_t least = Form(run) == kAamaForm2 ? 2 : 3;
  for (size_t i = 0; i < lines.size(); ++i)
    for (size_t j = i + 1; j < lines.size(); ++j) {
      const size_t a = lines[i], b = lines[j];
      if (static_cast<size_t>(t[b].notch) < least) continue;
      for (int kb = 1; kb <= t[b].notch; ++kb) {
        DxfPointRecord& pb = t[b + static_cast<size_t>(kb)];
        for (int ka = 1; ka <= t[a].notch; ++ka) {
          const DxfPointRecord& pa = t[a + static_cast<size_t>(ka)];
          // The later line gives way and the earlier one stays, and just x changes: against a
          // point at (1, 1), a point at (1.001, 1) moves to (1.004, 1).
          if (std::hypot(pb.x - pa.x, pb.y - pa.y) < kSeparation) pb.x += kSeparation;
        }
      }
    }
  for (const size_t h : lines) {
    if (t[h].kind / 100 != kContourInternal) break;
    // A two-point line becomes a LINE, and the cursor moves past its header and both points by
    // hand. A longer one goes through PolylineWrite, which needs the cursor on the header and
    // moves it on itself.
    if (t[h].notch == 2) {
      LineWrite(run, kLayerInternal, {t[h + 1].x, t[h + 1].y}, {t[h + 2].x, t[h + 2].y});
      run.cursor = h + 3;
    } else {
      run.cursor = h;
      PolylineWrite(run, kContourInternal);
    }
  }
}

void ReferenceLineWrite(ExportRun& run) {
  if (Form(run) != kAamaForm2) return;
  const DxfPieceFrame& f = Exchange().frames[static_cast<size_t>(run.frame)];
  PointF a, b;
  if (AamaReferenceLine(f, &a, &b)) LineWrite(run, kLayerReference, a, b);
}

void BlockStart(const ExportRun& run, int16_t piece) {
  ExchangeState& s = Exchange();
  const DxfPieceFrame& f = s.frames[static_cast<size_t>(piece)];
  // The unset mark is a float, so it is compared with a tolerance. With a reference the texts
  // start at the middle of its two points, otherwise at the box's low corner.
  const bool set = std::fabs(f.reference[0] - kDxfUnset) >= 0.001f;
  const float x = set ? (f.reference[0] + f.reference[2]) / 2 : f.box[0];
  const float y = set ? (f.reference[1] + f.reference[3]) / 2 : f.box[1];
  const std::string size = DxfBlockSizeName(run.blockSize);
  // Piece 3 in size M becomes "BLK_3_M". The piece number and the size together tell the blocks
  // apart, and the INSERTs refer to them by this name.
  const std::string name = "BLK_" + std::to_string(piece) + "_" + size;
  DxfBlockBegin(name);
  const float h = kTextHeight;
  // Five lines are stacked upwards one text height apart: with 0.28 the name stands at y + 1.12,
  // the size at y + 0.84 and the quantity at y. Blocks without full grading carry just the upper
  // two.
  DxfTextEntityWrite(run, kLayerCut, x, y + 4 * h, h, 0.0,
                     ("PIECE NAME: " + std::string(f.texts[0])).c_str(), kStyle);
  DxfTextEntityWrite(run, kLayerCut, x, y + 3 * h, h, 0.0, ("SIZE: " + size).c_str(), kStyle);
  if (run.gradeAll) {
    DxfTextEntityWrite(run, kLayerCut, x, y + 2 * h, h, 0.0,
                       ("ANNOTATION: " + std::string(f.texts[3])).c_str(), kStyle);
    DxfTextEntityWrite(run, kLayerCut, x, y + h, h, 0.0,
                       ("CATEGORY: " + std::string(f.texts[1])).c_str(), kStyle);
    DxfTextEntityWrite(run, kLayerCut, x, y, h, 0.0,
                       ("QUANTITY: " + std::string(f.texts[2])).c_str(), kStyle);
  }
  // EntitiesWrite takes its INSERTs from these records. When no record is given, the offset is
  // skipped and the block's contents are still written.
  if (DxfBlockRecord* b = DxfBlockAppend(name, piece, size)) {
    b->insertion[0] = f.offset[0];
    b->insertion[1] = f.offset[1];
  }
}

// The outer contour, the inner contour and the internal lines use up the point table in this order
// through run.cursor, so their calls cannot change places. The marks in between leave the cursor
// alone but do use up rule numbers.
void BlockWrite(ExportRun& run, int16_t piece, int16_t size) {
  run.blockSize = size;
  // This decides on the grade points along the contours and on the three extra piece texts. Ends
  // of lines and drill points go by the base size alone, even in form 3.
  run.gradeAll = Form(run) == kAamaForm3 || BaseSize(run);
  run.cursor = 0;
  BlockStart(run, piece);
  PolylineWrite(run, kContourOuter);
  PolylineWrite(run, kContourInner);
  MarkLinesWrite(run);
  InnerLinesWrite(run);
  ReferenceLineWrite(run);
  DxfTextGroupWrite(0, "ENDBLK");
}

// The blocks must be written first, because the INSERTs are made from the records they leave.
void EntitiesWrite(ExportRun& run) {
  ExchangeState& s = Exchange();
  // tm counts years from 1900 and months from 0, hence the additions in the date text.
  const std::tm t = DxfLocalTime();
  const DxfExportParams& p = run.work.params;
  DxfHeaderTextsWrite(
      run, {
               "STYLE NAME: " + std::string(s.header[kHeaderStyle]),
               "CREATION DATE: " + std::to_string(t.tm_year + 1900) + "/" +
                   std::to_string(t.tm_mon + 1) + "/" + std::to_string(t.tm_mday),
               "CREATION TIME: " + std::to_string(t.tm_hour) + ":" + std::to_string(t.tm_min),
               "AUTHOR: Orin&Tavik INC.",
               "SAMPLE SIZE: " + DxfBlockSizeName(run.work.baseSize),
               "GRADE RULE TABLE:",
               std::string("UNITS: ") + kUnitNames[std::clamp<int>(p.unitCode, 1, 4) - 1],
               "TOLERANCE: 0.001",
           });
  // Block records count from 1. The INSERTs all stand at 0, 0, so the coordinates inside a block
  // decide where its piece lies.
  for (int16_t b = 1; b <= s.blockCount; ++b)
    DxfInsertWrite(run, s.blocks[static_cast<size_t>(b)].blockName, 0.0f, 0.0f);
  DxfTextGroupWrite(0, "ENDSEC");
}

int16_t PieceInfoRun(const PieceInfoKind& kind, DxfExportWork& w) {
  ExchangeState& s = Exchange();
  const DxfExportParams& p = w.params;
  // The drawing's texts are gathered once for all pieces before the first panel, so the panels
  // open with them filled in.
  if (p.nameMode == kNameFromTexts) TextsRead(kind, w);
  for (int16_t piece = 1; piece <= s.frameCount; ++piece) {
    DxfPieceFrame& f = s.frames[static_cast<size_t>(piece)];
    DxfPieceShow(kPieceShowTaller, piece, w);
    char texts[4][kDxfLongText + 1] = {};
    if (p.nameMode == kNamePrefixNumber) {
      // The number is raised once per piece, outside the asking loop, so showing a panel again
      // does not use up another. With prefix "A" and a counter of 0 the first piece is "A1"; the
      // other three fields start with the last accepted answers.
      const std::string name = PrefixWord(p) + std::to_string(++w.nameCounter);
      DxfTextCopy(texts[0], name.c_str());
      for (int k = 1; k < 4; ++k) DxfTextCopy(texts[k], w.pieceTexts[k]);
    } else if (p.nameMode == kNameFromTexts) {
      for (int k = 0; k < 4; ++k) DxfTextCopy(texts[k], f.texts[k]);
    }
    int16_t twoPoints = 0;
    for (;;) {
      const int16_t answer = PieceInfoAsk(kind, p, piece, texts, &twoPoints);
      if (answer == 1) return 1;
      if (answer == 2) continue;
      // A name and a quantity are required; the category and the annotation may stay empty. The
      // panel comes back with the entries kept.
      if (texts[0][0] == 0 || texts[2][0] == 0) {
        const bool noName = texts[0][0] == 0;
        if (kind.tiip)
          Notice(ExchangeLine(kind.missing, noName ? 1 : 2), ExchangeLine(kind.missing, 3));
        else
          Notice(ExchangeLine(kind.missing, noName ? 1 : 3),
                 ExchangeLine(kind.missing, noName ? 2 : 4));
        continue;
      }
      for (int k = 0; k < 4; ++k) {
        DxfTextCopy(f.texts[k], texts[k]);
        DxfTextCopy(w.pieceTexts[k], texts[k]);
      }
      std::vector<PointF> points;
      if (kind.tiip) {
        // The block texts stand at the first reference point: the box
        // centre unless a point is clicked.
        if (p.referenceMode != kReferenceOne) break;
        // Without a point the panel is shown again, so leaving the point entry does not cancel the
        // command.
        if (!PointsAsk("ae_binfo4", &points, 1)) continue;
        f.reference[0] = points[0].x;
        f.reference[1] = points[0].y;
        break;
      }
      // Old points are cleared before asking, so the piece counts as having no reference until a
      // new point is given.
      std::fill(std::begin(f.reference), std::end(f.reference), kDxfUnset);
      const bool two = p.referenceMode == kReferenceTwo && twoPoints != 0;
      if (!PointsAsk(two ? "ae_binfo5" : "ae_binfo4", &points, two ? int16_t{-2} : int16_t{1}))
        continue;
      // One point fills both ends. Their middle is then the point itself, and AamaReferenceLine
      // takes its upright case.
      f.reference[0] = f.reference[2] = points[0].x;
      f.reference[1] = f.reference[3] = points[0].y;
      // With a single point given in two-point mode, the second end keeps the first point's
      // values.
      if (two && points.size() > 1) {
        f.reference[2] = points[1].x;
        f.reference[3] = points[1].y;
      }
      break;
    }
  }
  return 0;
}

}  // namespace

bool AamaReferenceLine(const DxfPieceFrame& f, PointF* from, PointF* to) {
  if (std::fabs(f.reference[0] - kDxfUnset) < 0.001f) return false;
  const PointF p{f.reference[0], f.reference[1]}, q{f.reference[2], f.reference[3]};
  const PointF m{(p.x + q.x) / 2, (p.y + q.y) / 2};
  const float dx = p.x - q.x, dy = p.y - q.y;
  const float distance = std::hypot(dx, dy);
  float a = 0, b = 0;
  // a and b are the whole extents in x and y, and half of each goes to either side of the middle.
  // A slope ratio above 0.5 is turned to 45 degrees, anything flatter is laid along the longer
  // axis. Points (6, 0) and (0, 4) have ratio 0.67 and distance 7.21, capped at 5, so the line
  // runs from about (4.77, 0.23) to (1.23, 3.77). Points 8 apart in x and 2 in y give a level line
  // of length 5.
  if (distance >= 0.001f) {
    const float ax = std::fabs(dx), ay = std::fabs(dy);
    if (ax > ay) {
      if (ay / ax > 0.5f)
        a = b = std::min(distance, kReferenceMax) / kDiagonal;
      else
        a = std::min(ax, kReferenceMax);
    } else {
      if (ax / ay > 0.5f)
        a = b = std::min(distance, kReferenceMax) / kDiagonal;
      else
        b = std::min(ay, kReferenceMax);
    }
    // The extents were worked out from absolute values, so the signs are put back here; without
    // them a falling line would come out rising.
    a = std::copysign(a, dx);
    b = std::copysign(b, dy);
  } else {
    b = std::min(f.box[3] - f.box[1], kReferenceMax);
  }
  *from = {m.x + a / 2, m.y + b / 2};
  *to = {m.x - a / 2, m.y - b / 2};
  return true;
}

int16_t AamaPieceInfoRun(DxfExportWork& w) { return PieceInfoRun(kAamaInfo, w); }
int16_t TiipPieceInfoRun(DxfExportWork& w) { return PieceInfoRun(kTiipInfo, w); }

// The number and the block count start from zero for the file. The order of the sections matters:
// the tables define what the blocks use, and the blocks leave the records for the INSERTs.
void AamaFileWrite(ExportRun& run) {
  run.rule = 0;
  Exchange().blockCount = 0;
  AamaHeaderWrite();
  AamaTablesWrite();
  DxfBlocksSectionWrite(run, "ae_block1", BlockWrite);
  EntitiesWrite(run);
  DxfEofWrite();
}

int16_t AamaExportRun(int16_t all) {
  return DxfExportCommandRun(kVariantAama, all, AamaPieceInfoRun, AamaFileWrite, kLabel);
}

int16_t DxfExportCommandRun(int16_t variant, int16_t all, int16_t (*pieceInfo)(DxfExportWork& w),
                            void (*fileWrite)(ExportRun& run), const char* label) {
  DxfExchangeReset(kResetAll);
  // The working options of the form and the piece panel, and the piece
  // tables of the whole file, handed from the collection to the writers.
  ExportRun run;
  // The variant is set before the parameter screen, which receives the same work record.
  run.work.variant = variant;
  // No piece is marked.
  if (DxfExportAreaRun(all, 0) == 0) return 0;
  // A cancel up to here returns without the cleanup below, since neither the temporary file nor
  // the work file has been opened yet.
  if (DxfExportParamScreen(run.work) != 0) return 0;
  if (pieceInfo(run.work) != 0) return 0;
  const std::string temp = platform::NativePath(kDxfTempName);
  // Every way out: the work files gone, the check texts of the pieces taken
  // out of the drawing again, the views drawn anew.
  auto end = [&] {
    DxfExportWorkFile(run, kWorkClose, 0);
    DxfErrorTextsRemove(run);
    DxfExportCollectReset(run);
    display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  };
  // The writer is closed before the file is removed, because Windows does not normally delete a
  // file that is still open. The user sees the reason before the cleanup and redraw.
  auto stop = [&](const char* key) {
    DxfWriterClose();
    platform::FileRemove(temp);
    Notice(ExchangeLine(key, 1), ExchangeLine(key, 2));
    end();
  };
  if (DxfWriterOpen(temp.c_str()) != 0) {
    stop("dxf_exfile2");
    return 0;
  }
  if (DxfExportWorkFile(run, kWorkCreate, 0) != 0) {
    stop("dxf_exfile3");
    return 0;
  }
  fileWrite(run);
  // A file without a piece is no export: said, and no file (an existing
  // target stays as it was).
  if (Exchange().blockCount == 0) {
    stop("de_file3");
    return 0;
  }
  // The close is checked as well, so a file that could not be finished does not reach the target.
  // Only after it succeeds is the temporary file put in its place.
  if (DxfWriterClose() != 0) {
    stop("dxf_exfile2");
    return 0;
  }
  DxfExportFilePlace(label, run.work);
  end();
  return 0;
}

}  // namespace exchange
