// CTextureImage and CTextureManager.
#include "data/texture_manager.h"

#include "data/archive.h"
#include "data/archive_serialize.h"
#include "data/ids.h"
#include "data/image_object.h"
#include "img/image.h"
#include "img/image_options.h"

// Keeps texture pictures as path, file name and pixel size, without their pixels. A CTextureImage
// is filled first; the manager then copies it into a map by ID, so later changes to the caller's
// object do not reach the stored one. Both classes archive their fields in a fixed order.
DATA_IMPLEMENT_SERIAL(CTextureImage, CObject);
DATA_IMPLEMENT_SERIAL(CTextureManager, CDataObserver);

// ---- CTextureImage ----

CTextureImage& CTextureImage::operator=(const CTextureImage& src) {
  if (&src != this) {
    m_filePath = src.m_filePath;
    m_fileName = src.m_fileName;
    m_width = src.m_width;
    m_height = src.m_height;
  }
  return *this;
}

void CTextureImage::Initialize() { *this = CTextureImage(); }

bool CTextureImage::SetTextureImage(const std::string& path, int width, int height) {
  // One bad side discards both: 640 x 0 takes width and height from the header.
  if (width < 1 || height < 1) {
    CImage image;
    CLoadOption option;
    option.SetLoadOnlyHeader(true);
    // Returning before the first assignment keeps the old path, name and size together.
    if (image.Load(path.c_str(), option) < 1) return false;
    width = image.GetWidth();
    height = image.GetHeight();
  }
  m_filePath = path;
  m_fileName = data::ImageNameOf(path, true);
  m_width = width;
  m_height = height;
  return true;
}

void CTextureImage::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_filePath);
  ArchiveSerialize(ar, m_fileName);
  ArchiveSerialize(ar, m_width);
  ArchiveSerialize(ar, m_height);
}

void ArchiveSerialize(CArchive& ar, CTextureImage& value) { value.Serialize(ar); }

// ---- CTextureManager ----

CTextureManager::CTextureManager(CDataManager* owner) : m_pOwner(owner) {}

CTextureManager& CTextureManager::operator=(const CTextureManager& src) {
  if (&src != this) {
    m_textures = src.m_textures;
    m_folderPath = src.m_folderPath;
  }
  return *this;
}

void CTextureManager::Initialize() {
  m_textures.clear();
  m_folderPath.clear();
}

int32_t CTextureManager::SetTextureImage(const CTextureImage& image, int32_t id) {
  const std::string name = image.GetFileName();
  // The map is keyed by ID, so names need a full scan. Folders do not count: "a/x.bmp" blocks
  // "b/x.bmp". To replace a texture under its own name, delete it first.
  for (const auto& [storedID, stored] : m_textures) {
    if (stored.GetFileName() == name) return data::kNoID;
  }
  if (id == data::kNoID) {
    id = data::ChooseID(m_textures);
    if (id == data::kNoID) return data::kNoID;
  }
  m_textures[id] = image;
  return id;
}

// The pointer leads into the map: adding other IDs leaves it valid, while Delete or Initialize
// ends it.
const CTextureImage* CTextureManager::GetTextureImage(int32_t id) const {
  const auto it = m_textures.find(id);
  return it != m_textures.end() ? &it->second : nullptr;
}

void CTextureManager::Update(const CDataObserverInfo& /*info*/, CDataSubject* /*subject*/) {}

void CTextureManager::Serialize(CArchive& ar) {
  CDataObserver::Serialize(ar);
  ArchiveVersion(ar);
  // The order is the record's layout; moving a line breaks existing archives.
  ArchiveSerialize(ar, m_textures);
  ArchiveSerialize(ar, m_folderPath);
  data::ArchiveOwner(ar, m_pOwner);
}
