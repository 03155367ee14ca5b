// The notices of the data model: a subject (CDataSubject, in practice the
// data manager) keeps a list of observers (CDataObserver, the base of every
// manager) and hands each notice (CDataObserverInfo) to all of them. A
// manager that deletes an image or a feature point sends a notice through
// its owner, so that the other managers drop what refers to it.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "data/object.h"

class CDataManager;
class CDataSubject;

// What a notice tells. 32 bits wide: it is stored as an int.
enum EObserverInfoKind : int32_t {
  EOIK_NONE = 1,                   // nothing (a notice as constructed)
  EOIK_IMAGE_DELETED = 6,          // an image was deleted; the IDs hold its ID
  EOIK_FEATURE_POINT_DELETED = 7,  // a feature point was deleted; the IDs hold its ID
};

// One notice: its kind and the IDs it concerns.
class CDataObserverInfo : public CObject {
  DATA_DECLARE_SERIAL(CDataObserverInfo)

  CDataObserverInfo() = default;  // EOIK_NONE, no IDs
  CDataObserverInfo(const CDataObserverInfo&) = default;
  CDataObserverInfo& operator=(const CDataObserverInfo&) = default;
  ~CDataObserverInfo() override = default;

  void SetInfo(EObserverInfoKind kind, const std::vector<int32_t>& ids);
  void GetInfo(EObserverInfoKind& kind, std::vector<int32_t>& ids) const;

  // 100; 1 for EOIK_IMAGE_DELETED and 0 for any other kind; the IDs. Only
  // the image notice survives: every other kind reads back as EOIK_NONE.
  void Serialize(CArchive& ar) override;

 private:
  EObserverInfoKind m_kind = EOIK_NONE;
  std::vector<int32_t> m_ids;
};

// What receives notices. The base of every manager.
class CDataObserver : public CObject {
  DATA_DECLARE_SERIAL(CDataObserver)

  CDataObserver() = default;
  ~CDataObserver() override = default;

  // One notice from `subject` (null when the data manager sends it). The
  // base does nothing.
  virtual void Update(const CDataObserverInfo& info, CDataSubject* subject);
  // The data manager that owns this observer and receives its notices. The
  // data manager sets it when it takes the observer on (on creation, on
  // loading a project); the base keeps none.
  virtual void SetDataManagerPtr(CDataManager* owner);

  // 100 alone.
  void Serialize(CArchive& ar) override;

 protected:
  CDataObserver(const CDataObserver&) = default;
  CDataObserver& operator=(const CDataObserver&) = default;
};

// What sends notices: an ordered list of observers it does not own.
class CDataSubject : public CObject {
  DATA_DECLARE_SERIAL(CDataSubject)

  CDataSubject() = default;
  // Empties the list; the observers stay.
  ~CDataSubject() override = default;

  // Calls Update of every entry in the order of attachment, with a null
  // subject. Update must not attach or detach observers.
  virtual void Notify(const CDataObserverInfo& info);
  // Removes every entry of the observer; nothing when there is none.
  virtual void Detach(CDataObserver* observer);
  // Appends the observer, also when it stands in the list already; the new
  // number of entries.
  virtual int Attach(CDataObserver* observer);

  // 100 and the observer list (objects of class CDataObserver). The data
  // manager does not archive its own list.
  void Serialize(CArchive& ar) override;

 protected:
  CDataSubject(const CDataSubject&) = delete;
  CDataSubject& operator=(const CDataSubject&) = delete;

  std::list<CDataObserver*> m_observers;
};
