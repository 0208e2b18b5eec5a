// A small registered class hierarchy for the archive tests and the archive
// fuzz target: a point, a text with flags, and a group that owns children.
#pragma once

#include <vector>

#include "platform/base/carchive.h"
#include "platform/base/cobject.h"
#include "platform/base/cstring.h"

class CTestShape : public CObject {
  DECLARE_DYNAMIC(CTestShape)
};

class CTestDot : public CTestShape {
  DECLARE_SERIAL(CTestDot)
 public:
  CTestDot() = default;
  CTestDot(LONG x, LONG y) : m_x(x), m_y(y) {}
  void Serialize(CArchive& ar) override;
  LONG m_x = 0;
  LONG m_y = 0;
};

class CTestText : public CTestShape {
  DECLARE_SERIAL(CTestText)
 public:
  void Serialize(CArchive& ar) override;
  CString m_text;
  WORD m_flags = 0;
  double m_scale = 0;
};

// Owns its children, written as a count and one object each.
class CTestGroup : public CTestShape {
  DECLARE_SERIAL(CTestGroup)
 public:
  ~CTestGroup() override;
  void Serialize(CArchive& ar) override;
  std::vector<CTestShape*> m_children;
};

// Schema 3, versionable: it reads schema 2 records too and remembers which.
class CTestVersioned : public CObject {
  DECLARE_SERIAL(CTestVersioned)
 public:
  void Serialize(CArchive& ar) override;
  UINT m_loadedSchema = 0;
  WORD m_value = 0;
  WORD m_addedInSchema3 = 0;
};

void RegisterArchiveTestClasses();
