// The project file of the current format: the fixed head, the round trip,
// the load rules, templates, system messages, language fonts, the store-only
// and load-only forms.
#include <gtest/gtest.h>

#include "editor/compiler/macroobject.h"
#include "editor/document/kddoc.h"
#include "editor/document/projectloadrules.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/labelobject.h"
#include "editor/model/tagobject.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "platform/base/carchive.h"
#include "platform/base/cmemfile.h"
#include "platform/test/test_env.h"
#include "tests/editor/document/documenttestsupport.h"
#include "tests/editor/document/projectfilebuilder.h"

using doctest::DocumentTest;
using doctest::PutDword;
using doctest::PutWord;

namespace {

// Returns a new object that the caller has to hand on, to a document's macro list or to a
// ProjectFile, whose macros and window objects Build deletes.
CMacroObject* Macro(WORD id, const char* name, const char* source) {
    auto* macro = new CMacroObject;
    macro->m_id = id;
    macro->m_downloaded = 1;
    macro->m_name = name;
    macro->m_source = source;
    return macro;
}

// Each entry is cast without a check, so the list may hold only objects derived from CBaseObject.
// An empty list gives 0.
int CountOfType(const CObList& list, BYTE type) {
    int count = 0;
    // GetNext returns the entry at pos and moves pos on, to null after the last one, which ends
    // the loop.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (static_cast<CBaseObject*>(list.GetNext(pos))->m_type == type) ++count;
    return count;
}

}  // namespace

TEST_F(DocumentTest, NewProjectHeadIsByteExact) {
    CKDDoc doc;
    const std::string bytes = doctest::Save(doc);
    std::string expected;
    expected += char(0);
    // The format version takes bytes 1 to 4, after the leading byte.
    PutDword(expected, 10);
    // The 45 parameter words fill bytes 5 to 94. Counting from 0, word 11 is the PLC timeout of
    // 15, word 15 the link speed of 2 and word 36 the language count of 4;
    // EachParameterWordLoadsUnderItsOwnRule uses the same positions.
    const WORD words[45] = {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 15, 0, 0, 211, 2, 0, 211, 211, 211, 211, 0, 211,
                            0, 211, 211, 0, 8, 1, 0, 0, 0, 0, 1, 1, 1, 4, 0, 0, 1, 0, 0, 0, 0, 0};
    for (WORD w : words) PutWord(expected, w);
    // Three dwords take the offset from 95 to 107.
    for (int i = 0; i < 3; ++i) PutDword(expected, 0);
    PutWord(expected, 10);                              // window numbering at 107
    for (int i = 0; i < 7; ++i) PutWord(expected, 0);   // 109 .. 121
    PutWord(expected, 0);                               // event log database
    PutDword(expected, 0);                              // database start at 125
    for (int i = 0; i < 8; ++i) PutWord(expected, 0);   // 129 .. 143
    // Checks the table above, not the saved file: if an entry is added or lost, this fails before
    // the byte comparison can mislead.
    ASSERT_EQ(expected.size(), 145u);
    // A string is stored as a length byte and its characters, 8 bytes here. The literal is split
    // because the hex escape would otherwise take in the 0 that follows it.
    for (int i = 0; i < 4; ++i) expected += std::string("\x07" "0.0.0.0");
    ASSERT_GE(bytes.size(), expected.size());
    // Only the head is compared. What follows it is covered by the round trip below.
    EXPECT_EQ(bytes.substr(0, expected.size()), expected);
    EXPECT_EQ(doc.m_needsCompile, 1u);
}

// Fills a project with values unlike the defaults, mostly in the last slot of each array (1999,
// 255, 19, 13), so a loop that stops early or a field stored in the wrong order shows after
// loading.
TEST_F(DocumentTest, SavedProjectLoadsBackAndSavesTheSameBytes) {
    CKDDoc doc;
    doc.m_plcTypeId = 0x1234;
    doc.m_startupWindow = 12;
    doc.m_plcTimeout = 30;
    doc.m_hmiLinkSpeed = 4;
    doc.m_buzzer = 1;
    doc.m_reservedMode = 4;  // 1, the default, loads as 4
    doc.m_password = 0x00120034;
    doc.m_securityPasswords = {1, 22, 333};
    doc.m_windowNumbering = 1;
    doc.m_databaseStart = 0xDEADBEEF;
    doc.m_plcParams = {1, 2, 3, 4, 5, 6};
    doc.m_localIp = "192.168.1.10";
    doc.m_defaultRoute = "192.168.1.1";
    doc.m_hmiLinkInterface = 1;
    doc.m_portrait = 1;
    doc.m_auxParams[13] = 99;
    doc.m_bitmapLibSpare[19] = "spare";
    // No library file of this name exists, which is why the load below runs quietly.
    doc.SetBitmapLibName("nofile", 19);
    doc.m_reservedDwords[255] = 77;
    doc.m_gridColor = 5;
    doc.SetWindowName(1999, "LAST");
    doc.SetWindowExists(1999, 1);
    doc.SetWindowSize(1999, 100, 50);
    doc.m_windowParams[4][1999] = 9;
    auto* lamp = new CPartObject;
    lamp->m_type = hmi::kBitLamp;
    lamp->m_rect = CRect(10, 20, 60, 70);
    lamp->m_description = "lamp";
    doc.m_windowObjects[1999].AddTail(lamp);
    auto* box = new CDrawObject;
    box->m_type = hmi::kRectangle;
    box->m_rect = CRect(1, 2, 3, 4);
    doc.m_windowObjects[1999].AddTail(box);
    doc.m_macroList.AddTail(Macro(3, "start", "Macro_Command main()\r\nEnd Macro_Command\r\n"));
    auto* label = new CLabelObject("Motor", 2);
    label->Text(3, 1) = "running";
    doc.m_labelList.AddTail(label);
    doc.m_tagList.AddTail(new CTagObject("Start", CTagObject::kBitMode, 2, "100"));
    // The font names live in the global context, not in the document, yet they are saved with the
    // project.
    g_context.m_languageFonts = {"Arial", "SimSun", "", "MingLiU"};

    const std::string first = doctest::Save(doc);
    // Overwrites the names between saving and loading, so the later check on "SimSun" passes only
    // if the load brought them back.
    g_context.m_languageFonts.fill("x");
    CKDDoc back;
    g_context.m_quietLoad = 1;  // keeps the slot whose file is not there
    ASSERT_TRUE(doctest::Load(back, first));
    EXPECT_EQ(back.m_needsCompile, 0u);
    EXPECT_EQ(back.m_plcTypeId, 0x1234);
    // The low byte of 0x1234, kept in a member of its own.
    EXPECT_EQ(back.m_plcTypeIdByte, 0x34);
    EXPECT_EQ(back.m_startupWindow, 12);
    EXPECT_EQ(back.m_password, 0x00120034u);
    EXPECT_EQ(back.m_securityPasswords[2], 333u);
    EXPECT_EQ(back.m_databaseStart, 0xDEADBEEFu);
    EXPECT_EQ(back.m_localIp, "192.168.1.10");
    EXPECT_EQ(back.m_hmiLinkInterface, 1);
    EXPECT_EQ(back.m_portrait, 1);
    EXPECT_EQ(back.m_auxParams[13], 99);
    EXPECT_EQ(back.m_bitmapLibSpare[19], "spare");
    EXPECT_EQ(back.GetWindowName(1999), "LAST");
    EXPECT_EQ(back.GetWindowSize(1999).cy, 50);
    EXPECT_EQ(back.m_windowParams[4][1999], 9);
    ASSERT_EQ(back.m_windowObjects[1999].GetCount(), 2);
    // The archive stores the class with each object, so a part and a drawing in one list must each
    // come back as their own class and in the same order.
    EXPECT_TRUE(back.m_windowObjects[1999].GetHead()->IsKindOf(RUNTIME_CLASS(CPartObject)));
    EXPECT_EQ(static_cast<CPartObject*>(back.m_windowObjects[1999].GetHead())->m_description, "lamp");
    EXPECT_TRUE(back.m_windowObjects[1999].GetTail()->IsKindOf(RUNTIME_CLASS(CDrawObject)));
    ASSERT_EQ(back.m_macroList.GetCount(), 1);
    EXPECT_EQ(static_cast<CMacroObject*>(back.m_macroList.GetHead())->m_name, "start");
    ASSERT_EQ(back.m_labelList.GetCount(), 1);
    EXPECT_EQ(static_cast<CLabelObject*>(back.m_labelList.GetHead())->Text(3, 1), "running");
    ASSERT_EQ(back.m_tagList.GetCount(), 1);
    EXPECT_EQ(static_cast<CTagObject*>(back.m_tagList.GetHead())->m_address, "100");
    EXPECT_EQ(g_context.m_languageFonts[1], "SimSun");
    EXPECT_EQ(g_context.m_lastWindowNumbering, 1);
    // The widest check: a stored value that is lost or changed by loading alters these bytes even
    // when no line above looks at it. It works only because the values set here pass the load
    // rules unchanged.
    EXPECT_EQ(doctest::Save(back), first);
}

TEST_F(DocumentTest, LoadRulesRepairValuesThePanelCannotTake) {
    using hmi::LoadRule;
    // Most rules are tried at a limit and just past it. A bad value is replaced by a fixed one,
    // not moved to the nearest limit: a colour of 257 becomes 211 although 256 is allowed, and a
    // timeout of 256 becomes 15 although 255 is.
    struct Case {
        LoadRule rule;
        WORD stored, kept;
    } cases[] = {
        {LoadRule::kNone, 65535, 65535},         {LoadRule::kPlcTimeout, 0, 15},
        {LoadRule::kPlcTimeout, 255, 255},       {LoadRule::kPlcTimeout, 256, 15},
        {LoadRule::kMultipleHmi, 2, 2},          {LoadRule::kMultipleHmi, 3, 0},
        {LoadRule::kLinkSpeed, 0, 2},            {LoadRule::kLinkSpeed, 4, 4},
        {LoadRule::kLinkSpeed, 3, 2},            {LoadRule::kColor, 256, 256},
        {LoadRule::kColor, 257, 211},            {LoadRule::kMaxWindows, 1, 2},
        {LoadRule::kMaxWindows, 6, 6},           {LoadRule::kMaxWindows, 7, 2},
        {LoadRule::kZeroOrOne, 1, 1},            {LoadRule::kZeroOrOne, 211, 0},
        {LoadRule::kAlarmBarPixels, 24, 24},     {LoadRule::kAlarmBarPixels, 12, 8},
        {LoadRule::kAlarmBarSpeed, 0, 1},        {LoadRule::kAlarmBarSpeed, 20, 20},
        {LoadRule::kAlarmBarSpeed, 21, 1},       {LoadRule::kBlockPack, 255, 255},
        {LoadRule::kBlockPack, 256, 0},          {LoadRule::kReservedMode, 0, 0},
        {LoadRule::kReservedMode, 1, 4},         {LoadRule::kReservedMode, 2, 0},
        {LoadRule::kReservedMode, 3, 0},         {LoadRule::kReservedMode, 4, 4},
        {LoadRule::kReservedMode, 5, 0},         {LoadRule::kLanguageCount, 1, 4},
        {LoadRule::kExtraEvents, 2800, 2800},    {LoadRule::kExtraEvents, 2801, 0},
        {LoadRule::kWindowNumber, 1999, 1999},   {LoadRule::kWindowNumber, 2000, 0},
    };
    // The message gives the rule and the stored value, since a failure inside a loop over a table
    // would not otherwise say which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(hmi::ApplyLoadRule(c.rule, c.stored), c.kept) << int(c.rule) << " " << c.stored;
}

TEST_F(DocumentTest, EachParameterWordLoadsUnderItsOwnRule) {
    // Every word gets a value that its rule (if any) repairs, so a member read
    // from the wrong place or under the wrong rule shows.
    doctest::ProjectFile file;
    // The value tells its position: 3011 can only have come from word 11. The timeout there turns
    // into 15, while the printer word 39 has no repair and stays 3039.
    for (int i = 0; i < 45; ++i) file.words[i] = WORD(3000 + i);
    file.words[36] = 2;  // language count
    // Set to a code the file does not hold, so that a change made by the load can be seen.
    g_context.m_currentModelCode = 1;
    CKDDoc doc;
    ASSERT_TRUE(doctest::Load(doc, doctest::Build(file)));
    struct Expect {
        // A pointer to member lets one loop compare all the members. Only WORD members fit in the
        // table, so the password is checked separately.
        WORD CKDDoc::*member;
        WORD value;
    } expected[] = {
        {&CKDDoc::m_startupWindow, 3000},      {&CKDDoc::m_plcStopBits, 3006},
        {&CKDDoc::m_taskButtonPosition, 3010}, {&CKDDoc::m_plcTimeout, 15},
        {&CKDDoc::m_multipleHmi, 0},           {&CKDDoc::m_hmiLinkSpeed, 2},
        {&CKDDoc::m_taskButtonColor, 211},     {&CKDDoc::m_maxWindows, 2},
        {&CKDDoc::m_touchIndicator, 0},        {&CKDDoc::m_touchFrameColor, 211},
        {&CKDDoc::m_cpuIndicator, 0},          {&CKDDoc::m_cursorColor, 211},
        {&CKDDoc::m_buzzer, 0},                {&CKDDoc::m_alarmBarPixels, 8},
        {&CKDDoc::m_alarmBarSpeed, 1},         {&CKDDoc::m_spareWord, 3029},
        {&CKDDoc::m_modelCode, 3030},          {&CKDDoc::m_plcBlockPack, 0},
        {&CKDDoc::m_commonWindowLayer, 0},     {&CKDDoc::m_reservedMode, 0},
        {&CKDDoc::m_languageCount, 4},         {&CKDDoc::m_extraEvents, 0},
        {&CKDDoc::m_rtcSource, 0},             {&CKDDoc::m_printer, 3039},
        {&CKDDoc::m_printOptions, 3040},       {&CKDDoc::m_messageBoardWindow, 0},
        {&CKDDoc::m_securityControl, 3044},
    };
    for (const Expect& e : expected) EXPECT_EQ(doc.*e.member, e.value);
    // The password is built from two words, the low one first: word 42 is 3042 = 0x0BE2 and word
    // 43 is 3043 = 0x0BE3.
    EXPECT_EQ(doc.m_password, 0x0BE30BE2u);
    EXPECT_EQ(g_context.m_currentModelCode, 3030);
    EXPECT_EQ(g_context.m_defaultLanguageCount, 4);

    // The load-only reader keeps the values as stored, except the reserved mode.
    g_context.m_currentModelCode = 1;
    CKDDoc side;
    // The last argument 0 reads the file to its end; 1 would stop after the library names.
    ASSERT_TRUE(doctest::LoadOnly(side, doctest::Build(file), 0));
    EXPECT_EQ(side.m_plcTimeout, 3011);
    EXPECT_EQ(side.m_buzzer, 3026);
    EXPECT_EQ(side.m_languageCount, 2);
    EXPECT_EQ(side.m_modelCode, 3030);
    // The stored 3035 is neither 0, 1 nor 4, so it becomes 0 even in this reader.
    EXPECT_EQ(side.m_reservedMode, 0);
    // Reading on the side must not switch the model of the project that is being edited.
    EXPECT_EQ(g_context.m_currentModelCode, 1);
}

TEST_F(DocumentTest, LinkSpeedAndBuzzerComeBackRepaired) {
    CKDDoc doc;
    // Saving writes the three values as they are held; the repair happens on the way back in.
    doc.m_hmiLinkSpeed = 0;
    doc.m_buzzer = 211;
    doc.m_languageCount = 1;
    CKDDoc back;
    ASSERT_TRUE(doctest::Load(back, doctest::Save(doc)));
    EXPECT_EQ(back.m_hmiLinkSpeed, 2);
    EXPECT_EQ(back.m_buzzer, 0);
    EXPECT_EQ(back.m_languageCount, 4);
    // Never set here: a new document holds 1, which the load turns into 4.
    EXPECT_EQ(back.m_reservedMode, 4);
}

TEST_F(DocumentTest, TemplateKeepsTheChosenModelAndGivesEverythingElse) {
    // A template for the 320 x 240 models, portrait, with a window of its own.
    g_context.m_currentModelCode = 3;
    g_context.m_currentPortrait = 1;
    {
        // The source is built and saved in a scope of its own, while model code 3 is current,
        // before the second document is made under code 4.
        CKDDoc source;
        source.SetWindowName(11, "FROM TEMPLATE");
        source.m_plcTimeout = 40;
        const std::string bytes = doctest::Save(source);
        // WriteTempFile takes a path below the temp root, so the root and the slash after it are
        // cut off m_programDir.
        hmi::test::WriteTempFile(m_programDir.substr(hmi::test::TempRoot().size() + 1) + "/Project/template72p.qpj",
                                 bytes);
    }
    g_context.m_currentModelCode = 4;
    g_context.m_currentPortrait = 1;
    // With this flag set, the constructor of CKDDoc reads the template itself; there is no Load
    // call.
    g_context.m_templateLoading = 1;
    CKDDoc doc;
    // The code chosen in the editor wins over the one current when the template was made, while
    // the window name and the timeout of 40 checked below come from the file.
    EXPECT_EQ(doc.m_modelCode, 4);
    EXPECT_EQ(g_context.m_currentModelCode, 4);
    EXPECT_EQ(doc.m_portrait, 1);
    // In portrait the 320 x 240 size is turned, so a window is 240 wide.
    EXPECT_EQ(doc.GetWindowSize(11).cx, 240);
    EXPECT_EQ(doc.GetWindowName(11), "FROM TEMPLATE");
    EXPECT_EQ(doc.m_plcTimeout, 40);
    // The three system messages are there once, not once from the constructor and again from the
    // template.
    EXPECT_EQ(doc.m_windowObjects[5].GetCount(), 3);
    EXPECT_EQ(doc.m_windowObjects[10].GetCount(), 1);
    EXPECT_EQ(doc.GetBuiltinShapeLibName(1), "SYS_Shape");

    // Not loading a template: the model code of the file becomes the editor's.
    g_context.m_templateLoading = 0;
    CKDDoc opened;
    CKDDoc source;
    source.m_modelCode = 9;
    ASSERT_TRUE(doctest::Load(opened, doctest::Save(source)));
    EXPECT_EQ(g_context.m_currentModelCode, 9);
}

TEST_F(DocumentTest, MissingSystemMessageObjectsAreRecreated) {
    CKDDoc doc;
    CObList& window5 = doc.m_windowObjects[5];
    // RemoveTail only unlinks the object, so it has to be deleted here. Two calls leave one of the
    // three system messages.
    delete window5.RemoveTail();
    delete window5.RemoveTail();
    auto* other = new CPartObject;
    other->m_type = hmi::kBitLamp;
    // Placed at the head so that the messages sit behind an object of another type, at indexes 1
    // to 3.
    window5.AddHead(other);
    CKDDoc back;
    ASSERT_TRUE(doctest::Load(back, doctest::Save(doc)));
    CObList& loaded = back.m_windowObjects[5];
    // Four objects: the lamp, the message that was kept and the two that loading adds at the end.
    ASSERT_EQ(loaded.GetCount(), 4);
    EXPECT_EQ(CountOfType(loaded, hmi::kSystemMessage), 3);
    // GetStateText takes the state first and the language second, the other way round from
    // CLabelObject::Text, so this reads state 0 in language 3.
    auto text = [&](int i) { return static_cast<CBaseObject*>(loaded.GetAt(loaded.FindIndex(i)))->GetStateText(0, 3); };
    EXPECT_EQ(text(1), "PLC no response");
    EXPECT_EQ(text(2), "PLC response error");
    EXPECT_EQ(text(3), "System severe error");
}

// Set bit, set word and function key parts read back with two states; one
// made with another count (as a decompiled project may hold) is stored
// as it is read, so the objects after it and the project still open.
TEST_F(DocumentTest, TwoStatePartsWithAnotherCountSaveAndOpenAgain) {
    for (const BYTE type : {hmi::kSetBit, hmi::kSetWord, hmi::kFunctionKey}) {
        // One count below two and two above it, since both too few and too many stored texts would
        // shift what is read next.
        for (const BYTE states : {BYTE(1), BYTE(3), BYTE(32)}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << ", " << int(states) << " states");
            CKDDoc doc;
            auto* part = new CPartObject;
            part->m_type = type;
            part->m_stateCount = states;
            part->m_stateText[0] = "Off";
            part->m_stateText[1] = "On";
            part->m_stateText[2] = "Third";
            doc.m_windowObjects[10].AddTail(part);
            // Serves as a marker: if the writer stored more or fewer states than the reader takes
            // for these types, this object's id and text would come back wrong or the load would
            // fail.
            auto* after = new CPartObject;
            after->m_type = hmi::kText;
            after->m_objectId = 77;
            after->m_stateText[0] = "After";
            doc.m_windowObjects[10].AddTail(after);
            CKDDoc back;
            ASSERT_TRUE(doctest::Load(back, doctest::Save(doc)));
            const CObList& loaded = back.m_windowObjects[10];
            // A new document already has one object in window 10, so the part is at index 1 and
            // the marker is last.
            ASSERT_EQ(loaded.GetCount(), 3);
            auto* reopened = static_cast<CBaseObject*>(loaded.GetAt(loaded.FindIndex(1)));
            EXPECT_EQ(reopened->m_type, type);
            // The count comes back as 2 whatever was set. With a count of 1 the text "On" is still
            // stored, and with 3 or 32 the text "Third" is dropped.
            EXPECT_EQ(reopened->m_stateCount, 2);
            EXPECT_EQ(reopened->GetStateText(0, 0), "Off");
            EXPECT_EQ(reopened->GetStateText(1, 0), "On");
            auto* next = static_cast<CBaseObject*>(loaded.GetTail());
            EXPECT_EQ(next->m_objectId, 77u);
            EXPECT_EQ(next->GetStateText(0, 0), "After");
        }
    }
}

TEST_F(DocumentTest, LanguageFontNamesMayBeEmpty) {
    CKDDoc doc;
    g_context.m_languageFonts = {"Arial", "", "SimSun", ""};
    // The first three names are each followed by a marker that ends in their index, and the fourth
    // has none. An empty name leaves just its marker, so the names after it keep their places.
    EXPECT_EQ(doc.JoinLanguageFonts(), "Arial$@#%0$@#%1SimSun$@#%2");
    const std::string bytes = doctest::Save(doc);
    g_context.m_languageFonts.fill("x");
    CKDDoc back;
    ASSERT_TRUE(doctest::Load(back, bytes));
    EXPECT_EQ(g_context.m_languageFonts[0], "Arial");
    EXPECT_EQ(g_context.m_languageFonts[1], "");
    EXPECT_EQ(g_context.m_languageFonts[2], "SimSun");
    EXPECT_EQ(g_context.m_languageFonts[3], "");

    // A text without the later markers fills the names it has.
    g_context.m_languageFonts.fill("keep");
    // The part before marker 0 is name 0 and the rest is name 1. With no marker 1 the split ends
    // there, and names 2 and 3 keep what they held.
    doc.SplitLanguageFonts("One$@#%0Two");
    EXPECT_EQ(g_context.m_languageFonts[0], "One");
    EXPECT_EQ(g_context.m_languageFonts[1], "Two");
    EXPECT_EQ(g_context.m_languageFonts[2], "keep");
    EXPECT_EQ(g_context.m_languageFonts[3], "keep");
}

TEST_F(DocumentTest, LibraryNamesThatNameOtherFoldersAreRefused) {
    doctest::ProjectFile file;
    file.bitmapLibs.resize(20);
    file.shapeLibs.resize(20);
    // These names would lead out of the library folder by parent steps, by a drive letter or by a
    // subfolder. Only a plain name such as "fine" is kept.
    file.bitmapLibs[0] = {"s0", "..\\..\\etc\\passwd"};
    file.bitmapLibs[1] = {"s1", "fine"};
    file.shapeLibs[2] = {"", "C:evil"};
    file.shapeLibs[3] = {"", "a/b"};
    // No library file called "fine" exists either; a quiet load keeps its slot all the same.
    g_context.m_quietLoad = 1;
    CKDDoc doc;
    // A refused name does not fail the load. Its slot is left empty, and the spare text stored
    // beside it still comes through.
    ASSERT_TRUE(doctest::LoadOnly(doc, doctest::Build(file), 0));
    EXPECT_EQ(doc.GetBitmapLibName(0), "");
    EXPECT_EQ(doc.m_bitmapLibSpare[0], "s0");
    EXPECT_EQ(doc.GetBitmapLibName(1), "fine");
    EXPECT_EQ(doc.GetShapeLibName(2), "");
    EXPECT_EQ(doc.GetShapeLibName(3), "");
    g_context.m_quietLoad = 0;
}

TEST_F(DocumentTest, StoreOnlyWritesTheAuxiliaryIdAsHeldAndLeavesTheDocumentsStateAlone) {
    CKDDoc doc;
    doc.m_auxTypeIndex = 0x0123;
    doc.m_needsCompile = 0;
    g_context.m_lastFileName = "before";
    CMemFile mem;
    {
        CArchive ar(&mem, CArchive::store);
        // The archive carries the document, as it does in Build, so that objects write the form
        // they have inside a project.
        ar.m_pDocument = &doc;
        doc.SerializeStoreOnly(ar);
        // Closing flushes what the archive still buffers, so the length read from mem below is
        // complete.
        ar.Close();
    }
    EXPECT_EQ(doc.m_needsCompile, 0u);
    EXPECT_EQ(g_context.m_lastFileName, "before");
    std::vector<BYTE> bytes(size_t(mem.GetLength()));
    mem.SeekToBegin();
    mem.Read(bytes.data(), UINT(bytes.size()));
    // After the head, 4 network texts of 8 bytes, the link interface and portrait words.
    const size_t aux = 145 + 4 * 8 + 2 + 2;
    EXPECT_EQ(bytes[aux], 0x23);
    EXPECT_EQ(bytes[aux + 1], 0x01);
    // Both ways of saving must give files of the same length, so the store-only form leaves out no
    // section.
    EXPECT_EQ(doctest::Save(doc).size(), bytes.size());
}

TEST_F(DocumentTest, LoadOnlyCanStopAfterTheLibraryNames) {
    doctest::ProjectFile file;
    file.bitmapLibs.resize(20);
    file.bitmapLibs[19] = {"", "last"};
    file.windowNames[0] = "W0";
    const std::string bytes = doctest::Build(file);
    g_context.m_quietLoad = 1;
    CKDDoc doc;
    doc.m_needsCompile = 1;
    size_t consumed = 0;
    // With 1 the reader returns false once the library names are in. The window names come later
    // in the file, so W0 is not read, and consumed stays below the full size.
    EXPECT_FALSE(doctest::LoadOnly(doc, bytes, 1, &consumed));
    EXPECT_EQ(doc.GetBitmapLibName(19), "last");
    EXPECT_EQ(doc.GetWindowName(0), "");
    // Stopping early must not mark the document as compiled, which a full load does by setting
    // this to 0.
    EXPECT_EQ(doc.m_needsCompile, 1u);
    EXPECT_LT(consumed, bytes.size());
    // A document read on the side holds only the file's objects.
    CKDDoc whole;
    ASSERT_TRUE(doctest::LoadOnly(whole, bytes, 0));
    EXPECT_EQ(whole.GetWindowName(0), "W0");
    // A new document starts with objects in windows 5 and 10, and a normal load adds missing
    // system messages. This reader does neither, so windows that are empty in the file stay empty.
    EXPECT_EQ(whole.m_windowObjects[10].GetCount(), 0);
    EXPECT_EQ(whole.m_windowObjects[5].GetCount(), 0);
    g_context.m_quietLoad = 0;
}

TEST_F(DocumentTest, TruncatedOrForeignFilesAreRefusedWithAnArchiveError) {
    CKDDoc doc;
    doc.m_macroList.AddTail(Macro(1, "m", "x"));
    const std::string bytes = doctest::Save(doc);
    // The cuts fall before the first byte, inside the version number, right after the fixed head,
    // in the middle, and one byte before the end.
    for (size_t cut : {size_t(0), size_t(3), size_t(145), bytes.size() / 2, bytes.size() - 1}) {
        CKDDoc back;
        bool thrown = false;
        try {
            doctest::Load(back, bytes.substr(0, cut));
        } catch (CException* e) {
            thrown = true;
            // MFC exceptions are thrown as pointers, and the handler that ends them has to call
            // Delete.
            e->Delete();
        }
        EXPECT_TRUE(thrown) << cut;
    }
    // A macro in a window's object list.
    doctest::ProjectFile file;
    // A macro can be stored in an archive like other objects but does not belong in a window, so
    // the load must reject its class. Build deletes it after writing.
    file.objects[3].push_back(Macro(1, "m", "x"));
    CKDDoc back;
    bool thrown = false;
    try {
        doctest::Load(back, doctest::Build(file));
    } catch (CArchiveException* e) {
        // A cause other than badClass, such as an early end of the file, does not count as the
        // right refusal.
        thrown = e->m_cause == CArchiveException::badClass;
        e->Delete();
    }
    EXPECT_TRUE(thrown);
}

TEST_F(DocumentTest, ADamagedTemplateStillGivesAProjectWithItsSystemMessages) {
    g_context.m_currentModelCode = 9;
    std::string bytes;
    {
        CKDDoc source;
        // Window 0 is stored first, so its name lies well before the cut and shows that what was
        // read is kept.
        source.SetWindowName(0, "FIRST");
        bytes = doctest::Save(source);
    }
    // Cut inside window 5's objects: the windows before it are read.
    hmi::test::WriteTempFile(m_programDir.substr(hmi::test::TempRoot().size() + 1) + "/Project/template75.qpj",
                             bytes.substr(0, 1200));
    g_context.m_templateLoading = 1;
    // The constructor must deal with the broken template itself: an exception leaving it would
    // fail the test here.
    CKDDoc doc;
    EXPECT_EQ(doc.m_modelCode, 9);
    EXPECT_EQ(doc.GetWindowName(0), "FIRST");
    // The file ends within window 5, so the messages that were not read have to be made anew,
    // without doubling one that was.
    EXPECT_EQ(CountOfType(doc.m_windowObjects[5], hmi::kSystemMessage), 3);
    EXPECT_EQ(doc.GetShapeLibName(80), "SYS_Button");
}
