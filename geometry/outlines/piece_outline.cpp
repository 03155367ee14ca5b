// Piece outline assembly: items from the elements of one size, links
// between the ends that meet, depth-first following from candidate start
// items, the choice of the chain with the largest box. The picks that use it
// (the outline of a picked piece, the traced contour of an element set) are
// the shell's (shell/input/outline_pick.h).
#include "geometry/outlines/piece_outline.h"

#include <algorithm>
#include <cmath>

#include "geometry/outlines/contour.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_measure.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/environment/environment_settings.h"
#include "store/screen_services.h"
#include "store/values/value_lists.h"
#include "store/environment/view_file_modes.h"

namespace geometry {

using namespace store;

namespace {

constexpr float kTwoPiF = 6.2831855f;
// Five degrees in radians, and the full turn less five degrees. Two directions nearly alike can
// differ by a little more than 0 or a little less than a full turn, so the tests use both limits
// together.
constexpr double kFiveDeg = 0.0872664626;
constexpr double kFullLessFiveDeg = 6.19591884457987;
// Room for the piece record numbers read in ContourItemsMarkPieces.
constexpr int kPieceRecordsMax = 1000;

struct PieceOutlineState {
  float joinTolerance = 0.2f;
};
// One tolerance is shared by all outlines. It has to be set before ContourLinksBuild, which
// decides by it which ends meet; the closed test of the marks uses it again.
PieceOutlineState g_state;

// End 0 is the first point and 1 the last, so 1 - end is the opposite end. The item must have
// points.
PointF EndPoint(const ContourItem& it, int end) {
  return end == 0 ? it.points.front() : it.points.back();
}

void BoxUnion(BoundBox& b, const BoundBox& o) {
  b.xmin = std::min(b.xmin, o.xmin);
  b.ymin = std::min(b.ymin, o.ymin);
  b.xmax = std::max(b.xmax, o.xmax);
  b.ymax = std::max(b.ymax, o.ymax);
}

double BoxArea(const BoundBox& b) {
  // The empty box has its limits the wrong way round; without this test their product could pass
  // for a real area.
  return b.xmax < b.xmin ? 0.0 : double(b.xmax - b.xmin) * (b.ymax - b.ymin);
}

float Unit() { return store::UnitScale(); }

// Starting at from leaves out the entries that only lead into a loop, so that a chain closing on
// its middle is rated by the loop alone.
BoundBox ChainBox(const std::vector<ContourItem>& items, const ContourChain& c, size_t from) {
  BoundBox b = geometry::kEmptyBox;
  for (size_t k = from; k < c.entries.size(); ++k) BoxUnion(b, items[c.entries[k].item].box);
  return b;
}

// Position of the item in the chain, or -1.
int ChainIndexOf(const ContourChain& c, int32_t item) {
  for (size_t k = 0; k < c.entries.size(); ++k)
    if (c.entries[k].item == item) return static_cast<int>(k);
  return -1;
}

// Whether q goes before b at a joint.
bool LinkBetter(int16_t mode, const std::vector<ContourItem>& items, const ContourLink& b,
                const ContourLink& q) {
  // b is the best link so far and q the challenger. Mode 2 prefers the piece edge, the other modes
  // the seam line; a b with the preferred flag never gives way to a q with another one.
  const int32_t fb = items[b.item].pieceFlag, fq = items[q.item].pieceFlag;
  if (fb != fq) {
    const int32_t keep = mode == 2 ? kPieceEdge : kPieceSeamLine;
    if (fb == keep) return false;
    const bool angleTest = mode == 2 ? (fb == kPieceNone && fq == kPieceSeamLine)
                                     : (fb == kPieceEdge && fq == kPieceNone);
    if (!angleTest) return true;
  }
  // q may replace b when it turns further or within five degrees of the same, unless b meets the
  // joint closely and q does not. At unit scale 1, a b at distance 0 is kept against a q at 0.1,
  // but a b at 0.05 can lose to it.
  const double diff = std::fabs(double(q.turn) - b.turn);
  const double near = 0.01 * Unit();
  return (diff <= kFiveDeg || diff >= kFullLessFiveDeg || q.turn >= b.turn) &&
         (b.distance >= near || q.distance <= near);
}

// Walks on along the first link at every joint, as the chosen branch was
// left by the search.
int16_t FollowFirst(std::vector<ContourItem>& items, ContourLink link, ContourChain& chain) {
  // Every round adds an item not yet in the chain, so the loop needs no more rounds than there are
  // items.
  for (size_t guard = 0; guard <= items.size(); ++guard) {
    chain.entries.push_back(ContourEntry{link.end, link.item});
    const int x = 1 - link.end;
    const ContourItem& it = items[link.item];
    const ContourLink* next = nullptr;
    for (const ContourLink& l : it.links[x]) {
      const int at = ChainIndexOf(chain, l.item);
      // An entry's end is where the chain came into the item. A link landing on the other end
      // would run the item backwards, as the link back to the previous item does, and is passed
      // over.
      if (at >= 0 && chain.entries[at].end != l.end) continue;
      next = &l;
      break;
    }
    if (!next) return 1;
    const int at = ChainIndexOf(chain, next->item);
    // Meeting the first item closes the whole chain; meeting a later one closes a loop from that
    // entry on, and start tells where it begins.
    if (at == 0) return 0;
    if (at > 0) {
      chain.start = at;
      return 2;
    }
    link = *next;
  }
  return 1;
}

}  // namespace

float PieceJoinTolerance() { return g_state.joinTolerance; }
// ContourLinksBuild works in drawing coordinates, so the tolerance from the settings is scaled by
// the unit first.
void PieceJoinToleranceRefresh() {
  g_state.joinTolerance = store::JoinTolerance() * store::UnitScale();
}

// Hands back the old tolerance so that a caller can set its own for one outline and restore it
// afterwards.
float PieceJoinToleranceSet(float tolerance) {
  const float old = g_state.joinTolerance;
  g_state.joinTolerance = tolerance;
  return old;
}

// Goes back to the built-in 0.2, not to the tolerance of the settings; that needs
// PieceJoinToleranceRefresh.
void PieceOutlineReset() { g_state = PieceOutlineState{}; }

// Walks from the end nearer r, the first point at a tie. On (0,0), (3,0), (3,4) from (0,0), length
// 5 uses up 3 on the first segment and 2 of the second, giving (3,2). When no segment reaches the
// length, out is not written, so callers set it beforehand.
void PolylinePointAtLength(const PointF* points, int n, PointF r, float length, PointF& out) {
  if (!points || n < 2) return;
  const bool fromLast = PointDistanceD(r, points[n - 1]) < PointDistanceD(r, points[0]);
  auto at = [&](int k) { return fromLast ? points[n - 1 - k] : points[k]; };
  const double unit = Unit();
  const double slack = 0.0001 * unit;
  double walked = 0.0;
  for (int k = 0; k + 1 < n; ++k) {
    const PointF a = at(k), b = at(k + 1);
    double seg = PointDistanceD(a, b);
    const bool last = k + 2 == n;
    // Points that practically coincide give no direction to measure along. They are skipped unless
    // the length ends right there or no segment follows.
    if (seg < 0.0001) {
      if (std::fabs(walked - length) <= 0.001 * unit) {
        out = a;
        return;
      }
      if (!last) continue;
    }
    // The last segment is prolonged, so a length beyond the polyline still gives a point in its
    // final direction: length 9 in the example above gives (3,6).
    double reach = seg + (last ? 500.0 * unit : 0.0);
    if (walked + reach - slack >= length && (k == 0 || walked - slack <= length)) {
      const double d = length - walked;
      // Keeps the division below away from zero.
      if (seg < 1e-12) {
        out = a;
        return;
      }
      out = PointF{static_cast<float>(a.x + (b.x - a.x) * d / seg),
                   static_cast<float>(a.y + (b.y - a.y) * d / seg)};
      return;
    }
    walked += seg;
  }
}

// Works in fixed stages: links between ends that meet, turning angles, removal of doubled paths,
// then the start items. Links and starts refer to items by index, so the vector must not be
// reordered while they are in use.
ContourLinkSet ContourLinksBuild(std::vector<ContourItem>& items) {
  const double t = g_state.joinTolerance;
  const size_t n = items.size();
  for (ContourItem& it : items) {
    it.chord = static_cast<float>(PointDistanceD(it.points.front(), it.points.back()));
    it.links[0].clear();
    it.links[1].clear();
  }
  for (size_t a = 0; a < n; ++a) {
    ContourItem& A = items[a];
    const PointF s = A.points.front(), e = A.points.back();
    for (size_t b = 0; b < n; ++b) {
      if (b == a) continue;
      const ContourItem& B = items[b];
      const PointF bs = B.points.front(), be = B.points.back();
      // Only the nearer end of B can be linked to an end of A; if both are equally far, it is the
      // last point.
      const int16_t nearS = PointDistanceD(s, bs) >= PointDistanceD(s, be) ? 1 : 0;
      const int16_t nearE = PointDistanceD(e, bs) >= PointDistanceD(e, be) ? 1 : 0;
      const double dS = PointDistanceD(s, EndPoint(B, nearS)),
                   dE = PointDistanceD(e, EndPoint(B, nearE));
      // Both ends of an item shorter than the tolerance can reach the same neighbour. The link
      // then goes to the nearer end only, or the walk could turn back on the spot. With t = 0.2, A
      // (0,0)-(0.1,0) and B starting at (0.15,0), the distances are 0.15 and 0.05, and only the
      // end is linked.
      const bool shortItem = A.chord <= t;
      if (dS < t && (!shortItem || dS <= dE))
        A.links[0].push_back(
            ContourLink{nearS, static_cast<float>(dS), 0.0f, static_cast<int32_t>(b)});
      if (dE < t && (!shortItem || dE < dS))
        A.links[1].push_back(
            ContourLink{nearE, static_cast<float>(dE), 0.0f, static_cast<int32_t>(b)});
    }
  }
  // Turning angles, measured a little way along each item so that the
  // wobble of a curve's first points does not decide.
  for (ContourItem& A : items) {
    for (int end = 0; end < 2; ++end) {
      if (A.links[end].empty()) continue;
      // The probe length is a fifth of the longest chord at the joint, at least twice the
      // tolerance: chords 10 and 40 give 8. All items at the joint are measured at the same
      // length, which makes their angles comparable.
      double p = A.chord / 5.0;
      for (const ContourLink& l : A.links[end]) p = std::max(p, items[l.item].chord / 5.0);
      p = std::max(p, 2.0 * t);
      const PointF at = EndPoint(A, end);
      PointF probe = at;
      PolylinePointAtLength(A.points.data(), static_cast<int>(A.points.size()), at,
                            static_cast<float>(p), probe);
      const float alpha = geometry::PointAngleRad(at, probe);
      for (ContourLink& l : A.links[end]) {
        const ContourItem& B = items[l.item];
        PointF bp = at;
        PolylinePointAtLength(B.points.data(), static_cast<int>(B.points.size()), at,
                              static_cast<float>(p), bp);
        float beta = geometry::PointAngleRad(at, bp);
        // Both directions point away from the joint, so turn runs from 0 to a full turn and going
        // straight on gives about half a turn. For alpha 3.0 and beta 1.0 it is 1.0 + 6.283 - 3.0
        // = 4.283.
        if (beta < alpha) beta += kTwoPiF;
        l.turn = beta - alpha;
      }
    }
  }
  // Two items running along one path both ways round link to each other at
  // both ends; such a link would close a loop of no area.
  for (ContourItem& A : items) {
    for (int end = 0; end < 2; ++end) {
      const PointF other = EndPoint(A, 1 - end);
      auto& links = A.links[end];
      links.erase(std::remove_if(links.begin(), links.end(),
                                 [&](const ContourLink& l) {
                                   const PointF far = EndPoint(items[l.item], 1 - l.end);
                                   // The angle has to agree as well as the ends. An arc and the
                                   // line across it share both ends but leave at different angles;
                                   // they enclose an area and stay linked.
                                   return PointDistanceD(far, other) <= t &&
                                          (l.turn <= kFiveDeg || l.turn >= kFullLessFiveDeg);
                                 }),
                  links.end());
    }
  }
  ContourLinkSet set;
  for (const ContourItem& it : items) BoxUnion(set.box, it.box);
  // Measured from a point far to the lower left, so items towards that corner are tried first as
  // starts. Items at equal distance keep their given order.
  const PointF f1{set.box.xmin - 999.0f, set.box.ymin - 999.0f};
  for (ContourItem& it : items)
    it.cornerDistance = static_cast<float>(PointDistanceD(f1, PointF{it.box.xmin, it.box.ymin}));
  std::vector<int32_t> order(n);
  for (size_t k = 0; k < n; ++k) order[k] = static_cast<int32_t>(k);
  std::stable_sort(order.begin(), order.end(), [&](int32_t x, int32_t y) {
    return items[x].cornerDistance < items[y].cornerDistance;
  });
  for (int32_t k : order) {
    ContourItem& it = items[k];
    const PointF s = it.points.front(), e = it.points.back();
    const double g = geometry::PointAngleRad(s, e);
    // How far the item hangs below its lower end. A nearly flat item and a sagging one are given
    // their direction by different tests, but drawing either the other way round changes the end
    // number and not the way it is walked.
    const double dip = std::min(s.y, e.y) - it.box.ymin;
    int16_t end;
    if (dip <= t)
      end = (g <= 0.0 || g > geometry::kPi + 0.0001) ? 1 : 0;
    else
      end = (g < geometry::kPi / 2 || g >= 1.5 * geometry::kPi) ? 1 : 0;
    set.starts.push_back(ContourEntry{end, k});
    // Cleared here because ContourAssemble marks the items as it finds chains.
    it.used = 0;
  }
  // A start item that turns straight into another start item whose far end
  // leads on is only the middle of that item's walk.
  for (int k = static_cast<int>(set.starts.size()) - 1; k >= 0; --k) {
    const ContourEntry se = set.starts[k];
    bool drop = false;
    for (const ContourLink& l : items[se.item].links[se.end]) {
      if (l.turn >= geometry::kPi) continue;
      for (size_t m = 0; m < set.starts.size() && !drop; ++m) {
        if (static_cast<int>(m) == k || set.starts[m].item != l.item) continue;
        drop = !items[l.item].links[1 - set.starts[m].end].empty();
      }
      if (drop) break;
    }
    if (drop) set.starts.erase(set.starts.begin() + k);
  }
  return set;
}

// Goes into each link at the far end of the item in turn. Returns 0 when the chain is back at its
// first item, 1 when it runs out, and 2 when it closes on the entry in chain.start. The item's
// links are cut down to the choice, so later walks through this joint follow it.
int16_t ContourFollow(int16_t mode, std::vector<ContourItem>& items, ContourLink link,
                      ContourChain& chain) {
  chain.entries.push_back(ContourEntry{link.end, link.item});
  const size_t length = chain.entries.size();
  const int x = 1 - link.end;
  // A copy to filter and sort; the item's own list stays whole until a link is chosen.
  std::vector<ContourLink> links = items[link.item].links[x];
  links.erase(std::remove_if(links.begin(), links.end(),
                             [&](const ContourLink& l) {
                               const int at = ChainIndexOf(chain, l.item);
                               return at >= 0 && chain.entries[at].end != l.end;
                             }),
              links.end());
  if (links.empty()) return 1;
  // Sorted by hand because LinkBetter is no strict order: of two links with nearly the same turn
  // each can go before the other, which std::sort does not allow.
  for (size_t pos = 0; pos < links.size(); ++pos) {
    size_t best = pos;
    for (size_t q = pos + 1; q < links.size(); ++q)
      if (LinkBetter(mode, items, links[best], links[q])) best = q;
    std::swap(links[pos], links[best]);
  }
  std::vector<int16_t> results(links.size(), 1);
  std::vector<double> areas(links.size(), 0.0);
  for (size_t k = 0; k < links.size(); ++k) {
    // Cuts off what the previous try added, so every branch starts from the same chain.
    chain.entries.resize(length);
    chain.start = 0;
    const int at = ChainIndexOf(chain, links[k].item);
    // The first way back to the start ends the search at once, without comparing areas. The order
    // of the links therefore decides between several closed outlines.
    if (at == 0) {
      items[link.item].links[x].assign(1, links[k]);
      return 0;
    }
    if (at > 0) {
      chain.start = at;
      results[k] = 2;
      // Only the loop counts for the area, not the entries leading to it.
      areas[k] = BoxArea(ChainBox(items, chain, at));
      if (links.size() == 1) return 2;
      continue;
    }
    const int16_t r = ContourFollow(mode, items, links[k], chain);
    if (r == 0) {
      items[link.item].links[x].assign(1, links[k]);
      return 0;
    }
    results[k] = r;
    areas[k] = BoxArea(ChainBox(items, chain, static_cast<size_t>(chain.start)));
    if (links.size() == 1) return r;
  }
  int g = -1, l = -1;
  for (size_t k = 0; k < links.size(); ++k) {
    // g is the first branch that ran out, by the order of the links; l is the loop with the
    // largest box, the earlier one when two are equal.
    if (results[k] == 1 && g < 0) g = static_cast<int>(k);
    if (results[k] == 2 && (l < 0 || areas[k] >= areas[l] + 0.0001)) l = static_cast<int>(k);
  }
  int chosen = g;
  if (l >= 0) {
    const double larger = g >= 0 ? std::max(areas[g], areas[l]) : 0.0;
    // A loop wins even when its box is up to 5 percent smaller than that of the open branch.
    // Against an open area of 100 a loop of 96 is taken, one of 90 is not.
    if (g < 0 || areas[l] > areas[g] || std::fabs(areas[l] - areas[g]) <= 0.05 * larger) chosen = l;
  }
  // The chosen link goes first because FollowFirst takes the first link that fits.
  std::vector<ContourLink> kept{links[chosen]};
  if (l > 0 && l != chosen) kept.push_back(links[l]);
  items[link.item].links[x] = kept;
  chain.entries.resize(length);
  chain.start = 0;
  const int at = ChainIndexOf(chain, links[chosen].item);
  if (at > 0) {
    chain.start = at;
    return 2;
  }
  // The chain held the branch tried last, so the chosen one is laid again. This also sets
  // chain.start, which the caller needs when the result is 2.
  FollowFirst(items, links[chosen], chain);
  return results[chosen];
}

// Follows each start item not yet covered, drops chains found twice and picks one by box size and
// closure. A closed result is turned to begin near the lower left; an open one keeps its order.
ContourChain ContourAssemble(int16_t mode, std::vector<ContourItem>& items) {
  ContourChain none;
  if (items.empty()) return none;
  ContourLinkSet set = ContourLinksBuild(items);
  const PointF f2{set.box.xmin - 9999.0f, set.box.ymin - 9999.0f};
  std::vector<ContourChain> chains;
  std::vector<int32_t> startItems;
  for (const ContourEntry& se : set.starts) {
    if (items[se.item].used) continue;
    ContourChain c;
    const int16_t r = ContourFollow(mode, items, ContourLink{se.end, 0.0f, 0.0f, se.item}, c);
    c.status = r;
    if (r == 2) {
      // Removes the lead-in of a loop: with entries A, B, C, D and start 2, C and D remain as a
      // closed chain.
      c.entries.erase(c.entries.begin(), c.entries.begin() + c.start);
      c.start = 0;
      c.status = kChainClosed;
    } else if (r == 1) {
      // An open chain may have been started in its middle, so it is lengthened at the front as
      // long as exactly one item outside the chain is linked there.
      for (size_t step = 0; step < items.size(); ++step) {
        const ContourEntry first = c.entries.front();
        const auto& back = items[first.item].links[first.end];
        if (back.size() != 1 || ChainIndexOf(c, back[0].item) >= 0) break;
        // The link names the end where the neighbour meets the chain. Walked forwards the
        // neighbour leaves by that end, so it is entered by the other.
        c.entries.insert(c.entries.begin(),
                         ContourEntry{static_cast<int16_t>(1 - back[0].end), back[0].item});
      }
      if (std::find(startItems.begin(), startItems.end(), c.entries.front().item) !=
          startItems.end())
        c.status = kChainDropped;
    }
    // Noted only after the test above, or a chain beginning at its own start item would drop
    // itself.
    startItems.push_back(se.item);
    if (c.status == kChainDropped) {
      chains.push_back(std::move(c));
      continue;
    }
    items[c.entries.front().item].used = 1;
    if (c.status == kChainClosed)
      for (const ContourEntry& e : c.entries) items[e.item].used = 1;
    c.box = ChainBox(items, c, 0);
    // The entry nearest the lower left becomes the start. The same loop found from different items
    // thus gets the same start, which the search for doubles below relies on.
    double nearest = 1e300;
    for (size_t k = 0; k < c.entries.size(); ++k) {
      const double d = PointDistanceD(EndPoint(items[c.entries[k].item], c.entries[k].end), f2);
      if (d < nearest) {
        nearest = d;
        c.start = static_cast<int32_t>(k);
      }
    }
    chains.push_back(std::move(c));
  }
  // Chains found twice from different start items.
  for (size_t a = 0; a < chains.size(); ++a) {
    for (size_t b = a + 1; b < chains.size(); ++b) {
      ContourChain& A = chains[a];
      ContourChain& B = chains[b];
      if (A.status == kChainDropped || B.status == kChainDropped) continue;
      const ContourEntry& sa = A.entries[A.start];
      const ContourEntry& sb = B.entries[B.start];
      if (sa.item != sb.item) continue;
      const bool ca = A.status == kChainClosed, cb = B.status == kChainClosed;
      // Of a closed and an open chain with the same start item the closed one stays. Of two open
      // ones the earlier stays, unless it has a single item and the later has more.
      if (ca != cb) {
        (ca ? B : A).status = kChainDropped;
      } else if (!ca) {
        if (B.entries.size() > 1 && A.entries.size() <= 1)
          A.status = kChainDropped;
        else
          B.status = kChainDropped;
      } else if (sa.end == sb.end) {
        B.status = kChainDropped;
      }
    }
  }
  const ContourChain* choice = nullptr;
  for (const ContourChain& c : chains) {
    if (c.status == kChainDropped) continue;
    if (!choice) {
      choice = &c;
      continue;
    }
    const BoundBox& cb = choice->box;
    const BoundBox& nb = c.box;
    // A box larger in both width and height wins outright. Otherwise the larger area wins if it
    // differs by a tenth or more; below that a closed chain replaces an open one. Against 10 x 10,
    // a box of 20 x 6 wins by area, while 12 x 8.5 wins only by being closed where the other is
    // open.
    if ((nb.xmax - nb.xmin) >= (cb.xmax - cb.xmin) + 0.0001f &&
        (nb.ymax - nb.ymin) >= (cb.ymax - cb.ymin) + 0.0001f) {
      choice = &c;
      continue;
    }
    const double ac = BoxArea(cb), an = BoxArea(nb);
    if (std::fabs(ac - an) >= 0.1 * std::max(ac, an)) {
      if (an > ac) choice = &c;
      continue;
    }
    if (choice->status == kChainClosed || c.status != kChainClosed) continue;
    choice = &c;
  }
  if (!choice) return none;
  ContourChain out;
  out.status = choice->status;
  out.box = choice->box;
  const size_t m = choice->entries.size();
  const size_t from = choice->status == kChainClosed ? static_cast<size_t>(choice->start) : 0;
  // Taken round the loop: with start 2 of 5 entries the order is 2, 3, 4, 0, 1.
  for (size_t k = 0; k < m; ++k) out.entries.push_back(choice->entries[(from + k) % m]);
  return out;
}

int32_t ContourItemsCollect(int16_t size, int16_t workFile, const ElementNumberList* numbers,
                            std::vector<ContourItem>* items) {
  // Fewer than 2 numbers are refused with -1, like a missing list; 0 means that no element
  // qualified.
  if ((workFile != 1 && workFile != 2) || !numbers || !numbers->numbers || numbers->count < 2 ||
      !items)
    return -1;
  items->clear();
  ElementScratchBuffers sc;
  const int32_t n =
      numbers->capacity > 0 ? std::min(numbers->count, numbers->capacity) : numbers->count;
  for (int32_t k = 0; k < n; ++k) {
    const int16_t e = numbers->numbers[k];
    int16_t kind = 0;
    if (e < 1 || ElementGet(workFile, e, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0) continue;
    if (kind != kKindLine && kind != kKindArc && kind != kKindCurve) continue;
    int16_t code = 0, owner = 0;
    ElementInfoIo(workFile, store::kInfoRead, e, kInfoOwnerCode, &code);
    ElementInfoIo(workFile, store::kInfoRead, e, kInfoOwner, &owner);
    // Of the owner codes up to 4, code 3 is left out and code 4 is taken only without an owner:
    // code 4 with owner 0 qualifies, with owner 7 it does not.
    const bool piece = code == 21 || code == 32 || code == 108 ||
                       (code <= 4 && code != 3 && (code != 4 || owner == 0));
    if (!piece) continue;
    ContourItem it;
    it.element = e;
    it.kind = kind;
    it.ownerCode = code;
    it.owner = owner;
    it.pieceFlag = code == 21 ? kPieceSeamLine : kPieceNone;
    it.points.resize(kElementPointListMax);
    const int16_t count = ElementPointList(workFile, e, it.points.data());
    if (count < 2) continue;
    // The buffer is cut to the real count because the last element of points is read as the item's
    // end point everywhere.
    it.points.resize(count);
    for (PointF p : it.points) BoxUnion(it.box, BoundBox{p.x, p.y, p.x, p.y});
    items->push_back(std::move(it));
  }
  // The flags only decide between links at a joint, so a single item does not need them.
  if (items->size() >= 2) ContourItemsMarkPieces(size, workFile, *items);
  return static_cast<int32_t>(items->size());
}

// Refines the flags from the piece records of the work file. Returns 0 when at least one item was
// marked. If several records hold an element, the last one read decides.
int16_t ContourItemsMarkPieces(int16_t size, int16_t workFile, std::vector<ContourItem>& items) {
  std::vector<int16_t> records(kPieceRecordsMax);
  ElementNumberList list{0, records.data(), kPieceRecordsMax};
  if (PieceRecordList(workFile, &list) == 1) return 1;
  BoundBox all = geometry::kEmptyBox;
  for (const ContourItem& it : items) BoxUnion(all, it.box);
  bool marked = false;
  for (int32_t r = 0; r < list.count; ++r) {
    BoundBox b1, b2;
    if (PieceExtentGet(workFile, records[r], size, &b1, &b2) != 0) continue;
    // Pieces whose box does not touch the items are passed over before their element lists are
    // fetched.
    const bool apart =
        b2.xmin > all.xmax || b2.xmax < all.xmin || b2.ymin > all.ymax || b2.ymax < all.ymin;
    if (apart) continue;
    // The first call, without lists, only gives the number of elements, by which the three lists
    // are then sized.
    const int32_t n = PieceRecordElements(0, workFile, records[r], size, nullptr, nullptr, nullptr);
    if (n <= 0) continue;
    std::vector<int16_t> a(n), b(n), c(n);
    ElementNumberList l1{0, a.data(), n}, l2{0, b.data(), n}, l3{0, c.data(), n};
    PieceRecordElements(3, workFile, records[r], size, &l1, &l2, &l3);
    for (ContourItem& it : items) {
      const auto holds = [&](const std::vector<int16_t>& v) {
        return std::find(v.begin(), v.end(), it.element) != v.end();
      };
      // An element in either of the first two lists counts as seam line even if the third holds it
      // too.
      if (holds(a) || holds(b)) {
        it.pieceFlag = kPieceSeamLine;
        marked = true;
      } else if (holds(c)) {
        it.pieceFlag = kPieceEdge;
        marked = true;
      }
    }
  }
  return marked ? 0 : 1;
}

namespace {

// Start and direction marks of a found outline, left for the screen side.
void OutlineMarksLeave(const std::vector<ContourItem>& items, const ContourChain& c) {
  if (c.entries.empty()) return;
  const ContourEntry& f = c.entries.front();
  const ContourEntry& l = c.entries.back();
  const PointF start = EndPoint(items[f.item], f.end);
  const PointF end = EndPoint(items[l.item], 1 - l.end);
  const PointF firstOther = EndPoint(items[f.item], 1 - f.end);
  // Judged by the distance of the two ends, not by the chain's status, so a single item whose ends
  // meet is marked as closed.
  const bool closed = PointDistanceD(start, end) <= g_state.joinTolerance;
  OutlineMarksAdd({start, 3, static_cast<int16_t>(closed ? 12 : 2)});
  // On a closed outline start and end fall together, so the second mark goes to the far end of the
  // first item, where it shows the direction.
  OutlineMarksAdd({closed ? firstOther : end, static_cast<int16_t>(closed ? 4 : 2),
                   static_cast<int16_t>(closed ? 2 : 3)});
}

}  // namespace

int16_t PieceContourElements(int16_t /*first*/, int16_t drawFlag, int16_t size, int16_t viewRow,
                             int16_t mode, const ElementNumberList* numbers,
                             ElementNumberList* result) {
  if (!result) return 1;
  // Emptied before the checks, so a refused call does not leave an old outline in the list.
  result->count = 0;
  if (size <= 0 || mode < 0 || mode > 2 || viewRow <= 0 || !numbers || !numbers->numbers ||
      numbers->count <= 0)
    return 1;
  const int16_t workFile = ViewModeFlagIo(store::kRowFileGet, 0, viewRow);
  std::vector<ContourItem> items;
  // Covers both the refusal (-1) and a collection without usable elements (0).
  if (ContourItemsCollect(size, workFile, numbers, &items) <= 0) return 1;
  const ContourChain chain = ContourAssemble(mode, items);
  if (chain.entries.empty()) return 1;
  // An outline of a single element is not written to the list: the count stays 0 and the caller
  // learns of it by the returned status.
  if (chain.entries.size() > 1) {
    // An outline that does not fit the caller's list is refused whole: a
    // part of it would pass for an outline.
    if (!result->numbers || static_cast<int32_t>(chain.entries.size()) > result->capacity) return 1;
    for (const ContourEntry& e : chain.entries) {
      const int16_t el = items[e.item].element;
      // The sign gives the direction: an element entered at its last point, and so walked
      // backwards, is stored negative.
      result->numbers[result->count++] = e.end == 0 ? el : static_cast<int16_t>(-el);
    }
  }
  if (drawFlag == 1) OutlineMarksLeave(items, chain);
  return chain.status;
}

}  // namespace geometry
