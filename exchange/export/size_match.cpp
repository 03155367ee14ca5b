// Matching the sizes of an export piece against the base size; see
// size_correspond.h.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "exchange/export/export_run.h"
#include "exchange/export/export_settings.h"
#include "exchange/export/size_correspond.h"
#include "geometry/element_queries.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"

namespace exchange {

using geometry::PointF;

namespace {

// Ends of chained inner lines at least this far apart (times the unit
// factor) get a joint point.
constexpr float kJointGap = 0.005f;

// The sign of an element number is its walking direction and is dropped for the lookup. The result
// 0 stands for an empty position as well as for a failed lookup, so callers treat 0 as no group.
int16_t Group(int16_t element) {
  int16_t size = 0, master = 0;
  if (element == 0 ||
      geometry::ElementKindAndTag(1, static_cast<int16_t>(std::abs(element)), &size, &master) != 0)
    return 0;
  return master;
}

// Gives one group per element at the same index. Whoever reorders the element list has to reorder
// this one with it.
std::vector<int16_t> Groups(const std::vector<int16_t>& list) {
  std::vector<int16_t> out;
  out.reserve(list.size());
  for (const int16_t n : list) out.push_back(Group(n));
  return out;
}

int16_t KindOf(int16_t element) {
  int16_t kind = 0, size = 0, master = 0;
  if (store::ElementKindOf(static_cast<int16_t>(std::abs(element)), &kind, &size, &master) != 0)
    return 0;
  return kind;
}

// The grouping of one size record, parallel to its element lists. lineFlag is set when a line of
// the base has no counterpart by group in this size, and InnerLinesFollow then chains the size on
// its own.
struct Scratch {
  std::vector<int16_t> outer, inner, texts, special, lines;
  bool lineFlag = false;
};

// Turns the contour left by k: position k becomes the first; the notches
// follow.
void ContourRotate(ContourPoints& c, std::vector<int16_t>& groups,
                   std::vector<DxfNotchRecord>& notches, int k) {
  // Elements, entries and groups are turned by the same k, so that an index still means the same
  // element in all three. With 5 elements and k = 2 a notch on element 3 moves to 1, and one on
  // element 1 goes to -1 and wraps to 4.
  const int count = static_cast<int>(c.elements.size());
  if (k <= 0 || k >= count) return;
  std::rotate(c.elements.begin(), c.elements.begin() + k, c.elements.end());
  std::rotate(c.entries.begin(), c.entries.begin() + k, c.entries.end());
  std::rotate(groups.begin(), groups.begin() + k, groups.end());
  for (DxfNotchRecord& n : notches) {
    n.element -= k;
    if (n.element < 0) n.element += count;
  }
}

// The outer (or inner) contour check: counts, or kinds at a position where
// the groups differ.
bool ContourDiffers(const std::vector<int16_t>& baseElements,
                    const std::vector<int16_t>& baseGroups, const std::vector<int16_t>& elements,
                    const std::vector<int16_t>& groups, bool baseCounted) {
  // When the base record does not have the run's base size its count is taken as 0, so a size with
  // a contour then differs.
  const size_t baseCount = baseCounted ? baseElements.size() : 0;
  if (baseCount != elements.size()) return true;
  // Differing groups alone are accepted as long as the kinds agree, for instance a line against a
  // line. Where the groups agree the kinds are not looked at.
  for (size_t k = 0; k < baseCount; ++k)
    if (baseGroups[k] != groups[k] && KindOf(baseElements[k]) != KindOf(elements[k])) return true;
  return false;
}

// Brings s's entries into the base's order by group: each base position k
// takes the first entry of s at k or later with the same group.
void ReorderByGroup(const std::vector<int16_t>& baseGroups, std::vector<int16_t>& elements,
                    std::vector<int16_t>& groups, std::vector<int16_t>* codes) {
  const size_t count = elements.size();
  // Works by exchange: with base groups 5, 7, 9 the list 9, 5, 7 becomes 5, 9, 7 and then 5, 7, 9.
  // A base group that is not found leaves the entry at k where it is, free to be moved by a later
  // step.
  for (size_t k = 0; k < baseGroups.size() && k < count; ++k) {
    for (size_t j = k; j < count; ++j) {
      if (groups[j] != baseGroups[k]) continue;
      std::swap(elements[j], elements[k]);
      std::swap(groups[j], groups[k]);
      if (codes != nullptr) std::swap((*codes)[j], (*codes)[k]);
      break;
    }
  }
  // Empty positions take the next entries behind them.
  size_t to = 0;
  // Compacts in place. This is possible because the write position never passes the read position.
  // The list may come out shorter, so a caller that compares lengths has to do so before.
  for (size_t j = 0; j < count; ++j) {
    if (elements[j] == 0) continue;
    elements[to] = elements[j];
    groups[to] = groups[j];
    if (codes != nullptr) (*codes)[to] = (*codes)[j];
    ++to;
  }
  elements.resize(to);
  groups.resize(to);
  if (codes != nullptr) codes->resize(to);
}

double Dist(PointF a, PointF b) {
  return std::hypot(static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y);
}

PointF FirstOf(const DxfContourEntry& e) { return e.points[0]; }
// The lower bound of 0 keeps an entry without points from reading in front of the array.
PointF LastOf(const DxfContourEntry& e) { return e.points[std::max(e.count - 1, 0)]; }

// Turns the lines of one chain so that they run on from one another.
void ChainOrient(ContourPoints& lines, int32_t first, int32_t end) {
  // Turning a line only flips the sign of its element number; the points stay in stored order.
  // Later code therefore has to read the sign to know which end the walk enters.
  if (end - first < 2) return;
  auto entry = [&](int32_t i) -> const DxfContourEntry& {
    return lines.entries[static_cast<size_t>(i)];
  };
  auto turn = [&](int32_t i) {
    int16_t& n = lines.elements[static_cast<size_t>(i)];
    n = static_cast<int16_t>(-n);
  };
  const DxfContourEntry& b = entry(first);
  const DxfContourEntry& n = entry(first + 1);
  if (b.count == 0 || n.count == 0) return;
  // The four distances between the ends of the first two lines; the smallest decides how the two
  // meet. For b from (0,0) to (4,0) and n from (9,0) to (4,0) they are ff 9, fl 4, lf 5, ll 0, so
  // n is turned.
  const double ff = Dist(FirstOf(b), FirstOf(n)), fl = Dist(FirstOf(b), LastOf(n));
  const double lf = Dist(LastOf(b), FirstOf(n)), ll = Dist(LastOf(b), LastOf(n));
  bool turnB = false, turnN = false, freeFirst = false;
  if (fl <= ff) {
    if (ll <= lf) {
      if (ll <= fl) {
        turnN = freeFirst = true;
      } else {
        turnB = turnN = freeFirst = true;
      }
    } else if (lf > fl) {
      turnB = turnN = freeFirst = true;
    }
  } else if (ll <= lf) {
    if (ll <= ff)
      turnN = freeFirst = true;
    else
      turnB = true;
  } else if (ff < lf) {
    turnB = true;
  }
  if (turnB) turn(first);
  if (turnN) turn(first + 1);
  // The end of the second line that is still open. If the line was entered at its last point this
  // is its first point.
  PointF free = freeFirst ? FirstOf(n) : LastOf(n);
  // From the third line on only the distance to the open end counts, and earlier decisions are not
  // revisited. A line without points is passed over and leaves the open end where it was.
  for (int32_t i = first + 2; i < end; ++i) {
    const DxfContourEntry& e = entry(i);
    if (e.count == 0) continue;
    if (Dist(free, LastOf(e)) <= Dist(free, FirstOf(e))) {
      turn(i);
      free = FirstOf(e);
    } else {
      free = LastOf(e);
    }
  }
}

// Inner lines of s chained like the base's matched chains, the rest
// chained on their own.
void InnerLinesFollow(const DxfExportOptions& o, const DxfExportSizeRecord& base,
                      const std::vector<int16_t>& baseGroups, size_t matchedChains,
                      DxfExportSizeRecord& s, bool flagged) {
  // The lines are rebuilt from this copy, and taken marks those already placed, so that a group
  // held twice gives two different lines.
  const ContourPoints aside = s.innerLines;
  const std::vector<int16_t> asideGroups = Groups(aside.elements);
  std::vector<bool> taken(aside.elements.size(), false);
  s.innerLines.elements.clear();
  s.innerLines.entries.clear();
  s.chains = DxfInnerLineChains{};
  if (!flagged && matchedChains > 0) {
    // The caller has put the base's matched chains first, so the end of the last of them is the
    // number of lines s has to fill. Calling this before that reordering would take the wrong
    // lines.
    const auto lastEnd = static_cast<size_t>(base.chains.end[matchedChains - 1]);
    bool complete = true;
    for (size_t k = 0; k < lastEnd && k < baseGroups.size(); ++k) {
      size_t j = 0;
      while (j < aside.elements.size() && (taken[j] || asideGroups[j] != baseGroups[k])) ++j;
      if (j == aside.elements.size()) {
        complete = false;
        break;
      }
      taken[j] = true;
      s.innerLines.elements.push_back(aside.elements[j]);
      s.innerLines.entries.push_back(aside.entries[j]);
    }
    if (complete && s.innerLines.elements.size() == lastEnd) {
      // The lines now stand at the same positions as the base's, so the base's chain bounds apply
      // to them unchanged. The directions are still found from the size's own points.
      for (size_t c = 0; c < matchedChains; ++c)
        s.chains.Add(base.chains.first[c], base.chains.end[c], base.chains.closed[c]);
      for (size_t c = 0; c < matchedChains; ++c)
        ChainOrient(s.innerLines, base.chains.first[c], base.chains.end[c]);
    } else {
      // A base group met twice that s holds once: s's lines are chained on
      // their own rather than given chains they cannot fill.
      std::fill(taken.begin(), taken.end(), false);
      s.innerLines.elements.clear();
      s.innerLines.entries.clear();
    }
  }
  std::vector<int16_t> rest;
  for (size_t j = 0; j < aside.elements.size(); ++j)
    if (!taken[j]) rest.push_back(aside.elements[j]);
  DxfInnerLineChains own;
  DxfInnerLineChainsBuild(o, s.size, rest, own);
  for (size_t c = 0; c < own.Count(); ++c) {
    const auto from = static_cast<int32_t>(s.innerLines.elements.size());
    for (int32_t i = own.first[c]; i < own.end[c]; ++i) {
      const int16_t n = rest[static_cast<size_t>(i)];
      for (size_t j = 0; j < aside.elements.size(); ++j) {
        // Signs are ignored in the comparison, so a line turned while it was chained still finds
        // its points. The signed number from rest is the one stored.
        if (taken[j] || std::abs(aside.elements[j]) != std::abs(n)) continue;
        taken[j] = true;
        s.innerLines.elements.push_back(n);
        s.innerLines.entries.push_back(aside.entries[j]);
        break;
      }
    }
    // The bounds in own count from the start of rest; here they are shifted to where the chain
    // really lies behind the matched lines.
    s.chains.Add(from, static_cast<int32_t>(s.innerLines.elements.size()), own.closed[c]);
  }
}

// Joint points between chained lines whose ends lie apart.
void JointPointsAdd(const PointListSettings& settings, DxfExportSizeRecord& r) {
  for (size_t c = 0; c < r.chains.Count(); ++c) {
    if (r.chains.end[c] - r.chains.first[c] < 2) continue;
    // A joint point is added at the end where a line is entered, so the far end that the next
    // round reads as its start is not changed by it.
    for (int32_t b = r.chains.first[c] + 1; b < r.chains.end[c]; ++b) {
      const DxfContourEntry& before = r.innerLines.entries[static_cast<size_t>(b - 1)];
      DxfContourEntry& line = r.innerLines.entries[static_cast<size_t>(b)];
      if (before.count == 0 || line.count == 0) continue;
      const bool beforeBack = r.innerLines.elements[static_cast<size_t>(b - 1)] <= 0;
      const bool lineBack = r.innerLines.elements[static_cast<size_t>(b)] <= 0;
      const PointF p = beforeBack ? FirstOf(before) : LastOf(before);
      const PointF q = lineBack ? LastOf(line) : FirstOf(line);
      // With unit 1, ends at (4,0) and (4.2,0) are 0.2 apart and get a joint point; a gap below
      // 0.005 is left. A line that is already full also stays as it is.
      if (Dist(p, q) < kJointGap * settings.unit || line.count >= kEntryPointMax) continue;
      // A line walked backwards is entered at its last stored point, so the joint is appended;
      // otherwise it goes in front and the other points move up.
      if (lineBack) {
        line.points[line.count] = p;
      } else {
        std::copy_backward(line.points, line.points + line.count, line.points + line.count + 1);
        line.points[0] = p;
      }
      ++line.count;
    }
  }
}

}  // namespace

// The result 0 can mean a found record or the fallback. Callers that need a real base have to test
// its size again.
int DxfBaseRecordIndex(int16_t baseSize, const DxfExportPiece& piece, bool tracedOnly) {
  for (size_t i = 0; i < piece.sizes.size(); ++i) {
    const DxfExportSizeRecord& r = piece.sizes[i];
    if (r.size == baseSize && (!tracedOnly || r.contours.outerStatus == 0))
      return static_cast<int>(i);
  }
  return piece.sizes.empty() ? -1 : 0;
}

void DxfSizesMatch(ExportRun& run, const PointListSettings& settings, DxfExportPiece& piece) {
  if (piece.sizes.size() < 2) return;
  const size_t count = piece.sizes.size();
  // At least two records exist here, so the index is never -1. It may be the fallback, which
  // baseHasSize records for the contour check.
  const auto b = static_cast<size_t>(DxfBaseRecordIndex(run.baseSize, piece, false));
  const bool baseHasSize = piece.sizes[b].size == run.baseSize;
  // The groups are looked up once, before the lists are rearranged. From here on each change of an
  // element list has to be made in its group list too.
  std::vector<Scratch> sc(count);
  for (size_t i = 0; i < count; ++i) {
    const DxfExportSizeRecord& r = piece.sizes[i];
    sc[i].outer = Groups(r.contours.outer.elements);
    sc[i].inner = Groups(r.contours.inner.elements);
    sc[i].texts = Groups(r.texts);
    sc[i].special = Groups(r.specialLines);
    sc[i].lines = Groups(r.innerLines.elements);
  }
  DxfExportSizeRecord& base = piece.sizes[b];
  // An untraced base makes this false for every size; the matching and its mismatch counts then
  // fall away.
  auto compared = [&](size_t i) {
    return i != b && piece.sizes[i].contours.outerStatus == 0 && base.contours.outerStatus == 0;
  };

  // Which base lines every compared size holds.
  std::vector<int> occurrence(base.innerLines.elements.size(), 0);
  int m = 0, f = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!compared(i)) continue;
    ++m;
    for (size_t k = 0; k < sc[b].lines.size(); ++k) {
      const int16_t g = sc[b].lines[k];
      // A base line without a group cannot be recognised elsewhere and flags each size that is
      // compared.
      if (g == 0 || std::find(sc[i].lines.begin(), sc[i].lines.end(), g) == sc[i].lines.end())
        sc[i].lineFlag = true;
      else
        ++occurrence[k];
    }
    if (sc[i].lineFlag) ++f;
  }
  // The base's lines: matched chains first, then the unmatched ones.
  {
    std::vector<bool> matched(base.chains.Count(), false);
    for (size_t c = 0; c < base.chains.Count(); ++c) {
      bool ok = m > f;
      for (int32_t i = base.chains.first[c]; ok && i < base.chains.end[c]; ++i)
        if (i < 0 || static_cast<size_t>(i) >= occurrence.size() ||
            occurrence[static_cast<size_t>(i)] != m - f)
          ok = false;
      matched[c] = ok;
    }
    ContourPoints lines;
    std::vector<int16_t> groups;
    DxfInnerLineChains chains;
    // Two passes put the matched chains in front and keep the former order within each part.
    // InnerLinesFollow relies on it.
    for (const bool pass : {true, false}) {
      for (size_t c = 0; c < base.chains.Count(); ++c) {
        if (matched[c] != pass) continue;
        const auto from = static_cast<int32_t>(lines.elements.size());
        for (int32_t i = base.chains.first[c]; i < base.chains.end[c]; ++i) {
          if (i < 0 || static_cast<size_t>(i) >= base.innerLines.elements.size()) continue;
          lines.elements.push_back(base.innerLines.elements[static_cast<size_t>(i)]);
          lines.entries.push_back(base.innerLines.entries[static_cast<size_t>(i)]);
          groups.push_back(sc[b].lines[static_cast<size_t>(i)]);
        }
        chains.Add(from, static_cast<int32_t>(lines.elements.size()), base.chains.closed[c]);
      }
    }
    const size_t g = static_cast<size_t>(std::count(matched.begin(), matched.end(), true));
    lines.overflow = base.innerLines.overflow;
    base.innerLines = std::move(lines);
    base.chains = std::move(chains);
    sc[b].lines = std::move(groups);
    for (size_t i = 0; i < count; ++i) {
      DxfExportSizeRecord& r = piece.sizes[i];
      // Special lines: one pass of neighbour exchanges by code.
      for (size_t k = 0; k + 1 < r.specialCodes.size(); ++k) {
        if (r.specialCodes[k + 1] >= r.specialCodes[k]) continue;
        std::swap(r.specialCodes[k], r.specialCodes[k + 1]);
        std::swap(r.specialLines[k], r.specialLines[k + 1]);
        std::swap(sc[i].special[k], sc[i].special[k + 1]);
      }
    }
    for (size_t i = 0; i < count; ++i) {
      if (!compared(i)) continue;
      DxfExportSizeRecord& r = piece.sizes[i];
      SizeContours& c = r.contours;
      bool turned = false;
      if (!sc[b].outer.empty()) {
        // Looks for the group of the base's first element. A contour that does not hold it, or
        // already starts with it, is not turned.
        const auto at = std::find(sc[i].outer.begin(), sc[i].outer.end(), sc[b].outer[0]);
        if (at != sc[i].outer.end() && at != sc[i].outer.begin()) {
          ContourRotate(c.outer, sc[i].outer, c.outerNotches,
                        static_cast<int>(at - sc[i].outer.begin()));
          turned = true;
        }
      }
      if (base.contours.innerStatus == 0 && c.innerStatus == 0 && !sc[b].inner.empty()) {
        const auto at = std::find(sc[i].inner.begin(), sc[i].inner.end(), sc[b].inner[0]);
        if (at != sc[i].inner.end() && at != sc[i].inner.begin()) {
          ContourRotate(c.inner, sc[i].inner, c.innerNotches,
                        static_cast<int>(at - sc[i].inner.begin()));
          turned = true;
        }
      }
      // Called once, after both contours have had their turn, because it takes the outer and the
      // inner one together.
      if (turned) NotchPointsInsert(settings, c);

      const SizeContours& bc = base.contours;
      // Compared only after the turning; otherwise a contour that merely starts elsewhere would
      // count as different.
      if (ContourDiffers(bc.outer.elements, sc[b].outer, c.outer.elements, sc[i].outer,
                         baseHasSize))
        r.outerMismatch = 1;
      if (c.outerNotches.size() != bc.outerNotches.size()) r.outerNotchMismatch = 1;
      // With equal status other than 0 the inner elements are not compared, only the notch counts.
      // A differing status is itself a mismatch.
      if (bc.innerStatus == c.innerStatus) {
        if (c.innerStatus == 0 && ContourDiffers(bc.inner.elements, sc[b].inner, c.inner.elements,
                                                 sc[i].inner, baseHasSize))
          r.innerMismatch = 1;
        if (c.innerNotches.size() != bc.innerNotches.size()) r.innerNotchMismatch = 1;
      } else {
        r.innerMismatch = 1;
      }
      // The counts are compared before the reordering, which may shorten the list by its empty
      // positions.
      if (r.texts.size() != base.texts.size()) r.otherMismatch = 1;
      if (!r.texts.empty()) ReorderByGroup(sc[b].texts, r.texts, sc[i].texts, nullptr);
      if (r.specialLines.size() != base.specialLines.size()) r.otherMismatch = 1;
      if (!r.specialLines.empty())
        ReorderByGroup(sc[b].special, r.specialLines, sc[i].special, &r.specialCodes);
      InnerLinesFollow(run.options, base, sc[b].lines, g, r, sc[i].lineFlag);
      if (r.innerLines.elements.size() != base.innerLines.elements.size()) r.otherMismatch = 1;

      // Each counter goes up by at most one per size, however many elements differ.
      DxfExportGradeCheck& check = run.gradeCheck;
      if (r.outerMismatch != 0) ++check.outerLineMismatches;
      if (r.outerNotchMismatch != 0) ++check.outerNotchMismatches;
      if (r.innerMismatch != 0) ++check.innerLineMismatches;
      if (r.innerNotchMismatch != 0) ++check.innerNotchMismatches;
      if (r.otherMismatch != 0) {
        ++piece.innerLineMismatchCount;
        ++check.innerLineSetMismatches;
      }
    }
  }
  // Runs last, when the chains and the directions of the lines are settled. It covers every size
  // record, the base included.
  if (base.contours.outerStatus != 0) return;
  for (DxfExportSizeRecord& r : piece.sizes) JointPointsAdd(settings, r);
}

}  // namespace exchange
