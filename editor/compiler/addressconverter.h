// Turns a part's PLC address into the six compiled bytes: a tag is looked up
// in the project's tag list first, then the address text is checked against
// the project's PLC type, or the auxiliary device type for an address on the
// auxiliary link. A refused address is listed with the object's place and
// the record is still written with what the check left.
#pragma once

#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CAddressCodec;
class CBaseObject;
class CCompileLog;

class CAddressConverter {
public:
    CAddressConverter(const CObList& tags, const CAddressCodec* codec, SHORT plcIndex, SHORT auxIndex,
                      CCompileLog& log);

    void Convert(const CBaseObject& object, BYTE& detail, DWORD& address, const CString& text, BYTE& device,
                 const CString& tagName, DWORD useTag, BYTE auxiliary);

    // An address on the auxiliary link was converted: the auxiliary driver
    // and its type go into the object file.
    bool AuxiliaryUsed() const { return m_auxiliaryUsed; }

private:
    const CObList& m_tags;
    const CAddressCodec* m_codec;
    SHORT m_plcIndex;
    SHORT m_auxIndex;
    CCompileLog& m_log;
    bool m_auxiliaryUsed = false;
};
