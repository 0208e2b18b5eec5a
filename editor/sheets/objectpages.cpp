#include "editor/sheets/objectpages.h"

#include "editor/sheets/objectsheets.h"
#include "editor/sheets/sheetids.h"

CSetObjectStyle::CSetObjectStyle() : CPropertyPage(IDD_OBJ_STYLE) {}
CSetObjectProfile::CSetObjectProfile() : CPropertyPage(IDD_OBJ_PROFILE) {}
CSetObjectSetBit::CSetObjectSetBit() : CPropertyPage(IDD_OBJ_SET_BIT) {}
CSetObjectSetWord::CSetObjectSetWord() : CPropertyPage(IDD_OBJ_SET_WORD) {}
CSetObjectTrendDisplay::CSetObjectTrendDisplay() : CPropertyPage(IDD_OBJ_TREND_DISPLAY) {}
CSetObjectRecipe::CSetObjectRecipe() : CPropertyPage(IDD_OBJ_RECIPE) {}
CSetObjectNumeric::CSetObjectNumeric() : CPropertyPage(IDD_OBJ_NUMERIC) {}
CSetObjectFunctionKey::CSetObjectFunctionKey() : CPropertyPage(IDD_OBJ_FUNCTION_KEY) {}
CSetObjectMovingShape::CSetObjectMovingShape() : CPropertyPage(IDD_OBJ_MOVING_SHAPE) {}
CSetObjectEventDisplay::CSetObjectEventDisplay() : CPropertyPage(IDD_OBJ_EVENT_DISPLAY) {}
CSetObjectTrend::CSetObjectTrend() : CPropertyPage(IDD_OBJ_TREND, UINT(g_partSheet.m_labelTitleId)) {}
CSetObjectBitmap::CSetObjectBitmap() : CPropertyPage(IDD_OBJ_BITMAP) {}
CSetObjectShape::CSetObjectShape() : CPropertyPage(IDD_OBJ_SHAPE) {}
CSetObjectText::CSetObjectText() : CPropertyPage(IDD_OBJ_TEXT, UINT(g_partSheet.m_labelTitleId)) {
    m_textColors.fill(211);
    m_fontSizes.fill(g_context.m_currentFontSize);
}
CSetObjectBarGraph::CSetObjectBarGraph() : CPropertyPage(IDD_OBJ_BAR_GRAPH) {}
CSetObjectMeterDisplay::CSetObjectMeterDisplay() : CPropertyPage(IDD_OBJ_METER_DISPLAY) {}
