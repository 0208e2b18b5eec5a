/*
 * Shows a coded message in the box its kind asks for and reduces the answer to one byte. Show
 * builds the text and passes it to ShowText, which picks a system message box or CConfirmDialog.
 * In that dialog each button handler goes through Answer, which stores the result for the caller
 * to read.
 */
#include "editor/ui/errorbox.h"

#include "editor/model/messagebuilder.h"
#include "editor/ui/compressids.h"
#include "platform/ui/messagebox.h"

namespace {
constexpr int kReplaceFileQuestion = -48;
constexpr LPCTSTR kQuestionCaption = "Kaldor";
constexpr LPCTSTR kErrorCaption = "Fatal Error";
constexpr LPCTSTR kWarningCaption = "Error";
}  // namespace

BYTE CErrorBox::Show(int code, int kind, const CString& text) {
    return ShowText(code, kind, CMessageBuilder().BuildMessage(code, text));
}

BYTE CErrorBox::ShowText(int code, int kind, const CString& message) {
    switch (kind) {
    case 3:
        return BYTE(hmi::ui::ShowMessageBox(nullptr, message, kQuestionCaption, MB_YESNOCANCEL | MB_ICONQUESTION));
    case 4:
        // The answers here are ConfirmAnswer values, not button ids: 2 means OK from this dialog
        // but Cancel (IDCANCEL) from a kind 3 question.
        if (code == kReplaceFileQuestion) {
            CConfirmDialog dialog;
            dialog.SetMessage(message);
            dialog.DoModal();
            return dialog.m_answer;
        }
        return BYTE(hmi::ui::ShowMessageBox(nullptr, message, kQuestionCaption, MB_YESNO | MB_ICONQUESTION));
    case 16:
        hmi::ui::ShowMessageBox(nullptr, message, kErrorCaption, MB_OK | MB_ICONERROR);
        return 0;
    default:
        hmi::ui::ShowMessageBox(nullptr, message, kWarningCaption, MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
}

BEGIN_MESSAGE_MAP(CConfirmDialog, CDialog)
ON_BN_CLICKED(IDC_CONFIRM_YES_TO_ALL, OnYesToAll)
ON_BN_CLICKED(IDC_CONFIRM_NO_TO_ALL, OnNoToAll)
END_MESSAGE_MAP()

CConfirmDialog::CConfirmDialog(CWnd* pParent) : CDialog(IDD_CONFIRM, pParent) {}

BOOL CConfirmDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // The text is copied once, when the dialog opens, so SetMessage has to come before DoModal.
    SetDlgItemText(IDC_CONFIRM_TEXT, m_message);
    return TRUE;
}

void CConfirmDialog::Answer(BYTE answer) {
    m_answer = answer;
    // The base version is named explicitly, since the overridden OnOK calls Answer and would
    // recurse without end.
    CDialog::OnOK();
}

void CConfirmDialog::OnOK() { Answer(CErrorBox::kOk); }
// "No" is the Cancel button, so Esc and the close box answer No too.
void CConfirmDialog::OnCancel() { Answer(CErrorBox::kNo); }
void CConfirmDialog::OnYesToAll() { Answer(CErrorBox::kYesToAll); }
void CConfirmDialog::OnNoToAll() { Answer(CErrorBox::kNoToAll); }
