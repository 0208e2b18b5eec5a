/*
 * Sets what a touch on a function key does, chosen from one group of radio buttons and held as an
 * action plus a key code. Load turns the part's fields into page members and ButtonOfAction finds
 * the button for them; a click goes the other way through ActionOf. ShowActionControls then shows
 * or enables the fields that the action uses. The part's key code can be a key, a print mode or a
 * board operation, and its window number can be a board value, so Load and Store both branch on
 * the action.
 */
#include "editor/sheets/functionkeypage.h"

#include "editor/document/kddoc.h"
#include "editor/libdialogs/smalldialogs.h"
#include "editor/model/partobject.h"
#include "editor/sheets/drawattributes.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"

using namespace hmi;

// The range entry, the scan in ButtonOfAction and the index given to CheckRadio need the button
// ids to run on without gaps from IDC_FKEY_CHANGE_WINDOW to IDC_FKEY_BOARD.
BEGIN_MESSAGE_MAP(CSetObjectFunctionKey, CObjectPage)
ON_COMMAND_RANGE(IDC_FKEY_CHANGE_WINDOW, IDC_FKEY_BOARD, OnActionButton)
ON_EN_KILLFOCUS(IDC_FKEY_CHAR, OnCharKillFocus)
ON_BN_CLICKED(IDC_FKEY_PRINT_ATTRIBUTES, OnPrintAttributes)
ON_CBN_SELCHANGE(IDC_FKEY_BOARD_OP, OnBoardOp)
ON_BN_CLICKED(IDC_FKEY_BOARD_ATTRIBUTES, OnBoardAttributes)
END_MESSAGE_MAP()

namespace {
// The keypad keys and their buttons.
struct KeypadKey {
    UINT id;
    BYTE code;
};
constexpr KeypadKey kKeypad[] = {
    {IDC_FKEY_ENT, 13}, {IDC_FKEY_BS, 28}, {IDC_FKEY_CLR, 29}, {IDC_FKEY_ESC, 31}};

// No action uses both window edits. Load, Store and ShowActionControls rely on this pair of tests
// to pick the edit that holds the number.
bool UsesWindow1(BYTE action) {
    return action == CSetObjectFunctionKey::kChangeWindow || action == CSetObjectFunctionKey::kCommonWindow;
}
bool UsesWindow2(BYTE action) {
    return action == CSetObjectFunctionKey::kPopup || action == CSetObjectFunctionKey::kJogWindow;
}
}  // namespace

CSetObjectFunctionKey::CSetObjectFunctionKey() : CObjectPage(IDD_OBJ_FUNCTION_KEY) {
    Bind(m_strDescription, &CPartObject::m_description);
}

void CSetObjectFunctionKey::Load(CPartObject& part, const PageContext& context) {
    CObjectPage::Load(part, context);
    // Any setting other than 1 counts as 10. This has to be known before FirstWindow is called
    // below.
    m_nNumbering = context.doc.m_windowNumbering == 1 ? 1 : 10;
    m_nAction = part.m_keyFunction;
    m_nKeyCode = part.m_keyCode;
    m_nPrintMode = m_nAction == kHardCopy ? part.m_keyCode : 0;
    m_nBoardOp = m_nAction == kMessageBoard ? part.m_keyCode : 0;
    m_nBoardValue = m_nAction == kMessageBoard ? part.m_windowNo : 0;
    // Reads m_nAction and m_nKeyCode, so both must be set by now; the character below depends on
    // the button in turn.
    m_nButton = ButtonOfAction();
    // The character edit shows a character key's own character only.
    m_strChar = m_nButton == IDC_FKEY_ASCII ? CString(char(m_nKeyCode), 1) : CString("a");
    // With numbering 1, stored window 10 is shown as 1 and 1999 as 1990. With numbering 10 the
    // number stays as it is.
    const int shown = int(part.m_windowNo) - (m_nNumbering == 1 ? kFirstUserWindow - 1 : 0);
    m_nWindowNo1 = UsesWindow1(m_nAction) ? shown : FirstWindow();
    m_nWindowNo2 = UsesWindow2(m_nAction) ? shown : FirstWindow();
}

void CSetObjectFunctionKey::Store(CPartObject& part, const PageContext& context) const {
    CObjectPage::Store(part, context);
    part.m_keyFunction = m_nAction;
    part.m_keyCode = m_nKeyCode;
    // The character in the edit takes precedence over m_nKeyCode; an empty edit leaves the code as
    // it was.
    if (m_nButton == IDC_FKEY_ASCII && !m_strChar.IsEmpty()) part.m_keyCode = BYTE(m_strChar[0]);
    if (m_nAction == kHardCopy) {
        part.m_keyCode = m_nPrintMode;
    } else if (m_nAction == kMessageBoard) {
        // For a board operation the window field holds the board value, so the return keeps the
        // numbering offset from being added to it.
        part.m_keyCode = BYTE(m_nBoardOp);
        part.m_windowNo = WORD(m_nBoardValue);
        return;
    }
    // An action that uses neither window stores the second edit's number.
    const int shown = UsesWindow1(m_nAction) ? m_nWindowNo1 : m_nWindowNo2;
    part.m_windowNo = WORD(shown + (m_nNumbering == 1 ? kFirstUserWindow - 1 : 0));
}

void CSetObjectFunctionKey::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FKEY_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_FKEY_CHAR, m_strChar);
    DDV_MaxChars(pDX, m_strChar, 1);
    ExchangeInt(pDX, IDC_FKEY_WINDOW1, m_nWindowNo1, FirstWindow(), LastWindow());
    ExchangeInt(pDX, IDC_FKEY_WINDOW2, m_nWindowNo2, FirstWindow(), LastWindow());
}

BYTE CSetObjectFunctionKey::ActionOf(UINT id) {
    switch (id) {
    case IDC_FKEY_CHANGE_WINDOW: return kChangeWindow;
    case IDC_FKEY_WINDOW_BAR: return kWindowBar;
    case IDC_FKEY_MINIMIZE: return kMinimize;
    case IDC_FKEY_RETURN: return kReturn;
    case IDC_FKEY_POPUP: return kPopup;
    case IDC_FKEY_CLOSE: return kClose;
    case IDC_FKEY_JOG: return kJogWindow;
    case IDC_FKEY_COMMON: return kCommonWindow;
    case IDC_FKEY_HARD_COPY: return kHardCopy;
    case IDC_FKEY_BOARD: return kMessageBoard;
    // The keypad buttons and the character button share this action; only the key code tells them
    // apart.
    default: return kKey;
    }
}

// Inverse of ActionOf, with the key code as a second input. For kKey, code 28 finds the BS button,
// while 65 is not in the keypad table and so means the character button.
UINT CSetObjectFunctionKey::ButtonOfAction() const {
    if (m_nAction == kKey) {
        for (const KeypadKey& key : kKeypad)
            if (key.code == m_nKeyCode) return key.id;
        return IDC_FKEY_ASCII;
    }
    for (UINT id = IDC_FKEY_CHANGE_WINDOW; id <= IDC_FKEY_BOARD; ++id)
        if (ActionOf(id) == m_nAction) return id;
    return IDC_FKEY_CHANGE_WINDOW;
}

BOOL CSetObjectFunctionKey::OnInitDialog() {
    CObjectPage::OnInitDialog();
    // An action past the last known one becomes a window change. This comes before ButtonOfAction
    // so that action and button agree.
    if (m_nAction > kMessageBoard) m_nAction = kChangeWindow;
    m_nButton = ButtonOfAction();
    if (!UsesWindow1(m_nAction) && !UsesWindow2(m_nAction)) m_nWindowNo1 = m_nWindowNo2 = FirstWindow();
    if (m_nBoardOp < 0 || m_nBoardOp >= kBoardOps) m_nBoardOp = 0;
    FillCombo(IDC_FKEY_BOARD_OP, {"Set operation mode", "Set pen style", "Set pen color", "Clear board"},
              m_nBoardOp);
    CheckRadio(IDC_FKEY_CHANGE_WINDOW, IDC_FKEY_BOARD, int(m_nButton - IDC_FKEY_CHANGE_WINDOW));
    ShowActionControls();
    // Brings the members corrected above into the controls, as the base class has already run.
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectFunctionKey::ShowActionControls() {
    // Tests the button, not the action, because keypad keys have the action kKey too but need no
    // character.
    Show({IDC_FKEY_CHAR_LABEL, IDC_FKEY_CHAR}, m_nButton == IDC_FKEY_ASCII);
    Show({IDC_FKEY_WINDOW1_LABEL, IDC_FKEY_WINDOW1}, UsesWindow1(m_nAction));
    Show({IDC_FKEY_WINDOW2_LABEL, IDC_FKEY_WINDOW2}, UsesWindow2(m_nAction));
    Enable(IDC_FKEY_PRINT_ATTRIBUTES, m_nAction == kHardCopy);
    Enable(IDC_FKEY_BOARD_OP, m_nAction == kMessageBoard);
    Enable(IDC_FKEY_BOARD_ATTRIBUTES, m_nAction == kMessageBoard && m_nBoardOp != kClearBoard);
}

void CSetObjectFunctionKey::OnActionButton(UINT id) {
    // A window number the user typed outside the range becomes the first.
    CString text;
    // Both edits are read directly, without the checks of DoDataExchange, and before
    // UpdateData(FALSE) below would overwrite what was typed.
    for (int* window : {&m_nWindowNo1, &m_nWindowNo2}) {
        GetDlgItem(window == &m_nWindowNo1 ? IDC_FKEY_WINDOW1 : IDC_FKEY_WINDOW2)->GetWindowText(text);
        long long value = 0;
        *window = hmi::ui::ParseInteger(text, true, value) && value >= FirstWindow() && value <= LastWindow()
                      ? int(value)
                      : FirstWindow();
    }
    GetDlgItem(IDC_FKEY_DESCRIPTION)->GetWindowText(m_strDescription);
    GetDlgItem(IDC_FKEY_CHAR)->GetWindowText(m_strChar);
    m_nAction = ActionOf(id);
    m_nButton = id;
    // Only a keypad button sets its code here. The other actions keep the previous key code.
    for (const KeypadKey& key : kKeypad)
        if (key.id == id) m_nKeyCode = key.code;
    if (id == IDC_FKEY_ASCII && !m_strChar.IsEmpty()) m_nKeyCode = BYTE(m_strChar[0]);
    CheckRadio(IDC_FKEY_CHANGE_WINDOW, IDC_FKEY_BOARD, int(id - IDC_FKEY_CHANGE_WINDOW));
    UpdateData(FALSE);
    ShowActionControls();
}

void CSetObjectFunctionKey::OnCharKillFocus() {
    // The edit's character is the key code only while the character button is checked.
    if (!IsChecked(IDC_FKEY_ASCII)) return;
    GetDlgItem(IDC_FKEY_CHAR)->GetWindowText(m_strChar);
    if (!m_strChar.IsEmpty()) m_nKeyCode = BYTE(m_strChar[0]);
}

void CSetObjectFunctionKey::OnPrintAttributes() {
    CPrintAttributesDialog dialog(this);
    dialog.m_printMode = m_nPrintMode;
    if (dialog.DoModal() == IDOK) m_nPrintMode = BYTE(dialog.m_printMode);
}

// Resets a value that the operation cannot take. Pen colour 200 becomes 0 on a change to pen
// style, whose highest value is 2; clearing the board allows only 0.
void CSetObjectFunctionKey::CheckBoardValue() {
    int last = 0;
    switch (m_nBoardOp) {
    case kOperationMode: case kPenStyle: last = 2; break;
    case kPenColor: last = 255; break;
    default: last = 0;
    }
    if (m_nBoardValue < 0 || m_nBoardValue > last) m_nBoardValue = 0;
}

void CSetObjectFunctionKey::OnBoardOp() {
    const int selected = Combo(IDC_FKEY_BOARD_OP).GetCurSel();
    if (selected < 0) return;
    m_nBoardOp = selected;
    // Must follow the assignment above, since the limit depends on the new operation.
    CheckBoardValue();
    Enable(IDC_FKEY_BOARD_ATTRIBUTES, m_nBoardOp != kClearBoard);
}

void CSetObjectFunctionKey::OnBoardAttributes() {
    if (m_nBoardOp == kClearBoard) return;
    // The board operations map onto the dialog's kinds in order: operation
    // mode, line width, pen colour.
    CDrawAttributesDialog dialog(this);
    dialog.m_nKind = m_nBoardOp;
    dialog.m_nValue = m_nBoardValue;
    if (dialog.DoModal() != IDOK) return;
    m_nBoardValue = dialog.m_nValue;
    CheckBoardValue();
}
