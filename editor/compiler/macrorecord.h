// The working form of one macro while the Macro dialog runs or the object
// file's macro section is written: its source and, after a compile, its code.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

struct MacroRecord {
    CString m_name;
    int m_id = 0;
    CString m_source;
    BYTE m_downloaded = 0;
    int m_entry = 0;
    int m_globalSize = 0;
    int m_frameSize = 0;
    int m_constLength = 0;
    std::vector<BYTE> m_constPool;
    int m_instrCount = 0;
    std::vector<BYTE> m_code;  // m_instrCount instructions of 16 bytes

    void FreeBuffers() {
        m_constPool.clear();
        m_code.clear();
        m_constLength = 0;
        m_instrCount = 0;
    }
};
