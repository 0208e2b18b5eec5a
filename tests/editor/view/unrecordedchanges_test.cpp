// Changes that record no undo step, made while an undone snapshot is on
// screen: the next step must keep them, so that its Undo comes back to the
// window as the change left it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/model/buildprofile.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/view/windowdialogids.h"
#include "editor/view/windowdialogs.h"
#include "editor/view/windowtoolids.h"
#include "platform/test/uiscript.h"
#include "tests/editor/libraries/plctypetext.h"
#include "tests/editor/view/viewfixture.h"

namespace viewtest {
namespace {

using hmi::test::DialogScript;
using hmi::test::UiScript;

// The Tag Library's Modify button and the Tag dialog's address edit
// (editor/ui/taglabelids.h, whose label ids share names with the attribute
// pages' ones included here).
constexpr int kTagModifyButton = 3;
constexpr int kTagAddressEdit = 1556;

struct UnrecordedChange {
    const char* name;
    std::function<void(UiScript&)> change;
    // Made before the step that is undone, so that it is in its snapshot.
    std::function<void()> prepare = nullptr;
    // The window whose rectangle the steps nudge.
    int window = 10;
};

// Pages of the System Parameters sheet.
constexpr int kPlcPage = 0;
constexpr int kGeneralPage = 1;
constexpr int kHardwarePage = 5;

class UnrecordedChangeTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        plctest::ParseText(m_plc, plctest::File({plctest::Block({"1", "Test PLC"}, {plctest::Row("B", "LB", "0")}),
                                                 plctest::Block({"2", "Other PLC"}, {plctest::Row("B", "LB", "0")})}));
        m_savedPlc = g_context.m_plcTypeLib;
        g_context.m_plcTypeLib = &m_plc;
    }
    void TearDown() override {
        g_context.m_plcTypeLib = m_savedPlc;
        ViewTest::TearDown();
    }

    void Command(UINT id) { m_view->OnCmdMsg(id, int(CN_COMMAND), nullptr, nullptr); }
    CBaseObject* First(BYTE type) {
        for (CBaseObject* o : Objects(m_view ? m_view->m_edit.m_nWindow : 10))
            if (o->m_type == type) return o;
        return nullptr;
    }
    void Select(BYTE type) {
        m_view->SelectObject(First(type), 0);
        Paint();
    }

    // Window 10 with a rectangle, an ellipse and a lamp with a text and an
    // address; window 11 with a rectangle for Window Copy.
    void MakeProject() {
        m_doc = std::make_unique<CKDDoc>();
        hmi::SetObjectProject(m_doc.get());
        g_context.SetActiveDoc(m_doc.get(), 10, 0, 0);
        m_doc->m_plcTypeIndex = 0;
        m_doc->SetPathName((m_programDir + "/Project/own.qpj").c_str(), FALSE);
        for (int w : {10, 11}) {
            m_doc->SetWindowExists(w, 1);
            m_doc->SetWindowSize(w, 640, 480);
        }
        Put(10, hmi::kRectangle, CRect(100, 100, 200, 160));
        Put(10, hmi::kEllipse, CRect(100, 300, 200, 360));
        auto* lamp = static_cast<CPartObject*>(Put(10, hmi::kBitLamp, CRect(300, 100, 355, 155)));
        lamp->m_hasText = 1;
        lamp->m_stateCount = 2;
        for (int s = 0; s < 2; ++s) {
            lamp->SetStateText("On", 1, s, 0, CRect(0, 0, 639, 479), FALSE);
            lamp->SetTextPos(310, 110, s, 0);
        }
        lamp->m_addrDevice[0] = 0;
        lamp->m_addrText[0] = "0";
        Put(11, hmi::kRectangle, CRect(20, 20, 120, 80));
    }

    // OK on the System Parameters sheet with the script's choices.
    void SystemParameters(UiScript& ui, const std::function<void(DialogScript&)>& choose) {
        DialogScript& sheet = ui.Dialog("System Parameter Setting");
        choose(sheet);
        sheet.Ok();
        Command(CKDView::kSystemParametersCommand);
    }

    // OK on the System Parameters sheet rewrites objects of its own: moved into a
    // portrait screen, devices renumbered for another PLC type, the task bar's
    // attribute objects added to window 2.
    std::vector<UnrecordedChange> SystemParameterRewrites() {
        return {
            {"portrait move-in",
             [this](UiScript& ui) {
                 SystemParameters(ui,
                                  [](DialogScript& s) { s.Page(kHardwarePage).Choose(IDC_SH_DISPLAY_MODE, "Portrait"); });
                 ASSERT_EQ(First(hmi::kLine)->m_rect.right, 479) << "the line moved in";
             },
             [this] { Put(10, hmi::kLine, CRect(500, 300, 600, 360)); }},
            {"device swap",
             [this](UiScript& ui) {
                 SystemParameters(ui, [](DialogScript& s) { s.Page(kPlcPage).Choose(IDC_SP_PLC_TYPE, "Other PLC"); });
                 ASSERT_EQ(static_cast<CPartObject*>(First(hmi::kBitLamp))->m_addrDevice[0], 5) << "devices swapped";
             },
             [this] {
                 m_plc.m_plcIds[0] = 4;
                 m_plc.m_plcIds[1] = 10009;
                 m_doc->m_plcTypeId = 4;
                 static_cast<CPartObject*>(First(hmi::kBitLamp))->m_addrDevice[0] = 3;
             }},
            {"task-bar objects",
             [this](UiScript& ui) {
                 SystemParameters(ui,
                                  [](DialogScript& s) { s.Page(kGeneralPage).Choose(IDC_SG_TASK_BUTTON, "Enable"); });
             },
             [this] {
                 // Window 2 as an older project left it: a rectangle and no
                 // screen attribute object, which the sheet adds.
                 m_doc->SetWindowExists(2, 1);
                 m_doc->SetWindowSize(2, 100, 30);
                 Put(2, hmi::kRectangle, CRect(2, 2, 40, 20));
             },
             2},
        };
    }

    CPLCTypeLIB m_plc;
    CPLCTypeLIB* m_savedPlc = nullptr;
};

TEST_F(UnrecordedChangeTest, AnUndoAfterTheNextStepKeepsAChangeThatRecordedNone) {
    const UnrecordedChange cases[] = {
        {"find and replace",
         [this](UiScript& ui) {
             ui.Dialog("IDD_FIND_REPLACE_ADDRESS")
                 .Type(IDC_FR_FIND_ADDRESS, "0")
                 .Type(IDC_FR_REPLACE_ADDRESS, "7")
                 .Click(IDC_FR_FIND)
                 .Click(IDC_FR_REPLACE_ALL)
                 .Ok();
             Command(CKDView::kFindReplaceAddressCommand);
         }},
        {"drawing sheet",
         [this](UiScript& ui) {
             Select(hmi::kEllipse);
             ui.Dialog(hmi::DrawingSheetCaption(hmi::kEllipse).GetString()).Check(IDC_LOOK_FILLED).Ok();
             Command(CKDView::kAttributeCommand);
         }},
        {"state text nudged",
         [this](UiScript&) {
             Select(hmi::kBitLamp);
             m_view->m_edit.m_tracker.m_bTextMode = 1;
             Command(CKDView::kNudgeRightCommand);
             m_view->m_edit.m_tracker.m_bTextMode = 0;
         }},
        {"state text dragged",
         [this](UiScript&) {
             Click(CPoint(340, 140));
             Click(CPoint(315, 115));
             ASSERT_TRUE(m_view->m_edit.m_tracker.m_bTextMode);
             Drag(CPoint(315, 115), CPoint(325, 125));
             Click(CPoint(500, 400));
         }},
        {"bold",
         [this](UiScript&) {
             Select(hmi::kBitLamp);
             Command(CKDView::kBoldCommand);
         }},
        {"italic",
         [this](UiScript&) {
             Select(hmi::kBitLamp);
             Command(CKDView::kItalicCommand);
         }},
        {"pinned",
         [this](UiScript&) {
             Select(hmi::kEllipse);
             Command(CKDView::kPinnedCommand);
         }},
        {"shape assigned",
         [this](UiScript& ui) {
             Select(hmi::kBitLamp);
             ui.Dialog("IDD_SHAPE_LIBRARY").Choose(IDC_LIB_SHAPE_LIST, 1).Ok();
             Command(CKDView::kCallShapeLibraryCommand);
         }},
        {"bitmap assigned",
         [this](UiScript& ui) {
             Select(hmi::kBitLamp);
             ui.Dialog("IDD_BITMAP_LIBRARY").Choose(IDC_LIB_BITMAP_LIST, 1).Ok();
             Command(CKDView::kCallBitmapLibraryCommand);
         }},
        {"window copied over",
         [this](UiScript& ui) {
             m_doc->m_windowCopySource = 10;
             ui.MessageBox("Do you want to overwrite window 10 ?", IDYES);
             ui.Dialog("IDD_WINDOW_COPY").Type(IDC_WC_SOURCE_WINDOW, "11").Ok();
             Command(CKDView::kWindowCopyCommand);
         }},
        {"tag modified",
         [this](UiScript& ui) {
             ui.Dialog("IDD_TAG_LIBRARY").Click(kTagModifyButton).Cancel();
             ui.Dialog("IDD_TAG").Type(kTagAddressEdit, "5").Ok();
             Command(CKDView::kTagCommand);
         },
         [this] {
             hmi::InsertByName(m_doc->m_tagList, new CTagObject("Valve", 0, 0, "0"));
             auto* lamp = static_cast<CPartObject*>(First(hmi::kBitLamp));
             lamp->m_addrUseTag[0] = 1;
             lamp->m_addrTag[0] = "Valve";
         }},
        {"window setting",
         [](UiScript& ui) {
             ui.Dialog("IDD_WINDOW_SETTING").Choose(IDC_WS_FRAME_WIDTH, 3).Ok();
             EditWindowSettings(10);
         }},
    };
    std::vector<UnrecordedChange> all(std::begin(cases), std::end(cases));
    for (UnrecordedChange& c : SystemParameterRewrites()) all.push_back(std::move(c));
    for (const UnrecordedChange& c : all) {
        SCOPED_TRACE(c.name);
        MakeProject();
        if (c.prepare) c.prepare();
        Open(c.window);
        // A step undone: its snapshot is what the window shows.
        Select(hmi::kRectangle);
        Command(CKDView::kNudgeDownCommand);
        Command(CKDView::kUndoCommand);
        const std::string undone = doctest::Save(*m_doc);

        UiScript ui;
        c.change(ui);
        ui.Verify();
        const std::string changed = doctest::Save(*m_doc);
        ASSERT_TRUE(changed != undone) << "the command changed nothing";

        Select(hmi::kRectangle);
        Command(CKDView::kNudgeDownCommand);
        Command(CKDView::kUndoCommand);
        EXPECT_TRUE(doctest::Save(*m_doc) == changed) << "the undo gave the change up";
        EXPECT_EQ(m_doc->m_undo.m_redoAvailable[c.window], 1);
        m_frame.reset();
        m_view = nullptr;
    }
}

// After the sheet rewrote a window's objects, its earlier steps hold objects
// that no longer fit the window or the PLC type: Undo and Redo are off and
// bring nothing of them back, whether a step was undone before or not.
TEST_F(UnrecordedChangeTest, SystemParametersThatRewriteAWindowLeaveNoStepToGoBackTo) {
    for (const UnrecordedChange& c : SystemParameterRewrites()) {
        for (bool undoneFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (undoneFirst ? ", a step undone first" : ", a step made"));
            MakeProject();
            if (c.prepare) c.prepare();
            Open(c.window);
            Select(hmi::kRectangle);
            Command(CKDView::kNudgeRightCommand);
            if (undoneFirst) Command(CKDView::kUndoCommand);
            UiScript ui;
            c.change(ui);
            ui.Verify();
            const std::string changed = doctest::Save(*m_doc);
            EXPECT_EQ(m_doc->m_undo.m_undoAvailable[c.window], 0);
            EXPECT_EQ(m_doc->m_undo.m_redoAvailable[c.window], 0);
            Command(CKDView::kUndoCommand);
            EXPECT_TRUE(doctest::Save(*m_doc) == changed) << "Undo went back to before the sheet";
            Command(CKDView::kRedoCommand);
            EXPECT_TRUE(doctest::Save(*m_doc) == changed) << "Redo went back to before the sheet";
            m_frame.reset();
            m_view = nullptr;
        }
    }
}

// OK on the sheet after a step that left nothing for the sheet to rewrite: a
// rectangle beyond the portrait screen deleted or dragged inside, a lamp on
// device 3 deleted before the type that swaps 3 and 5. Undo and Redo bring
// none of it back, neither in the window shown nor in one no view shows, in
// either build; Cancel changes nothing and keeps every history.
TEST_F(UnrecordedChangeTest, SystemParametersLeaveNothingOfBeforeTheSheetInAnyWindow) {
    struct Case {
        const char* name;
        std::function<void()> prepare, step;
        std::function<void(DialogScript&)> choose;
    };
    CBaseObject* far = nullptr;
    auto farRectangle = [&] { far = Put(10, hmi::kRectangle, CRect(500, 300, 600, 360)); };
    auto selectFar = [&] {
        m_view->SelectObject(far, 0);
        Paint();
    };
    auto portrait = [](DialogScript& s) { s.Page(kHardwarePage).Choose(IDC_SH_DISPLAY_MODE, "Portrait"); };
    const Case cases[] = {
        {"a rectangle deleted, then portrait", farRectangle,
         [&] {
             selectFar();
             Command(CKDView::kDeleteCommand);
         },
         portrait},
        {"a rectangle dragged inside, then portrait", farRectangle,
         [&] {
             selectFar();
             Drag(CPoint(550, 330), CPoint(350, 330));
             ASSERT_EQ(far->m_rect, CRect(300, 300, 400, 360)) << "the drag moved the rectangle inside";
         },
         portrait},
        {"a lamp on device 3 deleted, then the type that swaps 3 and 5",
         [this] {
             m_plc.m_plcIds[0] = 4;
             m_plc.m_plcIds[1] = 10009;
             m_doc->m_plcTypeId = 4;
             static_cast<CPartObject*>(First(hmi::kBitLamp))->m_addrDevice[0] = 3;
         },
         [this] {
             Select(hmi::kBitLamp);
             Command(CKDView::kDeleteCommand);
         },
         [](DialogScript& s) { s.Page(kPlcPage).Choose(IDC_SP_PLC_TYPE, "Other PLC"); }},
    };
    for (const hmi::BuildProfile* build : {&hmi::kKaldor70Profile, &hmi::kKaldorProfile}) {
        hmi::SelectBuild(*build);
        for (const Case& c : cases) {
            for (bool cancel : {false, true}) {
                SCOPED_TRACE(std::string(build->program) + ", " + c.name + (cancel ? ", Cancel" : ", OK"));
                MakeProject();
                c.prepare();
                // A step in window 11, which no view shows.
                m_doc->m_currentWindow = 11;
                m_doc->RecordUndoStep(0);
                Open(10);
                c.step();
                const std::string stepped = doctest::Save(*m_doc);
                UiScript ui;
                DialogScript& sheet = ui.Dialog("System Parameter Setting");
                c.choose(sheet);
                if (cancel)
                    sheet.Cancel();
                else
                    sheet.Ok();
                Command(CKDView::kSystemParametersCommand);
                ui.Verify();
                const std::string stored = doctest::Save(*m_doc);
                if (cancel) {
                    EXPECT_TRUE(stored == stepped) << "Cancel changed the project";
                    for (int w : {10, 11}) EXPECT_EQ(m_doc->m_undo.m_undoAvailable[w], 1) << "window " << w;
                    Command(CKDView::kUndoCommand);
                    EXPECT_FALSE(doctest::Save(*m_doc) == stepped) << "Undo after Cancel went nowhere";
                } else {
                    for (int w : {10, 11}) {
                        EXPECT_EQ(m_doc->m_undo.m_undoAvailable[w], 0) << "window " << w;
                        EXPECT_EQ(m_doc->m_undo.m_redoAvailable[w], 0) << "window " << w;
                    }
                    for (UINT command : {CKDView::kUndoCommand, CKDView::kRedoCommand, CKDView::kUndoCommand}) {
                        Command(command);
                        EXPECT_TRUE(doctest::Save(*m_doc) == stored) << "Undo or Redo went back to before the sheet";
                    }
                }
                m_frame.reset();
                m_view = nullptr;
            }
        }
    }
    hmi::SelectBuild(hmi::kKaldor70Profile);
}


}  // namespace
}  // namespace viewtest
