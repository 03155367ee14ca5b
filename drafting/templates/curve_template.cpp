// Curve templates; see curve_template.h.
#include "drafting/templates/curve_template.h"

#include <cmath>
#include <cstring>
#include <string>

#include "geometry/values/value_access.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "store/files/le_codec.h"
#include "store/files/file_io.h"
#include "store/files/par_file.h"
#include "store/values/value_lists.h"
#include "drafting/templates/template_file_modes.h"
#include "store/files/file_open_modes.h"

namespace drafting {

namespace {

using geometry::PointF;

// Smallest extent along an axis that counts as one: CurveTemplateMapPoint doesn't scale by a
// smaller one. CurveTemplateSave uses the same value as its tolerance when matching curve ends to
// base points.
constexpr float kAxisMin = 0.01f;
constexpr float kSameOffset = 0.001f;

// Lays the header out field by field in little-endian form: count at byte 0, points at 2, then
// three x, y pairs starting at 4, 12 and 20, so 28 bytes are written. HeaderDecode must mirror any
// change made here.
void HeaderEncode(const CurveTemplateHeader& h, uint8_t* b) {
  store::LeShortPut(b, h.count);
  store::LeShortPut(b + 2, h.points);
  const PointF p[3] = {h.base1, h.base2, h.reference};
  for (int i = 0; i < 3; ++i) {
    store::LeFloatPut(b + 4 + 8 * i, p[i].x);
    store::LeFloatPut(b + 8 + 8 * i, p[i].y);
  }
}

CurveTemplateHeader HeaderDecode(const uint8_t* b) {
  CurveTemplateHeader h;
  h.count = store::LeShortGet(b);
  h.points = store::LeShortGet(b + 2);
  PointF* p[3] = {&h.base1, &h.base2, &h.reference};
  for (int i = 0; i < 3; ++i)
    *p[i] = {store::LeFloatGet(b + 4 + 8 * i), store::LeFloatGet(b + 8 + 8 * i)};
  return h;
}

// A template opened or created while another is open closes the other
// first, so that no handle is lost.
void OpenReplace(CurveTemplateFile& open, int16_t handle, const CurveTemplateHeader& h) {
  // Comparing with handle keeps the file that is about to be stored from being closed under its
  // new owner.
  if (open.file != store::kNoFile && open.file != handle) {
    int16_t status = 0;
    store::FileClose(open.file, &status);
  }
  open.file = handle;
  open.header = h;
}

// A header beyond what a template can hold, or one that promises more
// curves than the file of size bytes has, is not one. The counts are bounded
// before they are multiplied.
bool HeaderFits(const CurveTemplateHeader& h, int32_t size) {
  // Bounding both counts first also keeps CurveTransfer within its fixed buffer, since h.points
  // sets how many bytes it moves.
  if (h.count < 1 || h.count > kTemplateCurvesMax || h.points < 2 || h.points > kTemplatePointsMax)
    return false;
  // Each point takes 8 bytes, two floats. Three curves of 10 points need 240 bytes after the
  // header; a longer file is accepted, a shorter one is not.
  const int32_t needed = kTemplateHeaderBytes + int32_t{h.count} * h.points * 8;
  return size >= needed;
}

bool Path(const char* folder, const char* name, char* path) {
  return store::PathBuild(name, folder, ".crv", path) == 0;
}

// Moves one whole curve between the file and points; mode 1 reads, any other mode writes. Curve
// numbers are 1-based, and the length comes from the open header, so points must have room for, or
// hold, h.points entries.
int16_t CurveTransfer(const CurveTemplateFile& open, int16_t mode, int16_t number, PointF* points) {
  const CurveTemplateHeader& h = open.header;
  if (open.file == store::kNoFile || number < 1 || number > h.count || h.points < 1) return 1;
  uint8_t bytes[kTemplatePointsMax * 8] = {};
  // Curves lie back to back in slots of equal size: with 10 points a curve, curve 3 starts 160
  // bytes after the header.
  const int32_t at = kTemplateHeaderBytes + int32_t{number - 1} * h.points * 8;
  int16_t status = 0;
  if (mode == 1) {
    store::FileReadRecord(open.file, 0, static_cast<int16_t>(at), 0,
                          static_cast<int16_t>(h.points * 8), bytes, &status);
    if (status != 0) return 1;
    for (int j = 0; j < h.points; ++j)
      points[j] = {store::LeFloatGet(bytes + 8 * j), store::LeFloatGet(bytes + 8 * j + 4)};
    return 0;
  }
  for (int j = 0; j < h.points; ++j) {
    store::LeFloatPut(bytes + 8 * j, points[j].x);
    store::LeFloatPut(bytes + 8 * j + 4, points[j].y);
  }
  store::FileWriteRecord(open.file, 0, static_cast<int16_t>(at), 0,
                         static_cast<int16_t>(h.points * 8), bytes, &status);
  return status == 0 ? 0 : 1;
}

}  // namespace

// Releases the handle on any path that leaves the scope without a close. After mode -2 the handle
// is kNoFile, so nothing is closed twice.
CurveTemplateFile::~CurveTemplateFile() {
  if (file == store::kNoFile) return;
  int16_t status = 0;
  store::FileClose(file, &status);
}

// The meaning of count and n depends on the mode: opening returns the template's curve and point
// counts in them, creating takes those counts from them, and modes 1 and 2 take the number of the
// curve to transfer in count.
int16_t CurveTemplateFileIo(CurveTemplateFile& open, int16_t mode, const char* folder,
                            const char* name, int16_t& count, PointF* points, int16_t& n) {
  char path[store::kPathMax] = {};
  switch (mode) {
    case 0: {
      // A missing name answers 99, so a caller can tell it from a file that can't be opened or
      // isn't a template, which answers 1.
      if (name == nullptr || name[0] == 0) return 99;
      if (!Path(folder, name, path)) return 1;
      // Measured before the open: an open file is not measured.
      const int32_t size = store::FileSizeGet(path);
      int16_t handle = store::kNoFile, error = 0, status = 0;
      store::FileOpen(path, store::kOpenReadWrite, &handle, &error);
      if (handle == store::kNoFile) return 1;
      uint8_t bytes[kTemplateHeaderBytes] = {};
      // If the read leaves bytes unfilled they stay 0xFF, which decodes as a count or point number
      // of -1 and is refused by HeaderFits, even where status reports no error.
      std::memset(bytes, 0xFF, sizeof bytes);
      store::FileReadRecord(handle, 0, 0, 0, kTemplateHeaderBytes, bytes, &status);
      const CurveTemplateHeader h = HeaderDecode(bytes);
      if (status != 0 || !HeaderFits(h, size)) {
        store::FileClose(handle, &status);
        return 1;
      }
      // Only a checked header gets this far, so a failed open leaves the previously open template
      // and the caller's outputs as they were.
      OpenReplace(open, handle, h);
      count = h.count;
      n = h.points;
      points[0] = h.base1;
      points[1] = h.base2;
      points[2] = h.reference;
      return 0;
    }
    case -1: {
      if (name == nullptr || name[0] == 0 || !Path(folder, name, path)) return 1;
      if (count < 0 || count > kTemplateCurvesMax || n < 0 || n > kTemplatePointsMax) return 1;
      int16_t handle = store::kNoFile, error = 0, status = 0;
      store::FileCreate(path, 0, &handle, &error);
      if (handle == store::kNoFile) return 1;
      store::FileClose(handle, &status);
      store::FileOpen(path, store::kOpenReadWrite, &handle, &error);
      if (handle == store::kNoFile) return 1;
      CurveTemplateHeader h{count, n, points[0], points[1], points[2]};
      // The handle is handed to open before the header is written, so that if the write fails,
      // mode -2 or the destructor still closes it.
      OpenReplace(open, handle, h);
      uint8_t bytes[kTemplateHeaderBytes] = {};
      HeaderEncode(h, bytes);
      // The header promises all its curves at once, while the curves follow one by one through
      // mode 2. Until enough of them are written, HeaderFits refuses the file as too short.
      store::FileWriteRecord(handle, 0, 0, 0, kTemplateHeaderBytes, bytes, &status);
      return status == 0 ? 0 : 1;
    }
    case -2: {
      int16_t status = 0;
      store::FileClose(open.file, &status);
      // The handle is forgotten even when the close reports an error, so it is not closed a second
      // time.
      open.file = store::kNoFile;
      return status;
    }
    case 1: n = open.header.points; return CurveTransfer(open, 1, count, points);
    // n is not consulted when writing; the number of points written is the one in the header.
    case 2: return CurveTransfer(open, 2, count, points);
    case 3: {
      if (name == nullptr || name[0] == 0 || !Path(folder, name, path)) return 1;
      int16_t status = 0;
      store::FileDelete(path, &status);
      return status;
    }
    default: return 1;
  }
}

// Checks the header and the file size without disturbing an open template, since it uses a handle
// of its own. The curve points themselves are not read.
bool CurveTemplateIntact(const char* folder, const char* name) {
  char path[store::kPathMax] = {};
  if (name == nullptr || name[0] == 0 || !Path(folder, name, path)) return false;
  const int32_t size = store::FileSizeGet(path);
  const std::string native = platform::NativePath(path);
  platform::FileHandle h = platform::kNoFileHandle;
  if (native.empty() ||
      platform::FileOpenShared(native, platform::FileAccess::Read, platform::FileShare::DenyNone,
                               platform::FileDisposition::OpenExisting, &h) != 0)
    return false;
  uint8_t bytes[kTemplateHeaderBytes] = {};
  size_t done = 0;
  const int error = platform::FileReadAt(h, 0, bytes, sizeof bytes, &done);
  platform::FileCloseHandle(h);
  // A file shorter than a header gives a short read, which done catches before the decoded fields
  // are trusted.
  return error == 0 && done == sizeof bytes && HeaderFits(HeaderDecode(bytes), size);
}

PointF CurveTemplateMapPoint(PointF p, PointF b1, PointF b2, PointF p1, PointF p2) {
  auto scale = [](float b1, float b2, float q1, float q2) {
    return std::fabs(b2 - b1) >= kAxisMin && std::fabs(q2 - q1) >= kAxisMin ? (q2 - q1) / (b2 - b1)
                                                                            : 1.0f;
  };
  const float sx = scale(b1.x, b2.x, p1.x, p2.x), sy = scale(b1.y, b2.y, p1.y, p2.y);
  return {p1.x + (p.x - b1.x) * sx, p1.y + (p.y - b1.y) * sy};
}

// Blends the two curves whose offsets enclose x, point by point. The offsets must ascend, and each
// curve must hold n points.
void CurveTemplateAtOffset(const PointF curves[][kTemplatePointsMax + 1], int count,
                           const float* offsets, int n, float x, PointF* out) {
  if (count <= 1) {
    for (int j = 0; j < n; ++j) out[j] = curves[0][j];
    return;
  }
  int lo = 1, hi = 2;
  // Searching from the last pair down finds the highest curve at or below x. With offsets 0, 10,
  // 30 and x 20, curves 2 and 3 are taken and t is 0.5. Below the first offset the initial pair
  // stays, so t is negative and the shape is extrapolated; beyond the last offset t exceeds 1.
  for (int k = count - 1; k >= 1; --k)
    if (x >= offsets[k - 1]) {
      lo = k;
      hi = k + 1;
      break;
    }
  const float span = offsets[hi - 1] - offsets[lo - 1];
  // Two curves at practically the same offset would make the division blow up, so the lower one is
  // used alone.
  const float t = std::fabs(span) < kSameOffset ? 0.0f : (x - offsets[lo - 1]) / span;
  for (int j = 0; j < n; ++j) {
    const PointF a = curves[lo - 1][j], b = curves[hi - 1][j];
    out[j] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
  }
}

int16_t CurveTemplateSave(const char* folder, const char* name, store::ValueHandle curves,
                          store::ValueHandle base1, store::ValueHandle base2,
                          store::ValueHandle reference) {
  const int16_t count = store::ValueIsEmpty(curves) ? int16_t{0} : store::ValueCount(curves);
  if (count != 1 && count != 3 && count != 5) return 1;
  // The first curve sets the point count for the whole template, and it is checked before any file
  // is created.
  const geometry::ValueGeom first = geometry::ValueGeomGet(store::ValueListItems(curves, 1, 1));
  if (first.kind != store::kValueCurve) return 2;
  int16_t n = static_cast<int16_t>(first.count());
  // Placement holds at most 15 points a curve: longer ones are refused here.
  if (n < 2 || n > kTemplatePointsMax) return 3;
  PointF head[3];
  if (!geometry::ValuePointGet(base1, head[0]) || !geometry::ValuePointGet(base2, head[1]) ||
      !geometry::ValuePointGet(reference, head[2]))
    return 0;
  // Written under a name of its own and renamed when whole, so that a
  // failed save leaves neither a partial file nor a damaged old template.
  const std::string temporary = std::string("~$") + name;
  // A copy, because the call takes count by reference and the loop below still needs the original.
  int16_t c = count;
  CurveTemplateFile open;
  if (CurveTemplateFileIo(open, kTemplateCreate, folder, temporary.c_str(), c, head, n) != 0) {
    int16_t none = 0;
    CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none);
    return 4;
  }
  int16_t status = 0;
  for (int16_t k = 1; k <= count && status == 0; ++k) {
    const geometry::ValueGeom g = geometry::ValueGeomGet(store::ValueListItems(curves, k, k));
    if (g.kind != store::kValueCurve) {
      status = 2;
      break;
    }
    // The file has one point count for all curves and slots of that size, so a curve of another
    // length can't be stored.
    if (g.count() != n) {
      status = 3;
      break;
    }
    PointF points[kTemplatePointsMax];
    for (int j = 0; j < n; ++j) points[j] = g.point(j);
    auto near = [](PointF a, PointF b) {
      return std::fabs(a.x - b.x) <= kAxisMin && std::fabs(a.y - b.y) <= kAxisMin;
    };
    // Each curve must start at base1 and end at base2, within kAxisMin on each axis, because
    // placement maps those two points.
    if (!near(points[0], head[0]) || !near(points[n - 1], head[1])) {
      status = 4;
      break;
    }
    int16_t number = k;
    status = CurveTemplateFileIo(open, kTemplateCurveWrite, nullptr, nullptr, number, points, n);
  }
  int16_t none = 0;
  // Closed even after a failed curve, since the file is renamed or deleted next. An earlier status
  // is kept in preference to a close error.
  if (CurveTemplateFileIo(open, kTemplateClose, nullptr, nullptr, none, head, none) != 0 &&
      status == 0)
    status = 4;
  char from[store::kPathMax] = {}, to[store::kPathMax] = {};
  Path(folder, temporary.c_str(), from);
  Path(folder, name, to);
  if (status == 0 &&
      platform::FileRename(platform::NativePath(from), platform::NativePath(to), true) != 0)
    status = 4;
  // Only the temporary file is removed; a template already stored under name is replaced by the
  // rename alone.
  if (status != 0) {
    int16_t deleted = 0;
    store::FileDelete(from, &deleted);
  }
  return status;
}

}  // namespace drafting
