// The rule list.
#include "easyorder/rules/easy_grade_rule_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "display/group_modes.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "easyorder/windows/easy_grade_editor.h"
#include "easyorder/points/easy_grade_marks.h"
#include "easyorder/run/easy_grade_measures.h"
#include "easyorder/rules/easy_grade_rule_file.h"
#include "easyorder/rules/easy_grade_rule_set.h"
#include "easyorder/easy_grade_state.h"
#include "easyorder/rules/easy_grade_templates.h"
#include "easyorder/easy_grade_text.h"
#include "files/file_ops.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/ui/dialogs.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/values/heap_slot_modes.h"
#include "store/operation_input.h"
#include "store/elements/pick_grid.h"
#include "store/values/value_heap.h"
#include "store/values/value_lists.h"
#include "store/files/work_file.h"

namespace easyorder {

namespace {

namespace ui = platform::ui;
using geometry::PointF;

// EasyGradeTemplatesPrint saves the value heap to this slot and restores it from the same one, so
// both calls must use one number.
constexpr int16_t kHeapSlot = 12;
constexpr int16_t kInputModePoint = 1;
constexpr float kTextSizeDefault = 0.7f;
constexpr float kPointsMargin = 1.5f;
// This margin is multiplied by the unit scale before use, while kPointsMargin is added to the
// frame as it stands.
constexpr float kFrameMargin = 2.5f;
constexpr int16_t kPrintColour = 7, kPrintPen = 1, kPrintStyle = 1;
constexpr int16_t kPenMainPoint = 14, kPenSubPoint = 13;
constexpr int kNameShown = 40;
constexpr int16_t kRedrawAll = 1;

// Starts inside out, so the first Add sets both corners: after Add(3, 4) the box runs from (3, 4)
// to (3, 4). Add always updates x and y together, which is why Empty can test x alone.
struct Box {
  float x1 = 1e30f, y1 = 1e30f, x2 = -1e30f, y2 = -1e30f;
  bool Empty() const { return x1 > x2; }
  void Add(float x, float y) {
    x1 = std::min(x1, x);
    y1 = std::min(y1, y);
    x2 = std::max(x2, x);
    y2 = std::max(y2, y);
  }
};

// Stores one element of the print-out in its attributes; its number (0 when
// it was not stored).
int16_t Stored(int16_t kind, int16_t pen, float* rec, int16_t* aux) {
  // Size, width and group follow the current drawing attributes, while colour and style are fixed,
  // so the print-out does not take on whatever colour is set at the moment.
  const store::DrawAttrs& a = store::DrawAttrsCurrent();
  int16_t attrs[store::kAttrCount] = {a.size, kPrintColour, pen, kPrintStyle, a.width, a.group};
  int16_t element = 0;
  // A failed store becomes 0, and the callers leave a 0 out of the template's group instead of
  // stopping.
  if (store::ElementStore(1, kind, attrs, rec, aux, &element) != 0) return 0;
  return element;
}

int16_t LineStored(float x1, float y1, float x2, float y2) {
  // Both records are allocated at full element size and zeroed, because the store gets bare
  // pointers without a length and the fields not set here must read as 0.
  std::vector<float> rec(store::kElementRecFloats, 0.0f);
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  rec[0] = x1, rec[1] = y1, rec[2] = x2, rec[3] = y2;
  return Stored(store::kKindLine, kPrintPen, rec.data(), aux.data());
}

// A text at a point: height and width `size`, the two placement codes.
int16_t TextStored(float x, float y, float size, int16_t h, int16_t v, const std::string& text) {
  std::vector<float> rec(store::kElementRecFloats, 0.0f);
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  // The length goes into aux[4] and the characters start at byte 10, directly behind it (five
  // 16-bit values). Cutting at 40 bytes keeps the text within aux as long as that holds at least
  // 25 shorts.
  const size_t n = std::min<size_t>(text.size(), kNameShown);
  rec[0] = x, rec[1] = y, rec[2] = size, rec[3] = size;
  rec[4] = 1.1f * size, rec[5] = 1.3f * size;
  aux[2] = h, aux[3] = v;
  aux[4] = static_cast<int16_t>(n);
  std::memcpy(reinterpret_cast<char*>(aux.data()) + 10, text.data(), n);
  return Stored(store::kKindText, kPrintPen, rec.data(), aux.data());
}

int16_t PointStored(float x, float y, int16_t pen) {
  std::vector<float> rec(store::kElementRecFloats, 0.0f);
  std::vector<int16_t> aux(store::kElementAuxShorts, 0);
  rec[0] = x, rec[1] = y;
  return Stored(store::kKindPoint, pen, rec.data(), aux.data());
}

std::string PieceName(const EasyGradePiece& p) {
  // strnlen allows for a name that fills its field without a zero byte. Without a blank, find
  // gives npos and substr keeps the whole name.
  std::string s(p.name, strnlen(p.name, sizeof p.name));
  s = s.substr(0, s.find(' '));
  return s.substr(0, kNameShown);
}

// The loaded rule lines (up to the first empty slot).
std::vector<std::string> LoadedLines() {
  std::vector<std::string> out;
  for (const auto& slot : EasyGradeStateGet().ruleLines) {
    if (slot[0] == '\0') break;
    // The length is bounded by the slot, so a line that fills it completely needs no zero byte.
    out.emplace_back(slot.data(), strnlen(slot.data(), slot.size()));
  }
  return out;
}

}  // namespace

std::string RuleListText(const std::vector<std::string>& lines,
                         const std::vector<RuleFileItem>& items) {
  std::string out = EasyGradeLine("egprnt1", 1) + "\r\n";
  char buffer[256];
  for (size_t k = 0; k < lines.size(); ++k) {
    // The precision of 200 keeps a long rule line inside the 256-byte buffer with its number and
    // line end; the rest of such a line is not listed.
    std::snprintf(buffer, sizeof buffer, "%4d: %.200s\r\n", static_cast<int>(k + 1),
                  lines[k].c_str());
    out += buffer;
  }
  out += EasyGradeLine("egprnt1", 2) + "\r\n";
  for (size_t k = 0; k < items.size(); ++k) {
    const RuleFileItem& i = items[k];
    const std::string name(i.name, strnlen(i.name, sizeof i.name));
    const std::string tag(i.tag, strnlen(i.tag, sizeof i.tag));
    // Name and tag are both padded and cut, to 12 and 8 characters, so the columns stay aligned; a
    // pitch of 1.5 prints as "  1.50".
    std::snprintf(buffer, sizeof buffer, "%4d: %-12.12s  %-8.8s  %6.2f  %6.2f \r\n",
                  static_cast<int>(k + 1), name.c_str(), tag.c_str(),
                  static_cast<double>(i.pitchBase), static_cast<double>(i.pitchStep));
    out += buffer;
  }
  out += "<<END>>\r\n";
  return out;
}

int16_t EasyGradeTemplatesPrint() {
  EasyGradeState& s = EasyGradeStateGet();
  if (s.templatePieces.empty()) {
    EasyGradeMessageBox("egpnoset5", 1, 3, ui::MB_OK);
    return 1;
  }
  // From here to the restore at the end there is no return: a missing point only skips the block
  // and leaves status at 1. An exit added in between would have to restore the slot as well.
  store::ValueHeapSlot(store::kHeapSlotSave, kHeapSlot);
  int16_t status = 1;
  store::Input().InputModeSet(kInputModePoint);
  PointF at;
  const std::vector<store::ValueHandle> given =
      store::ValueListHandles(store::Input().Point(EasyGradeLine("egpgout1", 1).c_str(), 1));
  if (!given.empty() && geometry::ValuePointGet(given[0], at)) {
    float size = kTextSizeDefault;
    const store::ValueHandle typed = store::Input().Number(EasyGradeLine("egpgout2", 1).c_str(), 1);
    // An empty answer, a value that is no number, or one outside 0.001 up to but not including
    // 1000 keeps the default: 0 gives 0.7, 2 gives 2.
    if (!store::ValueIsEmpty(typed) && store::ValueKindGet(typed) == store::kValueNumber) {
      const float value = store::ValueNumberGet(typed);
      if (std::isfinite(value) && value >= 0.001f && value < 1000.0f) size = value;
    }
    // Each template framed by its points, 1.5 around; the area of them all.
    Box area;
    for (size_t t = 0; t < s.templatePieces.size(); ++t) {
      // Points name their template by a number from 1, so index 0 collects the points of piece 1.
      Box b;
      for (const EasyGradePoint& p : s.templatePoints)
        if (p.piece == static_cast<int16_t>(t + 1)) b.Add(p.x, p.y);
      EasyGradeBox& frame = s.templatePieces[t].frame;
      // The frame is written into the state and read again by the printing loop. Points (0, 0) and
      // (10, 4) give a frame from (-1.5, -1.5) to (11.5, 5.5); a template without points keeps the
      // frame it had.
      if (!b.Empty())
        frame = {b.x1 - kPointsMargin, b.y1 - kPointsMargin, b.x2 + kPointsMargin,
                 b.y2 + kPointsMargin};
      area.Add(frame.x1, frame.y1);
      area.Add(frame.x2, frame.y2);
    }
    // One shift serves all templates, so they keep their places relative to each other. The
    // smallest corner of the area lands on the given point: with area.x1 = -1.5 and at.x = 100, dx
    // is 101.5. The drawn frames reach `margin` further out.
    const float dx = at.x - area.x1, dy = at.y - area.y1;
    const float margin = kFrameMargin * store::UnitScale();
    for (size_t t = 0; t < s.templateRanges.size() && t < s.templatePieces.size(); ++t) {
      std::vector<int16_t> made;
      // Texts and marks of a template are not printed.
      for (TemplateOutline& e : EasyGradeTemplateOutlines(static_cast<int16_t>(t + 1))) {
        // Only coordinate pairs may be shifted. A line has two and an arc one, the rest of the
        // arc's record staying as it is; other kinds carry their number of points in counts[0].
        // The loop below also stops at the end of the record.
        const int points = e.kind == store::kKindLine  ? 2
                           : e.kind == store::kKindArc ? 1
                                                       : std::clamp<int>(e.counts[0], 0, 1000);
        for (int k = 0; k < points && 2 * k + 1 < static_cast<int>(e.rec.size()); ++k) {
          e.rec[static_cast<size_t>(2 * k)] += dx;
          e.rec[static_cast<size_t>(2 * k + 1)] += dy;
        }
        const int16_t n = Stored(e.kind, kPrintPen, e.rec.data(), e.counts.data());
        if (n != 0) made.push_back(n);
      }
      // A template of which no element was stored gets no frame, name or points either.
      if (made.empty()) continue;
      const EasyGradeBox f = s.templatePieces[t].frame;
      const Box moved{f.x1 + dx, f.y1 + dy, f.x2 + dx, f.y2 + dy};
      const float fx1 = moved.x1 - margin, fy1 = moved.y1 - margin;
      const float fx2 = moved.x2 + margin, fy2 = moved.y2 + margin;
      // The four sides run round the frame, each starting where the last one ended.
      for (const int16_t n : {LineStored(fx1, fy1, fx2, fy1), LineStored(fx2, fy1, fx2, fy2),
                              LineStored(fx2, fy2, fx1, fy2), LineStored(fx1, fy2, fx1, fy1)})
        if (n != 0) made.push_back(n);
      const int16_t title = TextStored(fx1 + size / 2, fy2 - size / 2, 2 * size, 1, 3,
                                       PieceName(s.templatePieces[t]));
      if (title != 0) made.push_back(title);
      for (const EasyGradePoint& p : s.templatePoints) {
        // Points numbered 0 are not drawn, although they counted when the frame was measured.
        if (p.piece != static_cast<int16_t>(t + 1) || p.number == 0) continue;
        const float x = p.x + dx, y = p.y + dy;
        if (x < moved.x1 || x > moved.x2 || y < moved.y1 || y > moved.y2) continue;
        // The sign of the number chooses the pen: negative numbers get 14, positive ones 13.
        const int16_t mark = PointStored(x, y, p.number < 0 ? kPenMainPoint : kPenSubPoint);
        if (mark != 0) made.push_back(mark);
        const int16_t label =
            TextStored(x + size, y + size, size, 2, 2, EasyGradeLabelText(p.number));
        if (label != 0) made.push_back(label);
      }
      if (!made.empty()) {
        std::vector<store::ValueHandle> refs;
        // `made` starts empty for each template, so its elements, frame, name and points end up in
        // one group of their own.
        for (const int16_t n : made) refs.push_back(geometry::ElementRefValueMake(1, 0, n, 0, 0));
        int16_t group = 0;
        display::ElementGroupControl(display::kGroupPutNew, group,
                                     store::ValueListAppendArray(store::ValueEmpty(), refs.data(),
                                                                 static_cast<int>(refs.size())));
      }
    }
    store::PieceExtent(1);
    status = 0;
  }
  store::ValueHeapSlot(store::kHeapSlotRestore, kHeapSlot);
  display::ViewRedraw(kRedrawAll, 0, nullptr, 0.0f);
  return status;
}

int16_t EasyGradeRuleListShow() {
  EasyGradeState& s = EasyGradeStateGet();
  // With at most one line in the editor there is nothing to ask about. Declining returns before
  // the state is touched.
  if (EasyGradeEditorLineCount() > 1 &&
      EasyGradeMessageBox("egrulist1", 1, 3, ui::MB_OKCANCEL) != ui::IDOK)
    return 9;
  // The reset comes before the choice of a file, so leaving the chooser returns 1 with the reset
  // already done, while the rule set is replaced only once a file is chosen.
  EasyGradeReset(kResetKeepWork);
  RuleSetEntry entry;
  if (EasyGradeRuleFilePick(kChooseFromList, &entry.name, &entry.folder) != 0) return 1;
  RuleSetEntriesPut({entry});
  store::ValueHeapControl(store::kHeapBaseClear);
  // LoadedLines stops at the first empty slot, so every slot must be cleared before the read;
  // otherwise lines of a longer earlier file would follow the new ones.
  for (auto& line : s.ruleLines) line.fill('\0');
  s.ruleFileNumber = 1;
  const int16_t read = EasyGradeRuleFileIo(kRuleFileRead, entry.folder.c_str(), entry.name.c_str());
  // Pinned before the result is tested, so the clear above is matched even when the read fails.
  store::ValueHeapControl(store::kHeapBasePin);
  if (read != 0) return 1;
  // The result is ignored on purpose: without templates or a point, the text file is still
  // written.
  EasyGradeTemplatesPrint();
  std::vector<RuleFileItem> items;
  const grading::CheckSheetTable& t = grading::CheckSheet(grading::kEasyOrderSheet);
  // The count is clamped to the size of the tables before it is used as an index. The fields are
  // copied at full width, and RuleListText finds their ends.
  for (int i = 0; i < std::clamp<int>(t.itemCount, 0, kItemsMax); ++i) {
    RuleFileItem item;
    std::memcpy(item.name, t.names[i], kRuleItemNameBytes);
    std::memcpy(item.tag, t.tags[i], kRuleItemTagBytes);
    item.pitchBase = t.pitchBases[i];
    item.pitchStep = t.pitchSteps[i];
    items.push_back(item);
  }
  const std::string path =
      platform::NativePath(files::FilePathMake(entry.folder.c_str(), entry.name.c_str(), ".lst"));
  const std::string text = RuleListText(LoadedLines(), items);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  // An empty string means the file was stored; anything else is the reason and goes into the
  // message.
  const std::string why = RuleFileBytesStore(path, bytes);
  if (!why.empty()) {
    const std::string message = "The rule list " + path + " was not written: " + why + ".";
    store::Input().MessageBoxShow(message.c_str(), EasyGradeLine("egrulist1", 3).c_str(),
                                  ui::MB_OK | ui::MB_ICONSTOP);
    return 1;
  }
  // The list opens in the desktop's viewer, its path handed over as one
  // argument.
  platform::ShellOpen(path);
  return 1;
}

}  // namespace easyorder
