// The base of the emulator's resizable dialogs: a layout manager that
// re-places the controls at every size change and keeps the window within
// the sizes its layout allows, a size gripper in the bottom-right corner,
// the program's small icon, and, when a profile section is given, the
// window's position and size kept in the profile.
#pragma once

#include <QPointer>

#include "emulator/shell/layoutmanager.h"
#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class QWidget;

class CSizableDialog : public CDialog {
 public:
  CSizableDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr, LPCTSTR profileSection = nullptr,
                 BOOL gripper = TRUE);
  ~CSizableDialog() override;

  BOOL DestroyWindow() override;
  // The base initialisation; a concrete dialog calls it first, builds its
  // tree, hands the root to SetLayoutRoot, which lays it out.
  BOOL OnInitDialog() override;
  void OnSize(UINT nType, int cx, int cy) override;

  CLayoutManager& Layout() { return m_layout; }
  void SetLayoutRoot(std::unique_ptr<CLayoutGroup> root);
  // A group of this dialog's tree.
  std::unique_ptr<CLayoutGroup> NewGroup(int orientation, int spacing = 5, int margin = 0) {
    return std::make_unique<CLayoutGroup>(&m_layout, orientation, spacing, margin);
  }
  // The size gripper (none when it is not wanted or could not be made).
  QWidget* Gripper() const { return m_gripper; }
  // The window's smallest and largest sizes as the layout allows them.
  LayoutTrackSizes GetMinMaxInfo() const { return m_layout.TrackSizes(); }

 private:
  class Host;
  class Manager : public CLayoutManager {
   public:
    explicit Manager(CSizableDialog& dialog) : m_dialog(dialog) {}
    RECT GetLayoutRect() const override;
    void DoLayout(const RECT& rect) override;

   private:
    CSizableDialog& m_dialog;
  };
  void PlaceGripper();
  void Relayout();
  void ApplyTrackSizes();

  std::unique_ptr<Host> m_host;
  Manager m_layout;
  CString m_profileSection;
  QPointer<QWidget> m_gripper;
  BOOL m_gripperWanted;
  bool m_inRelayout = false;
};
