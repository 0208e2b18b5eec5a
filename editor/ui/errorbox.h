// The editor's one message box for message codes: the text comes from the
// message builder, the kind chooses the box (3 Yes/No/Cancel question, 4
// Yes/No question, 16 error, any other a warning), and the overwrite question
// -48 asked as kind 4 is the confirmation dialog with "Yes to all" and "No to
// all" for questions asked about many files in a row.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CErrorBox {
public:
    // Confirmation answers of message -48 with kind 4.
    enum ConfirmAnswer : BYTE { kNo = 0, kNoToAll = 1, kOk = 2, kYesToAll = 3 };

    CErrorBox() = default;
    virtual ~CErrorBox() = default;

    // The button pressed (IDYES, IDNO, IDCANCEL; a ConfirmAnswer for the
    // confirmation; 0 for the error and warning boxes), low byte only.
    BYTE Show(int code, int kind, const CString& text);
    // The same box for a message already built (code chooses only the
    // confirmation dialog).
    BYTE ShowText(int code, int kind, const CString& message);
};

// The confirmation dialog: the message in a read-only edit and the buttons
// OK, No, Yes to all, No to all. Every button ends the dialog through OK;
// the caller reads m_answer.
class CConfirmDialog : public CDialog {
public:
    explicit CConfirmDialog(CWnd* pParent = nullptr);

    void SetMessage(const CString& text) { m_message = text; }

    BYTE m_answer = 255;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnYesToAll();
    void OnNoToAll();
    DECLARE_MESSAGE_MAP()

private:
    void Answer(BYTE answer);

    CString m_message;
};
