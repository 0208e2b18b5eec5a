/*
 * Fills a dialog's controls with fixed starting values and turns the notifications they send into
 * lines of m_log, so that a test can compare exact text. OnInitDialog runs the data exchange
 * first, which binds the tree and the two list members, then loads ranges, items and selections.
 * From then on control reaches the handlers through the message maps. Some of them also act:
 * OnVScroll moves the scroll bar, and the spin and tree handlers answer through *pResult whether a
 * change is refused. The dialog paints the colour list itself, while CSwatchList paints its own
 * items.
 */
#include "tests/platform/ui/controlsdialog.h"

#include "platform/gdi/cbrush.h"

// Reflection offers the double click to the tree before its parent. OnTreeDoubleClick therefore
// stays silent, and a "tree dblclk" line in the log would mean that reflection had failed.
BEGIN_MESSAGE_MAP(CCountingTree, CTreeCtrl)
  ON_NOTIFY_REFLECT(NM_DBLCLK, OnDoubleClick)
END_MESSAGE_MAP()

void CSwatchList::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  lpMeasureItemStruct->itemHeight = UINT(lpMeasureItemStruct->itemData);
}

void CSwatchList::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  // An item painted again is recorded again, so ids can repeat.
  m_drawn.push_back(lpDrawItemStruct->itemID);
  lpDrawItemStruct->hDC->FillSolidRect(&lpDrawItemStruct->rcItem, RGB(0, 0, 255));
}

BEGIN_MESSAGE_MAP(CControlsDlg, CDialog)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
  ON_NOTIFY(UDN_DELTAPOS, IDC_SPEED_SPIN, OnSpinDelta)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_POINTS, OnPointChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_POINTS, OnPointDoubleClick)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_POINTS, OnPointColumn)
  ON_NOTIFY(TVN_SELCHANGING, IDC_TREE, OnTreeChanging)
  ON_NOTIFY(TVN_SELCHANGED, IDC_TREE, OnTreeChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_TREE, OnTreeDoubleClick)
  ON_EN_CHANGE(IDC_NOTES, OnNotesChange)
  ON_NOTIFY(EN_SELCHANGE, IDC_NOTES, OnNotesSelChange)
  ON_LBN_SELCHANGE(IDC_COLORS, OnColorChange)
END_MESSAGE_MAP()

BOOL CControlsDlg::OnInitDialog() {
  // Bind the member controls first, so their items are theirs.
  UpdateData(FALSE);
  auto* spin = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_SPEED_SPIN));
  // The same 0 to 300 is checked by DDV_MinMaxInt in DoDataExchange; change both together.
  spin->SetRange(0, 300);
  spin->SetPos(m_speed);
  auto* slider = static_cast<CSliderCtrl*>(GetDlgItem(IDC_LEVEL_SLIDER));
  slider->SetRange(0, 100);
  slider->SetPos(m_level);
  auto* bar = static_cast<CScrollBar*>(GetDlgItem(IDC_OFFSET_BAR));
  // OnVScroll clamps to these same limits.
  bar->SetScrollRange(0, 10);
  bar->SetScrollPos(m_offset);
  auto* progress = static_cast<CProgressCtrl*>(GetDlgItem(IDC_PROGRESS));
  progress->SetRange(0, 40);
  progress->SetPos(10);

  m_points.InsertColumn(0, "Name", LVCFMT_LEFT, 60);
  m_points.InsertColumn(1, "Address", LVCFMT_RIGHT, 60);
  const char* names[] = {"pump", "valve", "fan"};
  const char* addresses[] = {"D100", "M20", "X7"};
  for (int i = 0; i < 3; ++i) {
    m_points.InsertItem(i, names[i]);
    m_points.SetItemText(i, 1, addresses[i]);
    // The rows carry 100, 101 and 102, which OnPointChanged logs from lParam. The offset keeps the
    // data distinct from the row index.
    m_points.SetItemData(i, DWORD_PTR(100 + i));
  }
  m_points.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);

  HTREEITEM line = m_tree.InsertItem("Line 1");
  m_tree.SetItemData(line, 1);
  HTREEITEM station = m_tree.InsertItem("Station A", line);
  m_tree.SetItemData(station, 11);
  m_tree.SetItemData(m_tree.InsertItem("Station B", line), 12);
  m_tree.SetItemData(m_tree.InsertItem("Line 2"), 2);
  m_tree.Expand(line, TVE_EXPAND);
  m_tree.SelectItem(station);

  auto* notes = static_cast<CRichEditCtrl*>(GetDlgItem(IDC_NOTES));
  notes->SetWindowText("start");
  // The mask chooses which events the control reports. It is set after the text, so loading
  // "start" comes before any report was asked for.
  notes->SetEventMask(ENM_CHANGE | ENM_SELCHANGE);
  notes->SetSel(0, 5);

  auto* colors = static_cast<CListBox*>(GetDlgItem(IDC_COLORS));
  // AddString returns the new item's index, so the colour lands on the right row. OnDrawItem later
  // fills the row with it.
  colors->SetItemData(colors->AddString("red"), RGB(255, 0, 0));
  colors->SetItemData(colors->AddString("green"), RGB(0, 255, 0));
  colors->SetCurSel(1);
  // Without strings the value given is the item's data: here its height.
  m_swatches.AddString(reinterpret_cast<LPCTSTR>(std::uintptr_t(12)));
  m_swatches.AddString(reinterpret_cast<LPCTSTR>(std::uintptr_t(30)));
  return TRUE;
}

void CControlsDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_TREE, m_tree);
  DDX_Control(pDX, IDC_SWATCHES, m_swatches);
  DDX_Control(pDX, IDC_POINTS, m_points);
  DDX_Text(pDX, IDC_SPEED, m_speed);
  // The check must directly follow the exchange of the same field, because a failure returns the
  // focus to the control exchanged last.
  DDV_MinMaxInt(pDX, m_speed, 0, 300);
  DDX_Slider(pDX, IDC_LEVEL_SLIDER, m_level);
  DDX_Scroll(pDX, IDC_OFFSET_BAR, m_offset);
}

// A line down on the offset bar with position 0 reads "V 9404 1 0". A null scroll bar is logged as
// control 0.
void CControlsDlg::LogScroll(const char* kind, UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  m_log.push_back(std::string(kind) + " " + std::to_string(pScrollBar ? pScrollBar->GetDlgCtrlID() : 0) + " " +
                  std::to_string(nSBCode) + " " + std::to_string(nPos));
}

void CControlsDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  LogScroll("H", nSBCode, nPos, pScrollBar);
  // The handler sees the slider already moved.
  if (pScrollBar && pScrollBar->GetDlgCtrlID() == IDC_LEVEL_SLIDER)
    m_log.push_back("level " + std::to_string(static_cast<CSliderCtrl*>(pScrollBar)->GetPos()));
}

void CControlsDlg::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Logged before the filter, so codes that move nothing still leave a line.
  LogScroll("V", nSBCode, nPos, pScrollBar);
  if (!pScrollBar || pScrollBar->GetDlgCtrlID() != IDC_OFFSET_BAR) return;
  // A scroll bar moves only where its owner puts it.
  int pos = pScrollBar->GetScrollPos();
  switch (nSBCode) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= 5; break;
    case SB_PAGEDOWN: pos += 5; break;
    case SB_THUMBPOSITION: pos = int(nPos); break;
    default: return;
  }
  // From 3, a page up gives -2 and is stored as 0; two page downs give 8, then 13, stored as 10.
  pScrollBar->SetScrollPos(std::clamp(pos, 0, 10));
}

void CControlsDlg::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (nIDCtl != IDC_COLORS) return CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
  // Copied because the structure is only valid during the call; the copy's hDC must not be used
  // later.
  m_drawn.push_back(*lpDrawItemStruct);
  CBrush brush(COLORREF(lpDrawItemStruct->itemData));
  lpDrawItemStruct->hDC->FillRect(&lpDrawItemStruct->rcItem, &brush);
}

void CControlsDlg::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (nIDCtl != IDC_COLORS) return CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
  m_log.push_back("measure colors");
  lpMeasureItemStruct->itemHeight = 18;
}

void CControlsDlg::OnSpinDelta(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
  // iPos is the position before the step, so one step up from 20 logs "delta 20 1". A non-zero
  // result then refuses the step.
  m_log.push_back("delta " + std::to_string(nm->iPos) + " " + std::to_string(nm->iDelta));
  *pResult = m_refuseSpin ? 1 : 0;
}

void CControlsDlg::OnPointChanged(NMHDR* pNMHDR, LRESULT*) {
  auto* nm = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
  // States are bit sums: focused is 1 and selected is 2, so selecting and focusing "pump" reads
  // "item 0 0->3 data 100".
  m_log.push_back("item " + std::to_string(nm->iItem) + " " + std::to_string(nm->uOldState) + "->" +
                  std::to_string(nm->uNewState) + " data " + std::to_string(nm->lParam));
}

void CControlsDlg::OnPointDoubleClick(NMHDR* pNMHDR, LRESULT*) {
  m_log.push_back("point dblclk " + std::to_string(reinterpret_cast<NMITEMACTIVATE*>(pNMHDR)->iItem));
}

void CControlsDlg::OnPointColumn(NMHDR* pNMHDR, LRESULT*) {
  m_log.push_back("column " + std::to_string(reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem));
}

void CControlsDlg::OnTreeChanging(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  m_log.push_back("tree changing " + std::to_string(nm->itemOld.lParam) + "->" + std::to_string(nm->itemNew.lParam));
  *pResult = m_refuseTreeChange ? 1 : 0;
}

void CControlsDlg::OnTreeChanged(NMHDR* pNMHDR, LRESULT*) {
  auto* nm = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
  // Looks the data up by handle instead of taking lParam, so the handle in the notification is
  // exercised too.
  m_log.push_back("tree changed " + std::to_string(m_tree.GetItemData(nm->itemNew.hItem)));
}

void CControlsDlg::OnTreeDoubleClick(NMHDR*, LRESULT*) { m_log.push_back("tree dblclk"); }

void CControlsDlg::OnNotesChange() { m_log.push_back("notes change"); }

void CControlsDlg::OnNotesSelChange(NMHDR* pNMHDR, LRESULT*) {
  auto* sc = reinterpret_cast<SELCHANGE*>(pNMHDR);
  m_log.push_back("notes sel " + std::to_string(sc->chrg.cpMin) + "-" + std::to_string(sc->chrg.cpMax));
}

void CControlsDlg::OnColorChange() { m_log.push_back("color " + std::to_string(static_cast<CListBox*>(GetDlgItem(IDC_COLORS))->GetCurSel())); }
