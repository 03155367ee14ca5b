// Sum-variable definitions: the per-size operations, the ".vmd" file and
// the definition screen.
#include "macros/variables/var_defs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "display/panels/panels.h"
#include "files/size_settings.h"
#include "macros/variables/var_commands.h"
#include "macros/variables/var_panel.h"
#include "macros/variables/var_screen.h"
#include "macros/variables/var_size.h"
#include "messages/message_text.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/files/par_file_modes.h"

namespace macros {

namespace {

// Scaled down in the distribution to 0.000001, below which a difference counts as nothing to
// share.
constexpr float kLengthTolerance = 0.01f;  // the system's length tolerance
// The factor sum is a divisor, so a sum nearer zero than this stops the distribution before it
// divides.
constexpr float kFactorSumMin = 0.0001f;

// Counts are clamped at each use as well as after reading, so the loops stay inside the fixed
// arrays whatever the block holds. BaseOk likewise rejects a base position outside the sizes in
// use, counted from 0.
int Sizes(const VarDefinition& d) { return std::clamp<int>(d.sizeCount, 0, kVarDefSizes); }
int Points(const VarDefinition& d) { return std::clamp<int>(d.pointCount, 0, kVarDefPointsMax); }
bool BaseOk(const VarDefinition& d, int base) { return base >= 0 && base < Sizes(d); }

// Counts of a block that came from a file brought into range.
void Clamp(VarDefinition& d) {
  // The counts become loop limits for the point and size arrays, so they must be in range before
  // the block is used.
  d.pointCount = std::clamp<int16_t>(d.pointCount, 0, kVarDefPointsMax);
  d.sizeCount = std::clamp<int16_t>(d.sizeCount, 0, kVarDefSizes);
}

// Packs or unpacks the block through VarDefinitionFields, the same field walk for both directions,
// so the layout cannot differ between writing and reading. Returns the file status; `d` is changed
// just on a read that ended with 0.
int16_t BlockIo(int16_t mode, const std::string& path, VarDefinition& d) {
  // Starts zeroed, so a byte that no field covers is written as 0.
  std::vector<uint8_t> bytes(kVarDefBytes, 0);
  if (mode != store::kParRead) VarDefinitionFields(store::LeFieldWriter{bytes.data()}, d);
  const int16_t status = store::ParFileReadWrite(mode, path.c_str(), nullptr, 0, bytes.data(), 1,
                                                 kVarDefBytes, nullptr, 0);
  if (mode == store::kParRead && status == 0) {
    VarDefinitionFields(store::LeFieldReader{bytes.data()}, d);
    Clamp(d);
  }
  return status;
}

}  // namespace

// One step on the work block, chosen by `op`; 0 when carried out or when there was nothing to do,
// 1 for an unknown op or a pitch that was not filled in. `displayMode` 2 means values relative to
// the base size, and `base` is a position counted from 0. Differences and point values are not
// kept up to date by themselves: after a change of targets the caller runs the difference step,
// then the distribution.
int16_t VarDefinitionTable(VarDefinitionWork& w, int16_t op, int16_t displayMode, int16_t base) {
  VarDefinition& d = w.block;
  const int sizes = Sizes(d);
  switch (op) {
    case kVarDefStart: {
      std::fill(std::begin(w.difference), std::end(w.difference), 0.0f);
      std::fill(std::begin(w.shownCurrent), std::end(w.shownCurrent), 0.0f);
      std::fill(std::begin(w.shownTarget), std::end(w.shownTarget), 0.0f);
      // Each size starts with the base size's current value as its target, or 0 without a valid
      // base. With current values 10, 11, 12 and base 1 the targets become 11, 11, 11 and the
      // differences -1, 0, 1.
      const float start = BaseOk(d, base) ? w.current[base] : 0.0f;
      for (int s = 0; s < sizes; ++s) d.target[s] = start;
      return VarDefinitionTable(w, kVarDefDifference, displayMode, base);
    }
    case kVarDefToDisplay:
      for (int s = 0; s < sizes; ++s) {
        // Relative display: 10, 11, 12 with base 1 is shown as -1, 0, 1, so the base cell itself
        // shows 0. Without a valid base the absolute values are shown.
        if (displayMode == 2 && BaseOk(d, base)) {
          w.shownCurrent[s] = w.current[s] - w.current[base];
          w.shownTarget[s] = d.target[s] - d.target[base];
        } else {
          w.shownCurrent[s] = w.current[s];
          w.shownTarget[s] = d.target[s];
        }
      }
      return 0;
    case kVarDefFromDisplay:
      // Must run with the same mode and base as the step that filled the shown rows, otherwise
      // relative numbers would be taken as absolute ones.
      if (displayMode == 2 && BaseOk(d, base)) {
        // The base cell was shown as 0, so what it holds now is a shift of the base. It is applied
        // first because the other sizes are rebuilt from the new base: with 10, 11, 12 and 0.5
        // typed into the base cell, the base becomes 11.5 and the others 10.5 and 12.5.
        w.current[base] += w.shownCurrent[base];
        d.target[base] += w.shownTarget[base];
        for (int s = 0; s < sizes; ++s) {
          if (s == base) continue;
          w.current[s] = w.current[base] + w.shownCurrent[s];
          d.target[s] = d.target[base] + w.shownTarget[s];
        }
      } else {
        std::copy(w.shownCurrent, w.shownCurrent + sizes, w.current);
        std::copy(w.shownTarget, w.shownTarget + sizes, d.target);
      }
      return 0;
    case kVarDefDistribute: {
      // Point values entered by hand are left alone.
      if (d.distribution != kVarDistributeByFactor) return 0;
      float sum = 0.0f;
      for (int p = 0; p < Points(d); ++p) sum += d.factor[p];
      // Factors that cancel out or are all 0 give no shares; the point values keep what they had.
      if (std::fabs(sum) < kFactorSumMin) return 0;
      for (int s = 0; s < sizes; ++s) {
        const float diff = w.difference[s];
        // A vanishing difference writes plain zeros instead of tiny remainders. Otherwise each
        // point gets its factor's part: a difference of 3 with factors 1 and 2 gives 1 and 2, so
        // the shares add up to the difference again.
        const bool none = std::fabs(diff) < kLengthTolerance * 0.0001f;
        for (int p = 0; p < Points(d); ++p)
          d.pointValue[p][s] = none ? 0.0f : diff * d.factor[p] / sum;
      }
      return 0;
    }
    case kVarDefDifference:
      // A size where the variable has no value has nothing to share.
      for (int s = 0; s < sizes; ++s)
        w.difference[s] = VarUndefined(w.current[s]) || VarUndefined(d.target[s])
                              ? 0.0f
                              : w.current[s] - d.target[s];
      return 0;
    case kVarDefPitch: {
      // Title, the base value and the pitch; the first button fills.
      float numbers[2] = {BaseOk(d, base) ? d.target[base] : 0.0f, 0.0f};
      const std::vector<std::string> buttons = VarTexts("mvasizepich4", 12);
      const std::vector<std::string> labels = VarTexts("mvadefvar1", 20);
      for (;;) {
        VarScreenStart(6, 28, labels[0], 2, 2);
        VarScreenLabel(60, 1, 2, labels[1]);
        VarScreenLabel(60, 2, 2, labels[2]);
        VarScreenNumbers(1, 1, 14, 0, 8, {numbers[0]});
        VarScreenNumbers(2, 2, 14, 0, 8, {numbers[1]});
        VarScreenItems(3, display::kPanelButton, 4, 2, -12, 10, {buttons[0], buttons[1]});
        VarScreenLabelsEnd(60);
        int16_t panel = 0, item = 0;
        if (!VarScreenWait(&panel, &item)) continue;
        // Read back before the answer is looked at, so that a pass which merely redraws shows the
        // typed numbers again.
        numbers[0] = VarScreenNumbersRead(1, {numbers[0]})[0];
        numbers[1] = VarScreenNumbersRead(2, {numbers[1]})[0];
        // Work in a number field or a redraw is no decision; the dialog is drawn again.
        if (panel == 1 || panel == 2 || panel == kVarAnswerNumbers || panel == kVarViewsRedraw)
          continue;
        VarScreenEnd();
        // Leaving by anything but the first button, or having no valid base, keeps the targets as
        // they were.
        if (panel != 3 || item != 1 || !BaseOk(d, base)) return 1;
        // Steps are counted from the base position, negative before it: base 2 with value 10 and
        // pitch 0.5 gives position 0 a target of 9 and position 4 a target of 11.
        for (int s = 0; s < sizes; ++s)
          d.target[s] = numbers[0] + static_cast<float>(s - base) * numbers[1];
        return 0;
      }
    }
    case kVarDefBasePosition:
      if (!BaseOk(d, base)) return 0;
      // Resets just the base column: in absolute display the first point takes the whole base
      // difference and the others 0, in relative display each point gets 0.
      for (int p = 0; p < Points(d); ++p)
        d.pointValue[p][base] = displayMode == 1 && p == 0 ? w.difference[base] : 0.0f;
      return 0;
    default: return 1;
  }
}

// The name may fill its field without a terminator, so its length is bounded, and it is cut at the
// first blank: a name \"AB\" padded with blanks gives \"AB_D.vmd\".
std::string VarDefinitionPath(const char* name) {
  std::string base(name, strnlen(name, kVarNameSignificant));
  base = base.substr(0, base.find(' '));
  return base + "_D.vmd";
}

// Reads or writes the definition under the name in the work block, or notes the current size list
// in it. 0 on success, 1 for a failed read or an unknown op; a write passes on the file status.
int16_t VarDefinitionFile(VarDefinitionWork& w, int16_t op) {
  VarDefinition& d = w.block;
  const std::string path = VarDefinitionPath(w.name);
  switch (op) {
    case kVarDefRead: {
      // Read into a block of its own, so a failed read leaves the work block untouched and the
      // saved values can be merged into it.
      VarDefinition file;
      if (BlockIo(store::kParRead, path, file) != 0) return 1;
      // Points are matched by position, as far as both definitions have them; further points keep
      // their defaults.
      for (int p = 0; p < std::min<int>(Points(d), file.pointCount); ++p) {
        d.choice1[p] = file.choice1[p];
        d.choice2[p] = file.choice2[p];
        d.factor[p] = file.factor[p];
      }
      // Values follow their size numbers: a definition made with another
      // size list keeps what the sizes both lists have.
      for (int s = 0; s < Sizes(d); ++s) {
        for (int f = 0; f < file.sizeCount; ++f) {
          // With 36, 38, 40 in the file and 38, 40, 42 in the work block, 38 and 40 take the saved
          // values and 42 keeps what it had. The first entry with the number counts if it occurs
          // twice.
          if (file.sizeNumber[f] != d.sizeNumber[s]) continue;
          d.target[s] = file.target[f];
          for (int p = 0; p < std::min<int>(Points(d), file.pointCount); ++p)
            d.pointValue[p][s] = file.pointValue[p][f];
          break;
        }
      }
      // A value other than \"by hand\", such as 0, is read as \"by factor\".
      d.distribution =
          file.distribution == kVarDistributeByHand ? kVarDistributeByHand : kVarDistributeByFactor;
      return 0;
    }
    case kVarDefWrite: return BlockIo(store::kParWrite, path, d);
    case kVarDefSizesNote: {
      // The list is cut to what the block can hold; its entries are counted from 1, the block's
      // positions from 0.
      d.sizeCount = std::clamp<int16_t>(display::core::SizeListCount(), 0, kVarDefSizes);
      for (int s = 0; s < d.sizeCount; ++s)
        d.sizeNumber[s] = display::core::SizeListEntry(static_cast<int16_t>(s + 1));
      return 0;
    }
    default: return 1;
  }
}

// Looks through the lists in order for the first length variable that has the element among its
// links. 1 with its name copied, not necessarily terminated; 0 when there is none, and `name` is
// then unchanged.
int16_t VarLinkNameFind(int16_t element, char name[store::kVarNameBytes]) {
  // Unused link slots hold 0, so a search for 0 would match them.
  if (element == 0) return 0;
  const VarListControl c = VarControl();
  for (int list = 1; list <= kVarLists; ++list)
    for (int i = 1; i <= c.count[list - 1]; ++i) {
      const VarRecord r = VarGet(list, i);
      if (r.kind != store::kVarLength) continue;
      if (std::find(r.links, r.links + kVarLinks, element) == r.links + kVarLinks) continue;
      std::memcpy(name, r.name, store::kVarNameBytes);
      return 1;
    }
  return 0;
}

namespace {

// Panels of the definition screen.
enum DefPanel : int16_t {
  kNameField = 1,
  // The point's index is added to the first number of each per-point group. Each group has room
  // for six points; a higher point limit would run into the next group's numbers.
  kPointChoice1 = 2,   // 2 to 7, one per point
  kPointChoice2 = 8,   // 8 to 13
  kFactors = 14,       // 14 to 19
  kShownCurrent = 20,  // number rows by size
  kShownTarget = 21,
  kDifferences = 22,
  kPointRows = 23,  // 23 to 28
  kSizePages = 29,
  kDefButtons = 30,
  kDisplayChoice = 31,
  kDistributionChoice = 32,
  kDefLabels = 60,
};

// Size columns shown at once; further sizes are reached by paging.
constexpr int kColumnsPerPage = 9;
// The size at position j stands in column 28 + 6 * (j - first), so the ninth one on a page begins
// at 76.
constexpr int16_t kFirstColumn = 28, kColumnStep = 6;

std::vector<float> Slice(const float* row, int first, int count) {
  return std::vector<float>(row + first, row + first + count);
}

// Counts the added links in the same order in which VarDefinitionEdit makes points of them, so
// point 0 is the first such link. The label is the name of a length variable on that link,
// otherwise a numbered text.
std::string PointLabel(const VarRecord& r, int point) {
  int seen = 0;
  for (int k = 0; k < kVarLinks; ++k) {
    if (r.links[k] == 0 || r.choices[k] != store::kVarSumAdd) continue;
    // The counter moves on even when the wanted link turns out to have no name, so no later link
    // can match and the numbered text is used.
    if (seen++ != point) continue;
    char name[store::kVarNameBytes] = {};
    if (VarLinkNameFind(r.links[k], name) == 1) {
      std::string s(name, strnlen(name, kVarNameSignificant));
      return s.substr(0, s.find(' '));
    }
  }
  char text[60] = {};
  const std::string format = VarText("mvadefmod2", 5);
  // If the message text cannot be formatted, the bare number stands in.
  if (messages::MessageFormat(text, sizeof text, format.c_str(), "d", point + 1) != 0)
    std::snprintf(text, sizeof text, "%d", point + 1);
  return text;
}

// Draws the whole screen anew from the work block, with the sizes from position `first` on. The
// value rows come from the shown arrays, so these must have been filled for `mode` beforehand.
void Show(VarDefinitionWork& w, const VarRecord& r, int first, int mode, int base) {
  VarDefinition& d = w.block;
  // The last page may be shorter: 11 sizes with `first` 9 leave two columns.
  const int columns = std::clamp(Sizes(d) - first, 0, kColumnsPerPage);
  // Points take rows 7 onwards and two button rows follow, the lower one in row 9 + points; one
  // more row closes the screen.
  const int16_t rows = static_cast<int16_t>(Points(d) + 10);
  VarScreenStart(rows, static_cast<int16_t>(std::max(50, kFirstColumn + kColumnStep * columns + 2)),
                 VarText("mvadefmod1", 1), 2, 2);
  const std::vector<std::string> heads = VarTexts("mvadefmod2", 30);
  char name[store::kVarNameBytes + 1] = {};
  std::memcpy(name, r.name, kVarNameSignificant);
  display::PanelLayoutSet(1, 2, 0, 2, 15, 7);
  display::PanelTextsDefine(kNameField, 1, kVarNameSignificant, name);
  for (int h = 0; h < 4; ++h)
    VarScreenLabel(kDefLabels, 2, static_cast<int16_t>(2 + 7 * h), heads[static_cast<size_t>(h)]);
  // Size heads: names within the size settings' range, the base framed.
  const files::SizeCodeTable& z = files::SizeCodeTableCurrent();
  for (int j = first; j < first + columns; ++j) {
    const int16_t size = d.sizeNumber[j];
    std::string head = std::to_string(size);
    // The size number indexes the name table, so it is checked against the table's bounds as well
    // as the settings' range. A size outside them, or with a blank name, is headed by its number.
    if (size >= z.first && size <= z.last && size >= 1 && size <= files::kSizeCount) {
      std::string n(z.names[size - 1], 6);
      while (!n.empty() && n.back() == ' ') n.pop_back();
      if (!n.empty()) head = n;
    }
    if (j == base) head = "[" + head + "]";
    VarScreenLabel(kDefLabels, 3, static_cast<int16_t>(kFirstColumn + kColumnStep * (j - first)),
                   head);
  }
  VarScreenLabel(kDefLabels, 4, 2, heads[5]);
  VarScreenLabel(kDefLabels, 5, 2, heads[6]);
  VarScreenNumbers(kShownCurrent, 4, kFirstColumn, kColumnStep, 6,
                   Slice(w.shownCurrent, first, columns));
  VarScreenNumbers(kShownTarget, 5, kFirstColumn, kColumnStep, 6,
                   Slice(w.shownTarget, first, columns));
  VarScreenNumbers(kDifferences, 6, kFirstColumn, kColumnStep, 6,
                   Slice(w.difference, first, columns));
  const std::vector<std::string> axes = VarTexts("mautomod4", 10);
  const std::vector<std::string> ends = VarTexts("mautomod2", 10);
  for (int p = 0; p < Points(d); ++p) {
    const int16_t row = static_cast<int16_t>(7 + p);
    VarScreenLabel(kDefLabels, row, 2, PointLabel(r, p));
    // Pull-down lists: the head shows the choice, the entries follow.
    const int16_t axis = std::clamp<int16_t>(d.choice1[p], 1, 4);
    const int16_t end = std::clamp<int16_t>(d.choice2[p], 1, 2);
    // Builds one string of fixed-width slots, each label cut or padded to `width`. The chosen
    // label comes first, then the entries: four axes of width 6 make five slots, 30 characters.
    auto slices = [](const std::vector<std::string>& labels, int count, int chosen, int width) {
      std::string t;
      auto add = [&](const std::string& label) {
        std::string slot = label.substr(0, static_cast<size_t>(width));
        slot.resize(static_cast<size_t>(width), ' ');
        t += slot;
      };
      add(labels[static_cast<size_t>(chosen - 1)]);
      for (int k = 0; k < count; ++k) add(labels[static_cast<size_t>(k)]);
      return t;
    };
    const std::string t1 = slices(axes, 4, axis, 6), t2 = slices(ends, 2, end, 5);
    const int16_t c1[1] = {axis}, c2[1] = {end};
    display::PanelLayoutSet(row, 10, 0, 2, 15, 7);
    display::PanelDropListDefine(static_cast<int16_t>(kPointChoice1 + p), display::kDropListShow, 5,
                                 6, t1.c_str(), c1);
    display::PanelLayoutSet(row, 16, 0, 2, 15, 7);
    display::PanelDropListDefine(static_cast<int16_t>(kPointChoice2 + p), display::kDropListShow, 3,
                                 5, t2.c_str(), c2);
    VarScreenNumbers(static_cast<int16_t>(kFactors + p), row, 22, 0, 5, {d.factor[p]});
    VarScreenNumbers(static_cast<int16_t>(kPointRows + p), row, kFirstColumn, kColumnStep, 6,
                     Slice(d.pointValue[p], first, columns));
  }
  const int16_t bottom = static_cast<int16_t>(8 + Points(d));
  const std::vector<std::string> pages = VarLines(messages::kCategorySizeCheck, "ckfname4");
  VarScreenItems(kSizePages, display::kPanelButton, 3, 16, -5, 4, {pages[1], pages[2]});
  const std::vector<std::string> buttons = VarTexts("mvadefmod3", 12);
  VarScreenItems(kDefButtons, display::kPanelButton, bottom, 2, -9, 8,
                 {buttons[0], buttons[1], buttons[2], buttons[3], buttons[4]});
  const std::vector<std::string> choices = VarTexts("mvadefmod4", 12);
  VarScreenItems(kDisplayChoice, display::kPanelButton, static_cast<int16_t>(bottom + 1), 2, -9, 8,
                 {choices[0], choices[1]}, {int16_t(mode == 1), int16_t(mode == 2)});
  VarScreenItems(kDistributionChoice, display::kPanelButton, static_cast<int16_t>(bottom + 1), 22,
                 -9, 8, {choices[2], choices[3]},
                 {int16_t(d.distribution == kVarDistributeByHand),
                  int16_t(d.distribution == kVarDistributeByFactor)});
  VarScreenLabelsEnd(kDefLabels);
}

// Reads every field back; true when the name was edited.
bool ReadBack(VarDefinitionWork& w, VarRecord& r, int first) {
  VarDefinition& d = w.block;
  // Must give the same columns as the last Show, so `first` may change only after the fields have
  // been read.
  const int columns = std::clamp(Sizes(d) - first, 0, kColumnsPerPage);
  bool renamed = false;
  // The stored name is padded with blanks; without trimming them an untouched field could look
  // like a new name.
  std::string before(r.name, strnlen(r.name, kVarNameSignificant));
  while (!before.empty() && before.back() == ' ') before.pop_back();
  const std::string typed = VarScreenTextRead(kNameField, kVarNameSignificant, before);
  // An emptied name field keeps the old name.
  if (typed != before && !typed.empty()) {
    // Padded with blanks again, so nothing of a longer old name remains behind a shorter new one.
    std::memset(r.name, ' ', sizeof r.name);
    std::memcpy(r.name, typed.data(), std::min<size_t>(typed.size(), kVarNameSignificant));
    renamed = true;
  }
  // Writes back just the visible columns; sizes on other pages keep their values. The row of
  // differences is not read, since it is calculated from the two rows above it.
  auto rowBack = [&](int16_t panel, float* row) {
    const std::vector<float> v = VarScreenNumbersRead(panel, Slice(row, first, columns));
    std::copy(v.begin(), v.end(), row + first);
  };
  rowBack(kShownCurrent, w.shownCurrent);
  rowBack(kShownTarget, w.shownTarget);
  for (int p = 0; p < Points(d); ++p) {
    int16_t c = 0, count = 0, changed = 0;
    // A list that gives no answer or an out-of-range choice leaves the point's choice as it was.
    if (display::PanelValuesGet(static_cast<int16_t>(kPointChoice1 + p), &c, &count, &changed) ==
            0 &&
        c >= 1 && c <= 4)
      d.choice1[p] = c;
    if (display::PanelValuesGet(static_cast<int16_t>(kPointChoice2 + p), &c, &count, &changed) ==
            0 &&
        c >= 1 && c <= 2)
      d.choice2[p] = c;
    d.factor[p] = VarScreenNumbersRead(static_cast<int16_t>(kFactors + p), {d.factor[p]})[0];
    rowBack(static_cast<int16_t>(kPointRows + p), d.pointValue[p]);
  }
  return renamed;
}

}  // namespace

// Runs the definition screen for one variable. The targets come from the start values, then from
// the saved definition, then from the measured values if sizes have changed, each overriding the
// one before. 0 accepted, 2 accepted with a new name, 1 refused or left without accepting.
int16_t VarDefinitionEdit(VarDefinitionWork& w, int16_t changedSizes, int16_t sizeFilter,
                          VarRecord& record, int16_t index, const VarSizeTable& measured,
                          const VarSizeTable& reference) {
  (void)sizeFilter;
  const VarServices& services = VarServicesGet();
  if (services.inputWaiting && services.inputWaiting()) return 1;
  // The row in the size tables is counted from 1.
  if (index < 1 || index > kVarSizeRows) return 1;
  w = VarDefinitionWork{};
  VarDefinition& d = w.block;
  std::memcpy(w.name, record.name, sizeof w.name);
  // Each added link becomes a point, up to the limit. Equal factors of 1 mean equal shares until
  // the user or a saved definition changes them.
  for (int k = 0; k < kVarLinks && d.pointCount < kVarDefPointsMax; ++k) {
    if (record.links[k] == 0 || record.choices[k] != store::kVarSumAdd) continue;
    d.choice1[d.pointCount] = 2;
    d.choice2[d.pointCount] = 1;
    d.factor[d.pointCount] = 1.0f;
    ++d.pointCount;
  }
  // Has to come before the steps below: they run over the noted size count, and the file's values
  // are matched by the noted size numbers.
  VarDefinitionFile(w, kVarDefSizesNote);
  int mode = VarControl().difference == 1 ? 2 : 1;
  const int base = VarBasePosition();
  std::copy(reference.cell[index - 1], reference.cell[index - 1] + kVarDefSizes, w.current);
  // The distribution step does nothing unless the type is by factor, so an unset type needs this
  // before the first call.
  if (d.distribution == 0) d.distribution = kVarDistributeByFactor;
  VarDefinitionTable(w, kVarDefStart, static_cast<int16_t>(mode), static_cast<int16_t>(base));
  VarDefinitionTable(w, kVarDefDistribute, static_cast<int16_t>(mode), static_cast<int16_t>(base));
  // Without a readable file the start values stand. After a read the differences no longer fit the
  // new targets and are calculated again; point values saved as distributed by hand survive the
  // second step.
  if (VarDefinitionFile(w, kVarDefRead) == 0) {
    VarDefinitionTable(w, kVarDefDifference, static_cast<int16_t>(mode),
                       static_cast<int16_t>(base));
    VarDefinitionTable(w, kVarDefDistribute, static_cast<int16_t>(mode),
                       static_cast<int16_t>(base));
  }
  if (changedSizes != 0) {
    // Measured values replace the targets in full, so differences and shares have to follow once
    // more.
    std::copy(measured.cell[index - 1], measured.cell[index - 1] + kVarDefSizes, d.target);
    VarDefinitionTable(w, kVarDefDifference, static_cast<int16_t>(mode),
                       static_cast<int16_t>(base));
    VarDefinitionTable(w, kVarDefDistribute, static_cast<int16_t>(mode),
                       static_cast<int16_t>(base));
  }
  // Remembered so that a panel which was already hidden is not brought up at the end.
  const bool hiddenBefore = VarPanel().hidden;
  if (!hiddenBefore) VarPanelDraw(kVarPanelHide);
  bool renamed = false;
  int first = 0;
  int16_t result = 1;
  // Captures `mode` by reference, so a call made after the display was switched already uses the
  // new mode.
  auto op = [&](int16_t code) {
    return VarDefinitionTable(w, code, static_cast<int16_t>(mode), static_cast<int16_t>(base));
  };
  // Each pass fills the shown rows, draws, waits and reads back. The answer is handled only after
  // the typed values are in the block, so no button loses an edit.
  for (;;) {
    op(kVarDefToDisplay);
    Show(w, record, first, mode, base);
    int16_t panel = 0, item = 0;
    if (!VarScreenWait(&panel, &item)) continue;
    // Kept across passes: a rename in an earlier round still counts when the screen is accepted
    // later.
    renamed = ReadBack(w, record, first) || renamed;
    op(kVarDefFromDisplay);
    // Updates the differences alone. Edited point values stay until one of the branches below
    // distributes again.
    op(kVarDefDifference);
    if (panel == kDefButtons && item == 1) {
      result = renamed ? 2 : 0;
      break;
    }
    if (panel == kDefButtons && item == 2) break;
    if (panel == kDefButtons && item == 3) {
      // The pitch dialog starts a screen of its own, so this one is ended first; the next pass
      // draws it again.
      VarScreenEnd();
      op(kVarDefPitch);
      op(kVarDefDifference);
      op(kVarDefDistribute);
      continue;
    }
    if (panel == kDefButtons && item == 4) {
      op(kVarDefDifference);
      op(kVarDefDistribute);
      continue;
    }
    if (panel == kDefButtons && item == 5) {
      VarDefinitionFile(w, kVarDefWrite);
      continue;
    }
    if (panel == kDisplayChoice && (item == 1 || item == 2)) {
      // Switched only now, after the rows were taken back in the mode they were shown in.
      mode = item;
      // The control record is read, changed in one field and put back, which keeps its other
      // fields. The flag also sets the mode in which the screen opens next time.
      VarListControl c = VarControl();
      c.difference = mode == 2 ? 1 : 0;
      VarControlPut(c);
      op(kVarDefBasePosition);
      continue;
    }
    if (panel == kDistributionChoice && (item == 1 || item == 2)) {
      d.distribution = item;
      // Changing to by hand keeps the present shares as a starting point; changing to by factor
      // replaces them.
      if (item == kVarDistributeByFactor) op(kVarDefDistribute);
      continue;
    }
    if (panel == kSizePages || panel == kVarWheelBack || panel == kVarWheelOn) {
      // With 20 sizes the pages begin at 0, 9 and 18. Paging on stops at 18, as 27 is past the
      // last size, and paging back stops at 0.
      const bool back = (panel == kSizePages && item == 1) || panel == kVarWheelBack;
      if (back)
        first = std::max(0, first - kColumnsPerPage);
      else if (first + kColumnsPerPage < Sizes(d))
        first += kColumnsPerPage;
      continue;
    }
    // Leaving this way keeps the result at 1, the same as the second button.
    if (VarScreenLeft(panel, item)) break;
    continue;
  }
  VarScreenEnd();
  if (!hiddenBefore) VarPanelDraw(kVarPanelFlags);
  return result;
}

}  // namespace macros
