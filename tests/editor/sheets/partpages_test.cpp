// The part pages through the parts sheet on real parts, over the shipped PLC
// type file: the set bit, set word, numeric, function key, moving shape,
// profile, recipe, shape and bitmap pages, what each shows, what it refuses
// and what goes back into the part after OK.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "editor/libraries/bitmaplib.h"
#include "editor/libraries/plctypelib.h"
#include "editor/libraries/shapelib.h"
#include "editor/model/drawobject.h"
#include "editor/libdialogs/libdialogids.h"
#include "editor/model/editorcontext.h"
#include "editor/model/pointobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"
#include "editor/sheets/sheetids.h"
#include "platform/test/test_env.h"
#include "platform/ui/dialog.h"
#include "tests/editor/sheets/sheetfixture.h"
#include "tests/support/bmpbuilder.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;

namespace {

// Drives the real attributes sheet with scripted input and checks the part it leaves behind. Most
// tests set fields on a new part, hand Edit a script for one tab, and then read the same fields
// back; a test that opens a second dialog from the sheet builds its own UiScript instead. The part
// is passed by reference, so a second Edit on it starts from what the first one stored. Many tests
// rely on that to check how a saved value opens again. The document, the PLC type library and the
// global g_context are shared by the steps of a test.
class PartPagesTest : public ::testing::Test, public ProjectFixture {
protected:
    // The zoom lives in the global context, which outlasts the test, and the profile test ends
    // with it at 2. Without the reset, later tests would run at that zoom.
    void TearDown() override { g_context.m_zoom = 1; }

    // Opens the part's sheet from the view on tab `page`, lets `script`
    // act, then presses OK (or Cancel); `boxes` answers the message boxes
    // expected, in order.
    INT_PTR Edit(CPartObject& part, int page, const std::function<void(DialogScript&)>& script, bool ok = true,
                 std::initializer_list<const char*> boxes = {}) {
        // Queues the expected message boxes before the sheet, because everything must be scripted
        // before EditPartProperties runs the dialog. A script that expects a refusal presses OK or
        // changes the tab itself, then corrects the value; the closing OK or Cancel is added here.
        UiScript ui;
        for (const char* box : boxes) ui.MessageBox(box);
        // The title is built from the part's type name, so a function key's sheet is looked up as
        // "Function Key Object's Attributes".
        DialogScript& sheet = ui.Dialog((hmi::PartName(part.m_type) + " Object's Attributes").GetString());
        sheet.Page(page);
        script(sheet);
        if (ok) sheet.Ok();
        else sheet.Cancel();
        // Window 10 is passed as the part's window; the profile test sets the size of that same
        // window to get its limits.
        const INT_PTR result = hmi::EditPartProperties(*doc, 10, part);
        ui.Verify();
        return result;
    }
    // A PLC type of the library whose bit devices lack code 0, -1 none.
    int PlcTypeWithoutBitZero() const {
        // A type qualifies if the lookup of bit device code 0 gives 255 (not found), while its
        // first bit device has a code and a non-empty name. The last two conditions pass over
        // numbers that have no usable bit device at all. Kind 0 stands for bit devices here, kind
        // 1 for word devices.
        for (int p = 0; p < 200; ++p)
            if (lib.GetKindIndexOfDevice(WORD(p), 0, 0) == 255 && lib.GetDeviceCodeByKindIndex(WORD(p), 0, 0) != 255 &&
                !lib.GetDeviceName(WORD(p), lib.FindDeviceIndex(WORD(p), lib.GetDeviceCodeByKindIndex(WORD(p), 0, 0)))
                     .IsEmpty())
                return p;
        // The caller has to test for -1 before using the result, since it is cast to WORD for the
        // document's PLC type index.
        return -1;
    }
};

// ---- Set bit ---------------------------------------------------------------

TEST_F(PartPagesTest, SetBitIntervalOnlyForPeriodicalToggle) {
    // The interval is stored in tenths of a second, so "25.5 second" must come back as 255 in
    // m_paramA. The device is chosen by its place in the list, and the part must receive the code
    // the library gives for that place: entry 2 of the bit devices of PLC type 0.
    CPartObject& part = AddPart(hmi::kSetBit);
    part.m_style = 0;
    part.m_paramA = 0;
    ASSERT_EQ(Edit(part, 0,
                   [](DialogScript& s) {
                       s.Then([](CDialog& d) {
                            EXPECT_EQ(Count(d, IDC_SETBIT_STYLE), 19);
                            EXPECT_FALSE(Visible(d, IDC_SETBIT_INTERVAL));
                            // The list is filled even while it is hidden, so it is ready as soon
                            // as a style shows it.
                            EXPECT_EQ(Count(d, IDC_SETBIT_INTERVAL), 256);
                        })
                           .Choose(IDC_SETBIT_STYLE, "Periodical toggle")
                           .Then([](CDialog& d) { EXPECT_TRUE(Visible(d, IDC_SETBIT_INTERVAL)); })
                           .Choose(IDC_SETBIT_INTERVAL, "25.5 second")
                           .Choose(IDC_SETBIT_DEVICE, 2)
                           .Type(IDC_SETBIT_ADDRESS, "17")
                           .Type(IDC_SETBIT_DESCRIPTION, "pump");
                   }),
              IDOK);
    EXPECT_EQ(part.m_style, 6);
    EXPECT_EQ(part.m_paramA, 255);
    EXPECT_EQ(part.m_addrDevice[0], lib.GetDeviceCodeByKindIndex(0, 2, 0));
    EXPECT_EQ(part.m_addrText[0], "17");
    EXPECT_EQ(part.m_description, "pump");

    // The part now holds style 6 from the first run, so the sheet opens with the interval showing
    // and "Toggle" has to hide it again.
    ASSERT_EQ(Edit(part, 0, [](DialogScript& s) {
        s.Choose(IDC_SETBIT_STYLE, "Toggle").Then([](CDialog& d) {
            EXPECT_FALSE(Visible(d, IDC_SETBIT_INTERVAL));
        });
    }), IDOK);
    EXPECT_EQ(part.m_style, 2);
}

// Covers three ways a window-close style can meet its device: chosen while bit device 0 exists,
// stored together with another device, and chosen on a PLC type without device 0.
TEST_F(PartPagesTest, SetBitWindowCloseStylesNeedBitDeviceZero) {
    CPartObject& part = AddPart(hmi::kSetBit);
    part.m_style = 0;
    // Starting on list entry 2 makes the forced move to entry 0 visible; a part already on device
    // 0 would prove nothing.
    part.m_addrDevice[0] = lib.GetDeviceCodeByKindIndex(0, 2, 0);
    ASSERT_EQ(Edit(part, 0, [](DialogScript& s) {
        s.Choose(IDC_SETBIT_STYLE, "Set OFF at window close")
            .Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_SETBIT_DEVICE), 0); })
            .Choose(IDC_SETBIT_DEVICE, 1)  // another device goes back to code 0
            .Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_SETBIT_DEVICE), 0); });
    }), IDOK);
    EXPECT_EQ(part.m_style, 8);
    EXPECT_EQ(part.m_addrDevice[0], 0);

    // A stored window-close style on another device opens as "ON".
    part.m_addrDevice[0] = lib.GetDeviceCodeByKindIndex(0, 2, 0);
    // The script only looks, so the style 0 stored afterwards comes from opening the sheet and
    // pressing OK, not from a choice.
    ASSERT_EQ(Edit(part, 0, [](DialogScript& s) {
        s.Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_SETBIT_STYLE), 0); });
    }), IDOK);
    EXPECT_EQ(part.m_style, 0);

    const int other = PlcTypeWithoutBitZero();
    // The checks above have already run by this point, so a skip leaves out only the last of the
    // three situations.
    if (other < 0) GTEST_SKIP() << "no PLC type without bit device 0 in the shipped file";
    doc->m_plcTypeIndex = WORD(other);
    // Style 2 is used because it differs from 0. A choice that is undone must return to the
    // previous style, not fall back to the first entry as the stored mismatch above does.
    part.m_style = 2;
    ASSERT_EQ(Edit(part, 0, [](DialogScript& s) {
        s.Choose(IDC_SETBIT_STYLE, "Set ON at window close").Then([](CDialog& d) {
            EXPECT_EQ(Selection(d, IDC_SETBIT_STYLE), 2);  // the choice is undone
        });
    }), IDOK);
    EXPECT_EQ(part.m_style, 2);
}

// ---- Set word --------------------------------------------------------------

TEST_F(PartPagesTest, SetWordParametersFollowTheStyle) {
    // Walks one sheet through five styles in a row, so each step also checks that labels, lists
    // and visibility left by the previous style are replaced. The second value starts at 40 and
    // must still be there when "Add value(JOG+)" first shows its box, although the opening style
    // hides it.
    CPartObject& part = AddPart(hmi::kSetWord);
    part.m_style = 0;
    part.m_valueA = 5;
    part.m_valueB = 40;
    part.m_paramA = part.m_paramB = 1;
    ASSERT_EQ(Edit(part, 0,
                   [](DialogScript& s) {
                       s.Then([](CDialog& d) {
                            EXPECT_EQ(Text(d, IDC_SETWORD_DATA_LABEL), "Set value :");
                            EXPECT_FALSE(Visible(d, IDC_SETWORD_DATA2));
                            EXPECT_EQ(Count(d, IDC_SETWORD_STYLE), 17);
                        })
                           .Choose(IDC_SETWORD_STYLE, "Add value(JOG+)")
                           .Then([](CDialog& d) {
                               EXPECT_EQ(Text(d, IDC_SETWORD_DATA2_LABEL), "Upper limit :");
                               EXPECT_EQ(Text(d, IDC_SETWORD_DATA2), "40");  // the value it had
                           })
                           .Choose(IDC_SETWORD_STYLE, "JOG++")
                           .Then([](CDialog& d) {
                               EXPECT_EQ(Text(d, IDC_SETWORD_DELAY_LABEL), "JOG delay :");
                               EXPECT_EQ(Count(d, IDC_SETWORD_DELAY), 15);
                               EXPECT_TRUE(Visible(d, IDC_SETWORD_SPEED));
                               // The 21 characters compared are exactly two entries of 10
                               // characters and the separator between them.
                               EXPECT_EQ(Entries(d, IDC_SETWORD_SPEED).substr(0, 21), "0.1 second|0.2 second");
                           })
                           .Choose(IDC_SETWORD_STYLE, "Periodical JOG++")
                           .Then([](CDialog& d) {
                               EXPECT_EQ(Text(d, IDC_SETWORD_DELAY_LABEL), "Break time :");
                               EXPECT_EQ(Count(d, IDC_SETWORD_DELAY), 255);
                               EXPECT_FALSE(Visible(d, IDC_SETWORD_SPEED));
                           })
                           .Choose(IDC_SETWORD_DELAY, "25.5 second")
                           .Choose(IDC_SETWORD_STYLE, "Set constant");
                   }),
              IDOK);
    EXPECT_EQ(part.m_style, 0);
    // The break time was chosen under "Periodical JOG++" and is kept in tenths of a second, 255
    // for 25.5, even though the style went back to "Set constant" before OK.
    EXPECT_EQ(part.m_paramA, 255);
    EXPECT_EQ(part.m_valueB, 0u);  // the hidden limit reads 0
}

TEST_F(PartPagesTest, SetWordStepKeepsLowBelowHighAndRefusesLargeData) {
    struct Case {
        const char* low;
        const char* high;
        int storedLow;
    };
    // The low value must end below the high one, and it is the low one that gives way, becoming
    // high - 1. So -5 and 10 stay as typed, 10 and 10 store 9, and 20 and -3 store -4.
    for (const Case& c : {Case{"-5", "10", -5}, Case{"10", "10", 9}, Case{"20", "-3", -4}}) {
        SCOPED_TRACE(c.low);
        CPartObject& part = AddPart(hmi::kSetWord);
        part.m_style = 10;
        ASSERT_EQ(Edit(part, 0, [&](DialogScript& s) {
            s.Type(IDC_SETWORD_DATA, c.low).Type(IDC_SETWORD_DATA2, c.high);
        }), IDOK);
        // The fields are unsigned, so the cast is needed to read a negative value back: -4 is held
        // as 0xFFFFFFFC.
        EXPECT_EQ(int(part.m_valueA), c.storedLow);
        EXPECT_EQ(int(part.m_valueB), std::stoi(c.high));
    }
    CPartObject& part = AddPart(hmi::kSetWord);
    part.m_style = 1;
    ASSERT_EQ(Edit(part, 0,
                   [](DialogScript& s) {
                       // The first OK is refused with the message box and the sheet stays open, so
                       // the script can type again. The accepted range is symmetric: -32767 is its
                       // lowest value, and 32768 is one past its highest.
                       s.Type(IDC_SETWORD_DATA, "32768").Ok().Type(IDC_SETWORD_DATA, "-32767");
                   },
                   true, {"Please enter an integer between -32767 and 32767."}),
              IDOK);
    EXPECT_EQ(int(part.m_valueA), -32767);
}

TEST_F(PartPagesTest, SetWordStoresTheSecondValueOnlyWhereTheStyleShowsIt) {
    struct Case {
        WORD style;
        DWORD stored;
    };
    // Set constant, at window open, close, maximized, minimized, backlight
    // off, enter success and fail hide it; Add value shows it.
    for (const Case& c : {Case{0, 0}, Case{5, 0}, Case{8, 0}, Case{12, 0}, Case{13, 0}, Case{14, 0}, Case{15, 0},
                          Case{16, 0}, Case{1, 40}}) {
        SCOPED_TRACE(c.style);
        CPartObject& part = AddPart(hmi::kSetWord);
        part.m_style = c.style;
        part.m_valueA = 5;
        part.m_valueB = 40;
        // The empty script presses OK on an untouched page. What changes in the part is therefore
        // the work of the page's own write-back, which stores 0 for a second value the style
        // doesn't show.
        ASSERT_EQ(Edit(part, 0, [](DialogScript&) {}), IDOK);
        EXPECT_EQ(part.m_valueA, 5u);
        EXPECT_EQ(part.m_valueB, c.stored);
    }
}

// Whether PLC type 0 has word device 8 depends on the shipped type file, so the test asks the
// library first and accepts either outcome. With the device, style 8 is stored and the address
// moves to device 8; without it, the style stays at the 0 it started with.
TEST_F(PartPagesTest, SetWordWindowCloseNeedsWordDeviceEight) {
    CPartObject& part = AddPart(hmi::kSetWord);
    part.m_style = 0;
    const bool hasEight = lib.GetKindIndexOfDevice(0, 8, 1) != 255;
    ASSERT_EQ(Edit(part, 0, [](DialogScript& s) { s.Choose(IDC_SETWORD_STYLE, "Set at window close "); }), IDOK);
    EXPECT_EQ(part.m_style, hasEight ? 8 : 0);
    if (hasEight) {
        EXPECT_EQ(part.m_addrDevice[0], 8);
    }
}

// ---- Numeric ---------------------------------------------------------------

TEST_F(PartPagesTest, NumericHexShowsTheStoredPatternUnsigned) {
    // In hexadecimal format the limit is a bit pattern, so 0xFFFFFFFF must show as 4294967295 and
    // not as -1. OK without any edit must then return the same 32 bits, which a pass through a
    // signed number on the way could spoil.
    CPartObject& part = AddPart(hmi::kNumericInput);
    part.m_format = 1;
    part.m_limitLow = 0;
    part.m_limitHigh = 0xFFFFFFFFu;
    ASSERT_EQ(Edit(part, 1, [](DialogScript& s) {
        s.Then([](CDialog& d) {
            EXPECT_EQ(Text(d, IDC_NUMERIC_INPUT_HIGH), "4294967295");
            EXPECT_FALSE(Visible(d, IDC_NUMERIC_RAW));
            EXPECT_FALSE(Visible(d, IDC_NUMERIC_BELOW));
        });
    }), IDOK);
    EXPECT_EQ(part.m_limitHigh, 0xFFFFFFFFu);
    EXPECT_EQ(part.m_format, 1);
}

// The digit count decides the upper limits: 9 digits give 999999999, while 10 or 11 nines would
// not fit a signed 32-bit integer, so the limit stops at 2147483647. Limits typed in the wrong
// order are then put right in two ways: the input pair goes back to 0 and 1, the engineering pair
// only lowers its low value.
TEST_F(PartPagesTest, NumericDigitsGiveNinesAndInvertedLimitsAreReset) {
    CPartObject& part = AddPart(hmi::kNumericDisplay);
    part.m_format = 0;
    part.m_formatB = 1;
    ASSERT_EQ(Edit(part, 1,
                   [](DialogScript& s) {
                       // Leaving the tab is what checks the field. With 12 digits the change to
                       // tab 0 is refused with the message box, so the sheet is still on the
                       // numeric tab when 10 is typed next.
                       s.Type(IDC_NUMERIC_ABOVE, "12")
                           .Page(0)
                           .Type(IDC_NUMERIC_ABOVE, "10")
                           .Then([](CDialog& d) {
                               EXPECT_EQ(Text(d, IDC_NUMERIC_INPUT_HIGH), "2147483647");
                               EXPECT_EQ(Text(d, IDC_NUMERIC_ENG_HIGH), "2147483647");
                           })
                           .Type(IDC_NUMERIC_ABOVE, "11")
                           .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_NUMERIC_INPUT_HIGH), "2147483647"); })
                           .Type(IDC_NUMERIC_ABOVE, "9")
                           .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_NUMERIC_ENG_HIGH), "999999999"); })
                           .Type(IDC_NUMERIC_ABOVE, "2")
                           .Type(IDC_NUMERIC_BELOW, "1")
                           .Type(IDC_NUMERIC_INPUT_LOW, "100")
                           .Type(IDC_NUMERIC_INPUT_HIGH, "50")
                           .Type(IDC_NUMERIC_ENG_LOW, "70")
                           .Page(0)
                           .Page(1)
                           .Then([](CDialog& d) {
                               // The trip to tab 0 and back makes the page store and reload its
                               // fields. Low 100 and high 50 are out of order, so the pair is
                               // reset to 0 and 1 rather than one of them being adjusted.
                               EXPECT_EQ(Text(d, IDC_NUMERIC_INPUT_LOW), "0");
                               EXPECT_EQ(Text(d, IDC_NUMERIC_INPUT_HIGH), "1");
                               // The mask is handed over through the exchange data in the global
                               // context. Two digits above the point and one below give "##.#",
                               // which OK also stores as the text of state 0.
                               EXPECT_EQ(g_context.m_sheetExchange.m_maskText, "##.#");
                           })
                           .Type(IDC_NUMERIC_ENG_HIGH, "60");
                   },
                   true, {"Please enter an integer between 1 and 11."}),
              IDOK);
    EXPECT_EQ(part.m_limitLow, 0u);
    EXPECT_EQ(part.m_limitHigh, 1u);
    EXPECT_EQ(part.m_digits, 2);
    EXPECT_EQ(part.m_decimals, 1);
    // The engineering low was typed as 70 and the high as 60, so the low becomes 60 - 1 = 59.
    EXPECT_EQ(int(part.m_scaleLow), 59);  // not below the high: high - 1
    EXPECT_EQ(part.GetStateText(0, 0), "##.#");
}

TEST_F(PartPagesTest, NumericEngineeringLimitsAtTheEndsOfTheIntegers) {
    struct Case {
        int low, high;
        int storedLow, storedHigh;
    };
    constexpr int kMin = INT_MIN, kMax = INT_MAX;
    // The usual rule, low = high - 1, has no room when the high is INT_MIN, since the subtraction
    // would overflow. In that case the low becomes INT_MIN and the high moves up by one, whatever
    // low was typed: 5 and INT_MIN store INT_MIN and INT_MIN + 1. One step above the end the usual
    // rule still works, as the last case shows, and the full range in the first case is left
    // alone.
    const Case cases[] = {
        {kMin, kMax, kMin, kMax},     {kMax, kMax, kMax - 1, kMax}, {kMin, kMin, kMin, kMin + 1},
        {kMax, kMin, kMin, kMin + 1}, {5, kMin, kMin, kMin + 1},    {kMin + 1, kMin + 1, kMin, kMin + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + " " + std::to_string(c.high));
        CPartObject& part = AddPart(hmi::kNumericInput);
        part.m_format = 0;
        part.m_formatB = 1;
        ASSERT_EQ(Edit(part, 1,
                       [&](DialogScript& s) {
                           s.Type(IDC_NUMERIC_ENG_LOW, std::to_string(c.low).c_str())
                               .Type(IDC_NUMERIC_ENG_HIGH, std::to_string(c.high).c_str());
                       }),
                  IDOK);
        EXPECT_EQ(int(part.m_scaleLow), c.storedLow);
        EXPECT_EQ(int(part.m_scaleHigh), c.storedHigh);
    }
}

// A single precision value takes two words, so choosing it raises the word count from 1 to 2. The
// raw box is ticked and hidden at once, leaving the user no way to undo it, and m_formatB is
// cleared.
TEST_F(PartPagesTest, NumericFloatFormatsForceWordsAndBinaryRangeIsUnsigned) {
    CPartObject& part = AddPart(hmi::kNumericInput);
    part.m_format = 0;
    part.m_formatB = 1;
    part.m_addrWords[0] = 1;
    ASSERT_EQ(Edit(part, 1, [](DialogScript& s) {
        s.Click(IDC_NUMERIC_SINGLE).Then([](CDialog& d) {
            EXPECT_TRUE(Checked(d, IDC_NUMERIC_RAW));
            EXPECT_FALSE(Visible(d, IDC_NUMERIC_RAW));
        });
    }), IDOK);
    EXPECT_EQ(part.m_format, 4);
    EXPECT_EQ(part.m_formatB, 0);
    EXPECT_EQ(part.m_addrWords[0], 2);

    // Two words are set explicitly so that the binary mask has 32 places, whatever the first run
    // left here.
    part.m_addrWords[0] = 2;
    ASSERT_EQ(Edit(part, 1,
                   [](DialogScript& s) {
                       // In binary format the limits are unsigned: -1 is refused on leaving the
                       // tab, and 4000000000, which is above the signed maximum of 2147483647, is
                       // accepted.
                       s.Click(IDC_NUMERIC_BINARY)
                           .Type(IDC_NUMERIC_INPUT_LOW, "-1")
                           .Page(0)
                           .Type(IDC_NUMERIC_INPUT_LOW, "3")
                           .Type(IDC_NUMERIC_INPUT_HIGH, "4000000000")
                           .Page(0)
                           .Then([](CDialog&) {
                               // The mask has one "1" for each bit of the two words, so 32
                               // characters.
                               EXPECT_EQ(g_context.m_sheetExchange.m_maskText, std::string(32, '1').c_str());
                           });
                   },
                   true, {"Please enter a number between 0 and 4294967295."}),
              IDOK);
    EXPECT_EQ(part.m_format, 2);
    EXPECT_EQ(part.m_limitLow, 3u);
    EXPECT_EQ(part.m_limitHigh, 4000000000u);
}

// ---- Function key ----------------------------------------------------------

TEST_F(PartPagesTest, FunctionKeyShowsCharacterAndWindowInTheUsersNumbering) {
    // For this kind of key m_keyCode holds what is sent: 65 opens as the character "A", and
    // clicking Esc replaces it with 31. The window boxes belong to other functions and stay
    // hidden.
    CPartObject& key = AddPart(hmi::kFunctionKey);
    key.m_keyFunction = 1;
    key.m_keyCode = 65;
    ASSERT_EQ(Edit(key, 0, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_TRUE(Checked(d, IDC_FKEY_ASCII));
             EXPECT_EQ(Text(d, IDC_FKEY_CHAR), "A");
             EXPECT_TRUE(Visible(d, IDC_FKEY_CHAR));
             EXPECT_FALSE(Visible(d, IDC_FKEY_WINDOW1));
         })
            .Click(IDC_FKEY_ESC);
    }), IDOK);
    EXPECT_EQ(key.m_keyCode, 31);

    // With numbering 1 the user's window 1 is stored as window 10, so shown and stored numbers
    // differ by 9. Stored 19 shows as 10, and a typed 5 is stored as 14.
    doc->m_windowNumbering = 1;
    key.m_keyFunction = 0;
    key.m_windowNo = 19;
    ASSERT_EQ(Edit(key, 0, [](DialogScript& s) {
        s.Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_FKEY_WINDOW1), "10"); })
            .Click(IDC_FKEY_POPUP)
            .Then([](CDialog& d) {
                // Each window function has its own edit box, so switching to popup must hide the
                // first box and show the second; the number is then taken from the visible one.
                EXPECT_FALSE(Visible(d, IDC_FKEY_WINDOW1));
                EXPECT_TRUE(Visible(d, IDC_FKEY_WINDOW2));
            })
            .Type(IDC_FKEY_WINDOW2, "5");
    }), IDOK);
    EXPECT_EQ(key.m_keyFunction, 5);
    EXPECT_EQ(key.m_windowNo, 14);
}

TEST_F(PartPagesTest, FunctionKeyAsciiChosenOverAKeypadKeyShowsAndSendsItsCharacter) {
    struct Case {
        BYTE stored;        // a keypad key's code
        const char* typed;  // nullptr: the character shown is kept
        BYTE sent;
    };
    // The stored codes are those of keypad keys, which have no character to show, so the page
    // offers "a" instead. Without typing, that "a" is what gets stored: code 28 becomes 97. The
    // key must not keep its old code behind a page that shows a character.
    for (const Case& c : {Case{13, "Q", 'Q'}, Case{28, nullptr, 'a'}, Case{29, "7", '7'}, Case{31, "z", 'z'}}) {
        SCOPED_TRACE(int(c.stored));
        CPartObject& key = AddPart(hmi::kFunctionKey);
        key.m_keyFunction = 1;
        key.m_keyCode = c.stored;
        ASSERT_EQ(Edit(key, 0, [&](DialogScript& s) {
            s.Click(IDC_FKEY_ASCII).Then([](CDialog& d) {
                EXPECT_TRUE(Checked(d, IDC_FKEY_ASCII));
                EXPECT_TRUE(Visible(d, IDC_FKEY_CHAR));
                EXPECT_EQ(Text(d, IDC_FKEY_CHAR), "a");
            });
            if (c.typed) s.Type(IDC_FKEY_CHAR, c.typed);
        }), IDOK);
        EXPECT_EQ(key.m_keyFunction, 1);
        EXPECT_EQ(key.m_keyCode, c.sent);
        // Opened again, the key is the character key it became.
        ASSERT_EQ(Edit(key, 0, [&](DialogScript& s) {
            s.Then([&](CDialog& d) {
                EXPECT_TRUE(Checked(d, IDC_FKEY_ASCII));
                EXPECT_EQ(Text(d, IDC_FKEY_CHAR), std::string(1, char(c.sent)));
            });
        }), IDOK);
        EXPECT_EQ(key.m_keyCode, c.sent);
    }
}

TEST_F(PartPagesTest, FunctionKeyWindowsStayWithinTheUserWindows) {
    struct Case {
        WORD numbering;
        const char* typed;
        const char* message;  // null: accepted
        // Read only for accepted input; the refused cases put 0 here and are checked against the
        // window the key had before.
        WORD stored;
    };
    // The user windows are 10 to 1999 as stored. With numbering 10 they are shown unchanged; with
    // numbering 1 they are shown as 1 to 1990, and the message has to name the limits in that
    // numbering. So 1990 is accepted and stored as 1999, while 1991 would be window 2000 and is
    // refused.
    const Case cases[] = {
        {10, "9", "Please enter an integer between 10 and 1999.", 0},
        {10, "2000", "Please enter an integer between 10 and 1999.", 0},
        {10, "1999", nullptr, 1999},
        {1, "1991", "Please enter an integer between 1 and 1990.", 0},
        {1, "0", "Please enter an integer between 1 and 1990.", 0},
        {1, "1990", nullptr, 1999},
        {1, "1", nullptr, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        doc->m_windowNumbering = c.numbering;
        CPartObject& key = AddPart(hmi::kFunctionKey);
        key.m_keyFunction = 0;
        key.m_windowNo = 10;
        // A refused number leaves the sheet open after the scripted OK, so those cases finish with
        // Cancel. The result is then IDCANCEL and the part must still hold window 10.
        const INT_PTR result = Edit(key, 0,
                                    [&](DialogScript& s) {
                                        s.Type(IDC_FKEY_WINDOW1, c.typed);
                                        if (c.message) s.Ok();
                                    },
                                    !c.message,
                                    c.message ? std::initializer_list<const char*>{c.message}
                                              : std::initializer_list<const char*>{});
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_EQ(key.m_windowNo, 10);
        } else {
            EXPECT_EQ(key.m_windowNo, c.stored);
        }
    }
}

TEST_F(PartPagesTest, FunctionKeyMessageBoardAndHardCopy) {
    CPartObject& key = AddPart(hmi::kFunctionKey);
    // With function 10 the fields change their meaning: m_keyCode is the board operation, equal to
    // its place in the list, and m_windowNo carries drawing attributes instead of a window.
    key.m_keyFunction = 10;
    key.m_keyCode = 2;
    key.m_windowNo = 300;  // past the pen colours
    ASSERT_EQ(Edit(key, 0, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Selection(d, IDC_FKEY_BOARD_OP), 2);
             EXPECT_TRUE(Enabled(d, IDC_FKEY_BOARD_ATTRIBUTES));
             EXPECT_FALSE(Enabled(d, IDC_FKEY_PRINT_ATTRIBUTES));
         })
            .Choose(IDC_FKEY_BOARD_OP, "Clear board")
            .Then([](CDialog& d) { EXPECT_FALSE(Enabled(d, IDC_FKEY_BOARD_ATTRIBUTES)); });
    }), IDOK);
    EXPECT_EQ(key.m_keyCode, 3);
    // "Clear board" takes no drawing attributes, so the out-of-range 300 must not survive in the
    // part.
    EXPECT_EQ(key.m_windowNo, 0);

    // The print dialog opens from inside the sheet, so both need to be scripted in the same
    // UiScript before the call, which Edit can't do. The sheet's own OK comes after the nested
    // dialog has closed.
    UiScript ui;
    DialogScript& sheet = ui.Dialog("Function Key Object's Attributes");
    sheet.Click(IDC_FKEY_HARD_COPY)
        .Then([](CDialog& d) { EXPECT_TRUE(Enabled(d, IDC_FKEY_PRINT_ATTRIBUTES)); })
        .Click(IDC_FKEY_PRINT_ATTRIBUTES)
        .Ok();
    ui.Dialog("IDD_PRINT_ATTRIBUTES").Click(IDC_PRINT_MODE_FIRST + 3).Ok();
    ASSERT_EQ(hmi::EditPartProperties(*doc, 10, key), IDOK);
    ui.Verify();
    EXPECT_EQ(key.m_keyFunction, 9);
    // The print mode is stored as the radio button's offset from the first one, 3 here.
    EXPECT_EQ(key.m_keyCode, 3);
}

TEST_F(PartPagesTest, FunctionKeyBoardAttributesKeepTheDialogsValue) {
    CPartObject& key = AddPart(hmi::kFunctionKey);
    key.m_keyFunction = 10;
    key.m_keyCode = 0;  // set operation mode
    key.m_windowNo = 0;
    // Scripted by hand for the same reason as the hard copy case: the attributes dialog runs while
    // the sheet is open.
    UiScript ui;
    ui.Dialog("Function Key Object's Attributes").Click(IDC_FKEY_BOARD_ATTRIBUTES).Ok();
    ui.Dialog("IDD_DRAW_ATTRIBUTES").Check(IDC_DRAWATTR_CLIP).Ok();
    ASSERT_EQ(hmi::EditPartProperties(*doc, 10, key), IDOK);
    ui.Verify();
    EXPECT_EQ(key.m_keyFunction, 10);
    EXPECT_EQ(key.m_keyCode, 0);
    // Ticking Clip alone gives the value 2, which goes into m_windowNo while the operation in
    // m_keyCode stays 0.
    EXPECT_EQ(key.m_windowNo, 2);
}

// ---- Moving shape ----------------------------------------------------------

TEST_F(PartPagesTest, MovingShapeWordsByStyleAndRangesOnlyWhenOrdered) {
    // The style sets how many words the part reads: 3 for "X & Y axis" and 2 for "Y axis w/
    // scaling". The scale boxes appear only with a scaling style.
    CPartObject& part = AddPart(hmi::kMovingShape);
    part.m_style = 0;
    part.m_limitLow = 0;
    part.m_limitHigh = 200;
    part.m_scaleLow = 0;
    part.m_scaleHigh = 1;
    ASSERT_EQ(Edit(part, 0, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_FALSE(Visible(d, IDC_MOVING_SCALE_LOW));
             EXPECT_EQ(Count(d, IDC_MOVING_STATES), 32);
         })
            .Choose(IDC_MOVING_STYLE, "X & Y axis")
            .Type(IDC_MOVING_INPUT_LOW, "100")
            .Type(IDC_MOVING_INPUT_HIGH, "50")
            .Choose(IDC_MOVING_STATES, "4");
    }), IDOK);
    EXPECT_EQ(part.m_addrWords[0], 3);
    // Input limits out of order are dropped without a message, unlike the numeric page, which
    // resets them to 0 and 1.
    EXPECT_EQ(part.m_limitHigh, 200u);  // 100 / 50 keeps the stored range
    EXPECT_EQ(part.m_stateCount, 4);

    ASSERT_EQ(Edit(part, 0, [](DialogScript& s) {
        s.Choose(IDC_MOVING_STYLE, "Y axis w/ scaling")
            .Then([](CDialog& d) { EXPECT_TRUE(Visible(d, IDC_MOVING_SCALE_LOW)); })
            .Type(IDC_MOVING_INPUT_LOW, "-20")
            .Type(IDC_MOVING_SCALE_LOW, "-32767")
            .Type(IDC_MOVING_SCALE_HIGH, "32767");
    }), IDOK);
    EXPECT_EQ(part.m_addrWords[0], 2);
    EXPECT_EQ(int(part.m_limitLow), -20);
    EXPECT_EQ(int(part.m_scaleLow), -32767);
    EXPECT_EQ(int(part.m_scaleHigh), 32767);
}

// ---- Profile ---------------------------------------------------------------

TEST_F(PartPagesTest, ProfileKeepsThePartInsideTheWindowAtEitherZoom) {
    // The limits in the messages below all come from this size: 319 is the last X in a window 320
    // wide, and 320 is the greatest width.
    doc->SetWindowSize(10, 320, 240);
    // The same numbers must be shown, refused and stored at both zooms, because the page works in
    // panel pixels and not in screen pixels.
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        g_context.m_zoom = zoom;
        CPartObject& lamp = AddPart(hmi::kBitLamp);
        // The rectangle's right and bottom are the last pixels inside the part, so 0 to 15 is a
        // part 16 pixels wide and high.
        lamp.m_rect = CRect(0, 0, 15, 15);  // panel pixels
        const int page = 3;  // General, Shape, Label, Profile
        ASSERT_EQ(Edit(lamp, page,
                       [](DialogScript& s) {
                           // Three refusals in turn: X alone past the window, the width alone past
                           // it, and then 319 + 320, where each value is allowed by itself but the
                           // sum is over 320. The last X of 0 makes the final OK pass.
                           s.Type(IDC_PROFILE_X, "320")
                               .Ok()
                               .Type(IDC_PROFILE_X, "0")
                               .Type(IDC_PROFILE_WIDTH, "321")
                               .Ok()
                               .Type(IDC_PROFILE_WIDTH, "320")
                               .Type(IDC_PROFILE_X, "319")
                               .Ok()
                               .Type(IDC_PROFILE_X, "0");
                       },
                       true,
                       {"Please enter an integer between 0 and 319.", "Please enter an integer between 16 and 320.",
                        "X + Width must not exceed the window's width of 320."}),
                  IDOK);
        EXPECT_EQ(lamp.m_rect, CRect(0, 0, 319, 15));
        // Places the part exactly in the lower right corner: 304 + 16 = 320 and 224 + 16 = 240
        // just fit. The stored right edge is 304 + 16 - 1 = 319 and the bottom 239.
        ASSERT_EQ(Edit(lamp, page, [](DialogScript& s) {
            s.Type(IDC_PROFILE_WIDTH, "16").Type(IDC_PROFILE_X, "304").Type(IDC_PROFILE_Y, "224");
        }), IDOK);
        EXPECT_EQ(lamp.m_rect, CRect(304, 224, 319, 239));
    }
}

TEST_F(PartPagesTest, ProfilePinnedDisablesAndAnimationPointsEditOne) {
    CPartObject& anim = AddPart(hmi::kAnimation);
    // The points lie at x = 5, 15 and 25, so each has its own value and an edit written to the
    // wrong point would show in the list compared at the end.
    for (int i = 0; i < 3; ++i) anim.m_points.AddTail(new CPointObject(10 * i + 5, 20));
    ASSERT_EQ(Edit(anim, 3, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Entries(d, IDC_PROFILE_POINT), "Point 0|Point 1|Point 2");
             EXPECT_EQ(Text(d, IDC_PROFILE_POINT_X), "5");
         })
            .Check(IDC_PROFILE_PINNED)
            .Then([](CDialog& d) {
                // Pinning locks the part's position and the spin buttons of its size and points,
                // but the shape width spin and the point's edit box stay usable, which is why X
                // can still be typed below.
                EXPECT_FALSE(Enabled(d, IDC_PROFILE_X));
                EXPECT_FALSE(Enabled(d, IDC_PROFILE_WIDTH_SPIN));
                EXPECT_TRUE(Enabled(d, IDC_PROFILE_SHAPE_WIDTH_SPIN));
                EXPECT_TRUE(Enabled(d, IDC_PROFILE_POINT_X));
                EXPECT_FALSE(Enabled(d, IDC_PROFILE_POINT_X_SPIN));
            })
            .Choose(IDC_PROFILE_POINT, 1)
            .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_PROFILE_POINT_X), "15"); })
            .Type(IDC_PROFILE_POINT_X, "40")
            .Then([](CDialog& d) { d.GetDlgItem(IDC_PROFILE_POINT_Y)->SetFocus(); });
    }), IDOK);
    std::vector<int> xs;
    for (POSITION pos = anim.m_points.GetHeadPosition(); pos;)
        xs.push_back(static_cast<CPointObject*>(anim.m_points.GetNext(pos))->x);
    EXPECT_EQ(xs, (std::vector<int>{5, 40, 25}));
    EXPECT_EQ(anim.m_pinned, 1u);
}

// ---- Recipe ----------------------------------------------------------------

TEST_F(PartPagesTest, RecipeWordsAndDirection) {
    CPartObject& recipe = AddPart(hmi::kRecipeTransfer);
    // The list has two entries, so a stored 7 can't be selected and the page opens on "Download",
    // entry 0.
    recipe.m_style = 7;  // past the list
    ASSERT_EQ(Edit(recipe, 0,
                   [](DialogScript& s) {
                       s.Then([](CDialog& d) {
                            EXPECT_EQ(Entries(d, IDC_RECIPE_DIRECTION), "Download|Save");
                            EXPECT_EQ(Selection(d, IDC_RECIPE_DIRECTION), 0);
                            EXPECT_FALSE(Enabled(d, IDC_RECIPE_AUX));
                        })
                           .Type(IDC_RECIPE_WORDS, "40000")
                           .Ok()
                           .Type(IDC_RECIPE_WORDS, "32767")
                           .Choose(IDC_RECIPE_DIRECTION, "Save")
                           .Choose(IDC_RECIPE_DEVICE, 4)
                           .Type(IDC_RECIPE_ADDRESS, "100");
                   },
                   true, {"Please enter an integer between 0 and 32767."}),
              IDOK);
    EXPECT_EQ(recipe.m_paramA, 32767);
    EXPECT_EQ(recipe.m_style, 1);
    // A recipe transfers words, so entry 4 is looked up among the word devices, the final 1, and
    // not among the bit devices as on the set bit page.
    EXPECT_EQ(recipe.m_addrDevice[0], lib.GetDeviceCodeByKindIndex(0, 4, 1));
    EXPECT_EQ(recipe.m_addrText[0], "100");
}

// ---- Shape and bitmap ------------------------------------------------------

TEST_F(PartPagesTest, ShapePartListsTheUsedStatesOfItsShape) {
    // Gives shape 4 of library 0 one line in each of the states 0, 1 and 2. The state list of a
    // shape part is built from these, not from the part's own state count.
    for (BYTE s = 0; s < 3; ++s) {
        auto* line = new CDrawObject;
        line->m_type = hmi::kLine;
        line->m_rect = CRect(0, 0, 10, 10);
        ASSERT_TRUE(doc->m_shapeLib.AppendStateObject(line, 0, 4, s));
    }
    CPartObject& shape = AddPart(hmi::kShape);
    shape.m_shapeLib = 0;
    shape.m_shapeNo = 4;
    shape.m_paramA = 7;  // past the list
    ASSERT_EQ(Edit(shape, 0, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Entries(d, IDC_SHAPE_STATE), "0|1|2");
             EXPECT_FALSE(Visible(d, IDC_SHAPE_USE_SHAPE));
             EXPECT_FALSE(Visible(d, IDC_SHAPE_BITMAP_LIB));
         })
            .Click(IDC_SHAPE_STATE0 + 5);  // past the list: the last state
    }), IDOK);
    EXPECT_EQ(shape.m_paramA, 2);

    CPartObject& lamp = AddPart(hmi::kBitLamp);
    // For a lamp the list follows the part's own count instead: two states give "0|1", although
    // the shape library above is the same.
    lamp.m_stateCount = 2;
    lamp.m_shapeLib = 0;
    lamp.m_bitmapLib = 100;
    ASSERT_EQ(Edit(lamp, 1, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Entries(d, IDC_SHAPE_STATE), "0|1");
             EXPECT_FALSE(Enabled(d, IDC_SHAPE_BITMAP_LIB));
             EXPECT_TRUE(Checked(d, IDC_SHAPE_USE_SHAPE));
         })
            .Check(IDC_SHAPE_USE_SHAPE, false)
            .Then([](CDialog& d) { EXPECT_FALSE(Enabled(d, IDC_SHAPE_SHAPE_LIB)); });
    }), IDOK);
    // A library number of 100 means that none is used. The lamp started with 100 for its bitmap,
    // which kept that list disabled, and clearing the shape box now stores 100 for the shape too.
    EXPECT_EQ(lamp.m_shapeLib, 100);
}

TEST_F(PartPagesTest, BitmapPageShowsItsPicturesStatistics) {
    hmi::test::BmpImage img;
    img.width = 6;
    img.height = 4;
    img.bits = 8;
    // An 8-bit image needs a palette; 256 greys fill it completely.
    for (int i = 0; i < 256; ++i) img.colors.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    const std::string a = hmi::test::WriteTempFile("partpages/a.bmp", hmi::test::BuildBmp(img));
    const std::string b = hmi::test::WriteTempFile("partpages/b.bmp", hmi::test::BuildBmp(img));
    const CString paths[] = {a.c_str(), b.c_str()};
    const DWORD zero[] = {0, 0};
    // Imports both files as one group, number 3 of library 0, so they become states 0 and 1 of the
    // same bitmap.
    doc->m_bitmapLib.ImportBitmaps("valve", 2, paths, 0, 3, zero, zero, zero, zero);
    ASSERT_EQ(doc->m_bitmapLib.GetBitmapCount(0, 3), 2);
    // Read from the library instead of being written out as a number, so the check holds whatever
    // size the import gives the stored image.
    const DWORD bytes = doc->m_bitmapLib.GetBitmap(0, 3, 1)->m_imageSize;

    CPartObject& bitmap = AddPart(hmi::kBitmap);
    bitmap.m_bitmapLib = 0;
    bitmap.m_bitmapNo = 3;
    // The group has two pictures, so a stored state of 9 opens on state 0. Choosing entry 1 then
    // has to refresh the statistics to the second picture and replace the 9 in the part.
    bitmap.m_paramA = 9;  // past the group
    ASSERT_EQ(Edit(bitmap, 0, [&](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_EQ(Entries(d, IDC_BITMAP_STATE), "0|1");
             EXPECT_EQ(Selection(d, IDC_BITMAP_STATE), 0);
             EXPECT_EQ(Text(d, IDC_BITMAP_WIDTH), "6");
         })
            .Choose(IDC_BITMAP_STATE, 1)
            .Then([&](CDialog& d) { EXPECT_EQ(Text(d, IDC_BITMAP_SIZE), std::to_string(bytes) + "bytes"); });
    }), IDOK);
    EXPECT_EQ(bitmap.m_paramA, 1);
}

}  // namespace
