// One compiled object record in the making: its two-letter tag, then the body
// field by field. A finished record has exactly the body size that the object
// file's record table gives its tag.
#pragma once

#include <cassert>
#include <vector>

#include "formats/objectfile.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

namespace hmi::compiler {

// The six bytes of a converted PLC address: device type, detail byte (bit
// position, or word count and flag), address dword.
struct CompiledAddress {
    BYTE device = 0;
    BYTE detail = 0;
    DWORD address = 0;
};

class RecordBuffer {
public:
    explicit RecordBuffer(const char* tag)
        : m_kind(objfile::FindObjectRecordKind(objfile::Tag(tag[0], tag[1]))) {
        m_bytes.push_back(BYTE(tag[0]));
        m_bytes.push_back(BYTE(tag[1]));
    }
    void U8(BYTE v) { m_bytes.push_back(v); }
    void U16(WORD v) {
        U8(BYTE(v));
        U8(BYTE(v >> 8));
    }
    void U32(DWORD v) {
        U16(WORD(v));
        U16(WORD(v >> 16));
    }
    void Rect(const CRect& r) {
        for (LONG v : {r.left, r.top, r.right, r.bottom}) U16(WORD(v));
    }
    void Address(const CompiledAddress& a) {
        U8(a.device);
        U8(a.detail);
        U32(a.address);
    }
    void Bytes(const BYTE* p, size_t n) { m_bytes.insert(m_bytes.end(), p, p + n); }

    void AppendTo(std::vector<BYTE>& out) const {
        assert(m_kind && m_bytes.size() == objfile::kWindowTagSize + m_kind->wBodySize);
        out.insert(out.end(), m_bytes.begin(), m_bytes.end());
    }

private:
    const objfile::ObjectRecordKind* m_kind;
    std::vector<BYTE> m_bytes;
};

}  // namespace hmi::compiler
