// The frame's help commands. Context help is a pick mode: the pointer shows
// the help cursor, and the next click on any window of the program picks it
// for help instead of acting on it; Escape or the right button leaves the
// mode without help. There are no help topics, so a pick shows the help file.
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include "platform/ui/framewnd.h"
#include "platform/ui/winapp.h"

namespace {

class ContextHelpPicker : public QObject {
 public:
  explicit ContextHelpPicker(CFrameWnd* frame) : m_frame(frame) {
    frame->m_bHelpMode = TRUE;
    QGuiApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
  }
  ~ContextHelpPicker() override { Leave(); }
  ContextHelpPicker(const ContextHelpPicker&) = delete;
  ContextHelpPicker& operator=(const ContextHelpPicker&) = delete;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
      case QEvent::NonClientAreaMouseButtonPress:
        // The left button picks; any other leaves without help. The release
        // that follows belongs to the pick too.
        if (!m_pressed) {
          m_pressed = true;
          m_pick = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        }
        return true;
      case QEvent::MouseButtonRelease:
      case QEvent::NonClientAreaMouseButtonRelease:
        if (!m_pressed) return false;
        Leave();
        deleteLater();
        if (m_pick)
          if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_CONTEXT);
        return true;
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          deleteLater();
          Leave();
          return true;
        }
        return false;
      default:
        return false;
    }
  }

  // Back to normal input; the picker itself goes later.
  void Leave() {
    if (m_left) return;
    m_left = true;
    qApp->removeEventFilter(this);
    QGuiApplication::restoreOverrideCursor();
    if (s_active == this) s_active = nullptr;
    if (CFrameWnd* frame = m_frame) frame->m_bHelpMode = FALSE;
  }

  static ContextHelpPicker* s_active;

 private:
  CFrameWnd* m_frame;
  bool m_pressed = false;
  bool m_pick = false;
  bool m_left = false;
};

ContextHelpPicker* ContextHelpPicker::s_active = nullptr;

}  // namespace

void CFrameWnd::OnContextHelp() {
  if (m_bHelpMode || ContextHelpPicker::s_active) return;
  ContextHelpPicker::s_active = new ContextHelpPicker(this);
}

void CFrameWnd::ExitHelpMode() {
  if (ContextHelpPicker* picker = ContextHelpPicker::s_active) {
    picker->Leave();
    delete picker;
  }
}

void CFrameWnd::OnHelp() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_CONTEXT);
}

void CFrameWnd::OnHelpFinder() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_FINDER);
}

void CFrameWnd::OnHelpIndex() {
  if (CWinApp* app = AfxGetApp()) app->WinHelp(0, HELP_INDEX);
}
