// The editor's message boxes behind the reports of the code below the user
// interface: a text raised while the view paints waits for the paint to end,
// and a group placed into a window whose group numbers are all taken shows
// its warning.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "editor/libraries/grouplib.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/messagereport.h"
#include "editor/model/objecttypes.h"
#include "editor/ui/messageboxes.h"
#include "platform/test/uiscript.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

using hmi::test::UiScript;

class MessageBoxesTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        hmi::InstallEditorMessageBoxes(m_plc);
        m_doc->SetWindowExists(10, 1);
        m_doc->SetWindowSize(10, 640, 480);
    }
    void TearDown() override {
        hmi::SetTextReporter(nullptr);
        g_context.m_groupLib = nullptr;
        ViewTest::TearDown();
    }

    CPLCTypeLIB m_plc;
};

TEST_F(MessageBoxesTest, AnInvalidObjectMetWhilePaintingIsShownOnceThePaintHasEnded) {
    Put(10, 9, CRect(20, 20, 60, 60));
    UiScript ui;
    ui.MessageBox("An invalid Object !");
    Open(10);
    Paint();
    EXPECT_TRUE(ui.Boxes().empty()) << "the box was shown inside the paint";
    QCoreApplication::processEvents();
    ui.Verify();
    ASSERT_EQ(ui.Boxes().size(), 1u) << "two paints waiting raise one box";
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
    EXPECT_EQ(ui.Boxes()[0].type & MB_ICONMASK, MB_ICONEXCLAMATION);

    // The next paint that meets it shows it again.
    UiScript again;
    again.MessageBox("An invalid Object !");
    Paint();
    QCoreApplication::processEvents();
    again.Verify();
}

TEST_F(MessageBoxesTest, AGroupPlacedIntoAWindowWithoutFreeGroupNumbersShowsItsWarning) {
    for (int g = 0; g < 256; ++g) {
        CBaseObject* member = Put(10, hmi::kRectangle, CRect(g, 0, g + 1, 1));
        member->m_grouped = 1;
        member->m_groupNo = DWORD(g);
    }
    CGroupLIB lib;
    CDrawObject item;
    item.m_type = hmi::kRectangle;
    item.m_rect = CRect(0, 0, 10, 10);
    lib.AddObject(&item, CRect(0, 0, 10, 10), 0, 0, 100, 100);
    g_context.m_groupLib = &lib;
    Open(10);

    UiScript ui;
    ui.MessageBox(CMessageBuilder().BuildMessage(-10, CString()).GetString());
    m_view->PasteGroupFromLibrary(0, 0);
    ui.Verify();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Error");
}

TEST_F(MessageBoxesTest, AMissingPlcTypeFileIsAFatalErrorBox) {
    UiScript ui;
    const std::string path = m_programDir + "/none/PLCType.plb";
    ui.MessageBox(CMessageBuilder().BuildMessage(-2, path.c_str()).GetString());
    m_plc.ParseTypeText(0, path.c_str(), nullptr, 0, 0);
    ui.Verify();
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].caption, "Fatal Error");
    EXPECT_EQ(ui.Boxes()[0].type & MB_ICONMASK, MB_ICONERROR);
}

}  // namespace
}  // namespace viewtest
