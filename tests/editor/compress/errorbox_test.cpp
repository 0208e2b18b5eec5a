// The editor's message box by kind, and the confirmation dialog's answers.
#include "editor/ui/errorbox.h"

#include <gtest/gtest.h>

#include "editor/model/messagebuilder.h"
#include "editor/ui/compressids.h"
#include "platform/test/uiscript.h"

using hmi::test::UiScript;

// Code -48 with kind 4 opens the IDD_CONFIRM dialog, whereas the next test shows that kind 4 with
// code -54 gives an ordinary message box. Esc must count as No, so that leaving the dialog
// confirms nothing.
TEST(ErrorBox, ConfirmationAnswersByButton) {
    struct Case {
        const char* name;
        int button;  // 0: Esc
        BYTE answer;
    } cases[] = {
        {"OK", IDOK, CErrorBox::kOk},
        {"No", IDCANCEL, CErrorBox::kNo},
        {"Yes to all", IDC_CONFIRM_YES_TO_ALL, CErrorBox::kYesToAll},
        {"No to all", IDC_CONFIRM_NO_TO_ALL, CErrorBox::kNoToAll},
        {"Esc", 0, CErrorBox::kNo},
    };
    const CString text = CMessageBuilder().BuildMessage(-48, "C:\\Library\\A.slb");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScript ui;
        // The dialog is scripted before Show runs, because Show doesn't return until the dialog is
        // answered.
        auto& dialog = ui.Dialog("IDD_CONFIRM").Then([&](CDialog& d) {
            CString shown;
            d.GetDlgItemText(IDC_CONFIRM_TEXT, shown);
            shown.Replace("\r\n", "\n");  // the edit's line ends
            EXPECT_EQ(std::string(shown), std::string(text));
        });
        if (c.button == 0)
            dialog.Cancel();
        else
            dialog.Click(c.button);
        EXPECT_EQ(CErrorBox().Show(-48, 4, "C:\\Library\\A.slb"), c.answer);
    }
}

// Kinds 3 and 4 ask a question and hand back the pressed button. The others merely inform and
// answer 0 even though OK was pressed, and kind 0 looks the same as kind 48.
TEST(ErrorBox, MessageBoxesByKind) {
    struct Case {
        int code, kind;
        int pressed;
        const char* caption;
        UINT type;
        BYTE answer;
    } cases[] = {
        {-49, 3, IDCANCEL, "Kaldor", MB_YESNOCANCEL | MB_ICONQUESTION, IDCANCEL},
        {-54, 4, IDYES, "Kaldor", MB_YESNO | MB_ICONQUESTION, IDYES},
        {-54, 4, IDNO, "Kaldor", MB_YESNO | MB_ICONQUESTION, IDNO},
        {-1, 16, IDOK, "Fatal Error", MB_OK | MB_ICONERROR, 0},
        {-49, 48, IDOK, "Error", MB_OK | MB_ICONEXCLAMATION, 0},
        {-49, 0, IDOK, "Error", MB_OK | MB_ICONEXCLAMATION, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        UiScript ui;
        const CString text = CMessageBuilder().BuildMessage(c.code, "7");
        ui.MessageBox(text, c.pressed);
        EXPECT_EQ(CErrorBox().Show(c.code, c.kind, "7"), c.answer);
        // Asserted rather than expected, since the lines below index the first box.
        ASSERT_EQ(ui.Boxes().size(), 1u);
        EXPECT_EQ(ui.Boxes()[0].caption, c.caption);
        EXPECT_EQ(ui.Boxes()[0].type, c.type);
    }
}
