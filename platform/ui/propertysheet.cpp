/*
 * Runs a modal dialog that shows one page at a time under a tab bar. DoModal needs at least one
 * page; it builds the window, activates the start page and runs the modal loop. Page changes end
 * in Activate, which makes a page's window when first shown, so ApplyAll and OnCancel skip pages
 * without one. m_active and the bar's current tab must agree: code that changes the bar of an open
 * sheet blocks its signals, leaving OnTabChanged to the user's own changes. The sheet holds plain
 * pointers and doesn't delete pages.
 */
#include "platform/ui/propertysheet.h"

#include <algorithm>

#include <QTabBar>

#include "platform/ui/button.h"
#include "platform/ui/propertypage.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/uitext.h"

namespace {
constexpr int kMargin = 7;  // dialog units, as the template grid
// Pixels, unlike kMargin: it enters the layout without conversion.
constexpr int kTabHeight = 24;
}  // namespace

BEGIN_MESSAGE_MAP(CPropertySheet, CDialog)
  ON_COMMAND(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage) : m_caption(pszCaption) {
  m_pParentWnd = pParentWnd;
  m_psh.nStartPage = iSelectPage;
}

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(hmi::ui::FindString(nIDCaption), pParentWnd, iSelectPage) {}

// Only the pointer is kept, so the page must live as long as it belongs to the sheet. Before the
// window exists the tab is left to CreateSheetWindow. Signals are blocked because a QTabBar
// selects the first tab it gets by itself.
void CPropertySheet::AddPage(CPropertyPage* pPage) {
  pPage->m_sheet = this;
  m_pages.push_back(pPage);
  if (m_tabs) {
    QSignalBlocker quiet(m_tabs);
    m_tabs->addTab(hmi::ui::ToQt(pPage->GetCaption()));
  }
}

void CPropertySheet::RemovePage(CPropertyPage* pPage) { RemovePage(GetPageIndex(pPage)); }

// The page is not asked through OnKillActive. Removing page 0 while page 2 is active makes
// m_active 1; removing the active last page of three activates page 1. The overload above passes
// -1 for an unknown page, which is ignored here.
void CPropertySheet::RemovePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return;
  CPropertyPage* page = m_pages[size_t(nPage)];
  page->DestroyWindow();
  page->m_sheet = nullptr;
  m_pages.erase(m_pages.begin() + nPage);
  if (m_tabs) {
    QSignalBlocker quiet(m_tabs);
    m_tabs->removeTab(nPage);
  }
  if (nPage == m_active) {
    // The old index may now name the next page, which moved into the gap; -1 keeps Activate from
    // taking it for the page being left.
    m_active = -1;
    if (!m_pages.empty()) Activate(std::min(nPage, GetPageCount() - 1));
  } else if (nPage < m_active) {
    --m_active;
  }
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const {
  return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(m_active); }
int CPropertySheet::GetActiveIndex() const { return m_active; }

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const {
  auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
  return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

BOOL CPropertySheet::SetActivePage(int nPage) {
  if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
  // Without a window there is no page to ask, so the choice only sets where DoModal starts.
  if (!m_widget) {
    m_psh.nStartPage = UINT(nPage);
    return TRUE;
  }
  if (nPage == m_active) return TRUE;
  if (CPropertyPage* leaving = GetActivePage(); leaving && !leaving->OnKillActive()) return FALSE;
  return Activate(nPage);
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage) { return SetActivePage(GetPageIndex(pPage)); }

void CPropertySheet::SetTitle(LPCTSTR lpszText) {
  m_caption = lpszText;
  if (m_widget) m_widget->setWindowTitle(hmi::ui::ToQt(lpszText));
}

// The active page comes first, so an ID used by both the page and the sheet finds the page's
// control.
CWnd* CPropertySheet::GetDlgItem(int nID) const {
  if (CPropertyPage* page = GetActivePage())
    if (CWnd* item = page->GetDlgItem(nID)) return item;
  return CDialog::GetDlgItem(nID);
}

INT_PTR CPropertySheet::DoModal() {
  if (m_pages.empty() || !CreateSheetWindow(m_pParentWnd)) return -1;
  int start = int(m_psh.nStartPage) < GetPageCount() ? int(m_psh.nStartPage) : 0;
  if (!Activate(start)) return -1;
  return RunModal();
}

BOOL CPropertySheet::CreateSheetWindow(CWnd* pParentWnd) {
  // The page area takes the largest page.
  int pageWidth = 0, pageHeight = 0;
  for (CPropertyPage* page : m_pages) {
    if (const hmi::ui::DlgTemplate* tmpl = hmi::ui::FindDialogTemplate(page->TemplateId())) {
      pageWidth = std::max(pageWidth, hmi::ui::DluToPixelX(tmpl->cx, tmpl));
      pageHeight = std::max(pageHeight, hmi::ui::DluToPixelY(tmpl->cy, tmpl));
    }
  }
  int margin = hmi::ui::DluToPixelX(kMargin);
  int buttonWidth = hmi::ui::DluToPixelX(50), buttonHeight = hmi::ui::DluToPixelY(14);
  int width = pageWidth + 2 * margin;
  int height = margin + kTabHeight + pageHeight + margin + buttonHeight + margin;
  RECT rect{0, 0, width, height};
  if (!CWnd::Create(nullptr, m_caption, WS_POPUP | WS_CAPTION, rect, nullptr, 0)) return FALSE;
  m_widget->setParent(pParentWnd ? pParentWnd->GetQWidget() : nullptr, Qt::Dialog);
  m_widget->setFixedSize(width, height);
  m_widget->setFocusPolicy(Qt::NoFocus);
  m_widget->setFont(hmi::ui::DialogFont());

  m_tabs = new QTabBar(m_widget);
  m_tabs->setObjectName("sheetTabs");
  m_tabs->setExpanding(false);
  m_tabs->setGeometry(margin, margin, pageWidth, kTabHeight);
  for (CPropertyPage* page : m_pages) m_tabs->addTab(hmi::ui::ToQt(page->GetCaption()));
  // Connected after the tabs are added, so the bar's own selection of its first tab isn't taken
  // for a page change. With m_tabs as context the connection ends with the bar.
  QObject::connect(m_tabs, &QTabBar::currentChanged, m_tabs, [this](int index) { OnTabChanged(index); });
  m_area = new QWidget(m_widget);
  m_area->setGeometry(margin, margin + kTabHeight, pageWidth, pageHeight);

  struct ButtonSpec {
    UINT id;
    LPCTSTR caption;
  };
  std::vector<ButtonSpec> specs = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
  if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) specs.push_back({ID_APPLY_NOW, "&Apply"});
  // Right-aligns the row; the final margin / 2 takes back the gap after the last button. With
  // width 400, margin 10 and three buttons of 75, x starts at 155 and the last button ends at 390.
  int x = width - margin - int(specs.size()) * (buttonWidth + margin / 2) + margin / 2;
  for (const ButtonSpec& spec : specs) {
    auto button = std::make_unique<CButton>();
    DWORD style = WS_TABSTOP | (spec.id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    RECT place{x, height - margin - buttonHeight, x + buttonWidth, height - margin};
    button->Create(spec.caption, WS_CHILD | WS_VISIBLE | style, place, this, spec.id);
    if (spec.id == ID_APPLY_NOW) button->EnableWindow(FALSE);
    AddControl(std::move(button));
    x += buttonWidth + margin / 2;
  }
  m_active = -1;
  return TRUE;
}

BOOL CPropertySheet::Activate(int nPage) {
  CPropertyPage* page = GetPage(nPage);
  if (!page) return FALSE;
  // Made before the old page is hidden, so a failure leaves that page showing and m_active
  // unchanged.
  if (!page->IsWindow() && !page->CreatePage(m_area)) return FALSE;
  if (CPropertyPage* leaving = GetActivePage(); leaving && leaving != page) leaving->ShowWindow(SW_HIDE);
  m_active = nPage;
  {
    QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(nPage);
  }
  page->ShowWindow(SW_SHOW);
  page->OnSetActive();
  return TRUE;
}

void CPropertySheet::OnTabChanged(int index) {
  if (index == m_active) return;
  // The bar has already moved when its signal arrives, so a refusal must move it back.
  if (CPropertyPage* leaving = GetActivePage(); leaving && !leaving->OnKillActive()) {
    QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(m_active);
    return;
  }
  Activate(index);
}

// Stops at the first page that refuses and shows it; pages before it stay applied. Both callers
// have had the active page validated by OnKillActive, and other pages were asked when they were
// left.
BOOL CPropertySheet::ApplyAll() {
  for (int i = 0; i < GetPageCount(); ++i) {
    CPropertyPage* page = m_pages[size_t(i)];
    if (page->IsWindow() && !page->OnApply()) {
      Activate(i);
      return FALSE;
    }
  }
  PageModified();
  return TRUE;
}

void CPropertySheet::OnOK() {
  if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive()) return;
  if (ApplyAll()) EndDialog(IDOK);
}

void CPropertySheet::OnCancel() {
  for (CPropertyPage* page : m_pages) {
    if (!page->IsWindow()) continue;
    page->OnCancel();
    page->OnReset();
  }
  EndDialog(IDCANCEL);
}

void CPropertySheet::OnApplyNow() {
  if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive()) return;
  ApplyAll();
}

void CPropertySheet::PageModified() {
  // Skips the sheet's own GetDlgItem, which would search the active page first. The result is null
  // when PSH_NOAPPLYNOW left the button out.
  CWnd* apply = CDialog::GetDlgItem(int(ID_APPLY_NOW));
  if (!apply) return;
  bool any = std::any_of(m_pages.begin(), m_pages.end(), [](CPropertyPage* p) { return p->IsModified(); });
  apply->EnableWindow(any);
}
