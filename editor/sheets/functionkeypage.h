// The "General" page of a function key: what a touch does (a keypad key or
// a character to the active input, a window change, popup or close, the
// window bar, a hard copy, or a message-board operation).
#pragma once

#include "editor/sheets/partpage.h"

class CSetObjectFunctionKey : public CObjectPage {
public:
    CSetObjectFunctionKey();

    enum Action : BYTE {
        kChangeWindow, kKey, kWindowBar, kMinimize, kReturn, kPopup, kClose, kJogWindow, kCommonWindow,
        kHardCopy, kMessageBoard,
    };
    enum BoardOp { kOperationMode, kPenStyle, kPenColor, kClearBoard, kBoardOps };

    // The window edits show the window in the project's numbering; back it
    // is the stored number again.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nAction = 0;
    BYTE m_nKeyCode = 13;
    BYTE m_nPrintMode = 0;
    int m_nBoardOp = 0;
    int m_nBoardValue = 0;
    CString m_strDescription;
    CString m_strChar = "a";
    int m_nWindowNo1 = 10;      // "Window no. :", actions 0 and 8
    int m_nWindowNo2 = 10;      // "Window No. :", actions 5 and 7
    // The checked action button: it decides what the page shows and what
    // goes back (a keypad key's code, or the character's for "[ASCII]").
    UINT m_nButton = 0;
    // The project's numbering: 1 (shown as stored - 9) or 10.
    WORD m_nNumbering = 10;

    // The user windows in the project's numbering.
    int FirstWindow() const { return m_nNumbering == 1 ? 1 : 10; }
    int LastWindow() const { return FirstWindow() + kLastUserWindow - kFirstUserWindow; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnActionButton(UINT id);
    void OnCharKillFocus();
    void OnPrintAttributes();
    void OnBoardOp();
    void OnBoardAttributes();
    DECLARE_MESSAGE_MAP()

private:
    static constexpr int kFirstUserWindow = 10, kLastUserWindow = 1999;
    // The action of an action button, and the button of the stored action
    // and key code.
    static BYTE ActionOf(UINT id);
    UINT ButtonOfAction() const;
    void ShowActionControls();
    // The board value within the range of the operation (else 0).
    void CheckBoardValue();
};
