// Value labels (element kind 4): graded measurement values drawn beside the
// vertices of a short guide polyline, or as a table at its first point. The
// stored form is decoded into one working copy with every count bounded
// before it indexes a table; the values per size come from the grading
// subsystem each time the label is drawn.
//
// The cut-line display switch, the display option and the size-difference
// rows come from the grading module's registered label settings
// (display/input/operation_services.h), the size range and names from
// files/size_settings.h.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/views/view.h"
#include "files/size_settings.h"
#include "geometry/units.h"
#include "display/input/operation_services.h"
#include "display/input/input_state.h"
#include "display/input/rubber_band_modes.h"
#include "display/draw/segment_batch.h"
#include "display/draw/text_element.h"
#include "store/elements/element_records.h"

namespace display {
inline namespace draw {

namespace {

using geometry::PointF;

constexpr int kHead = 6;  // shorts before the row points
constexpr float kZeroValue = 0.00001f;
constexpr int kSizeNameWidth = 6;
// An amount is shown as "%7.3f": at least 7 characters, 3 decimals.
constexpr int kNumberWidth = 7;
constexpr int kNumberDecimals = 3;

// The size-difference rows the labels print from.
float gDifference[kLabelRowsMax][kLabelValuesMax];

int16_t Bounded(int16_t v, int16_t hi) { return std::clamp<int16_t>(v, 0, hi); }

std::string SizeName(int s) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  if (s < 1 || s > 100) return std::string();
  std::string name(t.names[s - 1], kSizeNameWidth);
  const size_t nul = name.find('\0');
  if (nul != std::string::npos) name.resize(nul);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

bool SizeInRange(int s) {
  const files::SizeCodeTable& t = files::SizeCodeTableCurrent();
  return s >= t.first && s <= t.last;
}

std::string Number(float v) {
  char text[32];
  ValueNumberFormat(v, text);
  return text;
}

std::string RowText(const ValueLabel& l, int r) {
  return std::string(l.rowText[r], l.rowTextLength[r]);
}

void Line(double x, double y, int16_t h, int16_t v, int16_t height, const std::string& text) {
  if (DrawModeGet() != 0 || GradingCutShown() == 0) return;
  ViewLabelDraw(ViewWindowOfCurrentSlot(), static_cast<float>(x), static_cast<float>(y), h, v,
                height, text.data(), static_cast<int16_t>(std::min<size_t>(text.size(), 255)),
                DrawAttrsCurrent().colour);
}

// The table of kinds 4 and 5 at the first point.
void TableDraw(const ValueLabel& l, double p, int16_t height) {
  const int16_t option = GradingDiffOption();
  double x = l.points[0].x + 0.2 * p, y = l.points[0].y - 0.2 * p;
  bool drawn = false;
  for (int s = 1; s <= l.valuesPerRow; ++s) {
    if (!SizeInRange(s)) continue;
    std::string part[2];
    int state[2];
    for (int r = 0; r < 2; ++r) {
      const bool asNumber = l.rowFlag[r] == 0 || option > 1;
      part[r] = asNumber ? Number(gDifference[r][s - 1]) : RowText(l, r);
      if (option == 3 && l.rowFlag[r] != 0) part[r] += (r == 0 ? ":" : ",") + RowText(l, r);
      state[r] = std::fabs(l.values[r][s - 1]) <= kZeroValue ? 0 : asNumber ? 2 : 1;
    }
    const std::string body = part[0] + "/" + part[1];
    const std::string named = SizeName(s) + ":" + body;
    if (state[0] == 0 && state[1] == 0) continue;
    if ((state[0] == 1 && state[1] == 0) || (state[0] == 0 && state[1] == 1)) {
      if (s != l.valuesPerRow || drawn) continue;
      Line(x, y, 1, 3, height, body);
    } else if (state[0] == 1 && state[1] == 1) {
      Line(x, y, 1, 3, height, body);
      break;
    } else {
      Line(x, y, 1, 3, height, named);
    }
    drawn = true;
    y -= p;
  }
  if (GradingCutShown() != 0 && l.number != 0 && DrawModeGet() == 0) {
    char text[16];
    const int n = std::snprintf(text, sizeof text, "%d", l.number);
    const int16_t h = static_cast<int16_t>(std::trunc(12 * ScreenMetricsCurrent().interfaceScale));
    ViewLabelDraw(ViewWindowOfCurrentSlot(), l.points[0].x, l.points[0].y, 3, 1, h, text,
                  static_cast<int16_t>(n), DrawAttrsCurrent().colour);
  }
}

// The list of kinds 1 to 3 beside the row's point.
void ListDraw(const ValueLabel& l, int r, double p, int16_t height) {
  const int16_t option = GradingDiffOption();
  std::string lines[kLabelValuesMax];
  int k = 0;
  int w = 9;
  if (l.rowFlag[r] != 0 && option < 2) {
    lines[k++] = RowText(l, r);
    w = l.rowTextLength[r] + 2;
  } else {
    for (int s = 1; s <= l.valuesPerRow; ++s) {
      const float v = l.values[r][s - 1];
      if (std::fabs(v - kNoValue) < 0.001f || std::fabs(v) <= kZeroValue || !SizeInRange(s))
        continue;
      std::string line = SizeName(s) + ":" + Number(gDifference[r][s - 1]);
      if (l.rowFlag[r] != 0 && option == 3) line += ":" + RowText(l, r);
      lines[k++] = line;
    }
  }
  if (k == 0) return;
  const int a = std::clamp<int>(l.rowPoint[r], 1, l.pointCount) - 1;
  const PointF pa = l.points[a];
  PointF pb = pa;
  if (l.pointCount > 1 && a == 0)
    pb = l.points[1];
  else if (l.pointCount > 1 && a == l.pointCount - 1)
    pb = l.points[l.pointCount - 2];
  const double dx = pb.x - pa.x, dy = pb.y - pa.y;
  double x = 0, y = 0;
  if (std::fabs(dx - dy) < 0.0001) {
    x = pa.x + 0.5 * p;
    y = pa.y + p * (k / 2 - 0.5);
  } else if (std::fabs(dy) >= std::fabs(dx)) {
    y = dy > 0 ? pa.y - p : pa.y + k * p;
    x = pa.x + 0.5 * p;
  } else {
    x = dx > 0 ? pa.x - p * 0.3 * w : pa.x + p * 0.4 * w;
    y = pa.y + (k - 1) * p * 0.5;
  }
  for (int i = 0; i < k; ++i, y -= p) Line(x, y, 2, 2, height, lines[i]);
}

// ---- the lines of labels drawn before ----
//
// A redraw draws every label's lines again, up to a hundred a row, and
// building each line's text and finding its kept strokes cost far more than
// its pixels. What a row's lines fill depends on the decoded label (formula
// rows worked out), the amounts as shown, the display option, the size range
// and names, the colour, window and heights, and the frame the texts are
// kept in (TextLabelFrameStamp): a label of the same key fills the pixels
// its rows' lines filled the first time, one fill a row. The keys, rows and
// pixel spans of all labels lie in three blocks, let go together.

struct KeptRow {
  int16_t colour = 0;
  int16_t style = -1;  // -1: the row drew no line
  size_t spansAt = 0;
  size_t spanCount = 0;
};

struct KeptLines {
  size_t keyAt = 0;
  size_t keyLength = 0;
  size_t rowsAt = 0;
  size_t rowCount = 0;
};

// Past these (some 24 MB of spans, 8 MB of keys) everything kept is let go.
constexpr size_t kKeptSpansMax = size_t{1} << 22;
constexpr size_t kKeptKeyBytesMax = size_t{1} << 23;

struct KeptLabels {
  uint64_t stamp = 0;  // the text frame everything kept was drawn in
  std::vector<char> keys;
  std::vector<KeptRow> rows;
  std::vector<platform::ui::PixelSpan> spans;
  std::vector<KeptLines> labels;
  std::unordered_map<uint64_t, size_t> byHash;
  std::vector<char> key;  // the key of the label being drawn, its room kept
  void Clear() {
    keys.clear();
    rows.clear();
    spans.clear();
    labels.clear();
    byHash.clear();
  }
};

KeptLabels& Kept() {
  static KeptLabels kept;
  return kept;
}

template <class T>
void KeyPut(std::vector<char>& key, const T* values, size_t count) {
  const char* bytes = reinterpret_cast<const char*>(values);
  key.insert(key.end(), bytes, bytes + count * sizeof(T));
}

uint64_t KeyHash(const std::vector<char>& key) {
  uint64_t h = 14695981039346656037ull;
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, key.data() + i, sizeof word);
    h = (h ^ word) * 1099511628211ull;
  }
  for (; i < key.size(); ++i) h = (h ^ static_cast<uint8_t>(key[i])) * 1099511628211ull;
  return h ^ (h >> 29);
}

// Everything the lines of the label's rows are drawn from, beside the text
// frame.
void LabelKeyMake(std::vector<char>& key, const ValueLabel& l, int16_t rowFilter, double p,
                  int16_t height, double scale) {
  key.clear();
  const ViewTable& t = ViewTableCurrent();
  const files::SizeCodeTable& sizes = files::SizeCodeTableCurrent();
  const int m = std::clamp<int>(l.valuesPerRow, 0, kLabelValuesMax);
  const int16_t head[] = {rowFilter,
                          ViewWindowOfCurrentSlot(),
                          DrawAttrsCurrent().colour,
                          height,
                          GradingDiffOption(),
                          GradingCutShown(),
                          sizes.first,
                          sizes.last,
                          l.kind,
                          l.number,
                          l.pointCount,
                          l.rowCount,
                          l.valuesPerRow};
  KeyPut(key, head, std::size(head));
  const double reals[] = {p, scale, ScreenMetricsCurrent().interfaceScale};
  KeyPut(key, reals, std::size(reals));
  KeyPut(key, &t.world[std::clamp<int16_t>(t.currentSlot, 1, kViewSlotMax)], 1);
  KeyPut(key, &sizes.names[0][0], static_cast<size_t>(kSizeNameWidth * m));
  KeyPut(key, l.points, static_cast<size_t>(std::clamp<int>(l.pointCount, 0, kLabelPointsMax)));
  // A table reads its first two rows whatever the row count.
  const int rows =
      std::clamp<int>(std::max<int>(l.rowCount, l.kind >= 4 ? 2 : 0), 0, kLabelRowsMax);
  for (int r = 0; r < rows; ++r) {
    const int16_t length = std::clamp<int16_t>(l.rowTextLength[r], 0, kLabelTextMax);
    const int16_t row[] = {l.rowPoint[r], l.rowFlag[r], length};
    KeyPut(key, row, std::size(row));
    KeyPut(key, l.rowText[r], static_cast<size_t>(length));
    KeyPut(key, l.values[r], static_cast<size_t>(m));
    KeyPut(key, gDifference[r], static_cast<size_t>(m));
  }
}

// A label's rows' lines filled from what was kept of them, or drawn (by the
// caller, between Begin and End) and kept.
class LabelLines {
 public:
  LabelLines(const ValueLabel& l, int16_t rowFilter, double p, int16_t height, double scale) {
    if (GradingCutShown() == 0 || DrawModeGet() != 0) return;
    const uint64_t stamp = TextLabelFrameStamp();
    if (stamp == 0) return;
    KeptLabels& kept = Kept();
    if (kept.stamp != stamp) {
      kept.Clear();
      kept.stamp = stamp;
    }
    LabelKeyMake(kept.key, l, rowFilter, p, height, scale);
    hash_ = KeyHash(kept.key);
    const auto known = kept.byHash.find(hash_);
    if (known != kept.byHash.end()) {
      const KeptLines& k = kept.labels[known->second];
      if (k.keyLength == kept.key.size() &&
          std::memcmp(kept.keys.data() + k.keyAt, kept.key.data(), k.keyLength) == 0) {
        mode_ = Mode::kFill;
        label_ = known->second;
        return;
      }
    }
    if (kept.spans.size() > kKeptSpansMax || kept.keys.size() > kKeptKeyBytesMax) kept.Clear();
    mode_ = Mode::kKeep;
    rowsAt_ = kept.rows.size();
    spansAt_ = kept.spans.size();
  }

  // Fills the next row's lines as kept; false when the caller draws them.
  bool Filled() {
    if (mode_ != Mode::kFill) return false;
    const KeptLabels& kept = Kept();
    const KeptLines& k = kept.labels[label_];
    if (next_ >= k.rowCount) {
      mode_ = Mode::kNone;
      return false;
    }
    const KeptRow row = kept.rows[k.rowsAt + next_++];
    if (row.style < 0) return true;
    // As the texts' drawing does: the batches before it drawn first.
    PenRunsGather(false);
    RubberBandMode(kBatchHoldElement);
    const bool filled =
        SpanGatherFill(row.colour, row.style, kept.spans.data() + row.spansAt, row.spanCount);
    RubberBandErase(kBatchHoldElement);
    // Nothing was drawn (calls logged, no window): the rest is drawn.
    if (!filled) mode_ = Mode::kNone;
    return filled;
  }

  void Begin() {
    if (mode_ != Mode::kKeep) return;
    gather_ = SpanGather{};
    gather_.spans = &Kept().spans;
    rowSpansAt_ = Kept().spans.size();
    TextLabelSpansGather(&gather_);
  }

  void End() {
    if (mode_ != Mode::kKeep) return;
    TextLabelSpansGather(nullptr);
    KeptLabels& kept = Kept();
    if (gather_.spoilt) {
      Abandon();
      return;
    }
    kept.rows.push_back(
        KeptRow{gather_.colour, gather_.style, rowSpansAt_, kept.spans.size() - rowSpansAt_});
  }

  void Finish() {
    if (mode_ != Mode::kKeep) return;
    KeptLabels& kept = Kept();
    // Drawn in another frame than the one looked up in.
    if (TextLabelFrameStamp() != kept.stamp) {
      Abandon();
      return;
    }
    kept.labels.push_back(
        KeptLines{kept.keys.size(), kept.key.size(), rowsAt_, kept.rows.size() - rowsAt_});
    kept.keys.insert(kept.keys.end(), kept.key.begin(), kept.key.end());
    kept.byHash[hash_] = kept.labels.size() - 1;
  }

 private:
  void Abandon() {
    KeptLabels& kept = Kept();
    kept.rows.resize(rowsAt_);
    kept.spans.resize(spansAt_);
    mode_ = Mode::kNone;
  }

  enum class Mode { kNone, kFill, kKeep };
  Mode mode_ = Mode::kNone;
  uint64_t hash_ = 0;
  size_t label_ = 0, next_ = 0;                       // filling: the label and its next row
  size_t rowsAt_ = 0, spansAt_ = 0, rowSpansAt_ = 0;  // keeping: where its rows and spans begin
  SpanGather gather_;
};

}  // namespace

int16_t ValueLabelDecode(int16_t mode, float* data, int16_t* record, ValueLabel* label) {
  // Mode 3 only measures and may be called without a label to fill.
  ValueLabel scratch;
  ValueLabel& l = label != nullptr ? *label : scratch;
  if (mode == 1) {
    l = ValueLabel{};
    if (ValueLabelDamaged(record)) return kLabelDamaged;
    const int16_t p = Bounded(record[0], kLabelPointsMax);
    const int16_t n = Bounded(record[4], kLabelRowsMax);
    const int16_t m = Bounded(record[5], kLabelValuesMax);
    l.pointCount = p;
    l.kind = record[1];
    l.reserved = record[2];
    l.number = record[3];
    l.valuesPerRow = m;
    const char* texts = reinterpret_cast<const char*>(record + kHead + 3 * n);
    int at = 0;
    for (int r = 0; r < n; ++r) {
      l.rowPoint[r] = record[kHead + r];
      l.rowFlag[r] = record[kHead + n + r];
      const int16_t stored = std::max<int16_t>(record[kHead + 2 * n + r], 0);
      // The texts lie inside the record buffer the store hands over; a length
      // that would leave it reads nothing.
      const int room = store::kElementAuxBytes - 2 * (kHead + 3 * n) - at;
      l.rowTextLength[r] = static_cast<int16_t>(
          std::clamp<int>(std::min<int>(stored, kLabelTextMax), 0, std::max(room, 0)));
      std::memcpy(l.rowText[r], texts + at, static_cast<size_t>(l.rowTextLength[r]));
      at += stored;
    }
    for (int i = 0; i < p; ++i) l.points[i] = PointF{data[2 * i], data[2 * i + 1]};
    for (int r = 0; r < n; ++r)
      for (int s = 0; s < m; ++s) l.values[r][s] = data[2 * p + r * m + s];
    // A table label always has its second row, even when stored with one.
    l.rowCount = (l.kind == 4 && n == 1) ? 2 : n;
    return 0;
  }
  if (mode == 2) {
    const int16_t p = Bounded(l.pointCount, kLabelPointsMax);
    const int16_t n = Bounded(l.rowCount, kLabelRowsMax);
    const int16_t m = Bounded(l.valuesPerRow, kLabelValuesMax);
    record[0] = p;
    record[1] = l.kind;
    record[2] = l.reserved;
    record[3] = l.number;
    record[4] = n;
    record[5] = m;
    char* texts = reinterpret_cast<char*>(record + kHead + 3 * n);
    int at = 0;
    for (int r = 0; r < n; ++r) {
      const int16_t len = Bounded(l.rowTextLength[r], kLabelTextMax);
      record[kHead + r] = l.rowPoint[r];
      record[kHead + n + r] = l.rowFlag[r];
      record[kHead + 2 * n + r] = len;
      std::memcpy(texts + at, l.rowText[r], static_cast<size_t>(len));
      at += len;
    }
    for (int i = 0; i < p; ++i) {
      data[2 * i] = l.points[i].x;
      data[2 * i + 1] = l.points[i].y;
    }
    for (int r = 0; r < n; ++r)
      for (int s = 0; s < m; ++s) data[2 * p + r * m + s] = l.values[r][s];
    return 0;
  }
  if (mode == 3) {
    const int p = Bounded(record[0], kLabelPointsMax);
    const int n = Bounded(record[4], kLabelRowsMax);
    const int m = Bounded(record[5], kLabelValuesMax);
    int texts = 0;
    for (int r = 0; r < n; ++r) texts += Bounded(record[kHead + 2 * n + r], kLabelTextMax);
    return static_cast<int16_t>((12 + 6 * n + texts) + (8 * p + 4 * n * m));
  }
  return 0;
}

bool ValueLabelDamaged(const int16_t* record) {
  const int16_t p = record[0], type = record[1], n = record[4], m = record[5];
  if (type < 1 || type > 5 || p < 1 || p > kLabelPointsMax || n < 0 || n > kLabelRowsMax || m < 0 ||
      m > kLabelValuesMax)
    return true;
  // A table (kinds 4 and 5) keys its x and y rows 1 and 2 whatever its
  // point count.
  const int16_t keyMax = type >= 4 ? std::max<int16_t>(p, 2) : p;
  for (int r = 0; r < n; ++r) {
    const int16_t key = record[kHead + r], length = record[kHead + 2 * n + r];
    if (key < 1 || key > keyMax || length < 0 || length > kLabelTextMax) return true;
  }
  return false;
}

namespace {

// The texts of the amounts formatted last, by the bits of the value: a
// redraw formats every amount of every grading mark, mostly the same few
// differences again and again.
struct FormattedNumber {
  uint32_t bits = 0;
  int16_t length = -1;  // -1: empty
  char text[32] = {};
};
constexpr uint32_t kFormattedSlots = 1024;
FormattedNumber gFormatted[kFormattedSlots];

int16_t NumberFormatted(float value, char* out);

}  // namespace

int16_t ValueNumberFormat(float value, char* out) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  FormattedNumber& slot = gFormatted[(bits ^ (bits >> 13) ^ (bits >> 22)) % kFormattedSlots];
  if (slot.length < 0 || slot.bits != bits) {
    slot.length = NumberFormatted(value, slot.text);
    slot.bits = bits;
  }
  std::memcpy(out, slot.text, static_cast<size_t>(slot.length) + 1);
  return slot.length;
}

namespace {

int16_t NumberFormatted(float value, char* out) {
  // "%7.3f" into 32 bytes (a longer text cut to 31 characters), written with
  // to_chars: the digits are the same exact decimal rounding printf gives.
  char digits[64];
  const std::to_chars_result r =
      std::to_chars(digits, digits + sizeof digits, static_cast<double>(value),
                    std::chars_format::fixed, kNumberDecimals);
  const int written = r.ec == std::errc() ? static_cast<int>(r.ptr - digits) : 0;
  const int pad = std::max(0, kNumberWidth - written);
  int len = std::min(pad + written, 31);
  std::memset(out, ' ', static_cast<size_t>(std::min(pad, len)));
  if (len > pad) std::memcpy(out + pad, digits, static_cast<size_t>(len - pad));
  out[len] = '\0';
  for (int dropped = 0; dropped < 2 && len >= 3 && out[len - 1] == '0'; ++dropped)
    out[--len] = '\0';
  return static_cast<int16_t>(len);
}

}  // namespace

int16_t ValueLabelDraw(int16_t rowFilter, const float* data, const int16_t* record) {
  DrawAttrs& attrs = DrawAttrsCurrent();
  const int16_t savedPen = attrs.penKind, savedColour = attrs.colour;
  const bool cut = GradingCutShown() != 0;
  ValueLabel l;
  if (ValueLabelDecode(1, const_cast<float*>(data), const_cast<int16_t*>(record), &l) != 0)
    return kTestOutside;
  if (l.kind < 1 || l.kind > 5) return kTestOutside;
  // The values per size; formula rows are worked out by the grading
  // subsystem (in this copy only).
  GradingFormulaValues(l);
  ValueLabelDisplayValues(l, gDifference);
  static const int16_t kKindColour[6] = {0, 2, 5, 6, 4, 4};
  const bool kindColour = savedColour == 1;
  const int16_t labelColour = kindColour ? kKindColour[l.kind] : savedColour;
  attrs.colour = labelColour;
  int16_t result = kTestOutside;
  if (rowFilter == 0) {
    if (l.kind <= 4) {
      const int16_t count[1] = {l.pointCount};
      const int16_t r = PolylineDraw(l.points, count);
      if (r < kTestOutside) result = r;
      if (cut) {
        attrs.penKind = 5;
        if (kindColour) attrs.colour = 6;
        for (int i = 0; i < l.pointCount; ++i) {
          bool rowPoint = false;
          for (int row = 0; row < l.rowCount; ++row)
            rowPoint = rowPoint || l.rowPoint[row] == i + 1;
          if (!rowPoint) PointMarkDraw(l.points[i]);
        }
      }
    } else {
      attrs.penKind = 10;
      const int16_t r = PointMarkDraw(l.points[0]);
      if (r < kTestOutside) result = r;
    }
  }
  attrs.colour = labelColour;
  const double p = 1.2 * geometry::UnitFactor();
  const double scale =
      ViewTableCurrent()
          .scale[std::clamp<int16_t>(ViewTableCurrent().currentSlot, 1, kViewSlotMax)];
  const int16_t h =
      scale > 0 ? static_cast<int16_t>(std::clamp(std::trunc(p * 0.7 / scale), 0.0, 32000.0)) : 0;
  // A label stored without points has nowhere to show its rows.
  const int rows = l.pointCount > 0 ? l.rowCount : 0;
  LabelLines lines(l, rowFilter, p, h, scale);
  for (int r = 0; r < rows; ++r) {
    if (rowFilter != 0 && l.rowPoint[r] != rowFilter) continue;
    if (cut && l.rowPoint[r] >= 1 && l.rowPoint[r] <= l.pointCount) {
      attrs.penKind = 10;
      PointMarkDraw(l.points[l.rowPoint[r] - 1]);
    }
    if (!lines.Filled()) {
      lines.Begin();
      if (l.kind >= 4)
        TableDraw(l, p, h);
      else
        ListDraw(l, r, p, h);
      lines.End();
    }
    if (l.kind >= 4) break;
  }
  lines.Finish();
  attrs.colour = savedColour;
  attrs.penKind = savedPen;
  return rowFilter == 0 ? result : kTestOutside;
}

int16_t ValueLabelCutDisplay() { return GradingCutShown(); }

void ValueLabelDisplayValues(const ValueLabel& l, float rows[kLabelRowsMax][kLabelValuesMax]) {
  for (int r = 0; r < kLabelRowsMax; ++r) std::fill(rows[r], rows[r] + kLabelValuesMax, kNoValue);
  if (l.kind <= 3) {
    for (int r = 0; r < kLabelRowsMax; ++r) GradingDiffRow(l.kind, l.values[r], rows[r]);
  } else {
    GradingDiffRow(l.kind, &l.values[0][0], &rows[0][0]);
  }
}

}  // namespace draw
}  // namespace display
