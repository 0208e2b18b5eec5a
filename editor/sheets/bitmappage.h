// The "Bitmap" page of a bitmap part: its library bitmap group, the state
// shown, and the picture's statistics.
#pragma once

#include <memory>

#include "editor/libdialogs/librarygrid.h"
#include "editor/sheets/partpage.h"

class CDIB;

class CSetObjectBitmap : public CObjectPage {
public:
    CSetObjectBitmap();
    ~CSetObjectBitmap() override;

    BYTE m_nBitmapLib = 0;
    BYTE m_nBitmapGroup = 0;
    BYTE m_nState = 0;
    WORD m_nColor = 0;

protected:
    BOOL OnInitDialog() override;
    void OnLibrary();
    void OnState();
    DECLARE_MESSAGE_MAP()

private:
    // The group's picture of the state, null when there is none.
    CDIB* Picture() const;
    // "0" .. pictures - 1 (at least "0"), the state selected (0 when past).
    void FillStates();
    // The picture's width, height, colours and size; kept without a picture.
    void ShowStatistics();
    void Paint(CDC& dc, int width, int height);
    void Redraw();

    std::unique_ptr<CPaintedBox> m_preview;
};
