// CDataManager: the managers' slots, their creation and release, and the
// project archive.
#include "data/data_manager.h"

#include <memory>

#include "data/archive.h"
#include "data/archive_file.h"
#include "data/archive_serialize.h"
#include "data/feature_curve.h"
#include "data/feature_cylinder.h"
#include "data/feature_line.h"
#include "data/feature_point.h"
#include "data/image_manager.h"
#include "data/patch_manager.h"
#include "data/texture_manager.h"

// Keeps one slot for each of the seven managers and moves the whole set in and out of an archive.
// A slot is filled through AdoptManager, which sets the slot, the manager's owner and its
// attachment together, and Initialize undoes this. Saving runs from SaveProjectFile through
// StoreProject into Serialize. Loading builds a second CDataManager from the archive, and
// LoadProject moves its managers here only after every check has passed.
DATA_IMPLEMENT_SERIAL(CDataManager, CObject);

namespace {

// The class of each slot, in archive order.
const CRuntimeClass* SlotClass(int slot) {
  // Indexed by EManagerSlot, so both orders must agree: entry 2 is the line manager because
  // kLineSlot is 2.
  static const CRuntimeClass* const kSlotClasses[] = {
      RUNTIME_CLASS(CImageManager),        RUNTIME_CLASS(CFeaturePointManager),
      RUNTIME_CLASS(CFeatureLineManager),  RUNTIME_CLASS(CFeatureCylinderManager),
      RUNTIME_CLASS(CPatchManager),        RUNTIME_CLASS(CTextureManager),
      RUNTIME_CLASS(CFeatureCurveManager),
  };
  return kSlotClasses[slot];
}

}  // namespace

CDataManager& CDataManager::GetInstance() {
  static CDataManager instance;
  return instance;
}

CDataManager::~CDataManager() { Initialize(); }

void CDataManager::Initialize() {
  for (CDataObserver*& manager : m_managers) {
    if (manager == nullptr) continue;
    // Detached while the object still exists, so the subject keeps no pointer to a deleted
    // observer.
    Detach(manager);
    delete manager;
    // The loop variable refers to the slot itself; emptying it lets GetManager create a new
    // manager and makes a second Initialize harmless.
    manager = nullptr;
  }
}

void CDataManager::AdoptManager(EManagerSlot slot, CDataObserver* manager) {
  // Overwrites the slot without deleting, so callers must have emptied it first.
  m_managers[slot] = manager;
  manager->SetDataManagerPtr(this);
  Attach(manager);
}

// The type and slot in each getter must pair as in SlotClass, since GetManager casts the slot's
// pointer unchecked.
CImageManager& CDataManager::GetImageManager() { return GetManager<CImageManager>(kImageSlot); }
CFeaturePointManager& CDataManager::GetPointManager() {
  return GetManager<CFeaturePointManager>(kPointSlot);
}
CFeatureLineManager& CDataManager::GetLineManager() {
  return GetManager<CFeatureLineManager>(kLineSlot);
}
CFeatureCylinderManager& CDataManager::GetCylinderManager() {
  return GetManager<CFeatureCylinderManager>(kCylinderSlot);
}
CPatchManager& CDataManager::GetPatchManager() { return GetManager<CPatchManager>(kPatchSlot); }
CTextureManager& CDataManager::GetTextureManager() {
  return GetManager<CTextureManager>(kTextureSlot);
}
CFeatureCurveManager& CDataManager::GetCurveManager() {
  return GetManager<CFeatureCurveManager>(kCurveSlot);
}

void CDataManager::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  if (ar.IsStoring()) {
    // Empty slots are written too, because loading tells the managers apart only by position.
    for (const CDataObserver* manager : m_managers) ar.WriteObject(manager);
    return;
  }
  // Held locally until all seven reads succeed, so a failure at the fourth leaves m_managers
  // untouched.
  CDataObserver* loaded[kSlotCount] = {};
  for (int slot = 0; slot < kSlotCount && !ar.IsFailed(); ++slot)
    loaded[slot] = static_cast<CDataObserver*>(ar.ReadObject(SlotClass(slot)));
  // A failed record leaves what it read to the archive, which deletes it.
  if (ar.IsFailed()) return;
  Initialize();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Ownership leaves the archive before adoption; otherwise both would delete the manager.
    if (loaded[slot] != nullptr && ar.TakeOwnership(loaded[slot]))
      AdoptManager(static_cast<EManagerSlot>(slot), loaded[slot]);
  }
}

void data::ArchiveOwner(CArchive& ar, CDataManager*& owner) {
  if (ar.IsStoring()) {
    ar.WriteObject(owner);
    return;
  }
  CDataManager* read = ar.ReadObjectOf<CDataManager>();
  if (!ar.IsFailed()) owner = read;
}

bool CDataManager::StoreProject(CArchive& ar) const {
  if (!ar.IsStoring()) return false;
  ar.WriteObject(this);
  return !ar.IsFailed();
}

bool CDataManager::LoadProject(CArchive& ar) {
  if (!ar.IsLoading() || ar.IsFailed()) return false;
  std::unique_ptr<CDataManager> loaded(ar.ReadObjectOf<CDataManager>());
  if (!ar.IsFailed() && loaded == nullptr)
    ar.Fail(EArchiveError::kBadStructure, "a null object where the project should be");
  // Even a complete project is refused when bytes remain, and this still happens before anything
  // here is released.
  if (!ar.IsFailed() && ar.GetBytesLeft() != 0)
    ar.Fail(EArchiveError::kTrailingBytes,
            std::to_string(ar.GetBytesLeft()) + " bytes follow the end of the project");
  if (ar.IsFailed()) return false;
  Initialize();
  for (int slot = 0; slot < kSlotCount; ++slot) {
    CDataObserver* manager = loaded->m_managers[slot];
    if (manager == nullptr) continue;
    loaded->Detach(manager);
    // Emptied so that the temporary's destructor does not delete a manager that now belongs here.
    loaded->m_managers[slot] = nullptr;
    AdoptManager(static_cast<EManagerSlot>(slot), manager);
  }
  return true;
}

bool CDataManager::SaveProjectFile(const std::string& path, std::string* error) const {
  CArchive ar;
  // The archive is built in memory first, so a failed store never touches the file.
  if (!StoreProject(ar)) {
    if (error != nullptr) *error = ar.GetErrorText();
    return false;
  }
  return data::ArchiveFileWrite(path, ar.GetBuffer(), error);
}

bool CDataManager::LoadProjectFile(const std::string& path, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!data::ArchiveFileRead(path, bytes, error)) return false;
  CArchive ar(std::move(bytes));
  if (LoadProject(ar)) return true;
  if (error != nullptr) *error = ar.GetErrorText();
  return false;
}
