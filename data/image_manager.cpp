// CImageManager: images by ID, the connection graph and its root, the
// calibrations, cloning and the archive record.
#include "data/image_manager.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "data/archive_serialize.h"
#include "data/data_manager.h"
#include "data/ids.h"

// Owns the images of a project, keeps the links between them consistent with the connection method
// and holds the calibrations that images can be given. Connect and TreeAllows decide on a link by
// walking the graph with GetConnectedImageIDVecCRef, which fills one shared buffer; operations
// that change links or images clear that buffer first. SetRootImage turns links round instead of
// checking them. Clone rebuilds the images from their files before it sets the root and the links,
// as each step needs the one before.
DATA_IMPLEMENT_SERIAL(CImageManager, CDataObserver);

namespace {

// The image a link names; null for a node that is not an image.
CImageObject* ImageOf(CConnection* node) { return dynamic_cast<CImageObject*>(node); }

bool Contains(const std::vector<int32_t>& ids, int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool Contains(const std::vector<CConnection*>& nodes, const CConnection* node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

}  // namespace

CImageManager::CImageManager(CDataManager* owner) : m_pOwner(owner) {}

CImageManager::~CImageManager() { Initialize(); }

// The map holds plain pointers, so the images are freed before it is cleared. The destructor and
// Clone rely on this too; the calibrations and the owner are left alone.
void CImageManager::Initialize() {
  for (auto& [id, image] : m_images) delete image;
  m_images.clear();
  m_connectedIDs.clear();
  m_rootImageID = -1;
  m_connectionMethod = ECM_TREE;
}

void CImageManager::Update(const CDataObserverInfo& /*info*/, CDataSubject* /*subject*/) {}

int32_t CImageManager::Add(const char* path, int32_t id) {
  if (path == nullptr || *path == '\0') return -1;
  // Names are compared without their folders, so "a/x.jpg" and "b/x.jpg" cannot both be added.
  const std::string name = data::ImageNameOf(path, true);
  for (const auto& [key, image] : m_images) {
    if (image->m_imageName == name) return -1;
  }
  if (id == data::kNoID) {
    // With images 1, 2 and 5 the choice is 6; gaps are not filled. No ID is left once the largest
    // possible one is in use.
    id = data::ChooseID(m_images);
    if (id == data::kNoID) return -1;
  } else if (m_images.count(id) != 0) {
    return -1;
  }
  // The image enters the map only after its header has been read; until then the unique_ptr frees
  // it on failure.
  auto image = std::make_unique<CImageObject>(id, this);
  if (!image->LoadImageA(path, true)) return -1;
  m_images.emplace(id, image.release());
  return id;
}

bool CImageManager::Delete(int32_t id) {
  const auto it = m_images.find(id);
  if (it == m_images.end()) return false;
  m_connectedIDs.clear();
  delete it->second;
  m_images.erase(it);
  // The notice goes out last, so a manager that reacts no longer finds the image in the map.
  if (m_pOwner != nullptr) {
    CDataObserverInfo info;
    info.SetInfo(EOIK_IMAGE_DELETED, {id});
    m_pOwner->Notify(info);
  }
  return true;
}

int32_t CImageManager::GetID(const char* path) const {
  if (path == nullptr || *path == '\0') return -1;
  for (const auto& [id, image] : m_images) {
    if (image->m_imagePath == path) return id;
  }
  return -1;
}

CImageObject* CImageManager::GetImageObjectPtr(int32_t id) const {
  const auto it = m_images.find(id);
  return it != m_images.end() ? it->second : nullptr;
}

bool CImageManager::TreeAllows(int32_t parentID, int32_t childID, const CImageObject& child) {
  if (child.IsParent()) return false;
  // A link to oneself would close the smallest cycle.
  if (parentID == childID) return false;
  // The list names both ends of each link below the child. With 1 -> 2 -> 3, linking 3 -> 1 finds
  // 3 in the list 1, 2, 2, 3 and is refused as a cycle. A child without links below gives an empty
  // list, which is why the link to oneself is tested separately. The reference is to the shared
  // buffer, so it must be used before the next walk.
  const std::vector<int32_t>& below = GetConnectedImageIDVecCRef(childID);
  if (Contains(below, parentID)) return false;
  if (childID == m_rootImageID) return false;
  // A child that stands above the root may not get a parent either, as that would put one more
  // image above the root.
  return !Contains(below, m_rootImageID);
}

bool CImageManager::Connect(int32_t parentID, int32_t childID) {
  CImageObject* parent = GetImageObjectPtr(parentID);
  CImageObject* child = GetImageObjectPtr(childID);
  if (parent == nullptr || child == nullptr) return false;
  m_connectedIDs.clear();
  switch (m_connectionMethod) {
    case ECM_TREE:
      if (!TreeAllows(parentID, childID, *child)) return false;
      break;
    case ECM_NETWORK:
      if (parentID == childID || parent == child) return false;
      // Both directions are tested, so 1 -> 2 also rules out 2 -> 1.
      if (Contains(parent->GetParent(), child) || Contains(parent->GetChild(), child)) return false;
      break;
    default: break;
  }
  if (!parent->AddChild(*child)) return false;
  // Chosen only after the link stands, so a refused link does not make a root.
  if (m_rootImageID < 0) m_rootImageID = parentID;
  return true;
}

bool CImageManager::Disconnect(int32_t parentID, int32_t childID) {
  CImageObject* parent = GetImageObjectPtr(parentID);
  CImageObject* child = GetImageObjectPtr(childID);
  if (parent == nullptr || child == nullptr) return false;
  m_connectedIDs.clear();
  return parent->DeleteChild(*child);
}

// Walks down level by level. With 1 -> 2, 1 -> 3 and 2 -> 4, starting at 1 gives 1, 2, 1, 3, 2, 4.
// An image without children gives the same empty result as an absent ID.
const std::vector<int32_t>& CImageManager::GetConnectedImageIDVecCRef(int32_t id) {
  m_connectedIDs.clear();
  CImageObject* start = GetImageObjectPtr(id);
  if (start == nullptr) return m_connectedIDs;
  std::vector<CImageObject*> frontier{start};
  std::unordered_set<const CImageObject*> visited;
  while (!frontier.empty()) {
    std::vector<CImageObject*> next;
    for (CImageObject* image : frontier) {
      // A child that is not an image was queued as null in the round before; it empties the whole
      // result, so a caller never sees a partial list.
      if (image == nullptr) {
        m_connectedIDs.clear();
        return m_connectedIDs;
      }
      // An image reached along two paths is expanded once, which also ends the walk when the links
      // form a cycle.
      if (!visited.insert(image).second) continue;
      for (CConnection* node : image->GetChild()) {
        CImageObject* child = ImageOf(node);
        next.push_back(child);
        m_connectedIDs.push_back(image->GetID());
        m_connectedIDs.push_back(child != nullptr ? child->GetID() : data::kNoID);
      }
    }
    frontier.swap(next);
  }
  return m_connectedIDs;
}

bool CImageManager::SetRootImage(int32_t id) {
  CImageObject* root = GetImageObjectPtr(id);
  if (root == nullptr) return true;
  // Set before the walk, so the new root stands even when the walk stops with false.
  m_rootImageID = id;
  std::vector<CImageObject*> frontier{root};
  std::unordered_set<const CConnection*> visited;
  while (!frontier.empty()) {
    std::vector<CImageObject*> next;
    for (CImageObject* image : frontier) {
      if (image == nullptr) return false;
      // The parents as they stand when this image's turn comes; each one is
      // turned into a child below.
      const std::vector<CConnection*> parents = image->GetParent();
      for (CConnection* node : parents) {
        // A turned link makes the image a parent of its former parent; without this test the next
        // round would turn it back. With 1 -> 2 -> 3 and root 3, the first round makes 3 -> 2, the
        // second skips 3 and makes 2 -> 1.
        if (visited.count(node) != 0) continue;
        CImageObject* parent = ImageOf(node);
        if (parent == nullptr) return false;
        image->DeleteParent(*parent);
        image->AddChild(*parent);
        visited.insert(image);
        next.push_back(parent);
      }
    }
    frontier.swap(next);
  }
  return true;
}

void CImageManager::Clone(CImageManager& target) const {
  if (&target == this) return;
  target.Initialize();
  target.m_connectionMethod = m_connectionMethod;
  target.m_rootImageID = m_rootImageID;
  target.m_connectedIDs = m_connectedIDs;
  target.m_calibrations = m_calibrations;
  target.m_pOwner = m_pOwner;
  for (const auto& [id, image] : m_images) {
    // An image the target refuses (or one under the ID that asks for a new
    // ID) is left out rather than copied over nothing.
    if (id == data::kNoID || target.Add(image->GetImagePath(), id) != id) continue;
    CImageObject* copy = target.m_images.at(id);
    image->Copy(*copy);
    // Copy has carried over the source's manager, so the copy must be pointed at its new one.
    copy->m_pImageManager = &target;
  }
  // The target has no links yet, so this only sets the root. It comes before the links so that
  // Connect checks them against the right root and does not pick the first parent instead.
  target.SetRootImage(m_rootImageID);
  // Every link is offered from both of its ends; the second offer finds it
  // standing and changes nothing.
  for (const auto& [id, image] : m_images) {
    for (CConnection* node : image->GetParent()) {
      if (const CImageObject* parent = ImageOf(node)) target.Connect(parent->GetID(), id);
    }
    for (CConnection* node : image->GetChild()) {
      if (const CImageObject* child = ImageOf(node)) target.Connect(id, child->GetID());
    }
  }
}

int32_t CImageManager::AddCalibrationParam(const SCalibrationParam& param, int32_t id) {
  if (id == data::kNoID) {
    id = data::ChooseID(m_calibrations);
    if (id == data::kNoID) return -1;
  } else if (m_calibrations.count(id) != 0) {
    return -1;
  }
  m_calibrations.emplace(id, param);
  return id;
}

bool CImageManager::SetCalibrationParam(int32_t id, const SCalibrationParam& param) {
  const auto it = m_calibrations.find(id);
  if (it == m_calibrations.end()) return false;
  // Images hold their own copy of the intrinsic parameters, so those already assigned keep the old
  // values until SetCalibratedImage is called again.
  it->second = param;
  return true;
}

bool CImageManager::GetCalibrationParam(int32_t id, SCalibrationParam& param) const {
  const auto it = m_calibrations.find(id);
  if (it == m_calibrations.end()) return false;
  param = it->second;
  return true;
}

bool CImageManager::SetCalibratedImage(int32_t imageID, int32_t calibrationID) {
  if (imageID <= 0 || calibrationID <= 0) return false;
  const auto calibration = m_calibrations.find(calibrationID);
  CImageObject* image = GetImageObjectPtr(imageID);
  if (calibration == m_calibrations.end() || image == nullptr) return false;
  image->SetCalibrationParam(calibrationID, calibration->second.intrinsicParam);
  return true;
}

bool CImageManager::DeleteCalibrationParam(int32_t id) {
  if (id <= 0 || m_calibrations.erase(id) == 0) return false;
  for (auto& [key, image] : m_images) {
    // Images refer to a calibration by ID; clearing it here keeps a later calibration under the
    // same ID from seeming assigned to them.
    if (image->GetCalibrationID() == id) image->ClearCalibrationID();
  }
  return true;
}

void CImageManager::DeleteAllCalibrationParam() {
  m_calibrations.clear();
  for (auto& [key, image] : m_images) image->ClearCalibrationID();
}

void CImageManager::Serialize(CArchive& ar) {
  CDataObserver::Serialize(ar);
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_images);
  ArchiveSerialize(ar, m_connectedIDs);
  ArchiveSerialize(ar, m_rootImageID);
  ArchiveSerialize(ar, m_connectionMethod);
  ArchiveSerialize(ar, m_calibrations);
  if (ar.IsStoring()) {
    ar.WriteObject(m_pOwner);
    return;
  }
  CDataManager* owner = ar.ReadObjectOf<CDataManager>();
  // After a failed read the owner and the images' manager pointers are left as they are.
  if (ar.IsFailed()) return;
  m_pOwner = owner;
  for (auto& [id, image] : m_images) image->m_pImageManager = this;
}

// ---- Records of the manager's own values ----

void ArchiveSerialize(CArchive& ar, EConnectionMethod& value) {
  ArchiveVersion(ar);
  // The enum can hold other values, which Connect accepts without checks. They are stored as 0, so
  // such a manager comes back with ECM_TREE; on loading, a code other than 1 gives ECM_TREE as
  // well.
  int32_t code = value == ECM_NETWORK ? ECM_NETWORK : ECM_TREE;
  ArchiveSerialize(ar, code);
  if (ar.IsLoading() && !ar.IsFailed()) value = code == ECM_NETWORK ? ECM_NETWORK : ECM_TREE;
}

void ArchiveSerialize(CArchive& ar, CImageManager::SCalibrationParam& value) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, value.intrinsicParam);
  ArchiveSerialize(ar, value.text);
}
