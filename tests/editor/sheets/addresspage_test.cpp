// The address page on parts of every layout, over the shipped PLC type file:
// the groups, lists and labels each type shows, devices and tags, the
// auxiliary link, the word counts and placeholders it passes to the other
// pages, and what goes back into the part.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "editor/libraries/plctypelib.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/dialog.h"
#include "tests/editor/sheets/sheetfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;

namespace {

// Entries of a bit group's device list, in list order. The tests choose by position, so entry 2 is
// RB and entry 3 is 0x. A position is not a device code: RB is stored as 140.
constexpr const char* kBitDevices = "LB|RBI|RB|0x|1x";
// The same for word groups. Entry 4 is 4x, which the part stores as code 5, so a change of order
// here also moves the positions the tests choose.
constexpr const char* kWordDevices = "LW|RWI|RW|3x|4x|IR|HR";

// Googletest builds a new fixture, and with it a new project, for each test, so the tags, windows
// and parts one test adds do not reach the next.
class AddressPageTest : public ::testing::Test, public ProjectFixture {
protected:
    // Opens the part's sheet from the view, lets `script` act on the address
    // page, then presses OK (or Cancel).
    INT_PTR Edit(CPartObject& part, const std::function<void(DialogScript&)>& script, bool ok = true,
                 const char* box = nullptr) {
        // The whole script has to be in place before the sheet opens, because the modal call
        // returns only once the sheet has been closed.
        UiScript ui;
        if (box) ui.MessageBox(box);
        // The title is put together from the part's type, so the same helper serves every part
        // edited in window 10.
        DialogScript& sheet = ui.Dialog((hmi::PartName(part.m_type) + " Object's Attributes").GetString());
        script(sheet);
        if (ok) sheet.Ok();
        else sheet.Cancel();
        const INT_PTR result = hmi::EditPartProperties(*doc, 10, part);
        ui.Verify();
        return result;
    }
    // The address page alone, as the part address dialog opens it.
    void EditAddress(CPartObject& part, const std::function<void(DialogScript&)>& script) {
        // The opener is used again after the sheet closes: DoModal only runs the sheet, and Store
        // is what writes the result into the part.
        hmi::CPartSheetOpener opener(*doc, 10, part, hmi::PartSheetUse::kAddressOnly, "Address");
        UiScript ui;
        DialogScript& sheet = ui.Dialog("Address");
        script(sheet);
        sheet.Ok();
        // A failed ASSERT returns from this helper only, before Store, and the calling test
        // carries on with an unchanged part. The macro also needs a function returning void, so
        // the helper cannot hand back the result as Edit does.
        ASSERT_EQ(opener.DoModal(), IDOK);
        ui.Verify();
        opener.Store();
    }
};

// What the page is expected to show for one part type. Lists are written as one string with "|"
// between the entries, and an empty title or label means that the controls belonging to it are
// hidden.
struct LayoutCase {
    BYTE type;
    const char* read;        // group title and devices, "" hidden
    const char* readDevices;
    const char* readWords;   // "" hidden
    const char* write;
    const char* writeDevices;
    const char* style;       // label and entries, "" hidden
    const char* styleEntries;
    const char* auxStyle;
    // Number of entries in the auxiliary list, looked at only when auxStyle is not empty. The
    // entries themselves are not compared.
    int auxEntries;
    bool frame;
};

// Texts must match to the character, including the blank after "Right " in row 21. The 29 lines
// and 79 characters of rows 28 and 38 are one less than 480 / 16 and 640 / 8, the same rule the
// alarm test checks for a smaller window.
const LayoutCase kLayouts[] = {
    {13, "Read address", kBitDevices, "", "", "", "Function :", "Normal|Blinking on state 0|Blinking on state 1", "",
     0, true},
    {14, "Read address", kWordDevices, "1", "", "", "", "", "No. of states :", 32, false},
    {17, "Read address", kBitDevices, "", "Write address :", kBitDevices, "Switch style :", "ON|OFF|Toggle|Momentary",
     "", 0, true},
    {18, "Read address", kWordDevices, "1", "Write address :", kWordDevices, "Switch style :", "JOG+|JOG-",
     "No. of states :", 32, true},
    {19, "Read address", kWordDevices, "1|2|4", "Trigger address :", kBitDevices, "", "", "", 0, false},
    {21, "Read address", kWordDevices, "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16", "Trigger address :", kBitDevices,
     "Adjust :", "Left|Right ", "", 0, true},
    {25, "Read address", kWordDevices, "2", "", "", "", "", "No. of states :", 32, false},
    {27, "Read address", kWordDevices, "1|3", "", "", "", "", "", 0, false},
    {28, "Read address", kWordDevices, "1", "", "", "Display line :",
     "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29", "Char. length :", 79, true},
    {33, "Read address", kBitDevices, "", "", "", "", "", "Window No. :", 2, false},
    {34, "", "", "", "", "", "Show speed :", "Fast|Slow", "", 0, true},
    {38, "", "", "", "", "", "Display line :",
     "1|2|3|4|5|6|7|8|9|10|11|12|13|14|15|16|17|18|19|20|21|22|23|24|25|26|27|28|29", "Char. length :", 79, true},
    {40, "Read address", kWordDevices, "1", "Write address :", kWordDevices, "", "", "", 0, false},
};

// Opens one sheet per row, looks at it and cancels. The trace holds the type number, so a failure
// names its row.
TEST_F(AddressPageTest, EveryLayoutShowsItsGroupsAndLists) {
    for (const LayoutCase& c : kLayouts) {
        SCOPED_TRACE(int(c.type));
        CPartObject& part = AddPart(c.type, c.type == hmi::kScreenAttributes ? 2 : 10);
        // The alarm layouts take their line and character counts from these two, counted from 1.
        // With 5 both lists have a matching entry.
        part.m_paramA = part.m_paramB = 5;
        hmi::CPartSheetOpener opener(*doc, 10, part,
                                     c.type == hmi::kScreenAttributes ? hmi::PartSheetUse::kAttribute
                                                                      : hmi::PartSheetUse::kEdit,
                                     "Screen Attribute");
        UiScript ui;
        ui.Dialog(c.type == hmi::kScreenAttributes ? "Screen Attribute"
                                                   : (hmi::PartName(c.type) + " Object's Attributes").GetString())
            .Then([&](CDialog& d) {
                // Serves both address groups: the write controls have the ids of the read controls
                // plus a fixed offset, so the ids of the two groups have to stay parallel.
                auto group = [&](int offset, const char* title, const char* devices) {
                    SCOPED_TRACE(offset);
                    ASSERT_EQ(Visible(d, IDC_SCRIPT_READ_GROUP + offset), *title != 0);
                    // A hidden group ends the check here, since a row gives no devices for it.
                    if (!*title) return;
                    EXPECT_EQ(Text(d, IDC_SCRIPT_READ_GROUP + offset), title);
                    EXPECT_EQ(Entries(d, IDC_SCRIPT_READ_DEVICE + offset), devices);
                    // Nothing has been chosen yet, so a newly added part has to come up on the
                    // first device of its list.
                    EXPECT_EQ(Selection(d, IDC_SCRIPT_READ_DEVICE + offset), 0);
                    EXPECT_TRUE(Visible(d, IDC_SCRIPT_READ_ADDRESS + offset));
                };
                group(0, c.read, c.readDevices);
                group(kScriptWriteOffset, c.write, c.writeDevices);
                EXPECT_EQ(Visible(d, IDC_SCRIPT_READ_WORDS), *c.readWords != 0);
                if (*c.readWords) {
                    EXPECT_EQ(Entries(d, IDC_SCRIPT_READ_WORDS), c.readWords);
                }
                EXPECT_EQ(Visible(d, IDC_SCRIPT_STYLE), *c.style != 0);
                // Label and entries are compared only where the row expects the list to be shown;
                // for the other types being hidden is enough.
                if (*c.style) {
                    EXPECT_EQ(Text(d, IDC_SCRIPT_STYLE_LABEL), c.style);
                    EXPECT_EQ(Entries(d, IDC_SCRIPT_STYLE), c.styleEntries);
                }
                EXPECT_EQ(Visible(d, IDC_SCRIPT_AUX_STYLE), *c.auxStyle != 0);
                if (*c.auxStyle) {
                    EXPECT_EQ(Text(d, IDC_SCRIPT_AUX_STYLE_LABEL), c.auxStyle);
                    EXPECT_EQ(Count(d, IDC_SCRIPT_AUX_STYLE), c.auxEntries);
                }
                EXPECT_EQ(Visible(d, IDC_SCRIPT_ATTRIBUTE_GROUP), c.frame);
                // No auxiliary PLC type is set in this project, so the box stays disabled in all
                // layouts. TagAndAuxExcludeEachOther sets one and finds it enabled.
                EXPECT_FALSE(Enabled(d, IDC_SCRIPT_READ_AUX));
            })
            .Cancel();
        // The sheet is cancelled and Store is not called, so this test says nothing about what is
        // written back.
        opener.DoModal();
        ui.Verify();
    }
}

TEST_F(AddressPageTest, DeviceAndAddressGoBackIntoThePart) {
    CPartObject& lamp = AddPart(hmi::kWordLamp);
    // Starts at 0 so that the 1 expected below can only come from the choice in the format list.
    lamp.m_addrFlag[0] = 0;
    // The first address has eleven characters, one over the limit, so the script's own Ok brings
    // the message and leaves the sheet open. "100" then replaces the text, and the Ok that Edit
    // adds closes the sheet.
    ASSERT_EQ(Edit(lamp,
                   [](DialogScript& s) {
                       s.Choose(IDC_SCRIPT_READ_DEVICE, 4)
                           .Choose(IDC_SCRIPT_READ_FORMAT, 1)
                           .Type(IDC_SCRIPT_READ_ADDRESS, "12345678901")
                           .Ok()
                           .Type(IDC_SCRIPT_READ_ADDRESS, "100")
                           .Type(IDC_SCRIPT_DESCRIPTION, "level");
                   },
                   true, "Please enter no more than 10 characters."),
              IDOK);
    EXPECT_EQ(lamp.m_addrDevice[0], 5);  // "4x"
    EXPECT_EQ(lamp.m_addrText[0], "100");
    EXPECT_EQ(lamp.m_addrFlag[0], 1);
    EXPECT_EQ(lamp.m_description, "level");

    // The page takes any text; the PLC type says whether it is an address.
    BYTE bit = 0;
    DWORD value = 0;
    // A result of 1 with the number in `value` means the text was accepted; a refused address
    // gives a negative result, as the last check shows.
    EXPECT_EQ(lib.CheckAddress(1, bit, value, lamp.m_addrText[0], 0, lamp.m_addrDevice[0], 0), 1);
    EXPECT_EQ(value, 100u);
    // Five characters are within the page's limit of ten, so the page stores the text although the
    // PLC type's check then refuses it.
    ASSERT_EQ(Edit(lamp, [](DialogScript& s) { s.Type(IDC_SCRIPT_READ_ADDRESS, "99999"); }), IDOK);
    EXPECT_EQ(lamp.m_addrText[0], "99999");
    EXPECT_LT(lib.CheckAddress(1, bit, value, lamp.m_addrText[0], 0, lamp.m_addrDevice[0], 0), 0);
}

TEST_F(AddressPageTest, UnknownDeviceBecomesTheFirstOfItsKind) {
    CPartObject& toggle = AddPart(hmi::kToggleSwitch);
    toggle.m_addrDevice[0] = 8;   // LW, a word device, in a bit group
    toggle.m_addrDevice[1] = 140; // RB
    // The script only looks: pressing OK without any choice is enough to replace the unknown
    // device. The write group finds code 140 at position 2, where RB stands.
    ASSERT_EQ(Edit(toggle, [](DialogScript& s) {
        s.Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_SCRIPT_WRITE_DEVICE), 2); });
    }), IDOK);
    // LW is not in the bit list, so the selection fell to the first entry, LB, whose code is 0.
    EXPECT_EQ(toggle.m_addrDevice[0], 0);
    // The code 140 is stored again, not the list position 2.
    EXPECT_EQ(toggle.m_addrDevice[1], 140);
}

TEST_F(AddressPageTest, TagsOfTheGroupsKind) {
    // Both tags are on bit devices, code 0 for LB and 140 for RB. That is why the word lamp offers
    // no tag box and the bit lamp does.
    AddTag("Start", 0, 0, "12");
    AddTag("Motor", 0, 140, "7");
    CPartObject& words = AddPart(hmi::kWordLamp);
    Edit(words, [](DialogScript& s) {
        s.Then([](CDialog& d) { EXPECT_FALSE(Visible(d, IDC_SCRIPT_READ_TAG)); });
    }, false);

    CPartObject& lamp = AddPart(hmi::kBitLamp);
    ASSERT_EQ(Edit(lamp,
                   [](DialogScript& s) {
                       s.Check(IDC_SCRIPT_READ_TAG)
                           .Then([](CDialog& d) {
                               // Motor comes first although it was added second. The positions
                               // used below follow this order: 0 is Motor, 1 is Start.
                               EXPECT_EQ(Entries(d, IDC_SCRIPT_READ_DEVICE), "Motor|Start");
                               // With a tag the address box shows device name and address joined:
                               // device 140 and "7" give "RB7". The box is locked because the tag
                               // decides its text.
                               EXPECT_EQ(Text(d, IDC_SCRIPT_READ_ADDRESS), "RB7");
                               EXPECT_FALSE(Enabled(d, IDC_SCRIPT_READ_ADDRESS));
                           })
                           .Choose(IDC_SCRIPT_READ_DEVICE, 1)
                           .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_SCRIPT_READ_ADDRESS), "LB12"); });
                   }),
              IDOK);
    EXPECT_EQ(lamp.m_addrUseTag[0], 1u);
    EXPECT_EQ(lamp.m_addrTag[0], "Start");
    // The joined text is what the part keeps, not the bare "12" of the tag.
    EXPECT_EQ(lamp.m_addrText[0], "LB12");

    // A tag name the list no longer holds selects the first tag.
    lamp.m_addrTag[0] = "Gone";
    // An empty script still presses OK, and that alone writes the replacement tag into the part.
    ASSERT_EQ(Edit(lamp, [](DialogScript&) {}), IDOK);
    EXPECT_EQ(lamp.m_addrTag[0], "Motor");

    // Unticking Tag gives the device list back, the address "0".
    ASSERT_EQ(Edit(lamp, [](DialogScript& s) {
        s.Check(IDC_SCRIPT_READ_TAG, false).Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_SCRIPT_READ_DEVICE), kBitDevices);
            EXPECT_TRUE(Enabled(d, IDC_SCRIPT_READ_ADDRESS));
        });
    }), IDOK);
    EXPECT_EQ(lamp.m_addrUseTag[0], 0u);
    EXPECT_EQ(lamp.m_addrText[0], "0");
}

TEST_F(AddressPageTest, TagAndAuxExcludeEachOther) {
    // A tag of the group's own kind has to exist, otherwise the page hides the tag box this test
    // ticks.
    AddTag("Start", 0, 0, "12");
    // Makes the auxiliary box usable; in the layout test, which leaves this field alone, the box
    // is disabled.
    doc->m_auxTypeIndex = 1;
    CPartObject& lamp = AddPart(hmi::kBitLamp);
    lamp.m_addrAux[0] = 1;
    lamp.m_addrDevice[0] = 140;
    // An address other than "0", so that the end of the test can tell a reset from an address left
    // as it was.
    lamp.m_addrText[0] = "5";
    ASSERT_EQ(Edit(lamp,
                   [](DialogScript& s) {
                       s.Then([](CDialog& d) {
                            EXPECT_TRUE(Enabled(d, IDC_SCRIPT_READ_AUX));
                            EXPECT_TRUE(Checked(d, IDC_SCRIPT_READ_AUX));
                            EXPECT_EQ(Selection(d, IDC_SCRIPT_READ_DEVICE), 2);
                        })
                           .Check(IDC_SCRIPT_READ_TAG)
                           .Then([](CDialog& d) { EXPECT_FALSE(Checked(d, IDC_SCRIPT_READ_AUX)); })
                           .Check(IDC_SCRIPT_READ_AUX)
                           .Then([](CDialog& d) {
                               EXPECT_FALSE(Checked(d, IDC_SCRIPT_READ_TAG));
                               // Ticking Tag and then the auxiliary box does not bring "5" back.
                               // Leaving the tag restores the device list and starts the address
                               // again at "0".
                               EXPECT_EQ(Text(d, IDC_SCRIPT_READ_ADDRESS), "0");
                               EXPECT_EQ(Entries(d, IDC_SCRIPT_READ_DEVICE), kBitDevices);
                           });
                   }),
              IDOK);
    EXPECT_EQ(lamp.m_addrAux[0], 1);
    EXPECT_EQ(lamp.m_addrUseTag[0], 0u);
    EXPECT_EQ(lamp.m_addrText[0], "0");
}

TEST_F(AddressPageTest, NumericWordsFollowTheNumericFormat) {
    struct Case {
        BYTE format, words;
        int selection;
        // Each case gives the format and word count in the part, the list position shown on
        // opening, and the count stored by OK. Positions 0, 1 and 2 stand for 1, 2 and 4 words.
        // Format 0 turns 4 words into 1 but keeps 2; format 4 raises 1 word to 2, and format 5
        // raises it to 4.
        BYTE stored;
    } cases[] = {{0, 4, 0, 1}, {4, 1, 1, 2}, {5, 1, 2, 4}, {0, 2, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        CPartObject& part = AddPart(hmi::kNumericInput);
        part.m_format = c.format;
        part.m_addrWords[0] = c.words;
        ASSERT_EQ(Edit(part, [&](DialogScript& s) {
            s.Then([&](CDialog& d) { EXPECT_EQ(Selection(d, IDC_SCRIPT_READ_WORDS), c.selection); });
        }), IDOK);
        EXPECT_EQ(part.m_addrWords[0], c.stored);
    }
}

TEST_F(AddressPageTest, WordCountsRebuildThePlaceholder) {
    CPartObject& hex = AddPart(hmi::kNumericDisplay);
    // Format 1 is shown in hexadecimal. Two words are 32 bits, at four bits a digit, hence the
    // eight F expected below.
    hex.m_format = 1;
    Edit(hex, [](DialogScript& s) {
        s.Choose(IDC_SCRIPT_READ_WORDS, 1).Then([](CDialog&) {
            // Read while the sheet is still open: the pages share g_partSheet, so a choice has to
            // reach it at once and not only on OK.
            EXPECT_EQ(g_partSheet.m_maskText, "FFFFFFFF");
            EXPECT_EQ(g_partSheet.m_wordCount, 2);
        });
    });
    EXPECT_EQ(hex.m_addrWords[0], 2);

    CPartObject& ascii = AddPart(hmi::kAsciiDisplay);
    Edit(ascii, [](DialogScript& s) {
        // Position 2 is three words, and a word holds two characters, which gives six places.
        s.Choose(IDC_SCRIPT_READ_WORDS, 2).Then([](CDialog&) { EXPECT_EQ(g_partSheet.m_maskText, "AAAAAA"); });
    });
    EXPECT_EQ(ascii.m_addrWords[0], 3);

    CPartObject& bar = AddPart(hmi::kBarGraph);
    // The bar graph's list is "1|3", so position 1 stores 3 words. The count is taken from the
    // entry, not worked out from the position.
    Edit(bar, [](DialogScript& s) { s.Choose(IDC_SCRIPT_READ_WORDS, 1); });
    EXPECT_EQ(bar.m_addrWords[0], 3);
}

TEST_F(AddressPageTest, BitLampBreakTimeShowsWhileBlinking) {
    CPartObject& lamp = AddPart(hmi::kBitLamp);
    lamp.m_style = 0;
    // The break time box is hidden in style 0, so a blinking style has to be chosen before the
    // time is typed. The list position is the style itself: entry 2 is stored as 2.
    ASSERT_EQ(Edit(lamp,
                   [](DialogScript& s) {
                       s.Then([](CDialog& d) { EXPECT_FALSE(Visible(d, IDC_SCRIPT_DATA)); })
                           .Choose(IDC_SCRIPT_STYLE, 2)
                           .Then([](CDialog& d) {
                               EXPECT_TRUE(Visible(d, IDC_SCRIPT_DATA));
                               EXPECT_EQ(Text(d, IDC_SCRIPT_DATA_LABEL), "Break time :");
                           })
                           .Type(IDC_SCRIPT_DATA, "500");
                   }),
              IDOK);
    EXPECT_EQ(lamp.m_style, 2);
    EXPECT_EQ(lamp.m_valueA, 500u);
}

TEST_F(AddressPageTest, AlarmLayoutsAreBoundByTheWindow) {
    doc->SetWindowSize(10, 320, 240);
    CPartObject& alarm = AddPart(hmi::kAlarmDisplay);
    // Inclusive corners: 24 by 16, which is three characters on one line and so agrees with
    // m_paramB.
    alarm.m_rect = CRect(0, 0, 23, 15);
    alarm.m_paramA = 0;  // falls back to the first entry
    alarm.m_paramB = 3;
    ASSERT_EQ(Edit(alarm, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Count(d, IDC_SCRIPT_STYLE), 14);
             EXPECT_EQ(Count(d, IDC_SCRIPT_AUX_STYLE), 39);
             EXPECT_EQ(Selection(d, IDC_SCRIPT_STYLE), 0);
             EXPECT_EQ(Selection(d, IDC_SCRIPT_AUX_STYLE), 2);
         })
            .Choose(IDC_SCRIPT_AUX_STYLE, 38);
    }), IDOK);
    EXPECT_EQ(alarm.m_paramA, 1);
    EXPECT_EQ(alarm.m_paramB, 39);
    // The rectangle follows the new count: 39 characters of 8 are 312 wide, so the right edge
    // moves to 311. The top left corner stays.
    EXPECT_EQ(alarm.m_rect, CRect(0, 0, 311, 15));

    // Lines and characters that would leave the window are taken back.
    alarm.m_rect = CRect(100, 0, 411, 15);
    // Fourteen lines would fit in height, 224 of 240, but from left edge 100 the 39 characters end
    // at 411, outside a window 320 wide. The new line count is dropped.
    ASSERT_EQ(Edit(alarm, [](DialogScript& s) { s.Choose(IDC_SCRIPT_STYLE, 13); }), IDOK);
    EXPECT_EQ(alarm.m_paramA, 1);
    // The earlier counts come back as they were; the characters are not cut down to a number that
    // would fit.
    EXPECT_EQ(alarm.m_paramB, 39);
}

TEST_F(AddressPageTest, DirectWindowListsDefinedWindows) {
    doc->SetWindowExists(12, 1);
    doc->SetWindowExists(1500, 1);
    CPartObject& direct = AddPart(hmi::kDirectWindow);
    // Window 11 is not in the list, so the selection falls to the first entry, and OK writes that
    // window into the part.
    direct.m_windowNo = 11;  // deleted
    // Window 5, where a new project keeps its system messages, is defined too.
    ASSERT_EQ(Edit(direct, [](DialogScript& s) {
        s.Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_SCRIPT_AUX_STYLE), "5|10|12|1500");
            EXPECT_EQ(Selection(d, IDC_SCRIPT_AUX_STYLE), 0);
        });
    }), IDOK);
    EXPECT_EQ(direct.m_windowNo, 5);
    // The part gets the number shown in the entry: position 3 of "5|10|12|1500" stores 1500.
    ASSERT_EQ(Edit(direct, [](DialogScript& s) { s.Choose(IDC_SCRIPT_AUX_STYLE, 3); }), IDOK);
    EXPECT_EQ(direct.m_windowNo, 1500);
}

TEST_F(AddressPageTest, StateCountsPassToTheOtherPages) {
    CPartObject& multi = AddPart(hmi::kMultiStateSwitch);
    multi.m_stateCount = 3;
    ASSERT_EQ(Edit(multi, [](DialogScript& s) {
        // The list starts at 1, so a count of 3 is at position 2, and choosing position 7 gives 8
        // states.
        s.Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_SCRIPT_AUX_STYLE), 2); })
            .Choose(IDC_SCRIPT_AUX_STYLE, 7)
            .Then([](CDialog&) { EXPECT_EQ(g_partSheet.m_stateCount, 8); })
            .Choose(IDC_SCRIPT_STYLE, 1)
            .Choose(IDC_SCRIPT_WRITE_WORDS, 0);
    }), IDOK);
    EXPECT_EQ(multi.m_stateCount, 8);
    EXPECT_EQ(multi.m_style, 1);
    // Index 1 of the address arrays is the write group; index 0 is the read group.
    EXPECT_EQ(multi.m_addrWords[1], 1);
}

TEST_F(AddressPageTest, AttributeSpeedAndAddressOnlyWriteBack) {
    CPartObject& screen = AddPart(hmi::kScreenAttributes, 2);
    // Starts on "Fast", entry 0, so that the 1 read back must come from choosing "Slow".
    screen.m_paramA = 0;
    hmi::CPartSheetOpener opener(*doc, 2, screen, hmi::PartSheetUse::kAttribute, "Screen Attribute");
    UiScript ui;
    ui.Dialog("Screen Attribute").Choose(IDC_SCRIPT_STYLE, 1).Ok();
    ASSERT_EQ(opener.DoModal(), IDOK);
    ui.Verify();
    // This test drives the opener itself, so it has to call Store; until then the part still holds
    // the old speed.
    opener.Store();
    EXPECT_EQ(screen.m_paramA, 1);

    // A set bit that acts at window close keeps its device on code 0.
    CPartObject& setBit = AddPart(hmi::kSetBit);
    setBit.m_style = 7;
    EditAddress(setBit, [](DialogScript& s) {
        // The set bit's only address uses the read group's controls under a write title, so its
        // device and text are found at index 0 of the part's arrays.
        s.Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_SCRIPT_READ_GROUP), "Write address :"); })
            .Choose(IDC_SCRIPT_READ_DEVICE, 3)
            .Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_SCRIPT_READ_DEVICE), 0); })
            .Type(IDC_SCRIPT_READ_ADDRESS, "3");
    });
    EXPECT_EQ(setBit.m_addrDevice[0], 0);
    EXPECT_EQ(setBit.m_addrText[0], "3");
    // The address-only sheet has to leave the style as it was.
    EXPECT_EQ(setBit.m_style, 7);
}

}  // namespace
