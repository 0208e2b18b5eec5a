/*
 * Holds a document's path, title, modified flag and views, and carries its data between files and
 * memory through Serialize. Saving runs from DoFileSave to DoSave, which settles the path, and on
 * to OnSaveDocument, which writes the file; closing runs from SaveModified, which may save first,
 * to OnCloseDocument. The counter m_nOwnDialogs guards these steps: while it is above zero,
 * DoSave, SaveModified and OnCloseDocument refuse to run. Closing only schedules the deletion of
 * the document and its frames, so a handler that closes the document can still return through it.
 */
#include "platform/ui/document.h"
#include "platform/base/cuserexception.h"

#include <algorithm>

#include "platform/base/carchive.h"
#include "platform/base/cexception.h"
#include "platform/base/cfile.h"
#include "platform/base/cfileexception.h"
#include "platform/base/paths.h"
#include "platform/base/wholefile.h"
#include "platform/ui/cmdids.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/filedialog.h"
#include "platform/ui/idlepass.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/vectorposition.h"
#include "platform/ui/view.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
  ON_COMMAND(ID_FILE_SAVE, OnFileSave)
  ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

// Views may outlive the document, so their back pointers are cleared. After OnCloseDocument the
// template pointer is already null and the second step is skipped.
CDocument::~CDocument() {
  for (CView* view : m_viewList) view->m_pDocument = nullptr;
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
  CFile file;
  CFileException error;
  if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &error)) {
    CString text;
    text.Format("Cannot open the file %s.", lpszPathName);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Dropped only now that the file is open: a path that cannot be opened leaves the current data
  // as it was.
  DeleteContents();
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
  } catch (CException* e) {
    // A document that refused the file has said why already.
    const bool told = dynamic_cast<CUserException*>(e) != nullptr;
    e->Delete();
    // Lets the derived class drop what was read before the failure, so that no half-loaded data
    // stays behind.
    DeleteContents();
    if (!told) {
      CString text;
      text.Format("Unexpected file format.\n%s", lpszPathName);
      AfxMessageBox(text, MB_ICONEXCLAMATION);
    }
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
  // The new content goes to a file beside the old one and replaces it only
  // once it is whole, so a failed save never costs the previous file.
  hmi::FileReplacement replacement(hmi::ResolvePath(lpszPathName));
  CString text;
  text.Format("Cannot save the file %s.", lpszPathName);
  CFile file;
  CFileException error;
  if (!replacement.IsReady() ||
      !file.Open(replacement.TempPath().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareDenyWrite, &error)) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return FALSE;
  }
  try {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    Serialize(ar);
    ar.Close();
    // Closed inside the try, so an exception raised while closing counts as a failed save, and
    // before Commit puts the temporary file in the old one's place.
    file.Close();
  } catch (CException* e) {
    e->Delete();
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (!replacement.Commit()) {
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

// Counts a dialog of the document's own while it runs.
class CDocument::OwnDialog {
 public:
  // The count is held by an object so that the destructor takes it back on every way out, early
  // returns and exceptions included.
  explicit OwnDialog(CDocument& doc) : m_doc(doc) { ++m_doc.m_nOwnDialogs; }
  ~OwnDialog() { --m_doc.m_nOwnDialogs; }
  OwnDialog(const OwnDialog&) = delete;
  OwnDialog& operator=(const OwnDialog&) = delete;

 private:
  CDocument& m_doc;
};

void CDocument::OnCloseDocument() {
  if (OwnDialogRuns()) return;
  // The frames that show this document close with it.
  std::vector<CObject*> doomed;
  // Works on a copy, since destroying a frame may take views out of m_viewList.
  for (CView* view : std::vector<CView*>(m_viewList)) {
    CFrameWnd* frame = view->GetParentFrame();
    // Two views in one frame lead to the same frame, which must be destroyed and queued for
    // deletion only once.
    if (frame && std::find(doomed.begin(), doomed.end(), frame) == doomed.end()) {
      frame->DestroyWindow();
      doomed.push_back(frame);
    }
  }
  DeleteContents();
  // Leaves the template's list at once, not at the later deletion, so the template no longer lists
  // a closed document.
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
  doomed.push_back(this);
  hmi::ui::DeleteWhenIdle(std::move(doomed));
}

BOOL CDocument::SaveModified() {
  if (OwnDialogRuns()) return FALSE;
  if (!IsModified()) return TRUE;
  CString name = m_strPathName.IsEmpty() ? m_strTitle : m_strPathName;
  CString prompt;
  prompt.Format("Save changes to %s?", static_cast<LPCTSTR>(name));
  int answer = IDCANCEL;
  {
    // The block ends the count before the switch: DoFileSave reaches DoSave, which would refuse
    // while the count is above zero.
    OwnDialog running(*this);
    answer = AfxMessageBox(prompt, MB_YESNOCANCEL);
  }
  switch (answer) {
    case IDCANCEL: return FALSE;
    // A cancelled Save As or a failed write returns FALSE here, so the caller does not go on to
    // close.
    case IDYES: return DoFileSave();
    default: return TRUE;
  }
}

BOOL CDocument::DoFileSave() { return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strPathName)); }

BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
  // A save asked for while a dialog of the document's own runs is refused:
  // it would run a second dialog inside the first.
  if (OwnDialogRuns()) return FALSE;
  CString path = lpszPathName ? CString(lpszPathName) : CString();
  if (path.IsEmpty()) {
    CString filter, ext;
    if (m_pDocTemplate) {
      m_pDocTemplate->GetDocString(filter, CDocTemplate::filterName);
      m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
    }
    CString filters;
    // With filter "Charts" and extension ".cht" this gives "Charts|*.cht||"; the dialog gets the
    // extension without its dot, "cht".
    if (!filter.IsEmpty()) filters.Format("%s|*%s||", static_cast<LPCTSTR>(filter), static_cast<LPCTSTR>(ext));
    // A saved document's copy belongs beside it: the dialog starts at its
    // own path and name, a new one at its title.
    CFileDialog dialog(FALSE, ext.IsEmpty() ? nullptr : ext.Mid(1).GetString(),
                       m_strPathName.IsEmpty() ? m_strTitle : m_strPathName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       filters.IsEmpty() ? nullptr : filters.GetString());
    // Counts until the end of this block, so the count is down again when OnSaveDocument runs.
    OwnDialog running(*this);
    if (dialog.DoModal() != IDOK) return FALSE;
    path = dialog.GetPathName();
  }
  if (!OnSaveDocument(path)) return FALSE;
  // With bReplace FALSE the file is a copy, and the document keeps its path and title.
  if (bReplace) SetPathName(path);
  return TRUE;
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  m_strPathName = lpszPathName;
  // The path is held as the file system spells it: split by its bytes, never
  // read as code-page text (whose trail bytes may look like a separator).
  SetTitle(hmi::PathFileName(m_strPathName.view()).c_str());
  if (bAddToMRU)
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(lpszPathName);
}

CString CDocument::GetShownTitle() const { return hmi::PathInText(m_strTitle.view()); }

void CDocument::SetTitle(LPCTSTR lpszTitle) {
  m_strTitle = lpszTitle;
  for (CView* view : m_viewList)
    if (CFrameWnd* frame = view->GetParentFrame()) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::AddView(CView* pView) {
  m_viewList.push_back(pView);
  pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
  m_viewList.erase(std::remove(m_viewList.begin(), m_viewList.end(), pView), m_viewList.end());
  pView->m_pDocument = nullptr;
}

POSITION CDocument::GetFirstViewPosition() const { return hmi::ui::FirstPosition(m_viewList); }

CView* CDocument::GetNextView(POSITION& rPosition) const { return hmi::ui::NextAt(m_viewList, rPosition); }

void CDocument::SetModifiedFlag(BOOL bModified) {
  m_bModified = bModified;
  hmi::ui::RequestIdle();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  // Walks the list itself, so OnUpdate must not add or remove views. A null sender updates every
  // view.
  for (CView* view : m_viewList)
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  hmi::ui::RequestIdle();
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
  if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pResult)) return TRUE;
  return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pResult);
}

void CDocument::OnFileClose() {
  if (SaveModified()) OnCloseDocument();
}
