// CDataManager: the one owner of a photogrammetric project's managers.
// Each manager is created on its first request, attached to the data
// manager as an observer and owned by it; the data manager is the subject
// that hands every notice to all of them.
//
// A project is written and read as one archive (docs/data-archive.md): the
// class-tagged data manager, 100, then its seven managers as class-tagged
// objects in the order image, point, line, cylinder, patch, texture, curve
// (a manager never requested is a null object). Each manager names the data
// manager as its owner, which the archive writes as a reference.
//
// A manager never requested archives as a null object; the curve manager
// archives no curves.
#pragma once

#include <cstdlib>
#include <new>
#include <string>

#include "data/observer.h"

class CArchive;
class CFeatureCurveManager;
class CFeatureCylinderManager;
class CFeatureLineManager;
class CFeaturePointManager;
class CImageManager;
class CPatchManager;
class CTextureManager;

class CDataManager : public CDataSubject {
  DATA_DECLARE_SERIAL(CDataManager)

  // The process's data manager: built by the first call (which must not
  // race with another), destroyed at exit.
  static CDataManager& GetInstance();

  // Releases every manager: detaches it, deletes it (and so all it holds)
  // and leaves its slot empty, in the order image, point, line, cylinder,
  // patch, texture, curve.
  void Initialize();
  ~CDataManager() override;

  // Each manager, created (owned by this data manager and attached to it)
  // on the first call and after Initialize. They end the process when no
  // memory is left for the manager.
  CImageManager& GetImageManager();
  CFeaturePointManager& GetPointManager();
  CFeatureLineManager& GetLineManager();
  CFeatureCylinderManager& GetCylinderManager();
  CPatchManager& GetPatchManager();
  CTextureManager& GetTextureManager();
  CFeatureCurveManager& GetCurveManager();

  // 100 and the seven managers as objects. Loading requires each manager to
  // be of its slot's class; when the whole record was read it releases the
  // managers held so far and takes the loaded ones, each attached once and
  // owned by this data manager. A record that fails changes nothing here.
  void Serialize(CArchive& ar) override;

  // Writes the project into a storing archive as one object. False (the
  // archive says why) when it cannot be written.
  bool StoreProject(CArchive& ar) const;
  // Reads a project that StoreProject wrote; the archive must hold nothing
  // after it. On success the managers held so far are released and the
  // loaded ones take their place. On failure nothing here changes, and the
  // archive's error says why.
  bool LoadProject(CArchive& ar);
  // The same through a file. The file is replaced only once the whole new
  // archive is written. On failure `error` (may be null) gets a text for
  // the user.
  bool SaveProjectFile(const std::string& path, std::string* error) const;
  bool LoadProjectFile(const std::string& path, std::string* error);

 private:
  // The managers' slots, in archive order.
  enum EManagerSlot : int {
    kImageSlot,
    kPointSlot,
    kLineSlot,
    kCylinderSlot,
    kPatchSlot,
    kTextureSlot,
    kCurveSlot,
    kSlotCount,
  };

  CDataManager() = default;
  CDataManager(const CDataManager&) = delete;
  CDataManager& operator=(const CDataManager&) = delete;

  // The manager of the slot, created with this data manager as its owner
  // and attached when the slot is empty.
  template <class T>
  T& GetManager(EManagerSlot slot);
  // Puts `manager` into the empty slot, owned by and attached to this data
  // manager.
  void AdoptManager(EManagerSlot slot, CDataObserver* manager);

  CDataObserver* m_managers[kSlotCount] = {};
};

template <class T>
T& CDataManager::GetManager(EManagerSlot slot) {
  if (m_managers[slot] == nullptr) {
    T* manager = new (std::nothrow) T(this);
    // Nothing can go on without the manager.
    if (manager == nullptr) std::abort();
    AdoptManager(slot, manager);
  }
  return *static_cast<T*>(m_managers[slot]);
}
