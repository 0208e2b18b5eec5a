// The undo history of a project: for each of the 2000 windows up to six
// snapshots of the window's objects (full copies, oldest in slot 0), which
// one is on screen after an undo or redo, and the undo and redo flags the
// editing view enables its commands by. A snapshot also keeps the selected
// object, the view's multi-selection mode and its selection rectangle, so the
// view can show the same selection again after a restore. Nothing of it is
// saved with the project.
#pragma once

#include <array>
#include <memory>

#include "platform/base/clist.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CBaseObject;

class CUndoHistory {
public:
    static constexpr int kWindows = 2000;
    static constexpr int kSlots = 6;

    // The window an operation works on: its object list (owned by the
    // project) and its selected-object entry.
    struct Window {
        int number;
        CObList& objects;
        CBaseObject*& selected;
    };

    CUndoHistory();
    ~CUndoHistory();
    CUndoHistory(const CUndoHistory&) = delete;
    CUndoHistory& operator=(const CUndoHistory&) = delete;

    // Before a change: keeps the objects as they are now as the newest step
    // (or, right after an undo or redo, the snapshot already on screen).
    void Record(const Window& w, int multiSelect);
    // After a change of window w's objects that records no step (find and
    // replace, a drawing's sheet, a state text moved, bold, italic, pinned,
    // a library item assigned, a window copied over): the objects on screen
    // are no snapshot any more, so Redo is given up and the next Record
    // keeps them.
    void ChangedWithoutStep(int w);
    // The view's selection rectangle for the step on screen or the newest one.
    void SetTrackerRect(int w, const RECT& rect);
    // Each restores a snapshot into the window; false when there was none to go to.
    bool Undo(const Window& w, int multiSelect);
    bool Redo(const Window& w);
    // Every snapshot of every window; the histories start over.
    void ClearAll();
    // The whole history of one window.
    void ClearWindow(int w);
    // Empties slot n (0..5) of window w.
    void ClearSlot(int w, int n);
    // Moves slots 1..5 down one, deleting slot 0.
    void DropOldest(int w);

    std::array<int, kWindows> m_undoDepth{};
    std::array<int, kWindows> m_undoShown{};
    std::array<int, kWindows> m_undoAvailable{};
    std::array<int, kWindows> m_redoAvailable{};
    std::array<BYTE, kWindows> m_undoRestoredMulti{};
    std::array<CRect, kWindows> m_undoRestoredRect{};

private:
    struct Snapshot {
        CObList objects;  // owned copies, never on screen
        CBaseObject* selected = nullptr;
        int multiSelect = 0;
        CRect rect;
    };
    using WindowSlots = std::array<Snapshot, kSlots>;

    static bool IsWindow(int w) { return w >= 0 && w < kWindows; }
    // The slots of window w, made when the window takes its first snapshot.
    WindowSlots& Slots(int w);
    void TakeSnapshot(const Window& w, int multiSelect);
    // The shown snapshot becomes the newest and nothing is shown.
    void DropStepsAfterShown(int w);
    void Restore(const Window& w, int i);

    // Per window, made on first use: most windows of a project are never
    // edited, and a new document stays cheap.
    std::array<std::unique_ptr<WindowSlots>, kWindows> m_undoSlots;
};
