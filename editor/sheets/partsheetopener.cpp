#include "editor/sheets/partsheetopener.h"

#include <algorithm>

#include "editor/document/kddoc.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
#include "editor/model/pointobject.h"
#include "editor/sheets/newpart.h"
#include "editor/sheets/sheetids.h"

namespace hmi {

namespace {
constexpr size_t kRead = 0, kWrite = 1;

bool KeepsStyleAndData(BYTE type) {
    switch (type) {
    case kBitLamp: case kWordLamp: case kToggleSwitch: case kMultiStateSwitch: case kAsciiInput: case kAsciiDisplay:
        return true;
    default:
        return false;
    }
}
}  // namespace

void LoadScriptPage(CSetObjectScript& page, const CPartObject& part, const CKDDoc& doc, int window) {
    page.m_nPLCType = WORD(doc.m_plcTypeIndex);
    page.m_nAuxPLCType = doc.m_auxTypeIndex < 0 ? SHORT(-1) : doc.m_auxTypeIndex;
    page.m_nType = part.m_type;
    page.m_nWindow = WORD(window);
    page.m_bReadAux = part.m_addrAux[kRead];
    page.m_bWriteAux = part.m_addrAux[kWrite];
    page.m_nReadDevice = part.m_addrDevice[kRead];
    page.m_nWriteDevice = part.m_addrDevice[kWrite];
    page.m_nReadFormat = part.m_addrFlag[kRead];
    page.m_nWriteFormat = part.m_addrFlag[kWrite];
    page.m_nReadWords = part.m_addrWords[kRead];
    page.m_nWriteWords = part.m_addrWords[kWrite];
    page.m_nStyle = part.m_style;
    page.m_nStates = part.m_stateCount;
    page.m_nDirectWindow = part.m_windowNo;
    page.m_nLines = part.m_paramA;
    page.m_nChars = part.m_paramB;
    page.m_nSpeed = part.m_paramA;
    page.m_bReadTag = int(part.m_addrUseTag[kRead]);
    page.m_bWriteTag = int(part.m_addrUseTag[kWrite]);
    page.m_strReadTag = part.m_addrTag[kRead];
    page.m_strWriteTag = part.m_addrTag[kWrite];
    page.m_strDescription = part.m_description;
    page.m_strReadAddress = part.m_addrText[kRead];
    page.m_strWriteAddress = part.m_addrText[kWrite];
    page.m_nData = int(part.m_valueA);
    page.m_nData2 = int(part.m_valueB);
}

void StoreScriptPage(const CSetObjectScript& page, CPartObject& part) {
    part.m_description = page.m_strDescription;
    part.m_addrAux[kRead] = page.m_bReadAux;
    part.m_addrAux[kWrite] = page.m_bWriteAux;
    part.m_addrDevice[kRead] = page.m_nReadDevice;
    part.m_addrDevice[kWrite] = page.m_nWriteDevice;
    part.m_addrText[kRead] = page.m_strReadAddress;
    part.m_addrText[kWrite] = page.m_strWriteAddress;
    part.m_addrFlag[kRead] = page.m_nReadFormat;
    part.m_addrFlag[kWrite] = page.m_nWriteFormat;
    part.m_addrWords[kRead] = page.m_nReadWords;
    part.m_addrWords[kWrite] = page.m_nWriteWords;
    part.m_stateCount = page.m_nStates;
    part.m_addrUseTag[kRead] = DWORD(page.m_bReadTag);
    part.m_addrUseTag[kWrite] = DWORD(page.m_bWriteTag);
    part.m_addrTag[kRead] = page.m_strReadTag;
    part.m_addrTag[kWrite] = page.m_strWriteTag;
    if (KeepsStyleAndData(part.m_type)) {
        part.m_style = page.m_nStyle;
        part.m_valueA = DWORD(page.m_nData);
        part.m_valueB = DWORD(page.m_nData2);
    } else if (part.m_type == kDirectWindow) {
        part.m_style = page.m_nStyle;
        part.m_windowNo = page.m_nDirectWindow;
    } else if (part.m_type == kAlarmDisplay || part.m_type == kAlarmBar) {
        if (page.m_nLines) part.m_paramA = page.m_nLines;
        if (page.m_nChars) part.m_paramB = page.m_nChars;
    } else if (part.m_type == kScreenAttributes) {
        part.m_paramA = page.m_nSpeed;
    }
}

void SetPartSheetContext(CPartObject& part) {
    g_partSheet.m_stateCount = part.m_stateCount;
    g_partSheet.m_numericFormat = part.m_format;
    g_partSheet.m_wordCount = part.m_addrWords[kRead];
    g_partSheet.m_maskText = part.GetStateText(0, g_context.m_currentLanguage);
}

SheetGeometry GeometryOf(const CKDDoc& doc, int window) {
    SheetGeometry g;
    g.zoom = std::max(1, g_context.m_zoom);
    const SIZE size = doc.GetWindowSize(window);
    g.extent = CRect(0, 0, size.cx * g.zoom - 1, size.cy * g.zoom - 1);
    return g;
}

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

void LoadShapePage(CSetObjectShape& page, const CPartObject& part) {
    page.m_nType = part.m_type;
    page.m_nShapeLib = part.m_shapeLib;
    page.m_nShapeNo = part.m_shapeNo;
    page.m_nBitmapLib = part.m_bitmapLib;
    page.m_nBitmapGroup = part.m_bitmapNo;
    page.m_nStates = part.m_stateCount;
    page.m_nState = part.m_type == kShape ? BYTE(part.m_paramA) : BYTE(0);
    page.m_nFillColor = part.m_fillColor;
    page.m_nFrameColor = part.m_penColor;
}

void StoreShapePage(const CSetObjectShape& page, CPartObject& part) {
    part.m_shapeLib = page.m_nShapeLib;
    part.m_shapeNo = page.m_nShapeNo;
    part.m_bitmapLib = page.m_nBitmapLib;
    part.m_bitmapNo = page.m_nBitmapGroup;
    if (part.m_type == kShape) part.m_paramA = page.m_nState;
    part.m_fillColor = page.m_nFillColor;
    part.m_penColor = page.m_nFrameColor;
}

void LoadBitmapPage(CSetObjectBitmap& page, const CPartObject& part) {
    page.m_nBitmapLib = part.m_bitmapLib;
    page.m_nBitmapGroup = part.m_bitmapNo;
    page.m_nState = BYTE(part.m_paramA);
    page.m_nColor = part.m_fillColor;
}

void StoreBitmapPage(const CSetObjectBitmap& page, CPartObject& part) {
    part.m_bitmapLib = page.m_nBitmapLib;
    part.m_bitmapNo = page.m_nBitmapGroup;
    part.m_paramA = page.m_nState;
    part.m_fillColor = page.m_nColor;
}

void LoadTextPage(CSetObjectText& page, CPartObject& part, const SheetGeometry& geometry) {
    page.m_nType = part.m_type;
    page.m_nCurrentState = g_context.m_currentState;
    const DWORD usesLabel = part.m_usesLabel;
    part.m_usesLabel = 0;
    for (int s = 0; s < CSetObjectText::kStates; ++s) {
        const size_t i = size_t(s);
        page.m_textColors[i] = part.GetTextColor(s);
        page.m_fontSizes[i] = part.GetFontSize(s);
        page.m_aligns[i] = part.GetTextAlign(s);
        page.m_bolds[i] = part.GetBold(s);
        page.m_italics[i] = part.GetItalic(s);
        page.m_texts[i] = part.GetStateText(s, g_context.m_currentLanguage);
    }
    part.m_usesLabel = usesLabel;
    page.m_bShowLabel = part.m_hasText;
    page.m_bUseLabelLib = int(part.m_usesLabel);
    page.m_strLabelName = part.m_labelName;
    page.m_bTracking = g_context.m_sameTextPos;
    page.m_rcWindow = geometry.extent;
    page.m_rcObject = part.GetZoomedRect();
    page.m_bPinned = int(part.m_pinned);
}

void StoreTextPage(const CSetObjectText& page, CPartObject& part, const SheetGeometry& geometry) {
    const int language = g_context.m_currentLanguage;
    switch (part.m_type) {
    case kBarGraph: case kTrendDisplay: case kMeterDisplay: case kEventDisplay: case kXYPlot: break;
    default:
        for (int s = 0; s < part.m_stateCount && s < CSetObjectText::kStates; ++s) {
            const size_t i = size_t(s);
            const BYTE size = page.m_fontSizes[i];
            if (part.m_type == kText) {
                part.SetStateText(page.m_texts[i].IsEmpty() ? CString("Text") : page.m_texts[i], size, s, language,
                                  geometry.extent, FALSE);
            } else if (part.m_type == kNumericInput || part.m_type == kNumericDisplay) {
                part.SetStateText(part.GetNumericMask(), size, s, language, geometry.extent, FALSE);
            } else if (part.m_type == kAsciiInput || part.m_type == kAsciiDisplay) {
                part.SetStateText(part.GetAsciiMask(), size, s, language, geometry.extent, FALSE);
            } else {
                part.SetStateText(page.m_texts[i], size, s, language, geometry.extent, FALSE);
            }
            part.SetTextColor(page.m_textColors[i], s);
            part.SetTextAlign(page.m_aligns[i], s, language);
            part.SetBold(page.m_bolds[i], s);
            part.SetItalic(page.m_italics[i], s);
        }
    }
    if (page.m_bUseLabelLib) {
        part.m_usesLabel = 1;
        part.m_hasText = 1;
    } else {
        part.m_usesLabel = 0;
        part.m_hasText = BYTE(page.m_bShowLabel);
    }
    part.m_labelName = page.m_strLabelName;
    g_context.m_sameTextPos = page.m_bTracking;
}

void ApplyProfilePage(const CSetObjectProfile& page, CPartObject& part, const SheetGeometry& geometry, WORD lines,
                      WORD chars) {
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
        part.m_paramA = lines;
        part.m_paramB = chars;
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

CPartSheetOpener::CPartSheetOpener(CKDDoc& doc, int window, CPartObject& part, PartSheetUse use,
                                   const CString& caption)
    : m_doc(doc), m_part(part), m_use(use), m_geometry(GeometryOf(doc, window)), m_lines(part.m_paramA),
      m_chars(part.m_paramB) {
    const bool creating = use == PartSheetUse::kCreate;
    const bool fromView = creating || use == PartSheetUse::kEdit;
    g_partSheet.m_labelTitleId = use == PartSheetUse::kAttribute ? IDS_TITLE_LABEL : LabelTitleIdFor(part.m_type);
    m_sheet = std::make_unique<CObjPartsPrty>(fromView ? PartSheetCaption(part.m_type, creating) : caption);
    SetPartSheetContext(part);
    LoadScriptPage(m_sheet->m_scriptPage, part, doc, window);
    m_sheet->m_scriptPage.m_bAddressOnly = use == PartSheetUse::kAddressOnly;
    LoadShapePage(m_sheet->m_shapePage, part);
    LoadBitmapPage(m_sheet->m_bitmapPage, part);
    LoadTextPage(m_sheet->m_textPage, part, m_geometry);
    LoadProfilePage(m_sheet->m_profilePage, part, m_geometry);
    switch (use) {
    case PartSheetUse::kEdit:
    case PartSheetUse::kCreate:
        if (auto pages = PartPagesOf(part.m_type, creating)) m_sheet->KeepPages(*pages);
        break;
    case PartSheetUse::kAttribute:
        m_sheet->KeepPages(kAttributeSheetPages);
        break;
    case PartSheetUse::kAddressOnly:
        m_sheet->KeepPages(PageBit(CObjPartsPrty::kScriptPage));
        break;
    }
}

CPartSheetOpener::~CPartSheetOpener() = default;

INT_PTR CPartSheetOpener::DoModal() { return m_sheet->DoModal(); }

void CPartSheetOpener::Store() {
    CObjPartsPrty& sheet = *m_sheet;
    const auto shown = [&sheet](CPropertyPage& page) { return sheet.GetPageIndex(&page) >= 0; };
    if (shown(sheet.m_scriptPage)) StoreScriptPage(sheet.m_scriptPage, m_part);
    if (shown(sheet.m_shapePage)) StoreShapePage(sheet.m_shapePage, m_part);
    if (shown(sheet.m_bitmapPage)) StoreBitmapPage(sheet.m_bitmapPage, m_part);
    if (m_use != PartSheetUse::kEdit && m_use != PartSheetUse::kCreate) return;
    LastLibraries().bitmapLib = sheet.m_shapePage.m_nBitmapLib;
    LastLibraries().shapeLib = sheet.m_shapePage.m_nShapeLib;
    StoreTextPage(sheet.m_textPage, m_part, m_geometry);
    if (m_use == PartSheetUse::kEdit) ApplyProfilePage(sheet.m_profilePage, m_part, m_geometry, m_lines, m_chars);
}

INT_PTR EditPartProperties(CKDDoc& doc, int window, CPartObject& part) {
    CPartSheetOpener opener(doc, window, part, PartSheetUse::kEdit);
    const INT_PTR result = opener.DoModal();
    if (result != IDOK) return result;
    doc.m_currentWindow = window;
    doc.RecordUndoStep(0);
    opener.Store();
    doc.SetModifiedFlag(TRUE);
    return result;
}

}  // namespace hmi

namespace hmi {

void LoadStylePage(CSetObjectStyle& page, const CBaseObject& drawing) {
    page.m_nType = drawing.m_type;
    page.m_bFilled = drawing.m_filled;
    page.m_nFillColor = drawing.m_fillColor;
    page.m_nPattern = drawing.m_fillPattern;
    page.m_nPatternColor = drawing.m_backColor;
    page.m_nFrameColor = drawing.m_penColor;
    page.m_nLineWidth = drawing.m_penWidth;
    page.m_nLineStyle = drawing.m_penStyle;
    page.m_nScaleStyle = drawing.m_scaleStyle;
    page.m_nDivision = drawing.m_scaleDivisions;
    page.m_nMeterLength = drawing.m_scaleTickLength;
}

void StoreStylePage(const CSetObjectStyle& page, CBaseObject& drawing) {
    drawing.m_filled = page.m_bFilled;
    drawing.m_fillColor = page.m_nFillColor;
    drawing.m_fillPattern = page.m_nPattern;
    drawing.m_backColor = page.m_nPatternColor;
    drawing.m_penColor = page.m_nFrameColor;
    drawing.m_penWidth = page.m_nLineWidth;
    drawing.m_penStyle = page.m_nLineStyle;
    drawing.m_scaleStyle = page.m_nScaleStyle;
    drawing.m_scaleDivisions = page.m_nDivision;
    drawing.m_scaleTickLength = BYTE(page.m_nMeterLength);
}

void ApplyDrawingProfile(const CSetObjectProfile& page, CBaseObject& drawing, const SheetGeometry& geometry) {
    const int zoom = geometry.zoom;
    RECT r{page.m_nX * zoom, page.m_nY * zoom, page.m_nX * zoom + (page.m_nWidth - 1) * zoom,
           page.m_nY * zoom + (page.m_nHeight - 1) * zoom};
    const CRect& e = geometry.extent;
    if (r.left >= e.left && r.top >= e.top && r.right <= e.right && r.bottom <= e.bottom) {
        if (drawing.m_type == kLine && r.left == r.right) r.left = r.right = r.left - 5;
        if (drawing.m_type == kLine && r.top == r.bottom) r.top = r.bottom = r.top - 5;
        const LONG half = (r.right - r.left) / 2;
        drawing.SetObjectRect(r, e, 0);
        if (drawing.m_type == kScale && drawing.m_scaleTickLength >= half) drawing.m_scaleTickLength = BYTE(half - 1);
    }
    drawing.m_pinned = DWORD(page.m_bPinned);
}

INT_PTR EditDrawingProperties(CKDDoc& doc, int window, CBaseObject& drawing) {
    const SheetGeometry geometry = GeometryOf(doc, window);
    CObjDrawsPrty sheet(DrawingSheetCaption(drawing.m_type));
    LoadStylePage(sheet.m_stylePage, drawing);
    LoadProfilePage(sheet.m_profilePage, drawing, geometry);
    const INT_PTR result = sheet.DoModal();
    if (result != IDOK) return result;
    StoreStylePage(sheet.m_stylePage, drawing);
    ApplyDrawingProfile(sheet.m_profilePage, drawing, geometry);
    doc.SetModifiedFlag(TRUE);
    return result;
}

}  // namespace hmi
