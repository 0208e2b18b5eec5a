/*
 * Holds the two steps of the bitmap import: one dialog asks for the group, its name and the number
 * of states, the other for the file and transparent colour of a single state. The second keeps no
 * picture in memory; it reads the file anew through ReadBitmap whenever it checks, describes,
 * paints or samples it. m_fileValid ties its methods together: it decides whether the file is
 * shown and whether OK can be pressed. The caller runs one page per state and reads the results
 * from the members.
 */
#include "editor/libdialogs/importbitmapdialog.h"

#include "editor/libdialogs/libdialogids.h"
#include "editor/model/dib.h"
#include "editor/model/editorcontext.h"
#include "editor/ui/errorbox.h"
#include "platform/base/cfile.h"
#include "platform/base/paths.h"
#include "platform/gdi/cbrush.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/stringtable.h"

CImportBitmapDialog::CImportBitmapDialog(CWnd* pParent) : CDialog(IDD_IMPORT_BITMAP, pParent) {}

BOOL CImportBitmapDialog::OnInitDialog() {
    auto* numbers = static_cast<CComboBox*>(GetDlgItem(IDC_IMPORT_NUMBER));
    for (int i = 0; i < 48; ++i) numbers->AddString(CEditorContext::IntToString(i));
    // A number outside 0 to 47 falls back to the first entry. The selection is made by hand
    // because DoDataExchange touches the list only when saving.
    numbers->SetCurSel(m_bitmapNo >= 0 && m_bitmapNo < 48 ? m_bitmapNo : 0);
    return CDialog::OnInitDialog();
}

void CImportBitmapDialog::DoDataExchange(CDataExchange* pDX) {
    if (pDX->m_bSaveAndValidate) {
        // The position in the list is taken as the group number; no selection comes back as a
        // negative value and counts as 0.
        const int n = static_cast<CComboBox*>(GetDlgItem(IDC_IMPORT_NUMBER))->GetCurSel();
        m_bitmapNo = n < 0 ? 0 : n;
    }
    DDX_CodePageText(pDX, IDC_IMPORT_NAME, m_bitmapName);
    // A length or range check has to follow directly on the exchange of its own field, since a
    // failure sends the focus back to the control exchanged last.
    DDV_MaxLetters(pDX, m_bitmapName, kMaxNameChars);
    DDX_Text(pDX, IDC_IMPORT_STATES, m_stateCount);
    DDV_MinMaxInt(pDX, m_stateCount, 1, kMaxStates);
}

BEGIN_MESSAGE_MAP(CGetBitmapDialog, CDialog)
ON_BN_CLICKED(IDC_GETBMP_BROWSE, OnBrowse)
ON_BN_CLICKED(IDC_GETBMP_BACK, OnBack)
ON_BN_CLICKED(IDC_GETBMP_TRANSPARENT, OnTransparentClicked)
END_MESSAGE_MAP()

CGetBitmapDialog::CGetBitmapDialog(CWnd* pParent) : CDialog(IDD_GET_BITMAP, pParent) {}

namespace {
// The bitmap at path, read without palette conversion; false when the file
// does not open or is no readable bitmap (the reader then showed -20).
bool ReadBitmap(const CString& path, CDIB& dib) {
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
    // A file that reads without error but leaves the bitmap empty counts as unreadable too.
    return dib.ReadFromFile(&file, FALSE, FALSE) && !dib.IsEmpty();
}
}  // namespace

BOOL CGetBitmapDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    GetDlgItem(IDC_GETBMP_GROUP)->SetWindowText(CString(hmi::ui::FindString(23134)) +
                                                 CEditorContext::IntToString(m_stateIndex));
    if (m_isLastState) GetDlgItem(IDOK)->SetWindowText(hmi::ui::FindString(10206));
    static_cast<CButton*>(GetDlgItem(IDC_GETBMP_TRANSPARENT))->SetCheck(m_transparent ? 1 : 0);
    ShowColorValues();
    ShowFile();
    return TRUE;
}

void CGetBitmapDialog::ShowColorValues() {
    GetDlgItem(IDC_GETBMP_RED)->SetWindowText(CEditorContext::LongToString(m_transRed));
    GetDlgItem(IDC_GETBMP_GREEN)->SetWindowText(CEditorContext::LongToString(m_transGreen));
    GetDlgItem(IDC_GETBMP_BLUE)->SetWindowText(CEditorContext::LongToString(m_transBlue));
}

// Brings the texts, the OK button and the preview in line with m_path and m_fileValid. A marked
// file that does not read gets placeholder texts and loses its mark; if the mark was already off,
// the texts stay as they are.
void CGetBitmapDialog::ShowFile() {
    CDIB dib;
    if (m_fileValid && ReadBitmap(m_path, dib)) {
        const CSize size = dib.GetDimensions();
        GetDlgItem(IDC_GETBMP_PATH)->SetWindowPath(m_path);
        GetDlgItem(IDC_GETBMP_WIDTH)->SetWindowText(CEditorContext::IntToString(size.cx));
        GetDlgItem(IDC_GETBMP_HEIGHT)->SetWindowText(CEditorContext::IntToString(size.cy));
        GetDlgItem(IDC_GETBMP_SIZE)->SetWindowText(CEditorContext::LongToString(LONG(dib.m_imageSize)) + "bytes");
        GetDlgItem(IDC_GETBMP_COLORS)->SetWindowText(CEditorContext::LongToString(LONG(dib.m_colorCount)));
    } else {
        if (m_fileValid) {
            GetDlgItem(IDC_GETBMP_PATH)->SetWindowText("No name");
            for (int id : {IDC_GETBMP_WIDTH, IDC_GETBMP_HEIGHT, IDC_GETBMP_SIZE, IDC_GETBMP_COLORS})
                GetDlgItem(id)->SetWindowText(" ");
        }
        m_fileValid = 0;
    }
    // By now the flag is set only if the file was read just above, so OK cannot be pressed without
    // a readable bitmap.
    GetDlgItem(IDOK)->EnableWindow(m_fileValid != 0);
    GetDlgItem(IDC_GETBMP_PREVIEW)->Invalidate();
    Invalidate();
}

void CGetBitmapDialog::OnPaint() {
    CPaintDC dc(this);
    CWnd* preview = GetDlgItem(IDC_GETBMP_PREVIEW);
    CRect area;
    preview->GetWindowRect(&area);
    // The preview's rectangle comes in screen coordinates, while the dialog's device context draws
    // in client coordinates.
    ScreenToClient(&area);
    CBrush white(RGB(255, 255, 255));
    // The white ground is painted even without a file, so that an earlier picture does not stay
    // behind.
    dc.FillRect(&area, &white);
    CDIB dib;
    if (m_fileValid && ReadBitmap(m_path, dib)) {
        dib.RealizePalette(&dc, FALSE);
        dib.Draw(&dc, area.left, area.top, area.Width(), area.Height());
    }
}

BOOL CGetBitmapDialog::CheckBitmapFile(const CString& path) {
    CDIB dib;
    if (!ReadBitmap(path, dib)) return FALSE;
    // The library keeps palette pictures only: every image deeper than 8 bits
    // per pixel is refused, not just the 24-bit ones.
    if (dib.GetBitsPerPixel() > 8) {
        CErrorBox().Show(-21, 0x30, CString());
        return FALSE;
    }
    const CSize size = dib.GetDimensions();
    // The limit is on the area, not on either side: 400 x 100 and 200 x 200 both count as 40000
    // pixels.
    if (long(size.cx) * long(size.cy) > kMaxPixels) {
        CErrorBox().Show(-22, 0x30, CString());
        return FALSE;
    }
    return TRUE;
}

void CGetBitmapDialog::OnBrowse() {
    CFileDialog dlg(TRUE, "bmp", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "bitmap file(*.bmp)|*.bmp", this);
    if (dlg.DoModal() != IDOK) return;
    m_path = dlg.GetPathName();
    m_fileName = dlg.GetFileName();
    // The path is stored even if the check refuses the file; the cleared flag is what keeps it
    // from being accepted.
    m_fileValid = CheckBitmapFile(m_path) ? 1 : 0;
    ShowFile();
}

// Takes the transparent colour from the picture under a mouse press. The point is in the dialog's
// client coordinates and is first made relative to the preview; presses outside it are ignored.
void CGetBitmapDialog::PickColorAt(CPoint point) {
    CRect area;
    GetDlgItem(IDC_GETBMP_PREVIEW)->GetWindowRect(&area);
    ScreenToClient(&area);
    const int x = point.x - area.left;
    const int y = point.y - area.top;
    // The tests for an empty area also protect the divisions below.
    if (x < 0 || y < 0 || x > area.Width() || y > area.Height() || area.Width() <= 0 || area.Height() <= 0) return;
    CDIB dib;
    if (!ReadBitmap(m_path, dib)) return;
    const CSize size = dib.GetDimensions();
    // The preview is stretched over its whole area, so each axis is scaled back by itself: at x =
    // 50 in a preview 100 wide, a bitmap 32 wide gives column 16. The fraction is cut off.
    const int bx = int(double(x) * size.cx / area.Width());
    const int by = int(double(y) * size.cy / area.Height());
    BYTE r = 0, g = 0, b = 0;
    if (dib.GetPixelRGB(bx, by, r, g, b)) {
        m_transRed = r;
        m_transGreen = g;
        m_transBlue = b;
        ShowColorValues();
        CClientDC dc(GetDlgItem(IDC_GETBMP_SWATCH));
        CRect swatch;
        GetDlgItem(IDC_GETBMP_SWATCH)->GetClientRect(&swatch);
        CBrush brush(RGB(r, g, b));
        dc.FillRect(&swatch, &brush);
    } else {
        // Only the boxes change here; the three members keep the colour picked last.
        for (int id : {IDC_GETBMP_RED, IDC_GETBMP_GREEN, IDC_GETBMP_BLUE}) GetDlgItem(id)->SetWindowText("None");
    }
}

void CGetBitmapDialog::OnLButtonDown(UINT nFlags, CPoint point) {
    PickColorAt(point);
    CDialog::OnLButtonDown(nFlags, point);
}

void CGetBitmapDialog::OnTransparentClicked() {
    m_transparent = static_cast<CButton*>(GetDlgItem(IDC_GETBMP_TRANSPARENT))->GetCheck() ? 1 : 0;
}

void CGetBitmapDialog::OnBack() {
    // Back ends the page with IDOK just as OK does, so the caller must look at this flag before it
    // takes the values. A path typed on the page is not checked or stored.
    m_backPressed = 1;
    EndDialog(IDOK);
}

void CGetBitmapDialog::OnOK() {
    // A typed path is checked again before it is taken.
    CString typed;
    GetDlgItem(IDC_GETBMP_PATH)->GetWindowPath(typed);
    // Only a path that differs from the stored one is checked here, as the stored one has been
    // read already. If the check fails, the page stays open with OK disabled, and m_path keeps the
    // former file.
    if (typed != m_path) {
        if (!CheckBitmapFile(typed)) {
            m_fileValid = 0;
            GetDlgItem(IDOK)->EnableWindow(FALSE);
            return;
        }
        m_path = typed;
        // The file name has to follow the typed path, as the two are handed to the caller
        // together.
        m_fileName = hmi::PathFileName(typed.view()).c_str();
    }
    EndDialog(IDOK);
}
