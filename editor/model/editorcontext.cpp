/*
 * Holds the editor-wide state and answers small questions from it: colours, number and window
 * texts, corner arithmetic. Windows count internally from 10, and a numbering value of 1 shows
 * them to the user from 1. SetActiveDoc supplies the open project's numbering; with no document
 * the window range and conversion use the last numbering. Colour lookups read the palette left by
 * the latest Build call.
 */
#include "editor/model/editorcontext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "editor/model/baseobject.h"
#include "editor/model/modelnamefile.h"
#include "platform/base/paths.h"

CEditorContext g_context;

namespace {

constexpr LPCSTR kBuiltInModelNames[] = {
    "HX70T (640 * 480)", "HX70S (640 * 480)", "HX70L (320 * 240)", "HX72S (320 * 240)", "HX72L (320 * 240)",
};

}  // namespace

CEditorContext::CEditorContext() {
    // Five of the ten slots are filled; the rest keep code 0 and an empty name.
    for (int i = 0; i < int(std::size(kBuiltInModelNames)); ++i) {
        m_modelCodes[i] = i;
        m_modelNames[i] = kBuiltInModelNames[i];
    }
    m_languageFonts.fill("Times New Roman");
    // The program directory, whatever its length: every data file is found from it.
    m_startDir = hmi::CurrentDirectory();
}

CEditorContext::~CEditorContext() { ClearCopyBuffer(); }

void CEditorContext::LoadModelNames() { hmi::ReadModelNameFile(m_startDir + "\\ModelName.txt", m_modelCodes, m_modelNames); }

void CEditorContext::BuildPalette(WORD modelCode) {
    if (hmi::palette::IsGreyModel(modelCode))
        BuildGreyPalette();
    else
        BuildColorPalette();
}

void CEditorContext::BuildColorPalette() { m_palette = hmi::palette::MakeColorPalette(); }

void CEditorContext::BuildGreyPalette() { m_palette = hmi::palette::MakeGreyPalette(); }

COLORREF CEditorContext::PaletteColor(WORD index) const {
    if (index > 255) return m_palette[0];
    // Index 200 has always been shown with the colour of 201; stored projects look that way.
    if (index == 200) return m_palette[201];
    return m_palette[index];
}

WORD CEditorContext::ColorIndexToGrey(WORD index) {
    if (index > 255) return 0;
    // The result is always odd: a level of 3 gives 7.
    return WORD(hmi::palette::kGreyLevels[index] * 2 + 1);
}

CString CEditorContext::FormatRGB(int index) const {
    CString text;
    if (index < 0 || index > 255) return text;
    // Going through PaletteColor makes index 200 report the components of 201.
    COLORREF c = PaletteColor(WORD(index));
    text.Format("R : %d   G : %d   B : %d", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

CString CEditorContext::ByteToString(BYTE v) { return IntToString(v); }

CString CEditorContext::IntToString(int v) {
    CString text;
    text.Format("%d", v);
    return text;
}

CString CEditorContext::LongToString(LONG v) { return IntToString(v); }

CString CEditorContext::DoubleToString(double v) {
    char buf[64];
    // Twenty significant digits expose the binary value: 0.1 gives 0.10000000000000000555.
    // Exponents, inf and nan get no point added below, so 1e20 stays 1e+20.
    std::snprintf(buf, sizeof buf, "%.20g", v);
    CString text(buf);
    // A whole number in plain notation keeps its decimal point ("5.").
    if (text.FindOneOf(".eEnN") < 0) text += '.';
    return text;
}

bool CEditorContext::CountsFromOne() const {
    return (m_activeDoc && m_activeWindowNumbering == 1) || m_lastWindowNumbering == 1;
}

int CEditorContext::UserToInternalWindowNo(int n) const {
    // User window 1 is internal 10; under any other numbering the number passes through.
    return (m_activeDoc ? m_activeWindowNumbering : m_lastWindowNumbering) == 1 ? n + 9 : n;
}

CString CEditorContext::WindowNoToString(int n) const { return WindowNoToStringFor(CountsFromOne() ? 1 : 10, n); }

CString CEditorContext::PartPlace(int window, const CBaseObject& part) const {
    char tag[3];
    part.GetTypeTag(tag);
    return " Window " + WindowNoToString(window) + " : Part<" + CString(tag) + "_" + IntToString(int(part.m_objectId)) +
           ">";
}

CString CEditorContext::WindowNoToStringFor(WORD numbering, int n) {
    if (numbering != 1) return IntToString(n);
    // Internal 10 reads "1"; lower numbers go in brackets, so 9 reads "(0)" and 3 reads "(-6)".
    if (n > 9) return IntToString(n - 9);
    CString text;
    text.Format("(%d)", n - 9);
    return text;
}

int CEditorContext::GetFirstUserWindowNo() const {
    return (m_activeDoc ? m_activeWindowNumbering : m_lastWindowNumbering) == 1 ? 1 : 10;
}

int CEditorContext::GetLastUserWindowNo() const {
    // Both limits name the same internal window: 1990 + 9 = 1999.
    return (m_activeDoc ? m_activeWindowNumbering : m_lastWindowNumbering) == 1 ? 1990 : 1999;
}

// Leaves the smaller x and y in first and returns what was exchanged: 1 both axes, 2 x only, 3 y
// only. A flat pair exchanged along its one axis returns 0, as does a pair already in order.
BYTE CEditorContext::OrderCorners(POINT* first, POINT* second) {
    if (second->x < first->x && second->y < first->y) {
        std::swap(*first, *second);
        return 1;
    }
    if (second->x < first->x) {
        std::swap(first->x, second->x);
        return first->y == second->y ? 0 : 2;
    }
    if (second->y < first->y) {
        std::swap(first->y, second->y);
        return first->x == second->x ? 0 : 3;
    }
    return 0;
}

POINT CEditorContext::SquareCorners(POINT* anchor, POINT* moving) {
    LONG dx = moving->x - anchor->x;
    LONG dy = moving->y - anchor->y;
    // The shorter side wins and each axis keeps its direction: offsets -30 and 12 become -12 and
    // 12. If either offset is 0, moving lands on anchor.
    LONG m = std::min(std::labs(dx), std::labs(dy));
    moving->x = anchor->x + (dx < 0 ? -m : m);
    moving->y = anchor->y + (dy < 0 ? -m : m);
    return *moving;
}

void CEditorContext::SetActiveDoc(CKDDoc* doc, WORD windowNumbering, WORD modelCode, WORD portrait) {
    m_activeDoc = doc;
    m_activeWindowNumbering = windowNumbering;
    m_activeModelCode = modelCode;
    m_activePortrait = portrait;
}

void CEditorContext::SetGroupLibName(const CString& name, int slot) {
    if (slot >= 0 && slot < kGroupLibSlots) m_groupLibNames[slot] = name;
}

CString CEditorContext::GetGroupLibName(int slot) const {
    if (slot < 0 || slot >= kGroupLibSlots) return CString();
    return m_groupLibNames[slot];
}

void CEditorContext::ClearCopyBuffer() {
    for (auto& name : m_copyBitmapLibNames) name.Empty();
    for (auto& name : m_copyShapeLibNames) name.Empty();
    // GetNext advances pos before the object is deleted; RemoveAll then drops the dangling
    // pointers. An empty list passes straight through, so the destructor may repeat an earlier
    // call.
    POSITION pos = m_copyBuffer.GetHeadPosition();
    while (pos) delete m_copyBuffer.GetNext(pos);
    m_copyBuffer.RemoveAll();
}
