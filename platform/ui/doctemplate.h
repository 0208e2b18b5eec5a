// Document templates: which document, frame and view classes make up one kind
// of document, and the documents of that kind that are open. A single-document
// template reuses its one document and frame; a multiple-document template
// opens each document in a new child frame of the main frame.
#pragma once

#include <memory>
#include <vector>

#include "platform/base/clist.h"
#include "platform/base/cstring.h"
#include "platform/ui/cmdtarget.h"

class CDocument;
class CFrameWnd;
class CMenu;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };

  ~CDocTemplate() override;

  // A new document when lpszPathName is null, else the file opened.
  virtual CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual CDocument* CreateNewDocument();
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);
  POSITION GetFirstDocPosition() const;
  CDocument* GetNextDoc(POSITION& rPos) const;
  BOOL GetDocString(CString& rString, DocStringIndex index) const;
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  UINT GetResourceId() const { return m_nIDResource; }
  // The menu of the template's resource id, which a multiple-document frame
  // shows while one of the template's documents is active; nullptr when the
  // program has no menu of that id (the frame keeps its own).
  CMenu* GetSharedMenu();

 protected:
  CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
               const CRuntimeClass* pViewClass);
  // A new document titled "<docName><n>" (n counts up for multiple documents).
  void SetDefaultTitle(CDocument* pDocument, int number);

  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  std::vector<CDocument*> m_docList;

 private:
  std::unique_ptr<CMenu> m_menuShared;
};

class CSingleDocTemplate : public CDocTemplate {
 public:
  CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                     const CRuntimeClass* pViewClass)
      : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
};

class CMultiDocTemplate : public CDocTemplate {
 public:
  CMultiDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                    const CRuntimeClass* pViewClass)
      : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}
  CDocument* OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible = TRUE) override;

 private:
  int m_nUntitledCount = 0;
};

namespace hmi::ui {
// Deletes framework objects once the current event has been handled (a frame
// may be closed from its own handlers).
void DeleteWhenIdle(std::vector<CObject*> objects);
// Runs the deletions still pending (tests call it between steps).
void DeletePendingObjects();
}  // namespace hmi::ui
