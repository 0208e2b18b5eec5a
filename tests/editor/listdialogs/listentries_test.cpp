// The data transfer, event log and PLC control dialogs on a real project:
// their lines, the address kinds their modes and types choose, the flag
// packing, the width check against window 0 and the macro choice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/compiler/macroobject.h"
#include "editor/libraries/plctypelib.h"
#include "editor/listdialogs/datatransferdialogs.h"
#include "editor/listdialogs/eventlogdialogs.h"
#include "editor/listdialogs/listdialogids.h"
#include "editor/listdialogs/plccontroldialogs.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"
#include "editor/model/objecttypes.h"
#include "tests/editor/listdialogs/listfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;
using listtest::Lines;
using listtest::kBitDevices;
using listtest::kWordDevices;

namespace {

// Adds two helpers to the shared list fixture: one reads the lines a list dialog shows, the other
// fills the project's macro list.
class ListEntryTest : public listtest::ListTest {
protected:
    // Opens the dialog just to copy its lines and cancels it. The list is built on opening, so
    // this shows what a later visit to the dialog would display after parts were changed directly
    // or by an earlier dialog.
    template <class Dialog>
    std::vector<std::string> ListLines(const char* name) {
        std::vector<std::string> lines;
        UiScript ui;
        ui.Dialog(name).Then([&](CDialog& d) { lines = Lines(d, IDC_LIST_LINES); }).Cancel();
        Dialog dialog;
        dialog.DoModal();
        ui.Verify();
        return lines;
    }
    void AddMacro(WORD id, const char* name, bool downloaded) {
        auto* macro = new CMacroObject;
        macro->m_id = id;
        macro->m_name = name;
        macro->m_downloaded = downloaded;
        // The project's list takes over the pointer; the test does not free it. The downloaded
        // flag decides whether the PLC control dialog offers the macro.
        doc->m_macroList.AddTail(macro);
    }
};

// ---- Data transfer ----------------------------------------------------------------------

TEST_F(ListEntryTest, DataTransferAddStartsInBitModeEveryThreeSeconds) {
    // New entries are made from the shared template, so a leftover description is planted here to
    // show that Add clears it.
    m_template.m_description = "kept from before";
    UiScript ui;
    ui.Dialog("IDD_DATA_TRANSFER")
        .Then([](CDialog& d) { EXPECT_FALSE(Visible(d, IDC_LIST_DELETE)); })
        .Click(IDC_LIST_ADD)
        .Then([this](CDialog& d) {
            // The destination name is looked up through device code 0, because that is where a bit
            // transfer goes unless another device is chosen.
            EXPECT_EQ(Lines(d, IDC_LIST_LINES),
                      std::vector<std::string>{"0:\t" + Name(0, 1) + "5\t" + std::string(lib.GetDeviceName(0, lib.FindDeviceIndex(0, 0))) +
                                                   "9\tBit\t3.0s\t12"});
        })
        .Cancel();
    ui.Dialog("IDD_DATA_TRANSFER_ITEM")
        .Then([](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_TRANSFER_DESCRIPTION), "");
            // The position in the interval box is the time in tenths of a second: 30 means 3.0
            // seconds, and 256 entries cover 0 to 255.
            EXPECT_EQ(Selection(d, IDC_TRANSFER_INTERVAL), 30);
            EXPECT_EQ(Count(d, IDC_TRANSFER_INTERVAL), 256);
            EXPECT_EQ(Text(d, IDC_TRANSFER_INTERVAL), "3.0 second");
            EXPECT_EQ(Selection(d, IDC_TRANSFER_MODE), 0);
            EXPECT_EQ(Entries(d, IDC_TRANSFER_SOURCE_DEVICE), kBitDevices);
            EXPECT_TRUE(Visible(d, IDC_TRANSFER_BITS));
            EXPECT_FALSE(Visible(d, IDC_TRANSFER_WORDS));
        })
        .Choose(IDC_TRANSFER_SOURCE_DEVICE, 1)
        .Type(IDC_TRANSFER_SOURCE_ADDRESS, "5")
        .Type(IDC_TRANSFER_DEST_ADDRESS, "9")
        .Type(IDC_TRANSFER_BITS, "12")
        .Ok();
    hmi::CDataTransferDialog dialog;
    dialog.DoModal();
    ui.Verify();
    // Data transfer entries are looked up in window 1, unlike the event log and PLC control
    // entries below, which are in window 0.
    const auto entries = listtest::Entries(*doc, hmi::kDataTransfer, 1);
    ASSERT_EQ(entries.size(), 1u);
    // The interval is stored in tenths, the bit count in m_paramB, and style 0 stands for bit
    // mode.
    EXPECT_EQ(entries[0]->m_paramA, 30);
    EXPECT_EQ(entries[0]->m_paramB, 12);
    EXPECT_EQ(entries[0]->m_style, 0);
    EXPECT_EQ(entries[0]->m_addrDevice[1], 0) << "bits go to the device with code 0";
}

TEST_F(ListEntryTest, DataTransferWordModeSwapsTheListsAndListsNone) {
    // The part is created directly because an interval of 300 could not be chosen in a box that
    // ends at 255.
    CPartObject& part = AddPart(hmi::kDataTransfer, 1);
    part.m_paramA = 300;  // beyond the list: 1.0 second
    part.m_style = 0;
    UiScript ui;
    ui.Dialog("IDD_DATA_TRANSFER").Choose(IDC_LIST_LINES, 0).Click(IDC_LIST_SETTING).Cancel();
    ui.Dialog("IDD_DATA_TRANSFER_ITEM")
        .Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_TRANSFER_INTERVAL), 10); })
        .Choose(IDC_TRANSFER_MODE, 1)
        .Then([](CDialog& d) {
            // Changing the mode refills both device boxes with word devices and replaces the bit
            // count with the word count.
            EXPECT_EQ(Entries(d, IDC_TRANSFER_SOURCE_DEVICE), kWordDevices);
            EXPECT_EQ(Entries(d, IDC_TRANSFER_DEST_DEVICE), kWordDevices);
            EXPECT_FALSE(Visible(d, IDC_TRANSFER_BITS));
            EXPECT_TRUE(Visible(d, IDC_TRANSFER_WORDS));
        })
        .Choose(IDC_TRANSFER_WORDS, 3)
        .Choose(IDC_TRANSFER_DEST_DEVICE, 4)
        .Ok();
    hmi::CDataTransferDialog dialog;
    dialog.DoModal();
    ui.Verify();
    EXPECT_EQ(part.m_style, 1);
    // The out-of-range 300 was replaced by 10 on opening, and OK stores that value.
    EXPECT_EQ(part.m_paramA, 10);
    // The word box counts from one, so position 3 means four words, and source and destination
    // both get the same count.
    EXPECT_EQ(part.m_addrWords[0], 4);
    EXPECT_EQ(part.m_addrWords[1], 4);
    EXPECT_EQ(part.m_addrDevice[1], lib.GetDeviceCodeByKindIndex(0, 4, 1));
    const auto lines = ListLines<hmi::CDataTransferDialog>("IDD_DATA_TRANSFER");
    ASSERT_EQ(lines.size(), 1u);
    // In word mode the last column says None, since a bit count has no meaning there.
    EXPECT_EQ(lines[0], "0:\t" + Name(1, 0) + "0\t" + Name(1, 4) + "0\tWord\t1.0s\tNone");
}

TEST_F(ListEntryTest, DataTransferBitDestinationReturnsToTheDeviceWithCodeZero) {
    // Position of the device with code 0 among the bit devices. It is looked up instead of
    // assumed, since the PLC type's order decides it.
    const int home = lib.GetKindIndexOfDevice(0, 0, 0);
    ASSERT_LT(home, 5) << "the shipped PLC type has a bit device with code 0";
    CPartObject& part = AddPart(hmi::kDataTransfer, 1);
    part.m_style = 0;
    UiScript ui;
    ui.Dialog("IDD_DATA_TRANSFER").Choose(IDC_LIST_LINES, 0).Click(IDC_LIST_SETTING).Cancel();
    ui.Dialog("IDD_DATA_TRANSFER_ITEM")
        .Choose(IDC_TRANSFER_DEST_DEVICE, home == 0 ? 1 : 0)
        .Then([&](CDialog& d) { EXPECT_EQ(Selection(d, IDC_TRANSFER_DEST_DEVICE), home); })
        .Ok();
    hmi::CDataTransferDialog dialog;
    dialog.DoModal();
    ui.Verify();
    EXPECT_EQ(part.m_addrDevice[1], 0);
}

// The first pair is spelled out so that the compiler can settle the element type; the remaining
// braces convert to it. Tenths become whole and decimal part: 255 gives 25.5 and 7 gives 0.7.
TEST_F(ListEntryTest, IntervalsAreCutToOneDecimal) {
    for (auto [tenths, text] : {std::pair{0, "0.0s"}, {30, "3.0s"}, {255, "25.5s"}, {7, "0.7s"}})
        EXPECT_STREQ(hmi::CDataTransferDialog::IntervalText(tenths), text);
}

// ---- Event log --------------------------------------------------------------------------

TEST_F(ListEntryTest, EventLogFlagsPackAndWordEntriesListTheirCondition) {
    // Four single flags fill the lowest bits, 1+2+4+8 = 15, and the condition lies above them, 2 *
    // 16 = 32, together 47.
    EXPECT_EQ(hmi::CEventLogItemDialog::PackFlags(1, 1, 1, 1, 2), 47);
    UiScript ui;
    // Two Add clicks need two item scripts, which are used up in the order they are declared:
    // first the word entry, then the bit entry.
    ui.Dialog("IDD_EVENT_LOG").Click(IDC_LIST_ADD).Click(IDC_LIST_ADD).Cancel();
    ui.Dialog("IDD_EVENT_LOG_ITEM")
        .Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_EVENT_ADDRESS_TYPE), "Bit|Word");
            EXPECT_FALSE(Visible(d, IDC_EVENT_CONDITION));
            EXPECT_FALSE(Visible(d, IDC_EVENT_FORMAT));
            EXPECT_TRUE(Visible(d, IDC_ITEM_ON));
        })
        .Check(IDC_ITEM_ON)
        .Check(IDC_EVENT_PRINT_TRIGGER)
        .Check(IDC_EVENT_PRINT_RETURN)
        .Choose(IDC_EVENT_ADDRESS_TYPE, 1)
        .Then([](CDialog& d) {
            // Switching to Word exchanges the On and Off choice for condition, format and value.
            // The On ticked before stays part of the flags although its button is now hidden.
            EXPECT_TRUE(Visible(d, IDC_EVENT_CONDITION));
            EXPECT_TRUE(Visible(d, IDC_EVENT_FORMAT));
            EXPECT_TRUE(Visible(d, IDC_EVENT_VALUE));
            EXPECT_FALSE(Visible(d, IDC_ITEM_ON));
            EXPECT_EQ(Entries(d, IDC_ITEM_DEVICE), kWordDevices);
        })
        .Choose(IDC_EVENT_CONDITION, 2)
        .Choose(IDC_EVENT_FORMAT, 1)
        .Type(IDC_EVENT_VALUE, "-100")
        .Type(IDC_EVENT_WRITE_VALUE, "-5")
        .Type(IDC_ITEM_CATEGORY, "255")
        .Type(IDC_ITEM_CONTENT, "Tank")
        .Then([](CDialog& d) { EXPECT_EQ(static_cast<hmi::CEventLogItemDialog&>(d).m_flags, 47); })
        .Ok();
    // Only address and content are typed. The entry starts as a bit entry again, even though the
    // one before was a word entry.
    ui.Dialog("IDD_EVENT_LOG_ITEM").Type(IDC_ITEM_ADDRESS, "3").Type(IDC_ITEM_CONTENT, "Door").Ok();
    hmi::CEventLogDialog dialog;
    dialog.DoModal();
    ui.Verify();
    const auto entries = listtest::Entries(*doc, hmi::kEventLog, 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->m_paramA, 47);
    EXPECT_EQ(entries[0]->m_paramB, 255);
    EXPECT_EQ(entries[0]->m_addrFlag[0], 1);
    // The casts read the stored bits as signed numbers, without which -100 and -5 would not
    // compare as such.
    EXPECT_EQ(int(LONG(entries[0]->m_valueA)), -100);
    EXPECT_EQ(SHORT(entries[0]->m_style), -5);
    EXPECT_EQ(entries[0]->m_addrWords[0], 1);
    const auto lines = ListLines<hmi::CEventLogDialog>("IDD_EVENT_LOG");
    ASSERT_EQ(lines.size(), 2u);
    // A word entry lists its condition and comparison value, where condition 2 shows as ==. A bit
    // entry lists its On or Off state and None in their place.
    EXPECT_EQ(lines[0], "0:\t" + Name(1, 0) + "0\t==\t-100\tTank");
    EXPECT_EQ(lines[1], "1:\t" + Name(0, 0) + "3\tOff\tNone\tDoor") << "a word device's code falls back to the first bit device";
}

TEST_F(ListEntryTest, EventLogRefusesContentWiderThanWindowZeroAndValuesOutOfRange) {
    // Event log entries are measured against window 0, so its width is made small enough for the
    // larger font to overflow.
    doc->SetWindowSize(0, 320, 240);
    const std::string text(30, 'W');  // 240 pixels in font 16, 480 in font 24
    UiScript ui;
    ui.Dialog("IDD_EVENT_LOG").Click(IDC_LIST_ADD).Cancel();
    // The expected text comes from the message builder itself, with the window's width put in, so
    // the test does not depend on the wording.
    ui.MessageBox(std::string(CMessageBuilder().BuildMessage(-55, "320")).c_str());
    // The second message belongs to 32768, one above the limit; 32767 then passes. The messages
    // are declared in the order in which the OK clicks provoke them.
    ui.MessageBox("Please enter an integer between -32767 and 32767.");
    ui.Dialog("IDD_EVENT_LOG_ITEM")
        .Type(IDC_ITEM_CONTENT, text.c_str())
        .Choose(IDC_ITEM_FONT, 1)
        .Ok()
        .Then([](CDialog& d) { EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_ITEM_CONTENT)); })
        .Choose(IDC_ITEM_FONT, 0)
        .Type(IDC_EVENT_WRITE_VALUE, "32768")
        .Ok()
        .Type(IDC_EVENT_WRITE_VALUE, "32767")
        .Ok();
    hmi::CEventLogDialog dialog;
    dialog.DoModal();
    ui.Verify();
    ASSERT_EQ(listtest::Entries(*doc, hmi::kEventLog, 0).size(), 1u);
    // The smaller font, position 0, is stored as 1: the text was accepted once its 240 pixels
    // fitted into 320.
    EXPECT_EQ(listtest::Entries(*doc, hmi::kEventLog, 0)[0]->GetFontSize(0), 1);
}

// ---- PLC control ------------------------------------------------------------------------

TEST_F(ListEntryTest, PlcControlLinesNameTheTypeTagAndMacro) {
    AddMacro(3, "Start", true);
    AddTag("LongName", 1, lib.GetDeviceCodeByKindIndex(0, 0, 1), "1");
    CPartObject& window = AddPart(hmi::kPlcControl, 0);
    window.m_style = 0;
    window.m_addrText[0] = "100";
    window.m_addrDevice[0] = lib.GetDeviceCodeByKindIndex(0, 0, 1);
    CPartObject& tag = AddPart(hmi::kPlcControl, 0);
    // Style holds the control type: 0 changes the window, 6 is the general control and 7 runs the
    // macro whose id is in m_paramA.
    tag.m_style = 6;
    tag.m_addrUseTag[0] = 1;
    tag.m_addrTag[0] = "LongName";
    CPartObject& macro = AddPart(hmi::kPlcControl, 0);
    macro.m_style = 7;
    macro.m_paramA = 3;
    CPartObject& lost = AddPart(hmi::kPlcControl, 0);
    lost.m_style = 7;
    // No macro has id 9, so the line must report the error and not leave the name out.
    lost.m_paramA = 9;
    const auto lines = ListLines<hmi::CPLCControlDialog>("IDD_PLC_CONTROL");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "0 :\t" + Name(1, 0) + "100\tChange window");
    // This list cuts the tag name after six letters, while the alarm list cuts after five.
    EXPECT_EQ(lines[1], "1 :\tLongNa..\tGeneral PLC Control");
    // A macro entry still shows an address although none was set, with the first bit device,
    // because type 7 takes a bit address.
    EXPECT_EQ(lines[2], "2 :\t" + Name(0, 0) + "0\tExecute macro program\tStart");
    EXPECT_EQ(lines[3], "3 :\t" + Name(0, 0) + "0\tExecute macro program\tUnknown (Error) !");
}

TEST_F(ListEntryTest, PlcControlTypeChoosesTheAddressKindAndStoresTwoWords) {
    // A word tag and no bit tag, so the tag box appears for a type with a word address and
    // disappears for one with a bit address.
    AddTag("WordTag", 1, lib.GetDeviceCodeByKindIndex(0, 0, 1), "1");
    UiScript ui;
    ui.Dialog("IDD_PLC_CONTROL")
        .Then([](CDialog& d) { EXPECT_FALSE(Visible(d, IDC_LIST_SETTING)); })
        .Click(IDC_LIST_ADD)
        .Cancel();
    ui.Dialog("IDD_PLC_CONTROL_ITEM")
        .Then([](CDialog& d) {
            EXPECT_EQ(Selection(d, IDC_CONTROL_TYPE), 0);
            EXPECT_EQ(Entries(d, IDC_ITEM_DEVICE), kWordDevices);
            EXPECT_TRUE(Visible(d, IDC_CONTROL_FORMAT));
            EXPECT_TRUE(Visible(d, IDC_ITEM_TAG));
            // The macro box belongs to type 7 and stays disabled for the window change that a new
            // entry starts with.
            EXPECT_FALSE(Enabled(d, IDC_CONTROL_MACRO));
        })
        .Choose(IDC_CONTROL_TYPE, 2)
        .Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_ITEM_DEVICE), kBitDevices);
            EXPECT_FALSE(Visible(d, IDC_CONTROL_FORMAT));
            EXPECT_FALSE(Visible(d, IDC_ITEM_TAG)) << "no bit tags";
        })
        .Type(IDC_ITEM_ADDRESS, "8")
        .Type(IDC_CONTROL_DESCRIPTION, "Print")
        .Ok();
    hmi::CPLCControlDialog dialog;
    dialog.DoModal();
    ui.Verify();
    const auto entries = listtest::Entries(*doc, hmi::kPlcControl, 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->m_style, 2);
    // Two words are stored even though type 2 uses a bit device.
    EXPECT_EQ(entries[0]->m_addrWords[0], 2);
    EXPECT_STREQ(entries[0]->m_addrText[0], "8");
    EXPECT_STREQ(entries[0]->m_description, "Print");
}

TEST_F(ListEntryTest, PlcControlWithADeletedMacroSelectsTheFirstOnlyForOk) {
    // Not downloaded, therefore absent from the macro box; the first macro offered is "Fill" with
    // id 5.
    AddMacro(4, "Draft", false);
    AddMacro(5, "Fill", true);
    AddMacro(6, "Drain", true);
    CPartObject& part = AddPart(hmi::kPlcControl, 0);
    part.m_style = 7;
    part.m_paramA = 9;
    // Cancel has to come first: OK overwrites id 9 with 5, after which there would be no unknown
    // macro left to replace.
    for (bool ok : {false, true}) {
        UiScript ui;
        ui.Dialog("IDD_PLC_CONTROL").Choose(IDC_LIST_LINES, 0).Click(IDC_LIST_SETTING).Cancel();
        DialogScript& item = ui.Dialog("IDD_PLC_CONTROL_ITEM").Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_CONTROL_MACRO), "Fill|Drain");
            EXPECT_EQ(Selection(d, IDC_CONTROL_MACRO), 0);
            EXPECT_TRUE(Enabled(d, IDC_CONTROL_MACRO));
            // The dialog selects the first macro on opening and notes the replacement in this
            // member, while the part keeps its old id until OK.
            EXPECT_TRUE(static_cast<hmi::CPLCControlItemDialog&>(d).m_macroIdReplaced);
        });
        if (ok) item.Ok();
        else item.Cancel();
        hmi::CPLCControlDialog dialog;
        dialog.DoModal();
        ui.Verify();
        EXPECT_EQ(part.m_paramA, ok ? 5 : 9) << "the replaced id is stored only through OK";
    }
}

}  // namespace
