// CImageManager: the photographs of a project under their IDs, linked into
// a directed graph with one root image, and a table of calibrations that
// can be assigned to images. Deleting an image tells the other managers
// through the data manager (EOIK_IMAGE_DELETED), so that they drop their
// observations in it.
//
// Links are checked by the connection method: ECM_TREE keeps trees (one
// parent per image, no cycle, the root never gets a parent), ECM_NETWORK
// allows any link between two different images that is not there yet in
// either direction, and any other value links without checks.
//
// Failures are results (-1 for the operations that return an ID, false for
// the others) and leave the manager as it was; SetRootImage alone may stop
// halfway (see there).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "coordix/camera.h"
#include "data/image_object.h"
#include "data/observer.h"

class CArchive;
class CDataManager;

// How Connect checks a new link. 32 bits wide: it is stored as an int.
enum EConnectionMethod : int32_t {
  ECM_TREE = 0,     // trees: one parent per image, no cycle, the root has no parent (the default)
  ECM_NETWORK = 1,  // any link between two images that is not there yet, either way round
};

class CImageManager : public CDataObserver {
  DATA_DECLARE_SERIAL(CImageManager)

  // One calibration: intrinsic camera parameters and a text the library
  // only keeps.
  struct SCalibrationParam {
    CIntrinsicParam intrinsicParam;
    std::string text;
  };

  // No images and calibrations, no root, ECM_TREE; `owner` receives the
  // notices (none sent without one).
  explicit CImageManager(CDataManager* owner = nullptr);
  // Deletes every image.
  ~CImageManager() override;

  // Deletes every image and forgets root, links buffer and method; the
  // calibrations stay. Sends no notice.
  void Initialize();

  // Adds the picture at `path` with only its header read, under `id` (-1:
  // the largest ID + 1, or 1). The new ID, or -1 for a null or empty path,
  // a name (the part after the last "/" or "\") that an image has already,
  // a taken ID, or a picture that cannot be read.
  int32_t Add(const char* path, int32_t id);
  // Deletes the image (its links go with it) and sends EOIK_IMAGE_DELETED
  // with its ID through the owner. Root and calibrations stay. False for an
  // absent ID.
  bool Delete(int32_t id);
  // The ID of the first image, in ID order, whose path equals `path` byte
  // for byte; -1 for none and for a null or empty path.
  int32_t GetID(const char* path) const;
  bool IsExist(int32_t id) const { return m_images.count(id) != 0; }
  int32_t GetImageNum() const { return static_cast<int32_t>(m_images.size()); }
  // The image, or null.
  CImageObject* GetImageObjectPtr(int32_t id) const;
  const std::map<int32_t, CImageObject*>& GetImageObjectMapCRef() const { return m_images; }

  // Links parent -> child as the connection method allows. The first link
  // of a manager without a root makes its parent the root. False for an
  // absent ID, a refused link or one that stands already.
  bool Connect(int32_t parentID, int32_t childID);
  // Removes the link parent -> child; false for an absent ID or no link.
  bool Disconnect(int32_t parentID, int32_t childID);
  // The links below the image, breadth first, as pairs of parent ID and
  // child ID (each image is expanded once; its pair with each parent stands
  // once per link). Empty for an absent ID. The vector stays valid until
  // the next call of this, Connect, Disconnect, Delete or Initialize.
  const std::vector<int32_t>& GetConnectedImageIDVecCRef(int32_t id);
  // Makes the image the root and turns the links above it round, so that
  // they lead away from it. True, and nothing changes, for an absent ID;
  // false when a node on the way is not an image (the links turned so far
  // stay turned).
  bool SetRootImage(int32_t id);
  // No root; the links stay.
  void InitializeRootImage() { m_rootImageID = -1; }
  void SetConnectionMethod(EConnectionMethod method) { m_connectionMethod = method; }
  EConnectionMethod GetConnectionMethod() const { return m_connectionMethod; }

  // Makes `target` a copy of this manager: method, root, calibrations and
  // owner; each image added again from its file (an image the target
  // refuses, for a name twice or a file that cannot be read, is left out)
  // and copied over, owned by the target; then the root and the links.
  // Nothing when target is this manager.
  void Clone(CImageManager& target) const;

  // Stores a copy under `id` (-1: the largest calibration ID + 1, or 1);
  // the ID, or -1 for a taken one.
  int32_t AddCalibrationParam(const SCalibrationParam& param, int32_t id);
  // Replaces the stored one; false for an absent ID.
  bool SetCalibrationParam(int32_t id, const SCalibrationParam& param);
  // Copies the stored one out; false for an absent ID.
  bool GetCalibrationParam(int32_t id, SCalibrationParam& param) const;
  // Assigns the calibration to the image (CImageObject::SetCalibrationParam).
  // False when an ID is 0 or below, or absent.
  bool SetCalibratedImage(int32_t imageID, int32_t calibrationID);
  int GetCalibrationNum() const { return static_cast<int>(m_calibrations.size()); }
  const std::map<int32_t, SCalibrationParam>& GetCalibrationMapCRef() const {
    return m_calibrations;
  }
  // Removes the calibration and clears it from every image it is assigned
  // to; false when the ID is 0 or below, or absent.
  bool DeleteCalibrationParam(int32_t id);
  // Removes every calibration and clears the calibration of every image.
  void DeleteAllCalibrationParam();

  void SetDataManagerPtr(CDataManager* owner) override { m_pOwner = owner; }

  // The CDataObserver record, 100, the images (objects of class
  // CImageObject), the links buffer, the root ID, the connection method,
  // the calibrations and the owner (an object of class CDataManager).
  // Loading makes this manager the manager of every image it read.
  void Serialize(CArchive& ar) override;

 private:
  friend class CImageObject;

  CImageManager(const CImageManager&) = delete;
  CImageManager& operator=(const CImageManager&) = delete;

  // Notices change nothing here.
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override;
  // Whether the tree method allows parent -> child.
  bool TreeAllows(int32_t parentID, int32_t childID, const CImageObject& child);

  std::map<int32_t, CImageObject*> m_images;  // owned
  std::vector<int32_t> m_connectedIDs;        // the last GetConnectedImageIDVecCRef
  int32_t m_rootImageID = -1;
  EConnectionMethod m_connectionMethod = ECM_TREE;
  std::map<int32_t, SCalibrationParam> m_calibrations;
  CDataManager* m_pOwner = nullptr;
};

// 100; 1 for ECM_NETWORK, 0 for any other method.
void ArchiveSerialize(CArchive& ar, EConnectionMethod& value);
// 100, the intrinsic parameters, the text: 60 bytes and the text.
void ArchiveSerialize(CArchive& ar, CImageManager::SCalibrationParam& value);
