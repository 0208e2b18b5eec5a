/*
 * Gives Qt widgets the interface of Win32 windows. A CWnd creates or adopts a widget, stores its
 * own address in a widget property and receives the events through an EventBridge installed as
 * event filter; looking up parents, dialog items, focus and notification targets reads that
 * property back. Subclassing moves property and filters from one object to another, and
 * destruction gives them back. Painting works on an image kept per window, with the invalid area
 * collected until the next paint. The mouse capture is one pointer shared by the windows, so a
 * window that goes away has to clear it.
 */
#include "platform/ui/wnd.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QPalette>
#include <QWidget>

#include "platform/ui/eventbridge.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/guithread.h"
#include "platform/ui/handlerexception.h"
#include "platform/ui/menu.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/ownerdraw.h"
#include "platform/ui/pixelscale.h"
#include "platform/ui/uitext.h"

namespace hmi::ui {
struct CursorHandle {
  Qt::CursorShape shape;
};
CWnd* MouseWindow();
void ForgetMouseWindow(const CWnd* wnd);
}  // namespace hmi::ui

namespace {
// Holds the address of the CWnd that currently speaks for the widget. It must be cleared or
// changed before that object dies, or FromQWidget would return a dangling pointer.
constexpr const char* kWndProperty = "hmiWnd";
CWnd* g_capture = nullptr;

QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }
// RECT excludes its right and bottom edge while QRect::right() is the last pixel inside, hence the
// sums. RECT {10, 20, 110, 70} becomes a QRect 100 wide and 50 high whose right() is 109; 10 + 100
// gives back 110.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
}  // namespace

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

CWnd::CWnd() = default;

// Detaches the object without calling OnDestroy, which is left to DestroyWindow. A subclassed
// control is given back first, while m_widget and the property still show that this object holds
// it.
CWnd::~CWnd() {
  GiveBackSubclassedWindow();
  hmi::ui::AssertGuiThread("CWnd::~CWnd");
  if (g_capture == this) g_capture = nullptr;
  hmi::ui::ForgetMouseWindow(this);
  // The object may be deleted from inside its own event (a modeless dialog's
  // OnCancel); the bridge that delivers it outlives the object.
  std::unique_ptr<hmi::ui::EventBridge> bridge = std::move(m_bridge);
  if (m_widget) {
    for (const auto& [id, timer] : m_timers) m_widget->killTimer(timer);
    // After subclassing or giving back, the property may name another object, whose mark has to
    // stay.
    if (FromQWidget(m_widget) == this) m_widget->setProperty(kWndProperty, QVariant());
    if (bridge) {
      // Likewise the widget may already deliver to another object's bridge, which must not be
      // unhooked here.
      if (auto* own = dynamic_cast<hmi::ui::WndWidget*>(m_widget.data()); own && own->Bridge() == bridge.get())
        own->SetBridge(nullptr);
      m_widget->removeEventFilter(bridge.get());
      if (auto* area = qobject_cast<QAbstractScrollArea*>(m_widget.data()))
        area->viewport()->removeEventFilter(bridge.get());
    }
    // Set by AdoptWidget. An object that merely shares a widget through Bind or Attach leaves it
    // alive.
    if (m_ownsWidget) hmi::ui::DisposeWidget(m_widget.data());
  }
  // A bridge in the middle of an event must not be destroyed under its own call, so it is released
  // from the unique_ptr and cut loose from this object. Otherwise it goes at the end of this
  // destructor.
  if (bridge && bridge->InEvent()) bridge.release()->Orphan();
}

BOOL CWnd::Create(LPCTSTR, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                  LPVOID lpCreateParams) {
  return CreateInWidget(pParentWnd ? pParentWnd->GetQWidget() : nullptr, lpszWindowName, dwStyle, rect, nID,
                        lpCreateParams);
}

BOOL CWnd::CreateInWidget(QWidget* container, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, UINT nID,
                          LPVOID lpCreateParams) {
  hmi::ui::AssertGuiThread("CWnd::Create");
  // The widget needs its bridge at construction, so the bridge comes first; Attach then finds it
  // and makes no second one.
  m_bridge = std::make_unique<hmi::ui::EventBridge>(this);
  auto* widget = new hmi::ui::WndWidget(m_bridge.get(), container);
  widget->setGeometry(ToQRect(rect));
  AdoptWidget(widget, dwStyle, nID, true);
  if (lpszWindowName) widget->setWindowTitle(hmi::ui::ToQt(lpszWindowName));
  // The fields follow the Win32 order: height before width and y before x.
  CREATESTRUCT cs{lpCreateParams, int(rect.bottom - rect.top), int(rect.right - rect.left), int(rect.top),
                  int(rect.left), dwStyle, lpszWindowName};
  // The widget is fully adopted by now, so OnCreate can add children or start timers. Returning -1
  // cancels the creation, and OnDestroy still runs through DestroyWindow.
  if (OnCreate(&cs) == -1) {
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

// Takes ownership of the widget and applies the style. paintsItself separates windows drawn by
// their CWnd from ready-made Qt controls, whose focus, tracking and painting settings are left as
// they are.
void CWnd::AdoptWidget(QWidget* widget, DWORD dwStyle, UINT nID, bool paintsItself) {
  Attach(widget);
  m_ownsWidget = true;
  m_paintsItself = paintsItself;
  m_dwStyle = dwStyle;
  m_nID = nID;
  if (paintsItself) {
    // Without tracking Qt reports mouse moves just while a button is down.
    widget->setMouseTracking(true);
    widget->setFocusPolicy(Qt::StrongFocus);
    // Tells Qt not to clear the background before a paint, so the paint has to cover every pixel
    // itself.
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
  }
  if (dwStyle & WS_DISABLED) widget->setEnabled(false);
  // A child that is not explicitly hidden would appear together with its parent, so a missing
  // WS_VISIBLE has to be applied. A top-level window stays hidden until shown and needs no such
  // step.
  if (dwStyle & WS_CHILD) widget->setVisible((dwStyle & WS_VISIBLE) != 0);
  else if (dwStyle & WS_VISIBLE) widget->show();
}

BOOL CWnd::CreateControl(QWidget* widget, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Changing the parent moves the widget to the parent's origin and hides it, so geometry and
  // visibility have to be set afterwards.
  if (pParentWnd && pParentWnd->GetQWidget()) widget->setParent(pParentWnd->GetQWidget());
  widget->setGeometry(ToQRect(rect));
  AdoptWidget(widget, dwStyle | WS_CHILD, nID, false);
  return TRUE;
}

void CWnd::AdoptExStyle(DWORD dwExStyle) {
  m_dwExStyle = dwExStyle;
  // The sunken edge can be drawn just by widgets derived from QFrame; for others the style is
  // merely remembered.
  if (auto* frame = qobject_cast<QFrame*>(m_widget.data()); frame && (dwExStyle & WS_EX_CLIENTEDGE))
    frame->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
}

// Links object and widget without taking ownership. The widget must not be null.
void CWnd::Attach(QWidget* widget) {
  hmi::ui::AssertGuiThread("CWnd::Attach");
  m_widget = widget;
  widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
  if (!m_bridge) m_bridge = std::make_unique<hmi::ui::EventBridge>(this);
  widget->installEventFilter(m_bridge.get());
  // Item and text views take their mouse input on the viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->installEventFilter(m_bridge.get());
}

LRESULT CWnd::Default() {
  hmi::ui::ForwardInput(this);
  return 0;
}

// Shares the other object's widget and marks this object as its CWnd, but takes neither ownership
// nor events; HandEventsTo moves the events.
void CWnd::Bind(const CWnd& other) {
  m_widget = other.m_widget;
  m_nID = other.m_nID;
  m_dwStyle = other.m_dwStyle;
  m_dwExStyle = other.m_dwExStyle;
  if (m_widget) m_widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(this)));
}

// Puts this object in place of the control that already serves the dialog item. The earlier
// control object is remembered so that the widget can go back to it. If the item is this object
// already, just PreSubclassWindow runs.
BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  CWnd* control = pParent ? pParent->GetDlgItem(int(nID)) : nullptr;
  if (!control) return FALSE;
  if (control != this) {
    Bind(*control);
    control->HandEventsTo(*this);
    m_subclassed = control;
    // Lets GiveBackSubclassedWindow find out whether the control object still exists before it
    // uses the plain pointer.
    m_subclassedLife = control->m_life;
  }
  PreSubclassWindow();
  return TRUE;
}

// Moves event delivery from this object to the other one. The old filter has to go, or both
// objects would handle the same event. This object keeps its bridge, so the events can be handed
// back to it later.
void CWnd::HandEventsTo(CWnd& other) {
  QWidget* widget = m_widget;
  if (!widget) return;
  auto* area = qobject_cast<QAbstractScrollArea*>(widget);
  if (m_bridge) {
    widget->removeEventFilter(m_bridge.get());
    if (area) area->viewport()->removeEventFilter(m_bridge.get());
  }
  if (!other.m_bridge) other.m_bridge = std::make_unique<hmi::ui::EventBridge>(&other);
  widget->installEventFilter(other.m_bridge.get());
  if (area) area->viewport()->installEventFilter(other.m_bridge.get());
  widget->setProperty(kWndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&other)));
  if (auto* own = dynamic_cast<hmi::ui::WndWidget*>(widget)) own->SetBridge(other.m_bridge.get());
  other.m_paintsItself = m_paintsItself;
}

bool CWnd::GiveBackSubclassedWindow() {
  CWnd* back = m_subclassed;
  // Cleared before the checks, so the destructor does nothing more after DestroyWindow has given
  // the window back.
  m_subclassed = nullptr;
  // Gives back just when the earlier object still exists and still holds this widget, and no third
  // object has subclassed the widget since.
  if (!back || m_subclassedLife.expired() || !m_widget || back->m_widget != m_widget || FromQWidget(m_widget) != this)
    return false;
  HandEventsTo(*back);
  return true;
}

CWnd* CWnd::FromQWidget(const QWidget* widget) {
  if (!widget) return nullptr;
  // A widget without the property yields 0 and therefore null.
  return reinterpret_cast<CWnd*>(widget->property(kWndProperty).value<quintptr>());
}

BOOL CWnd::DestroyWindow() {
  hmi::ui::AssertGuiThread("CWnd::DestroyWindow");
  if (!m_widget) return FALSE;
  // Runs while the widget is still attached, so the handler can still read its text and children.
  OnDestroy();
  for (const auto& [id, timer] : m_timers) m_widget->killTimer(timer);
  m_timers.clear();
  if (g_capture == this) ReleaseCapture();
  // The widget belongs to the earlier control object and lives on; this object just lets go of it.
  if (GiveBackSubclassedWindow()) {
    m_widget = nullptr;
    return TRUE;
  }
  QWidget* widget = m_widget;
  widget->setProperty(kWndProperty, QVariant());
  widget->removeEventFilter(m_bridge.get());
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->removeEventFilter(m_bridge.get());
  if (auto* own = dynamic_cast<hmi::ui::WndWidget*>(widget); own && own->Bridge() == m_bridge.get())
    own->SetBridge(nullptr);
  // Cleared before disposal, so calls made from here on find no window, and a second DestroyWindow
  // returns FALSE.
  m_widget = nullptr;
  // A window may close itself from one of its own handlers: the widget goes
  // when its events are delivered.
  if (m_ownsWidget) hmi::ui::DisposeWidget(widget);
  m_ownsWidget = false;
  return TRUE;
}

CWnd* CWnd::GetParent() const {
  // Passes over widgets without a CWnd, such as a scroll area's viewport, until one with an object
  // is found.
  for (QWidget* w = m_widget ? m_widget->parentWidget() : nullptr; w; w = w->parentWidget())
    if (CWnd* wnd = FromQWidget(w)) return wnd;
  return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const {
  if (!m_widget) return nullptr;
  // Searches direct children, so a control nested inside another container is not found. If ids
  // repeat, the first match wins.
  for (QWidget* child : m_widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    CWnd* wnd = FromQWidget(child);
    if (wnd && wnd->m_nID == UINT(nID)) return wnd;
  }
  return nullptr;
}

BOOL CWnd::ShowWindow(int nCmdShow) {
  hmi::ui::AssertGuiThread("CWnd::ShowWindow");
  if (!m_widget) return FALSE;
  BOOL wasVisible = m_widget->isVisible();
  switch (nCmdShow) {
    case SW_HIDE: m_widget->hide(); break;
    case SW_SHOWMAXIMIZED: m_widget->showMaximized(); break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: m_widget->showMinimized(); break;
    case SW_RESTORE: m_widget->showNormal(); break;
    default: m_widget->show(); break;
  }
  return wasVisible;
}

BOOL CWnd::IsWindowVisible() const { return m_widget && m_widget->isVisible(); }

BOOL CWnd::EnableWindow(BOOL bEnable) {
  hmi::ui::AssertGuiThread("CWnd::EnableWindow");
  if (!m_widget) return FALSE;
  // Returns the state before the call, as Win32 does: TRUE if the window was disabled. Qt also
  // reports a window as disabled while its parent is.
  BOOL wasDisabled = !m_widget->isEnabled();
  m_widget->setEnabled(bEnable != FALSE);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_widget && m_widget->isEnabled(); }

void CWnd::SetWindowText(LPCTSTR lpszString) {
  hmi::ui::AssertGuiThread("CWnd::SetWindowText");
  SetQtText(hmi::ui::ToQt(lpszString));
}

void CWnd::GetWindowText(CString& rString) const { rString = hmi::ui::FromQt(QtText()); }

// Differs from SetWindowText in the conversion alone, so text set here should be read back with
// GetWindowPath.
void CWnd::SetWindowPath(LPCTSTR path) {
  hmi::ui::AssertGuiThread("CWnd::SetWindowPath");
  SetQtText(hmi::ui::PathTextToQt(path));
}

void CWnd::GetWindowPath(CString& path) const { path = hmi::ui::PathFromQt(QtText()); }

std::string CWnd::GetWindowCodePageText(CString& text) const {
  // Read once, so that the converted text and the returned letters describe the same content.
  const QString shown = QtText();
  text = hmi::ui::FromQt(shown);
  return hmi::ui::LettersOutsideCodePage(shown).toStdString();
}

void CWnd::SetQtText(const QString& text) {
  if (m_widget) m_widget->setWindowTitle(text);
}

QString CWnd::QtText() const { return m_widget ? m_widget->windowTitle() : QString(); }

int CWnd::GetWindowTextLength() const {
  CString text;
  GetWindowText(text);
  return text.GetLength();
}

void CWnd::GetClientRect(LPRECT lpRect) const { *lpRect = m_widget ? ToRect(m_widget->rect()) : RECT{}; }

void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (!m_widget) {
    *lpRect = RECT{};
    return;
  }
  QRect frame = m_widget->isWindow() ? m_widget->frameGeometry() : m_widget->geometry();
  // A child's geometry is relative to its parent: at (10, 20) in a parent whose origin is at
  // screen (300, 400) it moves to (310, 420). A widget that is not a window always has a parent,
  // so the pointer is valid.
  if (!m_widget->isWindow()) frame.moveTopLeft(m_widget->parentWidget()->mapToGlobal(frame.topLeft()));
  *lpRect = ToRect(frame);
}

void CWnd::DragAcceptFiles(BOOL bAccept) {
  m_acceptsFiles = bAccept != FALSE;
  if (m_widget) m_widget->setAcceptDrops(m_acceptsFiles);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL) {
  hmi::ui::AssertGuiThread("CWnd::MoveWindow");
  if (m_widget) m_widget->setGeometry(x, y, nWidth, nHeight);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
  MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
  if (!m_widget) return;
  QPoint p = m_widget->mapToGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = p.x();
  lpPoint->y = p.y();
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
  POINT tl{lpRect->left, lpRect->top};
  ClientToScreen(&tl);
  // Maps one corner and shifts all four sides by the same distance, which keeps the size. Without
  // a widget the distance is 0 and the rectangle stays as it was.
  LONG dx = tl.x - lpRect->left, dy = tl.y - lpRect->top;
  *lpRect = RECT{lpRect->left + dx, lpRect->top + dy, lpRect->right + dx, lpRect->bottom + dy};
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
  if (!m_widget) return;
  QPoint p = m_widget->mapFromGlobal(QPoint(lpPoint->x, lpPoint->y));
  lpPoint->x = p.x();
  lpPoint->y = p.y();
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
  POINT tl{lpRect->left, lpRect->top};
  ScreenToClient(&tl);
  LONG dx = tl.x - lpRect->left, dy = tl.y - lpRect->top;
  *lpRect = RECT{lpRect->left + dx, lpRect->top + dy, lpRect->right + dx, lpRect->bottom + dy};
}

void CWnd::Invalidate(BOOL bErase) {
  hmi::ui::AssertGuiThread("CWnd::Invalidate");
  if (!m_widget) return;
  // A request to erase stays pending; a later call with FALSE does not take it back.
  if (bErase) m_erasePending = true;
  m_invalid = m_widget->rect();
  // Schedules a paint for later and lets Qt merge several requests; UpdateWindow paints at once.
  m_widget->update();
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  hmi::ui::AssertGuiThread("CWnd::InvalidateRect");
  // As in Win32, null means the whole client area.
  if (!lpRect) return Invalidate(bErase);
  if (!m_widget) return;
  if (bErase) m_erasePending = true;
  // Keeps the rectangle around both areas, not the exact union: {0, 0, 10, 10} and {50, 50, 60,
  // 60} give {0, 0, 60, 60}.
  m_invalid |= ToQRect(*lpRect);
  m_widget->update(ToQRect(*lpRect));
}

void CWnd::UpdateWindow() {
  hmi::ui::AssertGuiThread("CWnd::UpdateWindow");
  if (m_widget && m_widget->isVisible()) m_widget->repaint();
}

const QRect& CWnd::PendingPaintRect() const {
  // Gives the returned reference something to refer to when there is no bridge.
  static const QRect none;
  return m_bridge ? m_bridge->PaintRect() : none;
}

// Returns the window's image, making a new one when size or scale has changed. A 200 by 100 widget
// at scale 2 gets 400 by 200 pixels, while drawing coordinates stay 200 by 100. An empty or
// missing widget counts as 1 by 1, so the image always has a pixel.
QImage& CWnd::Surface() {
  hmi::ui::AssertGuiThread("CWnd::Surface");
  // Device pixels: the surface is as dense as the screen, at a whole scale.
  const int scale = m_widget ? hmi::ui::WholeDeviceScale(m_widget->devicePixelRatioF()) : 1;
  QSize size = (m_widget ? m_widget->size().expandedTo(QSize(1, 1)) : QSize(1, 1)) * scale;
  if (m_surface.size() != size) {
    m_surface = QImage(size, QImage::Format_RGB32);
    m_surface.setDevicePixelRatio(scale);
    m_surface.fill(BackgroundColor());
    // The new image has lost the old drawing, so the whole window is due again. Dividing by the
    // scale returns to widget coordinates, the unit m_invalid uses.
    m_invalid = QRect(QPoint(0, 0), size / scale);
  }
  return m_surface;
}

QColor CWnd::BackgroundColor() const {
  return m_widget ? m_widget->palette().color(QPalette::Window) : QColor(Qt::white);
}

void CWnd::OnPaint() {}

CWnd* CWnd::SetCapture() {
  CWnd* previous = g_capture;
  // Just records the window; Qt's own mouse grab is not touched here.
  g_capture = this;
  return previous;
}

CWnd* CWnd::GetCapture() { return g_capture; }

BOOL ReleaseCapture() {
  g_capture = nullptr;
  return TRUE;
}

CWnd* CWnd::SetFocus() {
  hmi::ui::AssertGuiThread("CWnd::SetFocus");
  CWnd* previous = GetFocus();
  if (m_widget) m_widget->setFocus(Qt::OtherFocusReason);
  return previous;
}

CWnd* CWnd::GetFocus() {
  // Focus may rest on an inner widget, such as the line edit of a combo box, so the search climbs
  // to the nearest widget with a CWnd.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
    if (CWnd* wnd = FromQWidget(w)) return wnd;
  return nullptr;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void*) {
  hmi::ui::AssertGuiThread("CWnd::SetTimer");
  if (!m_widget) return 0;
  // Setting an id again restarts that timer instead of adding a second one.
  KillTimer(nIDEvent);
  // m_timers maps the caller's id to Qt's own. An interval of 0 becomes 1 ms, because a Qt timer
  // of 0 fires whenever the event loop has nothing else to do.
  m_timers[nIDEvent] = m_widget->startTimer(int(nElapse ? nElapse : 1));
  return nIDEvent;
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) {
  auto it = m_timers.find(nIDEvent);
  if (it == m_timers.end()) return FALSE;
  if (m_widget) m_widget->killTimer(it->second);
  m_timers.erase(it);
  return TRUE;
}

BOOL CWnd::DeliverTimer(UINT_PTR nIDEvent) {
  // A tick for a timer that has been killed meanwhile is dropped.
  if (!HasTimer(nIDEvent)) return FALSE;
  hmi::ui::CallHandler([&] { OnTimer(nIDEvent); });
  return TRUE;
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* wnd = GetParent(); wnd; wnd = wnd->GetParent())
    if (auto* frame = dynamic_cast<CFrameWnd*>(wnd)) return frame;
  return nullptr;
}

CCmdTarget* CWnd::CommandTarget() {
  // GetParentFrame starts at the parent, so a frame has to be recognised here first. A window
  // outside any frame receives its commands itself.
  if (auto* self = dynamic_cast<CFrameWnd*>(this)) return self;
  CFrameWnd* frame = GetParentFrame();
  return frame ? static_cast<CCmdTarget*>(frame) : this;
}

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
  return hmi::ui::ShowMessageBox(this, lpszText, lpszCaption, nType);
}

// Offers the notification to the control's own message map first and to the parent if nothing
// there handles it.
BOOL CWnd::SendNotify(UINT nID, UINT nCode) {
  // The object code bound to the widget (a derived member control) reflects.
  CWnd* self = m_widget ? FromQWidget(m_widget) : this;
  if (self && self->DispatchOwnMap(AFX_REFLECT_ID, int(nCode), nullptr, nullptr)) return TRUE;
  CWnd* parent = GetParent();
  return parent ? parent->OnCmdMsg(nID, int(nCode), nullptr, nullptr) : FALSE;
}

// Works like SendNotify but carries the header and a result, which stays 0 unless a handler sets
// it.
LRESULT CWnd::SendNotifyHeader(NMHDR& header) {
  LRESULT result = 0;
  CWnd* self = m_widget ? FromQWidget(m_widget) : this;
  if (self && self->DispatchOwnMap(AFX_REFLECT_ID, int(header.code), &header, &result)) return result;
  CWnd* parent = GetParent();
  if (parent) parent->OnCmdMsg(header.idFrom, int(header.code), &header, &result);
  return result;
}

void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (auto* control = dynamic_cast<hmi::ui::OwnerDrawn*>(lpDrawItemStruct->hwndItem)) control->DrawItem(lpDrawItemStruct);
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  if (auto* control = dynamic_cast<hmi::ui::OwnerDrawn*>(GetDlgItem(nIDCtl))) control->MeasureItem(lpMeasureItemStruct);
}

SHORT GetKeyState(int nVirtKey) {
  Qt::KeyboardModifiers held;
  // Prefers the modifiers of the input being handled, since the keyboard may have changed by the
  // time the handler runs.
  if (!hmi::ui::CurrentInputModifiers(&held)) held = QGuiApplication::keyboardModifiers();
  Qt::KeyboardModifier wanted = Qt::NoModifier;
  switch (UINT(nVirtKey)) {
    case VK_SHIFT: wanted = Qt::ShiftModifier; break;
    case VK_CONTROL: wanted = Qt::ControlModifier; break;
    case VK_MENU: wanted = Qt::AltModifier; break;
    default: return 0;
  }
  // The high bit makes the SHORT negative, so a test for < 0 works as in Win32. The toggle bit is
  // not reported.
  return (held & wanted) ? SHORT(0x8000) : SHORT(0);
}

// LoadStandardCursor compares these by address, so pass the constants themselves; a separate
// string with the same letters may end up as the arrow.
const LPCTSTR IDC_ARROW = "arrow";
const LPCTSTR IDC_CROSS = "cross";
const LPCTSTR IDC_WAIT = "wait";
const LPCTSTR IDC_SIZEALL = "sizeall";
const LPCTSTR IDC_SIZENWSE = "sizenwse";
const LPCTSTR IDC_SIZENESW = "sizenesw";
const LPCTSTR IDC_SIZEWE = "sizewe";
const LPCTSTR IDC_SIZENS = "sizens";
const LPCTSTR IDC_IBEAM = "ibeam";

HCURSOR LoadStandardCursor(LPCTSTR name) {
  // Static, so the handles returned stay valid for the whole run and need no freeing.
  static const hmi::ui::CursorHandle arrow{Qt::ArrowCursor}, cross{Qt::CrossCursor}, wait{Qt::WaitCursor},
      sizeAll{Qt::SizeAllCursor}, nwse{Qt::SizeFDiagCursor}, nesw{Qt::SizeBDiagCursor}, we{Qt::SizeHorCursor},
      ns{Qt::SizeVerCursor}, ibeam{Qt::IBeamCursor};
  if (name == IDC_CROSS) return &cross;
  if (name == IDC_WAIT) return &wait;
  if (name == IDC_SIZEALL) return &sizeAll;
  if (name == IDC_SIZENWSE) return &nwse;
  if (name == IDC_SIZENESW) return &nesw;
  if (name == IDC_SIZEWE) return &we;
  if (name == IDC_SIZENS) return &ns;
  if (name == IDC_IBEAM) return &ibeam;
  return &arrow;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  if (!lpPoint) return FALSE;
  const QPoint at = QCursor::pos();
  *lpPoint = POINT{at.x(), at.y()};
  return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  static HCURSOR current = LoadStandardCursor(IDC_ARROW);
  HCURSOR previous = current;
  // Null changes nothing and just returns the current cursor. A new one is remembered even when
  // there is no window to show it on.
  if (hCursor) current = hCursor;
  // The window holding the capture takes precedence over the one under the mouse.
  CWnd* target = g_capture ? g_capture : hmi::ui::MouseWindow();
  if (target && target->GetQWidget() && hCursor) target->GetQWidget()->setCursor(QCursor(hCursor->shape));
  return previous;
}
