// The view a child frame shows of one project window: the window's
// background and its objects in drawing order, at the editor's zoom.
#pragma once

#include "editor/ui/editingview.h"
#include "platform/ui/view.h"

class CKDDoc;

class CWindowView : public CView, public hmi::editor::EditingView {
    DECLARE_DYNCREATE(CWindowView)

public:
    CWindowView();
    ~CWindowView() override;

    CKDDoc* GetDocument() const;
    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override;

    int EditedWindow() const override { return m_window; }
    void SelectObjectFromTree(CBaseObject* object) override;
    void ChangeAttributeFromTree() override {}
    void UpdateWindowTitles() override;
    hmi::editor::EditStatus StatusOfEdit() const override { return {}; }

private:
    int m_window = 10;
};
