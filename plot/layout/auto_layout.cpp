// The automatic plot layout (see auto_layout.h).
#include "plot/layout/auto_layout.h"

#include <algorithm>
#include <cmath>

#include "display/draw_attrs.h"
#include "plot/layout/plot_layout.h"
#include "plot/plot_message.h"
#include "plot/layout/plot_work.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "display/views/size_visible_modes.h"

namespace plot {

namespace {

// Fills plot pages with free frames from the bottom up, tracking the occupied height across the
// page as a skyline. AutoLayoutRun takes the lowest segment as a pit, PitFill chooses pending
// frames for it, and Place writes them to the page list and the work file, after which the skyline
// is rebuilt. A pit that takes nothing is removed, and an empty skyline leads to the next page.
// The steps share one LayoutState; on some plotter models the page's boxes are exchanged in x and
// y meanwhile and must be changed back before the page is left.
constexpr float kSame = 0.001f;  // breakpoints and heights this close are equal
constexpr float kNoRemainder = 9999.0f;
constexpr float kLongRatio = 8.0f;

// The answers of the pit fill.
enum PitAnswer { kPitPlaced = 0, kPitNothing = 1, kPitLong = 2, kPitFiltered = 3 };

// The forms of a placement.
enum PlaceForm { kFormRow = 1, kFormStack = 2 };

struct Pending {
  int16_t group = 0, item = 0;
  float w = 0, h = 0;
  bool placed = false;
};

// A pending frame seen from the side that suits the pit: matched lies in the size window, other is
// the side that gets summed. pending is an index into LayoutState::pending, so it is valid only
// until PendingRefresh changes that list.
struct Candidate {
  int pending = 0;
  float matched = 0, other = 0;
  bool turned = false;  // matched by its height
};

struct Placed {
  int pending = 0;
  bool turn = false;
  float xs = 0, ys = 0;
};

struct LayoutState {
  AutoLayoutAreaInfo area;
  float u = 1.0f;
  Skyline sky;
  std::vector<Pending> pending;
  std::vector<Candidate> candidates;
  std::vector<Placed> placement;
  int form = kFormStack;
  float bestRemainder = kNoRemainder;
  bool kept = false;  // a set of the search replaced the placement
};

// One instance lives as long as the program, so pending frames carry over from run to run until
// AutoLayoutReset clears them.
LayoutState& State() {
  static LayoutState s;
  return s;
}

// Segments narrower than 0.001 go to the one on their left, or are dropped when they come first.
// Neighbours of nearly equal height become one at the left one's height: 10, 10.0005 and 20 leave
// two segments, at 10 and 20.
void Coalesce(Skyline& sky) {
  Skyline out;
  for (const SkylineSegment& s : sky) {
    if (s.x1 - s.x0 < kSame) {
      if (!out.empty()) out.back().x1 = s.x1;
      continue;
    }
    if (!out.empty() && std::fabs(out.back().h - s.h) < kSame) {
      out.back().x1 = s.x1;
      continue;
    }
    out.push_back(s);
  }
  if (out.size() > static_cast<size_t>(kLayoutSkylineMax)) {
    // Further breakpoints are dropped: the last kept segment runs to the end.
    out[kLayoutSkylineMax - 1].x1 = out.back().x1;
    out.resize(kLayoutSkylineMax);
  }
  sky = std::move(out);
}

// Reads the frame afresh from the work file for its box; one that cannot be read counts as not
// passing.
bool PassesFilter(const Pending& p, PlotFabricState& fabrics) {
  int16_t group = p.group, item = p.item;
  PlotWorkItem f;
  if (PlotWorkFileAccess(kWorkRead, group, item, f) != 0) return false;
  return PlotFabricFilter(fabrics, kFabricTest, f.box) == 1;
}

// Visits every entry of the page: visit(entry) may change the entry
// and answers whether it is to be written back.
template <typename Visit>
void PageEntriesVisit(int16_t page, Visit visit) {
  int16_t n = 0;
  PlotPageEntry e;
  PlotPageListAccess(kPageCount, page, n, e);
  for (int16_t i = 1; i <= n; ++i) {
    int16_t item = i;
    if (PlotPageListAccess(kPageRead, page, item, e) != 0) continue;
    if (visit(e)) PlotPageListAccess(kPageWrite, page, item, e);
  }
}

// Frames on a page, exchanged into or out of the layout frame.
void PageExchange(int16_t page, bool into) {
  PageEntriesVisit(page, [into](PlotPageEntry& e) {
    std::swap(e.box[0], e.box[1]);
    std::swap(e.box[2], e.box[3]);
    e.angle = static_cast<int16_t>(e.angle + (into ? 90 : -90));
    return true;
  });
}

// Starts with one segment at the area's bottom and raises it to the tops of the page's frames, so
// pits given up earlier come back. The boxes must already be in the layout frame.
void SkylineBuild(int16_t page) {
  LayoutState& s = State();
  store::WaitPump(0);
  s.sky.assign(1, SkylineSegment{s.area.box[0], s.area.box[2], s.area.box[1]});
  PageEntriesVisit(page, [&s](PlotPageEntry& e) {
    SkylineMerge(s.sky, std::min(e.box[0], e.box[2]), std::max(e.box[0], e.box[2]),
                 std::max(e.box[1], e.box[3]));
    return false;
  });
  for (bool narrow = true; narrow && s.sky.size() > 1;) {
    narrow = false;
    for (size_t k = 0; k < s.sky.size(); ++k) {
      // The scan starts over after a removal because the list has shrunk and may have been
      // coalesced. The last remaining segment stays, however narrow.
      if (s.sky[k].x1 - s.sky[k].x0 >= 1.0f * s.u) continue;
      SkylineSegmentRemove(s.sky, static_cast<int>(k));
      narrow = true;
      break;
    }
  }
}

// The free frames of the groups shown (group 100 always), in group and
// frame order, up to the list's room; the rest wait for a later round.
void PendingRefresh() {
  LayoutState& s = State();
  std::erase_if(s.pending, [](const Pending& p) {
    if (p.placed) return true;
    int16_t group = p.group, item = p.item;
    PlotWorkItem f;
    return PlotWorkFileAccess(kWorkRead, group, item, f) != 0 || f.state != kFrameFree;
  });
  // The groups are scanned again only once the list has run empty, so frames beyond its room wait
  // until the earlier ones are gone.
  if (!s.pending.empty()) return;
  for (int16_t g = 1; g <= kPlotGroups; ++g) {
    if (g != kPlotGroups && display::ViewSizeVisible(display::kSizeShownInView, 0, g) != 1)
      continue;
    int16_t n = 0, group = g;
    PlotWorkItem f;
    PlotWorkFileAccess(kWorkCount, group, n, f);
    for (int16_t i = 1; i <= n; ++i) {
      if (s.pending.size() >= static_cast<size_t>(kLayoutPendingMax)) return;
      int16_t item = i;
      if (PlotWorkFileAccess(kWorkRead, group, item, f) != 0 || f.state != kFrameFree) continue;
      s.pending.push_back(
          Pending{g, i, std::fabs(f.box[2] - f.box[0]), std::fabs(f.box[3] - f.box[1]), false});
    }
  }
}

// The pending frames with a side in [lo, hi] (their width first), in the
// pending order, up to the list's room.
void CandidatesInWindow(float lo, float hi, PlotFabricState& fabrics) {
  LayoutState& s = State();
  s.candidates.clear();
  for (size_t i = 0; i < s.pending.size(); ++i) {
    if (s.candidates.size() >= static_cast<size_t>(kLayoutCandidatesMax)) break;
    const Pending& p = s.pending[i];
    if (p.placed || !PassesFilter(p, fabrics)) continue;
    // A frame with both sides in the window is taken by its width. For a window of 28 to 50, a 40
    // x 30 frame gives matched 40 and other 30; a 60 x 30 frame gives matched 30, other 60 and
    // turned.
    if (p.w >= lo && p.w <= hi)
      s.candidates.push_back(Candidate{static_cast<int>(i), p.w, p.h, false});
    else if (p.h >= lo && p.h <= hi)
      s.candidates.push_back(Candidate{static_cast<int>(i), p.h, p.w, true});
  }
}

// A set of candidates replaces the placement when it leaves less over.
void KeepBetter(const std::vector<int>& set, float remainder, int form) {
  LayoutState& s = State();
  // The remainder must be strictly smaller, so on a tie the set found earlier stays.
  if (set.empty() || !(remainder < s.bestRemainder)) return;
  s.bestRemainder = remainder;
  s.kept = true;
  s.form = form;
  s.placement.clear();
  for (int k : set) {
    const Candidate& c = s.candidates[static_cast<size_t>(k)];
    Placed p;
    p.pending = c.pending;
    // A 40 x 30 frame matched by its width of 40 is turned for a row, taking 30 across and 40 up;
    // in a stack it stays plain, 40 across and 30 up.
    if (form == kFormRow) {
      // The matched side stands upright.
      p.turn = !c.turned;
      p.xs = c.other;
      p.ys = c.matched;
    } else {
      // The matched side lies across the pit.
      p.turn = c.turned;
      p.xs = c.matched;
      p.ys = c.other;
    }
    s.placement.push_back(p);
  }
}

void FitAndKeep(float target, float allowance, int form) {
  LayoutState& s = State();
  std::vector<float> sizes;
  sizes.reserve(s.candidates.size());
  for (const Candidate& c : s.candidates) sizes.push_back(c.other);
  float remainder = kNoRemainder;
  const std::vector<int> set = AutoLayoutSubsetFit(sizes, target, allowance, remainder);
  KeepBetter(set, remainder, form);
}

// The largest single frame that fits a pit w wide and d deep.
int LargestSingle(float width, float depth, PlotFabricState& fabrics) {
  LayoutState& s = State();
  bool anyPassed = false, longRule = false;
  float bestArea = 0.0f;
  int best = -1;
  bool bestPlain = false;
  for (size_t i = 0; i < s.pending.size(); ++i) {
    const Pending& p = s.pending[i];
    if (p.placed || !PassesFilter(p, fabrics)) continue;
    anyPassed = true;
    const bool plain = p.w <= width && p.h <= depth;
    const bool turned = p.h <= width && p.w <= depth;
    if (!plain && !turned) continue;
    const float small = std::max(std::min(p.w, p.h), 1e-6f);
    const float ratio = std::max(p.w, p.h) / small;
    // With u = 1 an 80 x 10 frame has ratio 8 and sets the rule, which discards the best found so
    // far even if its area was larger.
    if (!longRule && ratio >= kLongRatio && std::max(p.w, p.h) >= 50.0f * s.u) {
      // A long strip is met: from now on only long frames go alone.
      longRule = true;
      bestArea = 0.0f;
      best = -1;
    }
    if (longRule && ratio < kLongRatio) continue;
    const float area = p.w * p.h;
    if (area > bestArea) {
      bestArea = area;
      best = static_cast<int>(i);
      bestPlain = plain;
    }
  }
  // The caller treats the two failures differently: kPitNothing gives up this pit, while
  // kPitFiltered means no pending frame passed the filter and ends the run.
  if (best < 0 || bestArea < 0.001f) return anyPassed ? kPitNothing : kPitFiltered;
  const Pending& p = s.pending[static_cast<size_t>(best)];
  Placed one;
  one.pending = best;
  // Fitting plain but taller than wide, it is laid down where its height fits across.
  one.turn = !bestPlain || (p.h > p.w && p.h <= width);
  // In a pit 50 wide and 60 deep a 30 x 45 frame fits plain but is turned, so xs is 45 and ys 30.
  one.xs = one.turn ? p.h : p.w;
  one.ys = one.turn ? p.w : p.h;
  s.placement.assign(1, one);
  s.form = kFormStack;
  return longRule ? kPitLong : kPitPlaced;
}

// Leaves the chosen frames in placement for Place to write. With several skyline segments, sets of
// frames are tried first and a single frame is the fallback. On a flat skyline the single frame
// comes first and its sides then serve as the heights for one search, so the loop runs at most
// twice.
int PitFill(const SkylineSegment& seg, float wallLeft, float wallRight, PlotFabricState& fabrics) {
  LayoutState& s = State();
  const float u = s.u, top = s.area.box[3];
  const float width = seg.x1 - seg.x0, h = seg.h;
  float left = wallLeft - h, right = wallRight - h;
  const float depth = std::min(left, right);
  const bool multi = s.sky.size() > 1;
  s.bestRemainder = kNoRemainder;
  s.kept = false;
  s.placement.clear();
  bool secondTime = false;
  // An empty or flat page looks for the largest single frame first.
  bool search = multi;
  for (;;) {
    if (search) {
      left = std::min(left, top - h);
      right = std::min(right, top - h);
      // The higher wall counts for at most five times the lower: heights of 100 and 10 are
      // searched as 50 and 10.
      if (left > right)
        left = std::min(left, 5.0f * right);
      else
        right = std::min(right, 5.0f * left);
      for (int step = 1; step <= 6; ++step) {
        // The window widens in steps from 2 to 12 units below the wall height, and above it as far
        // as the area's top allows. With u = 1, a wall of 40 and 10 free above it, the last step
        // accepts 28 to 50.
        const float e = 2.0f * step * u;
        const float aL = std::min(top - (h + left), e), aR = std::min(top - (h + right), e);
        CandidatesInWindow(left - e, left + aL, fabrics);
        FitAndKeep(width, 0.0f, kFormRow);
        if (multi || e <= 4.0f * u) {
          CandidatesInWindow(right - e, right + aR, fabrics);
          FitAndKeep(width, 0.0f, kFormRow);
        }
        if (multi) {
          CandidatesInWindow(width - e, width, fabrics);
          // A stack may pass the wall by the allowance; its remainder is then negative and ranks
          // ahead of an exact fit.
          FitAndKeep(left, aL, kFormStack);
          FitAndKeep(right, aR, kFormStack);
        }
      }
      // On the second look the single frame stays unless a set beat it.
      if (s.kept || secondTime) return kPitPlaced;
    }
    const int answer = LargestSingle(width, depth, fabrics);
    if (answer == kPitNothing || answer == kPitFiltered) return answer;
    if (answer == kPitLong || multi) return kPitPlaced;
    // First time on a flat skyline: a row or stack as high as the single
    // frame that fills the width better replaces it.
    left = s.placement[0].xs;
    right = s.placement[0].ys;
    // In a pit 100 wide with a single frame 60 across, a set has to leave less than 40 over to
    // replace it.
    s.bestRemainder = width - s.placement[0].xs;
    secondTime = true;
    search = true;
  }
}

// The frames placed (fewer than chosen only on a full page).
int Place(int16_t page, const SkylineSegment& seg) {
  LayoutState& s = State();
  float x = seg.x0, y = seg.h;
  int placed = 0;
  for (const Placed& p : s.placement) {
    Pending& f = s.pending[static_cast<size_t>(p.pending)];
    PlotPageEntry e;
    e.box[0] = x;
    e.box[1] = y;
    e.box[2] = x + p.xs;
    e.box[3] = y + p.ys;
    e.angle = p.turn ? 90 : 0;
    e.size = f.group;
    e.item = f.item;
    int16_t at = 0;
    // A failed append stops the loop before the frame is marked, so it and those after it stay
    // pending.
    if (PlotPageListAccess(kPageAppend, page, at, e) != 0) break;
    f.placed = true;
    ++placed;
    int16_t group = f.group, item = f.item;
    PlotWorkItem w;
    if (PlotWorkFileAccess(kWorkRead, group, item, w) == 0) {
      w.state = kFramePlaced;
      PlotWorkFileAccess(kWorkWrite, group, item, w);
    }
    if (s.form == kFormRow)
      x += p.xs;
    else
      y += p.ys;
  }
  return placed;
}

int16_t PageFrames(int16_t page) {
  int16_t n = 0;
  PlotPageEntry e;
  PlotPageListAccess(kPageCount, page, n, e);
  return n;
}

}  // namespace

// The answer decides both the axes of the area and whether AutoLayoutRun exchanges the page's
// boxes.
bool AutoLayoutFrameExchanged(int16_t model) {
  switch (model) {
    case 4:
    case 6:
    case 10:
    case 14:
    case 18: return true;
    default: return model >= 20 && model <= 35;
  }
}

// The corners of world may come in either order. In the exchanged frame the x range is taken from
// world y, and the margins are 0.5 unit instead of 0.1.
AutoLayoutAreaInfo AutoLayoutArea(const float* world, int16_t plotterModel) {
  AutoLayoutAreaInfo a;
  const float u = store::UnitScale();
  const float x0 = std::min(world[0], world[2]), x1 = std::max(world[0], world[2]);
  const float y0 = std::min(world[1], world[3]), y1 = std::max(world[1], world[3]);
  a.exchanged = AutoLayoutFrameExchanged(plotterModel);
  if (a.exchanged) {
    a.box[0] = y0 + 0.5f * u;
    a.box[2] = y1 - 0.5f * u;
    a.box[1] = x0 + 0.5f * u;
    a.box[3] = x1 - 0.5f * u;
  } else {
    a.box[0] = x0 + 0.1f * u;
    a.box[2] = x1 - 0.1f * u;
    a.box[1] = y0 + 0.1f * u;
    a.box[3] = y1 - 0.1f * u;
    // The bottom is raised further by a share of the height left between the margins: 300 with u =
    // 1 gives 0.8.
    a.box[1] += (a.box[3] - a.box[1]) / 300.0f * 0.8f * u * u;
  }
  return a;
}

// Clearing pending matters most: while old frames remained there, PendingRefresh would not scan
// the groups again.
void AutoLayoutReset() {
  LayoutState& s = State();
  s.sky.clear();
  s.pending.clear();
  s.candidates.clear();
  s.placement.clear();
  s.bestRemainder = kNoRemainder;
}

// Raises the skyline between xa and xb to top, except where it is already higher. On 0 to 100 at
// height 0, a box from 20 to 50 with top 30 gives 0 to 20 at 0, 20 to 50 at 30 and 50 to 100 at 0.
void SkylineMerge(Skyline& sky, float xa, float xb, float top) {
  if (sky.empty()) return;
  xa = std::max(xa, sky.front().x0);
  xb = std::min(xb, sky.back().x1);
  if (xb - xa < kSame) return;
  Skyline out;
  for (const SkylineSegment& s : sky) {
    // The clamped cuts split a segment into the parts before, inside and after the span; a part
    // that does not exist has zero width and is skipped.
    const float cut[4] = {s.x0, std::clamp(xa, s.x0, s.x1), std::clamp(xb, s.x0, s.x1), s.x1};
    for (int k = 0; k < 3; ++k) {
      if (cut[k + 1] - cut[k] <= 0.0f) continue;
      const bool inside = k == 1;
      out.push_back(SkylineSegment{cut[k], cut[k + 1], inside ? std::max(s.h, top) : s.h});
    }
  }
  sky = std::move(out);
  Coalesce(sky);
}

// The width goes to the left neighbour at its height, or to the right one for the first segment:
// with heights 30, 0 and 50 the middle becomes 30. Removing the only segment empties the skyline,
// which AutoLayoutRun reads as a full page.
void SkylineSegmentRemove(Skyline& sky, int s) {
  if (s < 0 || s >= static_cast<int>(sky.size())) return;
  if (sky.size() == 1) {
    sky.clear();
    return;
  }
  if (s == 0) {
    sky[1].x0 = sky[0].x0;
  } else {
    sky[static_cast<size_t>(s) - 1].x1 = sky[static_cast<size_t>(s)].x1;
  }
  sky.erase(sky.begin() + s);
  Coalesce(sky);
}

// Greedy search with limited backtracking, so the set need not be the best possible. For sizes 50,
// 30, 20, 45 and target 95 the first pass takes 50 and 30, sum 80; both are dropped, and going on
// from 30 finds 30 + 20 + 45 = 95. When nothing fits, the set is empty and remainder is 9999.
std::vector<int> AutoLayoutSubsetFit(const std::vector<float>& sizes, float target, float allowance,
                                     float& remainder) {
  const float u = store::UnitScale();
  const int n = static_cast<int>(sizes.size());
  std::vector<int> taken, best;
  double sum = 0.0, bestSum = -1.0;
  int start = 0, backtracks = 0;
  // With more than 9 sizes the search ends where it would first backtrack; otherwise it may go
  // back twice. Restarts after a single size are not counted.
  const int backtrackStop = n > 9 ? 1 : 3;
  remainder = kNoRemainder;
  for (;;) {
    for (int i = start; i < n; ++i) {
      if (sum + sizes[static_cast<size_t>(i)] > double{target} + allowance) continue;
      taken.push_back(i);
      sum += sizes[static_cast<size_t>(i)];
    }
    if (taken.empty()) break;
    if (sum > bestSum) {
      bestSum = sum;
      best = taken;
      if (std::fabs(target - sum) <= u || best.size() > 5) break;
    }
    if (taken.size() == 1) {
      if (taken[0] == n - 1) break;
      start = taken[0] + 1;
      taken.clear();
      sum = 0.0;
      continue;
    }
    if (++backtracks >= backtrackStop) break;
    for (int k = 0; k < 2; ++k) {
      // After both steps start lies just past the earlier of the two dropped sizes, so the later
      // one can be taken again without it.
      sum -= sizes[static_cast<size_t>(taken.back())];
      start = taken.back() + 1;
      taken.pop_back();
    }
  }
  if (!best.empty()) remainder = static_cast<float>(target - bestSum);
  return best;
}

void AutoLayoutRun(int16_t, const float* world, int16_t plotterModel, PlotFabricState& fabrics) {
  LayoutState& s = State();
  s.u = store::UnitScale();
  s.area = AutoLayoutArea(world, plotterModel);
  PlotPageState& pages = PlotPages();
  int16_t page = pages.currentPage;
  // This must come before SkylineBuild, which reads the boxes; finish reverses it on each way out.
  if (s.area.exchanged) PageExchange(page, true);
  SkylineBuild(page);
  const auto finish = [&] {
    if (s.area.exchanged) PageExchange(page, false);
    pages.currentPage = page;
  };
  for (;;) {
    PendingRefresh();
    if (s.pending.empty()) return finish();
    for (;;) {
      store::WaitPump(0);
      if (s.sky.empty()) {
        // The page is full.
        if (page + 1 > kLayoutLastPage) {
          PlotMessageShow("pauto1");
          return finish();
        }
        // Frames are pending but none went onto an empty page, so another page would not help;
        // without this test the run would go on to the last page.
        if (PageFrames(page) == 0) {
          PlotMessageShow("pauto2");
          return finish();
        }
        // The old page is changed back while page still names it, and the new one is exchanged
        // only after the step.
        if (s.area.exchanged) PageExchange(page, false);
        ++page;
        pages.currentPage = page;
        if (pages.pageCount < page) pages.pageCount = page;
        if (s.area.exchanged) PageExchange(page, true);
        SkylineBuild(page);
        continue;
      }
      // The lowest segment is the pit, the leftmost on a tie. Where it touches a page edge, the
      // wall counts as reaching the area's top.
      size_t low = 0;
      for (size_t k = 1; k < s.sky.size(); ++k)
        if (s.sky[k].h < s.sky[low].h) low = k;
      const SkylineSegment seg = s.sky[low];
      const float top = s.area.box[3];
      const float wallLeft = low == 0 ? top : s.sky[low - 1].h;
      const float wallRight = low + 1 == s.sky.size() ? top : s.sky[low + 1].h;
      const float u3 = 3.0f * s.u;
      if (wallLeft - seg.h >= u3 && wallRight - seg.h >= u3 && seg.x1 - seg.x0 >= u3) {
        const int answer = PitFill(seg, wallLeft, wallRight, fabrics);
        if (answer == kPitFiltered) return finish();
        // A full page takes nothing more: the pit is then given up.
        if (answer == kPitPlaced && Place(page, seg) > 0) {
          SkylineBuild(page);
          break;
        }
      }
      store::WaitPump(0);
      // Giving up the pit hands its width to a neighbour, so the skyline gets shorter with each
      // failure and the loop comes to a new page or an end.
      SkylineSegmentRemove(s.sky, static_cast<int>(low));
    }
  }
}

}  // namespace plot
