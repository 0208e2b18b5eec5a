/*
 * Moves position, size and path points between an object and the fields of the Profile page. The
 * object's rectangle is in zoomed pixels and the fields are not, so loading divides by the zoom
 * and storing multiplies by it. While the page is open, DoDataExchange checks the fields against
 * limits set by LoadProfilePage and OnInitDialog, and an animation's points are edited one at a
 * time in m_points. Store writes to existing parts; drawings share LoadProfilePage and the dialog
 * code, but ApplyDrawingProfile writes them back.
 */
#include "editor/sheets/profilepage.h"

#include <algorithm>

#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/model/editorcontext.h"
#include "editor/sheets/sheetids.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/spinbuttonctrl.h"

namespace hmi {

void LoadProfilePage(CSetObjectProfile& page, CBaseObject& object, const SheetGeometry& geometry) {
    const int zoom = geometry.zoom;
    // The extent's edges are inclusive, hence the + 1: right 639 at zoom 2 gives a width of 320,
    // and the largest X is then 319.
    const int width = (geometry.extent.right + 1) / zoom, height = (geometry.extent.bottom + 1) / zoom;
    page.m_nType = object.m_type;
    page.m_nMaxWidth = width;
    page.m_nMaxHeight = height;
    page.m_nMaxX = width - 1;
    page.m_nMaxY = height - 1;
    page.m_bPinned = int(object.m_pinned);
    const CRect r = object.GetZoomedRect();
    page.m_nX = r.left / zoom;
    page.m_nY = r.top / zoom;
    // Undoes the inclusive right edge: left 20 and right 218 at zoom 2 give X 10 and Width 198 / 2
    // + 1 = 100.
    page.m_nWidth = (r.right - r.left) / zoom + 1;
    page.m_nHeight = (r.bottom - r.top) / zoom + 1;
    page.m_nShapeWidth = int(object.m_frameWidth);
    page.m_nShapeHeight = int(object.m_frameHeight);
    // Cleared first so that a second load does not append to the old path. The points are copied
    // without the zoom, as the object holds them in panel pixels.
    page.m_points.clear();
    if (object.m_type == kAnimation)
        for (POSITION pos = object.m_points.GetHeadPosition(); pos;) {
            const auto* point = static_cast<const CPointObject*>(object.m_points.GetNext(pos));
            page.m_points.push_back(POINT{point->x, point->y});
        }
}

}  // namespace hmi

using namespace hmi;

CSetObjectProfile::CSetObjectProfile() : CObjectPage(IDD_OBJ_PROFILE) {}

void CSetObjectProfile::Load(CPartObject& part, const PageContext& context) {
    LoadProfilePage(*this, part, context.geometry);
    // Remembered because m_paramA and m_paramB may already hold new values when Store runs, and
    // Store must be able to go back if the new rectangle does not fit.
    m_nLinesBefore = part.m_paramA;
    m_nCharsBefore = part.m_paramB;
}

void CSetObjectProfile::Store(CPartObject& part, const PageContext& context) const {
    // A new part takes its place where it is placed.
    if (context.use != PartSheetUse::kEdit) return;
    const CSetObjectProfile& page = *this;
    const SheetGeometry& geometry = context.geometry;
    const int zoom = geometry.zoom, x = page.m_nX, y = page.m_nY;
    CRect r(x * zoom, y * zoom, (x + page.m_nWidth - 1) * zoom, (y + page.m_nHeight - 1) * zoom);
    const bool textGrid = part.m_type == kAlarmDisplay || part.m_type == kAlarmBar || part.m_type == kEventDisplay;
    // These displays take their size from the part's characters (8 pixels wide) and lines (16
    // high), not from Width and Height. At X 10, Y 5 and zoom 1, 20 characters on 4 lines give
    // right 10 + 160 - 1 = 169 and bottom 5 + 64 - 1 = 68. The part must therefore have its new
    // line and character counts before this runs.
    if (textGrid)
        r = CRect(x * zoom, y * zoom, zoom * (x + part.m_paramB * 8 - 1), zoom * (y + part.m_paramA * 16 - 1));
    const CRect& e = geometry.extent;
    if (r.left >= e.left && r.top >= e.top && r.right <= e.right && r.bottom <= e.bottom) {
        part.m_frameWidth = DWORD(page.m_nShapeWidth);
        part.m_frameHeight = DWORD(page.m_nShapeHeight);
        RECT rect = r;
        // The new rectangle did not fit and the old one stays, so the old counts return too;
        // otherwise text grid and rectangle would disagree.
        part.SetObjectRect(rect, e, 0);
    } else if (textGrid) {
        part.m_paramA = m_nLinesBefore;
        part.m_paramB = m_nCharsBefore;
    }
    // The path is replaced as a whole, and the part's list owns its points, so the old ones are
    // deleted here. An empty page list leaves the path alone.
    if (part.m_type == kAnimation && !page.m_points.empty()) {
        while (!part.m_points.IsEmpty()) delete part.m_points.RemoveHead();
        // The box starts at the first point and not at 0, 0, which would stretch it to the
        // window's corner. Points 30, 40 and 10, 60 give 10, 40, 30, 60.
        CRect box(page.m_points.front().x, page.m_points.front().y, page.m_points.front().x,
                  page.m_points.front().y);
        for (const POINT& p : page.m_points) {
            part.m_points.AddTail(new CPointObject(p.x, p.y));
            box.left = std::min(box.left, p.x);
            box.top = std::min(box.top, p.y);
            box.right = std::max(box.right, p.x);
            box.bottom = std::max(box.bottom, p.y);
        }
        RECT rect{box.left * zoom, box.top * zoom, box.right * zoom, box.bottom * zoom};
        // The qualified call runs the base class version even if CPartObject overrides it. This
        // rectangle, taken from the path, replaces the one set from the fields above.
        part.CBaseObject::SetObjectRect(rect, e, TRUE);
    }
    part.m_pinned = DWORD(page.m_bPinned);
}


BEGIN_MESSAGE_MAP(CSetObjectProfile, CObjectPage)
ON_BN_CLICKED(IDC_PROFILE_PINNED, OnPinned)
ON_CBN_SELCHANGE(IDC_PROFILE_POINT, OnPoint)
ON_EN_KILLFOCUS(IDC_PROFILE_POINT_X, OnPointKillFocus)
ON_EN_KILLFOCUS(IDC_PROFILE_POINT_Y, OnPointKillFocus)
END_MESSAGE_MAP()

namespace {
// The id must belong to a spin control on the page, as neither the lookup nor the cast is checked.
void SetSpinRange(CWnd& page, int id, int low, int high) {
    static_cast<CSpinButtonCtrl*>(page.GetDlgItem(id))->SetRange32(low, high);
}
}  // namespace

void CSetObjectProfile::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_PROFILE_PINNED, m_bPinned);
    ExchangeInt(pDX, IDC_PROFILE_X, m_nX, 0, m_nMaxX);
    ExchangeInt(pDX, IDC_PROFILE_Y, m_nY, 0, m_nMaxY);
    ExchangeInt(pDX, IDC_PROFILE_HEIGHT, m_nHeight, m_nMinHeight, m_nMaxHeight);
    ExchangeInt(pDX, IDC_PROFILE_WIDTH, m_nWidth, m_nMinWidth, m_nMaxWidth);
    // The moving shape's size and points are an animation's only: hidden for
    // every other object, whose frame size (0 for a drawing) they must not refuse.
    if (m_nType == kAnimation) {
        ExchangeInt(pDX, IDC_PROFILE_SHAPE_HEIGHT, m_nShapeHeight, m_nMinHeight, m_nMaxHeight);
        ExchangeInt(pDX, IDC_PROFILE_SHAPE_WIDTH, m_nShapeWidth, m_nMinWidth, m_nMaxWidth);
        ExchangeInt(pDX, IDC_PROFILE_POINT_X, m_nPointX, 0, m_nMaxX);
        ExchangeInt(pDX, IDC_PROFILE_POINT_Y, m_nPointY, 0, m_nMaxY);
    }
    // Each field may lie within the window while the rectangle does not.
    if (pDX->m_bSaveAndValidate && m_nType != kText) {
        CString message;
        // In a window 320 wide, X 220 with Width 100 just fits, its last pixel being 319; X 221 is
        // refused. Text is left out because its size fields are hidden and could not be corrected.
        if (m_nX + m_nWidth > m_nMaxWidth) {
            message.Format("X + Width must not exceed the window's width of %d.", m_nMaxWidth);
            Refuse(pDX, IDC_PROFILE_WIDTH, message);
        }
        if (m_nY + m_nHeight > m_nMaxHeight) {
            message.Format("Y + Height must not exceed the window's height of %d.", m_nMaxHeight);
            Refuse(pDX, IDC_PROFILE_HEIGHT, message);
        }
    }
}

BOOL CSetObjectProfile::OnInitDialog() {
    CObjectPage::OnInitDialog();
    for (int id : {IDC_PROFILE_X_SPIN, IDC_PROFILE_POINT_X_SPIN}) SetSpinRange(*this, id, 0, m_nMaxX);
    for (int id : {IDC_PROFILE_Y_SPIN, IDC_PROFILE_POINT_Y_SPIN}) SetSpinRange(*this, id, 0, m_nMaxY);
    for (int id : {IDC_PROFILE_WIDTH_SPIN, IDC_PROFILE_SHAPE_WIDTH_SPIN}) SetSpinRange(*this, id, 3, m_nMaxWidth);
    for (int id : {IDC_PROFILE_HEIGHT_SPIN, IDC_PROFILE_SHAPE_HEIGHT_SPIN})
        SetSpinRange(*this, id, 3, m_nMaxHeight);
    if (m_nType != kAnimation) {
        Show({IDC_PROFILE_SHAPE_GROUP, IDC_PROFILE_SHAPE_WIDTH_LABEL, IDC_PROFILE_SHAPE_WIDTH,
              IDC_PROFILE_SHAPE_WIDTH_SPIN, IDC_PROFILE_SHAPE_HEIGHT_LABEL, IDC_PROFILE_SHAPE_HEIGHT,
              IDC_PROFILE_SHAPE_HEIGHT_SPIN, IDC_PROFILE_POINT_GROUP, IDC_PROFILE_POINT, IDC_PROFILE_POINT_X_LABEL,
              IDC_PROFILE_POINT_X, IDC_PROFILE_POINT_X_SPIN, IDC_PROFILE_POINT_Y_LABEL, IDC_PROFILE_POINT_Y,
              IDC_PROFILE_POINT_Y_SPIN},
             false);
    }
    if (m_nType == kText) {
        Show({IDC_PROFILE_SIZE_GROUP, IDC_PROFILE_WIDTH_LABEL, IDC_PROFILE_WIDTH, IDC_PROFILE_WIDTH_SPIN,
              IDC_PROFILE_HEIGHT_LABEL, IDC_PROFILE_HEIGHT, IDC_PROFILE_HEIGHT_SPIN},
             false);
        // With the size fields hidden, a minimum above 0 could refuse a value the user cannot see.
        // Other drawings go down to 3, a line to 1 so that it can be vertical or horizontal, and
        // parts keep the default of 16.
        m_nMinWidth = m_nMinHeight = 0;
    } else if (m_nType < kFirstPartType) {
        m_nMinWidth = m_nMinHeight = m_nType == kLine ? 1 : 3;
    }
    std::vector<CString> points;
    for (size_t i = 0; i < m_points.size(); ++i) points.push_back("Point " + CEditorContext::IntToString(int(i)));
    // The -1 for an empty path makes OnPointKillFocus do nothing. Entries count from 0, so list
    // index and m_points index are the same.
    m_nPoint = points.empty() ? -1 : FillCombo(IDC_PROFILE_POINT, points, 0);
    if (m_nPoint >= 0) {
        m_nPointX = m_points[0].x;
        m_nPointY = m_points[0].y;
    }
    ApplyPinned();
    UpdateData(FALSE);
    return TRUE;
}

void CSetObjectProfile::ApplyPinned() {
    const bool free = !m_bPinned;
    Enable({IDC_PROFILE_X, IDC_PROFILE_X_SPIN, IDC_PROFILE_Y, IDC_PROFILE_Y_SPIN, IDC_PROFILE_WIDTH,
            IDC_PROFILE_WIDTH_SPIN, IDC_PROFILE_HEIGHT, IDC_PROFILE_HEIGHT_SPIN, IDC_PROFILE_SHAPE_WIDTH,
            IDC_PROFILE_SHAPE_HEIGHT, IDC_PROFILE_POINT_X_SPIN, IDC_PROFILE_POINT_Y_SPIN},
           free);
}

void CSetObjectProfile::OnPinned() {
    UpdateData(TRUE);
    // The flag is read from the box itself because UpdateData's result is ignored: the controls
    // follow the click even when another field is refused.
    m_bPinned = IsChecked(IDC_PROFILE_PINNED);
    ApplyPinned();
}

// Leaving a coordinate field for the list has already run OnPointKillFocus, which saved the edit
// under the old m_nPoint. Only the edits' text changes here; m_nPointX and m_nPointY follow at the
// next UpdateData(TRUE).
void CSetObjectProfile::OnPoint() {
    const int selected = Combo(IDC_PROFILE_POINT).GetCurSel();
    if (selected < 0 || size_t(selected) >= m_points.size()) return;
    m_nPoint = selected;
    SetLabel(IDC_PROFILE_POINT_X, CEditorContext::IntToString(m_points[size_t(selected)].x));
    SetLabel(IDC_PROFILE_POINT_Y, CEditorContext::IntToString(m_points[size_t(selected)].y));
}

// UpdateData checks the whole page, so a refused value in another field also leaves the point as
// it was.
void CSetObjectProfile::OnPointKillFocus() {
    if (m_nPoint < 0 || size_t(m_nPoint) >= m_points.size() || !UpdateData(TRUE)) return;
    m_points[size_t(m_nPoint)] = POINT{m_nPointX, m_nPointY};
}
