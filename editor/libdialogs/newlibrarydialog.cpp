#include "editor/libdialogs/newlibrarydialog.h"

#include "editor/libdialogs/libdialogids.h"
#include "platform/ui/ddx.h"

CNewLibraryDialog::CNewLibraryDialog(CWnd* pParent) : CDialog(IDD_NEW_LIBRARY, pParent) {}

void CNewLibraryDialog::DoDataExchange(CDataExchange* pDX) {
    // The name becomes the library's file name: read and limited as one.
    DDX_Path(pDX, IDC_NEW_LIBRARY_NAME, m_libraryName);
    DDV_MaxPathChars(pDX, m_libraryName, kMaxNameChars);
    if (pDX->m_bSaveAndValidate && m_checkName && !m_libraryName.IsEmpty())
        if (const CString why = m_checkName(m_libraryName); !why.IsEmpty()) DDV_Refuse(pDX, why);
}
