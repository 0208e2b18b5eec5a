// A tag: a named PLC address that parts may use in place of an address of
// their own. The project keeps its tags in the document's tag list, sorted by
// name without regard to case (namedrecords.h).
#pragma once

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CTagObject : public CObject {
    DECLARE_SERIAL(CTagObject)

public:
    static constexpr BYTE kBitMode = 0;
    static constexpr BYTE kWordMode = 1;

    CTagObject() = default;
    CTagObject(const CString& name, BYTE mode, BYTE device, const CString& address)
        : m_name(name), m_mode(mode), m_device(device), m_address(address) {}

    // Name, mode byte, device byte, address text.
    void Serialize(CArchive& ar) override;

    CString m_name;
    BYTE m_mode = kBitMode;
    BYTE m_device = 0;     // device code of an address type of the project's PLC type
    CString m_address;     // in the device's radix and format
};
