/*
 * Shows a bitmap centred over its owner frame and takes it away on a timer or at the first key or
 * mouse press. Enable has to turn the splash on before Show, which otherwise returns at once. Both
 * ways out run Hide, which sets the flags that let File > New ask for a model. One splash exists
 * at a time, held in g_pSplashWindow.
 */
#include "editor/frame/splashwindow.h"

#include <QWidget>

#include "editor/frame/frameids.h"
#include "platform/gdi/cdc.h"
#include "platform/ui/doctemplate.h"
#include "platform/ui/paintdc.h"
#include "platform/ui/styles.h"

CSplashWindow* g_pSplashWindow = nullptr;
int g_bSplashEnabled = 0;
BYTE g_bSplashShown = 0;
BYTE g_bSplashFinished = 0;
BYTE g_modelDialogAllowed = 1;

CSplashWindow::~CSplashWindow() {
    if (g_pSplashWindow == this) g_pSplashWindow = nullptr;
}

void CSplashWindow::Enable(int enable) {
    g_bSplashFinished = 0;
    g_bSplashEnabled = enable;
    g_modelDialogAllowed = 0;
}

void CSplashWindow::Show(CWnd* parentFrame) {
    if (!g_bSplashEnabled || g_pSplashWindow) return;
    g_bSplashShown = 1;
    auto* splash = new CSplashWindow;
    // Set before Create runs; if that fails, the destructor clears it again and a later Show can
    // retry.
    g_pSplashWindow = splash;
    if (!splash->Create(parentFrame)) {
        delete splash;
        // Nothing to dismiss: File > New may ask for a model at once.
        g_bSplashFinished = 1;
        g_modelDialogAllowed = 1;
        return;
    }
    splash->UpdateWindow();
}

bool CSplashWindow::Create(CWnd* owner) {
    if (!m_bitmap.LoadBitmap(IDB_SPLASH)) return false;
    BITMAP info;
    m_bitmap.GetBitmap(&info);
    m_owner = owner;
    if (!CWnd::Create(nullptr, nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, info.bmWidth, info.bmHeight}, nullptr, 0))
        return false;
    // A picture without a caption that stays over the frame it belongs to.
    if (QWidget* widget = GetQWidget()) {
        // Qt hides a widget when its window flags change, hence the show() that follows.
        widget->setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        widget->setFixedSize(int(info.bmWidth), int(info.bmHeight));
        widget->show();
    }
    if (m_owner) {
        RECT frame;
        m_owner->GetWindowRect(&frame);
        // A frame starting at 100 and 1000 wide with a bitmap 400 wide gives x = 100 + (1000 -
        // 400) / 2 = 400.
        const LONG x = frame.left + ((frame.right - frame.left) - info.bmWidth) / 2;
        const LONG y = frame.top + ((frame.bottom - frame.top) - info.bmHeight) / 2;
        MoveWindow(int(x), int(y), int(info.bmWidth), int(info.bmHeight));
    }
    return true;
}

int CSplashWindow::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    SetTimer(kTimer, kPeriod);
    return 0;
}

void CSplashWindow::OnPaint() {
    CPaintDC dc(this);
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    CBitmap* old = memory.SelectObject(&m_bitmap);
    BITMAP info;
    m_bitmap.GetBitmap(&info);
    dc.BitBlt(0, 0, int(info.bmWidth), int(info.bmHeight), &memory, 0, 0, SRCCOPY);
    // Puts the old bitmap back so m_bitmap is no longer selected when the memory DC is destroyed.
    memory.SelectObject(old);
}

void CSplashWindow::OnTimer(UINT_PTR) { Hide(); }

// The global pointer is cleared first, so later input passes through FilterAppMessage untouched.
void CSplashWindow::Hide() {
    if (g_pSplashWindow == this) g_pSplashWindow = nullptr;
    KillTimer(kTimer);
    DestroyWindow();
    g_bSplashFinished = 1;
    g_modelDialogAllowed = 1;
    // Deleted once the event that hid it has been handled.
    hmi::ui::DeleteWhenIdle({this});
}

BOOL CSplashWindow::FilterAppMessage(MSG* msg) {
    if (!g_pSplashWindow || !msg) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        g_pSplashWindow->Hide();
        // TRUE marks the message as handled, so the press that dismisses the splash does nothing
        // else.
        return TRUE;
    default:
        return FALSE;
    }
}
