// One page of a property sheet: a dialog template shown inside the sheet,
// made when it is first shown. Leaving the page validates it (OnKillActive);
// OK or Apply on the sheet runs OnApply of every page made.
#pragma once

#include "platform/ui/dialog.h"

class CPropertySheet;

class CPropertyPage : public CDialog {
 public:
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

  virtual BOOL OnSetActive() { return TRUE; }
  // FALSE keeps the page (the sheet refuses the change).
  virtual BOOL OnKillActive() { return UpdateData(TRUE); }
  virtual BOOL OnApply();
  virtual void OnReset() {}
  void OnOK() override {}
  void OnCancel() override {}
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_modified; }
  CPropertySheet* GetSheet() const { return m_sheet; }
  CString GetCaption() const;

  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

 private:
  friend class CPropertySheet;
  UINT TemplateId() const { return m_nIDTemplate; }
  // Makes the page's window inside the sheet's page area.
  BOOL CreatePage(QWidget* area);
  CPropertySheet* m_sheet = nullptr;
  UINT m_nIDCaption;
  bool m_modified = false;
};
