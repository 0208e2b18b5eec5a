// The "Event Display" page of the parts sheet: how many event lines the part
// shows and how wide, the text spacing, how an event is acknowledged, three
// colours and the columns of an event line. The page edits its members
// only; the opener copies them from the part and back, where the column
// boxes pack into the style and key-action words (partsheetopener.h).
#pragma once

#include <array>

#include "editor/sheets/partpage.h"

class CSetObjectEventDisplay : public CObjectPage {
public:
    static constexpr int kColors = 3;  // acknowledge, return to normal, select box
    CSetObjectEventDisplay();

    // The boxes from the style and key-action words: bit 0 of the style with
    // bit 7 is the short time format, without it the extended one. Back: the
    // words rebuilt from the boxes alone.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    SHORT m_nLines = 0;
    SHORT m_nChars = 0;
    int m_nTextSpace = 0;
    int m_nAckStyle = 0;  // 0 click, 1 double click
    std::array<WORD, kColors> m_colors{211, 211, 211};
    int m_bSequence = 0;
    int m_bTriggerTime = 0;
    int m_bAckTime = 0;
    int m_bReturnTime = 0;
    int m_bExtendedTime = 0;
    int m_bShortTime = 0;
    int m_bTriggerDate = 0;
    int m_bExtendedDate = 0;

    void OnTextSpace();
    void OnAckStyle();
    void OnExtendedTime();
    void OnShortTime();
    void OnTriggerDate();
    void OnExtendedDate();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
