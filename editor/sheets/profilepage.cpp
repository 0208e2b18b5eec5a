#include "editor/sheets/profilepage.h"

#include <algorithm>

#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/sheets/sheetids.h"

namespace hmi {

void LoadProfilePage(CSetObjectProfile& page, CBaseObject& object, const SheetGeometry& geometry) {
    const int zoom = geometry.zoom;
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
    page.m_nWidth = (r.right - r.left) / zoom + 1;
    page.m_nHeight = (r.bottom - r.top) / zoom + 1;
    page.m_nShapeWidth = int(object.m_frameWidth);
    page.m_nShapeHeight = int(object.m_frameHeight);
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
    if (textGrid)
        r = CRect(x * zoom, y * zoom, zoom * (x + part.m_paramB * 8 - 1), zoom * (y + part.m_paramA * 16 - 1));
    const CRect& e = geometry.extent;
    if (r.left >= e.left && r.top >= e.top && r.right <= e.right && r.bottom <= e.bottom) {
        part.m_frameWidth = DWORD(page.m_nShapeWidth);
        part.m_frameHeight = DWORD(page.m_nShapeHeight);
        RECT rect = r;
        part.SetObjectRect(rect, e, 0);
    } else if (textGrid) {
        part.m_paramA = m_nLinesBefore;
        part.m_paramB = m_nCharsBefore;
    }
    if (part.m_type == kAnimation && !page.m_points.empty()) {
        while (!part.m_points.IsEmpty()) delete part.m_points.RemoveHead();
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
        part.CBaseObject::SetObjectRect(rect, e, TRUE);
    }
    part.m_pinned = DWORD(page.m_bPinned);
}

