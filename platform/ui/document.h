// A document: the data its views show, its file name and modified flag.
// Opening and saving go through an archive over the file (Serialize).
#pragma once

#include <vector>

#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/ui/cmdtarget.h"

class CArchive;
class CDocTemplate;
class CView;
class CFrameWnd;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument();
  ~CDocument() override;

  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(LPCTSTR lpszPathName);
  virtual BOOL OnSaveDocument(LPCTSTR lpszPathName);
  // Closes the document with its frames; refused while a dialog of its own
  // runs (see OwnDialogRuns).
  virtual void OnCloseDocument();
  virtual void DeleteContents() {}
  // Asks whether to save a modified document; FALSE when the user cancels,
  // and while a dialog of the document's own runs.
  virtual BOOL SaveModified();
  virtual BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace = TRUE);
  BOOL DoFileSave();
  // Whether one of the document's own dialogs runs now (the Save As dialog,
  // the question before closing): its event loop still delivers the
  // program's other commands and files handed over by a second start, and
  // none of them may close or replace the document under the dialog.
  BOOL OwnDialogRuns() const { return m_nOwnDialogs > 0; }

  // Marking the document (modified or not), like UpdateAllViews, asks for
  // an idle pass: the commands' states may follow the document.
  virtual void SetModifiedFlag(BOOL bModified = TRUE);
  BOOL IsModified() const { return m_bModified; }
  const CString& GetPathName() const { return m_strPathName; }
  virtual void SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU = TRUE);
  const CString& GetTitle() const { return m_strTitle; }
  // The title for a window's caption: a file name taken from the path keeps
  // the names the code page cannot hold as the file system spells them.
  CString GetShownTitle() const;
  virtual void SetTitle(LPCTSTR lpszTitle);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  void AddView(CView* pView);
  void RemoveView(CView* pView);
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = nullptr);

  // Own table, then the template's (which reaches the application).
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;

 protected:
  void OnFileSave() { DoFileSave(); }
  void OnFileSaveAs() { DoSave(nullptr); }
  void OnFileClose();
  DECLARE_MESSAGE_MAP()

  CString m_strPathName;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
  CDocTemplate* m_pDocTemplate = nullptr;

 private:
  friend class CDocTemplate;
  class OwnDialog;
  std::vector<CView*> m_viewList;
  int m_nOwnDialogs = 0;
};
