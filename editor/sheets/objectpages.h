// The pages of the object property sheets. Each is a property page on its
// dialog template whose tab title comes from the template, except the label
// page and the trend page, which take theirs from the part sheet context
// when they are constructed. The pages edit value members that their opener
// copies from the object and back (CObjectPage::Load and Store, partpage.h);
// a page whose editing is not built yet shows its tab and leaves the
// object's fields as they are. The address page and the part pages each have
// a header of their own.
#pragma once

#include <array>

#include "editor/sheets/addresspage.h"
#include "editor/sheets/bitmappage.h"
#include "editor/sheets/functionkeypage.h"
#include "editor/sheets/movingshapepage.h"
#include "editor/sheets/numericpage.h"
#include "editor/sheets/partpage.h"
#include "editor/sheets/profilepage.h"
#include "editor/sheets/recipepage.h"
#include "editor/sheets/setbitpage.h"
#include "editor/sheets/setwordpage.h"
#include "editor/sheets/shapepage.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"

// The look of a drawing.
class CSetObjectStyle : public CObjectPage {
public:
    CSetObjectStyle();

    BYTE m_nType = 0;
    BYTE m_bFilled = 0;
    WORD m_nFillColor = 211;
    BYTE m_nPattern = 1;
    WORD m_nPatternColor = 211;
    WORD m_nFrameColor = 211;
    BYTE m_nLineWidth = 1;
    BYTE m_nLineStyle = 0;
    BYTE m_nScaleStyle = 1;
    BYTE m_nDivision = 0;
    int m_nMeterLength = 4;
};

class CSetObjectTrendDisplay : public CObjectPage {
public:
    CSetObjectTrendDisplay();
};

class CSetObjectEventDisplay : public CObjectPage {
public:
    CSetObjectEventDisplay();
};

class CSetObjectTrend : public CObjectPage {
public:
    CSetObjectTrend();
};

// The texts of a part, state by state, or its binding to a label.
class CSetObjectText : public CObjectPage {
public:
    static constexpr int kStates = 32;
    CSetObjectText();

    // The state texts read with the label binding off; back: the state texts
    // with their colour, alignment, bold and italic (not for bar graphs,
    // trend displays, meter displays, event displays and XY plots), then the
    // label binding and the text tracking option.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nType = 11;
    BYTE m_nCurrentState = 0;
    std::array<WORD, kStates> m_textColors{};
    std::array<BYTE, kStates> m_fontSizes{};
    std::array<BYTE, kStates> m_aligns{};
    std::array<BYTE, kStates> m_bolds{};
    std::array<BYTE, kStates> m_italics{};
    std::array<CString, kStates> m_texts;
    int m_bShowLabel = 0;
    int m_bUseLabelLib = 0;
    CString m_strLabelName;
    int m_bTracking = 0;
    CRect m_rcWindow;
    CRect m_rcObject;
    int m_bPinned = 0;
};

class CSetObjectBarGraph : public CObjectPage {
public:
    CSetObjectBarGraph();
};

class CSetObjectMeterDisplay : public CObjectPage {
public:
    CSetObjectMeterDisplay();
};

