/*
 * Resolves one address per call and hands the result back through detail, address and device. A
 * tag's device and text replace the caller's before the check, so both kinds of address pass
 * through the same CheckAddress call. Convert returns nothing: problems show up in the log. The
 * tag list and the log are held by reference and must outlive the converter.
 */
#include "editor/compiler/addressconverter.h"

#include "editor/compiler/compilelog.h"
#include "editor/model/objectservices.h"
#include "editor/model/tagobject.h"

namespace {
// The check's answer for a device the PLC type does not have.
constexpr int kNoSuchDevice = -32;
}

CAddressConverter::CAddressConverter(const CObList& tags, const CAddressCodec* codec, SHORT plcIndex,
                                     SHORT auxIndex, CCompileLog& log)
    : m_tags(tags), m_codec(codec), m_plcIndex(plcIndex), m_auxIndex(auxIndex), m_log(log) {}

void CAddressConverter::Convert(const CBaseObject& object, BYTE& detail, DWORD& address, const CString& text,
                                BYTE& device, const CString& tagName, DWORD useTag, BYTE auxiliary) {
    if (auxiliary) m_auxiliaryUsed = true;
    CString checked = text;
    bool tagMissing = false;
    if (useTag) {
        tagMissing = true;
        for (POSITION pos = m_tags.GetHeadPosition(); pos && tagMissing;) {
            const auto* tag = dynamic_cast<const CTagObject*>(m_tags.GetNext(pos));
            if (!tag || tag->m_name != tagName) continue;
            device = tag->m_device;
            checked = tag->m_address;
            tagMissing = false;
        }
    }
    const WORD slot = WORD(auxiliary ? m_auxIndex : m_plcIndex);
    const int result = m_codec ? m_codec->CheckAddress(1, detail, address, checked, slot, device, auxiliary)
                               : kNoSuchDevice;
    // An address with an undefined tag is still checked, with the caller's text, but only the
    // missing tag is logged, so one address gives at most one entry.
    if (tagMissing) m_log.AddError("A tag (" + tagName + ") not defined" + m_log.PlaceOf(object));
    else if (result != 1) m_log.AddMessage(result, m_log.PlaceOf(object));
}
