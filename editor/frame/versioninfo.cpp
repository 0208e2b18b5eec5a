/*
 * Copies the version block of a loaded module into a buffer and answers string lookups from that
 * copy. Read takes the fixed part and the first translation's language and code page; GetString
 * builds its path from those two, so it finds something only after Read.
 */
#include "editor/frame/versioninfo.h"

#include <cstring>

#include "platform/base/bytes.h"
#include "platform/sys/versionresource.h"

using hmi::GetLE16;
using hmi::GetLE32;

BOOL CVersionInfo::Read(LPCSTR moduleName) {
    HMODULE module = GetModuleHandle(moduleName);
    if (!module) return FALSE;
    const DWORD size = GetModuleVersionInfoSize(module);
    if (size == 0) return FALSE;
    m_buffer.assign(size, 0);
    if (!GetModuleVersionInfo(module, size, m_buffer.data())) {
        m_buffer.clear();
        return FALSE;
    }
    const void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(m_buffer.data(), "\\", &value, &length) || length < m_fixed.size()) return FALSE;
    std::memcpy(m_fixed.data(), value, m_fixed.size());
    // A block without a translation leaves both numbers alone; their initial values 0 and 1252
    // name the table 000004e4.
    if (VerQueryValue(m_buffer.data(), "\\VarFileInfo\\Translation", &value, &length) && length >= 4) {
        m_language = GetLE16(static_cast<const BYTE*>(value));
        m_codePage = GetLE16(static_cast<const BYTE*>(value) + 2);
    }
    return GetLE32(m_fixed.data()) == hmi::sys::kVersionSignature;
}

CString CVersionInfo::GetString(LPCSTR key) const {
    if (m_buffer.empty() || !key) return CString();
    CString path;
    path.Format("\\StringFileInfo\\%04x%04x\\%s", unsigned(m_language), unsigned(m_codePage), key);
    const void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValue(m_buffer.data(), path, &value, &length) || length == 0) return CString();
    // The length counts the closing zero: 6 gives five characters.
    return CString(static_cast<LPCSTR>(value), int(length - 1));
}
