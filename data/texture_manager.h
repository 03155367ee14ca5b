// Texture images and the texture manager: the pictures laid on the
// project's patches, under numeric IDs, each with its file path, file name
// and size in pixels, and the folder the project's texture files lie in
// (kept and archived only; nothing joins it with the paths). No two
// texture images of a manager have the same file name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "data/observer.h"

// A size in pixels: cx wide, cy high.
struct SIZE {
  int32_t cx;
  int32_t cy;
};

class CTextureImage : public CObject {
  DATA_DECLARE_SERIAL(CTextureImage)

  // Empty texts, 0 x 0.
  CTextureImage() = default;
  CTextureImage(const CTextureImage& src) : CObject() { *this = src; }
  ~CTextureImage() override = default;
  CTextureImage& operator=(const CTextureImage& src);

  // Empty texts, 0 x 0.
  void Initialize();
  // Takes the path, its file name (the part after the last "/" or "\", the
  // whole path when it has none or ends with one) and the size. A width or
  // height below 1 reads the size from the picture's header; false, and
  // nothing changes, when that cannot be read.
  bool SetTextureImage(const std::string& path, int width, int height);
  std::string GetFilePath() const { return m_filePath; }
  std::string GetFileName() const { return m_fileName; }
  SIZE GetImageSize() const { return SIZE{m_width, m_height}; }

  // 100, path, name, width, height.
  void Serialize(CArchive& ar) override;

 private:
  std::string m_filePath;
  std::string m_fileName;
  int32_t m_width = 0;
  int32_t m_height = 0;
};

// The record of a texture image held by value in a map.
void ArchiveSerialize(CArchive& ar, CTextureImage& value);

class CTextureManager : public CDataObserver {
  DATA_DECLARE_SERIAL(CTextureManager)

  using TextureMap = std::map<int32_t, CTextureImage>;

  // No textures, no folder; `owner` is kept for the record.
  explicit CTextureManager(CDataManager* owner = nullptr);
  ~CTextureManager() override = default;
  // Copies the textures and the folder; the owner stays.
  CTextureManager& operator=(const CTextureManager& src);

  // No textures, no folder.
  void Initialize();
  const char* GetTextureFolderPath() const { return m_folderPath.c_str(); }
  // A null path empties it.
  void SetTextureFolderPath(const char* path) { m_folderPath = path != nullptr ? path : ""; }

  // Stores a copy under `id` (replacing one there), -1 choosing the largest
  // ID + 1 (or 1). -1 when a stored texture image (the one under `id`
  // included) has the same file name, or when no ID is left to choose.
  int32_t SetTextureImage(const CTextureImage& image, int32_t id);
  // The stored texture image, or null.
  const CTextureImage* GetTextureImage(int32_t id) const;
  const TextureMap& GetTextureMapCRef() const { return m_textures; }
  // False for an absent ID. No notice.
  bool Delete(int32_t id) { return m_textures.erase(id) != 0; }

  void SetDataManagerPtr(CDataManager* owner) override { m_pOwner = owner; }

  // The CDataObserver record, 100, the textures (100, count, then per
  // texture its ID and its record without class tag), the folder, the
  // owner.
  void Serialize(CArchive& ar) override;

 protected:
  // Notices change nothing here.
  void Update(const CDataObserverInfo& info, CDataSubject* subject) override;

 private:
  CTextureManager(const CTextureManager&) = delete;

  TextureMap m_textures;
  std::string m_folderPath;
  CDataManager* m_pOwner = nullptr;
};
