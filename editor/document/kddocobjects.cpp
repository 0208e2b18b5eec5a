// Selection, window look, group numbers and ids; adding and deleting objects.
#include <algorithm>
#include <vector>

#include "editor/document/kddoc.h"
#include "editor/document/windowitems.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/drawobject.h"
#include "editor/model/editorcontext.h"
#include "editor/model/messagereport.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objectcopy.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"

using namespace hmi;

namespace {

// Keeps each window's objects in a list, with one remembered selection per window, and creates,
// numbers and deletes the objects in them. A new object is copied from a shared template, placed,
// given an id, appended to its window's list and made that window's selection. The lists own the
// objects; the selection entries only point at them, so deletion clears an entry that names the
// deleted object. The edits made through the tool and the selection record an undo step before
// they touch a list.
constexpr int kGroupNumbers = 256;
constexpr int kNoGroupsLeftMessage = -10;
constexpr int kWarningBox = 48;

bool IsWindowNumber(int w) { return w >= 0 && w < CKDDoc::kWindows; }

bool IsTool(BYTE type) { return (type >= kLine && type <= kScale) || (type >= kText && type <= kXYPlot); }

// The list objects live in fixed windows, whichever window is on screen.
int TargetWindow(BYTE tool, int current) {
    switch (tool) {
    case kAlarmScan:
    case kPlcControl:
    case kEventLog:
        return 0;
    case kDataTransfer:
        return 1;
    case kScreenAttributes:
        return 2;
    case kSystemMessage:
        return 5;
    default:
        return current;
    }
}

// Frame width in pixels of a window attribute's frame code.
WORD FrameWidthOf(WORD code) {
    if (code == 1 || code == 2) return 4;
    if (code >= 3 && code <= 8) return WORD(2 * code);
    return 0;
}

}  // namespace

// Held at 1 or more, so a zoom of zero or less cannot collapse or flip the areas multiplied by it.
int CKDDoc::Zoom() { return std::max(1, g_context.m_zoom); }

CBaseObject* CKDDoc::CurrentSelection() {
    if (!HasCurrentWindow()) return nullptr;
    // The remembered pointer is looked up in the list before it is handed out, so an entry whose
    // object has left the window gives null. Find compares pointers only and does not read the
    // object.
    CBaseObject* selected = m_selectedObjects[m_currentWindow];
    return selected && CurrentObjects().Find(selected) ? selected : nullptr;
}

// In screen pixels: a 320 by 240 window at zoom 2 gives 640 by 480. Without a current window the
// area is empty.
RECT CKDDoc::WindowArea() const {
    const int zoom = Zoom();
    const SIZE size = HasCurrentWindow() ? m_windowSizes[m_currentWindow] : SIZE{0, 0};
    return RECT{0, 0, size.cx * zoom, size.cy * zoom};
}

// Also makes w the current window, which later calls then work on. A number out of range leaves
// the current window as it was.
CBaseObject* CKDDoc::GetSelectedObject(int w) {
    if (!IsWindowNumber(w)) return nullptr;
    m_currentWindow = w;
    return CurrentSelection();
}

void CKDDoc::GetWindowFrameStyle(WORD& frameWidth, int& filled, BYTE& pattern, WORD& frameColor, WORD& backColor,
                                 WORD& patternColor) {
    // These values stand when there is no current window or it holds no window attribute object.
    // An unfilled attribute replaces only the frame width and colour.
    frameWidth = 4;
    filled = 0;
    pattern = 0;
    frameColor = 134;
    backColor = 128;
    patternColor = 211;
    if (!HasCurrentWindow()) return;
    for (POSITION pos = CurrentObjects().GetHeadPosition(); pos;) {
        auto* object = static_cast<CBaseObject*>(CurrentObjects().GetNext(pos));
        if (object->m_type != kWindowAttribute) continue;
        frameWidth = FrameWidthOf(static_cast<CPartObject*>(object)->m_style);
        frameColor = object->m_penColor;
        if (object->m_filled) {
            filled = 1;
            pattern = object->m_fillPattern;
            backColor = object->m_fillColor;
            patternColor = object->m_backColor;
        }
        return;
    }
}

int CKDDoc::GetFreeGroupNo() { return GetFreeGroupNo(m_currentWindow); }

// Gives the lowest number no grouped object of the window uses: with 0, 1 and 3 taken it returns
// 2. When all 256 are taken it reports that and returns -1, which callers must check for.
int CKDDoc::GetFreeGroupNo(int w) {
    std::vector<bool> used(kGroupNumbers, false);
    if (IsWindowNumber(w)) {
        for (POSITION pos = m_windowObjects[w].GetHeadPosition(); pos;) {
            const auto* object = static_cast<const CBaseObject*>(m_windowObjects[w].GetNext(pos));
            if (object->m_grouped && object->m_groupNo < kGroupNumbers) used[object->m_groupNo] = true;
        }
    }
    for (int g = 0; g < kGroupNumbers; ++g)
        if (!used[g]) return g;
    ReportMessage(kNoGroupsLeftMessage, kWarningBox, CString());
    return -1;
}

BOOL CKDDoc::IsGroupPinned(int g) {
    if (!HasCurrentWindow()) return FALSE;
    for (POSITION pos = CurrentObjects().GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(CurrentObjects().GetNext(pos));
        if (object->m_pinned && object->m_groupNo == DWORD(g)) return TRUE;
    }
    return FALSE;
}

void CKDDoc::AssignObjectId(CBaseObject* object, int w) {
    if (object && IsWindowNumber(w)) object->m_objectId = FreeObjectId(object->m_type, m_windowObjects[w]);
}

void CKDDoc::AddNewObject(int left, int top, int right, int bottom, BYTE direction) {
    const BYTE tool = m_currentTool;
    if (!IsTool(tool) || !HasCurrentWindow()) return;
    const int target = TargetWindow(tool, m_currentWindow);
    // The step belongs to the window that changes, which for the list
    // objects is not the one on screen.
    m_undo.Record(UndoWindow(target), 0);

    const bool part = tool >= kFirstPartType;
    CBaseObject* object = part ? static_cast<CBaseObject*>(new CPartObject) : new CDrawObject;
    const bool figure = tool == kPolygon || tool == kAnimation;
    if (figure) {
        // Pending points are in unzoomed window units and the rectangle is in screen pixels, hence
        // the factor: at zoom 2 the point (30, 10) stretches the rectangle to take in (60, 20).
        const int zoom = Zoom();
        for (POSITION pos = m_pendingPoints.GetHeadPosition(); pos;) {
            const auto* point = static_cast<const CPointObject*>(m_pendingPoints.GetNext(pos));
            left = std::min<int>(left, point->x * zoom);
            top = std::min<int>(top, point->y * zoom);
            right = std::max<int>(right, point->x * zoom);
            bottom = std::max<int>(bottom, point->y * zoom);
        }
    }
    if (part) {
        CPartObject defaults;
        CPartObject& source = g_context.m_partTemplate ? *g_context.m_partTemplate : defaults;
        // The source is the shared template itself when there is one, so the type set here stays
        // in it after this call.
        source.m_type = tool;
        object->CopyFrom(source);
        if (tool == kAnimation) {
            object->m_stateCount = 1;
            static_cast<CPartObject*>(object)->m_addrWords[0] = 2;
        }
    } else {
        CBaseObject defaults;
        CBaseObject& source = g_context.m_drawTemplate ? *g_context.m_drawTemplate : defaults;
        if (tool == kScale) {
            source.m_filled = 0;
            source.m_penWidth = 1;
            source.m_penStyle = 0;
            // A byte: a scale wider than 1020 screen pixels keeps the longest tick.
            source.m_scaleTickLength = BYTE(std::min(std::abs(right - left) / 4, 255));
        }
        source.m_type = tool;
        object->CopyFrom(source);
    }
    // The template's rectangle is that of the object made before; placing
    // the copy would move a path along from there. The figure's path goes in
    // after, where it was pressed, and the rectangle already bounds it.
    object->DeletePoints();
    object->PlaceNew(left, top, right, bottom, direction);
    if (figure) {
        for (POSITION pos = m_pendingPoints.GetHeadPosition(); pos;) {
            // Each point is copied unzoomed into a new object, so the figure does not share points
            // with the pending list.
            const auto* point = static_cast<const CPointObject*>(m_pendingPoints.GetNext(pos));
            object->m_points.AddTail(new CPointObject(point->x, point->y));
        }
    }
    if (tool > kFirstPartType) object->CentreStateTexts();

    // The id is chosen while the object is still outside the list that is searched for a free one.
    AssignObjectId(object, target);
    m_windowObjects[target].AddTail(object);
    m_selectedObjects[target] = object;
    if (tool == kNumericInput || tool == kAsciiInput) static_cast<CPartObject*>(object)->m_hasText = 1;
    if (tool == kAnimation && g_context.m_plcTypeLib) {
        // The first word device of the project's PLC type.
        static_cast<CPartObject*>(object)->m_addrDevice[0] =
            g_context.m_plcTypeLib->GetDeviceCodeByKindIndex(WORD(m_plcTypeIndex), 0, 1);
    }
    RefreshWindowItems(target, 0);
    SetModifiedFlag(TRUE);
}

void CKDDoc::DeleteObject(int w, CBaseObject* object) {
    if (!IsWindowNumber(w) || !object) return;
    // An object that is not in this window's list is left alone, neither removed nor deleted.
    POSITION pos = m_windowObjects[w].Find(object);
    if (!pos) return;
    m_windowObjects[w].RemoveAt(pos);
    // A later object may be allocated where this one was: the entry must
    // not come to name it.
    if (m_selectedObjects[w] == object) m_selectedObjects[w] = nullptr;
    delete object;
}

void CKDDoc::DeleteSelection(int multi) {
    if (!HasCurrentWindow()) return;
    RecordUndoStep(multi);
    const int w = m_currentWindow;
    if (!multi) {
        DeleteObject(w, m_selectedObjects[w]);
    } else {
        // GetNext moves pos on before the object is deleted, so removing the current entry does
        // not break the walk.
        for (POSITION pos = CurrentObjects().GetHeadPosition(); pos;) {
            auto* object = static_cast<CBaseObject*>(CurrentObjects().GetNext(pos));
            if (object->m_selected) DeleteObject(w, object);
        }
    }
    SetModifiedFlag(TRUE);
}

// Cannot be undone: no step is recorded, and the window's history goes with its objects.
void CKDDoc::DeleteWindow(int w) {
    if (!IsWindowNumber(w)) return;
    DeleteRecords(m_windowObjects[w]);
    m_selectedObjects[w] = nullptr;
    // A window made again under this number must not undo into the old one.
    m_undo.ClearWindow(w);
    m_windowExists[w] = 0;
    m_windowNames[w].Empty();
    SetModifiedFlag(TRUE);
}

void CKDDoc::ClearPendingPoints() { DeleteRecords(m_pendingPoints); }
