// The move and turn along a reference pair; see the header.
#include "editing/transform/move_rotate.h"

#include <cmath>
#include <string>
#include <vector>

#include "display/draw_attrs.h"
#include "display/draw/element_draw.h"
#include "display/input/pick.h"
#include "display/value_codes.h"
#include "display/views/view.h"
#include "editing/edit_asks.h"
#include "editing/transform/element_transform.h"
#include "editing/graded/graded_offset.h"
#include "notch_records/notch_groups.h"
#include "editing/value_points.h"
#include "geometry/curves/curve.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/values/value_ends.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "messages/message_text.h"
#include "notches/seam_carry.h"
#include "store/environment/drawing_attributes.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/operation_input.h"
#include "store/values/value_lists.h"
#include "display/draw/redraw_modes.h"
#include "display/draw/draw_pass_modes.h"
#include "display/group_modes.h"
#include "geometry/transform_kinds.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Moves, copies or flips picked elements so that a place on one reference element lands on a place
// on another, with the directions there lined up. Each reference becomes a length along its
// element, and one shared slide is added to both lengths before they are turned into point pairs.
// The run loops over building the match, drawing the preview, asking for a slide point and then
// asking for a letter. Stored elements get new geometry or copies only after that letter confirms;
// until then the transform works on scratch records. The second point of a pair lies this step
// further along, so the short chord stands for the element's direction.
constexpr float kDirectionStep = 0.1f;
constexpr int kCollectSlots = 250;
constexpr int16_t kPreviewColour = 4;
constexpr int16_t kSlideColour = 7;
constexpr int16_t kFirstUnshown = 32;  // texts and the kinds after them
// Upper bound for moving and copying, higher than the preview's, so kinds 32 to 89 are moved or
// copied although they are not previewed.
constexpr int16_t kRecordKinds = 90;

std::string Prompt(const char* key) {
  return messages::MessageTextGet(messages::kCategoryViews, key);
}

ValueHandle PickAsk(const char* key, int16_t count) {
  return store::Input().Pick(Prompt(key).c_str(), count);
}

// One reference: the element, where it was picked, and the length along it
// from its end nearer the pick to the reference point.
struct Reference {
  ValueHandle element;
  ValueHandle pick;
  float length = 0.0f;
};

// Fills r from a pick and an optional guide. It fails when the pick holds no point, the ends
// cannot be read, or the guide gives no foot or intersection on the element.
bool ReferenceFind(ValueHandle picked, ValueHandle guide, Reference& r) {
  r.element = FirstItem(picked);
  r.pick = geometry::ValuePickPoint(r.element);
  PointF pick{}, at{};
  if (!PointOf(r.pick, pick)) return false;
  if (store::ValueIsEmpty(guide)) {
    ValueHandle sv, ev;
    PointF s{}, e{};
    if (geometry::ValueEndPoints(r.element, sv, ev, s, e) != 0) return false;
    // Without a guide the reference point is the end nearer the pick; when both are equally far,
    // the start wins.
    at = geometry::PointDistanceF(s, pick) <= geometry::PointDistanceF(e, pick) ? s : e;
  } else {
    const ValueHandle g = FirstItem(guide);
    PointF guidePoint{};
    // A guide that is a point is dropped onto the element as a foot; any other guide is
    // intersected with it, using the place where the guide was picked.
    const ValueHandle found =
        PointOf(g, guidePoint)
            ? geometry::ElementFootPoint(r.element, PointValue(guidePoint), PointValue(guidePoint))
            : geometry::ElementIntersection(r.element, g, geometry::ValuePickPoint(g));
    if (!PointOf(found, at)) return false;
  }
  // The pick goes along with the length here and again in PointAt, so that both count from the
  // same end of the element.
  r.length = ElementLengthToPoint(r.element, r.pick, PointValue(at));
  return true;
}

bool PointAt(const Reference& r, float length, PointF& p) {
  return PointOf(geometry::ElementPointAlong(r.element, length, r.pick), p);
}

// The move and turn of the current slide and flip.
struct Match {
  PointF p1{}, p2{}, q1{}, q2{};
  int mirror = 1;
  // Transforms rec in place. When the mirror step fails, rec has already been turned and moved, so
  // callers must drop the record on false.
  bool Apply(int16_t kind, float* rec, const int16_t* aux) const {
    PointF* g = reinterpret_cast<PointF*>(rec);
    if (geometry::ElementPointsTransform(geometry::kTransformTurnMove,
                                         geometry::kTurnMoveOntoSegment, p1, p2, q1, q2, kind, g,
                                         aux[0]) != 0)
      return false;
    // The mirror line runs through q1 and q2, so the matched point and direction stay where they
    // are and only the side changes.
    return mirror == 1 ||
           geometry::ElementPointsTransform(geometry::kTransformMirror, geometry::kMirrorAcrossLine,
                                            q1, q2, q1, q2, kind, g, aux[0]) == 0;
  }
};

// Builds both pairs for slide t. With a.length 12, b.length 30 and t 3, p1 lies at 15 and p2 at
// 15.1 on the first element, q1 at 33 and q2 at 33.1 on the second. The mirror sign is left alone,
// so a flip survives later slides.
bool MatchMake(const Reference& a, const Reference& b, float t, Match& m) {
  return PointAt(a, a.length + t, m.p1) && PointAt(a, a.length + t + kDirectionStep, m.p2) &&
         PointAt(b, b.length + t, m.q1) && PointAt(b, b.length + t + kDirectionStep, m.q2);
}

struct Picked {
  int16_t file = 0, number = 0;
};

// The preview drawn: each element's transformed geometry, kept to be erased.
struct Shown {
  int16_t kind = 0;
  std::vector<float> rec;
  std::vector<int16_t> aux;
};

void ShownDraw(const std::vector<Shown>& shown, int16_t colour) {
  display::DrawColourSet(colour);
  for (const Shown& s : shown) display::ElementDraw(s.kind, s.rec.data(), s.aux.data());
}

// Draws the preview; false when a picked element lies in the second work
// file.
bool Preview(const std::vector<Picked>& picked, const Match& m, std::vector<Shown>& shown) {
  shown.clear();
  store::ElementScratchBuffers sc;
  for (const Picked& p : picked) {
    if (p.file == 2) return false;
    int16_t kind = 0;
    if (store::ElementGet(p.file, p.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind < 1 || kind >= kFirstUnshown)
      continue;
    if (!m.Apply(kind, sc.rec, sc.aux)) continue;
    // The transformed geometry is copied out because the scratch buffers are reused for the next
    // element, and erasing must draw these same shapes after the match has changed.
    Shown s{kind, std::vector<float>(sc.rec, sc.rec + store::kElementRecFloats),
            std::vector<int16_t>(sc.aux, sc.aux + store::kElementAuxShorts)};
    shown.push_back(std::move(s));
  }
  ShownDraw(shown, kPreviewColour);
  return true;
}

void Move(const std::vector<Picked>& picked, const Match& m) {
  store::ElementScratchBuffers sc;
  for (const Picked& p : picked) {
    int16_t kind = 0;
    if (p.file != 1 ||
        store::ElementGet(1, p.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind < 1 || kind >= kRecordKinds || !m.Apply(kind, sc.rec, sc.aux))
      continue;
    int16_t number = p.number;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
  }
}

// The owner records of the collected handles, up to the first empty one.
void OwnersAppend(const std::vector<ValueHandle>& handles, std::vector<int16_t>& out) {
  // The slots start out empty and are filled from the front, so the first empty one ends the list.
  // Handles that refer to no element are skipped.
  for (const ValueHandle h : handles) {
    if (store::ValueIsEmpty(h)) break;
    int16_t file = 0, element = 0, owner = 0;
    if (store::ValueElementRef(FirstItem(h), file, element) != 0) continue;
    store::ElementInfoIo(file, store::kInfoRead, element, store::kInfoOwner, &owner);
    out.push_back(owner);
  }
}

// Stores transformed copies, leaves the originals in place, puts the copies into a new group and
// carries the seam records over to them.
void Copy(ValueHandle list, const std::vector<Picked>& picked, const Match& m) {
  std::vector<ValueHandle> seamLines(kCollectSlots), marks(kCollectSlots);
  std::vector<int16_t> owners;
  if (notches::ListNotchGroupsCollect(list, seamLines.data(), kCollectSlots, marks.data(),
                                      kCollectSlots) == 0) {
    OwnersAppend(seamLines, owners);
    OwnersAppend(marks, owners);
  }
  display::ElementGroupRemap(0, list, 0);
  std::vector<int16_t> oldNumbers, newNumbers;
  ValueHandle made = store::ValueEmpty();
  store::ElementScratchBuffers sc;
  for (const Picked& p : picked) {
    int16_t kind = 0;
    if (p.file != 1 ||
        store::ElementGet(1, p.number, &kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0 ||
        kind < 1 || kind >= kRecordKinds || !m.Apply(kind, sc.rec, sc.aux))
      continue;
    const int16_t copy = ElementCopyStore(sc, 1, p.number, kind);
    // Zero ends the copying altogether, a negative result skips just this element. Copies made
    // before that are still grouped and carried over below.
    if (copy == 0) break;
    if (copy < 0) continue;
    store::ElementLinkRenumber(0, 1, p.number, 1, copy);
    // The two lists stay parallel: the same index holds an original and its copy, which the
    // carry-over relies on.
    oldNumbers.push_back(p.number);
    newNumbers.push_back(copy);
    made = store::ValueListAppend(made, geometry::ElementRefValueMake(1, 0, copy, 0.0f, 0.0f));
  }
  if (!store::ValueIsEmpty(made)) {
    int16_t group = 0;
    display::ElementGroupControl(display::kGroupPutNew, group, made);
  }
  notches::SeamRecordsCarryOver(1, static_cast<int16_t>(oldNumbers.size()),
                                static_cast<int16_t>(owners.size()), owners.data(),
                                oldNumbers.data(), newNumbers.data());
}

// Gives the first character of the typed text, or 0 when it is empty or unreadable, which the
// caller treats like an unknown letter.
char Answer(ValueHandle v) {
  char text[8] = {};
  int16_t length = 0;
  if (store::ValueIsEmpty(v) || store::ValueStringGet(v, text, length) != 0 || length < 1) return 0;
  return text[0];
}

}  // namespace

int16_t MoveRotateRun(const ValueHandle*) {
  display::DrawAttrs& attrs = display::DrawAttrsCurrent();
  const int16_t savedColour = attrs.colour;
  // Returns after this point go through here, so the drawing colour found at the start is put
  // back.
  const auto finish = [&](int16_t status) {
    display::DrawColourSet(savedColour);
    return status;
  };
  geometry::CurveSmoothLevelSet(3);
  display::DrawModeSet(display::kDrawIntoView);

  const ValueHandle list = PickAsk("qmvrot1", -500);
  if (store::ValueCount(list) < 1) return finish(1);
  const ValueHandle first = PickAsk("qmvrot2", 1);
  if (store::ValueIsEmpty(first)) return finish(1);
  const ValueHandle guide1 = PickAsk("qmvrot3", -1);
  const ValueHandle second = PickAsk("qmvrot4", 1);
  if (store::ValueIsEmpty(second)) return finish(1);
  const ValueHandle guide2 = PickAsk("qmvrot5", -1);
  // The guides may be empty, but both references must resolve before anything is drawn.
  Reference a, b;
  if (!ReferenceFind(first, guide1, a) || !ReferenceFind(second, guide2, b)) return finish(1);

  std::vector<Picked> picked;
  for (const ValueHandle item : store::ValueListHandles(list)) {
    Picked p;
    if (store::ValueElementRef(item, p.file, p.number) == 0 && p.number > 0) picked.push_back(p);
  }
  int16_t bFile = 0, bNumber = 0;
  store::ValueElementRef(b.element, bFile, bNumber);

  Match m;
  float t = 0.0f;
  std::vector<Shown> shown;
  // Each pass rebuilds the match from t and draws it anew. A slide, a flip or an unknown letter
  // leads back here; a failed match or preview ends with 1 before any stored element is changed.
  for (;;) {
    if (bFile == 1) display::ViewDrawElements(display::kDrawElement, 0, bNumber, -1);
    if (!MatchMake(a, b, t, m)) return finish(1);
    if (!Preview(picked, m, shown)) return finish(1);

    // Points on the second element slide the match; none goes on.
    bool slid = false;
    for (;;) {
      const ValueHandle point = store::Input().Point(Prompt("qmvrot6").c_str(), -1);
      PointF p{}, foot{};
      if (store::ValueIsEmpty(point)) break;
      if (!PointOf(point, p)) {
        ShownDraw(shown, kPreviewColour);  // a view command redrew the view
        continue;
      }
      ShownDraw(shown, 0);
      display::DrawColourSet(kSlideColour);
      // The slide is measured from the original reference point, not from the last slide. With
      // b.length 30 and a foot at 42, t becomes 12, and the first reference shifts by 12 too.
      // Without a foot t keeps its value and the same preview returns.
      if (PointOf(geometry::ElementFootPoint(b.element, PointValue(p), PointValue(p)), foot))
        t = ElementLengthToPoint(b.element, b.pick, PointValue(foot)) - b.length;
      slid = true;
      break;
    }
    if (slid) continue;

    const ValueHandle typed = store::Input().Text(Prompt("qmvrot7").c_str());
    switch (Answer(typed)) {
      case 'm':
        m.mirror = -m.mirror;
        // Erasing uses the kept shapes, so it does not matter that the mirror sign has already
        // changed.
        ShownDraw(shown, 0);
        continue;
      case 'y':
      case 'Y': Move(picked, m); return finish(0);
      case 'c':
      case 'C': Copy(list, picked, m); return finish(0);
      case 'n':
      // Refusing changes no element and still returns 0; the redraw clears the preview from the
      // view.
      case 'N': display::ViewRedraw(display::kRedrawAsIs, 0, nullptr, 0.0f); return finish(0);
      default: ShownDraw(shown, 0); continue;
    }
  }
}

}  // namespace editing
