#include "editor/libdialogs/newlibrarydialog.h"

#include "editor/libdialogs/libdialogids.h"
#include "platform/ui/ddx.h"

CNewLibraryDialog::CNewLibraryDialog(CWnd* pParent) : CDialog(IDD_NEW_LIBRARY, pParent) {}

void CNewLibraryDialog::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_NEW_LIBRARY_NAME, m_libraryName);
    DDV_MaxChars(pDX, m_libraryName, kMaxNameChars);
}
