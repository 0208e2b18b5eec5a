/*
 * Opens documents of one kind by building a document and a frame from run-time classes, and keeps
 * the list of those that are open. Opening goes from CreateNewDocument, which registers the
 * document, to CreateNewFrame, then to the document's own new or open handler, and last to
 * InitialUpdateFrame, so the frame's initial update finds the content in place. Closing runs
 * through the document's OnCloseDocument, which takes it off the list and hands the objects to
 * DeleteWhenIdle. The pending list there is shared by the whole program.
 */
#include "platform/ui/doctemplate.h"

#include <algorithm>
#include <memory>

#include <QCoreApplication>

#include "platform/ui/document.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/menu.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/vectorposition.h"
#include "platform/ui/view.h"
#include "platform/ui/winapp.h"

namespace hmi::ui {

namespace {
std::vector<std::unique_ptr<CObject>>& Pending() {
  static std::vector<std::unique_ptr<CObject>> pending;
  return pending;
}
}  // namespace

// Takes ownership of the objects. Only the call that finds the list empty queues a
// DeletePendingObjects; later calls join the run already queued.
void DeleteWhenIdle(std::vector<CObject*> objects) {
  bool first = Pending().empty();
  for (CObject* object : objects) Pending().emplace_back(object);
  if (first) QMetaObject::invokeMethod(qApp, [] { DeletePendingObjects(); }, Qt::QueuedConnection);
}

void DeletePendingObjects() {
  // Frames go before the documents their views report to.
  auto pending = std::move(Pending());
  // The list is emptied before the first deletion, so a destructor that calls DeleteWhenIdle
  // starts a new list with its own queued run.
  Pending().clear();
  for (auto& object : pending) object.reset();
}

}  // namespace hmi::ui

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass, const CRuntimeClass* pFrameClass,
                           const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() { CloseAllDocuments(TRUE); }

CMenu* CDocTemplate::GetSharedMenu() {
  if (!m_menuShared && hmi::ui::FindMenu(m_nIDResource)) {
    m_menuShared = std::make_unique<CMenu>();
    m_menuShared->LoadMenu(m_nIDResource);
  }
  return m_menuShared.get();
}

CDocument* CDocTemplate::CreateNewDocument() {
  CObject* object = m_pDocClass->CreateObject();
  auto* doc = dynamic_cast<CDocument*>(object);
  if (!doc) {
    delete object;
    return nullptr;
  }
  AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  CObject* object = m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CFrameWnd*>(object);
  if (!frame) {
    delete object;
    return nullptr;
  }
  CWinApp* app = AfxGetApp();
  CWnd* parent = app && app->m_pMainWnd != frame ? app->m_pMainWnd : nullptr;
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW, parent, &context)) {
    delete frame;
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  pDoc->m_pDocTemplate = this;
  m_docList.push_back(pDoc);
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  m_docList.erase(std::remove(m_docList.begin(), m_docList.end(), pDoc), m_docList.end());
  // Clearing the back pointer keeps the document's destructor from calling here a second time.
  pDoc->m_pDocTemplate = nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const { return hmi::ui::FirstPosition(m_docList); }

CDocument* CDocTemplate::GetNextDoc(POSITION& rPos) const { return hmi::ui::NextAt(m_docList, rPos); }

BOOL CDocTemplate::GetDocString(CString& rString, DocStringIndex index) const {
  // "Title\nDocName\nFileNewName\nFilterName\nFilterExt\nTypeId\nTypeName"
  CString all = hmi::ui::FindString(m_nIDResource);
  // For docName in "Plot\nChart\nNew" the loop finds the first break at 4, so start is 5; the next
  // break is at 10, and Mid(5, 5) gives "Chart". A missing field empties rString, and an empty
  // field returns FALSE as well.
  int start = 0;
  for (int i = 0; i < int(index); ++i) {
    start = all.Find('\n', start);
    if (start < 0) {
      rString.Empty();
      return FALSE;
    }
    ++start;
  }
  int end = all.Find('\n', start);
  rString = end < 0 ? all.Mid(start) : all.Mid(start, end - start);
  return !rString.IsEmpty();
}

void CDocTemplate::SetDefaultTitle(CDocument* pDocument, int number) {
  CString title;
  if (!GetDocString(title, docName) || title.IsEmpty()) title = "Untitled";
  // Number 0 adds nothing; "Chart" with 2 becomes "Chart2".
  if (number > 0) title.AppendFormat("%d", number);
  pDocument->SetTitle(title);
}

BOOL CDocTemplate::SaveAllModified() {
  for (CDocument* doc : std::vector<CDocument*>(m_docList))
    if (!doc->SaveModified()) return FALSE;
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
  // Iterates over a copy, as OnCloseDocument takes the document out of m_docList.
  for (CDocument* doc : std::vector<CDocument*>(m_docList)) doc->OnCloseDocument();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = m_docList.empty() ? nullptr : m_docList.front();
  CFrameWnd* frame = nullptr;
  bool created = false;
  if (doc) {
    if (!doc->SaveModified()) return nullptr;
    POSITION pos = doc->GetFirstViewPosition();
    // A document without views leads to no frame, which is why frame is tested again before the
    // initial update.
    if (pos) frame = doc->GetNextView(pos)->GetParentFrame();
  } else {
    doc = CreateNewDocument();
    if (!doc) return nullptr;
    frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
      RemoveDocument(doc);
      delete doc;
      return nullptr;
    }
    // From here a failure closes only a document made by this call; a reused one stays open.
    created = true;
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc, 0);
    if (!doc->OnNewDocument()) {
      if (created) doc->OnCloseDocument();
      return nullptr;
    }
  } else if (!doc->OnOpenDocument(lpszPathName)) {
    if (created) doc->OnCloseDocument();
    return nullptr;
  } else {
    // Set only after a successful read, so a file that failed to open does not become the path or
    // enter the recent files.
    doc->SetPathName(lpszPathName);
  }
  if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) return nullptr;
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  if (!frame) {
    // No frame exists yet, so the document is deleted directly; later failures use
    // OnCloseDocument, which also takes down the frame.
    RemoveDocument(doc);
    delete doc;
    return nullptr;
  }
  if (!lpszPathName) {
    // Counts from 1; a number is used up even when OnNewDocument then fails.
    SetDefaultTitle(doc, ++m_nUntitledCount);
    if (!doc->OnNewDocument()) {
      doc->OnCloseDocument();
      return nullptr;
    }
  } else {
    if (!doc->OnOpenDocument(lpszPathName)) {
      doc->OnCloseDocument();
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
