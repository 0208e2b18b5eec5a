// The pages of the object property sheets other than the address page
// (addresspage.h). Each is a property page on its dialog template whose tab
// title comes from the template, except the label page and the trend page,
// which take theirs from the part sheet context when they are constructed.
// The pages edit value members that their opener copies from the object and
// back; a page whose editing is not built yet shows its tab and leaves the
// object's fields as they are.
#pragma once

#include <array>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/ui/propertypage.h"

// The look of a drawing.
class CSetObjectStyle : public CPropertyPage {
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

// Position and size in panel pixels, the pinned flag, and an animation's
// shape size and path points.
class CSetObjectProfile : public CPropertyPage {
public:
    CSetObjectProfile();

    BYTE m_nType = 10;
    int m_nMinWidth = 16, m_nMinHeight = 16;
    int m_nMaxWidth = 640, m_nMaxHeight = 480;
    int m_nMaxX = 640, m_nMaxY = 480;
    std::vector<POINT> m_points;
    int m_nPoint = -1;
    int m_bPinned = 0;
    int m_nX = 0, m_nY = 0;
    int m_nHeight = 16, m_nWidth = 16;
    int m_nShapeHeight = 16, m_nShapeWidth = 16;
};

class CSetObjectSetBit : public CPropertyPage {
public:
    CSetObjectSetBit();
};

class CSetObjectSetWord : public CPropertyPage {
public:
    CSetObjectSetWord();
};

class CSetObjectTrendDisplay : public CPropertyPage {
public:
    CSetObjectTrendDisplay();
};

class CSetObjectRecipe : public CPropertyPage {
public:
    CSetObjectRecipe();
};

class CSetObjectNumeric : public CPropertyPage {
public:
    CSetObjectNumeric();
};

class CSetObjectFunctionKey : public CPropertyPage {
public:
    CSetObjectFunctionKey();
};

class CSetObjectMovingShape : public CPropertyPage {
public:
    CSetObjectMovingShape();
};

class CSetObjectEventDisplay : public CPropertyPage {
public:
    CSetObjectEventDisplay();
};

class CSetObjectTrend : public CPropertyPage {
public:
    CSetObjectTrend();
};

// The library bitmap of a bitmap part.
class CSetObjectBitmap : public CPropertyPage {
public:
    CSetObjectBitmap();

    BYTE m_nBitmapLib = 0;
    BYTE m_nBitmapGroup = 0;
    BYTE m_nState = 0;
    WORD m_nColor = 0;
};

// The library shape and bitmap of a part.
class CSetObjectShape : public CPropertyPage {
public:
    CSetObjectShape();

    BYTE m_nType = 13;
    BYTE m_nShapeLib = 0;
    BYTE m_nShapeNo = 0;
    BYTE m_nBitmapLib = 0;
    BYTE m_nBitmapGroup = 0;
    BYTE m_nStates = 32;
    BYTE m_nState = 0;
    WORD m_nFillColor = 0;
    WORD m_nFrameColor = 0;
};

// The texts of a part, state by state, or its binding to a label.
class CSetObjectText : public CPropertyPage {
public:
    static constexpr int kStates = 32;
    CSetObjectText();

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

class CSetObjectBarGraph : public CPropertyPage {
public:
    CSetObjectBarGraph();
};

class CSetObjectMeterDisplay : public CPropertyPage {
public:
    CSetObjectMeterDisplay();
};
