// The label page: what each part kind shows, the state a page opens on,
// "Use label" ticked by the first typed text, the size check against a
// pinned part or the window, the label binding and duplication to all
// states.
#include <gtest/gtest.h>

#include <functional>

#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/attributeids.h"
#include "editor/sheets/labelpage.h"
#include "editor/sheets/objectsheets.h"
#include "editor/sheets/partsheetopener.h"
#include "platform/ui/dialog.h"
#include "tests/editor/sheets/sheetfixture.h"

using hmi::test::DialogScript;
using hmi::test::UiScript;
using namespace sheettest;

namespace {

// These numbers serve both as selections in the font list and as the values GetFontSize returns.
constexpr BYTE kFont8 = 0, kFont96 = 7;

// Shared ground for the label page tests. A test prepares a part, runs its sheet on the label page
// with a script, then reads the part back to see what OK stored. The page also depends on the
// global character mode and current state, so the fixture sets both before a test and puts them
// back afterwards.
class LabelPageTest : public ::testing::Test, public ProjectFixture {
protected:
    void SetUp() override {
        g_context.BuildPalette(0);
        g_context.m_characterMode = 0;
        g_context.m_currentState = 0;
        // The size check measures an unpinned part's text against this window, whose pixels run
        // from 0 to 639 and from 0 to 479.
        doc->m_windowSizes[10] = SIZE{640, 480};
    }
    void TearDown() override {
        // The tests here run in mode 0 unless they change it; mode 1 is put back for whatever runs
        // next in the same process.
        g_context.m_characterMode = 1;
        g_context.m_currentState = 0;
    }
    // Texts are given in state order, so {"a0", "a1"} makes a label of two states with "a1" in
    // state 1. The state count is the length of the list, cast to a BYTE.
    void AddLabel(const char* name, std::initializer_list<const char*> texts) {
        auto* label = new CLabelObject(name, BYTE(texts.size()));
        int s = 0;
        for (const char* text : texts) label->Text(0, s++) = text;
        hmi::InsertByName(doc->m_labelList, label);
    }
    // The casts are unchecked, so this may be given nothing but the sheet of a part.
    static CSetObjectText& Page(CDialog& sheet) {
        return static_cast<CObjPartsPrty&>(static_cast<CPropertySheet&>(sheet)).m_textPage;
    }
};

TEST_F(LabelPageTest, KindsShowTheirControls) {
    CPartObject& text = AddPart(hmi::kText);
    // The number is the tab's position. A text part has its label page first, at 0, while a
    // numeric display has General and Numeric in front of it, which makes it 2.
    EditOnPage(text, 0, [](DialogScript& s) {
        s.Then([](CDialog& d) {
            EXPECT_FALSE(Visible(d, IDC_LABEL_STATE));
            EXPECT_FALSE(Visible(d, IDC_LABEL_USE_LABEL));
            EXPECT_FALSE(Visible(d, IDC_LABEL_DUPLICATE));
            EXPECT_TRUE(Visible(d, IDC_LABEL_USE_LIBRARY));
            EXPECT_FALSE(Enabled(d, IDC_LABEL_USE_LIBRARY));  // no labels in the project
        });
    });

    CPartObject& number = AddPart(hmi::kNumericDisplay);
    g_context.m_characterMode = 4;
    EditOnPage(number, 2, [&](DialogScript& s) {
        s.Then([&](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_LABEL_ALIGN), "Right Adjust|Left Adjust|Leading Zero");
            // The content box is read-only for a number and shows the text the part itself returns
            // for state 0, which is why the script captures the part by reference.
            EXPECT_FALSE(Enabled(d, IDC_LABEL_CONTENT));
            EXPECT_EQ(Text(d, IDC_LABEL_CONTENT), std::string(number.GetStateText(0, 0)));
            EXPECT_FALSE(Visible(d, IDC_LABEL_USE_LIBRARY));
            EXPECT_FALSE(Visible(d, IDC_LABEL_INDEX));
            EXPECT_FALSE(Visible(d, IDC_LABEL_BOLD));
            EXPECT_FALSE(Visible(d, IDC_LABEL_ITALIC));
        });
    });
}

TEST_F(LabelPageTest, OpensOnTheEditorsStateWhenThePartHasIt) {
    CPartObject& lamp = AddPart(hmi::kWordLamp);
    lamp.m_stateCount = 3;
    // The lamp has states 0 to 2, so state 5 does not exist in it and the page opens on state 0
    // instead.
    g_context.m_currentState = 5;
    EditOnPage(lamp, 2, [](DialogScript& s) {
        s.Then([](CDialog& d) {
            EXPECT_EQ(Entries(d, IDC_LABEL_STATE), "0|1|2");
            EXPECT_EQ(Selection(d, IDC_LABEL_STATE), 0);
        });
    });
}

TEST_F(LabelPageTest, FirstTypedTextTicksUseLabelOnceAndStatesKeepTheirTexts) {
    CPartObject& lamp = AddPart(hmi::kBitLamp);
    lamp.m_stateCount = 2;
    EditOnPage(lamp, 2, [](DialogScript& s) {
        // Typing the first text ticks the box. Once the user has unticked it, clearing the content
        // and typing "OFF" again must leave it unticked, so an empty box is not enough to count as
        // a first text again.
        s.Then([](CDialog& d) { EXPECT_FALSE(Checked(d, IDC_LABEL_USE_LABEL)); })
            .Type(IDC_LABEL_CONTENT, "OFF")
            .Then([](CDialog& d) { EXPECT_TRUE(Checked(d, IDC_LABEL_USE_LABEL)); })
            .Check(IDC_LABEL_USE_LABEL, false)
            .Type(IDC_LABEL_CONTENT, "")
            .Type(IDC_LABEL_CONTENT, "OFF")
            .Then([](CDialog& d) { EXPECT_FALSE(Checked(d, IDC_LABEL_USE_LABEL)); })
            .Check(IDC_LABEL_USE_LABEL)
            .Choose(IDC_LABEL_STATE, 1)
            .Type(IDC_LABEL_CONTENT, "ON")
            .Choose(IDC_LABEL_STATE, 0)
            .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_LABEL_CONTENT), "OFF"); });
    });
    // The flag is 1 because the script ticked the box again by hand before OK. "OFF" and "ON" were
    // typed with a change of state in between, so the page must save the current text before it
    // shows the next state.
    EXPECT_EQ(lamp.m_hasText, 1);
    EXPECT_EQ(lamp.GetStateText(0, 0), "OFF");
    EXPECT_EQ(lamp.GetStateText(1, 0), "ON");
}

TEST_F(LabelPageTest, TooBigTextIsRefusedInsideAPinnedPartAndTheWindowBoundsAnUnpinnedOne) {
    CPartObject& lamp = AddPart(hmi::kBitLamp);  // 56 x 56
    // Pinning makes the part's own rectangle the limit for its text.
    lamp.m_pinned = 1;
    // The part needs a text that fits before the sheet opens, because a refused change goes back
    // to the previous value.
    lamp.SetStateText("ABCD", kFont8, 0, 0, CRect(0, 0, 639, 479), FALSE);
    // Both changes are refused, and each one brings up a kTooBig message, hence the two entries in
    // the list at the end. The large font puts the selection back to kFont8. Eight characters at
    // 64 pixels exceed the part's 56, so the content goes back to "ABCD".
    EditOnPage(lamp, 2, [](DialogScript& s) {
        s.Choose(IDC_LABEL_FONT, kFont96)
            .Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_LABEL_FONT), kFont8); })
            .Type(IDC_LABEL_CONTENT, "ABCDEFGH")  // 64 pixels wide
            .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_LABEL_CONTENT), "ABCD"); });
    },
         {CSetObjectText::kTooBig, CSetObjectText::kTooBig});
    EXPECT_EQ(lamp.GetFontSize(0), kFont8);

    // The same font is accepted once the part is unpinned, since the limit is now the 640 x 480
    // window and no longer the 56 x 56 part.
    lamp.m_pinned = 0;
    EditOnPage(lamp, 2, [](DialogScript& s) {
        s.Choose(IDC_LABEL_FONT, kFont96).Then([](CDialog& d) { EXPECT_EQ(Selection(d, IDC_LABEL_FONT), kFont96); });
    });
    EXPECT_EQ(lamp.GetFontSize(0), kFont96);
}

TEST_F(LabelPageTest, LabelLibraryBindingTakesTheFirstLabelForAnUnknownName) {
    AddLabel("alpha", {"a0", "a1"});
    AddLabel("beta", {"b0", "b1"});
    CPartObject& lamp = AddPart(hmi::kBitLamp);
    lamp.m_stateCount = 2;
    lamp.m_usesLabel = 1;
    // No label has this name, so the page selects entry 0, "alpha", and shows its first text,
    // "a0". The content box is disabled because the text comes from the label.
    lamp.m_labelName = "gamma";
    EditOnPage(lamp, 2, [](DialogScript& s) {
        s.Then([](CDialog& d) {
             EXPECT_TRUE(Checked(d, IDC_LABEL_USE_LIBRARY));
             EXPECT_EQ(Entries(d, IDC_LABEL_INDEX), "alpha|beta");
             EXPECT_EQ(Selection(d, IDC_LABEL_INDEX), 0);
             EXPECT_EQ(Text(d, IDC_LABEL_CONTENT), "a0");
             EXPECT_FALSE(Enabled(d, IDC_LABEL_CONTENT));
         })
            .Choose(IDC_LABEL_INDEX, 1)
            .Choose(IDC_LABEL_STATE, 1)
            .Then([](CDialog& d) { EXPECT_EQ(Text(d, IDC_LABEL_CONTENT), "b1"); });
    });
    EXPECT_EQ(lamp.m_usesLabel, 1u);
    // OK stores the name of the chosen label, so the unknown "gamma" is replaced by "beta".
    EXPECT_EQ(lamp.m_labelName, "beta");
}

TEST_F(LabelPageTest, DuplicateCopiesTheContentIntoEveryState) {
    CPartObject& lamp = AddPart(hmi::kBitLamp);
    lamp.m_stateCount = 2;
    // The page's texts are copied out while the sheet is running, because after OK the test has
    // just the part to look at. All kStates entries are checked, whatever the lamp's own count of
    // 2.
    CString texts[CSetObjectText::kStates];
    UiScript ui;
    ui.Dialog("Bit Lamp Object's Attributes")
        .Page(2)
        .Type(IDC_LABEL_CONTENT, "RUN")
        .Click(IDC_LABEL_DUPLICATE)
        .Then([&](CDialog& d) {
            for (int s = 0; s < CSetObjectText::kStates; ++s) texts[s] = Page(d).m_texts[size_t(s)];
        })
        .Ok();
    EXPECT_EQ(hmi::EditPartProperties(*doc, 10, lamp), IDOK);
    ui.Verify();
    for (const CString& text : texts) EXPECT_EQ(text, "RUN");
    // Nothing was typed for state 1, so its text can only come from the duplication.
    EXPECT_EQ(lamp.GetStateText(1, 0), "RUN");
}

}  // namespace
