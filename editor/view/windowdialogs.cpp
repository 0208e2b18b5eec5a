/*
 * Creates, edits, lists and deletes the project's windows through a group of dialogs. A window's
 * settings live in two places: name, size and underlays in the document, and position, frame,
 * background and flags in an attribute object among the window's own objects. CreateNewWindow and
 * EditWindowSettings fill CWindowSettingDialog from both, run it, and write both back after OK;
 * the Open Window dialog calls them from its buttons. Tree texts and view titles are refreshed
 * through Host() where its functions are installed.
 */
#include "editor/view/windowdialogs.h"

#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/libdialogs/librarygrid.h"
#include "editor/libdialogs/smalldialogs.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/properties/colorpickers.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/ui/errorbox.h"
#include "editor/view/kdview.h"
#include "editor/view/zoomscope.h"
#include "editor/view/viewhost.h"
#include "editor/view/windowdialogids.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/listbox.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

using hmi::view::Host;

using hmi::view::ZoomScope;

namespace {

constexpr int kTaskButtonWindow = 2;
constexpr int kFastSelectionWindow = 4;
constexpr int kCommonWindow = 6;
constexpr int kFirstUserWindow = 10;
constexpr int kWindowCount = CKDDoc::kWindows;
// These flags take the low four bits of m_paramA, and the security level sits right above them in
// bits 4 and 5, so a further flag must not use 16 or 32.
constexpr WORD kTrackingBit = 1, kMonopolyBit = 2, kClippingBit = 4, kCoherenceBit = 8;

CKDDoc* Doc() { return g_context.GetActiveDoc(); }

// The windows that get a row in the Open Window list and an entry in the underlay lists. The task
// button window is left out and has a button of its own.
bool IsListed(int w) { return w == kFastSelectionWindow || w == kCommonWindow || w >= kFirstUserWindow; }

// The panel's pixel size, used as the default size of a new window and as the upper limit in OnOK.
// Codes not named here get 640 by 480; a portrait project swaps the sides, so code 4 gives 240 by
// 320.
CSize PanelSize(const CKDDoc& doc) {
    CSize size(640, 480);
    if (doc.m_modelCode >= 3 && doc.m_modelCode <= 5) size = CSize(320, 240);
    else if (doc.m_modelCode == 6) size = CSize(320, 234);
    else if (doc.m_modelCode == 9) size = CSize(480, 272);
    if (doc.m_portrait) std::swap(size.cx, size.cy);
    return size;
}

CSize FastSelectionSize(const CKDDoc& doc) { return doc.m_modelCode <= 2 ? CSize(100, 450) : CSize(70, 214); }

// "WINDOW_" and the shown number padded with zeros to three characters.
CString DefaultWindowName(int w) {
    const CString shown = g_context.WindowNoToString(w);
    CString name = "WINDOW_";
    // Pads short numbers only: "7" gives WINDOW_007 and "12" gives WINDOW_012, while a number of
    // four digits is kept as it is.
    for (int i = shown.GetLength(); i < 3; ++i) name += "0";
    return name + shown;
}

CString ItemText(const CKDDoc& doc, int w) {
    return (doc.IsWindowOpen(w) ? "*" : " ") + g_context.WindowNoToString(w) + ": " + doc.GetWindowName(w);
}

void SetTreeText(int w, const CString& text) {
    if (Host().setWindowItemText) Host().setWindowItemText(w, text);
}

// An attribute object is a part whose fields are put to other uses: the pen colour is the frame
// colour, m_style the frame width, m_backColor the pattern colour, and the text position the
// window's position. The caller owns it until it is added to a window's object list.
CPartObject* NewAttributeObject(WORD frameColor, WORD frameWidth) {
    auto* part = new CPartObject;
    part->m_type = hmi::kWindowAttribute;
    part->m_penColor = frameColor;
    part->m_style = frameWidth;
    part->m_fillColor = 128;
    part->m_fillPattern = 1;
    part->m_filled = 1;
    part->m_backColor = 211;
    part->m_paramA = kTrackingBit | kClippingBit;
    part->SetTextPos(0, 0, 0, 0);
    return part;
}

// Returns the first attribute object, or null when the window has none. The cast relies on objects
// of this type being created as CPartObject, as NewAttributeObject does.
CPartObject* FindAttributeObject(CKDDoc& doc, int w) {
    for (POSITION pos = doc.m_windowObjects[size_t(w)].GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(doc.m_windowObjects[size_t(w)].GetNext(pos));
        if (object->m_type == hmi::kWindowAttribute) return static_cast<CPartObject*>(object);
    }
    return nullptr;
}

// The mirror image of StoreAttributes: a setting added to one must be added to the other, or it is
// lost between two runs of the dialog.
void LoadAttributes(CWindowSettingDialog& d, CPartObject& a) {
    const CPoint pos = a.GetTextPos(0, 0, FALSE);
    d.m_nPosX = pos.x;
    d.m_nPosY = pos.y;
    d.m_wFrameColor = a.m_penColor;
    d.m_wFrameWidth = a.m_style;
    d.m_wBackColor = a.m_fillColor;
    d.m_byPattern = a.m_fillPattern;
    d.m_bFilled = a.m_filled;
    d.m_wPatternColor = a.m_backColor;
    d.m_bTracking = (a.m_paramA & kTrackingBit) != 0;
    d.m_bMonopoly = (a.m_paramA & kMonopolyBit) != 0;
    d.m_bClipping = (a.m_paramA & kClippingBit) != 0;
    d.m_bCoherence = (a.m_paramA & kCoherenceBit) != 0;
    // Bits 4 and 5 hold the level: a stored 37 is 32 + 4 + 1, which reads as level 2 with clipping
    // and tracking on.
    d.m_nSecurity = (a.m_paramA >> 4) & 3;
}

void StoreAttributes(const CWindowSettingDialog& d, CPartObject& a) {
    a.SetTextPos(d.m_nPosX, d.m_nPosY, 0, 0);
    a.m_penColor = d.m_wFrameColor;
    a.m_style = d.m_wFrameWidth;
    a.m_fillColor = d.m_wBackColor;
    a.m_fillPattern = d.m_byPattern;
    a.m_filled = d.m_bFilled;
    a.m_backColor = d.m_wPatternColor;
    // The word is rebuilt from nothing, so bits above the security level do not survive a store.
    // The clamp keeps the level within the three entries of the combo box; level 1 with tracking
    // alone gives 16 + 1 = 17.
    a.m_paramA = WORD((d.m_bTracking ? kTrackingBit : 0) | (d.m_bMonopoly ? kMonopolyBit : 0) |
                      (d.m_bClipping ? kClippingBit : 0) | (d.m_bCoherence ? kCoherenceBit : 0) |
                      16 * std::clamp(d.m_nSecurity, 0, 2));
}

void StoreWindowValues(CKDDoc& doc, int w, const CWindowSettingDialog& d) {
    doc.SetWindowName(w, d.m_strName);
    doc.SetWindowSize(w, d.m_nWindowWidth, d.m_nWindowHeight);
    for (int k = 0; k < 3; ++k) doc.SetUnderlayWindow(w, k, WORD(d.m_nUnderlay[size_t(k)]));
}


}  // namespace

// ---- The window operations ---------------------------------------------------

bool CreateNewWindow(int mode, int value, int* newNumber, CString& name) {
    CKDDoc* doc = Doc();
    if (!doc) return false;
    // In mode 0 the value is a kind: 1 for fast selection, 2 for the common window, anything else
    // for the lowest free user window. In other modes it is the window number itself, and mode 1
    // also locks the number field.
    int b = value;
    if (mode == 0) {
        if (value == 1) b = kFastSelectionWindow;
        else if (value == 2) b = kCommonWindow;
        else {
            // With windows 10 and 11 taken the search stops at 12. When no user window is free, b
            // stays -1 and the call gives up before a dialog appears.
            b = -1;
            for (int w = kFirstUserWindow; w < kWindowCount && b < 0; ++w)
                if (!doc->WindowExists(w)) b = w;
            if (b < 0) return false;
        }
    }
    if (b < 0 || b >= kWindowCount) return false;
    CWindowSettingDialog dialog;
    dialog.m_bTracking = dialog.m_bClipping = 1;
    dialog.m_bNumberFixed = mode == 1;
    dialog.m_nWindowNo = b;
    CSize size = PanelSize(*doc);
    if (b == kFastSelectionWindow) {
        dialog.m_strName = "Fast Selection";
        size = FastSelectionSize(*doc);
    } else if (b == kCommonWindow) {
        dialog.m_strName = "Common Window";
        // No frame to begin with: the setting dialog hides the frame controls for the common
        // window, so the user could not change it there.
        dialog.m_wFrameWidth = 0;
    } else {
        dialog.m_strName = DefaultWindowName(b);
    }
    dialog.m_nWindowWidth = size.cx;
    dialog.m_nWindowHeight = size.cy;
    for (int k = 0; k < 3; ++k) dialog.m_nUnderlay[size_t(k)] = doc->GetUnderlayWindow(b, k);
    if (dialog.DoModal() != IDOK) return false;
    // The number field may have been edited in the dialog, so range and existence are tested for
    // the final number, not for b. Up to here the document is unchanged, and a false return leaves
    // it so.
    const int n = dialog.m_nWindowNo;
    if (n < 0 || n >= kWindowCount || doc->WindowExists(n)) return false;
    doc->SetWindowExists(n, 1);
    doc->SetWindowOpen(n, 0);
    StoreWindowValues(*doc, n, dialog);
    CPartObject* attributes = NewAttributeObject(dialog.m_wFrameColor, dialog.m_wFrameWidth);
    StoreAttributes(dialog, *attributes);
    // The list takes over the object, which carries the position, colours and flags chosen in the
    // dialog.
    doc->m_windowObjects[size_t(n)].AddTail(attributes);
    // The number is reported in mode 0 only, where the caller could not know it beforehand;
    // newNumber may be null. The name is set on success only.
    if (mode == 0 && newNumber) *newNumber = n;
    name = dialog.m_strName;
    return true;
}

// Returns whether the window is open after OK, which tells callers that a view has titles to
// update. False therefore means either that nothing was changed or that a closed window was.
bool EditWindowSettings(int n) {
    CKDDoc* doc = Doc();
    if (!doc || n < 0 || n >= kWindowCount) return false;
    // Lives until the function returns and so covers the dialog's run, during which OnOK compares
    // the objects' zoomed rectangles with the entered size.
    ZoomScope zoom(1);
    CWindowSettingDialog dialog;
    dialog.m_nWindowNo = n;
    dialog.m_bNumberFixed = 1;
    dialog.m_strName = doc->GetWindowName(n);
    const SIZE size = doc->GetWindowSize(n);
    dialog.m_nWindowWidth = size.cx;
    dialog.m_nWindowHeight = size.cy;
    for (int k = 0; k < 3; ++k) dialog.m_nUnderlay[size_t(k)] = doc->GetUnderlayWindow(n, k);
    CPartObject* attributes = FindAttributeObject(*doc, n);
    // Without an attribute object the dialog keeps the defaults of its own members.
    if (attributes) LoadAttributes(dialog, *attributes);
    if (dialog.DoModal() != IDOK) return false;
    // A window without its attribute object gets one only when the dialog
    // is left with OK.
    if (!attributes) {
        // The colour and width given here do not last: StoreAttributes overwrites both a few lines
        // on. The object goes in ahead of those already in the window.
        attributes = NewAttributeObject(134, 4);
        doc->m_windowObjects[size_t(n)].AddHead(attributes);
    }
    StoreWindowValues(*doc, n, dialog);
    StoreAttributes(dialog, *attributes);
    // The attribute object is one of the window's objects, changed without
    // an undo step.
    doc->ChangedWithoutUndoStep(n);
    if (doc->IsWindowOpen(n)) {
        SetTreeText(n, ItemText(*doc, n));
        // An open window also shows its name in the view's titles, so the tree text alone would
        // not do.
        if (CKDView* view = Host().viewOfWindow ? Host().viewOfWindow(n) : nullptr) view->UpdateWindowTitles();
    } else if (doc->WindowExists(n)) {
        SetTreeText(n, ItemText(*doc, n));
    }
    return doc->IsWindowOpen(n) != 0;
}

// Gives the chosen window's number, or -1 when the dialog ends without OK.
int RunOpenWindowDialog() {
    COpenWindowDialog dialog;
    return dialog.DoModal() == IDOK ? int(dialog.m_nChosenWindow) : -1;
}

// ---- Window Setting ------------------------------------------------------------

namespace {
// The groups are shown or hidden as a whole, for windows to which a setting does not apply. A
// control added to such a group in the template must be added to its array as well, or it stays
// visible when the others are hidden.
constexpr int kFrameGroup[] = {IDC_WS_FRAME_GROUP,  IDC_WS_FRAME_LABEL1, IDC_WS_FRAME_LABEL2,
                               IDC_WS_FRAME_WIDTH,  IDC_WS_FRAME_SWATCH, IDC_WS_FRAME_ARROW};
constexpr int kBackGroup[] = {IDC_WS_BACK_GROUP,     IDC_WS_BACK_LABEL1,    IDC_WS_BACK_LABEL2, IDC_WS_BACK_LABEL3,
                              IDC_WS_BACK_SWATCH,    IDC_WS_BACK_ARROW,     IDC_WS_PATTERN_SAMPLE,
                              IDC_WS_PATTERN_ARROW,  IDC_WS_FILLED,         IDC_WS_PATTERN_SWATCH,
                              IDC_WS_PATTERN_COLOR_ARROW};
constexpr int kSecurityGroup[] = {IDC_WS_SECURITY_GROUP, IDC_WS_SECURITY};
constexpr int kUnderlayGroup[] = {IDC_WS_UNDERLAY_GROUP,     IDC_WS_UNDERLAY_LABEL_FIRST, IDC_WS_UNDERLAY_LABEL_FIRST + 1,
                                  IDC_WS_UNDERLAY_LABEL_FIRST + 2, IDC_WS_UNDERLAY_FIRST, IDC_WS_UNDERLAY_FIRST + 1,
                                  IDC_WS_UNDERLAY_FIRST + 2};

void FillSwatch(CDC& dc, int w, int h, WORD color) {
    CBrush brush(g_context.PaletteColor(color));
    const CRect r(0, 0, w, h);
    dc.FillRect(&r, &brush);
}
}  // namespace

BEGIN_MESSAGE_MAP(CWindowSettingDialog, CDialog)
ON_EN_KILLFOCUS(IDC_WS_NUMBER, OnNumberKillFocus)
ON_BN_CLICKED(IDC_WS_CLIPPING, OnClipping)
ON_BN_CLICKED(IDC_WS_TRACKING, OnTracking)
ON_CBN_SELCHANGE(IDC_WS_SECURITY, OnSecurityChange)
ON_CBN_SELCHANGE(IDC_WS_UNDERLAY_FIRST, OnUnderlay1)
ON_CBN_SELCHANGE(IDC_WS_UNDERLAY_FIRST + 1, OnUnderlay2)
ON_CBN_SELCHANGE(IDC_WS_UNDERLAY_FIRST + 2, OnUnderlay3)
ON_CBN_SELCHANGE(IDC_WS_FRAME_WIDTH, OnFrameWidthChange)
ON_BN_CLICKED(IDC_WS_FRAME_ARROW, OnFrameColorArrow)
ON_BN_CLICKED(IDC_WS_BACK_ARROW, OnBackColorArrow)
ON_BN_CLICKED(IDC_WS_PATTERN_ARROW, OnPatternArrow)
ON_BN_CLICKED(IDC_WS_PATTERN_COLOR_ARROW, OnPatternColorArrow)
ON_BN_CLICKED(IDC_WS_FILLED, OnFilled)
ON_BN_CLICKED(IDC_WS_WINDOW_SHEET, OnWindowSheet)
ON_BN_CLICKED(IDC_WS_SCREEN_SHEET, OnScreenSheet)
END_MESSAGE_MAP()

CWindowSettingDialog::CWindowSettingDialog(CWnd* pParent) : CDialog(IDD_WINDOW_SETTING, pParent) {}
// Defined here, where CPaintedBox is a complete type, as its owning pointers need to destroy it.
CWindowSettingDialog::~CWindowSettingDialog() = default;

// Carries the plain fields only. Colours, pattern, frame width, security, underlays and the window
// number are kept up to date by their own handlers. Width and height have no range here because
// theirs depends on the window and the panel, which OnOK looks at.
void CWindowSettingDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_CodePageText(pDX, IDC_WS_NAME, m_strName);
    DDX_Text(pDX, IDC_WS_X, m_nPosX);
    DDV_MinMaxInt(pDX, m_nPosX, 0, 639);
    DDX_Text(pDX, IDC_WS_Y, m_nPosY);
    DDV_MinMaxInt(pDX, m_nPosY, 0, 479);
    DDX_Text(pDX, IDC_WS_WIDTH, m_nWindowWidth);
    DDX_Text(pDX, IDC_WS_HEIGHT, m_nWindowHeight);
    DDX_Check(pDX, IDC_WS_TRACKING, m_bTracking);
    DDX_Check(pDX, IDC_WS_MONOPOLY, m_bMonopoly);
    DDX_Check(pDX, IDC_WS_CLIPPING, m_bClipping);
    DDX_Check(pDX, IDC_WS_COHERENCE, m_bCoherence);
}

void CWindowSettingDialog::Show(const int* ids, int count, bool show) {
    for (int i = 0; i < count; ++i)
        if (CWnd* item = GetDlgItem(ids[i])) item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CWindowSettingDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // Each box reads its colour from the member while painting, so a handler has only to change
    // the member and invalidate the box.
    m_boxes[0] = std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { FillSwatch(dc, w, h, m_wFrameColor); });
    m_boxes[1] = std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { FillSwatch(dc, w, h, m_wBackColor); });
    m_boxes[2] =
        std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { FillSwatch(dc, w, h, m_wPatternColor); });
    m_boxes[3] = std::make_unique<CPaintedBox>([this](CDC& dc, int w, int h) { PaintPattern(dc, w, h); });
    // The order must match the painters above: entry i is the control that m_boxes[i] takes over.
    const int boxIds[] = {IDC_WS_FRAME_SWATCH, IDC_WS_BACK_SWATCH, IDC_WS_PATTERN_SWATCH, IDC_WS_PATTERN_SAMPLE};
    for (size_t i = 0; i < m_boxes.size(); ++i) m_boxes[i]->SubclassDlgItem(UINT(boxIds[i]), this);

    // Keeps the number the dialog was opened with. m_nWindowNo may follow the number field, but
    // which controls are shown and which limits apply goes by this one.
    m_nEditedWindow = m_nWindowNo;
    GetDlgItem(IDC_WS_NUMBER)->SetWindowText(g_context.WindowNoToString(m_nWindowNo));
    const int w = m_nEditedWindow;
    bool fillUnderlays = true;
    // The task button window keeps position, size and the four check boxes. Its name and number
    // are fixed, and it has two sheet buttons instead of the hidden groups.
    if (w == kTaskButtonWindow) {
        GetDlgItem(IDC_WS_NAME)->EnableWindow(FALSE);
        GetDlgItem(IDC_WS_NUMBER)->EnableWindow(FALSE);
        Show(kFrameGroup, int(std::size(kFrameGroup)), false);
        Show(kBackGroup, int(std::size(kBackGroup)), false);
        Show(kSecurityGroup, int(std::size(kSecurityGroup)), false);
        Show(kUnderlayGroup, int(std::size(kUnderlayGroup)), false);
        fillUnderlays = false;
    } else if (w == kFastSelectionWindow) {
        GetDlgItem(IDC_WS_NAME)->EnableWindow(FALSE);
        GetDlgItem(IDC_WS_NUMBER)->EnableWindow(FALSE);
    } else if (w == kCommonWindow) {
        // The common window's position is fixed too, besides its name and number, and it has
        // neither frame nor background to set.
        for (int id : {IDC_WS_NAME, IDC_WS_NUMBER, IDC_WS_X, IDC_WS_Y}) GetDlgItem(id)->EnableWindow(FALSE);
        Show(kFrameGroup, int(std::size(kFrameGroup)), false);
        Show(kBackGroup, int(std::size(kBackGroup)), false);
    } else if (w <= 9) {
        // The remaining windows below 10 have no underlays, so their combo boxes are hidden and
        // stay empty.
        Show(kUnderlayGroup, int(std::size(kUnderlayGroup)), false);
        fillUnderlays = false;
    }
    auto* security = static_cast<CComboBox*>(GetDlgItem(IDC_WS_SECURITY));
    for (const char* level : {"Lowest", "Middle", "Highest"}) security->AddString(level);
    security->SetCurSel(m_nSecurity);
    auto* frameWidth = static_cast<CComboBox*>(GetDlgItem(IDC_WS_FRAME_WIDTH));
    for (const char* width : {"0", "4", "6", "8", "10", "12", "14", "16"}) frameWidth->AddString(width);
    if (fillUnderlays && Doc()) FillUnderlays(*Doc());
    // The list shows twice the stored width and has no entry for 1, so 1 is raised to 2 and a
    // value above 8 falls back to 0.
    if (m_wFrameWidth == 0 || m_wFrameWidth > 8) m_wFrameWidth = 0;
    else if (m_wFrameWidth == 1) m_wFrameWidth = 2;
    // Entry 0 is no frame, and a width n from 2 to 8 is entry n - 1: a stored 4 selects entry 3,
    // which reads "8".
    static_cast<CComboBox*>(GetDlgItem(IDC_WS_FRAME_WIDTH))->SetCurSel(m_wFrameWidth == 0 ? 0 : m_wFrameWidth - 1);
    GetDlgItem(IDC_WS_PATTERN_ARROW)->EnableWindow(m_bFilled != 0);
    GetDlgItem(IDC_WS_PATTERN_COLOR_ARROW)->EnableWindow(m_bFilled != 0);
    static_cast<CButton*>(GetDlgItem(IDC_WS_FILLED))->SetCheck(m_bFilled ? 1 : 0);
    GetDlgItem(IDC_WS_WINDOW_SHEET)->ShowWindow(w == kTaskButtonWindow ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDC_WS_SCREEN_SHEET)->ShowWindow(w == kTaskButtonWindow ? SW_SHOW : SW_HIDE);
    // Comes after the rules for each window, so it can only add a lock and never lifts one.
    if (m_bNumberFixed) GetDlgItem(IDC_WS_NUMBER)->EnableWindow(FALSE);
    return TRUE;
}

void CWindowSettingDialog::FillUnderlays(CKDDoc& doc) {
    for (int k = 0; k < 3; ++k) {
        auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_WS_UNDERLAY_FIRST + k));
        const int u = doc.GetUnderlayWindow(m_nEditedWindow, k);
        combo->ResetContent();
        // The first entry stands for no underlay and carries 0 as its item data, the value that
        // StoreWindowValues writes for it.
        int entry = combo->AddString(hmi::ui::FindString(10207));
        combo->SetItemData(entry, 0);
        int selected = entry;
        for (int i = 0; i < kWindowCount; ++i) {
            if (IsListed(i) && doc.WindowExists(i)) {
                entry = combo->AddString(g_context.WindowNoToString(i));
                combo->SetItemData(entry, DWORD_PTR(i));
            }
            // Takes the entry added last. For u = 0 this happens at i = 0, when the list holds
            // nothing but its first entry, so "no underlay" is selected.
            if (i == u) selected = entry;
        }
        combo->SetCurSel(selected);
    }
}

void CWindowSettingDialog::OnNumberKillFocus() {
    // A fixed number is not the user's: the field only loses the focus
    // because it was disabled.
    if (!GetDlgItem(IDC_WS_NUMBER)->IsWindowEnabled()) return;
    CString text;
    GetDlgItem(IDC_WS_NUMBER)->GetWindowText(text);
    const int v = atoi(text);
    const int first = g_context.GetFirstUserWindowNo(), last = g_context.GetLastUserWindowNo();
    // The limits and the typed value are both in the user's numbering; conversion to the internal
    // number waits until the value has passed. A refusal leaves m_nWindowNo as it was, which OnOK
    // relies on.
    if (v < first || v > last) {
        CString limits;
        limits.Format(" %d and %d", first, last);
        MessageBox("Please input value between " + limits, hmi::ui::FindString(128), MB_ICONEXCLAMATION);
        GetDlgItem(IDC_WS_NUMBER)->SetFocus();
        return;
    }
    m_nWindowNo = g_context.UserToInternalWindowNo(v);
}

// Clipping needs tracking, so ticking it ticks tracking too. Clearing it leaves tracking alone.
void CWindowSettingDialog::OnClipping() {
    m_bClipping = static_cast<CButton*>(GetDlgItem(IDC_WS_CLIPPING))->GetCheck();
    if (!m_bClipping) return;
    m_bTracking = 1;
    static_cast<CButton*>(GetDlgItem(IDC_WS_TRACKING))->SetCheck(1);
}

void CWindowSettingDialog::OnTracking() {
    m_bTracking = static_cast<CButton*>(GetDlgItem(IDC_WS_TRACKING))->GetCheck();
    // While clipping is ticked, tracking cannot be cleared: the click is undone at once, which
    // keeps the rule that OnClipping sets up.
    if (!static_cast<CButton*>(GetDlgItem(IDC_WS_CLIPPING))->GetCheck()) return;
    m_bTracking = 1;
    static_cast<CButton*>(GetDlgItem(IDC_WS_TRACKING))->SetCheck(1);
}

void CWindowSettingDialog::OnSecurityChange() {
    const int entry = static_cast<CComboBox*>(GetDlgItem(IDC_WS_SECURITY))->GetCurSel();
    // The entry's index is the level itself, 0 for "Lowest" to 2 for "Highest".
    if (entry >= 0) m_nSecurity = entry;
}

void CWindowSettingDialog::OnUnderlayChange(UINT id) {
    // The three combo boxes have consecutive control ids, so the distance from the first one is
    // the underlay's index.
    const int k = int(id) - IDC_WS_UNDERLAY_FIRST;
    auto* combo = static_cast<CComboBox*>(GetDlgItem(int(id)));
    const int entry = combo->GetCurSel();
    if (k >= 0 && k < 3 && entry >= 0) m_nUnderlay[size_t(k)] = int(combo->GetItemData(entry));
}

void CWindowSettingDialog::OnFrameWidthChange() {
    const int entry = static_cast<CComboBox*>(GetDlgItem(IDC_WS_FRAME_WIDTH))->GetCurSel();
    // The reverse of the selection in OnInitDialog: entry 0 stores 0, and entry 3, shown as "8",
    // stores 4.
    if (entry >= 0) m_wFrameWidth = WORD(entry == 0 ? 0 : entry + 1);
}

// Repaints every box, not just the one whose colour changed, because the pattern sample is drawn
// with the background and pattern colours as well.
void CWindowSettingDialog::RepaintSwatches() {
    for (auto& box : m_boxes)
        if (box && box->IsWindow()) box->Invalidate();
}

void CWindowSettingDialog::PaintPattern(CDC& dc, int w, int h) {
    g_context.FillShapePattern(&dc, CRect(0, 0, w - 4, h - 4), m_byPattern, m_wBackColor, m_wPatternColor, 3, nullptr,
                               0);
}

void CWindowSettingDialog::OnFrameColorArrow() {
    ChooseFrameColor(m_wFrameColor, this);
    RepaintSwatches();
}

void CWindowSettingDialog::OnBackColorArrow() {
    g_context.ChooseColor(m_wBackColor);
    RepaintSwatches();
}

void CWindowSettingDialog::OnPatternArrow() {
    CPatternStyleDialog pattern(this);
    pattern.m_pattern = m_byPattern;
    pattern.m_fillColor = m_wBackColor;
    pattern.m_patternColor = m_wPatternColor;
    // The colours are handed over for display; the pattern alone is taken back, and only after OK.
    if (pattern.DoModal() == IDOK) m_byPattern = BYTE(pattern.m_pattern);
    RepaintSwatches();
}

void CWindowSettingDialog::OnPatternColorArrow() {
    g_context.ChooseColor(m_wPatternColor);
    RepaintSwatches();
}

void CWindowSettingDialog::OnFilled() {
    m_bFilled = BYTE(static_cast<CButton*>(GetDlgItem(IDC_WS_FILLED))->GetCheck() ? 1 : 0);
    // Pattern and pattern colour can be chosen for a filled background only, the same rule that
    // OnInitDialog applies at the start.
    GetDlgItem(IDC_WS_PATTERN_ARROW)->EnableWindow(m_bFilled != 0);
    GetDlgItem(IDC_WS_PATTERN_COLOR_ARROW)->EnableWindow(m_bFilled != 0);
}

// Reports the error and puts the focus on the offending field. OnOK returns through it, so the
// dialog stays open.
void CWindowSettingDialog::Refuse(int code, int id) {
    CErrorBox().Show(code, 0, CString());
    GetDlgItem(id)->SetFocus();
}

void CWindowSettingDialog::OnOK() {
    // A number typed and not yet left is checked as leaving the field would.
    if (GetDlgItem(IDC_WS_NUMBER)->IsWindowEnabled()) {
        CString text;
        GetDlgItem(IDC_WS_NUMBER)->GetWindowText(text);
        if (text != g_context.WindowNoToString(m_nWindowNo)) {
            const int before = m_nWindowNo;
            OnNumberKillFocus();
            // After a refusal the number is still the old one while the text differs from it. The
            // message has been shown by then, and the dialog stays open.
            if (m_nWindowNo == before && text != g_context.WindowNoToString(before)) return;
        }
    }
    if (!UpdateData(TRUE)) return;
    CKDDoc* doc = Doc();
    const int w = m_nEditedWindow;
    if (doc) doc->m_currentWindow = w;
    if (doc && w != kTaskButtonWindow && w >= 0 && w < kWindowCount) {
        // Object rectangles are in zoomed units, so the entered size is multiplied by the zoom for
        // comparison and the result is divided by it again. A zoom below 1 counts as 1, which also
        // rules out a division by zero.
        const int z = std::max(1, g_context.m_zoom);
        bool grown = false;
        for (POSITION pos = doc->m_windowObjects[size_t(w)].GetHeadPosition(); pos;) {
            const auto* object = static_cast<const CBaseObject*>(doc->m_windowObjects[size_t(w)].GetNext(pos));
            const CRect r = object->GetZoomedRect();
            // The window grows until it covers its objects, with two pixels to spare: at zoom 2 a
            // width of 100 is 200, an object ending at 260 exceeds it, and the width becomes 260 /
            // 2 + 2 = 132.
            if (z * m_nWindowWidth < r.right) m_nWindowWidth = r.right / z + 2, grown = true;
            if (z * m_nWindowHeight < r.bottom) m_nWindowHeight = r.bottom / z + 2, grown = true;
        }
        // Shows the enlarged size in the fields before the limits are tested, so that a refusal
        // refers to the numbers the user sees.
        if (grown) UpdateData(FALSE);
    }
    CSize panel(640, 480);
    if (doc) panel = PanelSize(*doc);
    // Size limits depend on the edited window: user windows run from 50 to the panel's size, the
    // task button and fast selection windows have their own ranges, and the other windows below 10
    // have none here.
    if (w > 9) {
        if (m_nWindowNo < kFirstUserWindow || m_nWindowNo >= kWindowCount) return Refuse(-50, IDC_WS_NUMBER);
        if (m_nWindowWidth < 50 || m_nWindowWidth > panel.cx) return Refuse(-51, IDC_WS_WIDTH);
        if (m_nWindowHeight < 50 || m_nWindowHeight > panel.cy) return Refuse(-51, IDC_WS_HEIGHT);
    } else if (w == kTaskButtonWindow) {
        if (m_nWindowWidth < 10 || m_nWindowWidth > 200) return Refuse(-52, IDC_WS_WIDTH);
        if (m_nWindowHeight < 10 || m_nWindowHeight > 100) return Refuse(-52, IDC_WS_HEIGHT);
    } else if (w == kFastSelectionWindow) {
        if (m_nWindowWidth < 10 || m_nWindowWidth > 200) return Refuse(-53, IDC_WS_WIDTH);
        if (m_nWindowHeight < 100 || m_nWindowHeight > panel.cy) return Refuse(-53, IDC_WS_HEIGHT);
    }
    EndDialog(IDOK);
}

// Edits one of the attribute objects kept in the task button window, where m_style tells the kinds
// apart. An object found there is edited in place; otherwise a prepared part is edited and added
// to the window after OK.
void CWindowSettingDialog::EditAttributeSheet(int kind) {
    CKDDoc* doc = Doc();
    if (!doc) return;
    const CString title = kind == 1 ? "Screen Attribute" : "Window Attribute";
    CPartObject* edited = nullptr;
    for (POSITION pos = doc->m_windowObjects[kTaskButtonWindow].GetHeadPosition(); pos && !edited;) {
        auto* object = static_cast<CBaseObject*>(doc->m_windowObjects[kTaskButtonWindow].GetNext(pos));
        if (object->m_type == hmi::kScreenAttributes && static_cast<CPartObject*>(object)->m_style == WORD(kind))
            edited = static_cast<CPartObject*>(object);
    }
    const bool isNew = edited == nullptr;
    // Stands in when the context has no template part. It is declared outside the block below so
    // that it outlives both the opener and the call that adds the object.
    CPartObject local;
    if (isNew) {
        edited = g_context.m_partTemplate ? g_context.m_partTemplate : &local;
        edited->m_type = hmi::kScreenAttributes;
        edited->m_style = WORD(kind);
        edited->m_stateCount = 1;
        edited->m_bitmapLib = 100;
        edited->m_bitmapNo = 0;
        edited->m_shapeLib = 100;
        edited->m_shapeNo = 0;
        const RECT area{0, 0, 640, 480};
        for (int s = 0; s < CBaseObject::kStates; ++s) {
            edited->SetStateText(kind == 1 ? "Arve" : "View", g_context.m_currentFontSize, s,
                                 g_context.m_currentLanguage, area, TRUE);
            edited->m_textColor[size_t(s)] = 211;
        }
        edited->m_hasText = 0;
    }
    {
        hmi::CPartSheetOpener opener(*doc, kTaskButtonWindow, *edited, hmi::PartSheetUse::kAttribute, title);
        if (opener.DoModal() == IDOK) {
            doc->m_currentTool = hmi::kScreenAttributes;
            opener.Store();
            if (isNew) {
                // AddNewObject is given no part, so the edited one is put in place as the template
                // for that call. The former pointer is restored right after, or the context could
                // be left pointing at the local part.
                CPartObject* saved = g_context.m_partTemplate;
                g_context.m_partTemplate = edited;
                doc->m_currentWindow = kTaskButtonWindow;
                doc->AddNewObject(0, 0, m_nWindowWidth, m_nWindowHeight, 0);
                g_context.m_partTemplate = saved;
            }
            doc->SetModifiedFlag(TRUE);
        }
    }
    // Done after Cancel too, so that no drawing tool stays chosen once the sheet is closed.
    doc->m_currentTool = 0;
}

// ---- Window Property -------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWindowPropertyDialog, CDialog)
ON_BN_CLICKED(IDC_WP_GRID_ARROW, OnGridColorArrow)
END_MESSAGE_MAP()

CWindowPropertyDialog::CWindowPropertyDialog(CWnd* pParent) : CDialog(IDD_WINDOW_PROPERTY, pParent) {}
CWindowPropertyDialog::~CWindowPropertyDialog() = default;

BOOL CWindowPropertyDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    m_swatch = std::make_unique<CPaintedBox>(
        [this](CDC& dc, int w, int h) { FillSwatch(dc, w, h, WORD(m_wGridColor)); });
    m_swatch->SubclassDlgItem(IDC_WP_GRID_SWATCH, this);
    // These three check boxes are set by hand here and read by hand in OnOK; the data exchange
    // handles the auto-save box only. A new box must follow one way or the other in both
    // directions.
    static_cast<CButton*>(GetDlgItem(IDC_WP_OBJECT_ID))->SetCheck(m_bShowObjectId ? 1 : 0);
    static_cast<CButton*>(GetDlgItem(IDC_WP_FUNCTION_KEYS))->SetCheck(m_bFunctionKeyShapes ? 1 : 0);
    static_cast<CButton*>(GetDlgItem(IDC_WP_JUMP))->SetCheck(m_bJumpToApplication ? 1 : 0);
    return TRUE;
}

void CWindowPropertyDialog::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_WP_AUTO_SAVE, m_bAutoSaveCompile); }

void CWindowPropertyDialog::OnGridColorArrow() {
    // ChooseColor changes a WORD in place, so the member goes through a local of that type.
    WORD color = WORD(m_wGridColor);
    g_context.ChooseColor(color);
    m_wGridColor = color;
    if (m_swatch && m_swatch->IsWindow()) m_swatch->Invalidate();
}

void CWindowPropertyDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_bShowObjectId = static_cast<CButton*>(GetDlgItem(IDC_WP_OBJECT_ID))->GetCheck();
    m_bFunctionKeyShapes = static_cast<CButton*>(GetDlgItem(IDC_WP_FUNCTION_KEYS))->GetCheck();
    m_bJumpToApplication = static_cast<CButton*>(GetDlgItem(IDC_WP_JUMP))->GetCheck();
    EndDialog(IDOK);
}

// ---- Open Window -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(COpenWindowDialog, CDialog)
ON_LBN_SELCHANGE(IDC_OW_LIST, UpdateButtons)
ON_LBN_DBLCLK(IDC_OW_LIST, OnListDoubleClick)
ON_BN_CLICKED(IDC_OW_NEW, OnNewWindow)
ON_BN_CLICKED(IDC_OW_SETTING, OnSetting)
ON_BN_CLICKED(IDC_OW_DELETE, OnDelete)
ON_BN_CLICKED(IDC_OW_TASK_BUTTON, OnTaskButton)
END_MESSAGE_MAP()

COpenWindowDialog::COpenWindowDialog(CWnd* pParent) : CDialog(IDD_OPEN_WINDOW, pParent) {}

namespace {
CListBox* List(const CDialog& d) { return static_cast<CListBox*>(d.GetDlgItem(IDC_OW_LIST)); }
}  // namespace

BOOL COpenWindowDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The three tabs of a row divide it into open mark, number, name and size.
    const int stops[] = {8, 36, 140};
    List(*this)->SetTabStops(3, stops);
    FillList();
    List(*this)->SetCurSel(0);
    // Called directly because SetCurSel sends no selection message, so the message map would not
    // run it.
    UpdateButtons();
    return TRUE;
}

// Adds rows in rising window order. ItemToWindowNo counts through the same windows in the same
// order, so a change to the filter or the order must be made in both.
void COpenWindowDialog::FillList() {
    CListBox* list = List(*this);
    list->ResetContent();
    CKDDoc* doc = Doc();
    if (!doc) return;
    for (int i = 0; i < kWindowCount; ++i) {
        if (!IsListed(i) || !doc->WindowExists(i)) continue;
        const CString mark = doc->IsWindowOpen(i) ? " *" : "  ";
        const SIZE s = doc->GetWindowSize(i);
        const CString size = CEditorContext::IntToString(s.cx) + "," + CEditorContext::IntToString(s.cy);
        // The two special windows have fixed names and leave the number column empty, hence the
        // double tab.
        if (i == kFastSelectionWindow) list->AddString(mark + "\t\tFast Selection" + "\t" + size);
        else if (i == kCommonWindow) list->AddString(mark + "\t\tCommon Window" + "\t" + size);
        else list->AddString(mark + "\t" + g_context.WindowNoToString(i) + "\t" + doc->GetWindowName(i) + "\t" + size);
    }
}

// Finds the window of row r by counting existing listed windows: with 4, 10 and 12 in the project,
// row 1 is reached at a count of 2 and gives 10. The result kWindowCount means that there is no
// such row or no document.
int COpenWindowDialog::ItemToWindowNo(int r) const {
    CKDDoc* doc = Doc();
    if (!doc || r < 0) return kWindowCount;
    int count = 0;
    for (int i = kFastSelectionWindow; i < kWindowCount; ++i) {
        if (!IsListed(i) || !doc->WindowExists(i)) continue;
        if (++count == r + 1) return i;
    }
    return kWindowCount;
}

void COpenWindowDialog::UpdateButtons() {
    CKDDoc* doc = Doc();
    CListBox* list = List(*this);
    const int row = list->GetCurSel();
    const int w = ItemToWindowNo(row);
    const bool open = doc && w < kWindowCount && doc->IsWindowOpen(w);
    // Delete needs a selected window that is not open and at least one further row, so the last
    // window listed is not offered for deletion. OK is hidden for an open window only.
    const bool both = row >= 0 && list->GetCount() >= 2 && !open;
    GetDlgItem(IDC_OW_DELETE)->ShowWindow(both ? SW_SHOW : SW_HIDE);
    GetDlgItem(IDOK)->ShowWindow(both || !open ? SW_SHOW : SW_HIDE);
}

void COpenWindowDialog::OnListDoubleClick() {
    m_nChosenWindow = WORD(ItemToWindowNo(List(*this)->GetCurSel()));
    EndDialog(IDOK);
}

void COpenWindowDialog::OnOK() {
    const int row = List(*this)->GetCurSel();
    if (row < 0) return;
    m_nChosenWindow = WORD(ItemToWindowNo(row));
    // A row without a window ends the dialog as Cancel, and RunOpenWindowDialog then returns -1.
    EndDialog(m_nChosenWindow >= kWindowCount ? IDCANCEL : IDOK);
}

void COpenWindowDialog::OnNewWindow() {
    CSelectWindowStyleDialog style(this);
    if (style.DoModal() != IDOK) return;
    int n = 0;
    CString name;
    // The chosen style is passed on as the kind for mode 0. When creation fails or is cancelled,
    // list and tree stay as they are.
    if (!CreateNewWindow(0, style.m_nWindowKind, &n, name)) return;
    FillList();
    List(*this)->SetCurSel(0);
    CKDDoc* doc = Doc();
    const int first = ItemToWindowNo(0);
    GetDlgItem(IDC_OW_DELETE)->ShowWindow(doc && first < kWindowCount && !doc->IsWindowOpen(first) ? SW_SHOW : SW_HIDE);
    // A new window is not open yet, so its tree text starts with a space in place of the star.
    SetTreeText(n, " " + g_context.WindowNoToString(n) + ": " + name);
}

void COpenWindowDialog::OnSetting() {
    const int row = List(*this)->GetCurSel();
    if (row < 0) return;
    m_bEditedOpen = EditWindowSettings(ItemToWindowNo(row));
    // Name and size may have changed, so the rows are built again. The number is fixed while
    // editing, so the same row is still the same window.
    FillList();
    List(*this)->SetCurSel(row);
    if (m_bEditedOpen && Host().activeView)
        if (CKDView* view = Host().activeView()) view->UpdateWindowTitles();
}

void COpenWindowDialog::OnDelete() {
    CKDDoc* doc = Doc();
    CListBox* list = List(*this);
    const int row = list->GetCurSel();
    if (!doc || row < 0) return;
    const int w = ItemToWindowNo(row);
    // An open window is not deleted, whatever state the button is in.
    if (w >= kWindowCount || doc->IsWindowOpen(w)) return;
    const CString shown = g_context.WindowNoToString(w);
    if (CErrorBox().Show(-54, 4, shown) != IDYES) return;
    doc->DeleteWindow(w);
    // Removed together with the window, because row numbers are translated by counting the windows
    // that exist.
    list->DeleteString(UINT(row));
    // The next window moves up into the selected row. After the last row is deleted the one before
    // it is selected, and with an empty list the index is -1, which selects nothing.
    list->SetCurSel(std::min(row, list->GetCount() - 1));
    UpdateButtons();
    // The tree item stays and goes back to the bare number, without a name.
    SetTreeText(w, " " + shown);
    hmi::RefreshWindowItems(w, 0);
}

void COpenWindowDialog::OnTaskButton() {
    CKDDoc* doc = Doc();
    if (!doc) return;
    // The task button window is created on first use, before the dialog, since EditWindowSettings
    // reads name, size and attributes from the document. It stays with these defaults if the
    // dialog is cancelled.
    if (!doc->WindowExists(kTaskButtonWindow)) {
        doc->SetWindowExists(kTaskButtonWindow, 1);
        doc->SetWindowName(kTaskButtonWindow, "Task Button");
        const CSize size = doc->m_modelCode <= 2 ? CSize(100, 30) : CSize(70, 26);
        doc->SetWindowSize(kTaskButtonWindow, size.cx, size.cy);
        doc->m_windowObjects[kTaskButtonWindow].AddTail(NewAttributeObject(127, 2));
    }
    m_bEditedOpen = EditWindowSettings(kTaskButtonWindow);
}

// ---- Select Window Style ------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSelectWindowStyleDialog, CDialog)
ON_BN_CLICKED(IDC_SWS_BASE, OnBase)
ON_BN_CLICKED(IDC_SWS_FAST, OnFast)
ON_BN_CLICKED(IDC_SWS_COMMON, OnCommon)
END_MESSAGE_MAP()

CSelectWindowStyleDialog::CSelectWindowStyleDialog(CWnd* pParent) : CDialog(IDD_SELECT_WINDOW_STYLE, pParent) {}

BOOL CSelectWindowStyleDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CKDDoc* doc = Doc();
    // A project has one window of each special kind, so a kind that exists already cannot be
    // chosen, nor can either without a document.
    GetDlgItem(IDC_SWS_FAST)->EnableWindow(doc && !doc->WindowExists(kFastSelectionWindow));
    GetDlgItem(IDC_SWS_COMMON)->EnableWindow(doc && !doc->WindowExists(kCommonWindow));
    return TRUE;
}

// The kind ends up as the value of CreateNewWindow in mode 0, where 1 is fast selection and 2 the
// common window.
void CSelectWindowStyleDialog::Choose(BYTE kind) {
    m_nWindowKind = kind;
    EndDialog(IDOK);
}
