#include "editor/document/undohistory.h"

#include <utility>

#include "editor/model/baseobject.h"
#include "editor/model/namedrecords.h"
#include "editor/model/objectcopy.h"

namespace {

// A snapshot's copy keeps the pin that CopyFrom leaves out.
CBaseObject* SnapshotCopy(const CBaseObject& source) {
    CBaseObject* copy = hmi::CopyObject(source);
    copy->m_pinned = source.m_pinned;
    return copy;
}

}  // namespace

CUndoHistory::CUndoHistory() { m_undoShown.fill(-1); }

CUndoHistory::~CUndoHistory() { ClearAll(); }

void CUndoHistory::ClearAll() {
    for (int w = 0; w < kWindows; ++w) ClearWindow(w);
}

void CUndoHistory::ClearWindow(int w) {
    if (!IsWindow(w)) return;
    if (m_undoSlots[w])
        for (int n = 0; n < kSlots; ++n) ClearSlot(w, n);
    m_undoDepth[w] = 0;
    m_undoShown[w] = -1;
    m_undoAvailable[w] = 0;
    m_redoAvailable[w] = 0;
}

CUndoHistory::WindowSlots& CUndoHistory::Slots(int w) {
    if (!m_undoSlots[w]) m_undoSlots[w] = std::make_unique<WindowSlots>();
    return *m_undoSlots[w];
}

void CUndoHistory::ClearSlot(int w, int n) {
    if (!IsWindow(w) || n < 0 || n >= kSlots || !m_undoSlots[w]) return;
    Snapshot& slot = (*m_undoSlots[w])[n];
    hmi::DeleteRecords(slot.objects);
    slot.selected = nullptr;
    slot.multiSelect = 0;
    slot.rect = CRect();
}

void CUndoHistory::DropOldest(int w) {
    if (!IsWindow(w) || m_undoDepth[w] == 0) return;
    WindowSlots& slots = Slots(w);
    ClearSlot(w, 0);
    for (int n = 1; n < kSlots; ++n) {
        // The objects move over, not copied: slot n - 1 was emptied before.
        slots[n - 1].objects.AddTail(&slots[n].objects);
        slots[n].objects.RemoveAll();
        slots[n - 1].selected = std::exchange(slots[n].selected, nullptr);
        slots[n - 1].multiSelect = slots[n].multiSelect;
        slots[n - 1].rect = slots[n].rect;
    }
    ClearSlot(w, kSlots - 1);
    --m_undoDepth[w];
    // The step on screen moved down with its slot; when it was the one
    // dropped, the objects on screen are no longer kept.
    if (m_undoShown[w] >= 0) --m_undoShown[w];
    if (m_undoDepth[w] == 0) m_undoAvailable[w] = 0;
}

void CUndoHistory::TakeSnapshot(const Window& w, int multiSelect) {
    int& depth = m_undoDepth[w.number];
    if (depth == kSlots) DropOldest(w.number);
    ClearSlot(w.number, depth);
    Snapshot& slot = Slots(w.number)[depth];
    for (POSITION pos = w.objects.GetHeadPosition(); pos;) {
        const auto* object = static_cast<const CBaseObject*>(w.objects.GetNext(pos));
        CBaseObject* copy = SnapshotCopy(*object);
        slot.objects.AddTail(copy);
        if (object == w.selected) slot.selected = copy;
    }
    slot.multiSelect = multiSelect;
    ++depth;
}

void CUndoHistory::Restore(const Window& w, int i) {
    const Snapshot& slot = Slots(w.number)[i];
    hmi::DeleteRecords(w.objects);
    w.selected = nullptr;
    m_undoRestoredMulti[w.number] = BYTE(slot.multiSelect);
    m_undoRestoredRect[w.number] = slot.rect;
    for (POSITION pos = slot.objects.GetHeadPosition(); pos;) {
        const auto* copy = static_cast<const CBaseObject*>(slot.objects.GetNext(pos));
        CBaseObject* object = SnapshotCopy(*copy);
        // Ids are given again, from 0 per type in list order.
        object->m_objectId = hmi::FreeObjectId(object->m_type, w.objects);
        w.objects.AddTail(object);
        if (copy == slot.selected) w.selected = object;
    }
}

void CUndoHistory::DropStepsAfterShown(int w) {
    int& shown = m_undoShown[w];
    for (int n = shown + 1; n < m_undoDepth[w]; ++n) ClearSlot(w, n);
    m_undoDepth[w] = shown + 1;
    shown = -1;
    m_redoAvailable[w] = 0;
}

void CUndoHistory::Record(const Window& w, int multiSelect) {
    if (!IsWindow(w.number)) return;
    if (m_undoShown[w.number] == -1) {
        TakeSnapshot(w, multiSelect);
    } else {
        // The objects on screen are the shown snapshot's: the steps after
        // it are given up and it becomes the newest.
        DropStepsAfterShown(w.number);
    }
    m_undoAvailable[w.number] = 1;
    m_redoAvailable[w.number] = 0;
}

void CUndoHistory::ChangedWithoutStep(int w) {
    // The objects on screen are no longer the shown snapshot's: the next
    // Record must copy them, or an Undo would give the change up unasked.
    // The steps after the shown one would undo it as well on Redo.
    if (IsWindow(w) && m_undoShown[w] != -1) DropStepsAfterShown(w);
}

void CUndoHistory::SetTrackerRect(int w, const RECT& rect) {
    if (!IsWindow(w) || m_undoDepth[w] == 0) return;
    const int i = m_undoShown[w] != -1 ? m_undoShown[w] : m_undoDepth[w] - 1;
    Slots(w)[i].rect = rect;
}

bool CUndoHistory::Undo(const Window& w, int multiSelect) {
    if (!IsWindow(w.number)) return false;
    int& shown = m_undoShown[w.number];
    if (shown == -1) {
        if (m_undoDepth[w.number] == 0) return false;
        // The objects on screen go into the history too, so redo can come back to them.
        TakeSnapshot(w, multiSelect);
        shown = m_undoDepth[w.number] - 1;
    }
    if (shown == 0) return false;
    --shown;
    Restore(w, shown);
    m_redoAvailable[w.number] = 1;
    if (shown == 0) m_undoAvailable[w.number] = 0;
    return true;
}

bool CUndoHistory::Redo(const Window& w) {
    if (!IsWindow(w.number)) return false;
    int& shown = m_undoShown[w.number];
    const int newest = m_undoDepth[w.number] - 1;
    if (shown == -1 || shown >= newest) return false;
    ++shown;
    Restore(w, shown);
    m_undoAvailable[w.number] = 1;
    if (shown == newest) m_redoAvailable[w.number] = 0;
    return true;
}
