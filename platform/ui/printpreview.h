// Print preview: the pages of a view's print job, drawn as printing draws
// them, shown in a window of their own with "Print...", "Next Page",
// "Prev Page" and "Close". Print closes the preview and prints through the
// view's print command (with its dialog).
#pragma once

#include <QImage>
#include <QPointer>
#include <vector>

#include "platform/base/cstring.h"

class CView;
class QLabel;
class QPushButton;
class QWidget;

class CPrintPreview {
 public:
  CPrintPreview(CView* view, std::vector<QImage> pages, const CString& title);
  ~CPrintPreview();
  CPrintPreview(const CPrintPreview&) = delete;
  CPrintPreview& operator=(const CPrintPreview&) = delete;

  int GetPageCount() const { return int(m_pages.size()); }
  // 1 .. page count.
  int GetCurrentPage() const { return m_current + 1; }
  const QImage& GetPageImage(int page) const { return m_pages[size_t(page - 1)]; }
  BOOL IsOpen() const;
  QWidget* Window() const { return m_window; }

  void NextPage();
  void PrevPage();
  void Print();
  void Close();

 private:
  void Show();

  CView* m_view;
  std::vector<QImage> m_pages;
  int m_current = 0;
  QPointer<QWidget> m_window;
  QLabel* m_pageText = nullptr;
  QLabel* m_picture = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_prev = nullptr;
};
