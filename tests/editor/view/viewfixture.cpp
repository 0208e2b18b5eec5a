/*
 * Prepares the editor's global state for a test, opens a view on the test's document inside a
 * frame, and paints it and feeds it input. SetUp makes the document the active one; Open then
 * creates the frame, which creates the view, and keeps both. Painting, pixel reading and the mouse
 * methods work on that view, so a test calls Open first. The context and the hooks are global, so
 * TearDown puts them back after the view has gone.
 */
#include "tests/editor/view/viewfixture.h"

#include <QCoreApplication>
#include <QWidget>

#include "editor/model/editorcontext.h"
#include "editor/model/objectservices.h"
#include "editor/view/viewhost.h"
#include "platform/test/test_env.h"
#include "platform/test/uiinput.h"
#include "platform/ui/uihooks.h"

namespace viewtest {

void ViewTest::SetUp() {
    // The base class comes first, as the lines below need its document.
    OperationsTest::SetUp();
    g_context.BuildPalette(0);
    g_context.m_showObjectIds = 0;
    g_context.m_characterMode = 1;
    g_context.m_highlightedGroup = -1;
    g_context.m_gridX = g_context.m_gridY = 20;
    g_context.m_showGrid = 0;
    g_context.m_snapToGrid = 0;
    g_context.m_fixObjects = 0;
    g_context.m_sameTextPos = 0;
    g_context.OpenAsciiFonts(CString((hmi::test::SourceDir() + "/data").c_str()));
    hmi::SetObjectProject(m_doc.get());
    g_context.SetActiveDoc(m_doc.get(), 10, 0, 0);
}

// Input still queued is delivered while the view lives, and the frame goes before the hooks and
// the document it uses. This runs after the test body has returned, so a test whose hooks refer to
// its own locals has to reset m_frame itself.
void ViewTest::TearDown() {
    hmi::test::DeliverPosted();
    m_frame.reset();
    m_view = nullptr;
    hmi::view::Host() = hmi::view::ViewHost();
    hmi::ui::Hooks() = hmi::ui::UiHooks();
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    hmi::SetObjectProject(nullptr);
    g_context.m_currentState = 0;
    g_context.m_snapToGrid = 0;
    g_context.m_fixObjects = 0;
    // The view's memory DC has gone with the frame; no later test may find it as the current one.
    g_context.m_currentDrawDC = nullptr;
    OperationsTest::TearDown();
}

CKDView& ViewTest::Open(int w, const CRuntimeClass* viewClass) {
    g_context.m_nextViewWindow = w;
    // Replacing the pointer destroys a frame left from an earlier Open, and its view with it.
    m_frame = std::make_unique<CFrameWnd>();
    CCreateContext context;
    context.m_pNewViewClass = viewClass;
    context.m_pCurrentDoc = m_doc.get();
    // EXPECT and not ASSERT, because googletest's fatal checks work only in functions that return
    // void.
    EXPECT_TRUE(m_frame->Create(nullptr, "view", WS_OVERLAPPEDWINDOW, RECT{0, 0, 700, 560}, nullptr, 0, &context));
    m_frame->InitialUpdateFrame(m_doc.get(), TRUE);
    m_view = dynamic_cast<CKDView*>(m_frame->GetActiveView());
    EXPECT_NE(m_view, nullptr);
    // The frame's layout settles before the first paint.
    QCoreApplication::processEvents();
    Paint();
    return *m_view;
}

QImage ViewTest::Paint() {
    m_view->Invalidate(FALSE);
    return hmi::test::GrabWindow(*m_view);
}

// Reads the surface as the last paint left it and does not paint by itself.
QRgb ViewTest::Pixel(CPoint device) { return m_view->Surface().pixel(device.x, device.y); }

void ViewTest::Click(CPoint at, UINT keys) {
    hmi::test::PostMouseUp(*m_view, at, hmi::test::Button::Left, keys);
    hmi::test::MouseDown(*m_view, at, hmi::test::Button::Left, keys);
    // Hands over the release if the press did not already take it from the queue.
    hmi::test::DeliverPosted();
}

void ViewTest::Drag(CPoint from, CPoint to, UINT keys) {
    const CPoint middle((from.x + to.x) / 2, (from.y + to.y) / 2);
    hmi::test::PostMouseMove(*m_view, middle, MK_LBUTTON, keys);
    hmi::test::PostMouseMove(*m_view, to, MK_LBUTTON, keys);
    hmi::test::PostMouseUp(*m_view, to, hmi::test::Button::Left, keys);
    hmi::test::MouseDown(*m_view, from, hmi::test::Button::Left, keys);
    hmi::test::DeliverPosted();
}

void ViewTest::Move(CPoint to, UINT keys) { hmi::test::MouseMove(*m_view, to, 0, keys); }

void ViewTest::RightClick(CPoint at) { hmi::test::Click(*m_view, at, hmi::test::Button::Right); }

}  // namespace viewtest
