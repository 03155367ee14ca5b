// The object base of the photogrammetry data model and its class registry:
// CObject, the run-time class record CRuntimeClass, and the registration
// that lets an archive (archive.h) create objects by their class name.
//
// Every serialisable class of the library declares itself with
// DATA_DECLARE_SERIAL in its class body and DATA_IMPLEMENT_SERIAL in its
// .cpp: the class name is the C++ class name, the schema is 1 and marked
// versionable (a reader accepts any schema number), the registered base is
// the one given to DATA_IMPLEMENT_SERIAL and the factory is the default
// constructor. The registrations run when the library is loaded; two
// classes under one name stop the library there.
//
// A class without DATA_DECLARE_SERIAL (CObject itself, the feature template)
// answers its nearest registered base's record from GetRuntimeClass and
// cannot be created by an archive.
#pragma once

#include <cstdint>
#include <new>
#include <string_view>

class CArchive;
class CObject;

// The flag of a schema that a reader accepts whatever number it finds.
inline constexpr uint32_t VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of every serialisable class of the library.
inline constexpr uint32_t kDataSchema = 1u | VERSIONABLE_SCHEMA;
// The schema of a class that cannot be serialised (CObject).
inline constexpr uint32_t kNoSchema = 0xFFFFu;

// The run-time record of one class: its name, schema, factory and the base
// it is registered under.
struct CRuntimeClass {
  const char* className;
  uint32_t schema;            // kDataSchema, or kNoSchema
  CObject* (*factory)();      // null: not creatable
  const CRuntimeClass* base;  // null for CObject

  // A new object made with the class's default constructor; null when the
  // class has no factory or the memory is not there.
  CObject* CreateObject() const;
  // True when this class is `other` or registered below it.
  bool IsDerivedFrom(const CRuntimeClass* other) const;
  // The serialisable class registered under `name`, or null.
  static const CRuntimeClass* FromName(std::string_view name);
};

class CObject {
 public:
  virtual ~CObject() = default;

  // The record of the object's own class.
  virtual const CRuntimeClass* GetRuntimeClass() const;
  // Writes the object's record into a storing archive or reads it from a
  // loading one. CObject has no record.
  virtual void Serialize(CArchive& ar);
  // Nothing to check in this library.
  virtual void AssertValid() const {}

  // True when the object's class is `cls` or registered below it.
  bool IsKindOf(const CRuntimeClass* cls) const;
  // True when an archive can create the object's class.
  bool IsSerializable() const;

  static const CRuntimeClass kRuntimeClass;

 protected:
  CObject() = default;
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;

 private:
  friend class CArchive;
  // A loading archive calls these on the objects that asked for it
  // (CArchive::CheckAfterLoad) once the outermost object has been read.
  // ArchiveLoadCheck: false when what the object read does not fit the rest
  // of the archive (the load is then refused). ArchiveLoadAbandon: the load
  // failed and the archive is about to delete what it made; forget every
  // pointer to other objects without touching them.
  virtual bool ArchiveLoadCheck() const { return true; }
  virtual void ArchiveLoadAbandon() {}
};

namespace data {

// Registers one class with the registry when the library is loaded (used by
// DATA_IMPLEMENT_SERIAL).
class ClassRegistration {
 public:
  explicit ClassRegistration(const CRuntimeClass* cls);
};

}  // namespace data

// The run-time record of a class.
#define RUNTIME_CLASS(class_name) (&class_name::kRuntimeClass)

// In the class body: the class's record, its factory and its GetRuntimeClass.
// Leaves the access at public.
#define DATA_DECLARE_SERIAL(class_name)     \
 public:                                    \
  static const CRuntimeClass kRuntimeClass; \
  static CObject* CreateObject();           \
  const CRuntimeClass* GetRuntimeClass() const override;

// In the class's .cpp, at namespace scope.
#define DATA_IMPLEMENT_SERIAL(class_name, base_class_name)                                       \
  constinit const CRuntimeClass class_name::kRuntimeClass{                                       \
      #class_name, kDataSchema, &class_name::CreateObject, RUNTIME_CLASS(base_class_name)};      \
  CObject* class_name::CreateObject() { return new (std::nothrow) class_name; }                  \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); } \
  static const data::ClassRegistration kRegistration##class_name(RUNTIME_CLASS(class_name))
