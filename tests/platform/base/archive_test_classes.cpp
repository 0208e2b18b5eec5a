/*
 * Stores and loads small test objects through CArchive, each Serialize moving the same fields in
 * the same order both ways. A group writes a count and then its children as objects. Loading
 * creates them again, and the group owns and deletes them.
 */
#include "tests/platform/base/archive_test_classes.h"

IMPLEMENT_DYNAMIC(CTestShape, CObject)
IMPLEMENT_SERIAL(CTestDot, CTestShape, 1)
IMPLEMENT_SERIAL(CTestText, CTestShape, 1)
IMPLEMENT_SERIAL(CTestGroup, CTestShape, 1)
IMPLEMENT_SERIAL(CTestVersioned, CObject, VERSIONABLE_SCHEMA | 3)

void RegisterArchiveTestClasses() {
  RegisterRuntimeClasses({RUNTIME_CLASS(CTestDot), RUNTIME_CLASS(CTestText), RUNTIME_CLASS(CTestGroup),
                          RUNTIME_CLASS(CTestVersioned)});
}

void CTestDot::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_x << m_y;
  else
    ar >> m_x >> m_y;
}

void CTestText::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_text << m_flags << m_scale;
  else
    ar >> m_text >> m_flags >> m_scale;
}

CTestGroup::~CTestGroup() {
  for (CTestShape* child : m_children) delete child;
}

void CTestGroup::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(DWORD(m_children.size()));
    for (CTestShape* child : m_children) ar << child;
  } else {
    for (DWORD n = ar.ReadCount(); n > 0; --n) {
      m_children.push_back(static_cast<CTestShape*>(ar.ReadObject(RUNTIME_CLASS(CTestShape))));
    }
  }
}

void CTestVersioned::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_value << m_addedInSchema3;
  } else {
    // The schema decides how much to read: an object stored as schema 2 ends after m_value, so
    // m_addedInSchema3 keeps the value it had.
    m_loadedSchema = ar.GetObjectSchema();
    ar >> m_value;
    if (m_loadedSchema >= 3) ar >> m_addedInSchema3;
  }
}
