// The "Profile" page of drawings and parts: position and size in panel
// pixels, the pinned flag, and an animation's shape size and path points.
#pragma once

#include <vector>

#include "editor/sheets/partpage.h"

class CBaseObject;

class CSetObjectProfile : public CObjectPage {
public:
    CSetObjectProfile();

    // The object's rectangle, the window as limits (see LoadProfilePage);
    // back, for an existing part only: its rectangle when it stays inside
    // the window, an animation's path, the pinned flag.
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    BYTE m_nType = 10;
    int m_nMinWidth = 16, m_nMinHeight = 16;
    int m_nMaxWidth = 640, m_nMaxHeight = 480;
    int m_nMaxX = 640, m_nMaxY = 480;
    std::vector<POINT> m_points;
    int m_nPoint = -1;
    int m_bPinned = 0;
    int m_nX = 0, m_nY = 0;
    int m_nHeight = 16, m_nWidth = 16;
    int m_nShapeHeight = 16, m_nShapeWidth = 16;
    int m_nPointX = 0, m_nPointY = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnPinned();
    void OnPoint();
    void OnPointKillFocus();
    DECLARE_MESSAGE_MAP()

    // Enables the position and size controls while the object is not pinned.
    void ApplyPinned();
    void ShowPoint();

    // An alarm or event display's lines and characters before the sheet,
    // given back when its rectangle stays.
    WORD m_nLinesBefore = 0, m_nCharsBefore = 0;
};

namespace hmi {
// The profile page's values: position and size in panel pixels from the
// object's zoomed rectangle, the window as limits, the pinned flag and an
// animation's shape size and path points (drawings and parts alike).
void LoadProfilePage(CSetObjectProfile& page, CBaseObject& object, const SheetGeometry& geometry);
}  // namespace hmi
