// Storing the system parameters into real project documents, without the
// sheet: window fitting per model and orientation, the device-code exchange
// between the two PLC types that number devices apart, the task bar window,
// the auxiliary flags, print options, addresses and the message board.
#include <gtest/gtest.h>

#include <functional>

#include "editor/document/kddoc.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sysparams/sysparamvalues.h"
#include "tests/editor/sysparams/sysparamfixture.h"

using namespace hmi::sysparams;

namespace {

// Every test stores into the fixture's real document and then reads the document, the outcome and
// g_context back. The zoom starts at 2 because window fitting puts it back to 1, so a test can
// tell a store that fitted windows from one that did not.
class SysParamStoreTest : public sysparamtest::SysParamFixture {
protected:
    SysParamStoreTest() { g_context.m_zoom = 2; }
    // g_context is global and outlives the fixture, so the zoom goes back to 1 for the tests that
    // follow.
    ~SysParamStoreTest() override { g_context.m_zoom = 1; }
    // Window w of the given size holding one rectangle.
    CBaseObject& AddRectangle(int w, CRect rect, SIZE window) {
        doc->SetWindowExists(w, 1);
        doc->SetWindowSize(w, window.cx, window.cy);
        // The window's list holds a bare pointer to the new rectangle. The returned reference ends
        // when a test deletes the list's entry, so a loop that empties the list must fetch a new
        // one on each pass.
        auto* drawing = new CDrawObject;
        drawing->m_type = hmi::kRectangle;
        drawing->m_rect = rect;
        doc->m_windowObjects[size_t(w)].AddTail(drawing);
        return *drawing;
    }
    StoreOutcome StoreModel(WORD model, int displayMode) {
        // Starting from the loaded values leaves every field except the model and the orientation
        // as the document has it, so an effect seen after the store comes from these two.
        SystemParameters v = LoadSystemParameters(*doc);
        v.plc.modelCode = model;
        v.hardware.displayMode = displayMode;
        return StoreSystemParameters(*doc, v);
    }
};

TEST_F(SysParamStoreTest, SmallModelsShrinkWindowsAndKeepObjectsAtEveryOk) {
    for (WORD model : {3, 4, 5}) {
        SCOPED_TRACE(model);
        // The document already has the model that is stored below. The fitting must therefore run
        // without any model change, at each OK.
        doc->m_modelCode = model;
        // The store of the previous pass left the zoom at 1, so it is raised again or zoomReset
        // would have nothing to show.
        g_context.m_zoom = 2;
        // This rectangle lies wholly outside 320 x 240. These models cut the window around it but
        // do not move it, unlike models 6 and 9 in the next test.
        CBaseObject& outside = AddRectangle(10, CRect(400, 300, 500, 400), SIZE{640, 480});
        AddRectangle(11, CRect(10, 10, 20, 20), SIZE{320, 234});
        doc->SetWindowExists(12, 1);  // without objects: left alone
        doc->SetWindowSize(12, 640, 480);
        const StoreOutcome out = StoreModel(model, 0);
        EXPECT_TRUE(out.zoomReset);
        EXPECT_EQ(g_context.m_zoom, 1);
        EXPECT_TRUE(out.windowsChanged);
        EXPECT_EQ(doc->GetWindowSize(10).cx, 320);
        EXPECT_EQ(doc->GetWindowSize(10).cy, 240);
        EXPECT_EQ(doc->GetWindowSize(11).cy, 240) << "234 grows to the 240-pixel screen";
        // Window 12 exists but holds no object, so it keeps 640 although the screen is only 320
        // wide.
        EXPECT_EQ(doc->GetWindowSize(12).cx, 640);
        EXPECT_EQ(outside.m_rect, CRect(400, 300, 500, 400));
        // The document is shared by all three passes, so both lists are emptied here. The
        // reference taken above is dead after this.
        for (int w : {10, 11}) {
            while (!doc->m_windowObjects[size_t(w)].IsEmpty()) delete doc->m_windowObjects[size_t(w)].RemoveHead();
        }
    }
}

TEST_F(SysParamStoreTest, Models6And9MoveObjectsInside) {
    // An object past the right or bottom edge is shifted until its last pixel is on the screen,
    // keeping its size. On 480 x 272 a bottom of 300 becomes 271, a shift of 29, so the top goes
    // from 250 to 221; a right of 600 becomes 479, a shift of 121, so the left goes from 300 to
    // 179. On 320 x 234 a bottom of 239 becomes 233, a shift of 6. A rectangle 400 wide cannot fit
    // in 320, so it starts at 0 and is cut at 319.
    struct Case {
        WORD model;
        CRect before, after;
        SIZE window;
    } cases[] = {
        {9, CRect(400, 250, 470, 300), CRect(400, 221, 470, 271), SIZE{480, 272}},
        {9, CRect(300, 10, 600, 40), CRect(179, 10, 479, 40), SIZE{480, 272}},
        {6, CRect(10, 200, 60, 239), CRect(10, 194, 60, 233), SIZE{320, 234}},
        {6, CRect(0, 0, 400, 20), CRect(0, 0, 319, 20), SIZE{320, 234}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        doc->m_modelCode = c.model;
        CBaseObject& object = AddRectangle(10, c.before, SIZE{640, 480});
        const StoreOutcome out = StoreModel(c.model, 0);
        EXPECT_TRUE(out.windowsChanged);
        EXPECT_EQ(object.m_rect, c.after);
        EXPECT_EQ(doc->GetWindowSize(10).cx, c.window.cx);
        EXPECT_EQ(doc->GetWindowSize(10).cy, c.window.cy);
        // The next case must find window 10 empty, or the old rectangle would be fitted along with
        // the new one.
        delete doc->m_windowObjects[10].RemoveHead();
    }
}

TEST_F(SysParamStoreTest, PortraitSwitchMovesObjectsAndCutsWindows) {
    doc->m_modelCode = 0;
    CBaseObject& object = AddRectangle(10, CRect(500, 100, 600, 150), SIZE{640, 480});
    AddRectangle(1, CRect(500, 100, 600, 150), SIZE{640, 480});  // a list window never changes
    const StoreOutcome out = StoreModel(0, 1);
    EXPECT_TRUE(out.windowsChanged);
    // Portrait turns the 640 x 480 screen to a width of 480. The right edge moves from 600 to 479,
    // a shift of 121, which takes the left from 500 to 379. The vertical position already fits and
    // stays.
    EXPECT_EQ(object.m_rect, CRect(379, 100, 479, 150));
    EXPECT_EQ(doc->GetWindowSize(10).cx, 480);
    // Only the width is cut. A height of 480 is within the 640 rows of the turned screen, and the
    // window is not stretched to them.
    EXPECT_EQ(doc->GetWindowSize(10).cy, 480);
    EXPECT_EQ(doc->GetWindowSize(1).cx, 640);
    EXPECT_EQ(doc->m_portrait, 1);

    // The same orientation again on a large model fits nothing.
    g_context.m_zoom = 2;
    const StoreOutcome again = StoreModel(0, 1);
    // The document is already portrait, so model 0 has no reason to fit. The zoom of 2 set just
    // above must survive, which shows that the reset belongs to the fitting and not to every
    // store.
    EXPECT_FALSE(again.zoomReset);
    EXPECT_FALSE(again.windowsChanged);
    EXPECT_EQ(g_context.m_zoom, 2);
}

TEST_F(SysParamStoreTest, SwitchingBetweenIds4And10009ExchangesDeviceCodes3And5) {
    const int other = SlotOf("MODBUS ASCII");
    ASSERT_GE(other, 0);
    // The slot is given id 10009 by hand, so that the library has a partner for slot 0, whose id
    // is 4.
    lib.m_plcIds[size_t(other)] = 10009;
    CPartObject& part = AddPart(hmi::kBitLamp);
    // Codes 3 and 5 are the exchanged pair; 2 is there to show that other codes pass through
    // unchanged.
    part.m_addrDevice = {3, 5, 2};
    // The steps build on each other, each starting from the codes the last one left. Going 4 to
    // 10009 turns 3, 5, 2 into 5, 3, 2, and going back undoes it. A move between 4 and a type
    // outside the pair exchanges nothing in either direction.
    struct Step {
        int slot;
        std::array<BYTE, 3> devices;
    } steps[] = {
        {other, {5, 3, 2}},                    // 4 -> 10009
        {0, {3, 5, 2}},                        // 10009 -> 4
        {SlotOf("HOST LINK"), {3, 5, 2}},      // 4 -> another type
        {0, {3, 5, 2}},                        // and back
    };
    // The exchange depends on the id being left as well as the one being entered, so the document
    // must start with the id that matches slot 0.
    doc->m_plcTypeId = lib.GetPLCId(0);
    for (const Step& step : steps) {
        SystemParameters v = LoadSystemParameters(*doc);
        v.plc.plcTypeIndex = WORD(step.slot);
        StoreSystemParameters(*doc, v);
        EXPECT_EQ(doc->m_plcTypeId, lib.GetPLCId(WORD(step.slot)));
        EXPECT_EQ(part.m_addrDevice, step.devices) << "to slot " << step.slot;
    }
    EXPECT_EQ(doc->m_externalDriver, 0);
}

TEST_F(SysParamStoreTest, AuxNoneClearsEveryAuxFlag) {
    CPartObject& first = AddPart(hmi::kBitLamp, 10);
    CPartObject& second = AddPart(hmi::kNumericDisplay, 1999);
    first.m_addrAux = {1, 1, 1};
    second.m_addrAux = {0, 1, 1};
    SystemParameters v = LoadSystemParameters(*doc);
    // A real auxiliary type is stored first, to prove that the flags are cleared by choosing none
    // (-1) and not by every store.
    v.aux.typeIndex = 3;
    StoreSystemParameters(*doc, v);
    EXPECT_EQ(first.m_addrAux[0], 1) << "an auxiliary type keeps the flags";
    v.aux.typeIndex = -1;
    // Port and parameters are still stored when the type is none. The port lands in m_auxParams[0]
    // and the last of the six parameters in m_auxParams[13], where 65535 checks that the largest
    // 16-bit value comes through whole.
    v.aux.port = 6;
    v.aux.params = {1, 2, 3, 4, 5, 65535};
    StoreSystemParameters(*doc, v);
    EXPECT_EQ(doc->m_auxTypeIndex, -1);
    EXPECT_EQ(first.m_addrAux, (std::array<BYTE, 3>{0, 0, 0}));
    EXPECT_EQ(second.m_addrAux, (std::array<BYTE, 3>{0, 0, 0}));
    EXPECT_EQ(doc->m_auxParams[0], 6);
    EXPECT_EQ(doc->m_auxParams[13], 65535);
}

TEST_F(SysParamStoreTest, TaskButtonCreatesTheTaskBarWindow) {
    // Gives the object types of window 2 in list order, each followed by a blank, hence the blank
    // at the end of the expected text. One comparison thus checks the count, the types and their
    // order.
    auto typesOf = [&] {
        std::string types;
        for (POSITION pos = doc->m_windowObjects[2].GetHeadPosition(); pos;)
            types += std::to_string(static_cast<CBaseObject*>(doc->m_windowObjects[2].GetNext(pos))->m_type) + " ";
        return types;
    };
    for (WORD model : {0, 3}) {
        SCOPED_TRACE(model);
        // Both models use the same document, so the window and objects of the previous pass are
        // removed first. Otherwise the second pass would find the task bar already made.
        doc->SetWindowExists(2, 0);
        while (!doc->m_windowObjects[2].IsEmpty()) delete doc->m_windowObjects[2].RemoveHead();
        doc->m_modelCode = model;
        doc->m_taskButton = 0;
        SystemParameters v = LoadSystemParameters(*doc);
        v.plc.modelCode = model;
        StoreSystemParameters(*doc, v);
        EXPECT_FALSE(doc->WindowExists(2)) << "a disabled task button makes no window";
        v.general.taskButton = 1;
        StoreSystemParameters(*doc, v);
        ASSERT_TRUE(doc->WindowExists(2));
        EXPECT_EQ(doc->GetWindowName(2), "Task Bar");
        // The size of a new task bar follows the model: 100 x 30 for model 0 and 70 x 20 for model
        // 3.
        EXPECT_EQ(doc->GetWindowSize(2).cx, model == 0 ? 100 : 70);
        EXPECT_EQ(doc->GetWindowSize(2).cy, model == 0 ? 30 : 20);
        EXPECT_EQ(typesOf(), "35 34 ");
        // The type list checked above puts the object of type 35 at the head and the one of type
        // 34 at the tail, and the casts here and below rely on that order.
        auto* attributes = static_cast<CPartObject*>(doc->m_windowObjects[2].GetHead());
        EXPECT_EQ(attributes->m_style, 4);
        EXPECT_EQ(attributes->m_penColor, 127);
        EXPECT_EQ(attributes->m_fillColor, 128);
        EXPECT_EQ(attributes->m_backColor, 211);
        auto* screen = static_cast<CPartObject*>(doc->m_windowObjects[2].GetTail());
        EXPECT_EQ(screen->m_style, 0);
        EXPECT_EQ(screen->m_bitmapLib, 100);
        EXPECT_EQ(screen->m_textColor[0], 211);
    }
    // With window 2 there, only the missing screen attribute object is added.
    delete doc->m_windowObjects[2].RemoveTail();
    // An odd size makes a rebuilt window show itself: a new one would be 70 wide for model 3,
    // which is still set from the last pass. The loaded values still have the task button on, so
    // this store does look for missing objects.
    doc->SetWindowSize(2, 50, 50);
    StoreSystemParameters(*doc, LoadSystemParameters(*doc));
    EXPECT_EQ(typesOf(), "35 34 ");
    EXPECT_EQ(doc->GetWindowSize(2).cx, 50);
}

// After OK, no Undo or Redo may bring back an object or an address of before
// the sheet, in any window; an OK that changes only values no object holds
// keeps every history. Window 10 takes a step (its snapshot holding what
// `before` put there) and then `after` changes it; window 11 has a step too.
TEST_F(SysParamStoreTest, OkThatRewritesObjectsOrTheirMeasuresClearsEveryWindowsHistory) {
    const int swapped = SlotOf("MODBUS ASCII"), alike = SlotOf("HOST LINK");
    ASSERT_GE(swapped, 0);
    ASSERT_GE(alike, 0);
    lib.m_plcIds[size_t(swapped)] = 10009;
    // `before` runs ahead of the recorded step and `after` behind it, so an object deleted in
    // `after` lives on only in the snapshot. `change` edits the loaded values, and `cleared` tells
    // whether the store must drop the histories.
    struct Case {
        const char* name;
        std::function<void()> before, after;
        std::function<void(SystemParameters&)> change;
        bool cleared;
    };
    CBaseObject* far = nullptr;
    CPartObject* lamp = nullptr;
    auto farRectangle = [&] { far = &AddRectangle(10, CRect(500, 300, 600, 360), SIZE{640, 480}); };
    // Deletes whatever was added last to window 10, so it serves the cases with a lamp as well as
    // those with a rectangle.
    auto deleteFar = [&] { delete doc->m_windowObjects[10].RemoveTail(); };
    auto portrait = [](SystemParameters& v) { v.hardware.displayMode = 1; };
    const Case cases[] = {
        {"a rectangle deleted, then portrait", farRectangle, deleteFar, portrait, true},
        {"a rectangle moved inside, then portrait", farRectangle,
         [&] { far->m_rect = CRect(300, 300, 400, 360); }, portrait, true},
        {"a rectangle deleted, then a model of a smaller screen", farRectangle, deleteFar,
         [](SystemParameters& v) { v.plc.modelCode = 9; }, true},
        {"a lamp on device 3 deleted, then the type that swaps 3 and 5",
         [&] {
             lamp = &AddPart(hmi::kBitLamp);
             lamp->m_addrDevice = {3, 0, 0};
         },
         deleteFar, [&](SystemParameters& v) { v.plc.plcTypeIndex = WORD(swapped); }, true},
        {"a flagged lamp deleted, then no auxiliary type",
         [&] {
             doc->m_auxTypeIndex = 3;
             lamp = &AddPart(hmi::kBitLamp);
             lamp->m_addrAux = {1, 0, 0};
         },
         deleteFar, [](SystemParameters& v) { v.aux.typeIndex = -1; }, true},
        {"the task button enabled", farRectangle, deleteFar,
         [](SystemParameters& v) { v.general.taskButton = 1; }, true},
        {"the buzzer and a colour", farRectangle, deleteFar,
         [](SystemParameters& v) {
             v.general.buzzer = 1;
             v.general.cursorColor = 12;
         },
         false},
        {"a type that numbers devices alike",
         [&] {
             lamp = &AddPart(hmi::kBitLamp);
             lamp->m_addrDevice = {3, 0, 0};
         },
         deleteFar, [&](SystemParameters& v) { v.plc.plcTypeIndex = WORD(alike); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new document, so no history or object carries over. `far` and `lamp`
        // point into the old one until `before` sets them again, and g_context must be given the
        // new document as well.
        doc = std::make_unique<CKDDoc>();
        doc->m_modelCode = 0;  // 640 x 480, fitted only when the orientation changes
        doc->m_plcTypeIndex = 0;
        doc->m_plcTypeId = lib.GetPLCId(0);
        doc->m_auxTypeIndex = -1;
        g_context.SetActiveDoc(doc.get(), 10, 0, 0);
        AddRectangle(11, CRect(10, 10, 60, 40), SIZE{300, 200});  // fits the screens below
        c.before();
        // A step is recorded for the current window. Taking 11 first leaves 10 current, the window
        // that `after` changes.
        for (int w : {11, 10}) {
            doc->m_currentWindow = w;
            doc->RecordUndoStep(0);
        }
        // After a deletion the live window 10 has nothing left to rewrite. The store must
        // therefore judge by the changed values, since looking only at the live objects would miss
        // what the snapshot holds.
        c.after();
        SystemParameters v = LoadSystemParameters(*doc);
        c.change(v);
        const StoreOutcome out = StoreSystemParameters(*doc, v);
        EXPECT_EQ(out.undoHistoriesCleared, c.cleared);
        // Window 11 holds nothing that the change moves, yet its history must go or stay together
        // with that of window 10.
        for (int w : {10, 11}) {
            EXPECT_EQ(doc->m_undo.m_undoAvailable[size_t(w)], c.cleared ? 0 : 1) << "window " << w;
            EXPECT_EQ(doc->m_undo.m_undoDepth[size_t(w)], c.cleared ? 0 : 1) << "window " << w;
        }
        // Undo on window 10 gives back the snapshot only where it was kept.
        doc->m_currentWindow = 10;
        const int objects = int(doc->m_windowObjects[10].GetCount());
        doc->Undo(0);
        // A kept step shows itself in one of two ways: the object count changes, or a Redo becomes
        // available, which covers a step that moved an object and left the count alone. With the
        // history cleared, neither may happen.
        EXPECT_EQ(int(doc->m_windowObjects[10].GetCount()) != objects || doc->m_undo.m_redoAvailable[10] != 0,
                  !c.cleared);
    }
    // The fixture destroys the document after this, so g_context must not go on pointing to it.
    g_context.SetActiveDoc(nullptr, 10, 0, 0);
}

TEST_F(SysParamStoreTest, ValuesRoundTripThroughTheirPageForms) {
    // With only two parts, the first fills the first field and the last fills the fourth, with
    // zeros between: 192, 0, 0, 168. The store below writes all four parts out.
    doc->m_localIp = "192.168";
    doc->m_serverIp = "10.1.2.3";
    doc->m_subnetMask = "";
    // Error detection sits in bits 2 and 3, here with the value 2. The mask 0xE3 sets bits 0, 1,
    // 5, 6 and 7, one for each of the five print flags, which is why they add up to 5 below.
    doc->m_printOptions = 0xE3 | (2 << 2);
    // All 32 bits are set, so a detour through a signed or narrower type would show.
    doc->m_password = 0xFFFFFFFF;
    doc->m_securityControl = 2;  // only 1 ticks the box
    doc->m_messageBoardWindow = 20;
    const SystemParameters v = LoadSystemParameters(*doc);
    EXPECT_EQ(v.plc.ip[0], (std::array<int, 4>{192, 0, 0, 168}));
    EXPECT_EQ(v.plc.ip[1], (std::array<int, 4>{10, 1, 2, 3}));
    EXPECT_EQ(v.general.errorDetection, 2);
    EXPECT_EQ(v.general.printSequence + v.general.printTime + v.general.printDate + v.general.extendedTime +
                  v.general.extendedDate,
              5);
    EXPECT_EQ(v.general.password, 0xFFFFFFFFu);
    EXPECT_EQ(v.security.control, 0);
    // The flag is cleared so that the check below proves the store marks the document as modified
    // even when the values were just loaded from it.
    doc->SetModifiedFlag(FALSE);
    const StoreOutcome out = StoreSystemParameters(*doc, v);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(out.modelChanged);
    EXPECT_EQ(doc->m_localIp, "192.0.0.168");
    EXPECT_EQ(doc->m_subnetMask, "0.0.0.0");
    EXPECT_EQ(doc->m_printOptions, 0xE3 | (2 << 2));
    EXPECT_EQ(doc->m_password, 0xFFFFFFFFu);
    // The 2 does not come back. It loads as an unticked box, and an unticked box is stored as 0.
    EXPECT_EQ(doc->m_securityControl, 0);
    EXPECT_EQ(doc->m_messageBoardWindow, 20);
}

TEST_F(SysParamStoreTest, MessageBoardOneToNineBecomesZeroAtOk) {
    // Both ends of the range and its middle. The test above covers a value beyond it, 20, which is
    // stored as it is.
    for (int value : {1, 5, 9}) {
        SystemParameters v = LoadSystemParameters(*doc);
        v.general.messageBoardWindow = value;
        StoreSystemParameters(*doc, v);
        EXPECT_EQ(doc->m_messageBoardWindow, 0) << value;
    }
}

TEST_F(SysParamStoreTest, CompressionWithSixWindowsWarnsAndKeepsTheValues) {
    SystemParameters v = LoadSystemParameters(*doc);
    v.editor.compressObjects = 1;
    v.general.windowCount = 6;
    // The warning only reports and does not stop the store, so both values are in the document
    // afterwards. The limit lies between 5 windows, which pass, and 6.
    EXPECT_TRUE(StoreSystemParameters(*doc, v).compressionWarning);
    EXPECT_EQ(doc->m_compressObject, 1);
    EXPECT_EQ(doc->m_maxWindows, 6);
    v.general.windowCount = 5;
    EXPECT_FALSE(StoreSystemParameters(*doc, v).compressionWarning);
}

TEST_F(SysParamStoreTest, NumberingChangeIsReportedAndMirrored) {
    SystemParameters v = LoadSystemParameters(*doc);
    v.editor.windowNumbering = 1;
    EXPECT_TRUE(StoreSystemParameters(*doc, v).numberingChanged);
    EXPECT_EQ(doc->m_windowNumbering, 1);
    // g_context keeps its own copy of the numbering for showing window numbers. With numbering
    // from 1, window 10 is shown as 1; if the store did not pass the value on, the display would
    // disagree with the document.
    EXPECT_EQ(g_context.WindowNoToString(10), "1");
    // The change is judged against what the document holds, so storing the same value again
    // reports none.
    EXPECT_FALSE(StoreSystemParameters(*doc, v).numberingChanged);
    // Besides checking the other direction, this puts the numbering in the global context back to
    // 10 for later tests.
    v.editor.windowNumbering = 10;
    StoreSystemParameters(*doc, v);
    EXPECT_EQ(g_context.WindowNoToString(10), "10");
}

TEST(SysParamTexts, LinkSpeedEntriesExchangeCodes2And3) {
    // The index is the entry in the list and the value is the stored code: entry 2 stands for code
    // 3 and entry 3 for code 2. The exchange is its own inverse, and the loop checks both
    // directions.
    const WORD codes[] = {0, 1, 3, 2, 4};
    for (int entry = 0; entry < 5; ++entry) {
        EXPECT_EQ(LinkSpeedCodeOfEntry(entry, 5), codes[entry]);
        EXPECT_EQ(EntryOfLinkSpeedCode(codes[entry], 5), entry);
    }
    // The second argument is the number of entries in the list. A list of two has a mapping of its
    // own, with entry 0 as code 2 and entry 1 as code 4.
    EXPECT_EQ(LinkSpeedCodeOfEntry(0, 2), 2);
    EXPECT_EQ(LinkSpeedCodeOfEntry(1, 2), 4);
    EXPECT_EQ(EntryOfLinkSpeedCode(4, 2), 1);
}

}  // namespace
