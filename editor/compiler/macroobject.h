// The stored form of one macro in the project: id, downloaded flag, name and
// source. Compiled code is never stored; it is rebuilt at every project compile.
#pragma once

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"

class CMacroObject : public CObject {
    DECLARE_SERIAL(CMacroObject)

public:
    CMacroObject() = default;
    ~CMacroObject() override = default;
    void Serialize(CArchive& ar) override;

    LONG m_reserved = 0;     // written as 0, ignored when read
    WORD m_id = 0;
    LONG m_downloaded = 0;   // 1 = its last compile in the workspace succeeded
    CString m_name;
    CString m_source;
};

// Makes the compiler's stored classes creatable by name when archives are read.
void RegisterCompilerClasses();
