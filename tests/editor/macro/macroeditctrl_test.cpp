// The macro source field: colouring of keywords, numbers and strings as the
// user types, keyword spelling, and the Insert keyword.
#include <gtest/gtest.h>

#include <QtCore/Qt>

#include "editor/macro/macroids.h"
#include "editor/macro/workspacedialog.h"
#include "platform/test/uiinput.h"
#include "tests/editor/macro/macrofixture.h"

using namespace macroui;

namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

class MacroEditTest : public MacroUiTest {
protected:
    MacroEditTest() { ws.Create(IDD_WORKSPACE); }
    ~MacroEditTest() override { ws.DestroyWindow(); }

    // The colour of each character of [first, last), one letter each:
    // k keyword blue, n number or string magenta, p plain black, ? other.
    std::string Colours(long first, long last) {
        std::string out;
        for (long i = first; i < last; ++i) {
            ws.m_editor.SetSel(i, i + 1);
            CHARFORMAT cf;
            ws.m_editor.GetSelectionCharFormat(cf);
            const bool bold = (cf.dwEffects & CFE_BOLD) != 0;
            out += bold ? '?' : cf.crTextColor == kBlue ? 'k' : cf.crTextColor == kMagenta ? 'n'
                                                        : cf.crTextColor == kBlack ? 'p' : '?';
        }
        const long end = ws.m_editor.GetTextLength();
        ws.m_editor.SetSel(end, end);
        return out;
    }

    // Sets the source as loading a macro does.
    void Load(const char* text) {
        ws.m_editor.m_lastAction = CMacroEditCtrl::kUnknown;
        ws.m_editor.SetWindowText(text);
    }

    CWorkSpaceDialog ws;
};

TEST_F(MacroEditTest, TypingColoursAndSpellsKeywords) {
    ws.m_editor.SetFocus();
    hmi::test::TypeText(ws.m_editor, "macro_command x12 12.5e3 ");
    EXPECT_EQ(SourceText(ws), "Macro_Command x12 12.5e3 ");
    EXPECT_EQ(Colours(0, 25), "kkkkkkkkkkkkkp" "pppp" "nnnnnn" "p");
    hmi::test::TypeText(ws.m_editor, "if");
    EXPECT_EQ(SourceText(ws), "Macro_Command x12 12.5e3 If");
    EXPECT_EQ(Colours(25, 27), "kk");
    // Going on with the word makes it an identifier again.
    hmi::test::TypeText(ws.m_editor, "x");
    EXPECT_EQ(Colours(25, 28), "ppp");
}

TEST_F(MacroEditTest, LoadedTextIsColouredWhole) {
    Load("x = \"abc\r\n// If y Then 7\r\nfor i = 1 To 2.5\r\n");
    // A string without its closing quote runs to its line's end only;
    // keywords in a comment are coloured too.
    EXPECT_EQ(SourceText(ws), "x = \"abc\r// If y Then 7\rFor i = 1 To 2.5\r");
    // (A line end shows the format of the line after it, so lines are read
    // without their ends.)
    EXPECT_EQ(Colours(0, 8), "ppppnnnn");
    EXPECT_EQ(Colours(9, 23), "ppp" "kk" "ppp" "kkkk" "p" "n");
    EXPECT_EQ(Colours(24, 40), "kkk" "ppppp" "n" "p" "kk" "p" "nnn");
    Load("s = \"If\" + 1");
    EXPECT_EQ(Colours(0, 12), "pppp" "nnnn" "ppp" "n");
}

TEST_F(MacroEditTest, InsertKeywordNeedsBlanksOnBothSides) {
    // Without a blank after it, the word is a keyword like any other: no
    // composer starts and the line break after it stays.
    Load("a Insert\r\nb");
    EXPECT_EQ(SourceText(ws), "a Insert\rb");
    EXPECT_EQ(Colours(2, 8), "kkkkkk");
    // Between blanks, but a keyword later in the same pass cancels the run:
    // the placeholder stays and no dialog opens.
    Load("a Insert Then");
    EXPECT_EQ(SourceText(ws), "a" + std::string(8, ' ') + "Then");
    EXPECT_EQ(ws.m_editor.m_insertPending, 0);
    EXPECT_EQ(ws.m_editor.m_insertPos, 1);
}

}  // namespace
