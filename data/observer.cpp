// Notices: CDataObserverInfo, the observer base and the subject's list.
#include "data/observer.h"

#include "data/archive_serialize.h"

// Carries notices from a subject to the observers attached to it and archives the three classes
// involved. Notify walks the list and calls Update directly, so a notice has been dealt with by
// the time it returns. The subject holds plain pointers and deletes none of them, so an observer
// has to be detached before it goes away.
DATA_IMPLEMENT_SERIAL(CDataObserverInfo, CObject);
DATA_IMPLEMENT_SERIAL(CDataObserver, CObject);
DATA_IMPLEMENT_SERIAL(CDataSubject, CObject);

namespace {
// The codes of a notice's kind in the archive.
constexpr int32_t kCodeImageDeleted = 1;
constexpr int32_t kCodeOther = 0;
}  // namespace

// ---- CDataObserverInfo ----

void CDataObserverInfo::SetInfo(EObserverInfoKind kind, const std::vector<int32_t>& ids) {
  m_kind = kind;
  m_ids = ids;
}

void CDataObserverInfo::GetInfo(EObserverInfoKind& kind, std::vector<int32_t>& ids) const {
  kind = m_kind;
  ids = m_ids;
}

void CDataObserverInfo::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  int32_t code = m_kind == EOIK_IMAGE_DELETED ? kCodeImageDeleted : kCodeOther;
  ArchiveSerialize(ar, code);
  // After a failed read, code may not hold a stored value, so the kind stays as it was.
  if (ar.IsLoading() && !ar.IsFailed())
    m_kind = code == kCodeImageDeleted ? EOIK_IMAGE_DELETED : EOIK_NONE;
  ArchiveSerialize(ar, m_ids);
}

// ---- CDataObserver ----

void CDataObserver::Update(const CDataObserverInfo& /*info*/, CDataSubject* /*subject*/) {}

void CDataObserver::SetDataManagerPtr(CDataManager* /*owner*/) {}

void CDataObserver::Serialize(CArchive& ar) { ArchiveVersion(ar); }

// ---- CDataSubject ----

void CDataSubject::Notify(const CDataObserverInfo& info) {
  for (CDataObserver* observer : m_observers) {
    // Attach takes null as well, so null entries are skipped here.
    if (observer != nullptr) observer->Update(info, nullptr);
  }
}

void CDataSubject::Detach(CDataObserver* observer) { m_observers.remove(observer); }

int CDataSubject::Attach(CDataObserver* observer) {
  m_observers.push_back(observer);
  return static_cast<int>(m_observers.size());
}

void CDataSubject::Serialize(CArchive& ar) {
  ArchiveVersion(ar);
  ArchiveSerialize(ar, m_observers);
}
