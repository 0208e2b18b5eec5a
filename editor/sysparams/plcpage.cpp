// The "PLC" page: PLC type, panel model and the PLC link.
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/sysparams/listfill.h"
#include "editor/sysparams/sysparamids.h"
#include "editor/sysparams/sysparamsheet.h"
#include "platform/ui/ddx.h"

using hmi::sysparams::EntryOfLinkSpeedCode;
using hmi::sysparams::LinkSpeedCodeOfEntry;
using hmi::sysparams::SelectEntry;
using hmi::sysparams::TakeSelection;

namespace {

// The four serial settings, which UpdateLinkControls enables or disables together.
constexpr int kSerialIds[] = {IDC_SP_BAUD, IDC_SP_DATA_BITS, IDC_SP_PARITY, IDC_SP_STOP_BITS};
// Must equal the number of speeds filled in by OnInitDialog. OnLinkSpeed passes the real list
// count to the reverse conversion, so a difference would make loading and storing disagree.
constexpr int kLinkSpeedEntries = 5;
constexpr int kMaxPlcTypes = 200;

}  // namespace

BEGIN_MESSAGE_MAP(CSetPLCParameter, CPropertyPage)
ON_CBN_SELCHANGE(IDC_SP_PLC_TYPE, OnPlcType)
ON_CBN_SELCHANGE(IDC_SP_MODEL, OnModel)
ON_CBN_SELCHANGE(IDC_SP_PORT, OnPort)
ON_CBN_SELCHANGE(IDC_SP_BAUD, OnBaud)
ON_CBN_SELCHANGE(IDC_SP_DATA_BITS, OnDataBits)
ON_CBN_SELCHANGE(IDC_SP_PARITY, OnParity)
ON_CBN_SELCHANGE(IDC_SP_STOP_BITS, OnStopBits)
ON_CBN_SELCHANGE(IDC_SP_HMI_STATION, OnHmiStation)
ON_CBN_SELCHANGE(IDC_SP_PLC_STATION, OnPlcStation)
ON_CBN_SELCHANGE(IDC_SP_MULTIPLE_HMI, OnMultipleHmi)
ON_CBN_SELENDCANCEL(IDC_SP_MULTIPLE_HMI, OnMultipleHmi)
ON_CBN_SELCHANGE(IDC_SP_LINK_SPEED, OnLinkSpeed)
ON_CBN_SELCHANGE(IDC_SP_CONNECT_IF, OnConnectInterface)
ON_CBN_SELCHANGE(IDC_SP_TIMEOUT, OnTimeout)
ON_CBN_SELCHANGE(IDC_SP_BLOCK_PACK, OnBlockPack)
END_MESSAGE_MAP()

CSetPLCParameter::CSetPLCParameter() : CPropertyPage(IDD_SYS_PLC) {}
CSetPLCParameter::~CSetPLCParameter() = default;

CComboBox& CSetPLCParameter::Combo(int id) { return hmi::sysparams::ComboOf(*this, id); }

// The outer index picks the address, the inner one its byte, each with its own edit field.
// Disabled fields are exchanged and checked as well, so their values survive a change of link
// type.
void CSetPLCParameter::DoDataExchange(CDataExchange* pDX) {
    for (size_t i = 0; i < m_values.params.size(); ++i) DDX_Text(pDX, kDriverParamIds[i], m_values.params[i]);
    for (size_t a = 0; a < m_values.ip.size(); ++a) {
        for (size_t p = 0; p < 4; ++p) {
            DDX_Text(pDX, kIpEditIds[a][p], m_values.ip[a][p]);
            DDV_MinMaxInt(pDX, m_values.ip[a][p], 0, 255);
        }
    }
}

BOOL CSetPLCParameter::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CComboBox& types = Combo(IDC_SP_PLC_TYPE);
    if (const CPLCTypeLIB* lib = g_context.m_plcTypeLib) {
        // Auxiliary device types belong to the Aux. page.
        for (int p = 0; p < kMaxPlcTypes; ++p) {
            if (lib->m_plcNames[size_t(p)].IsEmpty() || lib->m_auxFlags[size_t(p)] == 1) continue;
            // The library index goes into the item data because skipped types shift the entries:
            // if type 2 is auxiliary and 0, 1 and 3 are listed, type 3 is entry 2. The selection
            // below searches by this data, not by position.
            types.SetItemData(types.AddString(lib->m_plcNames[size_t(p)]), DWORD_PTR(p));
        }
    }
    // With initOnly set, the loaded link settings stay as they are; only the driver parameter
    // fields are enabled or disabled to suit the type.
    ApplyPLCDefaults(m_values.plcTypeIndex, true);
    // A type that is not listed (an auxiliary one) shows no selection.
    for (int i = 0; i < types.GetCount(); ++i)
        if (types.GetItemData(i) == m_values.plcTypeIndex) types.SetCurSel(i);

    CComboBox& models = Combo(IDC_SP_MODEL);
    for (int i = 0; i < CEditorContext::kModelCount; ++i) {
        if (g_context.m_modelNames[size_t(i)].IsEmpty()) continue;
        const int entry = models.AddString(g_context.m_modelNames[size_t(i)]);
        models.SetItemData(entry, DWORD_PTR(i));
        // What is stored is the model's code, not its index. An unknown code leaves the list
        // without a selection and is kept; if listed models share a code, the last one is shown.
        if (g_context.m_modelCodes[size_t(i)] == int(m_values.modelCode)) models.SetCurSel(entry);
    }

    hmi::sysparams::FillList(Combo(IDC_SP_PORT), hmi::sysparams::kPortTexts);
    hmi::sysparams::FillSerialLists(Combo(IDC_SP_BAUD), Combo(IDC_SP_DATA_BITS), Combo(IDC_SP_PARITY),
                                    Combo(IDC_SP_STOP_BITS));
    hmi::sysparams::FillNumbers(Combo(IDC_SP_BLOCK_PACK), 0, 255);
    hmi::sysparams::FillNumbers(Combo(IDC_SP_HMI_STATION), 0, 255);
    hmi::sysparams::FillNumbers(Combo(IDC_SP_PLC_STATION), 0, 127);
    hmi::sysparams::FillList(Combo(IDC_SP_MULTIPLE_HMI), {"Disable", "Master", "Slave"});
    hmi::sysparams::FillList(Combo(IDC_SP_LINK_SPEED), {"4800", "9600", "19200", "38400", "115200"});
    hmi::sysparams::FillList(Combo(IDC_SP_CONNECT_IF), {"Serial", "Ethernet"});
    CComboBox& timeout = Combo(IDC_SP_TIMEOUT);
    // Entry 0 is "0.1" and stands for the value 1, hence the offset of 1 wherever this list is
    // read or set.
    for (int n = 1; n <= 255; ++n) timeout.AddString(hmi::sysparams::TenthsText(n));

    SelectEntry(Combo(IDC_SP_BLOCK_PACK), m_values.blockPack);
    // May run only after the lists above are filled: on an empty list SelectEntry would reset each
    // setting to 0.
    SelectLinkSettings();
    SelectEntry(Combo(IDC_SP_MULTIPLE_HMI), m_values.multipleHmi);
    // The speed code is not the list position, so it goes through a conversion instead of
    // SelectEntry.
    Combo(IDC_SP_LINK_SPEED).SetCurSel(EntryOfLinkSpeedCode(m_values.linkSpeed, kLinkSpeedEntries));
    SelectEntry(Combo(IDC_SP_CONNECT_IF), m_values.connectInterface);
    // A timeout of 10 selects entry 9, "1.0"; a stored 0 is out of range and becomes 1.
    SelectEntry(timeout, m_values.timeout, 1);
    // Comes last because the SelectEntry calls may have corrected the port, multiple HMI and
    // interface values it depends on.
    UpdateLinkControls();
    return TRUE;
}

void CSetPLCParameter::SelectLinkSettings() {
    SelectEntry(Combo(IDC_SP_PORT), m_values.port);
    SelectEntry(Combo(IDC_SP_BAUD), m_values.baud);
    SelectEntry(Combo(IDC_SP_DATA_BITS), m_values.dataBits);
    SelectEntry(Combo(IDC_SP_PARITY), m_values.parity);
    SelectEntry(Combo(IDC_SP_STOP_BITS), m_values.stopBits);
    SelectEntry(Combo(IDC_SP_HMI_STATION), m_values.hmiStation);
    SelectEntry(Combo(IDC_SP_PLC_STATION), m_values.plcStation);
}

// Looks up the defaults by the type's library ID. A type without defaults, or a missing library,
// leaves the link settings alone, but the driver parameter fields are still set from d.
void CSetPLCParameter::ApplyPLCDefaults(WORD plcTypeIndex, bool initOnly) {
    const CPLCTypeLIB* lib = g_context.m_plcTypeLib;
    hmi::sysparams::CommDefaults d;
    const bool known = lib && hmi::sysparams::LookUpCommDefaults(lib->GetPLCId(plcTypeIndex), d);
    if (known && !initOnly) {
        m_values.port = d.port;
        m_values.baud = d.baud;
        m_values.dataBits = d.dataBits;
        m_values.parity = d.parity;
        m_values.stopBits = d.stopBits;
        m_values.hmiStation = d.hmiStation;
        m_values.plcStation = d.plcStation;
        // Selecting an entry from code sends no change message, so the lists and the enabled state
        // have to be refreshed here explicitly.
        SelectLinkSettings();
        UpdateLinkControls();
    }
    for (size_t i = 0; i < d.paramEnabled.size(); ++i) GetDlgItem(kDriverParamIds[i])->EnableWindow(d.paramEnabled[i]);
}

// Works from m_values alone, so handlers store the selection first. The numbers are list
// positions: m is 0 Disable, 1 Master, 2 Slave; p is serial below 4 and Ethernet at 4; c is 0
// Serial, 1 Ethernet.
void CSetPLCParameter::UpdateLinkControls() {
    const int m = m_values.multipleHmi, p = m_values.port, c = m_values.connectInterface;
    bool port = false, serial = false, local = false, server = false, speed = false, connect = false;
    switch (m) {
        case 0:
            port = true;
            serial = p < 4;
            local = server = p == 4;
            break;
        case 1:
            // A master uses both the PLC port and the HMI link. With port 3 (RS-485 2W) and an
            // Ethernet link, the serial settings and local addresses are enabled, while the server
            // address and link speed are not.
            port = connect = true;
            serial = p < 4;
            local = p == 4 || c == 1;
            server = p == 4;
            speed = c == 0;
            break;
        case 2:
            // A slave ignores the PLC port: the interface alone decides between the addresses and
            // the link speed.
            connect = true;
            local = server = c == 1;
            speed = c == 0;
            break;
        default:
            break;
    }
    GetDlgItem(IDC_SP_PORT)->EnableWindow(port);
    for (int id : kSerialIds) GetDlgItem(id)->EnableWindow(serial);
    // Local address, subnet mask and default route follow one rule, the
    // server address its own.
    for (size_t a = 0; a < 4; ++a)
        for (int id : kIpEditIds[a]) GetDlgItem(id)->EnableWindow(a == 1 ? server : local);
    GetDlgItem(IDC_SP_LINK_SPEED)->EnableWindow(speed);
    GetDlgItem(IDC_SP_CONNECT_IF)->EnableWindow(connect);
}

// Picking a type overwrites all link settings with its defaults, including any the user has
// already changed.
void CSetPLCParameter::OnPlcType() {
    CComboBox& types = Combo(IDC_SP_PLC_TYPE);
    const int entry = types.GetCurSel();
    if (entry < 0) return;
    m_values.plcTypeIndex = WORD(types.GetItemData(entry));
    ApplyPLCDefaults(m_values.plcTypeIndex, false);
}

void CSetPLCParameter::OnModel() {
    CComboBox& models = Combo(IDC_SP_MODEL);
    const int entry = models.GetCurSel();
    if (entry < 0) return;
    // Goes from the entry to the model index in its item data, and from there to the code.
    m_values.modelCode = WORD(g_context.m_modelCodes[size_t(models.GetItemData(entry))]);
}


void CSetPLCParameter::OnPort() {
    TakeSelection(Combo(IDC_SP_PORT), m_values.port);
    UpdateLinkControls();
}
// No enabling rule depends on the serial settings or stations, so these handlers only store.
void CSetPLCParameter::OnBaud() { TakeSelection(Combo(IDC_SP_BAUD), m_values.baud); }
void CSetPLCParameter::OnDataBits() { TakeSelection(Combo(IDC_SP_DATA_BITS), m_values.dataBits); }
void CSetPLCParameter::OnParity() { TakeSelection(Combo(IDC_SP_PARITY), m_values.parity); }
void CSetPLCParameter::OnStopBits() { TakeSelection(Combo(IDC_SP_STOP_BITS), m_values.stopBits); }
void CSetPLCParameter::OnHmiStation() { TakeSelection(Combo(IDC_SP_HMI_STATION), m_values.hmiStation); }
void CSetPLCParameter::OnPlcStation() { TakeSelection(Combo(IDC_SP_PLC_STATION), m_values.plcStation); }
// Also runs when the list is closed without a choice; it then takes the current selection again,
// which does no harm.
void CSetPLCParameter::OnMultipleHmi() {
    TakeSelection(Combo(IDC_SP_MULTIPLE_HMI), m_values.multipleHmi);
    UpdateLinkControls();
}
void CSetPLCParameter::OnLinkSpeed() {
    CComboBox& list = Combo(IDC_SP_LINK_SPEED);
    if (list.GetCurSel() >= 0) m_values.linkSpeed = LinkSpeedCodeOfEntry(list.GetCurSel(), list.GetCount());
}
void CSetPLCParameter::OnConnectInterface() {
    TakeSelection(Combo(IDC_SP_CONNECT_IF), m_values.connectInterface);
    UpdateLinkControls();
}
// Entry 9, "1.0", is stored as 10, the reverse of the selection in OnInitDialog.
void CSetPLCParameter::OnTimeout() { TakeSelection(Combo(IDC_SP_TIMEOUT), m_values.timeout, 1); }
void CSetPLCParameter::OnBlockPack() { TakeSelection(Combo(IDC_SP_BLOCK_PACK), m_values.blockPack); }
