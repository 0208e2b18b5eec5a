// The child frame that holds the editing view of one project window.
#pragma once

#include "platform/ui/mdiframewnd.h"

class CChildFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CChildFrame)

public:
    CChildFrame();
    ~CChildFrame() override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnDestroy() override;
    // Closing one window: while the project has other windows open only
    // this frame goes; the last one closes the project as the framework does.
    void OnClose() override;
    // Destroys the frame and its view and deletes them once idle.
    void CloseFrameOnly();
};
