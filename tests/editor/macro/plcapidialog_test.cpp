// The PLC call composer: the PLC API button of the workspace, the API
// dialog, the call text it puts into the source for each kind of operand,
// which our macro compiler then accepts, and reopening a placed call.
#include <gtest/gtest.h>

#include <QtCore/Qt>

#include "editor/compiler/macrorecord.h"
#include "editor/macro/macrodialog.h"
#include "editor/macro/macroids.h"
#include "editor/macro/plcapidialog.h"
#include "platform/test/uiinput.h"
#include "platform/ui/combobox.h"
#include "platform/ui/messagebox.h"
#include "tests/editor/macro/macrofixture.h"

using namespace macroui;

namespace {

// One variable for each kind of operand, then an empty line. "\rEnd" first matches at the break
// that ends this empty line, so a caret set there places the call on a line of its own.
constexpr const char* kDeclarations =
    "Macro_Command main()\r\nint a\r\nint arr[4]\r\nbool flag\r\nshort s\r\n\r\nEnd Macro_Command";

// One filled-in dialog and what must come of it: the fields down to size are entered, typeName and
// call are expected.
struct Operands {
    const char* function;
    const char* variable;
    const char* index;  // typed into "Array item :", or none
    bool aux;
    const char* device;
    const char* format;
    const char* address;
    const char* size;
    const char* typeName;  // shown in "Address type :"
    const char* call;
};

// Fills the API dialog with the operands and presses OK.
void Compose(hmi::test::UiScript& ui, const Operands& o) {
    // This only queues the steps; the dialog opens when PlcApi clicks the button, so Compose has
    // to be called before PlcApi. The variable is chosen before the index is typed, since the
    // index field is enabled only for an array. The later step copies the operands, because a
    // caller may pass a temporary that is gone by the time the dialog runs.
    auto& api = ui.Dialog("IDD_PLC_API");
    api.Choose(IDC_API_FUNCTION, o.function).Choose(IDC_API_VARIABLE, o.variable);
    if (o.index) api.Type(IDC_API_ARRAY_ITEM, o.index);
    if (o.aux) api.Check(IDC_API_AUX);
    api.Choose(IDC_API_DEVICE, o.device)
        .Choose(IDC_API_FORMAT, o.format)
        .Type(IDC_API_DEVICE_ADDRESS, o.address)
        .Type(IDC_API_SIZE, o.size)
        .Then([o](CDialog& d) {
            CString type;
            d.GetDlgItemText(IDC_API_TYPE_NAME, type);
            EXPECT_EQ(type, o.typeName);
            // The index field must be enabled exactly when the case has an index: for "arr", but
            // not for "a", "flag" or "s".
            EXPECT_EQ(d.GetDlgItem(IDC_API_ARRAY_ITEM)->IsWindowEnabled() != FALSE, o.index != nullptr);
        })
        .Ok();
}

// Runs each test's steps inside the modal Macro dialog, with the workspace open beside it as a
// modeless dialog.
class PlcApiTest : public MacroUiTest {
protected:
    // Opens a new macro with source in the workspace, the caret before
    // `before`, and hands the workspace to steps.
    void InWorkSpace(const char* source, const char* before, const std::function<void(CMacroDialog&)>& steps) {
        // Capturing by reference is fine here, since RunMacro returns only after the steps have
        // run. The source must be typed before the caret is placed, and the closing OK ends the
        // modal dialog; without it RunMacro would not return.
        RunMacro([&](CMacroDialog& d) {
            Play(Script("IDD_MACRO").Click(IDC_MACRO_ADD), d);
            Play(Script("IDD_WORKSPACE").Type(IDC_WORKSPACE_SOURCE, source).Type(IDC_WORKSPACE_NAME, "Calls"), d.WorkSpace());
            CaretBefore(d.WorkSpace(), before);
            steps(d);
            Play(Script("IDD_MACRO").Click(IDC_MACRO_OK), d);
        });
    }
    static void PlcApi(CMacroDialog& d) { Play(Script("IDD_WORKSPACE").Click(IDC_WORKSPACE_PLC_API), d.WorkSpace()); }
    // Returns the message list as it stands after the click; a clean compile gives the single line
    // " 0 error(s)".
    static Lines Compile(CMacroDialog& d) {
        Play(Script("IDD_WORKSPACE").Click(IDC_WORKSPACE_COMPILE), d.WorkSpace());
        return ListLines(d.WorkSpace(), IDC_WORKSPACE_MESSAGES);
    }
};

TEST_F(PlcApiTest, EachOperandKindGivesTheCallTextTheCompilerAccepts) {
    // The device operand is joined from device, format and source: "DM" with "Bcd" gives
    // "DM_Bcdplc", and "MW" with "Bin" and the auxiliary box checked gives "MW_Binaux". The
    // auxiliary cases use MW and MX, which only the second PLC type has.
    const Operands cases[] = {
        {"GetData", "a", nullptr, false, "LW", "Bin", "100", "1", "int", "GetData(a ,LW_Binplc ,100,1)"},
        {"SetData", "arr", "3", false, "DM", "Bcd", "20", "4", "int", "SetData(arr[3] ,DM_Bcdplc ,20,4)"},
        {"GetData", "flag", nullptr, false, "X", "Bin", "12", "1", "bool", "GetData(flag ,X_Binplc ,12,1)"},
        {"SetData", "s", nullptr, true, "MW", "Bin", "5", "1", "short", "SetData(s ,MW_Binaux ,5,1)"},
        {"GetData", "flag", nullptr, true, "MX", "Bin", "7", "1", "bool", "GetData(flag ,MX_Binaux ,7,1)"},
    };
    for (const Operands& o : cases) {
        SCOPED_TRACE(o.call);
        // Every case adds a macro under the same name, so the project's list is emptied after each
        // one.
        InWorkSpace(kDeclarations, "\rEnd", [&](CMacroDialog& d) {
            Compose(ui, o);
            PlcApi(d);
            const std::string text = SourceText(d.WorkSpace());
            // The call fills the empty line and is followed by two blanks, which are not part of
            // the recorded call.
            EXPECT_NE(text.find(std::string("short s\r") + o.call + "  \rEnd"), std::string::npos) << text;
            ASSERT_EQ(d.WorkSpace().m_editor.m_apiCalls.size(), 1u);
            const CPLCApiCall& call = *d.WorkSpace().m_editor.m_apiCalls[0];
            EXPECT_EQ(call.m_callText, o.call);
            // The recorded range is half open: m_textEnd is the position just after the closing
            // bracket.
            EXPECT_EQ(text.substr(size_t(call.m_textStart), size_t(call.m_textEnd - call.m_textStart)), o.call);
            EXPECT_EQ(Compile(d), Lines{" 0 error(s)"});
            // Compiling drops the recorded calls, so the record has to be checked before this
            // point.
            EXPECT_TRUE(d.WorkSpace().m_editor.m_apiCalls.empty());
        });
        while (!doc->m_macroList.IsEmpty()) delete doc->m_macroList.RemoveHead();
    }
}

TEST_F(PlcApiTest, CancelRemovesThePlaceholderAndNoVariablesGiveAnEmptyOperand) {
    InWorkSpace(kDeclarations, "\rEnd", [&](CMacroDialog& d) {
        // Cancel must bring back exactly this text, with no placeholder or blanks left over.
        const std::string before = SourceText(d.WorkSpace());
        ui.Dialog("IDD_PLC_API").Cancel();
        PlcApi(d);
        EXPECT_EQ(SourceText(d.WorkSpace()), before);
        EXPECT_TRUE(d.WorkSpace().m_editor.m_apiCalls.empty());
    });
    // With no declarations the variable list is empty, and OK on the untouched dialog still places
    // a call: a blank for the variable, the defaults GetData, LB and Bin, address 0 and nothing
    // for the size.
    InWorkSpace("Macro_Command main()\r\n\r\nEnd Macro_Command", "\rEnd", [&](CMacroDialog& d) {
        ui.Dialog("IDD_PLC_API")
            .Then([](CDialog& dlg) {
                EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(IDC_API_VARIABLE))->GetCount(), 0);
                CString address, size;
                dlg.GetDlgItemText(IDC_API_DEVICE_ADDRESS, address);
                dlg.GetDlgItemText(IDC_API_SIZE, size);
                EXPECT_EQ(address, "0");
                EXPECT_EQ(size, "");
            })
            .Ok();
        PlcApi(d);
        EXPECT_NE(SourceText(d.WorkSpace()).find("\rGetData( ,LB_Binplc ,0,)  \r"), std::string::npos);
    });
}

// "arr" has 4 items, so 0 to 3 are valid. The indexes 4 and -1 each raise one message box and
// leave the dialog open for the next try. "x" passes the check as 0 but goes into the call as
// typed, giving "arr[x]".
TEST_F(PlcApiTest, ArrayIndexOutsideTheArrayIsRefused) {
    InWorkSpace(kDeclarations, "\rEnd", [&](CMacroDialog& d) {
        ui.MessageBox("array index error");
        ui.MessageBox("array index error");
        ui.Dialog("IDD_PLC_API")
            .Choose(IDC_API_VARIABLE, "arr")
            .Type(IDC_API_ARRAY_ITEM, "4")
            .Ok()
            .Type(IDC_API_ARRAY_ITEM, "-1")
            .Ok()
            .Type(IDC_API_ARRAY_ITEM, "x")  // no digits: index 0
            .Ok();
        PlcApi(d);
        EXPECT_NE(SourceText(d.WorkSpace()).find("GetData(arr[x] ,LB_Binplc ,0,)"), std::string::npos);
    });
}

TEST_F(PlcApiTest, CaretInsideAPlacedCallReopensTheComposerOnIt) {
    InWorkSpace(kDeclarations, "\rEnd", [&](CMacroDialog& d) {
        CMacroEditCtrl& editor = d.WorkSpace().m_editor;
        Compose(ui, {"SetData", "s", nullptr, true, "MW", "Bcd", "5", "2", "short", "SetData(s ,MW_Bcdaux ,5,2)"});
        PlcApi(d);
        // Text typed before the call moves it; the call is found again.
        CaretBefore(d.WorkSpace(), "int a");
        // The new line "int b" and its break are 6 characters, so the call moves 6 positions on
        // and its recorded start must move with it.
        hmi::test::TypeText(editor, "int b");
        hmi::test::KeyPress(editor, Qt::Key_Return, "\r");
        const long start = long(SourceText(d.WorkSpace()).find("SetData"));
        ASSERT_EQ(editor.m_apiCalls[0]->m_textStart, start);

        // The caret moved by the user onto the call's second character.
        ui.Dialog("IDD_PLC_API")
            .Then([&](CDialog& dlg) {
                // Entry 1 is SetData; the fields must be filled from the placed call and not from
                // the defaults.
                EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(IDC_API_FUNCTION))->GetCurSel(), 1);
                CString device, address, size, type;
                dlg.GetDlgItem(IDC_API_DEVICE)->GetWindowText(device);
                dlg.GetDlgItemText(IDC_API_DEVICE_ADDRESS, address);
                dlg.GetDlgItemText(IDC_API_SIZE, size);
                dlg.GetDlgItemText(IDC_API_TYPE_NAME, type);
                EXPECT_EQ(device, "MW");
                EXPECT_EQ(address, "5");
                EXPECT_EQ(size, "2");
                EXPECT_EQ(type, "short");
                EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_API_AUX), 1u);
            })
            .Type(IDC_API_DEVICE_ADDRESS, "60")
            .Ok();
        // SetSel puts the caret just before the call, and the Right key then moves it to start +
        // 1, inside the call, which opens the queued dialog.
        editor.SetSel(start, start);
        hmi::test::KeyPress(editor, Qt::Key_Right);
        std::string text = SourceText(d.WorkSpace());
        EXPECT_NE(text.find("short s\rSetData(s ,MW_Bcdaux ,60,2)  \rEnd"), std::string::npos) << text;
        // Reopening replaces the record instead of adding a second one.
        ASSERT_EQ(editor.m_apiCalls.size(), 1u);
        EXPECT_EQ(editor.m_apiCalls[0]->m_callText, "SetData(s ,MW_Bcdaux ,60,2)");
        // The new address is one digit longer: "SetData(s ,MW_Bcdaux ,60,2)" has 27 characters
        // where the call with address 5 had 26.
        EXPECT_EQ(editor.m_apiCalls[0]->m_textEnd, start + 27);

        // Delete on the call's first character reopens it too; Cancel keeps
        // the call as it was and the key changes nothing.
        ui.Dialog("IDD_PLC_API").Cancel();
        editor.SetSel(start, start);
        hmi::test::KeyPress(editor, Qt::Key_Delete);
        EXPECT_EQ(SourceText(d.WorkSpace()), text);
        // Typing goes on normally outside the call.
        CaretBefore(d.WorkSpace(), "End Macro");
        // The caret is at the start of the last line, so the typed text and its break form a new
        // line between the call and "End Macro_Command".
        hmi::test::TypeText(editor, "a = 1");
        hmi::test::KeyPress(editor, Qt::Key_Return, "\r");
        EXPECT_NE(SourceText(d.WorkSpace()).find(",60,2)  \ra = 1\rEnd"), std::string::npos);
        EXPECT_EQ(Compile(d), Lines{" 0 error(s)"});
    });
}

}  // namespace
