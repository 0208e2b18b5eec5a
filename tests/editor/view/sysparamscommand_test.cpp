// Edit > System Parameters on an open window: the sheet edits the view's
// project, and the frame's zoom selector and tree texts follow after OK.
#include <gtest/gtest.h>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/view/viewhost.h"
#include "platform/test/uiscript.h"
#include "tests/editor/view/viewfixture.h"

using hmi::test::UiScript;

namespace {

using SysParamCommandTest = viewtest::ViewTest;

TEST_F(SysParamCommandTest, OkFitsTheWindowsAndTheFrameFollows) {
    m_doc->m_modelCode = 3;
    m_doc->SetWindowSize(10, 640, 480);
    CKDView& view = Open(10);
    // A zoom of 2 and a shown index of -1 are values OK must move away from, so the later checks
    // on 1 and 0 can't pass by default.
    g_context.m_zoom = 2;
    int zoomShown = -1, treeRefreshes = 0;
    hmi::view::ViewHost& host = hmi::view::Host();
    host.selectZoom = [&](int index) { zoomShown = index; };
    host.refreshTreeTexts = [&] { ++treeRefreshes; };
    UiScript ui;
    ui.Dialog("System Parameter Setting").Page(4).Choose(IDC_SE_NUMBERING, "1").Ok();
    view.OnCmdMsg(CKDView::kSystemParametersCommand, CN_COMMAND, nullptr, nullptr);
    ui.Verify();
    // Both callbacks hold references to this test's locals, while the host outlives the test, so
    // they are cleared before the locals go.
    host.selectZoom = nullptr;
    host.refreshTreeTexts = nullptr;
    EXPECT_EQ(g_context.m_zoom, 1);
    EXPECT_EQ(zoomShown, 0);
    EXPECT_EQ(treeRefreshes, 1);
    EXPECT_EQ(m_doc->m_windowNumbering, 1);
    // The window was made 640 wide, so 320 shows that OK resized an existing window.
    EXPECT_EQ(m_doc->GetWindowSize(10).cx, 320);
    EXPECT_TRUE(m_doc->IsModified());
}

TEST_F(SysParamCommandTest, CancelChangesNothing) {
    CKDView& view = Open(10);
    // Clearing the flag makes the last check speak for the sheet alone, not for the setup.
    m_doc->SetModifiedFlag(FALSE);
    UiScript ui;
    ui.Dialog("System Parameter Setting").Page(1).Choose(IDC_SG_TASK_BUTTON, "Enable").Cancel();
    view.OnCmdMsg(CKDView::kSystemParametersCommand, CN_COMMAND, nullptr, nullptr);
    ui.Verify();
    EXPECT_EQ(m_doc->m_taskButton, 0);
    // Window 2 belongs to the task bar, so its absence shows the Enable choice was dropped.
    EXPECT_FALSE(m_doc->WindowExists(2));
    EXPECT_FALSE(m_doc->IsModified());
}

}  // namespace
