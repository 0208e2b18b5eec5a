#include "editor/sheets/partsheetopener.h"

#include "editor/document/kddoc.h"
#include "editor/model/objecttypes.h"
#include "editor/model/partobject.h"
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

CPartSheetOpener::CPartSheetOpener(CKDDoc& doc, int window, CPartObject& part, PartSheetUse use,
                                   const CString& caption)
    : m_doc(doc), m_part(part) {
    const bool creating = use == PartSheetUse::kCreate;
    const bool fromView = creating || use == PartSheetUse::kEdit;
    g_partSheet.m_labelTitleId = use == PartSheetUse::kAttribute ? IDS_TITLE_LABEL : LabelTitleIdFor(part.m_type);
    m_sheet = std::make_unique<CObjPartsPrty>(fromView ? PartSheetCaption(part.m_type, creating) : caption);
    SetPartSheetContext(part);
    LoadScriptPage(m_sheet->m_scriptPage, part, doc, window);
    m_sheet->m_scriptPage.m_bAddressOnly = use == PartSheetUse::kAddressOnly;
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
    if (m_sheet->GetPageIndex(&m_sheet->m_scriptPage) >= 0) StoreScriptPage(m_sheet->m_scriptPage, m_part);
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
