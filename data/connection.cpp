// CConnection: links kept on both sides, and their archive record.
#include "data/connection.h"

#include <algorithm>

#include "data/archive_serialize.h"

DATA_IMPLEMENT_SERIAL(CConnection, CObject);

namespace {

bool Contains(const std::vector<CConnection*>& nodes, const CConnection* node) {
  return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// True when `node` stands exactly once in `nodes`.
bool StandsOnce(const std::vector<CConnection*>& nodes, const CConnection* node) {
  return std::count(nodes.begin(), nodes.end(), node) == 1;
}

// True when every entry of `nodes` is another node, stands once, and lists
// `self` once on its own side.
bool SidesMatch(const CConnection* self, const std::vector<CConnection*>& nodes,
                const std::vector<CConnection*>& (CConnection::*otherSide)() const) {
  for (const CConnection* node : nodes) {
    if (node == nullptr || node == self || !StandsOnce(nodes, node)) return false;
    if (!StandsOnce((node->*otherSide)(), self)) return false;
  }
  return true;
}

}  // namespace

CConnection::~CConnection() { Clear(); }

bool CConnection::AddChild(CConnection& child) {
  if (&child == this) return true;
  if (Contains(m_children, &child)) return false;
  m_children.push_back(&child);
  child.AddParent(*this);
  return true;
}

bool CConnection::AddParent(CConnection& parent) {
  if (&parent == this) return true;
  if (Contains(m_parents, &parent)) return false;
  m_parents.push_back(&parent);
  parent.AddChild(*this);
  return true;
}

bool CConnection::DeleteChild(CConnection& child) {
  const auto it = std::find(m_children.begin(), m_children.end(), &child);
  if (it == m_children.end()) return false;
  m_children.erase(it);
  child.DeleteParent(*this);
  return true;
}

bool CConnection::DeleteParent(CConnection& parent) {
  const auto it = std::find(m_parents.begin(), m_parents.end(), &parent);
  if (it == m_parents.end()) return false;
  m_parents.erase(it);
  parent.DeleteChild(*this);
  return true;
}

bool CConnection::SetChild(std::vector<CConnection*>& children) {
  ClearChild();
  for (CConnection* child : children) {
    if (child != nullptr) AddChild(*child);
  }
  return true;
}

bool CConnection::SetParent(std::vector<CConnection*>& parents) {
  ClearParent();
  for (CConnection* parent : parents) {
    if (parent != nullptr) AddParent(*parent);
  }
  return true;
}

void CConnection::ClearChild() {
  while (!m_children.empty()) DeleteChild(*m_children.front());
}

void CConnection::ClearParent() {
  while (!m_parents.empty()) DeleteParent(*m_parents.front());
}

void CConnection::Clear() {
  ClearParent();
  ClearChild();
}

void CConnection::Serialize(CArchive& ar) {
  // Asked before the lists are read: a read that fails halfway must still
  // make this node forget the nodes it has named so far.
  if (ar.IsLoading()) ar.CheckAfterLoad(this);
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_parents);
  ArchiveSerialize(ar, m_children);
}

bool CConnection::ArchiveLoadCheck() const {
  return SidesMatch(this, m_parents, &CConnection::GetChild) &&
         SidesMatch(this, m_children, &CConnection::GetParent);
}

void CConnection::ArchiveLoadAbandon() {
  m_parents.clear();
  m_children.clear();
}
