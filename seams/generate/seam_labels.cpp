// Width labels of seam entries.
#include "seams/generate/seam_labels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/draw_attrs.h"
#include "geometry/primitives.h"
#include "geometry/units.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "seams/generate/seam_edge.h"
#include "seams/records/seam_entry_keys.h"
#include "seams/records/seam_record.h"
#include "store/elements/element_ops.h"
#include "geometry/values/value_constructors.h"
#include "geometry/values/value_queries.h"

namespace seams {

namespace {

using geometry::PointF;

constexpr double kPi = 3.14159265358979323846;
// Text shorts: direction, face-name length, the two alignments, length.
constexpr int kShortAlignH = 2, kShortAlignV = 3, kShortLength = 4, kShortText = 5;
constexpr int16_t kAlignCentre = 2;
constexpr int kLabelTextMax = 64;

store::ValueHandle Ref(int16_t element) {
  return element > 0 ? geometry::ElementRefValueMake(1, 0, element, 0.0f, 0.0f)
                     : store::ValueEmpty();
}

// The copy of base element `base` in `size`: its own size's element is
// itself; else the last element of kind 1..100 in the size whose master is
// the base element's master.
int16_t CopyIn(int16_t size, int16_t base) {
  EntryKeys bk;
  if (base == 0 || !EntryKeysRead(base, bk)) return 0;
  if (bk.size == size) return base;
  // A base element that is itself a copy passes on its own master, and one without a master is the
  // master. The copies in other sizes are therefore found under the same number whichever of them
  // is passed in. The scan below has no early exit, so the highest element number wins when a size
  // holds several.
  const int16_t master = bk.master != 0 ? bk.master : base;
  int16_t found = 0;
  const int count = ElementCountOf(1);
  for (int j = 1; j <= count; ++j) {
    EntryKeys k;
    if (EntryKeysRead(static_cast<int16_t>(j), k) && k.Live() && k.size == size &&
        k.master == master)
      found = static_cast<int16_t>(j);
  }
  return found;
}

bool PointOf(store::ValueHandle v, PointF& p) { return geometry::ValuePointGet(v, p); }

}  // namespace

std::string SeamWidthText(float width) {
  char six[32];
  std::snprintf(six, sizeof six, "%6.2f", static_cast<double>(width));
  std::string out;
  // Takes at most six characters. A width of 1.5 prints as two blanks and "1.50"; the blanks at 0
  // and 1 and the zero at 5 are dropped, which leaves "1.5". A width of 2 gives "2.0", since the
  // zero at 4 stays.
  for (int k = 0; k < 6 && six[k] != '\0'; ++k) {
    const char c = six[k];
    if (c == ' ' && k < 2) continue;
    if (c == '0' && k == 5) continue;
    out += c == ' ' ? '0' : c;
  }
  return out;
}

int16_t SeamWidthLabelsMake(int16_t mode, int16_t size, int16_t entry, float p,
                            const std::string& suffix) {
  SeamAllowanceRecord& r = SeamWork().record;
  if (r.EntryOf(entry) < 0) return 0;
  // The record is named by the first entry that still has a seam line.
  int16_t owner = 0;
  for (int i = 0; i < r.Entries() && owner == 0; ++i) {
    EntryKeys k;
    if (r.seamLine[i] != 0 && EntryKeysRead(r.seamLine[i], k)) owner = k.owner;
  }
  const bool baseSize = size == r.size;
  const int16_t e = baseSize ? r.edge[entry] : CopyIn(size, r.edge[entry]);
  const int16_t l = baseSize ? r.seamLine[entry] : CopyIn(size, r.seamLine[entry]);
  if (e == 0 || l == 0) return 0;
  // The edge is turned into the entry's direction before lengths are measured along it; otherwise
  // the start width would be written at the wrong end of a reversed entry.
  const store::ValueHandle edge = SeamEdgeReverse(r.direction[entry], Ref(e));
  const store::ValueHandle line = Ref(l);
  const float length = geometry::ValueLength(edge);
  const float w0 = r.width[entry][0], w1 = r.width[entry][1];
  // Widths 1.0 and 1.0005 give one label in the middle. Widths 1.0 and 1.5 on an edge of length 20
  // give two, at 5 with 1.0 and at 15 with 1.5.
  const bool one = std::fabs(w0 - w1) < 0.001f;
  const int labels = one ? 1 : 2;
  const float unit = geometry::UnitFactor();

  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  for (int k = 0; k < labels; ++k) {
    const float s = one ? length / 2 : (k == 0 ? length / 4 : 3 * length / 4);
    const float w = k == 0 ? w0 : w1;
    // The label stands on the line from this edge point to its foot on the seam line, so the seam
    // line must have its final geometry before labels are made or moved. The sign of the width is
    // not needed for the direction.
    const store::ValueHandle bv = geometry::ElementPointAlong(edge, s, store::ValueEmpty());
    PointF b, f;
    if (!PointOf(bv, b) || !PointOf(geometry::ElementFootPoint(line, bv, bv), f)) return 0;
    double dx = f.x - b.x, dy = f.y - b.y;
    if (std::hypot(dx, dy) < 0.001) {
      // Edge and seam line on top of each other: square to the seam line,
      // the start of the seam line turned a quarter about the foot.
      store::ValueHandle sa, sb;
      PointF start, end;
      geometry::ValueEndPoints(line, sa, sb, start, end);
      dx = -(start.y - b.y);
      dy = start.x - b.x;
    }
    const double d = std::hypot(dx, dy);
    if (d < 1e-9) return 0;
    dx /= d;
    dy /= d;

    int16_t label = 0;
    int16_t kind = 0, attrs[store::kAttrCount] = {};
    float extent[4];
    float placing = p;
    // A move reads the placing back from the stored label and ignores `p`. A missing label or an
    // element of another kind ends the run, and the second label is then not tried.
    if (mode == kLabelsMove) {
      label = baseSize ? r.widthLabel[entry][k] : CopyIn(size, r.widthLabel[entry][k]);
      if (label == 0 ||
          store::ElementGet(1, label, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
          kind != kSeamLabelKind)
        return 0;
      placing = rec[kLabelFloatPlacing];
    }
    float m = 0, height = 0;
    // A placing of 0.8 gives height 0.8 and a span of 1.0. Without a placing and with a unit
    // factor of 1, width 0.5 gives span 0.5 and height 0.4, while width 3 is held to span 2 and
    // height 1. A zero width takes span 1, so that the text keeps a height.
    if (placing >= 0.001f) {
      m = 1.25f * placing;
      height = placing;
    } else {
      m = std::fabs(w) < 0.001f ? 1.0f : std::min(std::fabs(w), 2.0f * unit);
      height = std::min(0.8f * m, unit);
    }
    // The anchor lies half the span away from the edge, towards the seam line.
    const PointF anchor{static_cast<float>(b.x + dx * m / 2), static_cast<float>(b.y + dy * m / 2)};
    double a = std::atan2(dy, dx) * 180.0 / kPi;
    if (a < 0) a += 360.0;
    // A label is never written upside down.
    if (a >= 210.0 && a <= 330.0) a -= 180.0;
    // The text runs square to the line from edge to seam line. Direction 90 gives angle 0, and 270
    // is first turned to 90 and gives 0 too. Adding 720 keeps the argument of fmod positive, so
    // the result stays within 0 to 360.
    double angle = std::fmod(a - 90.0 + 720.0, 360.0);

    if (mode == kLabelsMove) {
      rec[0] = anchor.x;
      rec[1] = anchor.y;
      rec[kLabelFloatAngle] = static_cast<float>(angle);
      store::ElementUpdate(store::kUpdateGeometry, 1, 1, &label, 0, rec.data(), aux.data());
      continue;
    }
    std::fill(rec.begin(), rec.end(), 0.0f);
    std::fill(aux.begin(), aux.end(), int16_t{0});
    rec[0] = anchor.x;
    rec[1] = anchor.y;
    rec[kLabelFloatHeight] = rec[kLabelFloatHeight + 1] = rec[kLabelFloatHeight + 2] = height;
    rec[kLabelFloatPlacing] = placing;
    rec[kLabelFloatAngle] = static_cast<float>(angle);
    aux[kShortAlignH] = kAlignCentre;
    aux[kShortAlignV] = kAlignCentre;
    std::string text = SeamWidthText(w) + suffix;
    if (text.size() > kLabelTextMax) text.resize(kLabelTextMax);
    aux[kShortLength] = static_cast<int16_t>(text.size());
    // The characters are packed into the shorts as raw bytes, two to a short, and the length
    // beside them counts bytes. SeamWidthLabelRead relies on the same layout.
    std::memcpy(&aux[kShortText], text.data(), text.size());
    std::vector<float> edgeRec(store::kElementRecFloats);
    std::vector<int16_t> edgeAux(store::kElementAuxShorts);
    // This read fills `attrs` from the edge, so the label takes over the edge's attributes apart
    // from those set below.
    if (store::ElementGet(1, e, &kind, attrs, extent, edgeRec.data(), edgeAux.data()) != 0)
      return 0;
    attrs[store::kAttrColour] = display::DrawAttrsCurrent().colour;
    attrs[store::kAttrCount - 1] = 0;
    int16_t made = 0;
    if (store::ElementStore(1, kSeamLabelKind, attrs, rec.data(), aux.data(), &made) != 0 ||
        made == 0)
      return 0;
    // Only the work record learns the new label number here; it is lost unless the caller stores
    // the record afterwards.
    if (baseSize) {
      r.widthLabel[entry][k] = made;
      EntryOwnerWrite(made, kOwnerCodeSeam, owner, made);
    } else {
      // A copy is tied to the label of the record's own size through the number in the record, so
      // labels for that size have to be made before those of the other sizes.
      const int16_t base = r.widthLabel[entry][k];
      EntryKeys bk;
      if (base != 0 && EntryKeysRead(base, bk)) EntryGroupWrite(made, bk.group);
      EntryOwnerWrite(made, kOwnerCodeSeam, 0, base);
    }
  }
  return 0;
}

bool SeamWidthLabelRead(int16_t label, std::string& suffix, float& placing) {
  suffix.clear();
  placing = 0;
  std::vector<float> rec(store::kElementRecFloats);
  std::vector<int16_t> aux(store::kElementAuxShorts);
  int16_t kind = 0, attrs[store::kAttrCount] = {};
  float extent[4];
  if (label <= 0 ||
      store::ElementGet(1, label, &kind, attrs, extent, rec.data(), aux.data()) != 0 ||
      kind != kSeamLabelKind)
    return false;
  placing = std::isfinite(rec[kLabelFloatPlacing]) ? rec[kLabelFloatPlacing] : 0.0f;
  // The stored length is clamped before it bounds the loop, so a damaged value cannot carry the
  // read past the text area.
  const int length = std::clamp<int>(aux[kShortLength], 0, kLabelTextMax);
  const char* text = reinterpret_cast<const char*>(&aux[kShortText]);
  for (int k = 0; k < length && suffix.size() < kLabelSuffixMax; ++k) {
    const char c = text[k];
    if (c == '\0') break;
    // The width is written anew when labels are remade, so just the rest is kept: "1.5cm" gives
    // "cm". A digit inside the suffix is dropped as well.
    if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9')) continue;
    suffix += c;
  }
  return true;
}

}  // namespace seams
