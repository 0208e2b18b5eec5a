// A label: a named set of state texts (up to 32 states, 4 languages) that
// multi-state objects show in place of their own texts. The project keeps its
// labels in the document's label list, sorted by name without regard to case
// (namedrecords.h).
#pragma once

#include <array>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CLabelObject : public CObject {
    DECLARE_SERIAL(CLabelObject)

public:
    static constexpr int kMaxStates = 32;
    static constexpr int kLanguages = 4;

    CLabelObject() = default;
    CLabelObject(const CString& name, BYTE stateCount) : m_name(name), m_stateCount(stateCount) {}

    // Name, state count byte, then the texts of states 0..count-1 for each
    // language in turn. A stored count above 32 keeps 32 states; the texts
    // past them are read and dropped.
    void Serialize(CArchive& ar) override;

    // Text of language l (0..3) and state s (0..31).
    CString& Text(int l, int s) { return m_texts[size_t(l)][size_t(s)]; }
    const CString& Text(int l, int s) const { return m_texts[size_t(l)][size_t(s)]; }
    // Empties the texts of the states at or above the state count.
    void ClearUnusedTexts();

    CString m_name;
    BYTE m_stateCount = 0;
    std::array<std::array<CString, kMaxStates>, kLanguages> m_texts;
};
