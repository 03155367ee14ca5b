// CPatch and CTexturedPatch: corners, plane, texture and their records.
#include "data/patch.h"

#include <algorithm>

#include "data/archive.h"
#include "data/archive_serialize.h"

// Stores a surface triangle as a plane and three corners, and adds a texture ID with one texture
// coordinate per corner in the derived class. Copying, resetting and archiving a textured patch
// run the base's step first and then handle the texture. Arrays passed in or out must hold three
// elements, since three are read or written without a check.
DATA_IMPLEMENT_SERIAL(CPatch, CObject);
DATA_IMPLEMENT_SERIAL(CTexturedPatch, CPatch);

// ---- CPatch ----

CPatch& CPatch::operator=(const CPatch& src) {
  // std::copy may not write into the range it reads from, so self-assignment is turned away first.
  if (&src != this) {
    m_plane = src.m_plane;
    std::copy(src.m_corners, src.m_corners + 3, m_corners);
  }
  return *this;
}

bool CPatch::SetPointID(const int32_t* ids) {
  for (int k = 0; k < 3; ++k) {
    // The corner's third value is kept here; SetPoint replaces a corner whole.
    m_corners[k].first = 0;
    m_corners[k].pointID = ids[k];
  }
  return true;
}

void CPatch::GetPointID(int32_t* ids) const {
  for (int k = 0; k < 3; ++k) ids[k] = m_corners[k].pointID;
}

void CPatch::SetPoint(const CPatchedPoint* corners) { std::copy(corners, corners + 3, m_corners); }

void CPatch::GetPoint(CPatchedPoint* corners) const {
  std::copy(m_corners, m_corners + 3, corners);
}

void CPatch::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_plane);
  for (CPatchedPoint& corner : m_corners) ArchiveSerialize(ar, corner.pointID);
}

// ---- CTexturedPatch ----

CTexturedPatch& CTexturedPatch::operator=(const CTexturedPatch& src) {
  if (&src != this) {
    CPatch::operator=(src);
    SetCoordinate2D(src.m_textureID, src.m_coordinates);
  }
  return *this;
}

void CTexturedPatch::Initialize() {
  CPatch::Initialize();
  ClearTexture();
}

void CTexturedPatch::ClearTexture() {
  m_textureID = -1;
  std::fill(m_coordinates, m_coordinates + 3, C2DCoordinate());
}

void CTexturedPatch::SetCoordinate2D(int32_t textureID, const C2DCoordinate* coordinates) {
  m_textureID = textureID;
  std::copy(coordinates, coordinates + 3, m_coordinates);
}

void CTexturedPatch::GetCoordinate2D(C2DCoordinate* coordinates) const {
  std::copy(m_coordinates, m_coordinates + 3, coordinates);
}

void CTexturedPatch::Serialize(CArchive& ar) {
  // The base record carries its own version mark, so a textured patch has two, and this order must
  // be kept for archives to load.
  CPatch::Serialize(ar);
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_textureID);
  for (C2DCoordinate& coordinate : m_coordinates) ArchiveSerialize(ar, coordinate);
}

void ArchiveSerialize(CArchive& ar, CTexturedPatch& value) { value.Serialize(ar); }
