/*
 * Checks the texts that CMessageBuilder makes from a message code and one parameter string. Part
 * of the text depends on the global g_context: window size limits follow the model and its
 * orientation, and the window number range follows the numbering. With a project open these come
 * from the values given to SetActiveDoc, otherwise from the fields the context keeps for new
 * projects. The fixture puts the context back before and after each test, since it is shared by
 * the whole process.
 */
#include <gtest/gtest.h>

#include "editor/model/editorcontext.h"
#include "editor/model/messagebuilder.h"

namespace {

// Gives a non-null document pointer so that a project counts as open. There is no CKDDoc behind
// it, only a static int, so nothing reached by these tests may dereference it.
CKDDoc* MessageDoc() {
    static int cell;
    return reinterpret_cast<CKDDoc*>(&cell);
}

// The message builder reads the one editor context; each test starts it with
// no project open, windows from 10 and model 0 in landscape.
class Messages : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    // The arguments after the document are the first window number, the model code and the
    // portrait flag. The fields are assigned after the call, so they hold these values whatever
    // the call has stored in them.
    static void Reset() {
        g_context.SetActiveDoc(nullptr, 10, 0, 0);
        g_context.m_lastWindowNumbering = 0;
        g_context.m_currentModelCode = 0;
        g_context.m_currentPortrait = 0;
    }
    // A new builder for each call, so one message cannot influence the next. Only the context
    // carries over.
    static CString Build(int code, const char* p) { return CMessageBuilder().BuildMessage(code, p); }
};

// The texts are compared exactly, with their spacing, spelling and line ends, so a change to a
// message has to be made here as well. Codes that expect a fixed text are given an empty parameter
// or, like 40, one that must not show up.
TEST_F(Messages, EveryCodeByteForByte) {
    struct Case {
        int code;
        const char* p;
        const char* text;
    };
    // The line feed at the end of the parameters of -45 and -46 belongs to the list of names and
    // adds to those in the message. The last five rows are codes with no text of their own,
    // several right beside known ones, and they get the general text.
    const Case cases[] = {
        {40, "x", "Do you really want to unattach this library ?"},
        {30, "", "Compilation is successful."},
        {-1, "ASCFONT.8", "can't findASCFONT.8 !"},
        {-2, "PLCType.plb", "can't findPLCType.plb !"},
        {-3, "", "Please save this file before compling !"},
        {-4, "", "Aux type undefined !"},
        {-10, "", "A window can only 256 grouped objects !"},
        {-20, "", "Invalid bitmap file !"},
        {-21, "", "Does not Support 24-Bit Bitmap file !\n"},
        {-22, "", "Bitmap is overange!"},
        {-30, "", "Please compile your project again."},
        {-31, "", "Failed to create compile files !"},
        {-32, "W10 NI_1", "W10 NI_1 : must select correct device type!"},
        {-33, "P", "P : PLC address is not in the correct limitation !"},
        {-34, "P", "P : Object's ProfileRect is invalid !"},
        {-35, "P", "P : Destination window undefined !"},
        {-36, "P", "P : PLC address is not match between part and address type !"},
        {-37, "P", "P: PLC station number not in correct limitation !"},
        {-38, "7", "Macro ID undefined in PLC Control Object : Macro ID  = 7"},
        {-39, "8", "Error : Compiling Macro Command, Macro ID = 8"},
        {-40, "", "A project only has 20shape libraries !"},
        {-41, "", "A project only has 20bitmap libraries !"},
        {-42, "", "Included libraries are beyond system's support !"},
        {-43, "", "Do you want to overwrite this existing element ?"},
        {-44, "", "Do you want to overwrite this existing element ?"},
        {-45, "a.blb\n", "Kaldor can not find this bitmap library :\n\na.blb\n\n\nKaldor will unattach this bitmap library!\n\n(Maybe its size is 0!)"},
        {-46, "b.slb\n", "Kaldor can not find these shape library :\n\nb.slb\n\n\nKaldor will unattach these shape library!\n\n(Maybe its size is 0!)"},
        {-47, "c.slb", "You must import these libraries :\n\nc.slb"},
        {-48, "a.lbl", "a.lbl\nThis file already exists. Replace existing file ?"},
        {-49, "", "Desti. project is currently used. Please close this project !"},
        {-50, "", "Window No. must be between 10 and 1999 ! "},
        {-51, "", "Win. width must be between  640 and 50 !  \nWin. height must be between 480 and 50 ! "},
        {-52, "", "Task Button's width must be between  200 and 10 !  \nTask Button's height must be between 100 and 10 ! "},
        {-53, "", "Fast Selection's width must be between  200 and 10 !\nFast Selection's height must be between 480 and 10 !"},
        {-54, "12", "Do you want to delete window 12 ? "},
        {-55, "120", "This string's length must be between 8 ~ 120 pixels!"},
        {-56, "15", "Do you want to overwrite window 15 ?"},
        {0, "", "Run Error !"},
        {1, "", "Run Error !"},
        {-5, "", "Run Error !"},
        {-57, "", "Run Error !"},
        {31, "", "Run Error !"},
    };
    for (const Case& c : cases) EXPECT_EQ(Build(c.code, c.p).str(), std::string(c.text)) << "code " << c.code;
}

TEST_F(Messages, WindowSizeLimitsFollowTheProjectsModel) {
    // Model 6 measures 320 by 234 in landscape. In portrait the sides are swapped, so the width
    // limit is 234 and the height limit 320.
    g_context.SetActiveDoc(MessageDoc(), 10, 6, 1);
    EXPECT_STREQ(Build(-51, ""), "Win. width must be between  234 and 50 !  \nWin. height must be between 320 and 50 ! ");
    g_context.SetActiveDoc(MessageDoc(), 10, 7, 0);
    // A parameter adds the window number in front of the text. Find returns 0 when the text begins
    // with the wanted part; the rest is not compared.
    EXPECT_EQ(Build(-51, "12").Find("(Windows 12) Win. width must be between  640 and 50 ! "), 0);
    struct Case {
        WORD model;
        WORD portrait;
        int width, height, fast;
    };
    // Turning the panel swaps width and height, but the Fast Selection limit stays at the shorter
    // side. Model 9 is 480 by 272, or 272 by 480 in portrait, and its limit is 272 both ways.
    const Case cases[] = {{0, 0, 640, 480, 480}, {3, 0, 320, 240, 240}, {4, 1, 240, 320, 240}, {5, 0, 320, 240, 240},
                          {6, 0, 320, 234, 234}, {9, 0, 480, 272, 272}, {9, 1, 272, 480, 272}, {8, 1, 480, 640, 480}};
    for (const Case& c : cases) {
        g_context.SetActiveDoc(MessageDoc(), 10, c.model, c.portrait);
        CString want51;
        want51.Format("Win. width must be between  %d and 50 !  \nWin. height must be between %d and 50 ! ", c.width,
                      c.height);
        EXPECT_EQ(Build(-51, ""), want51) << c.model;
        CString want53;
        want53.Format("Fast Selection's width must be between  200 and 10 !\n"
                      "Fast Selection's height must be between %d and 10 !", c.fast);
        EXPECT_EQ(Build(-53, ""), want53) << c.model;
    }
}

TEST_F(Messages, SizeLimitsWithoutAProjectUseTheModelNewProjectsTake) {
    // No document is open after Reset, so the model and orientation come from these two fields.
    g_context.m_currentModelCode = 9;
    g_context.m_currentPortrait = 1;
    EXPECT_STREQ(Build(-51, ""), "Win. width must be between  272 and 50 !  \nWin. height must be between 480 and 50 ! ");
    EXPECT_STREQ(Build(-53, ""),
                 "Fast Selection's width must be between  200 and 10 !\nFast Selection's height must be between 272 and 10 !");
}

// Numbering from 1 gives the range 1 to 1990, while numbering from 10 gives 10 to 1999, as the
// table of codes above expects.
TEST_F(Messages, WindowRangeFollowsTheNumbering) {
    g_context.SetActiveDoc(MessageDoc(), 1, 0, 0);
    EXPECT_STREQ(Build(-50, ""), "Window No. must be between 1 and 1990 ! ");
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
    // Set after SetActiveDoc so that the call cannot replace it. With no document, this field
    // decides and not the 10 just passed.
    g_context.m_lastWindowNumbering = 1;
    EXPECT_STREQ(Build(-50, ""), "Window No. must be between 1 and 1990 ! ");
}

}  // namespace
