// Helpers for tests of screen-object records: archives over memory with a
// chosen format version, a byte builder for hand-made records, and a guard
// that puts the shared context back after each test.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "editor/model/editorcontext.h"
#include "editor/model/objectservices.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"

namespace objtest {

// Stands for "a document owns this archive"; the records only test for it.
inline CDocument* SomeDocument() {
    static char owner;
    return reinterpret_cast<CDocument*>(&owner);
}

inline std::vector<BYTE> Store(CObject& object, int version, bool inDocument = true) {
    g_context.g_projectVersion = version;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = inDocument ? SomeDocument() : nullptr;
        object.Serialize(ar);
        ar.Close();
    }
    std::vector<BYTE> bytes(size_t(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// Loads the record and answers how many bytes were left unread.
inline size_t Load(CObject& object, std::vector<BYTE> bytes, int version, bool inDocument = true) {
    g_context.g_projectVersion = version;
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = inDocument ? SomeDocument() : nullptr;
    object.Serialize(ar);
    BYTE rest[64];
    size_t left = 0;
    while (UINT n = ar.Read(rest, sizeof rest)) left += n;
    return left;
}

struct Bytes {
    std::vector<BYTE> b;
    Bytes& u8(unsigned v) { b.push_back(BYTE(v)); return *this; }
    Bytes& u16(unsigned v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(DWORD v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& i32(LONG v) { return u32(DWORD(v)); }
    Bytes& str(const char* s) {
        u8(unsigned(std::strlen(s)));
        for (const char* p = s; *p; ++p) u8(BYTE(*p));
        return *this;
    }
    Bytes& rect(LONG l, LONG t, LONG r, LONG bo) { return i32(l).i32(t).i32(r).i32(bo); }
};

// The base record with `records` state records at (x, y), all empty but
// the first.
inline void BaseRecord(Bytes& out, BYTE type, BYTE stateCount, RECT r, int records, LONG x = 0, LONG y = 0,
                       const char* firstText = "") {
    out.u8(type).u32(7).u8(stateCount).u32(0).rect(0, 0, 0, 0).u32(0).rect(r.left, r.top, r.right, r.bottom);
    out.u8(0x01).u16(134).u16(211).u8(0).u16(211).u8(1).u8(0).u8(0);
    for (int s = 0; s < records; ++s) out.str(s ? "" : firstText).u8(0).i32(x).i32(y).u16(211).u8(0);
    if (type == 7) out.u8(1).u8(8).u8(4);
    out.u8(100).u8(0);
}

// Puts the shared context back as the tests found it.
class ContextGuard {
public:
    ContextGuard()
        : m_version(g_context.g_projectVersion), m_zoom(g_context.m_zoom), m_mode(g_context.m_characterMode) {}
    ~ContextGuard() {
        g_context.g_projectVersion = m_version;
        g_context.m_zoom = m_zoom;
        g_context.m_characterMode = m_mode;
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
        hmi::SetObjectProject(nullptr);
        hmi::SetAddressCodec(nullptr);
    }

private:
    int m_version;
    int m_zoom;
    WORD m_mode;
};

}  // namespace objtest
