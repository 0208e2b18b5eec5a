// The picture shown over the main frame for two seconds while the editor
// starts (on systems whose default language is Chinese, PRC). A key or mouse
// press takes it away at once and goes no further.
#pragma once

#include "platform/gdi/cbitmap.h"
#include "platform/ui/inputmessages.h"
#include "platform/ui/wnd.h"

class CSplashWindow;

extern CSplashWindow* g_pSplashWindow;
extern int g_bSplashEnabled;
extern BYTE g_bSplashShown;
extern BYTE g_bSplashFinished;
// Whether File > New may show the model dialog: cleared while a splash
// window is to come or is up.
extern BYTE g_modelDialogAllowed;

class CSplashWindow : public CWnd {
public:
    static constexpr UINT_PTR kTimer = 1;
    static constexpr UINT kPeriod = 2000;

    ~CSplashWindow() override;

    static void Enable(int enable);
    static void Show(CWnd* parentFrame);
    // True when the message was a press that took the splash window away.
    static BOOL FilterAppMessage(MSG* msg);
    void Hide();

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    CBitmap m_bitmap;

private:
    CSplashWindow() = default;
    bool Create(CWnd* owner);
    CWnd* m_owner = nullptr;
};
