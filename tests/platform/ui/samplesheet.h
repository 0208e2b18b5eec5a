// A two-page property sheet for the sheet tests.
#pragma once

#include "platform/ui/ddx.h"
#include "platform/ui/propertypage.h"
#include "platform/ui/propertysheet.h"

enum : int {
  IDD_LEVEL_PAGE = 9200,
  IDD_OPTION_PAGE = 9201,
  IDC_LEVEL = 9202,
  IDC_LOCKED = 9203,
  IDC_OPTION = 9204,
};

class CLevelPage : public CPropertyPage {
 public:
  CLevelPage() : CPropertyPage(IDD_LEVEL_PAGE) {}
  int m_level = 3;
  int m_locked = 0;
  int m_applied = 0;
  // Refuses to be left while "locked" is checked, as a page with unsaved work would.
  BOOL OnKillActive() override;
  BOOL OnApply() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class COptionPage : public CPropertyPage {
 public:
  COptionPage() : CPropertyPage(IDD_OPTION_PAGE) {}
  int m_option = 0;
  int m_activations = 0;
  BOOL OnSetActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
