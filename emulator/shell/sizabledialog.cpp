/*
 * Joins a Qt window to a layout manager that knows it only through the Host adapter. A derived
 * dialog runs OnInitDialog, then passes its tree to SetLayoutRoot, which lays it out. Later size
 * changes come through OnSize, which moves the gripper and calls Relayout; that sets the window's
 * size limits first and then places the controls. DestroyWindow saves the placement and drops the
 * tree.
 */
#include "emulator/shell/sizabledialog.h"

#include <QSizeGrip>
#include <QWidget>

#include "platform/ui/winapp.h"

// The dialog as the layout manager's window.
class CSizableDialog::Host : public LayoutHost {
 public:
  explicit Host(CSizableDialog& dialog) : m_dialog(dialog) {}

  // ControlSize and MoveControl use the control's widget without a check, so this must have
  // answered true for the id first.
  bool HasControl(int nID) const override {
    CWnd* control = m_dialog.GetDlgItem(nID);
    return control && control->GetQWidget();
  }
  SIZE ControlSize(int nID) const override {
    QWidget* w = m_dialog.GetDlgItem(nID)->GetQWidget();
    return SIZE{w->width(), w->height()};
  }
  void MoveControl(int nID, const RECT& r) override {
    QWidget* w = m_dialog.GetDlgItem(nID)->GetQWidget();
    w->setGeometry(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
    w->update();
  }
  bool Exists() const override { return m_dialog.GetQWidget() != nullptr; }
  bool IsDialog() const override { return true; }
  bool IsVisible() const override { return m_dialog.IsWindowVisible() != FALSE; }
  RECT WindowRect() const override {
    RECT r;
    m_dialog.GetWindowRect(&r);
    return r;
  }
  RECT ClientRect() const override {
    RECT r;
    m_dialog.GetClientRect(&r);
    return r;
  }
  // The outer rectangle: the frame keeps its size, the client area takes
  // the rest.
  void MoveWindowTo(const RECT& r) override {
    QWidget* w = m_dialog.GetQWidget();
    if (!w) return;
    const QRect frame = w->frameGeometry();
    const int frameW = frame.width() - w->width(), frameH = frame.height() - w->height();
    // Qt's move takes the position with the frame, but resize takes the size without it. With a
    // frame 16 wide in all, an outer width of 400 becomes a client width of 384.
    w->move(int(r.left), int(r.top));
    w->resize(std::max(int(r.right - r.left) - frameW, 0), std::max(int(r.bottom - r.top) - frameH, 0));
  }
  void SetRedraw(bool redraw) override {
    if (QWidget* w = m_dialog.GetQWidget()) w->setUpdatesEnabled(redraw);
  }
  void InvalidateAll() override { m_dialog.Invalidate(TRUE); }
  int ReadProfileInt(LPCTSTR section, LPCTSTR key, int nDefault) override {
    CWinApp* app = AfxGetApp();
    return app ? int(app->GetProfileInt(section, key, nDefault)) : nDefault;
  }
  void WriteProfileInt(LPCTSTR section, LPCTSTR key, int nValue) override {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, nValue);
  }

 private:
  CSizableDialog& m_dialog;
};

RECT CSizableDialog::Manager::GetLayoutRect() const {
  RECT r;
  m_dialog.GetClientRect(&r);
  // The gripper's strip may overlap the bottom border, so just the part above the border is taken
  // off: a gripper 16 high with a border of 5 costs 11.
  if (m_dialog.m_gripperWanted && m_dialog.m_gripper) r.bottom -= m_dialog.m_gripper->height() - m_vertBorder;
  return r;
}

void CSizableDialog::Manager::DoLayout(const RECT& rect) {
  // Size changes can arrive before the tree is set or after it is dropped, and an empty rectangle
  // leaves the controls where they were.
  if (Root() && rect.right > rect.left && rect.bottom > rect.top) Root()->Layout(rect);
}

CSizableDialog::CSizableDialog(UINT nIDTemplate, CWnd* pParentWnd, LPCTSTR profileSection, BOOL gripper)
    : CDialog(nIDTemplate, pParentWnd),
      m_host(std::make_unique<Host>(*this)),
      m_layout(*this),
      m_profileSection(profileSection ? profileSection : ""),
      m_gripperWanted(gripper) {
  // The manager gets a bare pointer. m_host is declared before m_layout, so it is destroyed after
  // the manager that uses it.
  m_layout.SetHost(m_host.get());
  m_layout.m_horzBorder = 5;
  m_layout.m_vertBorder = 5;
}

// DestroyWindow drops the tree too; this covers a dialog object that ends without that call.
CSizableDialog::~CSizableDialog() { m_layout.DeleteRoot(); }

BOOL CSizableDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Templates make fixed-size windows; this one follows its layout.
  if (QWidget* w = GetQWidget()) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  // This has to follow the lifting of the fixed size above, or the saved size would be held to the
  // template's.
  if (!m_profileSection.IsEmpty()) m_layout.LoadPlacement(m_profileSection);
  if (CWinApp* app = AfxGetApp()) SetIcon(app->LoadIcon(2), FALSE);
  // The window's widget owns the gripper, and the QPointer turns null when it is deleted, so a
  // dialog created again gets a new one.
  if (m_gripperWanted && GetQWidget() && !m_gripper) {
    m_gripper = new QSizeGrip(GetQWidget());
    m_gripper->setObjectName("sizeGrip");
    m_gripper->resize(m_gripper->sizeHint());
    PlaceGripper();
    m_gripper->show();
  }
  return TRUE;
}

void CSizableDialog::PlaceGripper() {
  if (!m_gripper) return;
  RECT client;
  GetClientRect(&client);
  m_gripper->move(int(client.right) - m_gripper->width(), int(client.bottom) - m_gripper->height());
  // Every other control paints over it.
  m_gripper->lower();
}

void CSizableDialog::SetLayoutRoot(std::unique_ptr<CLayoutGroup> root) {
  // The tree now belongs to the manager, and the layout runs at once without waiting for a size
  // change.
  m_layout.SetRoot(std::move(root));
  Relayout();
}

void CSizableDialog::ApplyTrackSizes() {
  QWidget* w = GetQWidget();
  if (!w || !m_layout.Root()) return;
  // The limits are outer sizes; the toolkit's are the client area's.
  const LayoutTrackSizes track = m_layout.TrackSizes();
  RECT window, client;
  GetWindowRect(&window);
  GetClientRect(&client);
  // A client rectangle starts at 0, so its right edge is its width. A window 416 wide with a
  // client of 400 has a frame of 16, and a smallest outer width of 316 becomes 300.
  const int frameW = int(window.right - window.left - client.right);
  const int frameH = int(window.bottom - window.top - client.bottom);
  w->setMinimumSize(std::max(track.minWidth - frameW, 0), std::max(track.minHeight - frameH, 0));
  // A negative maximum means no limit in that direction.
  w->setMaximumSize(track.maxWidth < 0 ? QWIDGETSIZE_MAX : std::max(track.maxWidth - frameW, 0),
                    track.maxHeight < 0 ? QWIDGETSIZE_MAX : std::max(track.maxHeight - frameH, 0));
}

void CSizableDialog::Relayout() {
  // Moving the window to its limits resizes it again; the outer pass lays
  // out with the final size.
  if (m_inRelayout) return;
  m_inRelayout = true;
  ApplyTrackSizes();
  m_layout.Relayout();
  m_inRelayout = false;
}

void CSizableDialog::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  // With a zero side there is nothing to lay out; the controls keep their last places.
  if (cx == 0 || cy == 0) return;
  PlaceGripper();
  Relayout();
}

BOOL CSizableDialog::DestroyWindow() {
  // The placement is read from the live window, so it is saved before the base call ends it. With
  // the tree gone as well, a late size change finds no root and places nothing.
  if (!m_profileSection.IsEmpty()) m_layout.SavePlacement(m_profileSection);
  m_layout.DeleteRoot();
  return CDialog::DestroyWindow();
}
