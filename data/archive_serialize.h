// ArchiveSerialize: the archive records of the values and containers the
// data model holds, one overload per type, each writing into a storing
// archive and reading from a loading one. The byte layouts are tabled in
// docs/data-archive.md; in short:
//   - an integer (also a bool, an enumeration, an ID, a count) is 32 bits, a
//     real a 64-bit double, both little-endian, no padding;
//   - a value with fields of its own starts with the version integer 100,
//     which loading reads and ignores; a derived value is its base's record
//     and then its own 100;
//   - a bool is 1 or 0, and any integer but 0 reads as true; an enumeration
//     keeps only the codes its record knows and turns the rest into the
//     default's code;
//   - a container is 100, the element count, then the elements; maps go in
//     ascending key order, each entry its key and then its value.
// Loading sets the fields through the types' own setters, so a value a
// setter refuses (a correction outside its range) leaves that field as it
// was. The record of a value whose read failed is not applied: the value
// keeps what it had.
//
// The records of the classes of the data model (their Serialize members)
// are sequences of these.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "coordix/camera.h"
#include "coordix/rotation.h"
#include "coordix/small_matrices.h"
#include "coordix/vectors.h"
#include "data/archive.h"
#include "img/correction_param.h"
#include "img/image.h"
#include "shape/plane_lines.h"
#include "shape/space_lines.h"
#include "shape/surfaces.h"

class CConnection;
class CDataManager;
class CDataObserver;

namespace data {
// The version integer at the head of every record.
inline constexpr int32_t kRecordVersion = 100;
}  // namespace data

// The version integer: written as 100, read and ignored.
inline void ArchiveVersion(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << data::kRecordVersion;
  } else {
    int32_t ignored = 0;
    ar >> ignored;
  }
}

// ---- Plain values. Inline: a record of many values calls them per field.
inline void ArchiveSerialize(CArchive& ar, int32_t& value) {
  if (ar.IsStoring()) {
    ar << value;
    return;
  }
  int32_t read = 0;
  ar >> read;
  if (!ar.IsFailed()) value = read;
}
inline void ArchiveSerialize(CArchive& ar, double& value) {
  if (ar.IsStoring()) {
    ar << value;
    return;
  }
  double read = 0.0;
  ar >> read;
  if (!ar.IsFailed()) value = read;
}
inline void ArchiveSerialize(CArchive& ar, bool& value) {
  int32_t code = value ? 1 : 0;
  ArchiveSerialize(ar, code);
  if (ar.IsLoading() && !ar.IsFailed()) value = code != 0;
}
// The text encoding of CArchive::WriteString.
void ArchiveSerialize(CArchive& ar, std::string& value);

namespace data {
// The frame record: 100; the code: 1, 2 or 3 as they are, any other as 0
// (ECS_NONE), both ways.
inline ECoordinateSystem ArchiveFrameOf(int32_t code) {
  return code >= ECS_DIGITAL && code <= ECS_NORMALIZED ? static_cast<ECoordinateSystem>(code)
                                                       : ECS_NONE;
}
inline void ArchiveFrameStore(CArchive& ar, ECoordinateSystem frame) {
  ar << kRecordVersion << static_cast<int32_t>(ArchiveFrameOf(frame));
}
inline ECoordinateSystem ArchiveFrameLoad(CArchive& ar) {
  int32_t version = 0;
  int32_t code = 0;
  ar >> version >> code;
  return ArchiveFrameOf(code);
}
}  // namespace data

inline void ArchiveSerialize(CArchive& ar, ECoordinateSystem& value) {
  if (ar.IsStoring()) {
    data::ArchiveFrameStore(ar, value);
    return;
  }
  const ECoordinateSystem frame = data::ArchiveFrameLoad(ar);
  if (!ar.IsFailed()) value = frame;
}

// ---- Coordix values.
void ArchiveSerialize(CArchive& ar, C2DVector& value);      // 100, x, y, frame: 28 bytes
void ArchiveSerialize(CArchive& ar, C2DCoordinate& value);  // C2DVector, 100: 32 bytes
void ArchiveSerialize(CArchive& ar, C3DVector& value);      // 100, x, y, z, frame: 36 bytes
void ArchiveSerialize(CArchive& ar, C3DCoordinate& value);  // C3DVector, 100: 40 bytes
void ArchiveSerialize(CArchive& ar, C33Matrix& value);      // 100, nine elements by rows, frame: 84
void ArchiveSerialize(CArchive& ar, CRotateMatrix& value);  // C33Matrix, 100: 88 bytes
// 100, principal point, focal length, its covariance, fixed flag: 56 bytes.
void ArchiveSerialize(CArchive& ar, CIntrinsicParam& value);
// 100, rotation, translation, rotation and translation covariances: 200 bytes.
void ArchiveSerialize(CArchive& ar, CExtrinsicParam& value);
// 100, intrinsic, extrinsic: 260 bytes.
void ArchiveSerialize(CArchive& ar, CCameraParam& value);

// ---- Shape values. A space shape starts with the C3DShape record.
void ArchiveSerialize(CArchive& ar, C3DShape& value);        // 100: 4 bytes
void ArchiveSerialize(CArchive& ar, C3DAxis& value);         // 100, U, V, distance: 84 bytes
void ArchiveSerialize(CArchive& ar, CRange& value);          // 100, start, end: 20 bytes
void ArchiveSerialize(CArchive& ar, C3DCylinder& value);     // shape, 100, axis, range, radius: 120
void ArchiveSerialize(CArchive& ar, C3DLineSegment& value);  // shape, 100, axis, range: 112 bytes
void ArchiveSerialize(CArchive& ar, C3DPoint& value);        // shape, 100, point: 48 bytes
void ArchiveSerialize(CArchive& ar, C3DPlane& value);        // shape, 100, four parameters: 40
void ArchiveSerialize(CArchive& ar, C2DLineSegment& value);  // 100, start, end: 68 bytes

// ---- Img values.
// 100, R, G, B, brightness, contrast: 24 bytes.
void ArchiveSerialize(CArchive& ar, CCorrectionParam& value);
// 100, file path, loaded flag, locked flag, corrections, angle: 44 bytes and
// the path. Loading loads the picture file from the path (a file that cannot
// be read leaves the image without pixels), locks or unlocks it as the flag
// says, records the corrections without applying them, turns it by the
// angle and unloads the pixels again when the loaded flag is not set.
void ArchiveSerialize(CArchive& ar, CImage& value);

// ---- Containers.
// 100, count, the integers.
void ArchiveSerialize(CArchive& ar, std::vector<int32_t>& value);
// 100, count, the linked objects (of class CConnection or below). Loading
// replaces the vector; the pointers do not own.
void ArchiveSerialize(CArchive& ar, std::vector<CConnection*>& value);
// 100, count, the observers (of class CDataObserver or below); the pointers
// do not own.
void ArchiveSerialize(CArchive& ar, std::list<CDataObserver*>& value);

namespace data {
// A manager's owner: a reference to the data manager (an object of class
// CDataManager). Loading replaces `owner` only when the read succeeded.
void ArchiveOwner(CArchive& ar, CDataManager*& owner);
// Covariance values: the count n, then n doubles. Loading reads the count
// it finds: 0 or less reads none; a count the bytes left cannot hold fails
// the archive; of more values than `count` the extra ones are read and
// dropped. The values read replace the first ones of `values`.
void ArchiveCovariance(CArchive& ar, double* values, int count);

// The smallest entry of a map: a key and a null tag, or a key and a version.
inline constexpr size_t kMinObjectEntryBytes = 4 + 2;
inline constexpr size_t kMinValueEntryBytes = 4 + 4;

// Reads or writes a map's count; false when the archive failed.
bool ArchiveMapCount(CArchive& ar, size_t size, int32_t& count, size_t minEntryBytes);
// Fails the archive for a key read twice into one map.
void ArchiveRepeatedKey(CArchive& ar, int32_t key);
}  // namespace data

// A map of IDs to objects it owns: 100, count, then per entry the key and
// the class-tagged object. Loading refuses a key the map holds already and
// an entry without an object.
template <class T>
requires std::is_base_of_v<CObject, T>
void ArchiveSerialize(CArchive& ar, std::map<int32_t, T*>& map) {
  int32_t count = 0;
  if (!data::ArchiveMapCount(ar, map.size(), count, data::kMinObjectEntryBytes)) return;
  if (ar.IsStoring()) {
    for (const auto& [key, object] : map) {
      ar << key;
      ar.WriteObject(object);
    }
    return;
  }
  for (int32_t i = 0; i < count && !ar.IsFailed(); ++i) {
    int32_t key = 0;
    ar >> key;
    if (map.count(key) != 0) return data::ArchiveRepeatedKey(ar, key);
    T* object = ar.ReadObjectOf<T>();
    if (ar.IsFailed()) return;
    if (object == nullptr) {
      ar.Fail(EArchiveError::kBadStructure,
              "the map entry " + std::to_string(key) + " holds no object");
      return;
    }
    if (!ar.TakeOwnership(object)) return;
    map.emplace(key, object);
  }
}

// A map of IDs to values it owns through pointers (C2DCoordinate,
// C2DLineSegment): 100, count, then per entry the key and the value's
// record. A key read again replaces the earlier value.
template <class T>
requires(!std::is_base_of_v<CObject, T>) void ArchiveSerialize(CArchive& ar,
                                                               std::map<int32_t, T*>& map) {
  int32_t count = 0;
  if (!data::ArchiveMapCount(ar, map.size(), count, data::kMinValueEntryBytes)) return;
  if (ar.IsStoring()) {
    for (auto& [key, value] : map) {
      int32_t k = key;
      ar << k;
      if (value != nullptr) {
        ArchiveSerialize(ar, *value);
      } else {
        T empty;
        ArchiveSerialize(ar, empty);
      }
    }
    return;
  }
  for (int32_t i = 0; i < count && !ar.IsFailed(); ++i) {
    int32_t key = 0;
    ar >> key;
    auto value = std::make_unique<T>();
    ArchiveSerialize(ar, *value);
    if (ar.IsFailed()) return;
    T*& slot = map[key];
    delete slot;
    slot = value.release();
  }
}

// A map of IDs to values held by copy (calibrations, textured patches,
// texture images): 100, count, then per entry the key and the value's
// record. Loading reads each record into the entry of its key, made with a
// default value when the map lacks it.
template <class T>
requires(!std::is_pointer_v<T>) void ArchiveSerialize(CArchive& ar, std::map<int32_t, T>& map) {
  int32_t count = 0;
  if (!data::ArchiveMapCount(ar, map.size(), count, data::kMinValueEntryBytes)) return;
  if (ar.IsStoring()) {
    for (auto& [key, value] : map) {
      int32_t k = key;
      ar << k;
      ArchiveSerialize(ar, value);
    }
    return;
  }
  for (int32_t i = 0; i < count && !ar.IsFailed(); ++i) {
    int32_t key = 0;
    ar >> key;
    if (ar.IsFailed()) return;
    ArchiveSerialize(ar, map[key]);
  }
}
