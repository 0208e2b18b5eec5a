// A tabbed dialog of property pages with OK, Cancel and Apply. A page change
// asks the page being left (OnKillActive) first and is refused when it says
// no; OK validates the active page, then applies every page made.
#pragma once

#include <vector>

#include "platform/ui/dialog.h"

class CPropertyPage;
class QTabBar;

constexpr UINT ID_APPLY_NOW = 0x3021;
constexpr DWORD PSH_NOAPPLYNOW = 0x80;

struct PROPSHEETHEADER {
  DWORD dwFlags = 0;
  UINT nStartPage = 0;
};

class CPropertySheet : public CDialog {
 public:
  explicit CPropertySheet(LPCTSTR pszCaption = nullptr, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return int(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  int GetPageIndex(CPropertyPage* pPage) const;
  // As a click on the tab: the page being left may refuse.
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  void SetTitle(LPCTSTR lpszText);

  INT_PTR DoModal() override;
  CWnd* GetDlgItem(int nID) const override;
  CString ScriptName() const override { return m_caption; }

  void PageModified();

  PROPSHEETHEADER m_psh;

 protected:
  BOOL OnInitDialog() override { return FALSE; }  // the page has the focus already
  void OnOK() override;
  void OnCancel() override;
  void OnApplyNow();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL CreateSheetWindow(CWnd* pParentWnd);
  BOOL Activate(int nPage);
  void OnTabChanged(int index);
  BOOL ApplyAll();

  CString m_caption;
  std::vector<CPropertyPage*> m_pages;
  int m_active = -1;
  QTabBar* m_tabs = nullptr;
  QWidget* m_area = nullptr;
  std::vector<std::unique_ptr<CWnd>> m_buttons;
};
