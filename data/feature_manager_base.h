// CFeatureManagerBase: the shape the four feature managers (points, lines,
// cylinders, curves) share: features of one class owned under their IDs in
// ascending order, copied in and out through the feature interface of
// feature_base.h, dropped with an image when the image is deleted, and
// merged two into one.
//
// The template's own Update does nothing and its own archive record is the
// CDataObserver record (100); each manager replaces both, its Update with
// DeleteImageOnNotice and its record with SerializeManager. Deleting
// features sends nothing here; the point manager's Delete tells the others.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

#include "data/archive_serialize.h"
#include "data/ids.h"
#include "data/observer.h"

class CDataManager;

template <class TFeature>
class CFeatureManagerBase : public CDataObserver {
 public:
  using FeatureMap = std::map<int32_t, TFeature*>;

  // No features; `owner` receives the notices the manager sends.
  explicit CFeatureManagerBase(CDataManager* owner = nullptr) : m_pOwner(owner) {}
  // Frees every feature.
  ~CFeatureManagerBase() override { FreeFeatures(); }
  CFeatureManagerBase(const CFeatureManagerBase&) = delete;
  CFeatureManagerBase& operator=(const CFeatureManagerBase&) = delete;

  // Frees every feature and empties the map.
  virtual void Initialize() { FreeFeatures(); }
  // Stores a copy of `feature` (through its Clone) under `id`, -1 choosing
  // the largest ID + 1 (or 1); an ID in use is overwritten in place. The
  // ID, or 0 when no feature can be allocated or no ID chosen.
  virtual int32_t SetFeature(const TFeature& feature, int32_t id);
  // The stored feature, or null.
  virtual TFeature* GetFeaturePtr(int32_t id) const {
    const auto it = m_features.find(id);
    return it != m_features.end() ? it->second : nullptr;
  }
  // The number of features observed in the image.
  virtual int GetFeatureNumInImage(int32_t imageID) const {
    return static_cast<int>(std::count_if(m_features.begin(), m_features.end(), [&](const auto& e) {
      return e.second != nullptr && e.second->IsObservedInImage(imageID);
    }));
  }
  virtual int32_t GetFeatureNum() const { return static_cast<int32_t>(m_features.size()); }
  virtual const FeatureMap& GetFeatureMapCRef() const { return m_features; }
  // Makes `target` hold copies of this manager's features under their IDs
  // (its Initialize, then its SetFeature for each, ascending). Nothing when
  // target is this manager.
  virtual void Clone(CFeatureManagerBase& target) const;
  // Frees the feature; false for an absent ID.
  virtual bool Delete(int32_t id);
  // Every feature observed in the image loses its observation and its
  // projection there; those left without observations are deleted (through
  // the virtual Delete), ascending. False as soon as a deletion fails.
  virtual bool DeleteImage(int32_t imageID);
  // The IDs of the features observed in the image, ascending.
  virtual std::vector<int32_t> GetFeatureIDVecInImage(int32_t imageID) const;
  // Moves the observations of the merged feature to the kept one and
  // deletes the merged feature (its Delete's result). False when an ID is
  // absent, the two are one feature, they share an observed image, or the
  // kept feature refuses an observation (those added so far stay).
  virtual bool UnifyFeature(int32_t keepID, int32_t mergeID);

  void SetDataManagerPtr(CDataManager* owner) override { m_pOwner = owner; }

 protected:
  // The feature managers' answer to a notice: an image deleted (exactly one
  // ID) is dropped with DeleteImage; every other notice is ignored.
  void DeleteImageOnNotice(const CDataObserverInfo& info) {
    EObserverInfoKind kind = EOIK_NONE;
    std::vector<int32_t> ids;
    info.GetInfo(kind, ids);
    if (kind == EOIK_IMAGE_DELETED && ids.size() == 1) DeleteImage(ids.front());
  }

  // The managers' record: the CDataObserver record, 100, the features (100,
  // count, then per feature its ID and the class-tagged feature) when
  // kWithFeatures is set, and the owner as a reference to the data manager.
  // Loading enters each feature read under its ID and takes the owner read.
  template <bool kWithFeatures>
  void SerializeManager(CArchive& ar) {
    CDataObserver::Serialize(ar);
    ArchiveVersion(ar);
    if constexpr (kWithFeatures) ArchiveSerialize(ar, m_features);
    data::ArchiveOwner(ar, m_pOwner);
  }

  FeatureMap m_features;  // owned
  CDataManager* m_pOwner;

 private:
  void FreeFeatures() {
    for (auto& entry : m_features) delete entry.second;
    m_features.clear();
  }
};

template <class TFeature>
int32_t CFeatureManagerBase<TFeature>::SetFeature(const TFeature& feature, int32_t id) {
  if (id == data::kNoID) {
    id = data::ChooseID(m_features);
    if (id == data::kNoID) return 0;
  }
  TFeature*& slot = m_features[id];
  if (slot == nullptr) {
    slot = new (std::nothrow) TFeature(id);
    if (slot == nullptr) {
      m_features.erase(id);
      return 0;
    }
  }
  feature.Clone(*slot);
  slot->SetID(id);
  return id;
}

template <class TFeature>
void CFeatureManagerBase<TFeature>::Clone(CFeatureManagerBase& target) const {
  if (&target == this) return;
  target.Initialize();
  for (const auto& [id, feature] : m_features) {
    if (feature != nullptr) target.SetFeature(*feature, id);
  }
}

template <class TFeature>
bool CFeatureManagerBase<TFeature>::Delete(int32_t id) {
  const auto it = m_features.find(id);
  if (it == m_features.end()) return false;
  delete it->second;
  m_features.erase(it);
  return true;
}

template <class TFeature>
bool CFeatureManagerBase<TFeature>::DeleteImage(int32_t imageID) {
  std::vector<int32_t> emptied;
  for (const auto& [id, feature] : m_features) {
    if (feature == nullptr || !feature->IsObservedInImage(imageID)) continue;
    feature->DeleteObservation(imageID);
    feature->DeleteProjection(imageID);
    if (feature->GetObservationNum() == 0) emptied.push_back(id);
  }
  for (const int32_t id : emptied) {
    if (!Delete(id)) return false;
  }
  return true;
}

template <class TFeature>
std::vector<int32_t> CFeatureManagerBase<TFeature>::GetFeatureIDVecInImage(int32_t imageID) const {
  std::vector<int32_t> ids;
  for (const auto& [id, feature] : m_features) {
    if (feature != nullptr && feature->IsObservedInImage(imageID)) ids.push_back(id);
  }
  return ids;
}

template <class TFeature>
bool CFeatureManagerBase<TFeature>::UnifyFeature(int32_t keepID, int32_t mergeID) {
  // A feature merged into itself would only be deleted.
  if (keepID == mergeID) return false;
  TFeature* keep = GetFeaturePtr(keepID);
  TFeature* merge = GetFeaturePtr(mergeID);
  if (keep == nullptr || merge == nullptr) return false;
  const std::vector<int32_t> mergeImages = merge->GetObservedImageIDVec();
  for (const int32_t imageID : keep->GetObservedImageIDVec()) {
    if (std::binary_search(mergeImages.begin(), mergeImages.end(), imageID)) return false;
  }
  for (const int32_t imageID : mergeImages) {
    const auto* observation = merge->GetObservationPtr(imageID);
    if (observation == nullptr || !keep->SetObservation(imageID, *observation)) return false;
  }
  return Delete(mergeID);
}
