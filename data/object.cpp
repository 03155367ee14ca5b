// CObject, the run-time class records and the registry of the library's
// serialisable classes by name.
#include "data/object.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

// The classes by name. A function-local static, so that registrations made
// while the library's other statics are built find it ready.
std::map<std::string, const CRuntimeClass*, std::less<>>& Registry() {
  static std::map<std::string, const CRuntimeClass*, std::less<>> registry;
  return registry;
}

}  // namespace

constinit const CRuntimeClass CObject::kRuntimeClass{"CObject", kNoSchema, nullptr, nullptr};

CObject* CRuntimeClass::CreateObject() const { return factory != nullptr ? factory() : nullptr; }

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* other) const {
  for (const CRuntimeClass* c = this; c != nullptr; c = c->base) {
    if (c == other) return true;
  }
  return false;
}

const CRuntimeClass* CRuntimeClass::FromName(std::string_view name) {
  const auto& registry = Registry();
  const auto it = registry.find(name);
  return it != registry.end() ? it->second : nullptr;
}

const CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive& /*ar*/) {}

bool CObject::IsKindOf(const CRuntimeClass* cls) const {
  return GetRuntimeClass()->IsDerivedFrom(cls);
}

bool CObject::IsSerializable() const { return GetRuntimeClass()->factory != nullptr; }

namespace data {

ClassRegistration::ClassRegistration(const CRuntimeClass* cls) {
  // Archives find classes by name, so a name taken twice would make every
  // archive that holds it ambiguous: the library does not start then.
  if (!Registry().emplace(cls->className, cls).second) {
    std::fprintf(stderr, "data: the class name %s is registered twice\n", cls->className);
    std::abort();
  }
}

}  // namespace data
