// The notch check.
#include "notches/notch_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/panels/panels.h"
#include "display/draw/segment_batch.h"
#include "display/views/view.h"
#include "display/value_codes.h"
#include "geometry/primitives.h"
#include "geometry/values/value_measure.h"
#include "messages/message_text.h"
#include "notch_records/notch_def_block.h"
#include "notches/notch_entry.h"
#include "notches/notch_input.h"
#include "notches/notch_mark.h"
#include "notches/notch_record.h"
#include "notches/notch_symbols.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/panels/panel_item_add_modes.h"
#include "display/views/sizes_show_modes.h"
#include "display/views/size_visible_modes.h"
#include "display/panels/panels_reset_modes.h"
#include "display/input/rubber_band_modes.h"

namespace notches {

using geometry::PointF;

namespace {

// Finds the notch elements of the sizes visible in the view, counts them, draws each in a colour
// that tells its state, and runs the panel loop that turns selected elements into symbols or
// strips them. A scan picks candidates from the notch entries alone, reads each one whole, judges
// it, and passes the kept records to a drawing pass sorted by pen. Colour 2 is the error state,
// and the scan derives its error count and box from it. The run loop redraws before every scan and
// carries filter, mode, counts and boxes in one state; while a mode is on, it asks for selections
// instead of showing the panel.
constexpr double kSame = 0.001;
// Sizes run from 1 to 100. The per-size lists have one slot more, so that a size number is itself
// the index and slot 0 stays unused.
constexpr int kSizes = 100;
constexpr int kLineWidth = 40;

// Panels of the check.
enum : int16_t {
  kFilterPanel = 1,
  kTabsPanel = 2,
  kScrollPanel = 3,
  kAllPanel = 4,
  kModesPanel = 5,
  kEndPanel = 6,
  kCountsPanel = 7,
};

// The points and segments noted per size, at most kCheckNotedMax each; the
// lists grow as they are noted (most sizes note few or none).
struct Noted {
  std::array<int, kSizes + 1> points{};
  // Counts segments, not points: each segment takes two entries of segmentAt, so after three
  // segments the count is 3 and the list holds 6 points.
  std::array<int, kSizes + 1> segments{};
  std::vector<std::vector<PointF>> pointAt = std::vector<std::vector<PointF>>(kSizes + 1);
  std::vector<std::vector<PointF>> segmentAt = std::vector<std::vector<PointF>>(kSizes + 1);
};

// Notes a point of the size when there is room; false when it is a
// duplicate. A full list notes no more.
bool PointNote(Noted& n, int size, PointF p) {
  int& count = n.points[static_cast<size_t>(size)];
  std::vector<PointF>& at = n.pointAt[static_cast<size_t>(size)];
  if (NotchCheckDuplicateTest(1, &p, at.data(), count) == 1) return false;
  if (count < kCheckNotedMax) {
    at.push_back(p);
    ++count;
  }
  return true;
}

// Same contract as PointNote, for a segment given by its two ends. Sharing one end with a noted
// segment of the size is enough to be a duplicate. Once 256 are noted a new segment still gives
// true, but later ones are no longer compared with it.
bool SegmentNote(Noted& n, int size, const PointF seg[2]) {
  int& count = n.segments[static_cast<size_t>(size)];
  std::vector<PointF>& at = n.segmentAt[static_cast<size_t>(size)];
  if (NotchCheckDuplicateTest(2, seg, at.data(), count) == 1) return false;
  if (count < kCheckNotedMax) {
    at.insert(at.end(), {seg[0], seg[1]});
    ++count;
  }
  return true;
}

// The pen width for a colour: 1 for zero and negative colours, else four times the interface scale
// cut to a whole number, but at least 2. Scale 1.3 gives 5.2 and so 5; scale 0.4 gives 1.6, cut to
// 1, and so 2. The floor keeps thick strokes above width 1, the limit at which DrawnDraw starts
// gathering wide segments.
int16_t WidthOf(int16_t colour) {
  return colour >= 1
             ? static_cast<int16_t>(std::max(2.0, std::trunc(4 * display::MarkInterfaceScale())))
             : int16_t{1};
}

// An element as the scan read it, kept for the drawing so that it is read
// once: its kind, attributes and the part of its record the drawing reads.
// Points, lines, arcs and the two mark kinds draw from their record alone;
// any other kind (a curve or polyline made a symbol) is read again.
struct KeptElement {
  int16_t number = 0;
  bool reread = false;
  int16_t kind = 0;
  int16_t attrs[store::kAttrCount] = {};
  size_t rec = 0;  // offset in the record pool
  int16_t aux[16] = {};
};

// The records of all kept elements lie end to end in one float pool. Each element holds an offset
// and not a pointer, because the pool may move in memory as it grows.
struct KeptElements {
  std::vector<KeptElement> elements;
  std::vector<float> pool;
  void Keep(int16_t number, int16_t kind, const store::ElementScratchBuffers& sc) {
    KeptElement e;
    e.number = number;
    e.kind = kind;
    e.reread = kind != store::kKindPoint && kind != store::kKindLine && kind != store::kKindArc &&
               kind != store::kKindNotchMark && kind != store::kKindCompositeMark;
    // An element to be read again still gets its entry, without a record, so that the indexes keep
    // in step with the scan's list of drawn elements.
    if (e.reread) {
      elements.push_back(e);
      return;
    }
    std::copy(sc.attrs, sc.attrs + store::kAttrCount, e.attrs);
    const int32_t bytes = store::ElementRecordSize(kind, sc.rec, sc.aux);
    // Only the used part of the record is kept, with 8 floats of margin: 80 bytes give 20 + 8 = 28
    // floats. An unknown (negative) size keeps the whole buffer, and no size copies beyond it.
    const int floats =
        bytes < 0 ? store::kElementRecFloats : std::min(store::kElementRecFloats, bytes / 4 + 8);
    e.rec = pool.size();
    pool.insert(pool.end(), sc.rec, sc.rec + floats);
    std::copy(sc.aux, sc.aux + 16, e.aux);
    elements.push_back(e);
  }
};

// Draws the classified elements, each in its colour: thick for 1 and more,
// thin in the absolute value below, through the rubber-band state. Drawn
// by width and colour in runs, so that one pen serves thousands of strokes.
// kept[i] is what the scan read of drawn[i].
void DrawnDraw(std::vector<NotchCheckDrawn>& drawn, const KeptElements& kept,
               const std::vector<PointF>& pointMarks) {
  // Indexes are sorted instead of the elements, since kept.elements[i] belongs to drawn[i] in the
  // unsorted order. The sort is stable, so elements with the same width and colour stay in scan
  // order.
  std::vector<size_t> order(drawn.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::pair(drawn[a].width, drawn[a].colour) < std::pair(drawn[b].width, drawn[b].colour);
  });
  const int16_t keptWidth = store::ScreenPenWidth();
  // The hold begun here is ended by RubberBandErase with the same mode after the last stroke; the
  // two calls belong together.
  display::RubberBandMode(display::kBatchHoldElement);
  int16_t width = -1;
  std::vector<NotchCheckDrawn> sorted;
  sorted.reserve(drawn.size());
  store::ElementScratchBuffers sc;
  for (size_t i : order) {
    const NotchCheckDrawn& d = drawn[i];
    // Listed before any second read, so an element whose second read fails stays in the result
    // although it is not drawn.
    sorted.push_back(d);
    const KeptElement& e = kept.elements[i];
    const float* rec = kept.pool.data() + e.rec;
    int16_t kind = e.kind;
    const int16_t* attrs = e.attrs;
    if (e.reread) {
      if (store::ElementGet(1, e.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
          kind < 1)
        continue;
      rec = sc.rec, attrs = sc.attrs;
    } else {
      // ElementDraw takes aux from the scratch buffer, which an element read again may have
      // overwritten, so the kept values are put back for each element.
      std::copy(e.aux, e.aux + 16, sc.aux);
    }
    // Gathering is switched off before the pen width changes and on again only for widths above 1,
    // so one gathered run holds strokes of a single width. The start value -1 forces this for the
    // first element.
    if (d.width != width) {
      display::WideSegmentsGather(false);
      width = d.width;
      store::ScreenPenWidthSet(width);
      display::WideSegmentsGather(width > 1);
    }
    // The element's own attributes come first; the state colour, and line style 1 for the thick
    // ones, are then laid over them. In the other order the restore would undo both.
    display::DrawAttrsRestore(attrs);
    display::DrawColourSet(static_cast<int16_t>(std::abs(d.colour)));
    if (d.colour >= 1) display::DrawAttrsCurrent().lineStyle = 1;
    display::ElementDraw(kind, rec, sc.aux);
  }
  // The caller's list comes back in drawing order, so from here on its indexes no longer match
  // those of kept.
  drawn = std::move(sorted);
  display::WideSegmentsGather(false);
  display::RubberBandErase(display::kBatchHoldElement);
  store::ScreenPenWidthSet(keptWidth);
  // The point mark at the first point of each noted segment.
  for (const PointF& p : pointMarks) {
    display::DrawColourSet(1);
    display::DrawAttrsCurrent().penKind = 2;
    display::PointMarkDraw(p);
  }
}

// The length is bounded by the line width, so a line that fills all 40 characters without an
// ending zero is still read within its own row.
std::string Line(const char (&lines)[9][kLineWidth], int i) {
  return std::string(lines[i], strnlen(lines[i], kLineWidth));
}

// The message under the key serves as the format and must take exactly one int. The result is cut
// at 79 characters.
std::string Formatted(const char* key, int count) {
  const char* format = messages::MessageTextGet(messages::kCategoryNotches, key);
  char text[80];
  std::snprintf(text, sizeof text, format, count);
  return text;
}

// The first size the size tabs show, kept from run to run.
int16_t& FirstTab() {
  static int16_t first = 1;
  return first;
}

}  // namespace

// Compares by distance, strictly below 0.001, and answers 0 when nothing is noted yet; this also
// covers the null data pointer an empty list may give.
int16_t NotchCheckDuplicateTest(int16_t mode, const PointF* item, const PointF* noted, int count) {
  if (count <= 0 || item == nullptr || noted == nullptr) return 0;
  if (mode == 1) {
    for (int i = 0; i < count; ++i)
      if (geometry::PointDistanceD(item[0], noted[i]) < kSame) return 1;
    return 0;
  }
  // Both ends are tested against both noted ends, so direction does not matter. A segment
  // (0,0)-(10,0) and a later one (10,5)-(10,0) share (10,0), and the later one is a duplicate.
  for (int i = 0; i < count; ++i)
    for (int a = 0; a < 2; ++a)
      for (int b = 0; b < 2; ++b)
        if (geometry::PointDistanceD(item[a], noted[2 * i + b]) < kSame) return 1;
  return 0;
}

// errorBox is written only when an error is found and otherwise keeps its old content, so callers
// must look at the error count first. The scan also paints, over whatever the view shows at the
// time.
NotchCheckCounts NotchCheckScan(int16_t filter, float errorBox[4],
                                std::vector<NotchCheckDrawn>* drawn) {
  NotchCheckCounts c;
  Noted noted;
  store::ElementScratchBuffers sc;
  const bool all = filter == 0;
  std::vector<NotchCheckDrawn> shown;
  KeptElements kept;
  std::vector<PointF> pointMarks;
  // The entry alone tells most elements apart: the entries are read a block
  // at a time, and only the notches among them are read whole.
  std::array<bool, kSizes + 1> visible{};
  // Visibility is asked once per size before the walk, so that each entry needs only a table
  // lookup.
  for (int16_t size = 1; size <= kSizes; ++size)
    visible[static_cast<size_t>(size)] =
        display::ViewSizeVisible(display::kSizeShownInView, 0, size) != 0;
  std::vector<std::pair<int16_t, NotchEntry>> candidates;
  NotchEntriesWalk([&](int16_t n, const NotchEntry& k) {
    if (k.kind < 1 || k.kind > 99 || k.size < 1 || k.size > kSizes ||
        !visible[static_cast<size_t>(k.size)])
      return;
    const int16_t ownerCode = k.ownerCode;
    // Takes whatever could matter under some filter; the filter itself is applied later, when the
    // element has been read.
    if (k.kind == store::kKindPoint || k.kind == store::kKindCompositeMark ||
        k.kind == kNotchMarkKind || ownerCode == kSymbolSegment || ownerCode == kSymbolPoint ||
        ownerCode == kSymbolCode10 || ownerCode == kSymbolCode11)
      candidates.push_back({n, k});
  });
  for (const auto& [n, k] : candidates) {
    const int16_t size = k.size;
    const int16_t ownerCode = k.ownerCode, part = k.owner;
    int16_t kind = -1;
    if (store::ElementGet(1, n, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 || kind < 1 ||
        kind > 99)
      continue;
    const PointF first{sc.rec[0], sc.rec[1]};
    // Colour 7 survives only for a point under a filter other than 0 and 3: it is drawn as
    // background, without a pen kind test and without being noted.
    int16_t colour = 7;
    bool pointMark = false;
    if (kind == store::kKindPoint) {
      if (all || filter == 3) {
        // Points of other pen kinds are not notches here and are left out of both the counts and
        // the drawing.
        const int16_t style = sc.attrs[store::kAttrPenKind];
        if (style != 4 && style != 12) continue;
        colour = 2;
        // The first point at a place becomes 6; a later one of the same size within 0.001 keeps 2
        // and so counts as an error. The same place in another size is no duplicate.
        if (PointNote(noted, size, first)) colour = 6;
      }
    } else if (kind == store::kKindCompositeMark) {
      if (all || filter == 1) {
        colour = 4;
        int16_t twice = 0;
        // The value is a 16-bit integer inside the float record, at byte 62, the second half of
        // float 15. It is copied bytewise because reading it through an int16_t pointer would
        // break the aliasing rules. A value of 1 makes the element count as two marks.
        std::memcpy(&twice, reinterpret_cast<const uint8_t*>(sc.rec) + 62, sizeof twice);
        c.marks += twice == 1 ? 2 : 1;
      } else {
        colour = -7;
      }
    } else if (kind == kNotchMarkKind && (all || filter == 1)) {
      colour = 4;
      ++c.marks;
      // The mark's notch record is its own owner or, failing that, the owner of its master
      // element. A mark that is its own master is not followed. With no record found the mark is
      // drawn in 1 instead of 4, but is counted all the same and is no error.
      int16_t record = ownerCode == kOwnerCodeNotch ? part : int16_t{0};
      NotchEntry m;
      if (record == 0 && k.master > 0 && k.master != n && NotchEntryRead(k.master, m) &&
          m.ownerCode == kOwnerCodeNotch)
        record = m.owner;
      if (record == 0) colour = 1;
    } else if (ownerCode == kSymbolSegment && (all || filter == 2)) {
      colour = 2;
      if (part == 0) {
        PointF ends[2];
        // A segment symbol without an owner must have readable end points and touch no noted
        // segment of its size. If either test fails, colour 2 stays and makes it an error.
        if (display::ElementEndPoints(kind, sc.rec, sc.aux, ends) == 0 &&
            SegmentNote(noted, size, ends)) {
          colour = 1;
          pointMark = true;
        }
      } else {
        // A symbol that already belongs to an owner is drawn thin in the negative colour and is
        // neither noted nor counted, here and in the two branches below.
        colour = -1;
      }
    } else if (ownerCode == kSymbolPoint && (all || filter == 3)) {
      colour = 2;
      if (part == 0) {
        // The arc is noted by the first two floats of its record, in the same list as the plain
        // points, so an arc and a point of one size at the same place are duplicates. An ownerless
        // symbol that is not an arc stays an error.
        if (kind == store::kKindArc && PointNote(noted, size, PointF{sc.rec[0], sc.rec[1]}))
          colour = 6;
      } else {
        colour = -6;
      }
    } else if ((ownerCode == kSymbolCode10 && (all || filter == 4)) ||
               (ownerCode == kSymbolCode11 && (all || filter == 5))) {
      colour = 2;
      if (part == 0) {
        colour = 5;
        ++(ownerCode == kSymbolCode10 ? c.code10 : c.code11);
      } else {
        colour = -5;
      }
    } else if (kind != store::kKindPoint) {
      continue;
    }
    if (colour == 2) {
      ++c.errors;
      if (kind == store::kKindPoint) {
        // A point has no extent of its own, so it gets a box of side 1 around it: a point at (10,
        // 20) gives 9.5, 19.5, 10.5, 20.5. Each new error overwrites the box, which leaves the
        // last one.
        errorBox[0] = first.x - 0.5f, errorBox[1] = first.y - 0.5f;
        errorBox[2] = first.x + 0.5f, errorBox[3] = first.y + 0.5f;
      } else if (kind == store::kKindLine) {
        errorBox[0] = std::min(sc.rec[0], sc.rec[2]), errorBox[1] = std::min(sc.rec[1], sc.rec[3]);
        errorBox[2] = std::max(sc.rec[0], sc.rec[2]), errorBox[3] = std::max(sc.rec[1], sc.rec[3]);
      } else {
        std::copy(sc.extent, sc.extent + 4, errorBox);
      }
    }
    // The two lists must grow together, as DrawnDraw pairs them by index.
    shown.push_back({n, colour, WidthOf(colour)});
    kept.Keep(n, kind, sc);
    if (pointMark) pointMarks.push_back(first);
  }
  // DrawnDraw leaves the attributes of the last thing it drew, so the caller's are saved around
  // it.
  int16_t savedAttrs[6];
  display::DrawAttrsSave(savedAttrs);
  DrawnDraw(shown, kept, pointMarks);
  display::DrawAttrsRestore(savedAttrs);
  if (drawn != nullptr) *drawn = shown;
  // These two counts come from the noted lists, so duplicates are not in them and each size adds
  // at most 256.
  for (int s = 1; s <= kSizes; ++s) {
    c.segments += noted.segments[static_cast<size_t>(s)];
    c.points += noted.points[static_cast<size_t>(s)];
  }
  return c;
}

namespace {

struct CheckState {
  int16_t filter = 0;
  int16_t mode = 0;       // check mode 1..4, 0 none
  int16_t lastSet = 1;    // the last set mode (1 or 2)
  float viewBox[4] = {};  // view window 1 as it was
  float errorBox[4] = {};
  NotchCheckCounts counts;
};

// Buttons of one panel, each placed at its column of the row.
void Buttons(int16_t panel, int16_t row, const std::vector<std::pair<int16_t, std::string>>& items,
             int16_t width) {
  for (const auto& [column, text] : items) {
    // The layout set here applies to the item added next, so it is repeated for every button. A
    // text longer than the width is cut to it.
    display::PanelLayoutSet(row, column, 0, 1, 15, 7);
    display::PanelItemAdd(display::kItemAddNew, panel, 0, 0, 0, width, text.c_str(),
                          static_cast<int16_t>(std::min<size_t>(text.size(), size_t(width))));
  }
  int16_t none = 0;
  display::PanelChoicesDefine(panel, display::kPanelButton, -1, 0, nullptr, &none);
}

// Cells across and rows down of the panel.
constexpr int16_t kPanelCells = 66;
constexpr int16_t kPanelRows = 5;

// Rebuilds the whole panel from the state. The run loop knows a button only by its panel and its
// place in the order of adding, so reordering the buttons of a panel changes what they do.
void PanelBuild(const CheckState& s) {
  char two[9][kLineWidth] = {}, six[9][kLineWidth] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, "aijchk2", two, kLineWidth);
  messages::MessageLinesGet(messages::kCategoryNotches, "aijchk6", six, kLineWidth);
  display::PanelsReset(display::kPanelsNewDialog);
  const std::string title = messages::MessageTextGet(messages::kCategoryNotches, "aijchk1");
  display::PanelPlace(1, 0, 0, kPanelCells * 12, kPanelRows * 26, title.c_str(),
                      static_cast<int16_t>(title.size()), 3, 1);
  // The filter list: its head shows the filter chosen.
  constexpr int16_t kEntry = 16;
  // The drop list is one string cut at fixed widths, so each entry is padded or cut to exactly 16
  // characters.
  auto entry = [&](int i) {
    std::string t = Line(six, i);
    t.resize(kEntry, ' ');
    return t;
  };
  // Seven entries make 112 characters: the head repeats the chosen filter, then come filters 0 to
  // 5. The run loop turns items 1 to 6 back into a filter by subtracting 1.
  std::string entries = entry(s.filter);
  for (int i = 0; i < 6; ++i) entries += entry(i);
  display::PanelLayoutSet(1, 1, static_cast<int16_t>(200 + 7), 1, 15, 7);
  const int16_t chosen = static_cast<int16_t>(s.filter + 1);
  display::PanelDropListDefine(kFilterPanel, 1, 7, kEntry, entries.c_str(), &chosen);
  // Size tabs, the current size's in colour 5.
  const int16_t current = store::DrawAttrsCurrent().size;
  // Nine tabs at columns 19, 24 and so on to 59, fewer near the end: with the first tab at 96 only
  // sizes 96 to 100 appear.
  for (int i = 0; i < 9; ++i) {
    const int16_t size = static_cast<int16_t>(FirstTab() + i);
    if (size > kSizes) break;
    char name[8] = {};
    // A size without a name in the size list shows its number.
    if (display::SizeListName(1, size, name) < 0 || name[0] == 0)
      std::snprintf(name, sizeof name, "%d", size);
    display::PanelLayoutSet(1, static_cast<int16_t>(19 + 5 * i), 0, 1, 15,
                            size == current ? int16_t{5} : int16_t{7});
    display::PanelItemAdd(display::kItemAddNew, kTabsPanel, 0, 0, 0, 4, name,
                          static_cast<int16_t>(strnlen(name, 4)));
  }
  int16_t none = 0;
  display::PanelChoicesDefine(kTabsPanel, display::kPanelButton, -1, 0, nullptr, &none);
  Buttons(kAllPanel, 2, {{1, Line(two, 0)}}, 12);
  Buttons(kModesPanel, 2,
          {{14, Line(two, 1)}, {27, Line(two, 2)}, {40, Line(two, 3)}, {53, Line(two, 4)}}, 13);
  Buttons(kScrollPanel, 3, {{1, "<"}, {5, ">"}, {9, "<<"}, {13, ">>"}}, 3);
  std::vector<std::pair<int16_t, std::string>> ends = {{27, Line(two, 5)}, {40, Line(two, 7)}};
  // The error button is added last, so items 1 and 2 keep their numbers whether or not it is
  // there.
  if (s.counts.errors > 0) ends.push_back({53, Line(two, 6)});
  Buttons(kEndPanel, 3, ends, 13);
  std::string counts =
      Formatted("aijchk8", s.counts.marks) + "  " + Formatted("aijchk9", s.counts.segments) + "  " +
      Formatted("aijchk10", s.counts.points) + "  " + Formatted("aijchk11", s.counts.code10) +
      "  " + Formatted("aijchk12", s.counts.code11);
  if (s.counts.errors > 0) counts += "  " + Formatted("aijchk13", s.counts.errors);
  display::PanelLayoutSet(4, 1, 0, 0, 0, 7);
  display::PanelItemAdd(display::kItemAddNew, kCountsPanel, 0, 0, 0,
                        static_cast<int16_t>(counts.size()), counts.c_str(),
                        static_cast<int16_t>(counts.size()));
  display::PanelChoicesDefine(kCountsPanel, display::kPanelStatic, -1, 0, nullptr, nullptr);
}

// The selection of check mode m; empty when the user gave none.
store::ValueHandle SelectionAsk(const CheckState& s) {
  char three[5][kLineWidth] = {}, six[9][kLineWidth] = {};
  messages::MessageLinesGet(messages::kCategoryNotches, "aijchk3", three, kLineWidth);
  messages::MessageLinesGet(messages::kCategoryNotches, "aijchk6", six, kLineWidth);
  char prompt[100];
  // The mode picks its prompt line as mode - 1, so it must be 1 to 4 here; the run loop comes this
  // way only with a mode set.
  std::snprintf(prompt, sizeof prompt, "%s(%s) :",
                std::string(three[s.mode - 1], strnlen(three[s.mode - 1], kLineWidth)).c_str(),
                Line(six, s.filter).c_str());
  // Modes 1 and 3 select by a box and need exactly two corners; modes 2 and 4 take picked
  // elements.
  if (s.mode == 1 || s.mode == 3) {
    const store::ValueHandle corners = NotchPointsAskText(prompt, 2);
    if (store::ValueCount(corners) != 2) return store::ValueEmpty();
    return NotchBoxPick(1, store::ValueListItems(corners, 1, 1),
                        store::ValueListItems(corners, 2, 2));
  }
  return NotchPickAskText(prompt, -500);
}

}  // namespace

int16_t NotchCheckRun() {
  int16_t savedAttrs[6];
  display::DrawAttrsSave(savedAttrs);
  const int16_t size = store::DrawAttrsCurrent().size;
  CheckState s;
  display::ViewSizesShow(display::kSizesShowOnly, 0, 1, kSizes);
  float scale = 0;
  display::ViewBoxAccess(display::kBoxRead, 1, s.viewBox, &scale);
  for (;;) {
    // The redraw clears the colours of the previous scan; without it, elements that have since
    // changed state or left the filter would keep their old strokes.
    display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
    s.counts = NotchCheckScan(s.filter, s.errorBox);
    store::DrawSizeSet(size);
    if (s.counts.errors > 0) store::Beep(1);
    if (s.mode == 0) {
      PanelBuild(s);
      int16_t panel = 0, item = 0;
      const store::ValueHandle value = display::PanelsWait(1, &panel, &item);
      // A value came back instead of a panel choice, so there is no button to act on and the pass
      // starts again.
      if (!store::ValueIsEmpty(value)) {
        display::ValueCommandCode(0);
        continue;
      }
      if (panel == kFilterPanel && item >= 1 && item <= 6) {
        s.filter = static_cast<int16_t>(item - 1);
      } else if (panel == kTabsPanel && item >= 1) {
        // Tab items count from the first size shown: with the first tab at 10, item 3 is size 12.
        const int16_t shown = static_cast<int16_t>(std::min(FirstTab() + item - 1, kSizes));
        display::ViewSizesShow(display::kSizesShowOnly, 0, shown, shown);
        store::DrawSizeSet(shown);
      } else if (panel == kScrollPanel && item >= 1 && item <= 4) {
        const int step[5] = {0, -1, 1, -9, 9};
        // The arrows move by 1 and the double arrows by 9, a full row of tabs. The clamp keeps the
        // first tab at 1 to 100: from 5, a step of -9 gives -4 and so 1.
        FirstTab() = static_cast<int16_t>(std::clamp(FirstTab() + step[item], 1, kSizes));
      } else if (panel == kAllPanel) {
        display::ViewSizesShow(display::kSizesShowOnly, 0, 1, kSizes);
      } else if (panel == kModesPanel && item >= 1 && item <= 4) {
        s.mode = item;
        // Only the two setting modes are remembered, so that going to an error resumes with
        // setting and not with clearing.
        if (item <= 2) s.lastSet = item;
      } else if ((panel == kEndPanel && item == 1) || display::PanelsWaitEscaped(panel, item)) {
        // End, or Escape, which leaves the check as End does.
        display::DrawAttrsRestore(savedAttrs);
        store::DrawSizeSet(size);
        display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0);
        return 1;
      } else if (panel == kEndPanel && item == 2) {
        display::ViewBoxAccess(display::kBoxSet, 1, s.viewBox, &scale);
      } else if (panel == kEndPanel && item == 3 && s.counts.errors > 0) {
        // Works on a copy, so the scan's box stays as it was. The view is set to the error's box,
        // then zoomed by the factor 1 / 0.2 = 5, and the last setting mode starts at once.
        float box[4] = {s.errorBox[0], s.errorBox[1], s.errorBox[2], s.errorBox[3]};
        display::ViewBoxAccess(display::kBoxSet, 1, box, &scale);
        float factor = 1.0f / 0.2f;
        display::ViewBoxAccess(display::kBoxZoom, 1, box, &factor);
        s.mode = s.lastSet;
      }
      // Without a mode the next pass shows the panel again; with one, the selection is asked in
      // this same pass.
      if (s.mode == 0) continue;
    }
    const store::ValueHandle selection = SelectionAsk(s);
    // An empty selection is the way out of a mode and back to the panel.
    if (store::ValueCount(selection) < 1) {
      s.mode = 0;
      continue;
    }
    // On 0 the mode stays on: the next pass redraws, scans with the new symbols and asks for
    // another selection. Any other result returns to the panel.
    if (NotchSymbolAttributesSet(s.mode <= 2 ? kSymbolSet : kSymbolClear, s.filter, selection) != 0)
      s.mode = 0;
  }
}

}  // namespace notches
