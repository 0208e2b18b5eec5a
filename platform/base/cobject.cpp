/*
 * Answers questions about an object's class from static records linked by base-class pointers, and
 * finds those records by name. RegisterRuntimeClasses fills one mutex-guarded map, FromName looks
 * a name up in it, and CreateObject by name calls the creator of the record it finds. Kind tests
 * need no registration, since they only follow the links.
 */
#include "platform/base/cobject.h"

#include <cstring>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

struct ClassRegistry {
  std::mutex lock;
  std::map<std::string, const CRuntimeClass*, std::less<>> byName;
};

ClassRegistry& Registry() {
  // Built at the first call, so registration works even from another file's static initialisation.
  static ClassRegistry registry;
  return registry;
}

}  // namespace

// Being constant-initialised, the record is ready before dynamic initialisers run. Its null base
// pointer ends the walk in IsDerivedFrom.
constinit const CRuntimeClass CObject::classCObject = {"CObject", int(sizeof(CObject)), NON_SERIAL_SCHEMA, nullptr,
                                                       nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return RUNTIME_CLASS(CObject); }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const { return GetRuntimeClass()->IsDerivedFrom(pClass); }

BOOL CObject::IsSerializable() const { return GetRuntimeClass()->IsSerializable(); }

CObject* CRuntimeClass::CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
  for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
    if (c == pBaseClass) return TRUE;
  return FALSE;
}

const CRuntimeClass* CRuntimeClass::FromName(LPCSTR lpszClassName) {
  if (!lpszClassName) return nullptr;
  ClassRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  auto it = r.byName.find(std::string_view(lpszClassName));
  return it == r.byName.end() ? nullptr : it->second;
}

CObject* CRuntimeClass::CreateObject(LPCSTR lpszClassName) {
  const CRuntimeClass* c = FromName(lpszClassName);
  return c ? c->CreateObject() : nullptr;
}

void RegisterRuntimeClasses(std::initializer_list<const CRuntimeClass*> classes) {
  ClassRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  for (const CRuntimeClass* c : classes) {
    // emplace keeps an existing entry, so the test below compares the record already stored with
    // the new one.
    auto [it, inserted] = r.byName.emplace(c->m_lpszClassName, c);
    if (!inserted && it->second != c)
      throw std::logic_error(std::string("two run-time classes named ") + c->m_lpszClassName);
  }
}
