/*
 * Moves an event display's settings between a part and the controls of a dialog page. Load unpacks
 * the packed words into one member per box, DoDataExchange carries these to and from the controls,
 * and Store packs them again. The click handlers change controls only, keeping conflicting boxes
 * apart, and the members catch up at the next exchange. The two combo boxes stay outside
 * DoDataExchange and update their members from their own handlers.
 */
#include "editor/sheets/eventdisplaypage.h"

#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

BEGIN_MESSAGE_MAP(CSetObjectEventDisplay, CObjectPage)
ON_CBN_SELCHANGE(IDC_EVENT_TEXT_SPACE, OnTextSpace)
ON_CBN_SELCHANGE(IDC_EVENT_ACK_STYLE, OnAckStyle)
ON_BN_CLICKED(IDC_EVENT_EXTENDED_TIME, OnExtendedTime)
ON_BN_CLICKED(IDC_EVENT_SHORT_TIME, OnShortTime)
ON_BN_CLICKED(IDC_EVENT_TRIGGER_DATE, OnTriggerDate)
ON_BN_CLICKED(IDC_EVENT_EXTENDED_DATE, OnExtendedDate)
END_MESSAGE_MAP()

namespace {
// Row n belongs to m_colors[n] and to text colour n of the part, so the rows must keep the order
// of the colours.
constexpr int kSwatches[CSetObjectEventDisplay::kColors][2] = {{IDC_EVENT_ACK_SWATCH, IDC_EVENT_ACK_ARROW},
                                                               {IDC_EVENT_RETURN_SWATCH, IDC_EVENT_RETURN_ARROW},
                                                               {IDC_EVENT_SELECT_SWATCH, IDC_EVENT_SELECT_ARROW}};
// The bits of the style word and the key-action word.
constexpr WORD kAnyTime = 1, kSequence = 2, kTriggerTime = 16, kAckTime = 32, kReturnTime = 64, kShortTime = 128;
constexpr BYTE kDoubleClick = 1, kTriggerDate = 2, kExtendedDate = 4;
}  // namespace

CSetObjectEventDisplay::CSetObjectEventDisplay() : CObjectPage(IDD_OBJ_EVENT_DISPLAY) {
    Bind(m_nLines, &CPartObject::m_paramA);
    Bind(m_nChars, &CPartObject::m_paramB);
    Bind(m_nTextSpace, &CPartObject::m_option);
    for (int n = 0; n < kColors; ++n) AddColorSwatch(kSwatches[n][0], kSwatches[n][1], m_colors[size_t(n)]);
}

void CSetObjectEventDisplay::Load(CPartObject& part, const hmi::PageContext& context) {
    CObjectPage::Load(part, context);
    // The mask leaves 0 or 1, which is already the index in the style list. A key-action word of 7
    // gives double click with both date boxes set.
    m_nAckStyle = part.m_keyFunction & kDoubleClick;
    for (int n = 0; n < kColors; ++n) m_colors[size_t(n)] = part.GetTextColor(n);
    const WORD style = part.m_style;
    m_bSequence = (style & kSequence) != 0;
    m_bTriggerTime = (style & kTriggerTime) != 0;
    m_bAckTime = (style & kAckTime) != 0;
    m_bReturnTime = (style & kReturnTime) != 0;
    // Style 1 means extended time, 129 (1 + 128) short time, and 128 alone sets neither box.
    m_bExtendedTime = (style & kAnyTime) && !(style & kShortTime);
    m_bShortTime = (style & kAnyTime) && (style & kShortTime);
    m_bTriggerDate = (part.m_keyFunction & kTriggerDate) != 0;
    m_bExtendedDate = (part.m_keyFunction & kExtendedDate) != 0;
}

void CSetObjectEventDisplay::Store(CPartObject& part, const hmi::PageContext& context) const {
    CObjectPage::Store(part, context);
    for (int n = 0; n < kColors; ++n) part.SetTextColor(m_colors[size_t(n)], n);
    // Bits without a box here are dropped. Sequence, trigger time and short time together give 2 +
    // 16 + 1 + 128 = 147.
    part.m_style = WORD(((m_bExtendedTime || m_bShortTime) ? kAnyTime : 0) | (m_bSequence ? kSequence : 0) |
                        (m_bTriggerTime ? kTriggerTime : 0) | (m_bAckTime ? kAckTime : 0) |
                        (m_bReturnTime ? kReturnTime : 0) | (m_bShortTime ? kShortTime : 0));
    part.m_keyFunction = BYTE((m_nAckStyle ? kDoubleClick : 0) | (m_bTriggerDate ? kTriggerDate : 0) |
                              (m_bExtendedDate ? kExtendedDate : 0));
}

void CSetObjectEventDisplay::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    ExchangeInt(pDX, IDC_EVENT_LINES, m_nLines, 1, 60);
    ExchangeInt(pDX, IDC_EVENT_CHARS, m_nChars, 1, 80);
    DDX_Check(pDX, IDC_EVENT_SEQUENCE, m_bSequence);
    DDX_Check(pDX, IDC_EVENT_TRIGGER_TIME, m_bTriggerTime);
    DDX_Check(pDX, IDC_EVENT_ACK_TIME, m_bAckTime);
    DDX_Check(pDX, IDC_EVENT_RETURN_TIME, m_bReturnTime);
    DDX_Check(pDX, IDC_EVENT_EXTENDED_TIME, m_bExtendedTime);
    DDX_Check(pDX, IDC_EVENT_SHORT_TIME, m_bShortTime);
    DDX_Check(pDX, IDC_EVENT_TRIGGER_DATE, m_bTriggerDate);
    DDX_Check(pDX, IDC_EVENT_EXTENDED_DATE, m_bExtendedDate);
}

BOOL CSetObjectEventDisplay::OnInitDialog() {
    // Each entry reads the same as its index, so the index serves as the spacing itself. Both
    // lists are filled before the base class initialises the page.
    m_nTextSpace = FillCombo(IDC_EVENT_TEXT_SPACE, {"0", "1", "2", "3", "4", "5"}, m_nTextSpace);
    m_nAckStyle = FillCombo(IDC_EVENT_ACK_STYLE, {"Click", "Double click"}, m_nAckStyle);
    return CObjectPage::OnInitDialog();
}

void CSetObjectEventDisplay::OnTextSpace() { TakeSelection(IDC_EVENT_TEXT_SPACE, m_nTextSpace); }
void CSetObjectEventDisplay::OnAckStyle() { TakeSelection(IDC_EVENT_ACK_STYLE, m_nAckStyle); }

// Checking one time format clears the other. Unchecking does nothing more, so both may be off, and
// Store then leaves bits 0 and 7 clear.
void CSetObjectEventDisplay::OnExtendedTime() {
    if (IsChecked(IDC_EVENT_EXTENDED_TIME) && IsChecked(IDC_EVENT_SHORT_TIME)) SetCheck(IDC_EVENT_SHORT_TIME, false);
}

void CSetObjectEventDisplay::OnShortTime() {
    if (IsChecked(IDC_EVENT_SHORT_TIME) && IsChecked(IDC_EVENT_EXTENDED_TIME)) SetCheck(IDC_EVENT_EXTENDED_TIME, false);
}

// The extended date depends on the trigger date: clearing the trigger date clears both, and
// OnExtendedDate checks the trigger date along with its own box. A click on either box thus ends
// in bits 0, 2 or 6.
void CSetObjectEventDisplay::OnTriggerDate() {
    if (!IsChecked(IDC_EVENT_TRIGGER_DATE) && IsChecked(IDC_EVENT_EXTENDED_DATE)) SetCheck(IDC_EVENT_EXTENDED_DATE, false);
}

void CSetObjectEventDisplay::OnExtendedDate() {
    if (IsChecked(IDC_EVENT_EXTENDED_DATE) && !IsChecked(IDC_EVENT_TRIGGER_DATE)) SetCheck(IDC_EVENT_TRIGGER_DATE, true);
}
