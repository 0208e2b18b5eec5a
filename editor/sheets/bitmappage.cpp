#include "editor/sheets/bitmappage.h"

#include "editor/model/partobject.h"
#include "editor/sheets/sheetids.h"

using namespace hmi;

CSetObjectBitmap::CSetObjectBitmap() : CObjectPage(IDD_OBJ_BITMAP) {}

void CSetObjectBitmap::Load(CPartObject& part, const PageContext&) {
    m_nBitmapLib = part.m_bitmapLib;
    m_nBitmapGroup = part.m_bitmapNo;
    m_nState = BYTE(part.m_paramA);
    m_nColor = part.m_fillColor;
}

void CSetObjectBitmap::Store(CPartObject& part, const PageContext&) const {
    part.m_bitmapLib = m_nBitmapLib;
    part.m_bitmapNo = m_nBitmapGroup;
    part.m_paramA = m_nState;
    part.m_fillColor = m_nColor;
}
