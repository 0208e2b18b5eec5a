// What the editor's frame, window tree and Tools commands ask of the editing
// view that shows one project window. The editing view implements it; the
// frame reaches it through the active child frame's view.
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CBaseObject;

namespace hmi::editor {

// What the status timer shows of the view's editing.
struct EditStatus {
    bool pointerInWindow = false;  // the mouse is over the visible part of the window
    bool drawing = false;          // a mouse operation with a drawing or part tool
    POINT start{};                 // its start and current point (zoomed logical)
    POINT current{};
    bool multiSelect = false;
    RECT selection{};              // the single selection's rectangle (zoomed logical)
    bool textMode = false;         // the tracker moves the selected part's text
};

class EditingView {
public:
    virtual ~EditingView() = default;
    // The project window the view shows.
    virtual int EditedWindow() const = 0;
    // Selects the object in the view (a click on its tree item).
    virtual void SelectObjectFromTree(CBaseObject* object) = 0;
    // The selected object's property sheet, as Change Attribute opens it.
    virtual void ChangeAttributeFromTree() = 0;
    // The view's window text and its frame's title after the window changed.
    virtual void UpdateWindowTitles() = 0;
    virtual EditStatus StatusOfEdit() const = 0;
};

}  // namespace hmi::editor
