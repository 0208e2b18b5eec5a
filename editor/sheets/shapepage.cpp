#include "editor/sheets/shapepage.h"

#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"

using namespace hmi;

CSetObjectShape::CSetObjectShape() : CObjectPage(IDD_OBJ_SHAPE) {}

void CSetObjectShape::Load(CPartObject& part, const PageContext&) {
    m_nType = part.m_type;
    m_nShapeLib = part.m_shapeLib;
    m_nShapeNo = part.m_shapeNo;
    m_nBitmapLib = part.m_bitmapLib;
    m_nBitmapGroup = part.m_bitmapNo;
    m_nStates = part.m_stateCount;
    m_nState = part.m_type == kShape ? BYTE(part.m_paramA) : BYTE(0);
    m_nFillColor = part.m_fillColor;
    m_nFrameColor = part.m_penColor;
}

void CSetObjectShape::Store(CPartObject& part, const PageContext&) const {
    part.m_shapeLib = m_nShapeLib;
    part.m_shapeNo = m_nShapeNo;
    part.m_bitmapLib = m_nBitmapLib;
    part.m_bitmapNo = m_nBitmapGroup;
    if (part.m_type == kShape) part.m_paramA = m_nState;
    part.m_fillColor = m_nFillColor;
    part.m_penColor = m_nFrameColor;
}
