// The list skeleton and the alarm scan dialogs on a real project: lines,
// Add through the part template, Delete and Setting, the address block with
// its tags and auxiliary device, the label block and the content check; the
// System Message dialog and the Parts menu's list commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/document/systemmessages.h"
#include "editor/libraries/plctypelib.h"
#include "editor/listdialogs/alarmscandialogs.h"
#include "editor/listdialogs/listcommands.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/listdialogs/systemmessagedialog.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objecttypes.h"
#include "platform/test/uiinput.h"
#include "platform/ui/edit.h"
#include "tests/editor/listdialogs/listfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;
using listtest::Lines;
using listtest::kBitDevices;
using listtest::kWordDevices;

namespace {

// Alarm entries are made by playing scripted dialogs against the project of the base fixture, so
// the tests pass through the same code as a user's clicks.
class ListDialogTest : public listtest::ListTest {
protected:
    // An alarm entry added through the dialogs.
    void AddAlarm(const char* address, const char* content, bool on = false) {
        UiScript ui;
        // The list dialog is scripted first although its Cancel runs last: the click on Add opens
        // the item dialog, which plays its own script and closes before the outer script goes on.
        ui.Dialog("IDD_ALARM_SCAN").Click(IDC_LIST_ADD).Cancel();
        DialogScript& item = ui.Dialog("IDD_ALARM_SCAN_ITEM").Type(IDC_ITEM_ADDRESS, address);
        item.Type(IDC_ITEM_CONTENT, content);
        // A new entry starts as Off, so only On needs a click.
        if (on) item.Check(IDC_ITEM_ON);
        item.Ok();
        hmi::CAlarmScanDialog dialog;
        dialog.DoModal();
        ui.Verify();
    }
    // Collected anew from window 0 at each call, so the result reflects additions and deletions
    // made since the last one.
    std::vector<CPartObject*> Alarms() { return listtest::Entries(*doc, hmi::kAlarmScan, 0); }
    std::string BitName(int n) const { return Name(0, n); }
};

TEST_F(ListDialogTest, AnEmptyListHidesDeleteAndSettingUntilTheFirstAdd) {
    UiScript ui;
    ui.Dialog("IDD_ALARM_SCAN")
        .Then([](CDialog& d) {
            EXPECT_TRUE(Lines(d, IDC_LIST_LINES).empty());
            EXPECT_FALSE(Visible(d, IDC_LIST_DELETE));
            EXPECT_FALSE(Visible(d, IDC_LIST_SETTING));
        })
        .Click(IDC_LIST_ADD)
        .Then([this](CDialog& d) {
            // A line holds the number, the device name joined to the address, the trigger state
            // and the content, separated by tabs. The new line also becomes the selected one.
            EXPECT_EQ(Lines(d, IDC_LIST_LINES), std::vector<std::string>{"0:\t" + BitName(1) + "12\tOn\tBoiler hot"});
            EXPECT_EQ(listtest::ListSelection(d, IDC_LIST_LINES), 0);
            EXPECT_TRUE(Visible(d, IDC_LIST_DELETE));
            EXPECT_TRUE(Visible(d, IDC_LIST_SETTING));
        })
        .Cancel();
    ui.Dialog("IDD_ALARM_SCAN_ITEM")
        .Then([](CDialog& d) {
            // An alarm watches a bit, so the device box offers the bit devices of the PLC type and
            // no word devices.
            EXPECT_EQ(Entries(d, IDC_ITEM_DEVICE), kBitDevices);
            EXPECT_EQ(Entries(d, IDC_ITEM_FONT), "16|24");
            EXPECT_EQ(Text(d, IDC_ITEM_ADDRESS), "0");
            EXPECT_TRUE(Checked(d, IDC_ITEM_OFF));
            EXPECT_FALSE(Enabled(d, IDC_ITEM_AUX)) << "no auxiliary device";
            EXPECT_FALSE(Visible(d, IDC_ITEM_TAG)) << "no bit tags";
            EXPECT_FALSE(Enabled(d, IDC_ITEM_USE_LABEL)) << "no labels";
            EXPECT_FALSE(Visible(d, IDC_ITEM_LABEL));
        })
        .Choose(IDC_ITEM_DEVICE, 1)
        .Type(IDC_ITEM_ADDRESS, "12")
        .Check(IDC_ITEM_ON)
        .Type(IDC_ITEM_CATEGORY, "7")
        .Type(IDC_ITEM_CONTENT, "Boiler hot")
        .Choose(IDC_ITEM_FONT, 1)
        .Ok();
    hmi::CAlarmScanDialog dialog;
    // The list is left through Cancel, yet the entry checked below exists: the item dialog's OK
    // writes to the project at once, and closing the list undoes nothing.
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ui.Verify();
    ASSERT_EQ(Alarms().size(), 1u);
    CPartObject& alarm = *Alarms()[0];
    // The arguments are PLC type, position among the devices of a kind, and kind, where 0 is bit
    // and 1 is word. Position 1 is the choice made in the device box.
    EXPECT_EQ(alarm.m_addrDevice[0], lib.GetDeviceCodeByKindIndex(0, 1, 0));
    EXPECT_STREQ(alarm.m_addrText[0], "12");
    EXPECT_EQ(alarm.m_paramA, 1);
    EXPECT_EQ(alarm.m_paramB, 7);
    EXPECT_STREQ(alarm.m_stateText[0], "Boiler hot");
    // Font sizes are stored from 1, one above the position in the box: position 1, shown as 24,
    // becomes 2.
    EXPECT_EQ(alarm.GetFontSize(0), 2);
    EXPECT_EQ(alarm.GetTextColor(0), 211);
    EXPECT_EQ(alarm.m_hasText, 1);
    EXPECT_EQ(alarm.m_stateCount, 1);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->WindowExists(0)) << "the compiler takes window 0 only when it is defined";
}

TEST_F(ListDialogTest, AddStartsFromThePreviousAddressWithAFreshContent) {
    // The first entry is switched On so that the Off seen in the next dialog proves a reset and
    // not a value carried over.
    AddAlarm("33", "First", true);
    UiScript ui;
    ui.Dialog("IDD_ALARM_SCAN").Click(IDC_LIST_ADD).Cancel();
    ui.Dialog("IDD_ALARM_SCAN_ITEM")
        .Then([](CDialog& d) {
            // Only the address comes from the entry added before; content, trigger state, category
            // and font are back at their defaults.
            EXPECT_EQ(Text(d, IDC_ITEM_ADDRESS), "33");
            EXPECT_EQ(Text(d, IDC_ITEM_CONTENT), "");
            EXPECT_TRUE(Checked(d, IDC_ITEM_OFF));
            EXPECT_EQ(Text(d, IDC_ITEM_CATEGORY), "0");
            EXPECT_EQ(Selection(d, IDC_ITEM_FONT), 0);
            // The colour is read from the dialog's member, hence the cast to the concrete class.
            EXPECT_EQ(static_cast<hmi::CAlarmScanItemDialog&>(d).m_textColor, 211);
        })
        .Cancel();
    hmi::CAlarmScanDialog dialog;
    dialog.DoModal();
    ui.Verify();
    EXPECT_EQ(Alarms().size(), 1u) << "Cancel adds nothing";
}

TEST_F(ListDialogTest, DeletingALineRenumbersSelectsTheFirstAndMarksTheProject) {
    for (const char* content : {"A", "B", "C", "D", "E"}) AddAlarm("1", content);
    // Adding the alarms marked the project as modified; clearing the mark ties the final check to
    // the deletion.
    doc->SetModifiedFlag(FALSE);
    UiScript ui;
    ui.Dialog("IDD_ALARM_SCAN")
        .Then([](CDialog& d) { EXPECT_EQ(listtest::ListSelection(d, IDC_LIST_LINES), 4); })
        .Choose(IDC_LIST_LINES, 2)
        .Click(IDC_LIST_DELETE)
        .Then([this](CDialog& d) {
            // The part the lines share: first bit device, address 1, Off. Only number and content
            // differ.
            const std::string a = "\t" + BitName(0) + "1\tOff\t";
            // With C gone from position 2, D and E move up and are numbered 2 and 3. The selection
            // goes to the first line, not to a neighbour of the deleted one.
            EXPECT_EQ(Lines(d, IDC_LIST_LINES),
                      (std::vector<std::string>{"0:" + a + "A", "1:" + a + "B", "2:" + a + "D", "3:" + a + "E"}));
            EXPECT_EQ(listtest::ListSelection(d, IDC_LIST_LINES), 0);
        })
        .Cancel();
    hmi::CAlarmScanDialog dialog;
    dialog.DoModal();
    ui.Verify();
    EXPECT_EQ(Alarms().size(), 4u);
    EXPECT_TRUE(doc->IsModified()) << "a deletion is saved like any other change";
}

TEST_F(ListDialogTest, SettingEditsTheLineItWasOpenedOn) {
    for (const char* content : {"A", "B"}) AddAlarm("1", content);
    UiScript ui;
    ui.Dialog("IDD_ALARM_SCAN")
        .Choose(IDC_LIST_LINES, 0)
        .Click(IDC_LIST_SETTING)
        .Then([](CDialog& d) { EXPECT_EQ(listtest::ListSelection(d, IDC_LIST_LINES), 0); })
        .Cancel();
    ui.Dialog("IDD_ALARM_SCAN_ITEM")
        .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_ITEM_CONTENT), "A"); })
        .Type(IDC_ITEM_CONTENT, "Changed")
        .Check(IDC_ITEM_ON)
        .Ok();
    hmi::CAlarmScanDialog dialog;
    dialog.DoModal();
    ui.Verify();
    EXPECT_STREQ(Alarms()[0]->m_stateText[0], "Changed");
    EXPECT_EQ(Alarms()[0]->m_paramA, 1);
    // The other entry must keep its text, which would catch a change written to the last entry by
    // mistake.
    EXPECT_STREQ(Alarms()[1]->m_stateText[0], "B");
}

TEST_F(ListDialogTest, TagsListByNameAndMissingOnesAsInvalid) {
    AddTag("Short", 0, lib.GetDeviceCodeByKindIndex(0, 2, 0), "7");
    AddTag("TenLetters", 0, lib.GetDeviceCodeByKindIndex(0, 2, 0), "8");
    AddTag("WordTag", 1, lib.GetDeviceCodeByKindIndex(0, 0, 1), "9");
    struct Case {
        const char* tag;
        const char* shown;
    };
    // A five-letter name is shown whole, a ten-letter one is cut to five letters and two dots.
    // "WordTag" exists but is a word tag, which an alarm cannot use, and "short" differs from
    // "Short" in case, so both are listed as invalid.
    for (const Case& c : {Case{"Short", "Short"}, Case{"TenLetters", "TenLe.."}, Case{"WordTag", "Invalid Tag"},
                          Case{"short", "Invalid Tag"}}) {
        // The parts are set up directly because the item dialog offers existing bit tags only and
        // could not produce the invalid references.
        CPartObject& part = AddPart(hmi::kAlarmScan, 0);
        part.m_addrUseTag[0] = 1;
        part.m_addrTag[0] = c.tag;
        part.m_paramA = 0;
        part.SetStateText("x", 1, 0, 0, RECT{0, 0, 640, 640}, TRUE);
    }
    UiScript ui;
    ui.Dialog("IDD_ALARM_SCAN")
        .Then([](CDialog& d) {
            const std::vector<std::string> lines = Lines(d, IDC_LIST_LINES);
            // A failed assertion leaves just this lambda, which is enough to keep the indexing
            // below within the vector.
            ASSERT_EQ(lines.size(), 4u);
            EXPECT_EQ(lines[0], "0:\tShort\tOff\tx");
            EXPECT_EQ(lines[1], "1:\tTenLe..\tOff\tx");
            EXPECT_EQ(lines[2], "2:\tInvalid Tag\tOff\tx");
            EXPECT_EQ(lines[3], "3:\tInvalid Tag\tOff\tx");
        })
        .Cancel();
    hmi::CAlarmScanDialog dialog;
    dialog.DoModal();
    ui.Verify();
}

TEST_F(ListDialogTest, TheTagBoxSwapsDevicesForBitTagsAndAuxForTheAuxiliaryDevice) {
    AddTag("Pump", 0, lib.GetDeviceCodeByKindIndex(0, 2, 0), "40");
    AddTag("Valve", 0, lib.GetDeviceCodeByKindIndex(0, 3, 0), "41");
    AddTag("Level", 1, lib.GetDeviceCodeByKindIndex(0, 0, 1), "5");
    // Without an auxiliary type the Aux. box is disabled, as the first test of this class shows.
    doc->m_auxTypeIndex = 1;
    CPartObject& part = AddPart(hmi::kAlarmScan, 0);
    // The name is stored without the test setting the flag that puts it in use; the dialog picks
    // it up once the tag box is ticked.
    part.m_addrTag[0] = "Valve";
    part.SetStateText("Old", 1, 0, 0, RECT{0, 0, 640, 640}, TRUE);
    UiScript ui;
    ui.Dialog("IDD_ALARM_SCAN").Choose(IDC_LIST_LINES, 0).Click(IDC_LIST_SETTING).Cancel();
    ui.Dialog("IDD_ALARM_SCAN_ITEM")
        .Then([](CDialog& d) {
            EXPECT_TRUE(Visible(d, IDC_ITEM_TAG));
            EXPECT_TRUE(Enabled(d, IDC_ITEM_AUX));
        })
        .Check(IDC_ITEM_TAG)
        .Then([this](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_ITEM_DEVICE), "Pump|Valve") << "bit tags only";
            EXPECT_EQ(Selection(d, IDC_ITEM_DEVICE), 1) << "the remembered tag";
            // While a tag is in use the address box shows the tag's own device and address and
            // cannot be edited: "Valve" lies on the fourth bit device at 41.
            EXPECT_EQ(Text(d, IDC_ITEM_ADDRESS), BitName(3) + "41");
            EXPECT_FALSE(Enabled(d, IDC_ITEM_ADDRESS));
        })
        .Choose(IDC_ITEM_DEVICE, 0)
        .Then([this](CDialog& d) { EXPECT_EQ(Text(d, IDC_ITEM_ADDRESS), BitName(2) + "40"); })
        .Check(IDC_ITEM_AUX)
        .Then([&](CDialog& d) {
            // Tag and Aux. exclude each other. Ticking Aux. also returns the address to an
            // editable "0" and fills the device box from PLC type 1.
            EXPECT_FALSE(Checked(d, IDC_ITEM_TAG)) << "Aux. ends the tag";
            EXPECT_EQ(Text(d, IDC_ITEM_ADDRESS), "0");
            EXPECT_TRUE(Enabled(d, IDC_ITEM_ADDRESS));
            std::string aux;
            for (int n = 0; n < Count(d, IDC_ITEM_DEVICE); ++n) {
                if (n) aux += "|";
                // The expected entries are built from the library in three steps, from position to
                // device code, from code to device index and from index to name, because the
                // auxiliary type has no ready-made list in this test.
                aux += lib.GetDeviceName(1, lib.FindDeviceIndex(1, lib.GetDeviceCodeByKindIndex(1, WORD(n), 0)));
            }
            EXPECT_EQ(Entries(d, IDC_ITEM_DEVICE), aux) << "the auxiliary type's bit devices";
        })
        .Check(IDC_ITEM_TAG)
        .Then([](CDialog& d) { EXPECT_FALSE(Checked(d, IDC_ITEM_AUX)) << "a tag ends Aux."; })
        .Ok();
    hmi::CAlarmScanDialog dialog;
    dialog.DoModal();
    ui.Verify();
    // The tag box was ticked last, so the tag is what OK stores: the flag and name, the address
    // text including the device name, and the auxiliary mark at 0.
    EXPECT_EQ(part.m_addrUseTag[0], 1u);
    EXPECT_STREQ(part.m_addrTag[0], "Pump");
    EXPECT_STREQ(part.m_addrText[0], (BitName(2) + "40").c_str());
    EXPECT_EQ(part.m_addrAux[0], 0);
}

TEST_F(ListDialogTest, ContentIsRequiredUnlessALabelGivesIt) {
    auto* label = new CLabelObject("Hot", 1);
    label->Text(0, 0) = "Too hot";
    hmi::InsertByName(doc->m_labelList, label);
    UiScript ui;
    // Two attempts fail before the third OK closes the dialog, but only one message is expected.
    // Empty content merely moves the focus; the category 226 brings up the range message.
    ui.MessageBox("Please enter an integer between 0 and 225.");
    ui.Dialog("IDD_ALARM_SCAN").Click(IDC_LIST_ADD).Cancel();
    ui.Dialog("IDD_ALARM_SCAN_ITEM")
        .Ok()
        .Then([](CDialog& d) { EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_ITEM_CONTENT)) << "no message"; })
        .Type(IDC_ITEM_CATEGORY, "226")
        .Check(IDC_ITEM_USE_LABEL)
        .Then([](CDialog& d) {
            EXPECT_TRUE(Visible(d, IDC_ITEM_LABEL));
            // With a label chosen, the content box shows the label's text and is locked, so the
            // check for empty content no longer stops OK.
            EXPECT_EQ(Text(d, IDC_ITEM_CONTENT), "Too hot");
            EXPECT_FALSE(Enabled(d, IDC_ITEM_CONTENT));
        })
        .Ok()
        .Type(IDC_ITEM_CATEGORY, "225")
        .Ok();
    hmi::CAlarmScanDialog dialog;
    dialog.DoModal();
    ui.Verify();
    ASSERT_EQ(Alarms().size(), 1u);
    EXPECT_EQ(Alarms()[0]->m_usesLabel, 1u);
    EXPECT_STREQ(Alarms()[0]->m_labelName, "Hot");
    EXPECT_EQ(Alarms()[0]->m_paramB, 225);
}

// ---- System Message ------------------------------------------------------------------

class SystemMessageTest : public ListDialogTest {
protected:
    // Read from the project, not from the dialog, so a comparison before and after shows what was
    // really stored.
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (CPartObject* m : listtest::Entries(*doc, hmi::kSystemMessage, hmi::kSystemMessageWindow))
            out.emplace_back(m->GetStateText(0, 0));
        return out;
    }
};

TEST_F(SystemMessageTest, OkRefocusesTheFirstEmptyTextAndWritesAllThree) {
    // A project comes with three messages already in place; the first is compared with the dialog
    // and the third, left untouched, must come through OK unchanged.
    const std::vector<std::string> before = Texts();
    ASSERT_EQ(before.size(), 3u);
    // As a project stored without its system messages' window defined.
    doc->SetWindowExists(hmi::kSystemMessageWindow, 0);
    // Cleared so that the modified state checked at the end is the work of OK.
    doc->SetModifiedFlag(FALSE);
    UiScript ui;
    ui.Dialog("IDD_SYSTEM_MESSAGE")
        .Then([&](CDialog& d) { EXPECT_EQ(Text(d, IDC_MESSAGE_FIRST), before[0]); })
        .Type(IDC_MESSAGE_FIRST, "No answer")
        .Type(IDC_MESSAGE_FIRST + 1, "")
        .Ok()
        .Then([](CDialog& d) { EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_MESSAGE_FIRST + 1)); })
        .Type(IDC_MESSAGE_FIRST + 1, "Bad answer")
        .Ok();
    // A drawing tool is set beforehand so that the tool 0 expected below shows the command
    // switching back to selection.
    doc->m_currentTool = hmi::kLine;
    EXPECT_EQ(hmi::RunListObjectCommand(*doc, hmi::kSystemMessage), IDOK);
    ui.Verify();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"No answer", "Bad answer", before[2]}));
    for (CPartObject* m : listtest::Entries(*doc, hmi::kSystemMessage, hmi::kSystemMessageWindow))
        EXPECT_EQ(m->GetFontSize(0), 1);
    EXPECT_EQ(doc->WindowExists(hmi::kSystemMessageWindow), 1) << "the compiler takes the texts' window";
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_currentTool, 0);
}

TEST_F(SystemMessageTest, AFortyFirstCharacterIsRefusedAndCancelKeepsTheTexts) {
    const std::vector<std::string> before = Texts();
    UiScript ui;
    ui.Dialog("IDD_SYSTEM_MESSAGE")
        .Then([](CDialog& d) {
            for (int i = 0; i < 3; ++i) {
                CWnd& edit = *d.GetDlgItem(IDC_MESSAGE_FIRST + i);
                // Emptied first so that the 41 typed characters alone meet the limit of 40.
                edit.SetWindowText("");
                // The characters are typed one after another, since an edit control's text limit
                // applies to user input and not to text set by the program.
                hmi::test::TypeText(edit, std::string(41, 'x').c_str());
                EXPECT_EQ(Text(d, IDC_MESSAGE_FIRST + i), std::string(40, 'x'));
            }
        })
        .Cancel();
    EXPECT_EQ(hmi::RunListObjectCommand(*doc, hmi::kSystemMessage), IDCANCEL);
    ui.Verify();
    EXPECT_EQ(Texts(), before);
    // Holds only because the command does not mark the project just for opening the dialog.
    EXPECT_FALSE(doc->IsModified());
}

// ---- The commands ------------------------------------------------------------------------

TEST_F(ListDialogTest, ListCommandsPutNewEntriesInTheirWindowsAndLeaveTheSelectTool) {
    struct Case {
        BYTE type;
        const char *list, *item;
        int window;
    };
    // Data transfers are kept in window 1, the other three kinds in window 0. Storing one in the
    // wrong window would leave the count below at 0.
    const Case cases[] = {{hmi::kAlarmScan, "IDD_ALARM_SCAN", "IDD_ALARM_SCAN_ITEM", 0},
                          {hmi::kEventLog, "IDD_EVENT_LOG", "IDD_EVENT_LOG_ITEM", 0},
                          {hmi::kPlcControl, "IDD_PLC_CONTROL", "IDD_PLC_CONTROL_ITEM", 0},
                          {hmi::kDataTransfer, "IDD_DATA_TRANSFER", "IDD_DATA_TRANSFER_ITEM", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // Set again for each command, otherwise the tool 0 left by the previous round would
        // satisfy the check.
        doc->m_currentTool = hmi::kBitLamp;
        UiScript ui;
        ui.Dialog(c.list).Click(IDC_LIST_ADD).Cancel();
        DialogScript& item = ui.Dialog(c.item);
        // Alarm and event entries cannot be confirmed without content; the other two dialogs
        // accept their defaults.
        if (c.type == hmi::kAlarmScan || c.type == hmi::kEventLog) item.Type(IDC_ITEM_CONTENT, "Entry");
        item.Ok();
        EXPECT_TRUE(hmi::IsListObjectType(c.type));
        hmi::RunListObjectCommand(*doc, c.type);
        ui.Verify();
        EXPECT_EQ(doc->m_currentTool, 0);
        EXPECT_EQ(listtest::Entries(*doc, c.type, c.window).size(), 1u);
    }
    // The alarm display shares the word alarm but is not edited through a list dialog, so the test
    // for list types must say no.
    EXPECT_FALSE(hmi::IsListObjectType(hmi::kAlarmDisplay));
}

}  // namespace
