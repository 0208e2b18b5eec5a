// What the editing view asks of the editor's frame and window tree, which
// live above it. The frame installs these when it starts; each one that is
// not installed does nothing (tests, and views without a frame around them).
// The tree's refresh of a window's object items is the document's
// (editor/document/windowitems.h).
#pragma once

#include <functional>

#include "platform/base/cstring.h"

class CBaseObject;
class CKDView;

namespace hmi::view {

struct ViewHost {
    // The window tree: the item text of window w; marking an object of
    // window w as the selected item.
    std::function<void(int window, const CString& text)> setWindowItemText;
    std::function<void(int window, CBaseObject* object)> markObject;
    // A view became the active one: its window is the current window.
    std::function<void(int window)> currentWindowChanged;
    // The main frame: its font-size selector shows the index; it records
    // its active child frame (before the tree texts are rebuilt), forgets
    // the child frame of a window whose view goes away, and sets the status
    // bar's first pane.
    std::function<void(int index)> selectFontSize;
    // The main frame's zoom selector shows the index (0: 100 %); the texts
    // of every window item of the tree are written again.
    std::function<void(int index)> selectZoom;
    std::function<void()> refreshTreeTexts;
    // The selectors of the frame's tool bars by control id (state, language,
    // zoom, font size): the entry shown (-1 for none), and showing an entry.
    std::function<int(unsigned id)> selectorEntry;
    std::function<void(unsigned id, int index)> showSelectorEntry;
    std::function<void()> recordActiveChildFrame;
    std::function<void(int window)> forgetChildFrame;
    std::function<void(const CString& text)> setStatusText;
    // The view of window w's child frame (null when it is not open), and the
    // active view of the active child frame.
    std::function<CKDView*(int window)> viewOfWindow;
    std::function<CKDView*()> activeView;
};

ViewHost& Host();

}  // namespace hmi::view
