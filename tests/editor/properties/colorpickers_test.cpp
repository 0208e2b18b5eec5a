// The colour pickers driven by dialog scripts: cell choice, the customised
// cells and the Color Table, the frame and grey pickers, focus loss, and the
// context's choice of picker by the project's model.
#include <gtest/gtest.h>

#include <string>

#include "editor/model/editorcontext.h"
#include "editor/properties/colorpickerids.h"
#include "editor/properties/colorpickers.h"
#include "platform/test/uiscript.h"

using hmi::test::UiScript;

namespace {

// The control must exist in the dialog, since the pointer from GetDlgItem is used unchecked.
bool Enabled(CDialog& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
std::string Text(CDialog& d, int id) {
    CString text;
    d.GetDlgItem(id)->GetWindowText(text);
    return std::string(text);
}
// Makes a script step that clicks cell n. The step runs later, inside DoModal, so n is captured by
// value. The cast is unchecked: use it just for dialogs derived from CColorCellDialog.
auto Pick(int n) {
    return [n](CDialog& d) { static_cast<CColorCellDialog&>(d).OnCellClicked(n); };
}

// The dialogs read the global g_context, so a test starts with the colour palette, model 0 as the
// third argument of SetActiveDoc, and customised cells that are all 135. Some tests switch to a
// grey model, which TearDown undoes.
class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_context.BuildPalette(0);
        g_context.SetActiveDoc(nullptr, 0, 0, 0);
        g_context.m_customColors.fill(135);
    }
    void TearDown() override { g_context.SetActiveDoc(nullptr, 0, 0, 0); }
};

// Scripts are queued before DoModal, which plays them while the dialog is open. Without a click,
// OK returns the colour of cell 1, which is 135. Cells 0 to 15 are the Basic ones and cell 16 is
// the first customised one. OnCustomize is called directly because the button is disabled here.
TEST_F(ColorPickerTest, ColorDialogTakesTheSecondBasicCellAtOnce) {
    UiScript ui;
    ui.Dialog("IDD_COLOR_PICKER")
        .Then([](CDialog& d) {
            auto& p = static_cast<CColorPickerDialog&>(d);
            EXPECT_EQ(p.SelectedCell(), 1);
            EXPECT_EQ(p.CellColor(0), 128);
            EXPECT_EQ(p.CellColor(15), 237);
            EXPECT_EQ(p.CellColor(16), 135);
            EXPECT_FALSE(Enabled(d, IDC_COLOR_CUSTOMIZE));
            EXPECT_EQ(Text(d, IDC_COLOR_RGB), std::string(g_context.FormatRGB(135)));
        })
        .Then([](CDialog& d) { static_cast<CColorPickerDialog&>(d).OnCustomize(); })  // a Basic cell: no table
        .Ok();
    CColorPickerDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ui.Verify();
    EXPECT_EQ(dlg.m_colorChosen, 1);
    EXPECT_EQ(dlg.m_chosenColor, 135);
}

// Cell 20 is customised cell 20 - 16 = 4, hence m_customColors[4]. The Color Table opens on its
// upper half, so the click on the other half makes cell 5 mean index 5. The dialog shows that
// colour at once, but the context receives it with a real OK alone.
TEST_F(ColorPickerTest, CustomisedCellIsKeptOnlyByOk) {
    for (int answer : {IDCANCEL, IDOK}) {
        UiScript ui;
        ui.Dialog("IDD_COLOR_PICKER")
            .Then(Pick(20))
            .Then([](CDialog& d) { EXPECT_TRUE(Enabled(d, IDC_COLOR_CUSTOMIZE)); })
            .Click(IDC_COLOR_CUSTOMIZE)
            .Then([](CDialog& d) {
                EXPECT_EQ(static_cast<CColorPickerDialog&>(d).CellColor(20), 5);
                EXPECT_EQ(Text(d, IDC_COLOR_RGB), std::string(g_context.FormatRGB(5)));
            })
            .Then([answer](CDialog& d) {
                // OK through the focus loss, or Cancel: neither writes the cells back.
                if (answer == IDOK)
                    d.OnKillFocus(nullptr);
                else
                    d.EndDialog(IDCANCEL);
            });
        // Queued second although it opens in the middle of the first script: the Customize click
        // starts it, and the picker's remaining steps go on once it has ended.
        ui.Dialog("IDD_COLOR_TABLE").Click(IDC_COLOR_NEXT_TABLE).Then(Pick(5)).Ok();
        CColorPickerDialog dlg;
        dlg.DoModal();
        ui.Verify();
        EXPECT_EQ(g_context.m_customColors[4], 135) << "a dialog ended without OK keeps the stored cells";
        EXPECT_EQ(dlg.m_colorChosen, 0);
    }
    // The same steps ended with OK now store the cell, and a dialog opened afterwards starts from
    // the stored value.
    UiScript ui;
    ui.Dialog("IDD_COLOR_PICKER").Then(Pick(20)).Click(IDC_COLOR_CUSTOMIZE).Ok();
    ui.Dialog("IDD_COLOR_TABLE").Click(IDC_COLOR_NEXT_TABLE).Then(Pick(5)).Ok();
    CColorPickerDialog dlg;
    dlg.DoModal();
    ui.Verify();
    EXPECT_EQ(dlg.m_chosenColor, 5);
    EXPECT_EQ(g_context.m_customColors[4], 5);
    UiScript again;
    again.Dialog("IDD_COLOR_PICKER")
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CColorPickerDialog&>(d).CellColor(20), 5); })
        .Cancel();
    CColorPickerDialog next;
    next.DoModal();
    again.Verify();
    EXPECT_EQ(next.m_colorChosen, 0);
}

// The table shows 128 of the 256 entries at a time, and the result is m_tableBase plus the cell.
// Cell 10 is 128 + 10 = 138 at first, 10 after the toggle and 138 again after the second one; the
// position survives both.
TEST_F(ColorPickerTest, ColorTableTogglesItsHalfAndKeepsTheCellPosition) {
    UiScript ui;
    ui.Dialog("IDD_COLOR_TABLE")
        .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_COLOR_RGB), std::string(g_context.FormatRGB(128))); })
        .Then(Pick(10))
        .Click(IDC_COLOR_NEXT_TABLE)
        .Then([](CDialog& d) {
            EXPECT_EQ(static_cast<CColorTableDialog&>(d).m_tableBase, 0);
            EXPECT_EQ(Text(d, IDC_COLOR_RGB), std::string(g_context.FormatRGB(10)));
        })
        .Click(IDC_COLOR_NEXT_TABLE)
        .Ok();
    CColorTableDialog dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ui.Verify();
    EXPECT_EQ(dlg.m_result, 138);
}

TEST_F(ColorPickerTest, FrameAndGreyPickersReturnTheirCellIndexes) {
    struct Case {
        int click;  // -1: none
        WORD expected;
    };
    // A frame cell n stands for entry n * 8 + 7, the last of its ramp: 15 gives 127 and 3 gives
    // 31. With no click the first cell counts, giving 7.
    for (const Case& c : {Case{-1, 7}, Case{15, 127}, Case{3, 31}}) {
        UiScript ui;
        auto& script = ui.Dialog("IDD_FRAME_COLOR");
        if (c.click >= 0) script.Then(Pick(c.click));
        script.Ok();
        CFrameColorDialog dlg;
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ui.Verify();
        EXPECT_EQ(dlg.m_chosenColor, c.expected);
    }
    struct Grey {
        WORD code;
        int cell;
        WORD expected;
    };
    // The dialog takes a grey code but returns a palette index with the same grey: code 5 selects
    // cell 1 and comes back as 133. Code 0, which is not one of the four greys, opens on the last
    // cell like code 1.
    for (const Grey& g : {Grey{7, 0, 135}, Grey{5, 1, 133}, Grey{3, 2, 131}, Grey{1, 3, 128}, Grey{0, 3, 128}}) {
        UiScript ui;
        ui.Dialog("IDD_FOUR_COLOR")
            .Then([&](CDialog& d) { EXPECT_EQ(static_cast<CFourColorDialog&>(d).SelectedCell(), g.cell); })
            .Ok();
        CFourColorDialog dlg;
        dlg.m_chosenColor = g.code;
        dlg.DoModal();
        ui.Verify();
        EXPECT_EQ(dlg.m_chosenColor, g.expected);
        EXPECT_EQ(dlg.m_colorChosen, 1);
    }
}

TEST_F(ColorPickerTest, FocusLossEndsWithOkButChoosesNothing) {
    UiScript ui;
    ui.Dialog("IDD_COLOR_PICKER").Then(Pick(20)).Click(IDC_COLOR_CUSTOMIZE).Then([](CDialog& d) {
        d.OnKillFocus(nullptr);
    });
    ui.Dialog("IDD_COLOR_TABLE").Then(Pick(3)).Ok();
    CColorPickerDialog dlg;
    // IDOK is returned although nothing was chosen, so a caller has to look at m_colorChosen and
    // not at the result of DoModal.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ui.Verify();
    EXPECT_EQ(dlg.m_colorChosen, 0);
    EXPECT_EQ(g_context.m_customColors[4], 135);

    // A frame colour of a grey model is not taken from a dialog that only lost the focus.
    g_context.SetActiveDoc(nullptr, 0, 4, 0);
    UiScript grey;
    grey.Dialog("IDD_FOUR_COLOR").Then([](CDialog& d) { d.OnKillFocus(nullptr); });
    WORD frame = 127;
    // ChooseFrameColor follows that flag: it returns false and leaves the caller's colour at 127.
    EXPECT_FALSE(ChooseFrameColor(frame));
    grey.Verify();
    EXPECT_EQ(frame, 127);
}

// Models 2 and 4 open the grey dialog and model 0 the colour one. 77 is a marker that must survive
// a Cancel. ChooseColor returns true in that case too, so its result does not tell whether a
// colour was picked.
TEST_F(ColorPickerTest, ChooseColorPicksTheDialogOfTheModel) {
    struct Case {
        WORD model;
        const char* dialog;
        int cell;
        bool ok;
        WORD expected;
    };
    for (const Case& c : {Case{0, "IDD_COLOR_PICKER", 4, true, 211}, Case{0, "IDD_COLOR_PICKER", 4, false, 77},
                          Case{2, "IDD_FOUR_COLOR", 1, true, 133}, Case{4, "IDD_FOUR_COLOR", 2, false, 77},
                          Case{4, "IDD_FOUR_COLOR", 2, true, 131}}) {
        g_context.SetActiveDoc(nullptr, 0, c.model, 0);
        UiScript ui;
        auto& script = ui.Dialog(c.dialog).Then(Pick(c.cell));
        c.ok ? script.Ok() : script.Cancel();
        WORD color = 77;
        EXPECT_TRUE(g_context.ChooseColor(color));
        ui.Verify();
        EXPECT_EQ(color, c.expected) << c.dialog << " model " << c.model;
    }
    // The grey dialog opens on the grey code of the current colour.
    g_context.SetActiveDoc(nullptr, 0, 2, 0);
    // Entry 133 has level 2, so its grey code is 2 * 2 + 1 = 5, which belongs to cell 1.
    WORD color = 133;
    UiScript ui;
    ui.Dialog("IDD_FOUR_COLOR")
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<CFourColorDialog&>(d).SelectedCell(), 1); })
        .Cancel();
    g_context.ChooseColor(color);
    ui.Verify();
    EXPECT_EQ(color, 133);
}

}  // namespace
