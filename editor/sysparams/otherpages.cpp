// The "Security", "Editor", "Hardware" and "Aux." pages.
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/sysparams/listfill.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/sysparams/sysparamsheet.h"
#include "platform/ui/button.h"
#include "platform/gdi/fontsubstitution.h"
#include "platform/ui/ddx.h"

using hmi::sysparams::ComboOf;
using hmi::sysparams::FillList;
using hmi::sysparams::SelectEntry;
using hmi::sysparams::TakeSelection;

// ---- Security ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CSetSecurityParameter, CPropertyPage)
ON_BN_CLICKED(IDC_SS_CONTROL, OnSecurityControl)
END_MESSAGE_MAP()

CSetSecurityParameter::CSetSecurityParameter() : CPropertyPage(IDD_SYS_SECURITY) {}

// The password fields are addressed by counting up from IDC_SS_LEVEL0, so their control IDs must
// be consecutive and in the order of the passwords array.
void CSetSecurityParameter::DoDataExchange(CDataExchange* pDX) {
    DDX_Check(pDX, IDC_SS_CONTROL, m_values.control);
    for (size_t i = 0; i < m_values.passwords.size(); ++i) DDX_Text(pDX, IDC_SS_LEVEL0 + int(i), m_values.passwords[i]);
}

BOOL CSetSecurityParameter::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ShowPasswords();
    return TRUE;
}

// Reads m_values.control, not the check box, so the member must be current before the call. Hiding
// the fields does not clear them: the passwords stay in m_values and still take part in the
// exchange.
void CSetSecurityParameter::ShowPasswords() {
    const int show = m_values.control ? SW_SHOW : SW_HIDE;
    GetDlgItem(IDC_SS_PASSWORD_GROUP)->ShowWindow(show);
    for (int i = 0; i < 3; ++i) {
        GetDlgItem(IDC_SS_LABEL0 + i)->ShowWindow(show);
        GetDlgItem(IDC_SS_LEVEL0 + i)->ShowWindow(show);
    }
}

void CSetSecurityParameter::OnSecurityControl() {
    // The click reads the page first; a refused password keeps the box as it was shown.
    if (!UpdateData(TRUE)) return;
    // UpdateData has just copied the new check state into m_values.control, which decides what is
    // shown.
    ShowPasswords();
}

namespace hmi::sysparams {

// Keeps the order in which the families are reported and cuts the list off at kMaxFaces; a font
// beyond that cannot be chosen on the Editor page.
std::vector<CString> EditorFontFaces() {
    constexpr size_t kMaxFaces = 300;
    std::vector<CString> faces;
    for (const std::string& family : hmi::gdi::InstalledFontFamilies()) {
        if (faces.size() == kMaxFaces) break;
        faces.emplace_back(family.c_str());
    }
    return faces;
}

}  // namespace hmi::sysparams

// ---- Editor ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(VR_Sys_Editor, CPropertyPage)
ON_CBN_SELCHANGE(IDC_SE_NUMBERING, OnNumbering)
ON_CBN_SELCHANGE(IDC_SE_FONT0, OnFont0)
ON_CBN_SELCHANGE(IDC_SE_FONT0 + 1, OnFont1)
ON_CBN_SELCHANGE(IDC_SE_FONT0 + 2, OnFont2)
ON_CBN_SELCHANGE(IDC_SE_FONT0 + 3, OnFont3)
END_MESSAGE_MAP()

VR_Sys_Editor::VR_Sys_Editor() : CPropertyPage(IDD_SYS_EDITOR) {}

// These lists store the bare entry index, so the order of the texts in OnInitDialog is part of the
// stored meaning. Numbering and fonts are missing here because their handlers store them on each
// selection change.
void VR_Sys_Editor::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, IDC_SE_COMPRESS, m_values.compressObjects);
    DDX_CBIndex(pDX, IDC_SE_COMPILER_LEVEL, m_values.compilerLevel);
    DDX_CBIndex(pDX, IDC_SE_PART_LAYOUT, m_values.partLayout);
    DDX_CBIndex(pDX, IDC_SE_ADDRESS_MODE, m_values.addressMode);
    DDX_Check(pDX, IDC_SE_BITMAP_FONT, m_values.useBitmapFont);
}

BOOL VR_Sys_Editor::OnInitDialog() {
    // The lists get their entries before the exchange selects them.
    FillList(ComboOf(*this, IDC_SE_COMPRESS), {"No", "Yes"});
    FillList(ComboOf(*this, IDC_SE_COMPILER_LEVEL), {"Level 0", "Level 1"});
    FillList(ComboOf(*this, IDC_SE_PART_LAYOUT), {"Control", "Nature"});
    FillList(ComboOf(*this, IDC_SE_ADDRESS_MODE), {"Standard", "Extended"});
    CPropertyPage::OnInitDialog();
    CComboBox& numbering = ComboOf(*this, IDC_SE_NUMBERING);
    // Entries the list already has are kept. They must then also stand for 1 and 10 in this order,
    // because OnNumbering goes by position and does not read the text.
    if (numbering.GetCount() == 0) FillList(numbering, {"1", "10"});
    // Any stored numbering other than 1 shows as "10", but the member itself changes only when the
    // user picks an entry.
    numbering.SetCurSel(m_values.windowNumbering == 1 ? 0 : 1);

    for (int l = 0; l < CEditorContext::kLanguageCount; ++l) {
        CComboBox& fonts = ComboOf(*this, IDC_SE_FONT0 + l);
        fonts.ResetContent();
        if (g_context.m_characterMode == 4) {
            // Single-byte texts come from the panel's own font files.
            fonts.AddString("From font files (Ascfont.8/16/24)");
            fonts.SetCurSel(0);
            continue;
        }
        for (const CString& face : hmi::sysparams::EditorFontFaces()) fonts.AddString(face);
        // The search starts at the top (-1) and wants the whole name. A font that is not installed
        // leaves the list without a selection, and its stored name stays until another one is
        // picked.
        const int entry = fonts.FindStringExact(-1, g_context.m_languageFonts[size_t(l)]);
        if (entry >= 0) fonts.SetCurSel(entry);
    }
    // Hidden controls still go through DoDataExchange, so useBitmapFont and compressObjects travel
    // through them unseen. The hidden compress list therefore needs its entries as much as the
    // visible ones.
    GetDlgItem(IDC_SE_BITMAP_FONT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_SE_COMPRESS)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_SE_COMPRESS_LABEL)->ShowWindow(SW_HIDE);
    return TRUE;
}

void VR_Sys_Editor::OnNumbering() {
    const int entry = ComboOf(*this, IDC_SE_NUMBERING).GetCurSel();
    if (entry >= 0) m_values.windowNumbering = entry == 1 ? 10 : 1;
}

// Called by the four handlers below with the index of the language, which is also the offset of
// its list from IDC_SE_FONT0.
void VR_Sys_Editor::TakeFont(int language) {
    // An editor-wide setting: it holds at once, whatever ends the sheet.
    CComboBox& fonts = ComboOf(*this, IDC_SE_FONT0 + language);
    const int entry = fonts.GetCurSel();
    if (entry < 0) return;
    fonts.GetLBText(entry, g_context.m_languageFonts[size_t(language)]);
}

// A selection handler gets no argument, so each list has its own. A further language needs a
// control ID, a map entry and a handler as well.
void VR_Sys_Editor::OnFont0() { TakeFont(0); }
void VR_Sys_Editor::OnFont1() { TakeFont(1); }
void VR_Sys_Editor::OnFont2() { TakeFont(2); }
void VR_Sys_Editor::OnFont3() { TakeFont(3); }

// ---- Hardware ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(VR_Sys_Hardware, CPropertyPage)
ON_CBN_SELCHANGE(IDC_SH_TFT_PCD, OnTftPcd)
ON_CBN_SELCHANGE(IDC_SH_DISPLAY_MODE, OnDisplayMode)
END_MESSAGE_MAP()

VR_Sys_Hardware::VR_Sys_Hardware() : CPropertyPage(IDD_SYS_HARDWARE) {}

void VR_Sys_Hardware::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SH_DATABASE_START, m_values.databaseStart);
    // The range check has to follow the exchange of its own field directly, since a refused value
    // puts the focus back on the control exchanged last.
    DDV_MinMaxInt(pDX, m_values.databaseStart, 0, 60000);
    DDX_CBIndex(pDX, IDC_SH_EVENT_LOG, m_values.eventLogDatabase);
    DDX_CBIndex(pDX, IDC_SH_RECIPE_PARAM, m_values.recipeSystemParameter);
}

// The event log and recipe lists must be filled before the base call, whose exchange selects their
// entries. The TFT and display mode lists are not part of the exchange and are selected by hand
// afterwards.
BOOL VR_Sys_Hardware::OnInitDialog() {
    FillList(ComboOf(*this, IDC_SH_EVENT_LOG), {"No", "Yes"});
    FillList(ComboOf(*this, IDC_SH_RECIPE_PARAM), {"None", "Yes"});
    FillList(ComboOf(*this, IDC_SH_DISPLAY_MODE), {"Landscape", "Portrait"});
    CPropertyPage::OnInitDialog();
    FillList(ComboOf(*this, IDC_SH_TFT_PCD), {"High", "Low"});
    ComboOf(*this, IDC_SH_TFT_PCD).SetCurSel(m_values.tftPcd);
    ComboOf(*this, IDC_SH_DISPLAY_MODE).SetCurSel(m_values.displayMode);
    return TRUE;
}

// Stores the entry index as it is, so 0 is "High" and 1 is "Low"; without a selection the old
// value stays.
void VR_Sys_Hardware::OnTftPcd() {
    const int entry = ComboOf(*this, IDC_SH_TFT_PCD).GetCurSel();
    if (entry >= 0) m_values.tftPcd = entry;
}

void VR_Sys_Hardware::OnDisplayMode() {
    const int entry = ComboOf(*this, IDC_SH_DISPLAY_MODE).GetCurSel();
    if (entry >= 0) m_values.displayMode = entry;
}

// ---- Aux. ----------------------------------------------------------------------

namespace {

// Stored port number of the first entry in the Aux. port list: entry 0 "RS232" is 5, entry 1
// "RS485 2W" is 6.
constexpr WORD kFirstAuxPort = 5;
// Upper bound of the scan through the type library; its name and flag arrays must hold at least
// this many elements.
constexpr int kMaxTypes = 200;

}  // namespace

BEGIN_MESSAGE_MAP(CSetSysParamAux, CPropertyPage)
ON_CBN_SELCHANGE(IDC_SA_TYPE, OnType)
ON_CBN_SELCHANGE(IDC_SA_PORT, OnPort)
ON_CBN_SELCHANGE(IDC_SA_BAUD, OnBaud)
ON_CBN_SELCHANGE(IDC_SA_DATA_BITS, OnDataBits)
ON_CBN_SELCHANGE(IDC_SA_PARITY, OnParity)
ON_CBN_SELCHANGE(IDC_SA_STOP_BITS, OnStopBits)
ON_CBN_SELCHANGE(IDC_SA_STATION, OnStation)
ON_CBN_SELCHANGE(IDC_SA_TIMEOUT, OnTimeout)
ON_CBN_SELCHANGE(IDC_SA_BLOCK_PACK, OnBlockPack)
END_MESSAGE_MAP()

CSetSysParamAux::CSetSysParamAux() : CPropertyPage(IDD_SYS_AUX) {}

// Each parameter needs a control ID at the same position in kDriverParamIds. The check keeps it
// within 16 unsigned bits.
void CSetSysParamAux::DoDataExchange(CDataExchange* pDX) {
    for (size_t i = 0; i < m_values.params.size(); ++i) {
        DDX_Text(pDX, kDriverParamIds[i], m_values.params[i]);
        DDV_MinMaxUInt(pDX, m_values.params[i], 0, 65535);
    }
}

BOOL CSetSysParamAux::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CComboBox& types = ComboOf(*this, IDC_SA_TYPE);
    types.ResetContent();
    // "None" has to stay entry 0: the selection below and OnType both take that position to mean
    // no device. The positions returned by AddString must also remain valid, so the list must not
    // sort itself.
    types.SetItemData(types.AddString("None"), DWORD_PTR(-1));
    int selected = 0;
    // Without a type library only "None" is offered, and typeIndex falls back to -1 below.
    if (const CPLCTypeLIB* lib = g_context.m_plcTypeLib) {
        // Starts at 1, so type 0 is never offered here. Only named types whose auxiliary flag is
        // exactly 1 get in; the PLC page lists the named rest.
        for (int p = 1; p < kMaxTypes; ++p) {
            if (lib->m_plcNames[size_t(p)].IsEmpty() || lib->m_auxFlags[size_t(p)] != 1) continue;
            const int entry = types.AddString(lib->m_plcNames[size_t(p)]);
            // Skipped types make the entry differ from the library index, so the index is kept as
            // item data for OnType.
            types.SetItemData(entry, DWORD_PTR(p));
            if (p == m_values.typeIndex) selected = entry;
        }
    }
    // A type that is no longer an auxiliary device type becomes "None".
    if (selected == 0) m_values.typeIndex = -1;
    types.SetCurSel(selected);

    hmi::sysparams::FillList(ComboOf(*this, IDC_SA_PORT), {"RS232", "RS485 2W"});
    hmi::sysparams::FillSerialLists(ComboOf(*this, IDC_SA_BAUD), ComboOf(*this, IDC_SA_DATA_BITS),
                                    ComboOf(*this, IDC_SA_PARITY), ComboOf(*this, IDC_SA_STOP_BITS));
    // Counting from 0 makes the entry equal to the value, so these three need no offset.
    for (int id : {IDC_SA_STATION, IDC_SA_TIMEOUT, IDC_SA_BLOCK_PACK}) hmi::sysparams::FillNumbers(ComboOf(*this, id), 0, 127);
    if (m_values.port < kFirstAuxPort) m_values.port = kFirstAuxPort;
    SelectEntry(ComboOf(*this, IDC_SA_PORT), m_values.port, kFirstAuxPort);
    // From here on an out-of-range value is replaced in m_values too, so opening the page can
    // change settings the user never touched.
    SelectEntry(ComboOf(*this, IDC_SA_BAUD), m_values.baud);
    SelectEntry(ComboOf(*this, IDC_SA_DATA_BITS), m_values.dataBits);
    SelectEntry(ComboOf(*this, IDC_SA_PARITY), m_values.parity);
    SelectEntry(ComboOf(*this, IDC_SA_STOP_BITS), m_values.stopBits);
    SelectEntry(ComboOf(*this, IDC_SA_STATION), m_values.station);
    SelectEntry(ComboOf(*this, IDC_SA_TIMEOUT), m_values.timeout);
    SelectEntry(ComboOf(*this, IDC_SA_BLOCK_PACK), m_values.blockPack);
    return TRUE;
}

void CSetSysParamAux::OnType() {
    CComboBox& types = ComboOf(*this, IDC_SA_TYPE);
    const int entry = types.GetCurSel();
    if (entry < 0) return;
    // The item data is a library index below kMaxTypes, so it fits a SHORT.
    m_values.typeIndex = entry == 0 ? SHORT(-1) : SHORT(types.GetItemData(entry));
}

// Adds the offset that OnInitDialog took off: picking entry 1 stores port 6.
void CSetSysParamAux::OnPort() { TakeSelection(ComboOf(*this, IDC_SA_PORT), m_values.port, kFirstAuxPort); }
// For baud rate and the settings below, the list position itself is the stored code: "115200" is
// entry 4 and stores 4. Reordering the texts in FillSerialLists would change what saved values
// mean.
void CSetSysParamAux::OnBaud() { TakeSelection(ComboOf(*this, IDC_SA_BAUD), m_values.baud); }
void CSetSysParamAux::OnDataBits() { TakeSelection(ComboOf(*this, IDC_SA_DATA_BITS), m_values.dataBits); }
void CSetSysParamAux::OnParity() { TakeSelection(ComboOf(*this, IDC_SA_PARITY), m_values.parity); }
void CSetSysParamAux::OnStopBits() { TakeSelection(ComboOf(*this, IDC_SA_STOP_BITS), m_values.stopBits); }
void CSetSysParamAux::OnStation() { TakeSelection(ComboOf(*this, IDC_SA_STATION), m_values.station); }
void CSetSysParamAux::OnTimeout() { TakeSelection(ComboOf(*this, IDC_SA_TIMEOUT), m_values.timeout); }
void CSetSysParamAux::OnBlockPack() { TakeSelection(ComboOf(*this, IDC_SA_BLOCK_PACK), m_values.blockPack); }
