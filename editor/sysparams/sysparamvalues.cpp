/*
 * Carries the system parameters between a project document and a plain record with one part per
 * sheet page. Loading only copies, unpacking the IP texts and the print bits on the way. Storing
 * writes the record back and also applies what the new values imply: it fits windows, exchanges
 * device numbers, creates the task bar window and clears auxiliary flags. Several of these steps
 * compare the record with what the document still holds, so they have to run before the matching
 * member is overwritten. The shared editor context supplies the zoom and the PLC type library and
 * is brought up to date as well.
 */
#include "editor/sysparams/sysparamvalues.h"

#include <algorithm>
#include <cstdio>

#include "editor/document/kddoc.h"
#include "editor/libraries/plcdefault.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/baseobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"

namespace hmi::sysparams {

int g_useBitmapFont = 0;

const char* const kCompressionWarning =
    "Object compression requires more memory.  Please set the Number of Windows to a value less than 6.  See the "
    "General tab on the System Parameters dialog";

namespace {

// FitWindowsToScreen skips this window, so the size given to it at creation is not touched by the
// fitting.
constexpr int kTaskBarWindow = 2;
// These two are PLC ids as PlcIdOf returns them, not positions in the type list. Moving a project
// from one to the other exchanges device numbers 3 and 5 in its parts.
constexpr WORD kModbusRtuId = 4;
constexpr WORD kSwappedDeviceId = 10009;

// Print option bits; bits 2-3 hold the error-detection choice.
constexpr WORD kPrintSequence = 0x01;
constexpr WORD kPrintTime = 0x02;
constexpr WORD kPrintExtendedTime = 0x20;
constexpr WORD kPrintDate = 0x40;
constexpr WORD kPrintExtendedDate = 0x80;

// Borrowed, not owned: nothing here frees the table, so one passed to SetCommDefaultsTable has to
// stay alive as long as look-ups may run.
const CPLCDefault* s_commDefaults = &g_plcDefaults;

// Every part (type code above 10) of every window; a visit that changed the
// part says so. True when a visit changed a part.
template <class Visit>
bool ForEachPart(CKDDoc& doc, Visit visit) {
    // Collects the result without ending the loops, because the visit has to reach every part even
    // after the first one reported a change.
    bool changed = false;
    for (int w = 0; w < CKDDoc::kWindows; ++w) {
        CObList& list = doc.m_windowObjects[size_t(w)];
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(list.GetNext(pos));
            if (object->m_type <= kFirstPartType) continue;
            // The type code alone does not prove the class, so the cast is checked and an object
            // that is not a CPartObject is passed over.
            if (auto* part = dynamic_cast<CPartObject*>(object); part && visit(*part)) changed = true;
        }
    }
    return changed;
}

bool HasObjectOfType(const CKDDoc& doc, int w, BYTE type) {
    const CObList& list = doc.m_windowObjects[size_t(w)];
    for (POSITION pos = list.GetHeadPosition(); pos;)
        if (static_cast<const CBaseObject*>(list.GetNext(pos))->m_type == type) return true;
    return false;
}

// Window 2 with its window attribute object and its screen attribute object
// when the task button is on. True when objects were added.
bool EnsureTaskBarWindow(CKDDoc& doc) {
    // The window and its screen attribute object are checked separately. A window 2 that already
    // exists but lacks the screen attribute object gets only that object, and a second call finds
    // both and adds nothing.
    bool added = false;
    if (!doc.WindowExists(kTaskBarWindow)) {
        doc.SetWindowExists(kTaskBarWindow, 1);
        doc.SetWindowName(kTaskBarWindow, "Task Bar");
        // Reads the model from the document, so the caller must have stored the new model code
        // before the window is created.
        if (doc.m_modelCode <= 2)
            doc.SetWindowSize(kTaskBarWindow, 100, 30);
        else
            doc.SetWindowSize(kTaskBarWindow, 70, 20);
        // The window's list keeps the bare pointer, so the object must live on the heap and must
        // not be deleted here after AddTail.
        auto* attributes = new CPartObject;
        attributes->m_type = kWindowAttribute;
        attributes->m_style = 4;  // frame width code 4: 8 pixels
        attributes->m_penColor = 127;
        attributes->m_filled = 1;
        attributes->m_fillPattern = 1;
        attributes->m_fillColor = 128;
        attributes->m_backColor = 211;
        doc.m_windowObjects[kTaskBarWindow].AddTail(attributes);
        added = true;
    }
    // A window created just above still has to be reported when the screen attribute object is
    // already in its list, hence the return of the flag rather than false.
    if (HasObjectOfType(doc, kTaskBarWindow, kScreenAttributes)) return added;
    auto* screen = new CPartObject;
    screen->m_type = kScreenAttributes;
    screen->m_style = 0;  // "Window Attribute"
    screen->m_stateCount = 1;
    screen->m_bitmapLib = 100;
    screen->m_bitmapNo = 0;
    screen->m_shapeLib = 100;
    screen->m_shapeNo = 0;
    screen->SetStateText("", g_context.m_currentFontSize, 0, g_context.m_currentLanguage, RECT{0, 0, 640, 480}, TRUE);
    screen->m_textColor[0] = 211;
    doc.m_windowObjects[kTaskBarWindow].AddTail(screen);
    return true;
}

// Without a type library no index can be translated, and the result is kNoPlcId whatever the
// index.
WORD PlcIdOf(WORD index) {
    return g_context.m_plcTypeLib ? g_context.m_plcTypeLib->GetPLCId(index) : CPLCTypeLIB::kNoPlcId;
}

// Moves r up (or left) by what sticks out past `limit`; pinned to 0..limit-1
// when it does not fit.
void PullInside(LONG& low, LONG& high, LONG limit) {
    // The high edge is inclusive, so limit - 1 is the last position inside. With a limit of 240,
    // 200..250 has an overhang of 11 and becomes 189..239, while 5..250 would start at -6 and is
    // pinned to 0..239. Only the high side is tested: a negative low edge stays as it is when the
    // high edge lies inside.
    if (high < limit) return;
    const LONG overhang = high - limit + 1;
    if (low - overhang < 0) {
        low = 0;
        high = limit - 1;
    } else {
        low -= overhang;
        high -= overhang;
    }
}

}  // namespace

// When there is no table, out is left untouched, so a caller that passes a fresh CommDefaults
// keeps all six parameters enabled.
bool LookUpCommDefaults(WORD plcId, CommDefaults& out) {
    const CPLCDefault* table = s_commDefaults;
    if (!table) return false;
    // One record number indexes all the parallel columns of the table, so the values read below
    // belong to the same PLC type.
    const size_t r = size_t(table->FindRecord(plcId));
    out.port = table->m_port[r];
    out.baud = table->m_baud[r];
    out.dataBits = table->m_dataBits[r];
    out.parity = table->m_parity[r];
    out.stopBits = table->m_stopBits[r];
    out.hmiStation = table->m_hmiStation[r];
    out.plcStation = table->m_plcStation[r];
    for (size_t i = 0; i < out.paramEnabled.size(); ++i) out.paramEnabled[i] = table->m_paramEnabled[r][i] != 0;
    return true;
}

void SetCommDefaultsTable(const CPLCDefault* table) { s_commDefaults = table; }

// Cuts the text at the first three dots and takes what remains as the fourth number. "10.5" gives
// 10, 0, 0, 5: once no dot is found the middle parts stay empty and the rest is kept for the last
// one. In "1.2.3.4.5" the last part is "4.5", which reads 4.
std::array<int, 4> SplitIpAddress(const CString& text) {
    std::array<int, 4> parts{};
    CString rest = text;
    for (int i = 0; i < 4; ++i) {
        CString part;
        if (i == 3) {
            part = rest;
        } else {
            const int dot = rest.Find('.');
            if (dot >= 0) {
                part = rest.Left(dot);
                rest = rest.Mid(dot + 1);
            }
        }
        // Leading digits only, as a decimal number; an empty part reads 0.
        long value = 0;
        // The bound on value stops the loop once six digits are reached, so the result is at most
        // 999999 and cannot overflow. It is no check for 255: "300" comes out as 300.
        for (int k = 0; k < part.GetLength() && part[k] >= '0' && part[k] <= '9' && value < 100000; ++k)
            value = value * 10 + (part[k] - '0');
        parts[size_t(i)] = int(value);
    }
    return parts;
}

CString JoinIpAddress(const std::array<int, 4>& parts) {
    CString text;
    text.Format("%d.%d.%d.%d", parts[0], parts[1], parts[2], parts[3]);
    return text;
}

// In the longer list entry 2 gives code 3 and entry 3 gives code 2, while other entries equal
// their code. In a list of two, entry 0 gives code 2 and entry 1 gives code 4.
WORD LinkSpeedCodeOfEntry(int entry, int entries) {
    if (entries <= 2) return entry == 0 ? 2 : 4;
    if (entry == 2) return 3;
    if (entry == 3) return 2;
    return WORD(entry);
}

// Reverses LinkSpeedCodeOfEntry for the same list length. In a list of two, any code but 4 shows
// as entry 0, so a code 3 shown there would turn into 2 when the entry is read back.
int EntryOfLinkSpeedCode(WORD code, int entries) {
    if (entries <= 2) return code == 4 ? 1 : 0;
    if (code == 2) return 3;
    if (code == 3) return 2;
    return int(code);
}

SIZE FittingScreenOf(WORD modelCode) {
    switch (modelCode) {
        case 3: case 4: case 5: return SIZE{320, 240};
        case 6: return SIZE{320, 234};
        case 9: return SIZE{480, 272};
        default: return SIZE{640, 480};
    }
}

// Only display mode 1 swaps the sides; any other value counts as landscape. Model 6 is 320 by 234
// in landscape and 234 by 320 in portrait.
SIZE ScreenOf(WORD modelCode, WORD displayMode) {
    SIZE screen = FittingScreenOf(modelCode);
    if (displayMode == 1) std::swap(screen.cx, screen.cy);
    return screen;
}

bool FitWindowsToScreen(CKDDoc& doc, WORD modelCode, WORD displayMode, bool keepObjects) {
    const SIZE screen = ScreenOf(modelCode, displayMode);
    // Object rectangles are read in zoomed coordinates, so the screen limits are scaled alike. The
    // lower bound of 1 keeps a zoom of 0 from shrinking the screen to nothing.
    const int zoom = std::max(1, g_context.m_zoom);
    const LONG width = screen.cx * zoom, height = screen.cy * zoom;
    const RECT area{0, 0, width, height};
    bool changed = false;
    for (int w = 0; w < CKDDoc::kWindows; ++w) {
        if (w == 0 || w == 1 || w == 2 || w == 5) continue;
        CObList& objects = doc.m_windowObjects[size_t(w)];
        if (!doc.WindowExists(w) || objects.IsEmpty()) continue;
        if (!keepObjects) {
            for (POSITION pos = objects.GetHeadPosition(); pos;) {
                auto* object = static_cast<CBaseObject*>(objects.GetNext(pos));
                CRect r = object->GetZoomedRect();
                // Edges are positions counted from 0, so an object whose right edge equals the
                // width already sticks out by one. The window sizes further down are extents and
                // may equal the width.
                if (r.bottom < height && r.right < width) continue;
                PullInside(r.top, r.bottom, height);
                PullInside(r.left, r.right, width);
                RECT inside = r;
                object->SetObjectRect(inside, area, 0);
                changed = true;
            }
        }
        // Runs for kept objects too, so a window can shrink while its objects stay where they are.
        // At most one of the three branches applies to a window: the growth from 234 to 240 is
        // considered only when neither side was too large.
        const SIZE size = doc.GetWindowSize(w);
        if (size.cx > width || size.cy > height) {
            doc.SetWindowSize(w, std::min<LONG>(size.cx, width), std::min<LONG>(size.cy, height));
            changed = true;
        } else if (displayMode == 1 && size.cx == 234 && width == 240) {
            doc.SetWindowSize(w, 240, size.cy);
            changed = true;
        } else if (displayMode != 1 && size.cy == 234 && height == 240) {
            doc.SetWindowSize(w, size.cx, 240);
            changed = true;
        }
    }
    return changed;
}

SystemParameters LoadSystemParameters(const CKDDoc& doc) {
    SystemParameters v;
    PlcValues& plc = v.plc;
    plc.plcTypeIndex = WORD(doc.m_plcTypeIndex);
    plc.modelCode = doc.m_modelCode;
    plc.port = doc.m_plcPort;
    plc.baud = doc.m_plcBaud;
    plc.dataBits = doc.m_plcDataBits;
    plc.parity = doc.m_plcParity;
    plc.stopBits = doc.m_plcStopBits;
    plc.hmiStation = doc.m_hmiStation;
    plc.plcStation = doc.m_plcStation;
    plc.multipleHmi = doc.m_multipleHmi;
    plc.linkSpeed = doc.m_hmiLinkSpeed;
    plc.connectInterface = doc.m_hmiLinkInterface;
    plc.timeout = doc.m_plcTimeout;
    plc.blockPack = doc.m_plcBlockPack;
    // Shows the stored word as a signed number, so 65535 appears as -1. Storing casts it back to
    // WORD and gets the same 65535.
    for (size_t i = 0; i < plc.params.size(); ++i) plc.params[i] = short(doc.m_plcParams[i]);
    // The order of this list fixes which entry of plc.ip belongs to which address.
    // StoreSystemParameters has the same list, and the two must stay in step.
    const CString* addresses[kIpAddresses] = {&doc.m_localIp, &doc.m_serverIp, &doc.m_subnetMask, &doc.m_defaultRoute};
    for (size_t i = 0; i < kIpAddresses; ++i) plc.ip[i] = SplitIpAddress(*addresses[i]);

    GeneralValues& g = v.general;
    g.taskButton = doc.m_taskButton;
    g.position = doc.m_taskButtonPosition;
    g.backColor = doc.m_taskButtonColor;
    g.textAlign = doc.m_taskButtonText;
    g.windowCount = doc.m_maxWindows;
    g.pixelsPerScroll = doc.m_alarmBarPixels;
    g.scrollSpeed = doc.m_alarmBarSpeed;
    g.startupWindow = doc.m_startupWindow;
    g.backlightSaver = doc.m_backlightSaver;
    g.cursorColor = doc.m_cursorColor;
    g.buzzer = doc.m_buzzer;
    g.popupWindow = doc.m_commonWindowPopup;
    g.commonWindowAttr = doc.m_commonWindowLayer;
    g.extraEvents = doc.m_extraEvents;
    g.rtcSource = doc.m_rtcSource;
    g.printer = doc.m_printer;
    const WORD print = doc.m_printOptions;
    g.printSequence = (print & kPrintSequence) != 0;
    g.printTime = (print & kPrintTime) != 0;
    g.extendedTime = (print & kPrintExtendedTime) != 0;
    g.printDate = (print & kPrintDate) != 0;
    g.extendedDate = (print & kPrintExtendedDate) != 0;
    // Undoes the packing done when storing. Print options of 0x0A give 2 here, from bit 3, and
    // printTime from bit 1.
    g.errorDetection = WORD((print >> 2) & 3);
    g.messageBoardWindow = doc.m_messageBoardWindow;
    g.password = UINT(doc.m_password);

    IndicatorValues& ind = v.indicator;
    ind.touchIndicator = doc.m_touchIndicator;
    ind.touchNonConfiguredColor = doc.m_touchNonConfiguredColor;
    ind.touchActiveColor = doc.m_touchActiveColor;
    ind.touchInactiveColor = doc.m_touchInactiveColor;
    ind.touchFrameColor = doc.m_touchFrameColor;
    ind.cpuIndicator = doc.m_cpuIndicator;
    ind.cpuIndicatorColor = doc.m_cpuIndicatorColor;
    ind.alarmIndicator = doc.m_alarmIndicator;
    ind.alarmIndicatorColor = doc.m_alarmIndicatorColor;

    // Only the value 1 counts as on. Any other value loads as 0 and is written back as 0.
    v.security.control = doc.m_securityControl == 1;
    for (size_t i = 0; i < v.security.passwords.size(); ++i) v.security.passwords[i] = UINT(doc.m_securityPasswords[i]);

    EditorValues& e = v.editor;
    e.windowNumbering = doc.m_windowNumbering;
    e.compressObjects = doc.m_compressObject;
    e.compilerLevel = doc.m_compilerLevel;
    e.partLayout = doc.m_partLayout;
    e.addressMode = doc.m_addressMode;
    e.useBitmapFont = g_useBitmapFont;

    HardwareValues& h = v.hardware;
    h.tftPcd = doc.m_tftPcd;
    h.displayMode = doc.m_portrait;
    h.eventLogDatabase = doc.m_eventLogDatabase;
    h.databaseStart = int(doc.m_databaseStart);
    h.recipeSystemParameter = doc.m_databaseSysParam;

    AuxValues& a = v.aux;
    a.typeIndex = doc.m_auxTypeIndex;
    // The first eight slots of m_auxParams are the link settings in this fixed order, and the six
    // driver parameters follow in slots 8 to 13. The link array in StoreSystemParameters must use
    // the same order.
    a.port = doc.m_auxParams[0];
    a.baud = doc.m_auxParams[1];
    a.dataBits = doc.m_auxParams[2];
    a.parity = doc.m_auxParams[3];
    a.stopBits = doc.m_auxParams[4];
    a.station = doc.m_auxParams[5];
    a.timeout = doc.m_auxParams[6];
    a.blockPack = doc.m_auxParams[7];
    for (size_t i = 0; i < a.params.size(); ++i) a.params[i] = doc.m_auxParams[8 + i];
    return v;
}

StoreOutcome StoreSystemParameters(CKDDoc& doc, const SystemParameters& v) {
    StoreOutcome out;
    const PlcValues& plc = v.plc;
    const WORD model = plc.modelCode;
    const WORD display = WORD(v.hardware.displayMode);

    // Whether the objects, or what they are measured against, changed: then
    // the undo snapshots of every window, open or not, hold objects of before
    // (outside a window's new size or the new screen, on devices of the
    // former numbering, without the task bar's objects or with auxiliary
    // flags), and no Undo or Redo may bring them back.
    bool objectsRewritten = false;

    // Screen fitting, on every OK for the small models.
    const bool moveObjects = model == 6 || model == 9 || display != doc.m_portrait;
    // Models 6 and 9, and any model whose orientation changes, have their objects moved inside.
    // Models 3 to 5 in an unchanged orientation only have window sizes adjusted. For the other
    // models in an unchanged orientation both flags are false, and neither the windows nor the
    // zoom are touched.
    const bool keepObjects = !moveObjects && model >= 3 && model <= 5;
    if (moveObjects || keepObjects) {
        // Must precede the fitting, which scales the screen by this zoom but compares it with the
        // window sizes as the document holds them. At zoom 1 the limits are the real screen size.
        g_context.m_zoom = 1;
        out.zoomReset = true;
        out.windowsChanged = FitWindowsToScreen(doc, model, display, keepObjects);
    }
    // A window emptied before the sheet is not fitted, but its snapshots
    // were drawn for the former screen.
    const SIZE oldScreen = ScreenOf(doc.m_modelCode, doc.m_portrait), newScreen = ScreenOf(model, display);
    // The document still holds the former model and orientation here, which makes the comparison
    // possible. Going from model 3 to model 6 changes the height from 240 to 234 and counts even
    // when no window had to be altered.
    if (out.windowsChanged || oldScreen.cx != newScreen.cx || oldScreen.cy != newScreen.cy) objectsRewritten = true;

    // The PLC type; the two types that number the same devices apart.
    const WORD oldId = doc.m_plcTypeId;
    // The former id was saved just above because the next two lines overwrite the index and the id
    // together. The id is derived from the index, so the two must be changed as a pair.
    doc.m_plcTypeIndex = SHORT(plc.plcTypeIndex);
    doc.m_plcTypeId = PlcIdOf(plc.plcTypeIndex);
    // The exchange runs only on crossing between the two ids. Storing again with the same type
    // must not run it, since a second exchange would put the old numbers back.
    if ((oldId == kSwappedDeviceId && doc.m_plcTypeId == kModbusRtuId) ||
        (oldId == kModbusRtuId && doc.m_plcTypeId == kSwappedDeviceId)) {
        ForEachPart(doc, [](CPartObject& part) {
            bool swapped = false;
            for (BYTE& device : part.m_addrDevice) {
                if (device != 3 && device != 5) continue;
                // Picks the new number from the old one in a single step. Replacing 3 by 5 and
                // then 5 by 3 one after the other would turn all of them into 3.
                device = device == 3 ? 5 : 3;
                swapped = true;
            }
            return swapped;
        });
        // Even with no part on 3 or 5 left: a snapshot may hold one.
        objectsRewritten = true;
    }
    // A type that came from a driver package runs with that package's driver.
    const CPLCTypeLIB* lib = g_context.m_plcTypeLib;
    // Worked out again on every store, so choosing a type without a driver file name resets the
    // flag. It is also 0 when there is no type library.
    doc.m_externalDriver = lib && !lib->GetSlotDriverFileName(plc.plcTypeIndex).IsEmpty() ? 1 : 0;

    // Has to be compared before the next line overwrites the document's model code.
    out.modelChanged = model != doc.m_modelCode;
    doc.m_modelCode = model;
    g_context.m_currentModelCode = model;
    g_context.BuildPalette(model);

    doc.m_plcBlockPack = plc.blockPack;
    doc.m_plcPort = plc.port;
    doc.m_plcBaud = plc.baud;
    doc.m_plcDataBits = plc.dataBits;
    doc.m_plcParity = plc.parity;
    doc.m_plcStopBits = plc.stopBits;
    doc.m_hmiStation = plc.hmiStation;
    doc.m_plcStation = plc.plcStation;
    doc.m_multipleHmi = plc.multipleHmi;
    doc.m_hmiLinkSpeed = plc.linkSpeed;
    doc.m_hmiLinkInterface = plc.connectInterface;
    CString* addresses[kIpAddresses] = {&doc.m_localIp, &doc.m_serverIp, &doc.m_subnetMask, &doc.m_defaultRoute};
    for (size_t i = 0; i < kIpAddresses; ++i) *addresses[i] = JoinIpAddress(plc.ip[i]);
    doc.m_plcTimeout = plc.timeout;

    const GeneralValues& g = v.general;
    doc.m_taskButton = g.taskButton;
    doc.m_taskButtonPosition = g.position;
    doc.m_taskButtonColor = g.backColor;
    doc.m_taskButtonText = g.textAlign;
    doc.m_maxWindows = g.windowCount;
    doc.m_password = DWORD(g.password);
    // Relies on the model code stored above, which decides the size of a new bar. Switching the
    // button off does not remove an existing window 2.
    if (doc.m_taskButton != 0 && EnsureTaskBarWindow(doc)) objectsRewritten = true;
    doc.m_alarmBarPixels = g.pixelsPerScroll;
    doc.m_alarmBarSpeed = g.scrollSpeed;
    doc.m_startupWindow = g.startupWindow;
    doc.m_backlightSaver = g.backlightSaver;
    doc.m_cursorColor = g.cursorColor;
    doc.m_buzzer = g.buzzer;
    doc.m_commonWindowPopup = g.popupWindow;
    doc.m_commonWindowLayer = g.commonWindowAttr;
    doc.m_extraEvents = WORD(g.extraEvents);
    doc.m_rtcSource = g.rtcSource;
    doc.m_printer = g.printer;
    // Built from zero rather than from the old word, so a bit that none of the fields stands for,
    // such as 0x10, does not survive a store.
    WORD print = 0;
    if (g.printSequence) print |= kPrintSequence;
    if (g.printTime) print |= kPrintTime;
    if (g.extendedTime) print |= kPrintExtendedTime;
    if (g.printDate) print |= kPrintDate;
    if (g.extendedDate) print |= kPrintExtendedDate;
    // The mask keeps the choice within its two bits, and the addition acts like an OR because bits
    // 2 and 3 are still clear. A choice of 2 adds 8, and a value of 5 would be cut to 1 and add 4.
    print = WORD(print + (g.errorDetection & 3) * 4);
    doc.m_printOptions = print;
    // The message board takes window 0 or a user window: what the edit makes
    // of 1..9 when it loses the focus holds for a value stored directly too.
    doc.m_messageBoardWindow = WORD(MessageBoardWindowOf(g.messageBoardWindow));

    const IndicatorValues& ind = v.indicator;
    doc.m_touchIndicator = ind.touchIndicator;
    doc.m_touchNonConfiguredColor = ind.touchNonConfiguredColor;
    doc.m_touchActiveColor = ind.touchActiveColor;
    doc.m_touchInactiveColor = ind.touchInactiveColor;
    doc.m_touchFrameColor = ind.touchFrameColor;
    doc.m_cpuIndicator = ind.cpuIndicator;
    doc.m_cpuIndicatorColor = ind.cpuIndicatorColor;
    doc.m_alarmIndicator = ind.alarmIndicator;
    doc.m_alarmIndicatorColor = ind.alarmIndicatorColor;

    const EditorValues& e = v.editor;
    // The context's last numbering and the outcome flag follow only a real change, so an OK with
    // the same numbering does not ask for the tree texts to be rewritten.
    if (WORD(e.windowNumbering) != doc.m_windowNumbering) {
        doc.m_windowNumbering = WORD(e.windowNumbering);
        g_context.m_lastWindowNumbering = doc.m_windowNumbering;
        out.numberingChanged = true;
    }
    doc.m_compressObject = WORD(e.compressObjects);
    // The compiler level, part layout and address mode start at -1 in a fresh record, and the
    // casts turn that into 65535. A record should therefore be filled by LoadSystemParameters
    // before single values are changed and stored.
    doc.m_compilerLevel = WORD(e.compilerLevel);
    doc.m_partLayout = WORD(e.partLayout);
    doc.m_addressMode = WORD(e.addressMode);
    // The record's own useBitmapFont is not read here; the flag becomes 0 whatever the record
    // says.
    g_useBitmapFont = 0;

    const HardwareValues& h = v.hardware;
    doc.m_tftPcd = WORD(h.tftPcd);
    // Overwritten only now, because the fitting and the screen comparison above needed the former
    // orientation.
    doc.m_portrait = WORD(h.displayMode);
    doc.m_eventLogDatabase = WORD(h.eventLogDatabase);
    doc.m_databaseStart = DWORD(h.databaseStart);
    doc.m_databaseSysParam = WORD(h.recipeSystemParameter);

    for (size_t i = 0; i < plc.params.size(); ++i) doc.m_plcParams[i] = WORD(plc.params[i]);

    doc.m_securityControl = v.security.control ? 1 : 0;
    for (size_t i = 0; i < v.security.passwords.size(); ++i) doc.m_securityPasswords[i] = DWORD(v.security.passwords[i]);

    // Only reported to the caller: the combination of compression and six windows is stored all
    // the same.
    out.compressionWarning = doc.m_compressObject == 1 && doc.m_maxWindows == 6;

    const AuxValues& a = v.aux;
    // Read before the next line replaces the type, as it tells whether an auxiliary type is being
    // left.
    const bool hadAux = doc.m_auxTypeIndex != -1;
    doc.m_auxTypeIndex = a.typeIndex;
    if (a.typeIndex == -1) {
        const bool cleared = ForEachPart(doc, [](CPartObject& part) {
            // The flags have to be examined before they are cleared, otherwise no part could
            // report a change.
            const bool flagged = std::any_of(part.m_addrAux.begin(), part.m_addrAux.end(), [](BYTE f) { return f; });
            part.m_addrAux.fill(0);
            return flagged;
        });
        // Leaving an auxiliary type: a snapshot may hold a flagged address.
        if (cleared || hadAux) objectsRewritten = true;
    }
    // Laid out like slots 0 to 7 of m_auxParams. The link settings are stored even when the type
    // is -1.
    const WORD link[] = {a.port, a.baud, a.dataBits, a.parity, a.stopBits, a.station, a.timeout, a.blockPack};
    std::copy(std::begin(link), std::end(link), doc.m_auxParams.begin());
    for (size_t i = 0; i < a.params.size(); ++i) doc.m_auxParams[8 + i] = WORD(a.params[i]);

    doc.SetModifiedFlag(TRUE);
    // The histories of all 2000 windows start over; an OK that changed only
    // values no object holds (texts, colours, link settings, another PLC
    // type that numbers devices alike) keeps them.
    if (objectsRewritten) {
        // Placed after the last step that can set the flag, so one call covers screen, device,
        // task bar and auxiliary changes together.
        doc.ClearUndoSlot(-1);
        out.undoHistoriesCleared = true;
    }

    // The editor's mirrors of the project: window numbering, model and
    // orientation for the texts and pictures, and the settings the address
    // texts are checked against.
    if (g_context.GetActiveDoc() == &doc)
        g_context.SetActiveDoc(&doc, doc.m_windowNumbering, doc.m_modelCode, doc.m_portrait);
    // Comes last because it hands over address mode, station, compiler level and both type indexes
    // from the document, which must already hold the new values.
    if (CPLCTypeLIB* types = g_context.m_plcTypeLib)
        types->SetActiveProject({doc.m_addressMode, doc.m_plcStation, doc.m_compilerLevel, doc.m_plcTypeIndex,
                                 doc.m_auxTypeIndex});
    return out;
}

}  // namespace hmi::sysparams
