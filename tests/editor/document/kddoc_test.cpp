// The project document: a new project's content, the window, view and
// library slot accessors.
#include <gtest/gtest.h>

#include "editor/document/kddoc.h"
#include "editor/libraries/librarylists.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "tests/editor/document/documenttestsupport.h"

using doctest::DocumentTest;

namespace {

// Gives null when the list is shorter than the index. The cast isn't checked, so callers must know
// what the list holds.
CBaseObject* At(const CObList& list, int index) {
    POSITION pos = list.FindIndex(index);
    return pos ? static_cast<CBaseObject*>(list.GetAt(pos)) : nullptr;
}

}  // namespace

TEST_F(DocumentTest, NewProjectWithoutTemplateHoldsWindowTenAndTheSystemMessages) {
    // Has to be set before the document is built, because the constructor fills in the new
    // project's content.
    g_context.m_templateLoading = 1;  // no template file in this program directory
    CKDDoc doc;
    for (int w = 0; w < CKDDoc::kWindows; ++w) {
        if (w == 10) continue;
        // The system messages' window is defined, so that they are compiled.
        ASSERT_EQ(doc.WindowExists(w), w == 5 ? 1 : 0) << w;
        // Checking every other window for emptiness also catches objects that land in the wrong
        // one.
        ASSERT_EQ(doc.m_windowObjects[w].GetCount(), w == 5 ? 3 : 0) << w;
    }
    EXPECT_EQ(doc.WindowExists(10), 1);
    EXPECT_EQ(doc.GetWindowName(10), "WINDOW_0010");
    ASSERT_EQ(doc.m_windowObjects[10].GetCount(), 1);
    auto* attributes = static_cast<CPartObject*>(At(doc.m_windowObjects[10], 0));
    EXPECT_EQ(attributes->m_type, hmi::kWindowAttribute);
    EXPECT_EQ(attributes->m_penColor, 127);
    EXPECT_EQ(attributes->m_fillColor, 128);
    EXPECT_EQ(attributes->m_fillPattern, 1);
    EXPECT_EQ(attributes->m_filled, 1);

    const char* texts[] = {"PLC no response", "PLC response error", "System severe error"};
    for (int i = 0; i < 3; ++i) {
        auto* message = static_cast<CPartObject*>(At(doc.m_windowObjects[5], i));
        EXPECT_EQ(message->m_type, hmi::kSystemMessage);
        EXPECT_EQ(message->m_stateCount, 1);
        EXPECT_EQ(message->m_hasText, 1);
        EXPECT_EQ(message->GetStateText(0, 0), texts[i]);
        EXPECT_EQ(message->m_fontSize[0], 1);
    }
    EXPECT_EQ(doc.m_formatVersion, 10u);
    // Building a document also sets fields of the shared context, not just its own members.
    EXPECT_EQ(g_context.g_projectVersion, 10);
    EXPECT_EQ(g_context.m_nextViewWindow, 10);
    EXPECT_EQ(g_context.m_restoreOpenWindows, 1);
    EXPECT_EQ(doc.m_auxParams[0], 5);
    EXPECT_EQ(doc.m_auxParams[1], 0);
    EXPECT_EQ(doc.m_localIp, "0.0.0.0");
    // The cursor takes the default colour as every other colour does, and the
    // buzzer is off as every other switch is.
    EXPECT_EQ(doc.m_cursorColor, 211);
    EXPECT_EQ(doc.m_buzzer, 0);
}

// The size depends on the pair of model and portrait flag: model 6 is 320 by 234, and 234 by 320
// when upright. Width is checked on the last window and height on the first, so both ends of the
// range must be filled.
TEST_F(DocumentTest, WindowSizeFollowsTheModelAndDisplayMode) {
    struct Case {
        WORD model, portrait;
        LONG cx, cy;
        const char* templateFile;
    } cases[] = {
        {0, 0, 640, 480, "\\template70.qpj"},  {2, 1, 480, 640, "\\template70p.qpj"},
        {6, 1, 234, 320, "\\template76tp.qpj"}, {6, 0, 320, 234, "\\template76t.qpj"},
        {9, 0, 480, 272, "\\template75.qpj"},  {3, 0, 320, 240, "\\template72.qpj"},
        {7, 1, 240, 320, "\\template72p.qpj"},
    };
    for (const Case& c : cases) {
        // The document takes model and orientation from the context while it is constructed, so
        // both are set first.
        g_context.m_currentModelCode = c.model;
        g_context.m_currentPortrait = c.portrait;
        CKDDoc doc;
        EXPECT_EQ(doc.m_modelCode, c.model);
        EXPECT_EQ(doc.GetWindowSize(1999).cx, c.cx) << c.model;
        EXPECT_EQ(doc.GetWindowSize(0).cy, c.cy) << c.model;
        EXPECT_EQ(CKDDoc::TemplateFileOf(c.model, c.portrait), c.templateFile);
    }
}

TEST_F(DocumentTest, AccessorsAnswerOutOfRangeNumbersNeutrally) {
    CKDDoc doc;
    doc.SetModifiedFlag(FALSE);
    // 65536 is among the numbers because cut to 16 bits it would become 0, a valid window.
    for (int w : {-1, 2000, 65536}) {
        doc.SetWindowExists(w, 1);
        doc.SetWindowName(w, "x");
        doc.SetWindowSize(w, 1, 1);
        doc.SetWindowOpen(w, 1);
        EXPECT_EQ(doc.WindowExists(w), 0);
        EXPECT_EQ(doc.IsWindowOpen(w), 0);
        EXPECT_EQ(doc.GetWindowName(w), "");
        EXPECT_EQ(doc.GetWindowSize(w).cx, 0);
        EXPECT_EQ(doc.GetUnderlayWindow(w, 0), 0);
    }
    // The flag was cleared at the start, so this shows that refused setters don't mark the project
    // as changed.
    EXPECT_FALSE(doc.IsModified());
    // Underlays are numbered 0 to 2. Number 3 must be refused and not spill into row 3 of
    // m_windowParams, which the check below reads directly.
    doc.SetUnderlayWindow(12, 3, 7);
    EXPECT_EQ(doc.GetUnderlayWindow(12, 3), 0);
    EXPECT_EQ(doc.m_windowParams[3][12], 0);
    doc.SetUnderlayWindow(12, 2, 7);
    EXPECT_EQ(doc.GetUnderlayWindow(12, 2), 7);
    EXPECT_FALSE(doc.IsModified());  // underlays and open flags leave the flag alone
    doc.SetWindowName(12, "MAIN");
    EXPECT_TRUE(doc.IsModified());

    EXPECT_EQ(doc.GetShapeLibName(80), "SYS_Button");
    EXPECT_EQ(doc.GetShapeLibName(81), "SYS_Shape");
    EXPECT_EQ(doc.GetShapeLibName(82), "");
    EXPECT_EQ(doc.GetShapeLibName(20), "");
    EXPECT_EQ(doc.GetShapeLibName(79), "");
    EXPECT_EQ(doc.GetBuiltinShapeLibCount(), 2);
    doc.SetBitmapLibName("pics", 20);
    // Slot 19 is the last one for bitmap libraries; the call before it, with 20, must have no
    // effect.
    doc.SetBitmapLibName("pics", 19);
    EXPECT_EQ(doc.GetBitmapLibName(19), "pics");
    EXPECT_EQ(doc.GetBitmapLibName(-1), "");
}

TEST_F(DocumentTest, ViewSlotsAreTakenLowestFirstAndFreeingOneLeavesTheSelectionAlone) {
    CKDDoc doc;
    EXPECT_EQ(doc.AllocViewSlot(), 0);
    EXPECT_EQ(doc.AllocViewSlot(), 1);
    EXPECT_EQ(doc.AllocViewSlot(), 2);
    CBaseObject* selected = At(doc.m_windowObjects[1], 0);
    // Selections are kept by view slot, so slot 1 gets one here to show that freeing the slot
    // doesn't clear it.
    doc.m_selectedObjects[1] = At(doc.m_windowObjects[10], 0);
    doc.FreeViewSlot(1);
    EXPECT_EQ(doc.m_selectedObjects[1], At(doc.m_windowObjects[10], 0));
    EXPECT_EQ(selected, nullptr);
    EXPECT_EQ(doc.AllocViewSlot(), 1);
    // 65538 cut to 16 bits is 2, so slot 2 becomes free and is the next one handed out.
    doc.FreeViewSlot(65536 + 2);  // taken as 16 bits
    EXPECT_EQ(doc.AllocViewSlot(), 2);
    // Slots 0 to 2 are taken at this point, so the loop takes 3 to 1999 and leaves none free.
    for (int i = 3; i < CKDDoc::kWindows; ++i) doc.AllocViewSlot();
    EXPECT_EQ(doc.AllocViewSlot(), CKDDoc::kNoViewSlot);
    // Lies just past the last slot, so it frees nothing and the table stays full.
    doc.FreeViewSlot(2000);
    EXPECT_EQ(doc.AllocViewSlot(), CKDDoc::kNoViewSlot);
}

// Shape and bitmap libraries have separate slot numbers. Both use 3 here, so that mixing up the
// two kinds would show, and the part using shape slot 4 sits in the last window to show that a
// different slot is left alone.
TEST_F(DocumentTest, UnattachingAShapeLibraryResetsOnlyThePartsOfThatSlot) {
    CKDDoc doc;
    auto* part = new CPartObject;
    part->m_type = hmi::kBitLamp;
    part->m_shapeLib = 3;
    part->m_bitmapLib = 3;
    auto* otherPart = new CPartObject;
    otherPart->m_shapeLib = 4;
    auto* drawing = new CDrawObject;
    drawing->m_type = hmi::kRectangle;
    drawing->m_bitmapLib = 3;
    doc.m_windowObjects[20].AddTail(part);
    doc.m_windowObjects[20].AddTail(drawing);
    doc.m_windowObjects[1999].AddTail(otherPart);
    doc.SetShapeLibName("shapes", 3);
    doc.SetBitmapLibName("pics", 3);

    doc.UnattachShapeLib(3);
    EXPECT_EQ(doc.GetShapeLibName(3), "");
    EXPECT_EQ(part->m_shapeLib, CKDDoc::kNoLibrary);
    EXPECT_EQ(otherPart->m_shapeLib, 4);
    EXPECT_EQ(part->m_bitmapLib, 3);
    EXPECT_EQ(drawing->m_bitmapLib, 3);
    EXPECT_EQ(doc.GetBitmapLibName(3), "pics");

    // Bitmap slots are used by parts and drawings alike, so both must be reset.
    doc.UnattachBitmapLib(3);
    EXPECT_EQ(part->m_bitmapLib, CKDDoc::kNoLibrary);
    EXPECT_EQ(drawing->m_bitmapLib, CKDDoc::kNoLibrary);
    doc.UnattachBitmapLib(20);  // no such slot: nothing
}

// One check for every road a library name takes (New Lib., Select Lib., a
// project's slots, the profile's group libraries): a name that is a file
// name in the Library folder and nothing else.
TEST_F(DocumentTest, LibraryNamesFromAFileMustNotReachOtherFolders) {
    struct Case {
        // Held as std::string so that the last case keeps its embedded zero byte; as a C string it
        // would end after "nul".
        std::string name;
        // Separators and colons can lead to another folder or drive. A trailing dot or space is
        // refused because Windows drops it, so "x." would open the same file as "x".
        bool plain;
    } cases[] = {
        {"pics", true},
        {"my pics 2", true},
        {"a.b", true},
        {"v1.2", true},
        {"pic..s", true},  // no separator: it names no other folder
        {"\xD0\xB1\xD0\xB8\xD0\xB1\xD0\xBB", true},  // Cyrillic, as the file system spells it
        {"Gr\xF6\xDF" "e", true},                     // code-page letters
        {"", true},                                 // an empty slot
        {"..\\pics", false},
        {"../up", false},
        {"sub/pics", false},
        {"x\\y", false},
        {"C:pics", false},
        {"a:b", false},
        {".", false},
        {"..", false},
        {"x.", false},
        {"x ", false},
        {"tab\there", false},
        {"bell\a", false},
        {"del\x7F", false},
        {std::string("nul\0x", 5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hmi::IsPlainLibraryName(CString(c.name)), c.plain) << '"' << c.name << '"';
}

// The lookup takes the first label whose name matches exactly: "motor" stands ahead in the list
// but differs in case. The search doesn't go on to a later label of the same name when the first
// lacks the state, so (1, 2) fails although the second "Motor" has a text there.
TEST_F(DocumentTest, TheFirstLabelOfTheNameAnswersForItsOwnStates) {
    CKDDoc doc;
    auto* first = new CLabelObject("Motor", 2);
    first->Text(1, 1) = "aus";
    auto* second = new CLabelObject("Motor", 8);
    second->Text(1, 2) = "later";
    auto* other = new CLabelObject("motor", 8);
    doc.m_labelList.AddTail(other);
    doc.m_labelList.AddTail(first);
    doc.m_labelList.AddTail(second);
    // Starts with a leftover text to show that a failed lookup empties it rather than leaving the
    // old value.
    CString text = "stale";
    EXPECT_TRUE(doc.GetLabelText(&text, "Motor", 1, 1));
    EXPECT_EQ(text, "aus");
    EXPECT_FALSE(doc.GetLabelText(&text, "Motor", 1, 2));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(doc.GetLabelText(&text, "Pump", 0, 0));
    EXPECT_FALSE(doc.GetLabelText(&text, "Motor", 4, 0));
    CString viaObjects;
    // The same lookup through the base class, whose version takes the result by reference, must
    // agree with the document's own.
    EXPECT_TRUE(static_cast<CObjectProject&>(doc).GetLabelText(viaObjects, "Motor", 1, 1));
    EXPECT_EQ(viaObjects, "aus");
}
