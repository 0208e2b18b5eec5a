/*
 * Shows finished page images one at a time in a window of its own, with buttons to turn pages,
 * print and close. The constructor builds the window and connects the buttons to the methods; each
 * page turn changes m_current and calls Show, which refreshes the label, the buttons and the
 * picture. Printing closes the preview and sends the ordinary print command.
 */
#include "platform/ui/printpreview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/cmdids.h"
#include "platform/ui/framewnd.h"
#include "platform/ui/uitext.h"
#include "platform/ui/view.h"

namespace {
// The page picture's height on the screen.
constexpr int kShownHeight = 640;

// Escape closes the preview as its Close button does, wherever the focus is:
// the buttons leave the key to the window.
class EscapeCloses : public QObject {
 public:
  explicit EscapeCloses(CPrintPreview& preview, QObject* parent) : QObject(parent), m_preview(preview) {}
  // Returning true consumes the Escape key press; any other event goes on to the window as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    m_preview.Close();
    return true;
  }

 private:
  CPrintPreview& m_preview;
};
}  // namespace

CPrintPreview::CPrintPreview(CView* view, std::vector<QImage> pages, const CString& title)
    : m_view(view), m_pages(std::move(pages)) {
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  QWidget* owner = frame ? frame->GetQWidget() : nullptr;
  m_window = new QWidget(owner, Qt::Window);
  // Closing the window also deletes it, along with its child widgets and the event filter, which
  // is why IsOpen, Show and Close test m_window first.
  m_window->setAttribute(Qt::WA_DeleteOnClose);
  m_window->setWindowTitle(hmi::ui::ToQt(title) + " - Print Preview");
  auto* layout = new QVBoxLayout(m_window);
  auto* bar = new QHBoxLayout;
  auto* print = new QPushButton("Print...", m_window);
  m_next = new QPushButton("Next Page", m_window);
  m_prev = new QPushButton("Prev Page", m_window);
  auto* close = new QPushButton("Close", m_window);
  m_pageText = new QLabel(m_window);
  for (QWidget* w : {static_cast<QWidget*>(print), static_cast<QWidget*>(m_next), static_cast<QWidget*>(m_prev),
                     static_cast<QWidget*>(close), static_cast<QWidget*>(m_pageText)})
    bar->addWidget(w);
  bar->addStretch();
  layout->addLayout(bar);
  m_picture = new QLabel(m_window);
  m_picture->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_picture, 1);
  // Having m_window as the context object ends the connection when the window goes.
  QObject::connect(print, &QPushButton::clicked, m_window, [this] { Print(); });
  QObject::connect(m_next, &QPushButton::clicked, m_window, [this] { NextPage(); });
  QObject::connect(m_prev, &QPushButton::clicked, m_window, [this] { PrevPage(); });
  QObject::connect(close, &QPushButton::clicked, m_window, [this] { Close(); });
  m_window->installEventFilter(new EscapeCloses(*this, m_window));
  Show();
  m_window->show();
}

CPrintPreview::~CPrintPreview() { delete m_window.data(); }

BOOL CPrintPreview::IsOpen() const { return m_window && m_window->isVisible(); }

void CPrintPreview::Show() {
  if (!m_window) return;
  m_pageText->setText(QString("Page %1").arg(m_current + 1));
  // m_current counts from 0: with three pages, Next is disabled at index 2, shown as "Page 3".
  m_next->setEnabled(m_current + 1 < GetPageCount());
  m_prev->setEnabled(m_current > 0);
  // Without pages there is nothing to index, so this must come before m_pages is read.
  if (m_pages.empty()) {
    m_picture->clear();
    return;
  }
  const QImage& page = m_pages[size_t(m_current)];
  m_picture->setPixmap(QPixmap::fromImage(page.scaledToHeight(kShownHeight, Qt::SmoothTransformation)));
}

void CPrintPreview::NextPage() {
  if (m_current + 1 >= GetPageCount()) return;
  ++m_current;
  Show();
}

void CPrintPreview::PrevPage() {
  if (m_current == 0) return;
  --m_current;
  Show();
}

void CPrintPreview::Print() {
  // Copied before Close, so that the rest of the method works on locals and touches no member once
  // the window is closed.
  CView* view = m_view;
  Close();
  if (!view) return;
  // Through the frame when there is one, so the command finds its handler
  // wherever the program put it.
  CCmdTarget* target = view->GetParentFrame();
  // A view without a parent frame gets the command itself.
  if (!target) target = view;
  target->OnCmdMsg(ID_FILE_PRINT, int(CN_COMMAND), nullptr, nullptr);
}

void CPrintPreview::Close() {
  if (m_window) m_window->close();
}
