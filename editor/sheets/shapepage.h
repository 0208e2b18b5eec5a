// The "Shape" page: the library shape and bitmap group of a part, with a
// preview per state.
#pragma once

#include <memory>

#include "editor/libdialogs/librarygrid.h"
#include "editor/sheets/partpage.h"

class CSetObjectShape : public CObjectPage {
public:
    CSetObjectShape();
    ~CSetObjectShape() override;

    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nType = 13;
    BYTE m_nShapeLib = 0;
    BYTE m_nShapeNo = 0;
    BYTE m_nBitmapLib = 0;
    BYTE m_nBitmapGroup = 0;
    BYTE m_nStates = 32;
    BYTE m_nState = 0;
    WORD m_nFillColor = 0;
    WORD m_nFrameColor = 0;
    static constexpr BYTE kNoLibrary = 100;
    static constexpr int kStateButtons = 6;

protected:
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnUseShape();
    void OnUseBitmap();
    void OnShapeLibrary();
    void OnBitmapLibrary();
    void OnState();
    void OnStateButton(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    // Types whose picture is their shape alone (shape part, numeric and
    // ASCII input).
    bool ShowsBitmap() const;
    bool ShowsStates() const;
    // "0" .. count - 1, the preview state selected (0 when past the list).
    void FillStates(int count);
    // The used states of the chosen shape (at least 1).
    int ShapeStates() const;
    void Paint(CDC& dc, int width, int height);
    void Redraw();

    std::unique_ptr<CPaintedBox> m_preview;
};
