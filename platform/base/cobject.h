// The root of the class hierarchy: run-time class records, kind tests and
// creation by class name, which the archive uses to rebuild stored objects.
//
// Classes are found by name only after their library registered them with one
// explicit call (RegisterRuntimeClasses), because static libraries drop object
// files that nothing references, and self-registering statics with them.
#pragma once

#include <initializer_list>

#include "platform/base/types.h"

class CArchive;
class CObject;

// A schema with this bit set accepts any stored schema on load; the object
// asks CArchive::GetObjectSchema which one it is reading.
constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;
// The schema of classes that cannot be archived.
constexpr UINT NON_SERIAL_SCHEMA = 0xFFFFu;

struct CRuntimeClass {
  LPCSTR m_lpszClassName;
  int m_nObjectSize;
  UINT m_wSchema;
  CObject* (*m_pfnCreateObject)();
  const CRuntimeClass* m_pBaseClass;

  // A new object of this class, or nullptr when the class has no creator.
  CObject* CreateObject() const;
  BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
  BOOL IsSerializable() const { return m_wSchema != NON_SERIAL_SCHEMA; }

  // The registered class of that name (exact, case-sensitive), or nullptr.
  static const CRuntimeClass* FromName(LPCSTR lpszClassName);
  static CObject* CreateObject(LPCSTR lpszClassName);
};

// Makes classes known by name. Registering a class twice is harmless;
// registering a different class under a taken name is a programming error
// and throws std::logic_error.
void RegisterRuntimeClasses(std::initializer_list<const CRuntimeClass*> classes);

class CObject {
 public:
  static const CRuntimeClass classCObject;

  virtual ~CObject() = default;
  CObject(const CObject&) = delete;
  CObject& operator=(const CObject&) = delete;

  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);

  BOOL IsKindOf(const CRuntimeClass* pClass) const;
  BOOL IsSerializable() const;

 protected:
  CObject() = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                         \
 public:                                                    \
  static const CRuntimeClass class##class_name;             \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name)  \
  DECLARE_DYNCREATE(class_name)     \
  friend CArchive& operator>>(CArchive& ar, class_name*& pOb);

#define HMI_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, schema, creator)                           \
  constinit const CRuntimeClass class_name::class##class_name = {                                          \
      #class_name, int(sizeof(class_name)), schema, creator, RUNTIME_CLASS(base_class_name)};              \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
  HMI_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NON_SERIAL_SCHEMA, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name)                             \
  CObject* class_name::CreateObject() { return new class_name; }                     \
  HMI_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, NON_SERIAL_SCHEMA, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class_name, wSchema)                              \
  CObject* class_name::CreateObject() { return new class_name; }                            \
  HMI_IMPLEMENT_RUNTIMECLASS(class_name, base_class_name, wSchema, class_name::CreateObject) \
  CArchive& operator>>(CArchive& ar, class_name*& pOb) {                                    \
    pOb = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));               \
    return ar;                                                                              \
  }
