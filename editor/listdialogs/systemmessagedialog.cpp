/*
 * Edits three texts in a modal dialog and carries them between the system message objects and that
 * dialog. The controls work on a second set of texts, which replaces the caller's set only when
 * none is empty, so a refused OK or a cancel changes nothing. EditSystemMessages reads and writes
 * with the same walk over the window's objects, so the n-th text returns to the n-th object.
 */
#include "editor/listdialogs/systemmessagedialog.h"

#include "editor/document/kddoc.h"
#include "editor/document/systemmessages.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "platform/ui/ddx.h"

namespace hmi {

CSystemMessageDialog::CSystemMessageDialog() : CDialog(IDD_SYSTEM_MESSAGE) {}

BOOL CSystemMessageDialog::OnInitDialog() {
    // Must precede the exchange of data, which fills the controls from m_editTexts.
    m_editTexts = m_messages;
    CDialog::OnInitDialog();
    UpdateData(FALSE);
    return TRUE;
}

void CSystemMessageDialog::DoDataExchange(CDataExchange* pDX) {
    for (int i = 0; i < kMessages; ++i) {
        DDX_Text(pDX, IDC_MESSAGE_FIRST + i, m_editTexts[size_t(i)]);
        DDV_MaxChars(pDX, m_editTexts[size_t(i)], kMaxChars);
    }
}

void CSystemMessageDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    for (int i = 0; i < kMessages; ++i) {
        // The first empty text gets the focus and the dialog stays open: with "A", "" and "C" that
        // is the second edit.
        if (m_editTexts[size_t(i)].IsEmpty()) {
            GotoDlgCtrl(GetDlgItem(IDC_MESSAGE_FIRST + i));
            return;
        }
    }
    m_messages = m_editTexts;
    EndDialog(IDOK);
}

INT_PTR EditSystemMessages(CKDDoc& doc) {
    CSystemMessageDialog dialog;
    CObList& objects = doc.m_windowObjects[kSystemMessageWindow];
    const int language = g_context.m_currentLanguage;
    int n = 0;
    // Stops after three messages; with fewer objects the remaining texts start empty.
    for (POSITION pos = objects.GetHeadPosition(); pos && n < CSystemMessageDialog::kMessages;) {
        auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
        if (object->m_type == kSystemMessage) dialog.m_messages[size_t(n++)] = object->GetStateText(0, language);
    }
    const INT_PTR result = dialog.DoModal();
    // Leaves before the objects, the window flag or the modified flag are touched.
    if (result != IDOK) return result;
    n = 0;
    for (POSITION pos = objects.GetHeadPosition(); pos && n < CSystemMessageDialog::kMessages;) {
        auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
        if (object->m_type == kSystemMessage)
            object->SetStateText(dialog.m_messages[size_t(n++)], 1, 0, language, RECT{0, 0, 640, 480}, TRUE);
    }
    // As the other list dialogs do for their windows: the compiler takes the
    // texts' window when it is defined.
    if (!doc.WindowExists(kSystemMessageWindow)) doc.SetWindowExists(kSystemMessageWindow, 1);
    doc.SetModifiedFlag(TRUE);
    return result;
}

}  // namespace hmi
