// A reader over the bytes of a whole file that never passes their end: a
// read that would fails, returns zeros and leaves the cursor failed.
#pragma once

#include <cstring>
#include <vector>

#include "platform/base/bytes.h"
#include "platform/base/types.h"

namespace hmi::decompiler {

class FileCursor {
public:
    FileCursor(const std::vector<BYTE>& file, size_t at) : m_file(file), m_at(at), m_ok(at <= file.size()) {}
    bool Ok() const { return m_ok; }
    size_t At() const { return m_at; }
    const BYTE* Take(size_t n) {
        if (!m_ok || n > m_file.size() - m_at) {
            m_ok = false;
            return nullptr;
        }
        const BYTE* p = m_file.data() + m_at;
        m_at += n;
        return p;
    }
    BYTE U8() {
        const BYTE* p = Take(1);
        return p ? *p : 0;
    }
    WORD U16() {
        const BYTE* p = Take(2);
        return p ? GetLE16(p) : 0;
    }
    DWORD U32() {
        const BYTE* p = Take(4);
        return p ? GetLE32(p) : 0;
    }
    // True when the next n bytes are the text.
    bool Marker(const char* text, size_t n) {
        const BYTE* p = Take(n);
        return p && std::memcmp(p, text, n) == 0;
    }

private:
    const std::vector<BYTE>& m_file;
    size_t m_at;
    bool m_ok;
};

}  // namespace hmi::decompiler
