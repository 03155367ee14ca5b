// CFeatureBase: what every feature of the scene keeps, whatever its kind
// (point, line, cylinder, curve): its ID, for each image it was measured in
// its observation there, for each image its reconstructed shape was
// projected into its projection there, the 3D shape itself and four flags.
// The feature classes are this template over their 3D shape, observed 2D
// and projected 2D types; the feature managers (feature_manager_base.h)
// create, copy, search and delete features through it.
//
// Both maps own their values, one per image ID, in ascending image ID; a
// value is created by the feature (callers pass values by reference and the
// feature copies them). A pointer handed out stays valid until its entry is
// deleted or the feature initialised or destroyed: setting an entry again
// assigns into the stored value. Nothing here reports an error other than
// by its result; only a value that cannot be allocated makes a setter fail.
//
// The template has no class record of its own (GetRuntimeClass answers
// CObject's) and is not created by archives; its own archive record is 100,
// the ID and the four flags.
#pragma once

#include <cstdint>
#include <map>
#include <new>
#include <vector>

#include "data/archive_serialize.h"
#include "data/object.h"

template <class TShape, class TObserved, class TProjected>
class CFeatureBase : public CObject {
 public:
  using ObservationMap = std::map<int32_t, TObserved*>;
  using ProjectionMap = std::map<int32_t, TProjected*>;

  // An empty feature: ID -1 whatever the argument (the manager sets the ID
  // it chose with SetID), no observations or projections, a default shape,
  // not valid, flag2 off, flag3 and flag4 on.
  explicit CFeatureBase(int32_t /*id*/ = -1) {}
  // Frees every observation and projection.
  ~CFeatureBase() override { FreeValues(); }
  CFeatureBase(const CFeatureBase&) = delete;
  CFeatureBase& operator=(const CFeatureBase&) = delete;

  // The ID in the feature's manager; -1 while none is assigned. SetID takes
  // any value: the manager keeps IDs apart.
  virtual int32_t GetID() const { return m_id; }
  virtual void SetID(int32_t id) { m_id = id; }
  // Back to the constructed state.
  virtual void Initialize();
  // Makes `target` an equal copy: its Initialize (the virtual one), then
  // this feature's ID and flags, each observation and projection in
  // ascending image ID through its setters, and the shape. Nothing when
  // target is this feature.
  virtual void Clone(CFeatureBase& target) const;
  // False for every value; changes nothing.
  virtual bool Check(int32_t /*value*/) const { return false; }

  // ---- Observations by image ID.
  // Copies the observation into `out`; false (out untouched) without one.
  virtual bool GetObservation(int32_t imageID, TObserved& out) const;
  // The stored observation, or null.
  virtual TObserved* GetObservationPtr(int32_t imageID) const;
  virtual const ObservationMap& GetObservationMapCRef() const { return m_observations; }
  // Enters a copy of the value for the image, into the existing entry when
  // there is one. False only when no value can be allocated (nothing is
  // entered then).
  virtual bool SetObservation(int32_t imageID, const TObserved& value);
  // Frees the image's observation; false without one.
  virtual bool DeleteObservation(int32_t imageID);
  virtual int GetObservationNum() const { return static_cast<int>(m_observations.size()); }
  virtual bool IsObservedInImage(int32_t imageID) const {
    return m_observations.count(imageID) != 0;
  }
  // The image IDs, ascending.
  virtual std::vector<int32_t> GetObservedImageIDVec() const { return KeysOf(m_observations); }

  // ---- Projections by image ID: as the observations.
  virtual bool GetProjection(int32_t imageID, TProjected& out) const;
  virtual TProjected* GetProjectionPtr(int32_t imageID) const;
  virtual const ProjectionMap& GetProjectionMapCRef() const { return m_projections; }
  virtual bool SetProjection(int32_t imageID, const TProjected& value);
  virtual bool DeleteProjection(int32_t imageID);
  virtual int GetProjectionNum() const { return static_cast<int>(m_projections.size()); }
  virtual bool IsProjectedInImage(int32_t imageID) const {
    return m_projections.count(imageID) != 0;
  }
  virtual std::vector<int32_t> GetProjectedImageIDVec() const { return KeysOf(m_projections); }

  // ---- The 3D shape.
  // Takes the shape and marks it valid.
  virtual void Set3DShape(const TShape& shape) {
    m_shape = shape;
    m_valid = true;
  }
  virtual const TShape& Get3DShapeCRef() const { return m_shape; }
  // A default shape, not valid. True.
  virtual bool Clear3DShape() {
    m_shape = TShape();
    m_valid = false;
    return true;
  }
  virtual bool Is3DShapeValid() const { return m_valid; }

  // 100, the ID, then 1 or 0 for valid, flag2, flag3 and flag4. Loading
  // takes the ID; the flags read keep their current values.
  void Serialize(CArchive& ar) override;

 protected:
  // The tail of the concrete classes' records: the ID, then valid, flag2,
  // flag3 and flag4 as bool records, all restored on loading.
  void SerializeIDAndFlags(CArchive& ar) {
    ArchiveSerialize(ar, m_id);
    ArchiveSerialize(ar, m_valid);
    ArchiveSerialize(ar, m_flag2);
    ArchiveSerialize(ar, m_flag3);
    ArchiveSerialize(ar, m_flag4);
  }

  int32_t m_id = -1;
  ObservationMap m_observations;
  ProjectionMap m_projections;
  TShape m_shape;
  bool m_valid = false;  // the shape was computed or set
  bool m_flag2 = false;  // state flag; the point and line reconstructions clear it
  bool m_flag3 = true;   // state flag
  bool m_flag4 = true;   // state flag

 private:
  template <class Map>
  static std::vector<int32_t> KeysOf(const Map& map) {
    std::vector<int32_t> keys;
    keys.reserve(map.size());
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
  }
  template <class T>
  static bool SetValue(std::map<int32_t, T*>& map, int32_t imageID, const T& value) {
    auto it = map.find(imageID);
    if (it == map.end()) {
      T* created = new (std::nothrow) T();
      if (created == nullptr) return false;
      it = map.emplace(imageID, created).first;
    }
    *it->second = value;
    return true;
  }
  template <class T>
  static bool DeleteValue(std::map<int32_t, T*>& map, int32_t imageID) {
    const auto it = map.find(imageID);
    if (it == map.end()) return false;
    delete it->second;
    map.erase(it);
    return true;
  }
  template <class T>
  static T* ValuePtr(const std::map<int32_t, T*>& map, int32_t imageID) {
    const auto it = map.find(imageID);
    return it != map.end() ? it->second : nullptr;
  }
  void FreeValues() {
    for (auto& entry : m_observations) delete entry.second;
    for (auto& entry : m_projections) delete entry.second;
    m_observations.clear();
    m_projections.clear();
  }
};

template <class TShape, class TObserved, class TProjected>
void CFeatureBase<TShape, TObserved, TProjected>::Initialize() {
  m_id = -1;
  m_valid = false;
  m_flag2 = false;
  m_flag3 = true;
  m_flag4 = true;
  FreeValues();
  m_shape = TShape();
}

template <class TShape, class TObserved, class TProjected>
void CFeatureBase<TShape, TObserved, TProjected>::Clone(CFeatureBase& target) const {
  if (&target == this) return;
  target.Initialize();
  target.m_id = m_id;
  target.m_valid = m_valid;
  target.m_flag2 = m_flag2;
  target.m_flag3 = m_flag3;
  target.m_flag4 = m_flag4;
  for (const auto& [imageID, value] : m_observations) {
    if (value != nullptr) target.SetObservation(imageID, *value);
  }
  for (const auto& [imageID, value] : m_projections) {
    if (value != nullptr) target.SetProjection(imageID, *value);
  }
  target.m_shape = m_shape;
}

template <class TShape, class TObserved, class TProjected>
bool CFeatureBase<TShape, TObserved, TProjected>::GetObservation(int32_t imageID,
                                                                 TObserved& out) const {
  const TObserved* value = ValuePtr(m_observations, imageID);
  if (value == nullptr) return false;
  out = *value;
  return true;
}

template <class TShape, class TObserved, class TProjected>
TObserved* CFeatureBase<TShape, TObserved, TProjected>::GetObservationPtr(int32_t imageID) const {
  return ValuePtr(m_observations, imageID);
}

template <class TShape, class TObserved, class TProjected>
bool CFeatureBase<TShape, TObserved, TProjected>::SetObservation(int32_t imageID,
                                                                 const TObserved& value) {
  return SetValue(m_observations, imageID, value);
}

template <class TShape, class TObserved, class TProjected>
bool CFeatureBase<TShape, TObserved, TProjected>::DeleteObservation(int32_t imageID) {
  return DeleteValue(m_observations, imageID);
}

template <class TShape, class TObserved, class TProjected>
bool CFeatureBase<TShape, TObserved, TProjected>::GetProjection(int32_t imageID,
                                                                TProjected& out) const {
  const TProjected* value = ValuePtr(m_projections, imageID);
  if (value == nullptr) return false;
  out = *value;
  return true;
}

template <class TShape, class TObserved, class TProjected>
TProjected* CFeatureBase<TShape, TObserved, TProjected>::GetProjectionPtr(int32_t imageID) const {
  return ValuePtr(m_projections, imageID);
}

template <class TShape, class TObserved, class TProjected>
bool CFeatureBase<TShape, TObserved, TProjected>::SetProjection(int32_t imageID,
                                                                const TProjected& value) {
  return SetValue(m_projections, imageID, value);
}

template <class TShape, class TObserved, class TProjected>
bool CFeatureBase<TShape, TObserved, TProjected>::DeleteProjection(int32_t imageID) {
  return DeleteValue(m_projections, imageID);
}

template <class TShape, class TObserved, class TProjected>
void CFeatureBase<TShape, TObserved, TProjected>::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_id);
  // The flags are written as they are; what is read does not replace them.
  bool flags[] = {m_valid, m_flag2, m_flag3, m_flag4};
  for (bool& flag : flags) ArchiveSerialize(ar, flag);
}
