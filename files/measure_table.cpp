// Measurement tables; see measure_table.h.
#include "files/measure_table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "files/device_settings.h"
#include "files/typed_text.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "platform/encoding.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "store/files/par_file_modes.h"
#include "store/operation_input.h"

namespace files {

using geometry::PointF;

namespace {

// Lets a user define tables of named inputs and results worked out from them, and places the
// filled tables in the drawing as texts and lines. MeasureTableRun reads the table file and goes
// on to editing or making. Editing loops over two forms and runs MeasureTableCheck before saving,
// because the check sets the inputUsed flags and label lengths that go into the file; making
// relies on these to ask for the inputs and show the results, and then hands the rows to
// MeasureTablePlace. Forms and drawing go through the shared hooks; one that is unset is skipped.
constexpr int kSlot = 80;
constexpr int kFormChoices = 46;
constexpr int kChoiceButtons = kFormChoices - 1;  // the 46th choice
// The switch value of a result left out; any other value counts as on.
constexpr int16_t kOff = 2;
// Offsets of the file's fields.
constexpr int kAtKinds = 720, kAtUsed = 756, kAtSwitch = 792, kAtLabels = 828,
              kAtLabelLengths = 1188, kAtResultKinds = 1224, kAtRefs = 1260, kAtFactors = 1404;

MeasureTableHooks hooks;

// Picked elements at the most for a pick input.
constexpr int16_t kPicksMax = 100;

std::string Line(const char* key, int line) {
  char lines[4][kSlot] = {};
  messages::MessageLinesGet(messages::kCategoryFiles, key, lines, kSlot);
  const int i = std::clamp(line, 0, 3);
  return std::string(lines[i], strnlen(lines[i], kSlot));
}

// The bytes of a fixed text up to its last non-zero byte.
std::string FieldText(const char* text, size_t size) {
  size_t n = size;
  while (n > 0 && text[n - 1] == 0) --n;
  return std::string(text, n);
}

// A form field read back: up to its last non-zero, non-blank byte, at most
// the given bytes.
std::string SlotText(const char* slot, size_t most) {
  std::string s = FieldText(slot, kSlot);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  if (s.size() > most) s.resize(most);
  return s;
}

// A text of 80 bytes or more fills the slot without a terminating zero, so slots are read back by
// size.
void SlotFill(char* slot, const std::string& text, char fill) {
  std::memset(slot, fill, kSlot);
  std::memcpy(slot, text.data(), std::min(text.size(), size_t(kSlot)));
}

void FieldSet(char* field, size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size));
}

// A reference as typed: its whole number when it lies within lo..hi, -1
// otherwise (also for values no whole number holds).
int Reference(float value, int lo, int hi) {
  // The cast drops the fraction, so the bounds lie one further out: with 0 to 18, both 18.9 and 18
  // give 18, -0.5 gives 0 and 19 gives -1. The range is tested first because casting a value that
  // no int holds is undefined.
  if (!std::isfinite(value) || value <= float(lo) - 1.0f || value >= float(hi) + 1.0f) return -1;
  return static_cast<int>(value);
}

// The two ends a result of kinds 1 to 3 measures between; false when its
// inputs give none.
bool EndsOf(const MeasureTable& t, int i, const std::vector<MeasureInput>& inputs, PointF& a,
            PointF& b) {
  // References count inputs from 1, and 0 means none. Either two point inputs give the ends, or
  // one pick input gives both of them, in which case a second reference is not looked at.
  const int r1 = Reference(t.refs[i][0], 0, kMeasureItems);
  const int r2 = Reference(t.refs[i][1], 0, kMeasureItems);
  const int first = r1 > 0 ? r1 : r2;
  if (first < 1 || size_t(first) > inputs.size()) return false;
  const int16_t kind = t.inputKinds[first - 1];
  if (kind == 1 && r1 > 0 && r2 > 0 && size_t(r2) <= inputs.size()) {
    a = inputs[size_t(r1 - 1)].point;
    b = inputs[size_t(r2 - 1)].point;
    return true;
  }
  if (kind != 2) return false;
  const store::ValueHandle el = store::ValueListItems(inputs[size_t(first - 1)].picked, 1, 1);
  if (store::ValueIsEmpty(el)) return false;
  const store::ValueHandle near = geometry::ValuePickPoint(el);
  return geometry::ValuePointGet(geometry::ElementPointAlong(el, 0.0f, near), a) &&
         geometry::ValuePointGet(geometry::ElementPointAlong(el, geometry::ValueLength(el), near),
                                 b);
}

}  // namespace

MeasureTable MeasureTableNew() {
  MeasureTable t;
  // The switches start at on, and the factors at 1, since a factor of 0 would turn each measured
  // result into 0.
  std::fill(std::begin(t.resultSwitch), std::end(t.resultSwitch), int16_t(1));
  std::fill(std::begin(t.factors), std::end(t.factors), 1.0f);
  return t;
}

namespace {

// The table file: input names at 0, then one column per field, each
// holding all the items.
template <typename Io, typename T>
void TableFields(Io&& io, T& t) {
  // One field list serves reading and writing, so the two cannot drift apart. Each column has to
  // end where the next begins: 18 kinds of two bytes from 720 reach 756, where the used flags
  // start.
  io.Bytes(0, &t.inputNames[0][0], sizeof t.inputNames);
  io.Shorts(kAtKinds, t.inputKinds, kMeasureItems);
  io.Shorts(kAtUsed, t.inputUsed, kMeasureItems);
  io.Shorts(kAtSwitch, t.resultSwitch, kMeasureItems);
  io.Bytes(kAtLabels, &t.labels[0][0], sizeof t.labels);
  io.Shorts(kAtLabelLengths, t.labelLengths, kMeasureItems);
  io.Shorts(kAtResultKinds, t.resultKinds, kMeasureItems);
  io.Floats(kAtRefs, &t.refs[0][0], 2 * kMeasureItems);
  io.Floats(kAtFactors, t.factors, kMeasureItems);
}

}  // namespace

std::vector<uint8_t> MeasureTableBytes(const MeasureTable& t) {
  std::vector<uint8_t> b(kMeasureFileBytes, 0);
  TableFields(store::LeFieldWriter{b.data()}, t);
  return b;
}

MeasureTable MeasureTableFromBytes(const uint8_t* b) {
  MeasureTable t;
  TableFields(store::LeFieldReader{b}, t);
  return t;
}

std::string MeasureTablePath(const std::string& name) {
  std::string stem = name.substr(0, std::min(name.size(), size_t(kMeasureTableNameMax)));
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  // Checked after the cut and the trimming, as these can leave nothing over. A stem with a folder,
  // drive or wildcard character, or with two dots in a row, is refused with an empty path, which
  // callers have to test for.
  if (stem.empty() || stem.find_first_of("/\\:*?") != std::string::npos ||
      stem.find("..") != std::string::npos)
    return "";
  char path[store::kPathMax] = {};
  store::PathBuild(("#" + stem).c_str(), DataFolder().c_str(), ".hyo", path);
  return path;
}

int16_t MeasureTableRead(const std::string& path, MeasureTable& table) {
  uint8_t bytes[kMeasureFileBytes] = {};
  // The length is handed over in units of four bytes. The caller's table is replaced after a
  // successful read and keeps its contents when 1 is returned.
  if (store::ParFileReadWrite(store::kParRead, path.c_str(), bytes, kMeasureFileBytes / 4, nullptr,
                              0, 0, nullptr, 0) != 0)
    return 1;
  table = MeasureTableFromBytes(bytes);
  return 0;
}

int16_t MeasureTableWrite(const std::string& path, const MeasureTable& table) {
  std::vector<uint8_t> bytes = MeasureTableBytes(table);
  return store::ParFileReadWrite(store::kParWrite, path.c_str(), bytes.data(),
                                 kMeasureFileBytes / 4, nullptr, 0, 0, nullptr, 0);
}

// Returns 0, or the number, from 1, of the first result whose kind or inputs do not fit. The used
// flags are rebuilt on the way, so after a failure they cover just the results before it and must
// not be saved.
int MeasureTableCheck(MeasureTable& t) {
  std::fill(std::begin(t.inputUsed), std::end(t.inputUsed), int16_t(0));
  auto named = [&](int input) {
    const char* name = t.inputNames[input - 1];
    return std::any_of(name, name + 20, [](char c) { return c != 0; });
  };
  for (int i = 0; i < kMeasureItems; ++i) {
    t.labelLengths[i] = int16_t(FieldText(t.labels[i], kMeasureLabelBytes).size());
    // A result switched off is not checked and does not mark its inputs, so they are not asked for
    // on its account.
    if (t.resultSwitch[i] == kOff) continue;
    const int result = i + 1;
    const int16_t kind = t.resultKinds[i];
    if (kind >= 1 && kind <= 3) {
      const int r1 = Reference(t.refs[i][0], 0, kMeasureItems);
      const int r2 = Reference(t.refs[i][1], 0, kMeasureItems);
      if (r1 < 0 || r2 < 0 || (r1 == 0 && r2 == 0)) return result;
      // With one reference, say 0 and 3, input 3 has to be a named pick (kind 2), because one
      // element supplies both ends while a single point cannot.
      if (r1 == 0 || r2 == 0) {
        const int only = r1 > 0 ? r1 : r2;
        if (t.inputKinds[only - 1] != 2 || !named(only)) return result;
        t.inputUsed[only - 1] = 1;
        continue;
      }
      const int16_t firstKind = t.inputKinds[r1 - 1];
      if (firstKind != 1 && firstKind != 2) return result;
      // A first point needs a second one. After a pick the second reference is neither checked nor
      // marked, which matches EndsOf.
      if (firstKind == 1) {
        if (t.inputKinds[r2 - 1] != 1 || !named(r2)) return result;
        t.inputUsed[r2 - 1] = 1;
      }
      if (!named(r1)) return result;
      t.inputUsed[r1 - 1] = 1;
    } else if (kind >= 4 && kind <= 6) {
      const int r1 = Reference(t.refs[i][0], 0, kMeasureItems);
      const int r2 = Reference(t.refs[i][1], 0, kMeasureItems);
      const int r = r1 != 0 ? r1 : r2;
      // Result kinds 4, 5 and 6 need input kinds 2, 3 and 4: a pick to sum up, a number and a
      // text. An out-of-range first reference is -1, not 0, and so fails here instead of falling
      // back on the second.
      if (r < 1 || r > kMeasureItems || t.inputKinds[r - 1] != kind - 2) return result;
      t.inputUsed[r - 1] = 1;
    } else if (kind != 7) {
      return result;
    }
  }
  return 0;
}

std::string MeasureNumberText(float value) {
  char text[64] = {};
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  std::string s(text);
  // 12.500 becomes 12.5, while 100.000 loses its zeros and then the point as well.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // -0.0004 is printed as -0.000 and stripped to -0.
  if (s == "-0") s = "0";
  return s;
}

std::string MeasureResultText(const MeasureTable& t, int i, const std::vector<MeasureInput>& inputs,
                              const MeasureDate& today) {
  if (i < 0 || i >= kMeasureItems) return "";
  const float factor = t.factors[i];
  std::string out;
  switch (t.resultKinds[i]) {
    case 1:
    case 2:
    case 3: {
      PointF a, b;
      if (!EndsOf(t, i, inputs, a, b)) return "";
      const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
      // For ends (0,0) and (3,4) and a factor of 2, kind 1 gives 10, kind 2 the height 8 and kind
      // 3 the width 6.
      const double d = t.resultKinds[i] == 1   ? std::hypot(dx, dy)
                       : t.resultKinds[i] == 2 ? std::fabs(dy)
                                               : std::fabs(dx);
      out = MeasureNumberText(float(d * factor));
      break;
    }
    case 4:
    case 5:
    case 6: {
      const int r1 = Reference(t.refs[i][0], 0, kMeasureItems);
      const int r = r1 != 0 ? r1 : Reference(t.refs[i][1], 0, kMeasureItems);
      if (r < 1 || size_t(r) > inputs.size()) return "";
      const MeasureInput& in = inputs[size_t(r - 1)];
      if (t.resultKinds[i] == 4) {
        double length = 0.0;
        for (int16_t k = 1; k <= store::ValueCount(in.picked); ++k)
          length += geometry::ValueLength(store::ValueListItems(in.picked, k, k));
        out = MeasureNumberText(float(length * factor));
      } else if (t.resultKinds[i] == 5) {
        out = MeasureNumberText(in.number * factor);
      } else {
        out = in.text;
      }
      break;
    }
    case 7: {
      // The unit after each part: the first two bytes of its line, blanks
      // and the end of the text dropped.
      auto unit = [](int line) {
        std::string u = Line("susset1", line).substr(0, 2);
        while (!u.empty() && (u.back() == ' ' || u.back() == 0)) u.pop_back();
        return u;
      };
      char part[16] = {};
      // The year has no padding; month and day get two digits, so month 3 reads 03.
      std::snprintf(part, sizeof part, "%d", today.year);
      out = part + unit(0);
      std::snprintf(part, sizeof part, "%02d", today.month);
      out += part + unit(1);
      std::snprintf(part, sizeof part, "%02d", today.day);
      out += part + unit(2);
      break;
    }
    default: return "";
  }
  if (out.size() > size_t(kMeasureTextMax)) out.resize(kMeasureTextMax);
  return out;
}

int MeasureCharCount(const std::string& text) {
  int n = 0;
  // Counts characters, not bytes: a lead byte takes the byte after it along, so a two-byte
  // character followed by A gives 2. A lead byte at the very end counts as one character and does
  // not step past the text.
  for (size_t at = 0; at < text.size(); ++n)
    at +=
        platform::IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  return n;
}

MeasureLayout MeasureLayoutMake(const std::vector<std::pair<std::string, std::string>>& rows,
                                float left, float bottom, float right, float top) {
  MeasureLayout l;
  const int n = int(rows.size());
  if (n == 0) return l;
  // Starting at 1 keeps a label column in a table without labels and makes k at least 2.
  int lmax = 1, vmax = 0;
  for (const auto& r : rows) {
    lmax = std::max(lmax, MeasureCharCount(r.first));
    vmax = std::max(vmax, MeasureCharCount(r.second));
  }
  const float width = right - left, height = top - bottom;
  // With labels of up to 6 and values of up to 4 characters, k is 11: 6 and 4 plus one column of
  // gap. In a box 110 wide and 40 high, 4 rows are 10 high each, the size is the smaller of 7 and
  // 10, and the pitch is 103 / 10 = 10.3.
  l.k = lmax + vmax + 1;
  l.rowHeight = height / float(n);
  l.size = std::min(l.rowHeight * 0.7f, width / float(l.k));
  l.pitch = l.k > 1 ? (width - l.size) / float(l.k - 1) : l.size;
  for (int i = 0; i < n; ++i) {
    const float y = top - l.rowHeight / 2 - float(i) * l.rowHeight;
    l.labelAt.push_back(PointF{left + l.size / 2.5f, y});
    l.valueAt.push_back(PointF{right - l.size / 2.5f, y});
  }
  for (int i = 0; i <= n; ++i) {
    const float y = i == n ? bottom : top - float(i) * l.rowHeight;
    l.lines.push_back({PointF{left, y}, PointF{right, y}});
  }
  // Half a pitch past the label columns is the middle of the gap column; with the pitch of 10.3
  // and 6 label characters it lies 10.3 x 6.5 = 66.95 from the left.
  const float middle = left + l.pitch * (float(lmax) + 0.5f);
  for (float x : {left, middle, right}) l.lines.push_back({PointF{x, bottom}, PointF{x, top}});
  return l;
}

void MeasureTableHooksSet(MeasureTableHooks h) { hooks = std::move(h); }

namespace {

// Without a form hook the arrays stay as the caller filled them, so the button choice reads 0.
int16_t Form(const char* name, char* texts, int16_t textCount, float* numbers, int16_t numberCount,
             int16_t* choices) {
  return hooks.formRun
             ? hooks.formRun(name, texts, textCount, numbers, numberCount, choices, kFormChoices)
             : 0;
}

// The table name asked for, its path; "" when none was given.
std::string TableOpen(int16_t item, MeasureTable& table) {
  const std::string name = TypedTextAsk(Line("suinit1", 0).c_str());
  if (name.empty()) return "";
  const std::string path = MeasureTablePath(name);
  if (path.empty()) {
    store::Input().Number(Line("suinit1", 1).c_str(), 1);
    return "";
  }
  // A table that cannot be read is started afresh for editing; making one needs a stored table and
  // gives up.
  if (MeasureTableRead(path, table) != 0) {
    if (item == 2) return "";
    table = MeasureTableNew();
  }
  return path;
}

int16_t TableEdit(const std::string& path, MeasureTable& t) {
  // The outer loop shows the inputs, the inner one the results; button 1 of the results form leads
  // back out, and a passed check with a save ends both. Until that save the changes live in t
  // alone.
  for (;;) {
    // The inputs: names in blank-filled fields, kinds as choices.
    std::vector<char> texts(size_t(kMeasureItems) * kSlot);
    int16_t choices[kFormChoices] = {};
    for (int i = 0; i < kMeasureItems; ++i) {
      SlotFill(&texts[size_t(i) * kSlot], FieldText(t.inputNames[i], kMeasureNameBytes), ' ');
      choices[i] = t.inputKinds[i];
    }
    Form("sys$sup1", texts.data(), kMeasureItems, nullptr, 0, choices);
    // Only Cancel (2) cancels: a form left without a button (0) goes on.
    if (choices[kChoiceButtons] == 2) return 1;
    for (int i = 0; i < kMeasureItems; ++i) {
      FieldSet(t.inputNames[i], kMeasureNameBytes,
               SlotText(&texts[size_t(i) * kSlot], kMeasureNameBytes));
      t.inputKinds[i] = choices[i];
    }
    // The results, shown again while the check fails.
    for (;;) {
      std::vector<char> labels(size_t(kMeasureItems) * kSlot, 0);
      float numbers[3 * kMeasureItems] = {};
      int16_t resultChoices[kFormChoices] = {};
      for (int i = 0; i < kMeasureItems; ++i) {
        std::memcpy(&labels[size_t(i) * kSlot], t.labels[i], kMeasureLabelBytes);
        // The form takes the reference pairs first and the factors behind them: with 18 items,
        // item 2 has its references at 2 and 3 and its factor at 37.
        numbers[2 * i] = t.refs[i][0];
        numbers[2 * i + 1] = t.refs[i][1];
        numbers[2 * kMeasureItems + i] = t.factors[i];
        resultChoices[i] = t.resultSwitch[i] == kOff ? kOff : 1;
        resultChoices[kMeasureItems + i] = t.resultKinds[i];
      }
      Form("sys$sup2", labels.data(), kMeasureItems, numbers, 3 * kMeasureItems, resultChoices);
      for (int i = 0; i < kMeasureItems; ++i) {
        t.refs[i][0] = numbers[2 * i];
        t.refs[i][1] = numbers[2 * i + 1];
        t.factors[i] = numbers[2 * kMeasureItems + i];
      }
      const int16_t button = resultChoices[kChoiceButtons];
      // Cancel returns before the save; t is MeasureTableRun's own copy, so the numbers already
      // taken over are lost with it.
      if (button == 3) return 1;
      for (int i = 0; i < kMeasureItems; ++i) {
        t.resultSwitch[i] = resultChoices[i];
        t.resultKinds[i] = resultChoices[kMeasureItems + i];
        FieldSet(t.labels[i], kMeasureLabelBytes,
                 SlotText(&labels[size_t(i) * kSlot], kMeasureLabelBytes));
      }
      // Tested before the check, so unfinished results can be left to change the inputs; what was
      // typed is already in t.
      if (button == 1) break;  // back to the inputs
      if (MeasureTableCheck(t) != 0) {
        // On the prompt line, as a number step whose answer is not used.
        store::Input().Number(Line("suinpt1", 0).c_str(), 1);
        continue;
      }
      if (MeasureTableWrite(path, t) != 0) {
        store::Input().Number(Line("suinpt1", 1).c_str(), 1);
        return 1;
      }
      if (hooks.viewsRedraw) hooks.viewsRedraw();
      return 0;
    }
  }
}

// 1 when a point or pick input was not given.
int16_t InputsAsk(const MeasureTable& t, std::vector<MeasureInput>& inputs) {
  // One entry for each item, asked or not, so that the references of the results index it
  // directly.
  inputs.assign(kMeasureItems, MeasureInput{});
  for (int i = 0; i < kMeasureItems; ++i) {
    if (t.inputUsed[i] != 1) continue;
    const std::string prompt = FieldText(t.inputNames[i], kMeasureNameBytes) + ";";
    MeasureInput& in = inputs[size_t(i)];
    switch (t.inputKinds[i]) {
      case 1: {
        // Input mode 2: a point taken from an element.
        store::Input().InputModeSet(2);
        const store::ValueHandle p = store::Input().Point(prompt.c_str(), 1);
        if (!geometry::ValuePointGet(store::ValueListItems(p, 1, 1), in.point)) return 1;
        break;
      }
      case 2:
        in.picked = store::Input().Pick(prompt.c_str(), -kPicksMax);
        if (store::ValueCount(in.picked) < 1) return 1;
        break;
      case 3: {
        // A missing or non-finite number becomes 0 and the table goes on, whereas a missing point
        // or pick stops it.
        const store::ValueHandle v = store::Input().Number(prompt.c_str(), 1);
        in.number = store::ValueIsEmpty(v) ? 0.0f : store::ValueNumberGet(v);
        if (!std::isfinite(in.number)) in.number = 0.0f;
        break;
      }
      case 4: in.text = TypedTextAsk(prompt.c_str()); break;
      default: break;
    }
  }
  return 0;
}

MeasureDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return MeasureDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// The result form: 1 when the table is not to be placed; rows out.
int16_t ResultsShow(MeasureTable& t, const std::vector<MeasureInput>& inputs,
                    std::vector<std::pair<std::string, std::string>>& rows) {
  // Labels fill the first half of the slots and values the second. Rows are packed: if result 1 is
  // off, result 2 goes to slot 0 and, with 18 items, slot 18.
  std::vector<char> texts(size_t(2 * kMeasureItems) * kSlot, 0);
  const MeasureDate today = Today();
  int row = 0;
  for (int i = 0; i < kMeasureItems; ++i) {
    if (t.resultSwitch[i] == kOff) continue;
    SlotFill(&texts[size_t(row) * kSlot],
             FieldText(t.labels[i], std::clamp<int16_t>(t.labelLengths[i], 0, kMeasureLabelBytes)),
             0);
    SlotFill(&texts[size_t(kMeasureItems + row) * kSlot], MeasureResultText(t, i, inputs, today),
             0);
    ++row;
  }
  int16_t choices[kFormChoices] = {};
  Form("sys$supo", texts.data(), 2 * kMeasureItems, nullptr, 0, choices);
  // The form's choice less one is the answer, 1 meaning "do not place": only
  // Cancel (2) places nothing; a form left without a button (0) places.
  if (choices[kChoiceButtons] - 1 == 1) return 1;
  rows.clear();
  for (int i = 0; i < kMeasureItems; ++i) {
    const std::string label = SlotText(&texts[size_t(i) * kSlot], kMeasureTextMax);
    const std::string value = SlotText(&texts[size_t(kMeasureItems + i) * kSlot], kMeasureTextMax);
    // The form decides the rows by their labels; a text starting with a
    // blank counts as empty.
    if (label.empty() || label[0] == ' ') continue;
    rows.emplace_back(label.substr(0, kMeasureLabelBytes), value);
  }
  return 0;
}

int16_t TableMake(MeasureTable& t) {
  int16_t force = 1;
  store::TextSettingsAccess(store::kTextDisplayForce, &force);
  int16_t status = 1;
  std::vector<MeasureInput> inputs;
  std::vector<std::pair<std::string, std::string>> rows;
  // Both steps sit in one condition instead of returning early, so the text display setting is
  // restored on each path; status stays 1 when either step is given up.
  if (InputsAsk(t, inputs) == 0 && ResultsShow(t, inputs, rows) == 0)
    status = MeasureTablePlace(rows);
  int16_t restore = 0;
  store::TextSettingsAccess(store::kTextDisplayRestore, &restore);
  return status;
}

// Stores the element, reads it back for drawing and returns a reference to it, or an empty value
// when the store gave it no number. A text uses the current attributes except for pen and line
// kind.
store::ValueHandle ElementMade(int16_t kind, float* rec, int16_t* aux) {
  int16_t attrs[store::kAttrCount] = {};
  store::DrawAttrsSave(attrs);
  if (kind == store::kKindText) attrs[store::kAttrPenKind] = 1, attrs[store::kAttrLineKind] = 1;
  int16_t made = 0;
  store::ElementStore(1, kind, attrs, rec, aux, &made);
  if (made <= 0) return store::ValueEmpty();
  if (hooks.elementDraw) {
    store::ElementScratchBuffers sc;
    int16_t got = 0;
    store::ElementGet(1, made, &got, sc.attrs, sc.extent, sc.rec, sc.aux);
    if (got == kind) hooks.elementDraw(kind, sc.rec, sc.aux);
  }
  return geometry::ElementRefValueMake(1, 0, made, 0.0f, 0.0f);
}

}  // namespace

int16_t MeasureTablePlace(const std::vector<std::pair<std::string, std::string>>& source) {
  // Rows with a label or a value; a text starting with a blank is empty.
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& r : source) {
    std::string label = r.first.substr(0, std::min(r.first.size(), size_t(kMeasureLabelBytes)));
    std::string value = r.second.substr(0, std::min(r.second.size(), size_t(kMeasureTextMax)));
    // One empty text does not drop the row; it goes when both are empty.
    if (!label.empty() && label[0] == ' ') label.clear();
    if (!value.empty() && value[0] == ' ') value.clear();
    if (!label.empty() || !value.empty()) rows.emplace_back(label, value);
  }
  if (rows.empty()) return 0;
  // Places one copy of the table for each pair of corners and ends when a pair is not given.
  for (;;) {
    store::Input().InputModeSet(0);
    const store::ValueHandle two = store::Input().Point(Line("sumake1", 0).c_str(), 2);
    PointF a, b;
    if (store::ValueCount(two) != 2 ||
        !geometry::ValuePointGet(store::ValueListItems(two, 1, 1), a) ||
        !geometry::ValuePointGet(store::ValueListItems(two, 2, 2), b))
      return 0;
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
    // A box under one unit wide or high is asked for again, as the text size follows from both.
    if (right - left < 1.0f || top - bottom < 1.0f) continue;
    const MeasureLayout l = MeasureLayoutMake(rows, left, bottom, right, top);
    store::ValueHandle texts, lines;
    for (size_t i = 0; i < rows.size(); ++i) {
      for (int side = 0; side < 2; ++side) {
        const std::string& text = side == 0 ? rows[i].first : rows[i].second;
        if (text.empty()) continue;
        std::vector<float> rec(store::kElementRecFloats, 0.0f);
        const PointF at = side == 0 ? l.labelAt[i] : l.valueAt[i];
        rec[0] = at.x;
        rec[1] = at.y;
        rec[2] = rec[3] = l.size;
        rec[4] = rec[5] = l.pitch;
        std::vector<int16_t> aux(store::kElementAuxShorts, 0);
        aux[2] = side == 0 ? 1 : 3;
        aux[3] = 2;
        // The length is in bytes, while the layout counted characters. The texts were cut above,
        // which bounds the copy that follows.
        aux[4] = int16_t(text.size());
        std::memcpy(aux.data() + 5, text.data(), text.size());
        texts =
            store::ValueListAppend(texts, ElementMade(store::kKindText, rec.data(), aux.data()));
      }
    }
    for (const auto& line : l.lines) {
      std::vector<float> rec(store::kElementRecFloats, 0.0f);
      std::vector<int16_t> aux(store::kElementAuxShorts, 0);
      rec[0] = line.first.x, rec[1] = line.first.y, rec[2] = line.second.x, rec[3] = line.second.y;
      lines = store::ValueListAppend(lines, ElementMade(store::kKindLine, rec.data(), aux.data()));
    }
    if (hooks.macroPick) {
      hooks.macroPick(texts);
      hooks.macroPick(lines);
    }
  }
}

int16_t MeasureTableRun(int16_t item) {
  if (item != 1 && item != 2) return 0;
  MeasureTable table = MeasureTableNew();
  const std::string path = TableOpen(item, table);
  if (path.empty()) return 1;
  return item == 1 ? TableEdit(path, table) : TableMake(table);
}

}  // namespace files
