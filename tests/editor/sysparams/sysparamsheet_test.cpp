// The System Parameters sheet offscreen, driven by control id: what the
// pages show of a project, what their lists store, the communication
// defaults of a PLC type, the enabling of the link controls, refused
// values, and Cancel.
#include <gtest/gtest.h>

#include <functional>

#include "editor/document/kddoc.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/sysparams/sysparamsheet.h"
#include "platform/test/uiinput.h"
#include "platform/ui/dialog.h"
#include "tests/editor/sysparams/sysparamfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;

namespace {

// The values are tab indices for DialogScript::Page, so their order has to follow the tabs of the
// sheet.
enum Page { kPlc, kGeneral, kIndicator, kSecurity, kEditor, kHardware, kAux };

class SysParamSheetTest : public sysparamtest::SysParamFixture {
protected:
    // Runs the sheet on the project; `script` acts, then OK (or Cancel).
    bool Edit(const std::function<void(DialogScript&)>& script, bool ok = true, const char* box = nullptr) {
        UiScript ui;
        // The box is queued ahead of the sheet and stands for a message expected while the sheet
        // is open.
        if (box) ui.MessageBox(box);
        DialogScript& sheet = ui.Dialog("System Parameter Setting");
        script(sheet);
        if (ok) sheet.Ok();
        else sheet.Cancel();
        // Starts as false, so a sheet that closes without storing is reported as such.
        bool stored = false;
        hmi::sysparams::EditSystemParameters(*doc, stored);
        ui.Verify();
        return stored;
    }
};

TEST_F(SysParamSheetTest, SevenPagesInTabOrder) {
    Edit([](DialogScript& s) {
        s.Then([](CDialog& d) { EXPECT_EQ(Tabs(d), "PLC|General|Indicator|Security|Editor|Hardware|Aux."); });
        // Each page's picture is kept with the test's artifacts.
        for (int page = kPlc; page <= kAux; ++page) {
            // `page` is captured by value because the steps run after this loop has ended, when a
            // reference to it would dangle.
            s.Page(page).Then([page](CDialog& d) {
                hmi::test::SaveArtifact(hmi::test::GrabWindow(d), "sysparams_page" + std::to_string(page));
            });
        }
    });
}

TEST_F(SysParamSheetTest, ATypeChangeAppliesItsCommunicationDefaults) {
    // Settings of the project's own, which have to survive opening the sheet and give way when a
    // type is chosen.
    doc->m_plcDataBits = 1;
    doc->m_plcStation = 9;
    Edit([](DialogScript& s) {
        s.Then([](CDialog& d) {
            EXPECT_EQ(Selection(d, IDC_SP_PLC_TYPE), 0);
            EXPECT_EQ(Selection(d, IDC_SP_PLC_STATION), 9) << "opening applies no defaults";
            // Modbus RTU takes only the turn-around delay.
            for (int i = 0; i < 6; ++i) EXPECT_EQ(Enabled(d, kDriverParamIds[i]), i == 1) << i;
        });
        s.Choose(IDC_SP_PLC_TYPE, "MODBUS RTU SLAVE");
        s.Then([](CDialog& d) {
            // Port 3 (RS-485 2W), 9600, 8 bits, even, one stop bit, HMI
            // station 1 and PLC station 0.
            EXPECT_EQ(Selection(d, IDC_SP_PORT), 3);
            EXPECT_EQ(Selection(d, IDC_SP_PARITY), 1);
            EXPECT_EQ(Selection(d, IDC_SP_HMI_STATION), 1);
            EXPECT_EQ(Selection(d, IDC_SP_PLC_STATION), 0);
        });
        // A second change in the same session has to replace what the first one filled in: port 3
        // becomes 0, the HMI station goes from 1 to 0 and the PLC station from 0 to 1. The fields
        // below are therefore those of the last type.
        s.Choose(IDC_SP_PLC_TYPE, "DF1 FULL DUPLEX");
    });
    // The project keeps both the library slot and the type's own id. The slot depends on the
    // loaded table, so it is looked up by name.
    EXPECT_EQ(doc->m_plcTypeIndex, SlotOf("DF1 FULL DUPLEX"));
    EXPECT_EQ(doc->m_plcTypeId, 18);
    EXPECT_EQ(doc->m_plcPort, 0);
    EXPECT_EQ(doc->m_plcBaud, 1);
    EXPECT_EQ(doc->m_plcDataBits, 1);
    EXPECT_EQ(doc->m_plcParity, 0);
    EXPECT_EQ(doc->m_plcStation, 1);
    EXPECT_EQ(doc->m_hmiStation, 0);
}

// A type whose id is missing from the defaults table falls back on entry 0 of that table. The
// expected values are read from the table itself, so the test does not depend on what the entry
// holds.
TEST_F(SysParamSheetTest, ATypeWithoutDefaultsTakesEntryZero) {
    const int slot = SlotOf("LINE TEXT");
    ASSERT_GE(slot, 0);
    // The library is a member of the fixture and is loaded anew for each test, so the changed id
    // does not spread.
    lib.m_plcIds[size_t(slot)] = 9999;  // in no defaults entry
    doc->m_plcBaud = 4;
    Edit([](DialogScript& s) { s.Choose(IDC_SP_PLC_TYPE, "LINE TEXT"); });
    EXPECT_EQ(doc->m_plcBaud, defaults.m_baud[0]);
    EXPECT_EQ(doc->m_plcStation, defaults.m_plcStation[0]);
}

// Choose takes either an entry's text or its index. The checks compare what the list shows with
// the code that is stored, and the two often differ.
TEST_F(SysParamSheetTest, ListsStoreTheirCodes) {
    Edit([](DialogScript& s) {
        // Goes first because the link speed list is disabled while multiple HMI is at 0.
        s.Choose(IDC_SP_MULTIPLE_HMI, 1);
        s.Choose(IDC_SP_LINK_SPEED, "19200");
        s.Choose(IDC_SP_TIMEOUT, "1.5");
        s.Choose(IDC_SP_BLOCK_PACK, 200);
        s.Type(IDC_SP_PARAM2, "-5");
        s.Choose(IDC_SP_PORT, 4);
        s.Type(IDC_SP_LOCAL_IP, "192");
        s.Page(kGeneral);
        s.Choose(IDC_SG_PIXELS, "24");
        s.Choose(IDC_SG_SPEED, "25.5");
        s.Choose(IDC_SG_WINDOW_COUNT, "4");
        s.Choose(IDC_SG_STARTUP, 0);
        s.Choose(IDC_SG_ERROR_DETECTION, 2);
        s.Check(IDC_SG_PRINT_DATE);
        s.Type(IDC_SG_PASSWORD, "4294967295");
        s.Page(kSecurity);
        // The password edits are hidden until security control is on, so the box is ticked before
        // a level is typed.
        s.Check(IDC_SS_CONTROL);
        s.Type(IDC_SS_LEVEL0 + 2, "123456");
        s.Page(kHardware);
        s.Choose(IDC_SH_DISPLAY_MODE, "Portrait");
        s.Type(IDC_SH_DATABASE_START, "60000");
        s.Page(kEditor);
        s.Choose(IDC_SE_NUMBERING, "1");
        s.Choose(IDC_SE_ADDRESS_MODE, "Extended");
    });
    EXPECT_EQ(doc->m_multipleHmi, 1);
    // The link speed codes do not follow the speeds: "19200" is code 3, while code 2 is "38400".
    EXPECT_EQ(doc->m_hmiLinkSpeed, 3);
    // The timeout is kept in tenths, so "1.5" becomes 15.
    EXPECT_EQ(doc->m_plcTimeout, 15);
    EXPECT_EQ(doc->m_plcBlockPack, 200);
    // A negative parameter is kept as a 16-bit word: -5 is stored as 65531.
    EXPECT_EQ(doc->m_plcParams[1], WORD(-5));
    // Just the first of the four edits was typed into; the other parts are written as 0.
    EXPECT_EQ(doc->m_localIp, "192.0.0.0");
    EXPECT_EQ(doc->m_alarmBarPixels, 24);
    // Stored one above the number of tenths: 25.5 is 255 tenths and becomes 256.
    EXPECT_EQ(doc->m_alarmBarSpeed, 256);
    EXPECT_EQ(doc->m_maxWindows, 4);
    // Entry 0 of the startup list is window 10, the first window.
    EXPECT_EQ(doc->m_startupWindow, 10);
    EXPECT_EQ(doc->m_printOptions, 0x40 | 0x08);
    // The largest unsigned 32-bit value, which a signed conversion could not hold.
    EXPECT_EQ(doc->m_password, 4294967295u);
    EXPECT_EQ(doc->m_securityControl, 1);
    EXPECT_EQ(doc->m_securityPasswords[2], 123456u);
    EXPECT_EQ(doc->m_portrait, 1);
    EXPECT_EQ(doc->m_databaseStart, 60000u);
    EXPECT_EQ(doc->m_windowNumbering, 1);
    EXPECT_EQ(doc->m_addressMode, 1);
}

// Opens the sheet on a mix of valid and unlisted values and confirms it. The steps check what the
// lists show, and the lines after Edit check what a plain OK makes of the values.
TEST_F(SysParamSheetTest, PagesShowTheProject) {
    // 12 is not among the bar heights, so the list shows entry 0 and OK stores that entry's 8.
    doc->m_alarmBarPixels = 12;
    doc->m_buzzer = 211;  // outside its list
    doc->m_plcParity = 7;
    doc->m_hmiLinkSpeed = 2;
    doc->m_plcTimeout = 255;
    doc->m_windowNumbering = 1;
    // Makes the document active again with 1 in place of the fixture's 10, to go with the
    // numbering set just before.
    g_context.SetActiveDoc(doc.get(), 1, 0, 0);
    doc->m_auxParams[0] = 0;
    doc->m_securityControl = 0;
    doc->m_securityPasswords[0] = 77;
    Edit([](DialogScript& s) {
        s.Then([](CDialog& d) {
            EXPECT_EQ(Selection(d, IDC_SP_LINK_SPEED), 3);  // "38400"
            // The timeout list starts at one tenth, so 255 tenths sit at index 254.
            EXPECT_EQ(Selection(d, IDC_SP_TIMEOUT), 254);
            // Stations 0 to 127 for the PLC and 0 to 255 for the HMI, so an index is also the
            // station number.
            EXPECT_EQ(Count(d, IDC_SP_PLC_STATION), 128);
            EXPECT_EQ(Count(d, IDC_SP_HMI_STATION), 256);
        });
        s.Page(kGeneral);
        s.Then([](CDialog& d) {
            EXPECT_EQ(Selection(d, IDC_SG_PIXELS), 0);
            EXPECT_EQ(Count(d, IDC_SG_SPEED), 256);
            auto* startup = static_cast<CComboBox*>(d.GetDlgItem(IDC_SG_STARTUP));
            CString first;
            startup->GetLBText(0, first);
            EXPECT_EQ(first, "1") << "window 10 in a project that numbers from 1";
        });
        s.Page(kSecurity);
        s.Then([](CDialog& d) {
            EXPECT_FALSE(Visible(d, IDC_SS_LEVEL0));
            EXPECT_FALSE(Visible(d, IDC_SS_PASSWORD_GROUP));
        });
        s.Check(IDC_SS_CONTROL);
        s.Then([](CDialog& d) { EXPECT_TRUE(Visible(d, IDC_SS_LEVEL0 + 1)); });
        // Switched off again so that OK stores control as 0 with the password edits hidden.
        // Password 77 must come through that unchanged.
        s.Check(IDC_SS_CONTROL, false);
        s.Page(kEditor);
        s.Then([](CDialog& d) {
            // Entry 0 is the one for numbering from 1, so the index and the stored value differ.
            EXPECT_EQ(Selection(d, IDC_SE_NUMBERING), 0);
            EXPECT_FALSE(Visible(d, IDC_SE_BITMAP_FONT));
            EXPECT_FALSE(Visible(d, IDC_SE_COMPRESS));
        });
        s.Page(kAux);
        s.Then([](CDialog& d) {
            EXPECT_EQ(Selection(d, IDC_SA_TYPE), 0);
            EXPECT_EQ(Selection(d, IDC_SA_PORT), 0);
        });
    });
    EXPECT_EQ(doc->m_alarmBarPixels, 8);
    EXPECT_EQ(doc->m_buzzer, 0) << "a value outside its list takes the first entry";
    EXPECT_EQ(doc->m_plcParity, 0);
    EXPECT_EQ(doc->m_hmiLinkSpeed, 2);
    // The auxiliary port codes do not start at 0. The unlisted 0 shows as the first entry, and OK
    // stores its code 5.
    EXPECT_EQ(doc->m_auxParams[0], 5);
    EXPECT_EQ(doc->m_auxTypeIndex, -1);
    EXPECT_EQ(doc->m_securityControl, 0);
    EXPECT_EQ(doc->m_securityPasswords[0], 77u) << "hidden passwords are kept";
}

// The link controls depend on three lists together. In the last row, for example, multiple HMI 2
// switches off the port list and the serial settings, and connection 1 turns on the local and
// server addresses but not the link speed.
TEST_F(SysParamSheetTest, LinkControlsFollowPortAndMultipleHmi) {
    struct Case {
        int multiple, port, connect;
        bool portList, serial, local, server, speed, connectList;
    } cases[] = {
        {0, 4, 0, true, false, true, true, false, false},
        {0, 1, 0, true, true, false, false, false, false},
        {1, 0, 1, true, true, true, false, false, true},
        {2, 4, 0, false, false, false, false, true, true},
        {2, 0, 1, false, false, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.multiple << "/" << c.port << "/" << c.connect);
        Edit(
            [&](DialogScript& s) {
                // Each list is chosen while it is enabled.
                s.Choose(IDC_SP_MULTIPLE_HMI, 1);
                // The connection list is disabled at multiple HMI 0 and the port list at 2; at 1
                // both can be used. The value under test is therefore set last.
                s.Choose(IDC_SP_CONNECT_IF, c.connect);
                s.Choose(IDC_SP_PORT, c.port);
                s.Choose(IDC_SP_MULTIPLE_HMI, c.multiple);
                s.Then([&](CDialog& d) {
                    EXPECT_EQ(Enabled(d, IDC_SP_PORT), c.portList);
                    EXPECT_EQ(Enabled(d, IDC_SP_BAUD), c.serial);
                    EXPECT_EQ(Enabled(d, IDC_SP_STOP_BITS), c.serial);
                    // The first index picks the address and the second its part. Addresses 0 and 3
                    // follow the same condition, address 1 the server's.
                    EXPECT_EQ(Enabled(d, kIpEditIds[0][0]), c.local);
                    EXPECT_EQ(Enabled(d, kIpEditIds[3][3]), c.local);
                    EXPECT_EQ(Enabled(d, kIpEditIds[1][2]), c.server);
                    EXPECT_EQ(Enabled(d, IDC_SP_LINK_SPEED), c.speed);
                    EXPECT_EQ(Enabled(d, IDC_SP_CONNECT_IF), c.connectList);
                });
            },
            false);
    }
}

// The flag moves a type from one list to the other: the PLC page drops it and the auxiliary page
// offers it after "None".
TEST_F(SysParamSheetTest, AuxiliaryTypesListOnlyOnTheAuxPage) {
    const int aux = SlotOf("LINE TEXT");
    ASSERT_GE(aux, 0);
    lib.m_auxFlags[size_t(aux)] = 1;
    Edit([](DialogScript& s) {
        s.Then([](CDialog& d) { EXPECT_EQ(Entries(d, IDC_SP_PLC_TYPE).find("LINE TEXT"), std::string::npos); });
        s.Page(kAux);
        s.Then([](CDialog& d) { EXPECT_EQ(Entries(d, IDC_SA_TYPE), "None|LINE TEXT"); });
        s.Choose(IDC_SA_TYPE, "LINE TEXT");
        s.Choose(IDC_SA_PORT, "RS485 2W");
        s.Choose(IDC_SA_STATION, 127);
        // The auxiliary page uses the same parameter ids as the PLC page, so the active tab
        // decides which edit receives the text.
        s.Type(IDC_SP_PARAM6, "65535");
    });
    // Stored as the library slot, not as the position in the list, where the type is entry 1.
    EXPECT_EQ(doc->m_auxTypeIndex, aux);
    // "RS485 2W" is code 6, next to the 5 of the list's first entry.
    EXPECT_EQ(doc->m_auxParams[0], 6);
    EXPECT_EQ(doc->m_auxParams[5], 127);
    EXPECT_EQ(doc->m_auxParams[13], 65535);
}

// Each bad value is one above its limit. The first OK has to bring up the message and leave the
// sheet open, and the second, with the limit itself or 0, has to store. Edit adds a single OK at
// the end, so the sheet is scripted here directly.
TEST_F(SysParamSheetTest, OutOfRangeValuesKeepTheSheetOpen) {
    struct Case {
        int page, id;
        const char* bad;
        const char* good;
        const char* message;
    } cases[] = {
        {kHardware, IDC_SH_DATABASE_START, "60001", "60000", "Please enter an integer between 0 and 60000."},
        {kAux, IDC_SP_PARAM1, "65536", "0", "Please enter an integer between 0 and 65535."},
        {kGeneral, IDC_SG_EXTRA_EVENTS, "2801", "2800", "Please enter an integer between 0 and 2800."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bad);
        UiScript ui;
        ui.MessageBox(c.message);
        DialogScript& s = ui.Dialog("System Parameter Setting");
        s.Page(c.page).Type(c.id, c.bad).Ok();
        s.Then([&](CDialog& d) { EXPECT_TRUE(d.IsWindowVisible()) << "the sheet stays open"; });
        s.Type(c.id, c.good).Ok();
        bool stored = false;
        hmi::sysparams::EditSystemParameters(*doc, stored);
        ui.Verify();
        EXPECT_TRUE(stored);
    }
    // The rows share one document, so the value stored by the first is still there after the last.
    EXPECT_EQ(doc->m_databaseStart, 60000u);
    EXPECT_EQ(doc->m_extraEvents, 2800);
}

// Numbers 1 to 9 name no window here and turn into 0. The rule has to hold on both ways out of the
// edit: when it loses the focus, and on OK with the text still as typed.
TEST_F(SysParamSheetTest, MessageBoardOneToNineShowsZeroOnLeavingTheEdit) {
    Edit([](DialogScript& s) {
        s.Page(kGeneral).Type(IDC_SG_MESSAGE_BOARD, "5");
        s.Then([](CDialog& d) {
            // The cast relies on the General tab being the active page, which the step before has
            // selected.
            auto* page = static_cast<CSetGeneralParameter*>(static_cast<CPropertySheet&>(d).GetActivePage());
            page->OnMessageBoardKillFocus();
            EXPECT_EQ(Text(d, IDC_SG_MESSAGE_BOARD), "0");
        });
        s.Type(IDC_SG_MESSAGE_BOARD, "7");  // OK without leaving the edit
    });
    EXPECT_EQ(doc->m_messageBoardWindow, 0);
}

// Cancel drops the changes to the project, but a font goes into g_context the moment it is picked,
// so it stays.
TEST_F(SysParamSheetTest, CancelKeepsTheProjectButNotTheLanguageFont) {
    g_context.m_characterMode = 0;
    g_context.m_languageFonts[1] = "nothing";
    CPartObject& part = AddPart(hmi::kBitLamp);
    // Addresses on the auxiliary PLC, which choosing "None" must not touch when the sheet is
    // cancelled.
    part.m_addrAux = {1, 1, 1};
    doc->m_plcBaud = 2;
    // Three parts instead of four: a write from the address edits would change the text, so an
    // unchanged string shows that nothing was stored.
    doc->m_localIp = "1.2.3";
    // Comes after the setup, so that a modified flag found later can be put down to the sheet.
    doc->SetModifiedFlag(FALSE);
    std::string chosen;
    const bool stored = Edit(
        [&](DialogScript& s) {
            s.Choose(IDC_SP_PLC_TYPE, "DF1 FULL DUPLEX");
            s.Page(kAux).Choose(IDC_SA_TYPE, "None");
            s.Page(kEditor);
            s.Choose(IDC_SE_FONT0 + 1, 0);
            // Reads the text back from the list, so the test does not depend on which fonts the
            // machine offers.
            s.Then([&](CDialog& d) { chosen = Text(d, IDC_SE_FONT0 + 1); });
        },
        false);
    EXPECT_FALSE(stored);
    EXPECT_EQ(doc->m_plcTypeIndex, 0);
    EXPECT_EQ(doc->m_plcBaud, 2);
    EXPECT_EQ(doc->m_localIp, "1.2.3");
    EXPECT_EQ(part.m_addrAux[0], 1);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(g_context.m_languageFonts[1], chosen.c_str()) << "a picked font holds at once";
}

// In character mode 4 each of the four language lists has to hold the font file entry and nothing
// else, whatever fonts are installed.
TEST_F(SysParamSheetTest, SingleByteModeOffersTheFontFilesOnly) {
    g_context.m_characterMode = 4;
    Edit([](DialogScript& s) {
        s.Page(kEditor).Then([](CDialog& d) {
            for (int l = 0; l < 4; ++l) EXPECT_EQ(Entries(d, IDC_SE_FONT0 + l), "From font files (Ascfont.8/16/24)");
        });
    });
    // g_context outlives the test, so mode 4 must not be left behind for the tests that follow.
    g_context.m_characterMode = 1;
}

}  // namespace
