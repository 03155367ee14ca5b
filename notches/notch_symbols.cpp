// Notch symbols and mark release.
#include "notches/notch_symbols.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "display/draw/element_draw.h"
#include "geometry/records.h"
#include "grading/run/size_element_count.h"
#include "messages/message_text.h"
#include "notches/notch_command.h"
#include "notches/notch_entry.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notch_records/ref_index.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/values/value_lists.h"

namespace notches {

using geometry::PointF;
using store::ValueHandle;

namespace {

// One stored element as the symbol code reads it.
struct Element {
  int16_t number = 0;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  PointF ends[2];
  double length = 0;  // lines
  double radius = 0;  // arcs
};

// `sc` is the caller's read buffer, made once for all the elements it reads.
bool ElementRead(int16_t n, Element& e, store::ElementScratchBuffers& sc) {
  int16_t kind = -1;
  // The kind starts at -1 and must come back as 1 to 100, so an element that cannot be read is
  // refused before anything is copied out of the buffer.
  if (n < 1 || store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
      kind < 1 || kind > 100)
    return false;
  e.number = n;
  e.kind = kind;
  std::copy(sc.attrs, sc.attrs + store::kAttrCount, e.attrs);
  if (kind == store::kKindArc) e.radius = sc.rec[2];
  // Without end points the length stays 0. The length is the straight distance between the ends,
  // so ends (0,0) and (3,4) give 5.
  if (display::ElementEndPoints(kind, sc.rec, sc.aux, e.ends) == 0)
    e.length = std::hypot(double(e.ends[1].x) - e.ends[0].x, double(e.ends[1].y) - e.ends[0].y);
  return true;
}

// Stores the line a-b with the attributes; its number, 0 when refused.
int16_t LineStore(PointF a, PointF b, const int16_t* attrs, store::ElementScratchBuffers& sc) {
  // This overwrites the caller's read buffer, so whatever is still needed from the last element
  // read must have been copied out before, as ElementRead does into its Element.
  sc.rec[0] = a.x, sc.rec[1] = a.y, sc.rec[2] = b.x, sc.rec[3] = b.y;
  int16_t n = 0;
  if (store::ElementStore(1, store::kKindLine, attrs, sc.rec, sc.aux, &n) != 0) return 0;
  NotchEntryLinksWrite(n, 0, 0, 0, nullptr);
  return n;
}

// The current drawing attributes become the element's while one lives.
class AttrsAs {
 public:
  // The current attributes are copied into kept_ before the body changes them; the destructor puts
  // them back on every way out of the scope.
  explicit AttrsAs(const int16_t* a) : kept_(store::DrawAttrsCurrent()) {
    store::DrawAttrs& now = store::DrawAttrsCurrent();
    now.size = a[store::kAttrSize], now.colour = a[store::kAttrColour];
    now.penKind = a[store::kAttrPenKind], now.lineStyle = a[store::kAttrLineKind];
    now.width = a[store::kAttrLineWidth], now.group = a[store::kAttrGroup];
  }
  ~AttrsAs() { store::DrawAttrsCurrent() = kept_; }
  // A copy would restore the kept attributes a second time, perhaps over later changes, so copying
  // is barred.
  AttrsAs(const AttrsAs&) = delete;
  AttrsAs& operator=(const AttrsAs&) = delete;

 private:
  store::DrawAttrs kept_;
};

// Used when clearing, to choose which owner codes lose their links. Filter 0 takes any code, and
// an unknown filter takes none.
bool Recognised(int16_t filter, int16_t ownerCode) {
  switch (filter) {
    case 0: return true;
    case 1: return ownerCode == 3 || ownerCode == kOwnerCodeNotch;
    case 2: return ownerCode == kSymbolSegment;
    case 3: return ownerCode == kSymbolPoint;
    case 4: return ownerCode == kSymbolCode10;
    case 5: return ownerCode == kSymbolCode11;
    default: return false;
  }
}

// The longest (largest) first: one longer than the current first goes in
// front, any other behind.
void Ordered(std::vector<Element>& list, const Element& e, double Element::*measure) {
  // Just the first place is sure to hold the largest; the rest is not sorted. Lengths 5, 8, 6 end
  // as 8, 5, 6. An equal one goes behind, so the earlier pick stays in front.
  if (!list.empty() && e.*measure > list.front().*measure)
    list.insert(list.begin(), e);
  else
    list.push_back(e);
}

void Mark(const Element& e, int16_t code, int16_t part) {
  NotchEntryLinksWrite(e.number, code, part, -1, nullptr);
}

// Filter 1: every line becomes a notch mark of no group, then the lines go.
void LinesToMarks(const std::vector<Element>& lines) {
  for (const Element& l : lines) {
    NotchMarkBody body;
    body.endA = l.ends[0];
    body.endB = l.ends[1];
    // The seam point is the middle of the line: ends (0,0) and (4,2) give (2,1).
    body.seam = {(l.ends[0].x + l.ends[1].x) / 2, (l.ends[0].y + l.ends[1].y) / 2};
    body.headShape = 1;
    body.headSize = 4;
    body.markCode = 1;
    const int16_t mark = NotchMarkStoreWith(body, l.attrs);
    if (mark != 0) NotchEntryLinksWrite(mark, 0, 0, mark, nullptr);
  }
  for (const Element& l : lines) store::ElementDelete(1, l.number);
}

// Writes the filter's shape onto one size's lines and arcs; false when
// they do not fit it.
bool ShapeWrite(int16_t filter, const std::vector<Element>& lines,
                const std::vector<Element>& arcs) {
  const size_t nl = lines.size(), na = arcs.size();
  switch (filter) {
    case 1:
      if (nl == 0) return false;
      LinesToMarks(lines);
      return true;
    case 2:
      if (na != 0 || (nl != 1 && nl != 3)) return false;
      // The list was filled through Ordered, so lines[0] is the longest line and becomes the main
      // element, whatever the order of picking.
      Mark(lines[0], kSymbolSegment, 0);
      for (size_t i = 1; i < nl; ++i) Mark(lines[i], kSymbolSegment, 1);
      return true;
    case 3:
      if (nl != 2 || na != 2) return false;
      // The main element here is the smaller arc: radii 3 and 5 are listed as 5, 3, so the arc of
      // radius 3 gets part flag 0 and the larger one gets 1.
      Mark(arcs[1], kSymbolPoint, 0);
      Mark(arcs[0], kSymbolPoint, 1);
      for (const Element& l : lines) Mark(l, kSymbolPoint, 1);
      return true;
    case 4:
      if (nl != 2 || na != 1) return false;
      Mark(arcs[0], kSymbolCode10, 0);
      for (const Element& l : lines) Mark(l, kSymbolCode10, 1);
      return true;
    case 5:
      if (na != 0 || nl < 3) return false;
      Mark(lines[0], kSymbolCode11, 0);
      Mark(lines[1], kSymbolCode11, 1);
      Mark(lines[2], kSymbolCode11, 1);
      if (nl == 4) Mark(lines[3], kSymbolCode11, 1);
      return true;
    default: return false;
  }
}

int16_t ElementOfItem(ValueHandle item) {
  int16_t file = 0, element = 0;
  if (store::ValueElementRef(item, file, element) != 0 || file != 1) return 0;
  return element;
}

int16_t SymbolsSet(int16_t filter, ValueHandle selection) {
  if (filter == 0) {
    NotchWarningShowTitled("akigumod1");
    return 1;
  }
  std::vector<int16_t> picked;
  // The numbers are taken from the selection once, before the loop below starts to store and
  // delete elements.
  for (ValueHandle item : store::ValueListHandles(selection)) picked.push_back(ElementOfItem(item));
  const grading::SizeElementCounts counts = grading::CheckSheetSizeElementCounts();
  store::ElementScratchBuffers sc;
  for (int16_t s = 1; s <= 100; ++s) {
    if (counts.In(s) == 0) continue;
    std::vector<Element> lines, arcs;
    for (int16_t n : picked) {
      Element e;
      // The whole selection is gone through again for each size, and elements of other sizes wait
      // for their own turn, so a shape is matched within one size at a time.
      if (!ElementRead(n, e, sc) || e.attrs[store::kAttrSize] != s) continue;
      if (e.kind == store::kKindLine) {
        Ordered(lines, e, &Element::length);
      } else if (e.kind == store::kKindArc) {
        Ordered(arcs, e, &Element::radius);
      } else if (e.kind == store::kKindCurve && filter == 1) {
        // The curve gives way to the line between its ends, stored so that
        // the curve is never lost without its replacement.
        const int16_t line = LineStore(e.ends[0], e.ends[1], e.attrs, sc);
        if (line == 0) continue;
        store::ElementDelete(1, e.number);
        Element l;
        if (ElementRead(line, l, sc)) lines.push_back(l);
        display::ViewDrawElements(display::kDrawElement, 0, line, 7);
      }
    }
    // A size with nothing usable picked is passed over without a warning.
    if (lines.empty() && arcs.empty()) continue;
    // A misfit warns for this size, and the loop goes on with the next one.
    if (!ShapeWrite(filter, lines, arcs)) NotchWarningShowTitled("akigumod2");
  }
  return 0;
}

}  // namespace

int16_t NotchMarkStoreWith(const NotchMarkBody& body, const int16_t* attrs) {
  // Must live until the store has returned, since NotchMarkStore is given no attributes and the
  // wanted ones are set as the current drawing attributes.
  AttrsAs as(attrs);
  return NotchMarkStore(body);
}

int16_t NotchMarkToLine(int16_t element) {
  NotchMarkBody body;
  Element e;
  store::ElementScratchBuffers sc;
  if (!NotchMarkRead(element, body) || !ElementRead(element, e, sc)) return 0;
  return LineStore(body.endA, body.endB, e.attrs, sc);
}

// Finds the block that lists the mark's master, turns master and copies into lines, closes the gap
// in the block's list, then stores or deletes the record. Without a readable record or a listing
// block, just the given element is turned into a line.
std::vector<int16_t> NotchMarksRelease(int16_t /*mode*/, int16_t element) {
  NotchEntry k;
  if (!NotchEntryRead(element, k) || k.kind != kNotchMarkKind) return {};
  // Blocks are searched by master number, so a graded copy is replaced by its master first.
  const int16_t master = k.master == 0 ? element : k.master;
  NotchEntry m;
  const int16_t record = NotchEntryRead(master, m) && m.Live() && m.ownerCode == kOwnerCodeNotch
                             ? m.owner
                             : int16_t{0};
  NotchRecord r;
  auto alone = [&]() -> std::vector<int16_t> {
    // The line is made before the mark is deleted, because its ends and attributes are read from
    // the mark.
    const int16_t line = NotchMarkToLine(element);
    store::ElementDelete(1, element);
    if (line != 0) NotchEntryLinksWrite(line, -1, -1, line, nullptr);
    return line == 0 ? std::vector<int16_t>{} : std::vector<int16_t>{line};
  };
  if (record == 0 || !NotchRecordRead(record, r)) return alone();

  // The first block that lists the master.
  NotchDefBlock* block = nullptr;
  int16_t* list = nullptr;
  float* spacing = nullptr;
  float* extra = nullptr;
  int16_t* count = nullptr;
  int at = -1;
  for (int q = 0; q < r.blockCount && block == nullptr; ++q) {
    NotchDefBlock& b = r.blocks[q];
    // Testing `at` ends the search at the first hit, so the pointers set below stay on one list of
    // one block.
    for (int i = 0; i < std::min<int>(b.forwardCount, kNotchForwardSlots) && at < 0; ++i)
      if (b.forward[i] == master)
        block = &b, list = b.forward, spacing = b.forwardSpacing, extra = b.forwardExtra,
        count = &b.forwardCount, at = i;
    for (int i = 0; i < std::min<int>(b.backwardCount, kNotchBackwardSlots) && at < 0; ++i)
      if (b.backward[i] == master)
        block = &b, list = b.backward, spacing = b.backwardSpacing, extra = b.backwardExtra,
        count = &b.backwardCount, at = i;
  }
  if (block == nullptr) return alone();

  // The master's line first: the others take it as their master.
  std::vector<int16_t> lines;
  const int16_t masterLine = NotchMarkToLine(master);
  if (masterLine != 0) lines.push_back(masterLine);
  store::ElementDelete(1, master);
  {
    const NotchCopyIndex copies;
    for (int16_t copy : NotchCopiesOf(master, 0, &copies)) {
      NotchEntry c;
      if (copy == master || !NotchEntryRead(copy, c) || c.kind != kNotchMarkKind) continue;
      const int16_t line = NotchMarkToLine(copy);
      store::ElementDelete(1, copy);
      if (line != 0) lines.push_back(line);
    }
  }
  // The mark behind takes both spacings and so keeps its place.
  const int slots = list == block->forward ? kNotchForwardSlots : kNotchBackwardSlots;
  const int n = std::min<int>(*count, slots);
  // With spacings 10, 4, 6 and the second mark leaving, the third takes 6 + 4 = 10. After the
  // shift the list reads 10, 10, 0, and the mark still lies 20 along. A last mark has no follower,
  // so nothing is added.
  if (at + 1 < n) {
    spacing[at + 1] += spacing[at];
    extra[at + 1] += extra[at];
  }
  for (int i = at; i + 1 < n; ++i) {
    list[i] = list[i + 1];
    spacing[i] = spacing[i + 1];
    extra[i] = extra[i + 1];
  }
  // The shift leaves the last used slot doubled, so it is emptied before the count goes down.
  list[n - 1] = 0;
  spacing[n - 1] = extra[n - 1] = 0;
  --*count;

  // Counted over all blocks after the decrease above, so 0 means that the released mark was the
  // last one of the record.
  int marks = 0;
  for (int q = 0; q < r.blockCount; ++q)
    marks += r.blocks[q].forwardCount + r.blocks[q].backwardCount;
  if (marks == 0) {
    // The index reference goes together with the record, so that it does not name a deleted
    // element.
    RefIndexRemove(kRefByNumber, record, store::ValueEmpty());
    store::ElementDelete(1, record);
  } else {
    NotchDefStore(0, r.blockCount, record, r.blocks);
  }
  // The links are written once all lines exist. If the master's line was refused, each remaining
  // line becomes its own master.
  for (int16_t line : lines)
    NotchEntryLinksWrite(line, -1, -1, masterLine != 0 ? masterLine : line, nullptr);
  return lines;
}

int16_t NotchSymbolAttributesSet(int16_t type, int16_t filter, ValueHandle selection) {
  if (type == kSymbolSet) return SymbolsSet(filter, selection);
  for (ValueHandle item : store::ValueListHandles(selection)) {
    const int16_t n = ElementOfItem(item);
    NotchEntry k;
    // Releasing one mark also deletes its master and the other copies, so a later item of the same
    // selection may be gone by now; its entry is therefore read afresh here.
    if (n == 0 || !NotchEntryRead(n, k) || !k.Live()) continue;
    if (k.kind == kNotchMarkKind)
      NotchMarksRelease(1, n);
    else if (Recognised(filter, k.ownerCode))
      NotchEntryLinksWrite(n, 0, 0, -1, nullptr);
  }
  return 0;
}

}  // namespace notches
