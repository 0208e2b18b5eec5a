/*
 * Shows a command bar on a QToolBar. m_items records the ids, styles and images; each item owns a
 * QAction, and a separator also a slot widget that can hold a control. LoadToolBar finds the
 * pictures, sets the sizes and builds the items through SetButtons, which needs the bar made by
 * Create. Later changes pass through ApplyLook, which carries an item's record to its action or
 * slot. Clicks leave through RaiseCommand, while OnUpdateCmdUI brings the state of the commands
 * back to the actions.
 */
#include "platform/ui/toolbar.h"

#include <algorithm>

#include <QChildEvent>
#include <QAction>
#include <QIconEngine>
#include <QPainter>
#include <QMainWindow>
#include <QPixmap>
#include <QToolBar>
#include <QWidgetAction>

#include "platform/gdi/picture.h"
#include "platform/ui/actioncmdui.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/toolbarresource.h"

namespace {
constexpr int kSeparatorWidth = 8;
// Tool bar pictures paint their background light grey; it shows the bar.
constexpr QRgb kImageBackground = qRgb(192, 192, 192);

// Controls are made as children of the bar; once made they move into the
// slot of the separator that carries their id.
class ToolBarWidget : public QToolBar {
 public:
  explicit ToolBarWidget(CToolBar* owner) : m_owner(owner) {}

 protected:
  // Qt reports a child while it is still being built or moved, before its id and place can be
  // relied on, so the placing is queued for the event loop. With the bar as context, the queued
  // call is dropped if the bar dies first.
  void childEvent(QChildEvent* event) override {
    QToolBar::childEvent(event);
    if (event->added() && event->child()->isWidgetType())
      QMetaObject::invokeMethod(this, [this] { m_owner->PlaceControls(); }, Qt::QueuedConnection);
  }

 private:
  CToolBar* m_owner;
};

// A button picture painted by the program at the density it is shown at.
class PaintedPicture : public QIconEngine {
 public:
  PaintedPicture(hmi::ui::ToolBarPainter paint, int image, QSize box) : m_paint(paint), m_image(image), m_box(box) {}

  // The picture is asked for in device pixels: a 16 x 15 rectangle at density 2 requests 32 x 30,
  // which scaledPixmap divides back to 16 x 15 logical units.
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return scaledPixmap(size, mode, state, 1.0);
  }
  // size in the device's pixels, scale its pixels per logical pixel (as QIcon asks).
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
    if (scale <= 0) scale = 1;
    const QSize logical = (QSizeF(size) / scale).toSize();
    return QPixmap::fromImage(
        hmi::ui::PaintToolBarPicture(m_paint, m_image, m_box, logical, scale, mode != QIcon::Disabled));
  }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
  // The copy shares nothing that needs freeing: it holds a function pointer, an index and a size.
  QIconEngine* clone() const override { return new PaintedPicture(*this); }

 private:
  hmi::ui::ToolBarPainter m_paint;
  int m_image;
  QSize m_box;
};

// A command's string is "status prompt\ntool tip".
void SplitPrompt(UINT id, QString& prompt, QString& tip) {
  QString all = hmi::ui::ToQt(hmi::ui::FindString(id));
  qsizetype newline = all.indexOf('\n');
  // "Open a file\nOpen" gives the prompt "Open a file" and the tip "Open"; a string without a
  // newline serves as both.
  prompt = newline < 0 ? all : all.left(newline);
  tip = newline < 0 ? all : all.mid(newline + 1);
}
}  // namespace

namespace hmi::ui {
QImage PaintToolBarPicture(ToolBarPainter paint, int image, QSize box, QSize size, qreal scale, bool enabled) {
  if (size.isEmpty() || box.isEmpty()) return QImage();
  // The image is sized in device pixels but painted in logical units. A 16 x 15 box shown at 32 x
  // 30 with scale 2 gives 64 x 60 pixels, each box unit covering 4 pixels a side.
  QImage picture(size * scale, QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(scale);
  picture.fill(Qt::transparent);
  {
    // The block ends this painter before the finished picture is returned or its pixels are read
    // below.
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(qreal(size.width()) / box.width(), qreal(size.height()) / box.height());
    paint(painter, image);
  }
  if (enabled) return picture;
  // Disabled: the picture's dark strokes etched in grey over a white
  // shadow, its light areas left out, as a control the user cannot use
  // shows itself.
  auto strokes = [&picture, scale](QColor colour) {
    QImage mask(picture.size(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(scale);
    for (int y = 0; y < picture.height(); ++y) {
      const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
      auto* to = reinterpret_cast<QRgb*>(mask.scanLine(y));
      for (int x = 0; x < picture.width(); ++x) {
        // Brightness is judged on the unpremultiplied colour. Half transparent white is stored as
        // about 128 per channel and would otherwise count as dark.
        const QColor c = QColor::fromRgba(qUnpremultiply(from[x]));
        const bool dark = c.alpha() > 0 && c.lightnessF() < 0.7;
        // The stroke keeps its own alpha, so smoothed edges stay smooth in the new colour.
        to[x] = dark ? qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), c.alpha())) : 0;
      }
    }
    return mask;
  };
  QImage etched(picture.size(), QImage::Format_ARGB32_Premultiplied);
  etched.setDevicePixelRatio(scale);
  etched.fill(Qt::transparent);
  QPainter painter(&etched);
  // The white copy goes down first, one logical unit right and down, so the grey strokes cover it
  // except along their lower right edges.
  painter.drawImage(QPointF(1, 1), strokes(Qt::white));
  painter.drawImage(QPointF(0, 0), strokes(QColor(128, 128, 128)));
  return etched;
}
}  // namespace hmi::ui

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() = default;

CToolBar::~CToolBar() = default;

QToolBar* CToolBar::Bar() const { return qobject_cast<QToolBar*>(m_widget.data()); }

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  auto* bar = new ToolBarWidget(this);
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
  DWORD windowStyle = JoinFrame(pParentWnd, dwStyle);
  // The bars' right-click menu entry of this bar (titled by SetWindowText).
  QObject::connect(bar->toggleViewAction(), &QAction::triggered, bar, [this](bool shown) {
    // The frame is looked up when the entry is chosen. Qt sends triggered for the user's choice,
    // not when the program shows or hides the bar.
    if (m_pFrame) m_pFrame->OnBarShownFromMenu(this, shown ? TRUE : FALSE);
  });
  // In a main window the bar joins the tool bar area its style names, or the top if it names none,
  // and the widget is adopted where it is. Otherwise it becomes an ordinary child control, one
  // button high.
  if (QMainWindow* window = m_pFrame ? m_pFrame->MainWindow() : nullptr) {
    UINT side = hmi::ui::DockBarOfAlign(m_dwBarStyle);
    window->addToolBar(Qt::ToolBarArea(hmi::ui::EdgeOfDockBar(side ? side : AFX_IDW_DOCKBAR_TOP)), bar);
    AdoptWidget(bar, windowStyle | WS_CHILD, nID, false);
    return TRUE;
  }
  return CreateControl(bar, windowStyle, RECT{0, 0, 100, m_sizeButton.cy}, pParentWnd, nID);
}

BOOL CToolBar::LoadToolBar(UINT nIDResource) {
  const hmi::ui::ToolBarResource* resource = hmi::ui::FindToolBar(nIDResource);
  // Both the resource and its pictures must be found before anything is changed, so a failure here
  // leaves the old buttons standing.
  if (!resource || !LoadBitmap(nIDResource)) return FALSE;
  // A button is 7 pixels larger than its image each way: 16 x 15 images give 23 x 22 buttons. The
  // sizes are set before the buttons are built from them.
  SetSizes(SIZE{resource->cx + 7, resource->cy + 7}, SIZE{resource->cx, resource->cy});
  return SetButtons(resource->items, int(resource->count));
}

BOOL CToolBar::LoadBitmap(UINT nIDResource) {
  // A painter takes precedence over a strip with the same id. Each source clears the other,
  // because ButtonIcon looks at m_pictures first; if neither is found, the old pictures stay.
  if (const hmi::ui::ToolBarPictures* pictures = hmi::ui::FindToolBarPictures(nIDResource)) {
    m_pictures = pictures;
    m_strip = QImage();
    for (Item& item : m_items) ApplyLook(item);
    return TRUE;
  }
  QImage strip = hmi::gdi::FindPicture(nIDResource);
  if (strip.isNull()) return FALSE;
  m_strip = strip;
  m_pictures = nullptr;
  for (Item& item : m_items) ApplyLook(item);
  return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage) {
  m_sizeButton = CSize(sizeButton.cx, sizeButton.cy);
  m_sizeImage = CSize(sizeImage.cx, sizeImage.cy);
  if (QToolBar* bar = Bar()) bar->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
  // Strip images are cut by the image size and slots take the button height, so each item has to
  // be refreshed.
  for (Item& item : m_items) ApplyLook(item);
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount) {
  if (!Bar() || nIDCount < 0) return FALSE;
  // The Qt items go before the records, which hold the pointers to them.
  for (Item& item : m_items) DropQtItem(item);
  m_items.clear();
  int image = 0;
  for (int i = 0; i < nIDCount; ++i) {
    Item item;
    // Without an array the bar gets nIDCount separators.
    item.id = lpIDArray ? lpIDArray[i] : ID_SEPARATOR;
    item.style = item.id == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON;
    // Separators use up no image: command, separator, command get image 0, width 8 and image 1.
    item.image = item.id == ID_SEPARATOR ? kSeparatorWidth : image++;
    m_items.push_back(item);
    // The stored item is passed, not the local copy, because the new pointers are written into it.
    MakeQtItem(m_items.back(), nullptr);
  }
  return TRUE;
}

void CToolBar::MakeQtItem(Item& item, QAction* before) {
  QToolBar* bar = Bar();
  if (item.style & TBBS_SEPARATOR) {
    item.slot = new QWidget;
    auto* holder = new QWidgetAction(bar);
    holder->setDefaultWidget(item.slot);  // the action owns the slot
    item.action = holder;
  } else {
    item.action = new QAction(bar);
    QAction* action = item.action;
    // The handler keeps the action and not the Item, since the vector may move its items as it
    // grows. The id is asked for at the click, so a later SetButtonInfo takes effect.
    QObject::connect(action, &QAction::triggered, bar, [this, action] { RaiseCommand(hmi::ui::IdOf(action)); });
  }
  // With before null the action goes to the end.
  bar->insertAction(before, item.action);
  ApplyLook(item);
}

void CToolBar::DropQtItem(Item& item) {
  if (item.slot) {
    // A control placed in the gap outlives it: it goes back to the bar.
    for (QWidget* child : item.slot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // setParent hides a widget, so its own hidden state is saved and put back.
      bool hidden = child->isHidden();
      // Joining the bar again raises childEvent, and the queued PlaceControls then moves the
      // control into a separator with its id, if there is one by then.
      child->setParent(Bar());
      child->setVisible(!hidden);
    }
  }
  // This also takes the item off the bar, and a separator's action deletes its slot with whatever
  // is still inside.
  delete item.action;
  item.action = nullptr;
  item.slot = nullptr;
}

void CToolBar::ApplyLook(Item& item) {
  if (item.slot) {
    // The slot grows to hold its controls: with a width of 100 and a control 120 wide at x 4, it
    // becomes 124.
    int width = item.image > 0 ? item.image : kSeparatorWidth, height = m_sizeButton.cy;
    for (QWidget* child : item.slot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      width = std::max(width, child->x() + child->width());
      height = std::max(height, child->y() + child->height());
    }
    item.slot->setFixedSize(width, height);
    return;
  }
  QAction* action = item.action;
  action->setData(item.id);
  QString prompt, tip;
  SplitPrompt(item.id, prompt, tip);
  action->setText(tip);
  action->setStatusTip(prompt);
  action->setIcon(ButtonIcon(item.image));
  // Checkable comes before the check, which needs it. Setting the check does not send triggered,
  // so no command is raised.
  action->setCheckable((item.style & TBBS_CHECKBOX) != 0);
  action->setChecked((item.style & TBBS_CHECKED) != 0);
  action->setEnabled(!(item.style & TBBS_DISABLED));
}

QIcon CToolBar::ButtonIcon(int image) const {
  // The QIcon takes ownership of the engine. The strip is used when no painter is set, and an
  // image it lacks gives an empty icon.
  if (m_pictures && image >= 0)
    return QIcon(new PaintedPicture(m_pictures->paint, image, QSize(m_sizeImage.cx, m_sizeImage.cy)));
  return QIcon(QPixmap::fromImage(ButtonImage(image)));
}

QImage CToolBar::ButtonImage(int image) const {
  // Image 2 of a 16 x 15 strip starts at x 32. A tile that is not wholly inside the strip gives a
  // null image.
  QRect tile(image * m_sizeImage.cx, 0, m_sizeImage.cx, m_sizeImage.cy);
  if (m_strip.isNull() || image < 0 || !m_strip.rect().contains(tile)) return QImage();
  QImage out = m_strip.copy(tile);
  // Pixels of the background colour become fully transparent, whatever their alpha. The rows are
  // read as 32-bit QRgb values, which the strip's format must match.
  for (int y = 0; y < out.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if ((row[x] & 0x00FFFFFF) == (kImageBackground & 0x00FFFFFF)) row[x] = 0;
  }
  return out;
}

int CToolBar::CommandToIndex(UINT nIDFind) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].id == nIDFind) return int(i);
  return -1;
}

UINT CToolBar::GetItemID(int nIndex) const {
  return nIndex >= 0 && nIndex < GetCount() ? m_items[std::size_t(nIndex)].id : 0;
}

// The place is added up from the recorded widths, not read from Qt's layout. With the default
// sizes, a button after a button and an 8 pixel separator spans 31 to 54. An index past the end
// gives an empty width at the end of the row, a negative one at 0.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const {
  LONG x = 0;
  for (int i = 0; i < nIndex && i < GetCount(); ++i) {
    const Item& item = m_items[std::size_t(i)];
    x += (item.style & TBBS_SEPARATOR) ? (item.image > 0 ? item.image : kSeparatorWidth) : m_sizeButton.cx;
  }
  LONG width = 0;
  if (nIndex >= 0 && nIndex < GetCount()) {
    const Item& item = m_items[std::size_t(nIndex)];
    width = (item.style & TBBS_SEPARATOR) ? (item.image > 0 ? item.image : kSeparatorWidth) : m_sizeButton.cx;
  }
  *lpRect = RECT{x, 0, x + width, m_sizeButton.cy};
}

UINT CToolBar::GetButtonStyle(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return 0;
  const Item& item = m_items[std::size_t(nIndex)];
  // The recorded check and disabled bits are replaced by what the action shows now, as update
  // handlers work on the action.
  UINT style = item.style & ~(TBBS_CHECKED | TBBS_DISABLED);
  if (item.action && !item.slot) {
    if (item.action->isChecked()) style |= TBBS_CHECKED;
    if (!item.action->isEnabled()) style |= TBBS_DISABLED;
  }
  return style;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle) {
  if (nIndex < 0 || nIndex >= GetCount()) return;
  const Item& item = m_items[std::size_t(nIndex)];
  SetButtonInfo(nIndex, item.id, nStyle, item.image);
}

void CToolBar::GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const {
  // A bad index leaves the caller's variables untouched.
  if (nIndex < 0 || nIndex >= GetCount()) return;
  nID = m_items[std::size_t(nIndex)].id;
  nStyle = GetButtonStyle(nIndex);
  iImage = m_items[std::size_t(nIndex)].image;
}

void CToolBar::SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage) {
  if (nIndex < 0 || nIndex >= GetCount() || !Bar()) return;
  Item& item = m_items[std::size_t(nIndex)];
  bool wasSeparator = (item.style & TBBS_SEPARATOR) != 0, isSeparator = (nStyle & TBBS_SEPARATOR) != 0;
  item.id = nID;
  item.style = nStyle;
  item.image = iImage;
  // An item that stays a button or stays a separator keeps its Qt item, so a control in its slot
  // stays put. A change of kind needs a different Qt item.
  if (wasSeparator == isSeparator) {
    ApplyLook(item);
    return;
  }
  // The next item's action marks the place for the new one; nullptr means the item is last.
  QAction* before = nIndex + 1 < GetCount() ? m_items[std::size_t(nIndex) + 1].action : nullptr;
  DropQtItem(item);
  MakeQtItem(item, before);
}

QAction* CToolBar::ButtonAction(int nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  const Item& item = m_items[std::size_t(nIndex)];
  return item.slot ? nullptr : item.action;
}

CWnd* CToolBar::GetDlgItem(int nID) const {
  if (CWnd* direct = CWnd::GetDlgItem(nID)) return direct;
  // Controls already moved into slots are no longer direct children of the bar, so the slots are
  // searched too.
  for (const Item& item : m_items) {
    if (!item.slot) continue;
    for (QWidget* child : item.slot->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (CWnd* wnd = FromQWidget(child); wnd && wnd->GetDlgCtrlID() == nID) return wnd;
  }
  return nullptr;
}

void CToolBar::PlaceControls() {
  QToolBar* bar = Bar();
  if (!bar) return;
  for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    CWnd* control = FromQWidget(child);
    // Children without a control of their own, such as the slots, are passed over.
    if (!control || control == this) continue;
    int index = CommandToIndex(UINT(control->GetDlgCtrlID()));
    // A control with no separator of its id stays on the bar, and a later pass may still place it.
    if (index < 0 || !m_items[std::size_t(index)].slot) continue;
    RECT item;
    GetItemRect(index, &item);
    // The position becomes relative to the separator: a control at x 40 over one starting at 31
    // gets 9, and one lying left of it gets 0. It is read before setParent, which resets it and
    // hides the control.
    QPoint offset(std::max(0, child->x() - int(item.left)), std::max(0, child->y() - int(item.top)));
    bool hidden = child->isHidden();
    child->setParent(m_items[std::size_t(index)].slot);
    child->move(offset);
    child->setVisible(!hidden);
    // Widens the slot if the control reaches beyond it.
    ApplyLook(m_items[std::size_t(index)]);
  }
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // Controls are placed when they join the bar (ToolBarWidget::childEvent);
  // the actions take a state only when it differs from the one they show.
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    // Separators have no command state to update.
    if (m_items[i].slot || !m_items[i].action) continue;
    hmi::ui::ActionCmdUI state(m_items[i].action);
    state.m_nIndex = UINT(i);
    state.m_pOther = this;
    state.DoUpdate(pTarget, bDisableIfNoHndler);
  }
}

void CToolBar::EnableDocking(DWORD dwDockStyle) {
  CControlBar::EnableDocking(dwDockStyle);
  QToolBar* bar = Bar();
  if (!bar) return;
  // The bar may move only to edges that both it and the frame allow; without a frame or a common
  // edge it stays fixed.
  DWORD movable = m_dwDockStyle & (m_pFrame ? m_pFrame->GetDockStyle() : 0);
  bar->setMovable(movable != 0);
  bar->setFloatable(movable != 0);
  bar->setAllowedAreas(Qt::ToolBarAreas(hmi::ui::EdgesOfAlign(movable)));
}

void CToolBar::DockAt(UINT nDockBarID) {
  QMainWindow* window = m_pFrame ? m_pFrame->MainWindow() : nullptr;
  QToolBar* bar = Bar();
  if (!window || !bar) return;
  // An id that names no edge falls back to the bar's own alignment, and then to the top.
  UINT side = hmi::ui::EdgeOfDockBar(nDockBarID) ? nDockBarID : hmi::ui::DockBarOfAlign(m_dwBarStyle);
  auto area = Qt::ToolBarArea(hmi::ui::EdgeOfDockBar(side ? side : AFX_IDW_DOCKBAR_TOP));
  // Each bar docked at an edge starts a row of its own.
  for (QToolBar* other : window->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
    if (other != bar && window->toolBarArea(other) == area) {
      // The break goes in before the bar, which is then added after it. One is enough however many
      // bars the edge holds.
      window->addToolBarBreak(area);
      break;
    }
  }
  window->addToolBar(area, bar);
}

void CToolBar::RaiseCommand(UINT nID) {
  // A bar without a frame sends its commands to its parent; id 0 raises nothing.
  CCmdTarget* owner = m_pFrame ? static_cast<CCmdTarget*>(m_pFrame) : GetParent();
  if (owner && nID) owner->OnCmdMsg(nID, int(CN_COMMAND), nullptr, nullptr);
}
