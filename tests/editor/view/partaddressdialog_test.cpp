// The Address dialog of Change Attribute on a multi-selection: which parts it
// lists and how, Setting with Cancel and OK, and the bar graph's word rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"
#include "editor/view/partaddressdialog.h"
#include "platform/test/uiscript.h"
#include "platform/ui/listbox.h"
#include "platform/ui/paintdc.h"
#include "tests/editor/view/viewfixture.h"

using hmi::test::UiScript;

namespace viewtest {
namespace {

// Checks the dialog that the attribute command opens while the view's multi-select flag is on.
// Parts go straight onto window 10 and are marked through m_selected, not by mouse. A test then
// opens the view, queues the expected dialogs in a UiScript and sends the command. The queue has
// to be filled first, because the modal dialogs run inside that command; Verify afterwards closes
// the check.
class PartAddressTest : public ViewTest {
protected:
    // Each part starts with id 0, which is where the number in a row such as BL_0 comes from; a
    // test that needs another number sets m_objectId itself.
    CPartObject* Part(BYTE type, const CRect& r, bool marked = true) {
        auto* part = static_cast<CPartObject*>(Put(10, type, r, 0));
        part->m_selected = marked;
        return part;
    }
    // The flag is set by hand, so the list dialog opens even when no object is marked, as the
    // second half of the first test needs.
    void ChangeAttribute() {
        m_view->m_edit.m_bMultiSelect = 1;
        m_view->OnCmdMsg(CKDView::kAttributeCommand, int(CN_COMMAND), nullptr, nullptr);
    }
    // Rows come back as raw text with their tabs, so a comparison also checks the column breaks.
    // Being static, it can be called from lambdas that capture nothing.
    static std::vector<std::string> Lines(CDialog& d) {
        auto* list = static_cast<CListBox*>(d.GetDlgItem(CPartAddressDialog::kList));
        std::vector<std::string> lines;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString line;
            list->GetText(i, line);
            lines.emplace_back(line);
        }
        return lines;
    }
};

TEST_F(PartAddressTest, ListsMarkedAddressedPartsWithShortTagsOnTwoAddressLines) {
    CPartObject* lamp = Part(hmi::kBitLamp, CRect(10, 10, 60, 60));
    lamp->m_addrUseTag[0] = 1;
    lamp->m_addrTag[0] = "LongTagNameForLamp";
    CPartObject* toggle = Part(hmi::kToggleSwitch, CRect(100, 10, 150, 60));
    toggle->m_objectId = 4;
    // With two addresses in use, a long tag is cut to six characters and two dots: MotorSpeed
    // becomes MotorS.., while Pump fits. The lamp has one tag, so its 18 characters stay whole.
    toggle->m_addrUseTag = {1, 1, 0};
    toggle->m_addrTag[0] = "Pump";
    toggle->m_addrTag[1] = "MotorSpeed";
    Part(hmi::kSetBit, CRect(200, 10, 250, 60), false);  // not marked
    Put(10, hmi::kRectangle, CRect(300, 10, 350, 60), 0)->m_selected = 1;  // no part
    Part(hmi::kFunctionKey, CRect(400, 10, 450, 60));  // no address
    Open();
    UiScript ui;
    ui.Dialog("IDD_PART_ADDRESS")
        .Then([](CDialog& d) {
            // Comparing the whole list also proves that the unmarked part, the rectangle and the
            // function key are left out.
            EXPECT_EQ(Lines(d), (std::vector<std::string>{"BL_0\t:\tLongTagNameForLamp", "TS_4\t:\tPump\tMotorS.."}));
            EXPECT_TRUE(d.GetDlgItem(CPartAddressDialog::kSetting)->IsWindowEnabled());
        })
        .Cancel();
    ChangeAttribute();
    ui.Verify();

    for (CBaseObject* o : Objects(10)) o->m_selected = 0;
    ui.Dialog("IDD_PART_ADDRESS")
        .Then([](CDialog& d) {
            EXPECT_TRUE(Lines(d).empty());
            EXPECT_FALSE(d.GetDlgItem(CPartAddressDialog::kSetting)->IsWindowEnabled());
        })
        .Cancel();
    ChangeAttribute();
    ui.Verify();
}

TEST_F(PartAddressTest, SettingEditsTheChosenPartsAddressesOnly) {
    CPartObject* lamp = Part(hmi::kBitLamp, CRect(10, 10, 60, 60));
    lamp->m_description = "lamp";
    CPartObject* bar = Part(hmi::kBarGraph, CRect(100, 10, 150, 60));
    bar->m_description = "bar";
    bar->m_addrWords[0] = 2;
    Open();
    // Clears what the setup may have set, so the flag tells only of the dialog's edits.
    m_doc->SetModifiedFlag(FALSE);
    auto list = [](CDialog& d) { return static_cast<CListBox*>(d.GetDlgItem(CPartAddressDialog::kList)); };
    UiScript ui;
    // Row 1 is the bar graph, the second part put. Each click on Setting opens the next of the two
    // address dialogs queued below, and the step after the click runs once that dialog has closed.
    ui.Dialog("IDD_PART_ADDRESS")
        .Choose(CPartAddressDialog::kList, 1)
        .Click(CPartAddressDialog::kSetting)
        .Then([&](CDialog&) {
            EXPECT_EQ(std::string(bar->m_description), "bar");
            EXPECT_EQ(bar->m_addrWords[0], 2);
            EXPECT_FALSE(m_doc->IsModified());
        })
        .Click(CPartAddressDialog::kSetting)
        .Then([&](CDialog& d) {
            EXPECT_EQ(std::string(bar->m_description), "changed");
            EXPECT_EQ(std::string(lamp->m_description), "lamp");
            // More than one word: three, and the alarm limits come with them.
            EXPECT_EQ(bar->m_addrWords[0], 3);
            EXPECT_EQ(bar->m_formatB, 0);
            EXPECT_TRUE(m_doc->IsModified());
            // The chosen row is still selected after the edit.
            EXPECT_EQ(list(d)->GetCurSel(), 1);
        })
        .Cancel();
    // The list dialog itself ends with Cancel, yet the second edit stays: OK in the address dialog
    // has already written it to the part.
    ui.Dialog("Bar Graph Object's Address").Type(IDC_SCRIPT_DESCRIPTION, "not kept").Cancel();
    ui.Dialog("Bar Graph Object's Address").Type(IDC_SCRIPT_DESCRIPTION, "changed").Ok();
    ChangeAttribute();
    ui.Verify();
    EXPECT_EQ(m_doc->m_currentTool, 0);
}

}  // namespace
}  // namespace viewtest
