// The archive records of the values and containers of the data model: plain
// values, Coordix and Shape values, the Img values and the vectors and list
// of object pointers. The map templates are in the header.
//
// Each record is written from the value's getters and read into locals
// that go through the value's setters once the whole record is read, so
// one function serves both directions.
#include "data/archive_serialize.h"

#include "data/connection.h"
#include "data/observer.h"

using data::kRecordVersion;

namespace {

// Turns values and containers of the data model into archive bytes and back. The order of the
// calls is the file format, so swapping two of them would misread existing archives. Larger
// records are built from smaller ones: a camera runs through its intrinsic and extrinsic
// parameters down to vectors, a matrix and plain doubles. A failed read does not stop the calls
// after it; they go on with zeros, and a check in front of the setters keeps those out of the
// value. Object containers instead check their count first, then fill in place and stop at the
// first failure.
constexpr size_t kIntegerBytes = 4;
// The smallest element of a vector or list of objects: a null tag.
constexpr size_t kMinObjectBytes = 2;

// False while storing as well, so setters behind this test run only after a read in which nothing
// failed, here or earlier in the archive.
bool Loaded(const CArchive& ar) { return ar.IsLoading() && !ar.IsFailed(); }

// Fails the archive for a container too large for its 32-bit count.
bool CountFits(CArchive& ar, size_t size) {
  // 2147483647 elements still pass. One more would turn into -2147483648 in the cast to int32_t, a
  // count that ReadCount refuses.
  if (size <= static_cast<size_t>(INT32_MAX)) return true;
  ar.Fail(EArchiveError::kBadCount, "a container of more elements than a count can hold");
  return false;
}

// 100 and the count: written from `size`, or read and checked against the
// bytes left.
bool ContainerHead(CArchive& ar, size_t size, int32_t& count, size_t minElementBytes) {
  ArchiveVersion(ar);
  if (ar.IsStoring()) {
    if (!CountFits(ar, size)) return false;
    count = static_cast<int32_t>(size);
    ar << count;
  } else {
    count = ar.ReadCount(minElementBytes);
  }
  // A failure from before this record counts too. On false the callers return at once, with their
  // container as it was.
  return !ar.IsFailed();
}

}  // namespace

// ---- Texts and frames ----

void ArchiveSerialize(CArchive& ar, std::string& value) {
  if (ar.IsStoring()) {
    ar.WriteString(value);
  } else {
    std::string read;
    // ReadString empties its text when it fails; reading into a local keeps the old value in that
    // case.
    if (ar.ReadString(read)) value = std::move(read);
  }
}

// ---- Coordix values ----

void ArchiveSerialize(CArchive& ar, C2DVector& value) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << value.GetData(0) << value.GetData(1);
    data::ArchiveFrameStore(ar, value.GetCoordinateSystem());
    return;
  }
  int32_t version = 0;
  double x = 0.0;
  double y = 0.0;
  ar >> version >> x >> y;
  const ECoordinateSystem frame = data::ArchiveFrameLoad(ar);
  // One test after all the reads is enough, because the archive keeps its first error and later
  // reads only give zeros.
  if (ar.IsFailed()) return;
  value.SetVector(x, y);
  value.SetCoordinateSystem(frame);
}

void ArchiveSerialize(CArchive& ar, C2DCoordinate& value) {
  // The cast selects the vector's overload; without it the call would pick this same function
  // again and never end.
  ArchiveSerialize(ar, static_cast<C2DVector&>(value));
  // The derived class adds a version of its own behind the base record. It has to be read even
  // though no data follows, or the next value would start on these bytes.
  ArchiveVersion(ar);
}

void ArchiveSerialize(CArchive& ar, C3DVector& value) {
  if (ar.IsStoring()) {
    ar << kRecordVersion << value.GetData(0) << value.GetData(1) << value.GetData(2);
    data::ArchiveFrameStore(ar, value.GetCoordinateSystem());
    return;
  }
  int32_t version = 0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  ar >> version >> x >> y >> z;
  const ECoordinateSystem frame = data::ArchiveFrameLoad(ar);
  if (ar.IsFailed()) return;
  value.SetVector(x, y, z);
  value.SetCoordinateSystem(frame);
}

void ArchiveSerialize(CArchive& ar, C3DCoordinate& value) {
  ArchiveSerialize(ar, static_cast<C3DVector&>(value));
  ArchiveVersion(ar);
}

void ArchiveSerialize(CArchive& ar, C33Matrix& value) {
  ArchiveVersion(ar);
  double elements[9];
  // Fills the elements in both directions: when storing they are the data, when loading only start
  // values that the loop overwrites.
  value.GetMatrix(elements);
  for (double& e : elements) ArchiveSerialize(ar, e);
  ECoordinateSystem frame = value.GetCoordinateSystem();
  ArchiveSerialize(ar, frame);
  if (!Loaded(ar)) return;
  value.SetMatrix(elements);
  value.SetCoordinateSystem(frame);
}

void ArchiveSerialize(CArchive& ar, CRotateMatrix& value) {
  ArchiveSerialize(ar, static_cast<C33Matrix&>(value));
  ArchiveVersion(ar);
}

void ArchiveSerialize(CArchive& ar, CIntrinsicParam& value) {
  ArchiveVersion(ar);
  C2DCoordinate principalPoint = value.GetPrincipalPoint();
  double focalLength = value.GetFocalLength();
  double focalLengthCovar = value.GetFocalLengthCovar();
  bool fixed = value.IsFixedIntrinsicParam();
  ArchiveSerialize(ar, principalPoint);
  ArchiveSerialize(ar, focalLength);
  ArchiveSerialize(ar, focalLengthCovar);
  ArchiveSerialize(ar, fixed);
  if (!Loaded(ar)) return;
  value.SetPrincipalPoint(principalPoint);
  value.SetFocalLength(focalLength);
  value.SetFocalLengthCovar(focalLengthCovar);
  value.SetFixedIntrinsicParam(fixed);
}

void ArchiveSerialize(CArchive& ar, CExtrinsicParam& value) {
  ArchiveVersion(ar);
  CRotateMatrix rotation = value.GetRotateMatrix();
  C3DVector translation = value.GetTranslateVector();
  C3DVector rotationCovar = value.GetRotateCovarVector();
  C3DVector translationCovar = value.GetTranslateCovarVector();
  ArchiveSerialize(ar, rotation);
  ArchiveSerialize(ar, translation);
  ArchiveSerialize(ar, rotationCovar);
  ArchiveSerialize(ar, translationCovar);
  // All four parts are set or none: a failure in the last covariance leaves even the rotation
  // untouched.
  if (!Loaded(ar)) return;
  value.SetRotateMatrix(rotation);
  value.SetTranslateVector(translation);
  value.SetRotateCovarVector(rotationCovar);
  value.SetTranslateCovarVector(translationCovar);
}

void ArchiveSerialize(CArchive& ar, CCameraParam& value) {
  ArchiveVersion(ar);
  CIntrinsicParam intrinsic = value.GetIntrinsicParam();
  // Assigned, not copied: a copy of extrinsic parameters starts without
  // their covariances.
  CExtrinsicParam extrinsic;
  extrinsic = value.GetExtrinsicParam();
  ArchiveSerialize(ar, intrinsic);
  ArchiveSerialize(ar, extrinsic);
  if (!Loaded(ar)) return;
  value.SetIntrinsicParam(intrinsic);
  value.SetExtrinsicParam(extrinsic);
}

// ---- Shape values ----

void ArchiveSerialize(CArchive& ar, C3DShape& /*value*/) { ArchiveVersion(ar); }

void ArchiveSerialize(CArchive& ar, C3DAxis& value) {
  ArchiveVersion(ar);
  C3DVector u = value.GetUVector();
  C3DVector v = value.GetVVector();
  double distance = value.GetDistance();
  ArchiveSerialize(ar, u);
  ArchiveSerialize(ar, v);
  ArchiveSerialize(ar, distance);
  if (!Loaded(ar)) return;
  value.SetUVector(u);
  value.SetVVector(v);
  value.SetDistance(distance);
}

void ArchiveSerialize(CArchive& ar, CRange& value) {
  ArchiveVersion(ar);
  double start = value.GetStartPosition();
  double end = value.GetEndPosition();
  ArchiveSerialize(ar, start);
  ArchiveSerialize(ar, end);
  if (Loaded(ar)) value.SetRange(start, end, true, true);
}

void ArchiveSerialize(CArchive& ar, C3DCylinder& value) {
  // The shape's record is only a version, so a cylinder opens with two versions in a row, the
  // shape's and its own. The segment, point and plane records below open the same way.
  ArchiveSerialize(ar, static_cast<C3DShape&>(value));
  ArchiveVersion(ar);
  C3DAxis axis = value.GetAxis();
  CRange range = value.GetRange();
  double radius = value.GetRadius();
  ArchiveSerialize(ar, axis);
  ArchiveSerialize(ar, range);
  ArchiveSerialize(ar, radius);
  // Axis, range and radius go in with one call, so the cylinder is not left with a new axis and an
  // old radius.
  if (Loaded(ar)) value.Set3DCylinder(axis, range, radius, true, true, true);
}

void ArchiveSerialize(CArchive& ar, C3DLineSegment& value) {
  ArchiveSerialize(ar, static_cast<C3DShape&>(value));
  ArchiveVersion(ar);
  C3DAxis axis = value.GetAxis();
  CRange range = value.GetRange();
  ArchiveSerialize(ar, axis);
  ArchiveSerialize(ar, range);
  if (Loaded(ar)) value.Set3DLineSegment(axis, range, true, true);
}

void ArchiveSerialize(CArchive& ar, C3DPoint& value) {
  ArchiveSerialize(ar, static_cast<C3DShape&>(value));
  ArchiveVersion(ar);
  C3DCoordinate point = value.GetPoint();
  ArchiveSerialize(ar, point);
  if (Loaded(ar)) value.SetPoint(point);
}

void ArchiveSerialize(CArchive& ar, C3DPlane& value) {
  ArchiveSerialize(ar, static_cast<C3DShape&>(value));
  ArchiveVersion(ar);
  double parameters[4];
  value.GetPlaneParam(parameters);
  for (double& p : parameters) ArchiveSerialize(ar, p);
  if (Loaded(ar)) value.SetPlaneParam(parameters);
}

void ArchiveSerialize(CArchive& ar, C2DLineSegment& value) {
  ArchiveVersion(ar);
  C2DCoordinate start;
  C2DCoordinate end;
  // When loading, these end points are only start values and are replaced by the ones read.
  value.GetEndPoints(start, end);
  ArchiveSerialize(ar, start);
  ArchiveSerialize(ar, end);
  if (Loaded(ar)) value.SetEndPoints(start, end);
}

// ---- Img values ----

void ArchiveSerialize(CArchive& ar, CCorrectionParam& value) {
  ArchiveVersion(ar);
  int32_t r = value.GetR();
  int32_t g = value.GetG();
  int32_t b = value.GetB();
  int32_t brightness = value.GetBrightness();
  int32_t contrast = value.GetContrast();
  // The loop runs over addresses because the elements of a braced list are constant copies; a list
  // of the values themselves could not be read into. The int32_t locals also fix each number's
  // width in the archive.
  for (int32_t* v : {&r, &g, &b, &brightness, &contrast}) ArchiveSerialize(ar, *v);
  if (!Loaded(ar)) return;
  value.SetR(r);
  value.SetG(g);
  value.SetB(b);
  value.SetBrightness(brightness);
  value.SetContrast(contrast);
}

void ArchiveSerialize(CArchive& ar, CImage& value) {
  ArchiveVersion(ar);
  std::string path = value.GetFilePath();
  bool loaded = value.IsLoad();
  bool locked = value.IsLock();
  CCorrectionParam correction = value.GetCorrectionParam();
  double angle = value.GetAngle();
  ArchiveSerialize(ar, path);
  ArchiveSerialize(ar, loaded);
  ArchiveSerialize(ar, locked);
  ArchiveSerialize(ar, correction);
  ArchiveSerialize(ar, angle);
  // Tested before the picture is touched, so a damaged record does not lead to a file being opened
  // under a path that was only partly read.
  if (!Loaded(ar)) return;
  // The picture is read whole so that it can be locked and turned as it
  // was; a file that cannot be read leaves the image with its path only.
  value.Load(path.c_str(), CLoadOption());
  // Both states are set explicitly, since the image read into may have been locked or unlocked
  // before.
  if (locked) {
    value.Lock();
  } else {
    value.UnLock();
  }
  value.SetCorrectionParam(correction);
  value.Rotate(angle);
  // Has to come last: the steps above work on the loaded picture even when the image was stored as
  // unloaded, and this brings that state back.
  if (!loaded) value.UnLoad();
}

// ---- Containers ----

void ArchiveSerialize(CArchive& ar, std::vector<int32_t>& value) {
  int32_t count = 0;
  // With 40 bytes left a count of 10 passes and 11 is refused, so a damaged count cannot make the
  // resize below ask for memory far beyond the archive's size.
  if (!ContainerHead(ar, value.size(), count, kIntegerBytes)) return;
  if (ar.IsLoading()) value.resize(static_cast<size_t>(count));
  for (int32_t& v : value) ArchiveSerialize(ar, v);
}

void ArchiveSerialize(CArchive& ar, std::vector<CConnection*>& value) {
  int32_t count = 0;
  if (!ContainerHead(ar, value.size(), count, kMinObjectBytes)) return;
  if (ar.IsStoring()) {
    // An object already written elsewhere in the archive becomes a mere reference here, so links
    // that form a ring do not repeat its record.
    for (const CConnection* link : value) ar.WriteObject(link);
    return;
  }
  // Starting from nulls means that a read that breaks off leaves null in the places not reached,
  // not pointers from before. The old pointers are dropped without deleting their objects, and
  // TakeOwnership is not called for the new ones: the vector only links, and the objects need an
  // owner elsewhere.
  value.assign(static_cast<size_t>(count), nullptr);
  for (CConnection*& link : value) {
    link = ar.ReadObjectOf<CConnection>();
    // Can happen even though the count was accepted: that test allows for 2 bytes per element, the
    // size of a null tag, while a real object takes more.
    if (ar.IsFailed()) break;
  }
}

void ArchiveSerialize(CArchive& ar, std::list<CDataObserver*>& value) {
  int32_t count = 0;
  if (!ContainerHead(ar, value.size(), count, kMinObjectBytes)) return;
  if (ar.IsStoring()) {
    // A null observer is written as a null tag, so the entries after it keep their places in the
    // list.
    for (const CDataObserver* observer : value) ar.WriteObject(observer);
    return;
  }
  value.resize(static_cast<size_t>(count), nullptr);
  for (CDataObserver*& observer : value) {
    observer = ar.ReadObjectOf<CDataObserver>();
    if (ar.IsFailed()) break;
  }
}

namespace data {

// Opens ContainerHead, which is local to this file, to code outside it. `minEntryBytes` must be
// the smallest size an entry can have, key and value together; a larger figure would refuse good
// archives.
bool ArchiveMapCount(CArchive& ar, size_t size, int32_t& count, size_t minEntryBytes) {
  return ContainerHead(ar, size, count, minEntryBytes);
}

// The stored count may differ from `count`. With 6 stored and room for 9, the first six are
// replaced and the last three stay; with 9 stored and room for 6, the last three are still read,
// so that the next value starts at the right byte.
void ArchiveCovariance(CArchive& ar, double* values, int count) {
  if (ar.IsStoring()) {
    ar << static_cast<int32_t>(count);
    for (int i = 0; i < count; ++i) ar << values[i];
    return;
  }
  int32_t stored = 0;
  ar >> stored;
  // Unlike in ReadCount, a negative number is no error here: like zero it means that no values
  // follow, and the caller's stay as they are.
  if (ar.IsFailed() || stored <= 0) return;
  // Dividing the bytes left avoids a product that could overflow. With 50 bytes left, 50 / 8 gives
  // 6, so a count of 7 is refused.
  if (static_cast<size_t>(stored) > ar.GetBytesLeft() / sizeof(double)) {
    ar.Fail(EArchiveError::kBadCount,
            std::to_string(stored) + " covariance values, more than the bytes left hold");
    return;
  }
  for (int32_t i = 0; i < stored && !ar.IsFailed(); ++i) {
    double value = 0.0;
    ar >> value;
    // Values beyond the feature's own are read over and dropped.
    if (i < count && !ar.IsFailed()) values[i] = value;
  }
}

// Keys read after a failure come as zeros and can look repeated; since Fail keeps the first error,
// the real cause is still the one reported.
void ArchiveRepeatedKey(CArchive& ar, int32_t key) {
  ar.Fail(EArchiveError::kBadStructure,
          "the key " + std::to_string(key) + " stands twice in a map");
}

}  // namespace data
