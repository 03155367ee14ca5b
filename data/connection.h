// CConnection: one node of a directed graph of parent and child links, the
// base of the image object. A link A -> B stands in A's children and in B's
// parents at once; every operation keeps both sides, no node is linked to
// itself and no link stands twice. The nodes do not own each other.
#pragma once

#include <vector>

#include "data/object.h"

class CConnection : public CObject {
  DATA_DECLARE_SERIAL(CConnection)

  CConnection() = default;
  // Removes every link on both sides.
  ~CConnection() override;

  // Links this -> child. True without a change for the node itself; false
  // when the link stands already.
  bool AddChild(CConnection& child);
  // Links parent -> this; the mirror of AddChild.
  bool AddParent(CConnection& parent);
  // Removes the link this -> child; false when there is none.
  bool DeleteChild(CConnection& child);
  // Removes the link parent -> this; false when there is none.
  bool DeleteParent(CConnection& parent);
  // Replace all children (parents) by the nodes given, linked in their
  // order as AddChild (AddParent) does. True.
  bool SetChild(std::vector<CConnection*>& children);
  bool SetParent(std::vector<CConnection*>& parents);
  // Remove every child (parent) link, on both sides.
  void ClearChild();
  void ClearParent();
  // ClearParent, then ClearChild.
  void Clear();

  const std::vector<CConnection*>& GetChild() const { return m_children; }
  const std::vector<CConnection*>& GetParent() const { return m_parents; }
  int GetChildNum() const { return static_cast<int>(m_children.size()); }
  int GetParentNum() const { return static_cast<int>(m_parents.size()); }
  // True when the node has a child (IsChild) or a parent (IsParent).
  bool IsChild() const { return !m_children.empty(); }
  bool IsParent() const { return !m_parents.empty(); }

  // 100, the parents, the children (objects of class CConnection or below).
  // Loading takes both lists as read; the other side of each link comes
  // from the linked node's own record, and the archive refuses the load
  // when the two sides do not match.
  void Serialize(CArchive& ar) override;

 protected:
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

 private:
  bool ArchiveLoadCheck() const override;
  void ArchiveLoadAbandon() override;

  std::vector<CConnection*> m_parents;
  std::vector<CConnection*> m_children;
};
