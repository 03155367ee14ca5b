// Temporary placement with restore; see the header.
#include "editing/transform/temporary_placement.h"

#include <cmath>

#include "files/work_folder.h"
#include "geometry/line_eq.h"
#include "geometry/primitives.h"
#include "geometry/records.h"
#include "geometry/values/value_access.h"
#include "geometry/values/value_measure.h"
#include "geometry/values/value_queries.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/elements/element_ops.h"
#include "store/elements/element_records.h"
#include "store/files/le_codec.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "geometry/transform_kinds.h"

namespace editing {

using geometry::PointF;
using store::ValueHandle;

namespace {

// Moves elements to a trial position and later brings them back, using a file of numbered records
// as memory. Place notes an element's reference pair and attributes before changing it; Restore
// finds the record by element number, maps the present pair onto the noted one and frees the
// record. The two share gCount, the highest record number in use, which TemporaryPlacementRun sets
// to zero together with emptying the file. Since the count is held in memory only, a file left
// from an earlier run has no effect.
constexpr float kShortestDistance = 0.001f;
constexpr float kDefaultDistance = 3.0f;
// The record count lives only while the program runs; records beyond it are
// never read.
int16_t gCount = 0;

ValueHandle Item(ValueHandle v, int i) { return store::ValueListItems(v, i, i); }

// The reference pair of an element's geometry; false for kinds without one.
bool ReferencePair(int16_t kind, const float* rec, const int16_t* aux, PointF& a, PointF& b) {
  // The float record is viewed as x, y pairs, so g[1] is rec[2] and rec[3]. The two points chosen
  // below must move rigidly with the element, since Restore works out the way back from them
  // alone.
  const PointF* g = reinterpret_cast<const PointF*>(rec);
  switch (kind) {
    case store::kKindLine:
      a = g[0];
      b = g[1];
      return true;
    case store::kKindCurve:
      // aux[0] is the number of points; with 5 the pair is g[0] and g[4].
      if (aux[0] < 1) return false;
      a = g[0];
      b = g[aux[0] - 1];
      return true;
    case store::kKindArc:
      a = g[0];
      b = geometry::ArcRecMidPoint(geometry::ArcRecFromGeom(g));
      return true;
    case store::kKindText: {
      a = g[0];
      // A text has one anchor point, so the second point is made one unit away along its angle,
      // kept in degrees: an anchor at (2, 3) with 90 degrees gives (2, 4).
      const double angle = rec[geometry::kTextAngleFloat] * M_PI / 180.0;
      b = PointF{static_cast<float>(a.x + std::cos(angle)),
                 static_cast<float>(a.y + std::sin(angle))};
      return true;
    }
    case store::kKindNotchMark:
    case store::kKindCompositeMark:
      a = g[0];
      b = g[1];
      return true;
    default: return false;
  }
}

// The picked end of a reference element and the point at d along it.
bool PickedDirection(ValueHandle element, float d, PointF& p1, PointF& p2) {
  // Only the first item of the value counts. Both points are measured from the end belonging to
  // its pick, at lengths 0 and d, and the result is false when either cannot be found.
  const ValueHandle e = Item(element, 1);
  const ValueHandle pick = geometry::ValuePickPoint(e);
  return geometry::ValuePointGet(geometry::ElementPointAlong(e, 0.0f, pick), p1) &&
         geometry::ValuePointGet(geometry::ElementPointAlong(e, d, pick), p2);
}

// The transform shared by all listed elements. In mode 2, p1 and p2 are the start and end of the
// move vector and q1, q2 stay unused; in modes 3 and 4, p1 to p2 is the segment to be laid onto q1
// to q2.
struct Placement {
  int16_t mode = 0;
  PointF p1{}, p2{}, q1{}, q2{};
  void Apply(int16_t kind, float* rec, const int16_t* aux) const {
    PointF* g = reinterpret_cast<PointF*>(rec);
    if (mode == 2) {
      geometry::ElementPointsTransform(geometry::kTransformMove, geometry::kMoveByVector, p1, p2,
                                       {}, {}, kind, g, aux[0]);
      return;
    }
    // The mirror comes first because its axis runs through p1 and p2: both points stay where they
    // are, so the turn below still takes them onto q1 and q2.
    if (mode == 4)
      geometry::ElementPointsTransform(geometry::kTransformMirror, geometry::kMirrorAcrossLine, p1,
                                       p2, {}, {}, kind, g, aux[0]);
    geometry::ElementPointsTransform(geometry::kTransformTurnMove, geometry::kTurnMoveOntoSegment,
                                     p1, p2, q1, q2, kind, g, aux[0]);
  }
};

// Owns the handle of the record file and closes it on leaving scope, so the early returns of its
// users need no clean-up. Read and Write need a successful Open before them.
class CheckFile {
 public:
  ~CheckFile() {
    if (handle_ != platform::kNoFileHandle) platform::FileCloseHandle(handle_);
  }
  bool Open(platform::FileDisposition disposition) {
    return platform::FileOpenShared(PlacementFilePath(), platform::FileAccess::ReadWrite,
                                    platform::FileShare::DenyWrite, disposition, &handle_) == 0;
  }
  bool Read(int n, PlacementCheckRecord& r) const {
    uint8_t bytes[kPlacementRecordBytes] = {};
    size_t done = 0;
    // Record n starts at byte 32 * n, so record 3 is at 96. The product is formed in 64 bits.
    if (platform::FileReadAt(handle_, int64_t{kPlacementRecordBytes} * n, bytes, sizeof bytes,
                             &done) != 0)
      return false;
    PlacementRecordDecode(bytes, r);
    return true;
  }
  bool Write(int n, const PlacementCheckRecord& r) const {
    uint8_t bytes[kPlacementRecordBytes] = {};
    PlacementRecordEncode(r, bytes);
    size_t done = 0;
    return platform::FileWriteAt(handle_, int64_t{kPlacementRecordBytes} * n, bytes, sizeof bytes,
                                 &done) == 0;
  }

 private:
  platform::FileHandle handle_ = platform::kNoFileHandle;
};

// A listed element of work file 1 read into the walk's buffers, with its
// reference pair; false for other items and kinds without a pair.
struct Listed {
  int16_t element = 0;
  int16_t kind = 0;
  PointF a{}, b{};
};
// On success sc still holds the element's geometry and attributes, and the callers go on to change
// and store exactly those buffers. The next call overwrites them.
bool ListedRead(store::ElementScratchBuffers& sc, ValueHandle item, Listed& out) {
  int16_t slot = 0;
  if (store::ValueElementRef(item, slot, out.element) != 0 || slot != 1) return false;
  if (store::ElementGet(1, out.element, &out.kind, sc.attrs, sc.extent, sc.rec, sc.aux) != 0)
    return false;
  return ReferencePair(out.kind, sc.rec, sc.aux, out.a, out.b);
}

int16_t Restore(ValueHandle list) {
  // With no records counted there is nothing to bring back, and the file is not opened.
  if (store::ValueCount(list) < 1 || gCount <= 0) return 1;
  CheckFile file;
  if (!file.Open(platform::FileDisposition::OpenExisting)) return 1;
  store::ElementScratchBuffers sc;
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    Listed it;
    if (!ListedRead(sc, Item(list, i), it)) continue;
    const int16_t element = it.element, kind = it.kind;
    const PointF c1 = it.a, c2 = it.b;
    PlacementCheckRecord r;
    int found = 0;
    // The search stops at the first match, before another Read, so r still holds the matching
    // record below.
    for (int n = 1; n <= gCount && found == 0; ++n)
      if (file.Read(n, r) && r.element == element) found = n;
    // An element without a record was not laid and is left alone.
    if (found == 0) continue;
    geometry::PointF* g = reinterpret_cast<PointF*>(sc.rec);
    // Mirroring across the element's present pair undoes the flip and leaves the pair itself in
    // place, so c1 and c2 remain valid for the mapping that follows.
    if (r.flipped == 1)
      geometry::ElementPointsTransform(geometry::kTransformMirror, geometry::kMirrorAcrossLine, c1,
                                       c2, {}, {}, kind, g, sc.aux[0]);
    geometry::ElementPointsTransform(geometry::kTransformScale, geometry::kScaleOntoSegment, c1, c2,
                                     PointF{r.pair[0], r.pair[1]}, PointF{r.pair[2], r.pair[3]},
                                     kind, g, sc.aux[0]);
    // These are the attributes as read before the updates; only those differing from the record
    // are written. With colour 5 now and 3 recorded, one colour update is made.
    const int16_t now[4] = {sc.attrs[store::kAttrSize], sc.attrs[store::kAttrColour],
                            sc.attrs[store::kAttrLineKind], sc.attrs[store::kAttrGroup]};
    int16_t number = element;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
    // Size, colour, line style and group come back; pen kind and width stay
    // as they are now.
    static constexpr int16_t kModes[4] = {store::kUpdateSize, store::kUpdateColour,
                                          store::kUpdateLineKind, store::kUpdateGroup};
    static constexpr int kFields[4] = {store::kAttrSize, store::kAttrColour, store::kAttrLineKind,
                                       store::kAttrGroup};
    for (int k = 0; k < 4; ++k) {
      if (now[k] == r.attrs[kFields[k]]) continue;
      number = element;
      store::ElementUpdate(kModes[k], 1, 1, &number, r.attrs[kFields[k]], nullptr, nullptr);
    }
    // Element 0 marks the record as free for Place to take again. gCount does not shrink, so later
    // records keep their numbers.
    r.element = 0;
    file.Write(found, r);
  }
  return 0;
}

int16_t Place(int16_t mode, ValueHandle list, ValueHandle first, ValueHandle second,
              float distance) {
  if (store::ValueCount(list) < 1 || store::ValueIsEmpty(first) || store::ValueIsEmpty(second))
    return 1;
  Placement how;
  how.mode = mode;
  if (mode == 2) {
    if (!geometry::ValuePointGet(Item(first, 1), how.p1) ||
        !geometry::ValuePointGet(Item(second, 1), how.p2))
      return 1;
  } else {
    // A distance too short to give a direction is replaced: 0 becomes 3, while 0.5 stays. Both
    // segments use the same distance.
    const float d = distance < kShortestDistance ? kDefaultDistance : distance;
    if (!PickedDirection(first, d, how.p1, how.p2) || !PickedDirection(second, d, how.q1, how.q2))
      return 1;
  }
  // The file is opened, and created if need be, only after the references have proved usable.
  CheckFile file;
  if (!file.Open(platform::FileDisposition::OpenAlways)) return 1;
  store::ElementScratchBuffers sc;
  for (int i = 1; i <= store::ValueCount(list); ++i) {
    Listed it;
    if (!ListedRead(sc, Item(list, i), it)) continue;
    const int16_t element = it.element, kind = it.kind;
    const PointF a = it.a, b = it.b;
    // The first free record, or this element's own record met before one,
    // or a new record at the end.
    PlacementCheckRecord r;
    int taken = 0;
    bool own = false;
    for (int n = 1; n <= gCount; ++n) {
      if (!file.Read(n, r)) break;
      if (r.element == 0) {
        taken = n;
        break;
      }
      if (r.element == element) {
        taken = n;
        own = true;
        break;
      }
    }
    // A record already held by the element keeps its first pair and attributes, so repeated
    // placements do not replace them. Only the flip state follows: a second mode 4 takes flipped
    // from 1 back to 0.
    if (own) {
      if (mode == 4) {
        r.flipped = r.flipped == 1 ? 0 : 1;
        file.Write(taken, r);
      }
    } else {
      if (taken == 0) {
        // Record numbers are 16 bits wide. With none left the element is skipped and not moved, as
        // its way back could not be noted.
        if (gCount >= INT16_MAX) continue;
        // Counting up first makes the first record number 1.
        taken = ++gCount;
      }
      // r may still hold the last record read in the search, so it is cleared before being filled.
      r = PlacementCheckRecord{};
      r.element = element;
      r.flipped = mode == 4 ? 1 : 0;
      for (int k = 0; k < 6; ++k) r.attrs[k] = sc.attrs[k];
      r.pair[0] = a.x;
      r.pair[1] = a.y;
      r.pair[2] = b.x;
      r.pair[3] = b.y;
      file.Write(taken, r);
    }
    // The buffers change only after the pair and attributes have been taken from them for the
    // record.
    how.Apply(kind, sc.rec, sc.aux);
    int16_t number = element;
    store::ElementUpdate(store::kUpdateGeometry, 1, 1, &number, 0, sc.rec, sc.aux);
  }
  return 0;
}

}  // namespace

namespace {

// The 32-byte check record: element, flipped flag, six attribute shorts and
// the pair of floats.
template <typename Io, typename R>
void RecordFields(Io&& io, R& r) {
  // The shorts fill bytes 4 to 15 and the floats 16 to 31, 32 bytes in all. Encoding and decoding
  // both pass through here, so a changed offset applies to both.
  io.Short(0, r.element);
  io.Short(2, r.flipped);
  io.Shorts(4, r.attrs, 6);
  io.Floats(16, r.pair, 4);
}

}  // namespace

void PlacementRecordEncode(const PlacementCheckRecord& r, uint8_t out[kPlacementRecordBytes]) {
  RecordFields(store::LeFieldWriter{out}, r);
}

void PlacementRecordDecode(const uint8_t in[kPlacementRecordBytes], PlacementCheckRecord& r) {
  RecordFields(store::LeFieldReader{in}, r);
}

std::string PlacementFilePath() {
  char path[store::kPathMax] = {};
  const std::string& folder = files::WorkFolder();
  // Without a work folder a single blank is passed as the folder.
  store::PathBuild("$$pcheck", folder.empty() ? " " : folder.c_str(), ".tmp", path);
  return platform::NativePath(path);
}

int16_t TemporaryPlacementRun(int16_t mode, ValueHandle list, ValueHandle first, ValueHandle second,
                              float distance) {
  switch (mode) {
    case 0: {
      // With the count at zero, old records are no longer looked at, even if the file could not be
      // emptied; the result is 0 in either case.
      gCount = 0;
      CheckFile file;
      file.Open(platform::FileDisposition::CreateAlways);
      return 0;
    }
    case 1: return Restore(list);
    case 2:
    case 3:
    case 4: return Place(mode, list, first, second, distance);
    default: return 1;
  }
}

}  // namespace editing
