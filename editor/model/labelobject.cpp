/*
 * Moves a label to and from an archive, at most 32 states kept either way.
 */
#include "editor/model/labelobject.h"

#include <algorithm>

#include "platform/base/carchive.h"

IMPLEMENT_SERIAL(CLabelObject, CObject, 1)

void CLabelObject::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        const int count = std::min<int>(m_stateCount, kMaxStates);
        ar << m_name << BYTE(count);
        for (int l = 0; l < kLanguages; ++l)
            for (int s = 0; s < count; ++s) ar << Text(l, s);
        return;
    }
    BYTE stored = 0;
    ar >> m_name >> stored;
    m_stateCount = BYTE(std::min<int>(stored, kMaxStates));
    // Texts beyond the new count would otherwise survive from before.
    for (auto& language : m_texts) language.fill(CString());
    CString surplus;
    for (int l = 0; l < kLanguages; ++l) {
        for (int s = 0; s < stored; ++s) {
            // With 40 stored states, texts 32 to 39 are still read, or the next language would
            // start at the wrong string.
            if (s < kMaxStates) ar >> Text(l, s);
            else ar >> surplus;
        }
    }
}

void CLabelObject::ClearUnusedTexts() {
    for (auto& language : m_texts)
        for (int s = m_stateCount; s < kMaxStates; ++s) language[size_t(s)].Empty();
}
