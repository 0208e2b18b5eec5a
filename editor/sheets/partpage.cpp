#include "editor/sheets/partpage.h"

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "editor/ui/projectplctype.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"

namespace {
constexpr int kLastDevice = 254;

void ShowItem(CWnd& page, int id, bool show) {
    if (CWnd* w = page.GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void EnableItem(CWnd& page, int id, bool enable) {
    if (CWnd* w = page.GetDlgItem(id)) w->EnableWindow(enable);
}
}  // namespace

const CPLCTypeLIB& CObjectPage::Plc() { return hmi::EditorPlcTypes(); }
const CKDDoc* CObjectPage::Doc() { return g_context.GetActiveDoc(); }

const CTagObject* CObjectPage::TagOfKind(BYTE kind, int n) {
    const CKDDoc* doc = Doc();
    if (!doc) return nullptr;
    for (POSITION pos = doc->m_tagList.GetHeadPosition(); pos;) {
        const auto* tag = static_cast<const CTagObject*>(doc->m_tagList.GetNext(pos));
        if (tag->m_mode == kind && n-- == 0) return tag;
    }
    return nullptr;
}

CComboBox& CObjectPage::Combo(int id) const { return *static_cast<CComboBox*>(GetDlgItem(id)); }
CButton& CObjectPage::Button(int id) const { return *static_cast<CButton*>(GetDlgItem(id)); }

void CObjectPage::Show(int id, bool show) { ShowItem(*this, id, show); }
void CObjectPage::Show(std::initializer_list<int> ids, bool show) {
    for (int id : ids) ShowItem(*this, id, show);
}
void CObjectPage::Enable(int id, bool enable) { EnableItem(*this, id, enable); }
void CObjectPage::Enable(std::initializer_list<int> ids, bool enable) {
    for (int id : ids) EnableItem(*this, id, enable);
}

void CObjectPage::SetLabel(int id, LPCTSTR text) {
    if (CWnd* w = GetDlgItem(id)) w->SetWindowText(text);
}

bool CObjectPage::IsChecked(int id) const { return Button(id).GetCheck() == BST_CHECKED; }
void CObjectPage::SetCheck(int id, bool on) { Button(id).SetCheck(on ? BST_CHECKED : BST_UNCHECKED); }

int CObjectPage::FillCombo(int id, const std::vector<CString>& entries, int selection) {
    CComboBox& combo = Combo(id);
    combo.ResetContent();
    for (const CString& entry : entries) combo.AddString(entry);
    if (selection < 0 || selection >= combo.GetCount()) selection = 0;
    combo.SetCurSel(combo.GetCount() ? selection : -1);
    return selection;
}

int CObjectPage::FillCombo(int id, std::initializer_list<LPCTSTR> entries, int selection) {
    std::vector<CString> list;
    for (LPCTSTR entry : entries) list.emplace_back(entry);
    return FillCombo(id, list, selection);
}

int CObjectPage::FillNumbers(int id, int from, int to, int value) {
    std::vector<CString> list;
    for (int n = from; n <= to; ++n) list.push_back(CEditorContext::IntToString(n));
    if (list.empty()) {
        Combo(id).ResetContent();
        return value;
    }
    return from + FillCombo(id, list, value - from);
}

int CObjectPage::SelectionOf(int id) const { return Combo(id).GetCurSel(); }

std::vector<CString> CObjectPage::SecondsEntries(int first, int count) {
    std::vector<CString> entries;
    for (int tenths = first; tenths < first + count; ++tenths) {
        CString entry;
        entry.Format("%d.%d second", tenths / 10, tenths % 10);
        entries.push_back(entry);
    }
    return entries;
}

void CObjectPage::CheckRadio(int first, int last, int index) {
    for (int id = first; id <= last; ++id) SetCheck(id, id - first == index);
}

int CObjectPage::CheckedRadio(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (IsChecked(id)) return id - first;
    return -1;
}

void CObjectPage::ExchangeInt(CDataExchange* pDX, int id, int& value, int min, int max) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, min, max);
}

void CObjectPage::Refuse(CDataExchange* pDX, int id, LPCTSTR message) {
    pDX->PrepareEditCtrl(id);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

CAddressBlock::CAddressBlock(CDialog& page, Controls controls, Members members, const WORD& plcType,
                             const SHORT& auxPlcType)
    : m_page(page), m_ids(controls), m_m(members), m_plcType(plcType), m_auxPlcType(auxPlcType) {}

WORD CAddressBlock::PlcType() const { return m_m.aux ? WORD(m_auxPlcType) : m_plcType; }

void CAddressBlock::Hide() {
    for (int id : {m_ids.aux, m_ids.tag, m_ids.deviceLabel, m_ids.device, m_ids.addressLabel, m_ids.address})
        ShowItem(m_page, id, false);
}

bool CAddressBlock::HasDevice(BYTE code) const {
    return CObjectPage::Plc().GetKindIndexOfDevice(PlcType(), code, m_kind) != 255;
}

void CAddressBlock::Build(BYTE kind, bool visible) {
    m_kind = kind;
    const bool hasTags = CObjectPage::TagOfKind(kind, 0) != nullptr;
    if (!hasTags) {
        if (m_m.tag) m_m.address = "0";
        m_m.tag = 0;
    }
    auto& tagBox = *static_cast<CButton*>(m_page.GetDlgItem(m_ids.tag));
    tagBox.SetCheck(m_m.tag ? BST_CHECKED : BST_UNCHECKED);
    if (!visible) {
        Hide();
        return;
    }
    for (int id : {m_ids.aux, m_ids.deviceLabel, m_ids.addressLabel, m_ids.device, m_ids.address})
        ShowItem(m_page, id, true);
    ShowItem(m_page, m_ids.tag, hasTags);
    EnableItem(m_page, m_ids.aux, m_auxPlcType != -1);
    static_cast<CButton*>(m_page.GetDlgItem(m_ids.aux))->SetCheck(m_m.aux ? BST_CHECKED : BST_UNCHECKED);
    auto& devices = *static_cast<CComboBox*>(m_page.GetDlgItem(m_ids.device));
    devices.ResetContent();
    EnableItem(m_page, m_ids.address, !m_m.tag);
    EnableItem(m_page, m_ids.addressLabel, !m_m.tag);

    const CPLCTypeLIB& plc = CObjectPage::Plc();
    if (m_m.tag) {
        m_m.maxChars = kTagAddressChars;
        int selected = -1;
        for (int n = 0; const CTagObject* tag = CObjectPage::TagOfKind(kind, n); ++n) {
            devices.AddString(tag->m_name);
            if (selected < 0 && tag->m_name == m_m.tagName) selected = n;
        }
        if (selected < 0) selected = 0;
        const CTagObject* tag = CObjectPage::TagOfKind(kind, selected);
        m_m.tagName = tag->m_name;
        devices.SetCurSel(selected);
        m_m.address = plc.GetDeviceName(m_plcType, plc.FindDeviceIndex(m_plcType, tag->m_device)) + tag->m_address;
        return;
    }
    m_m.maxChars = kDeviceAddressChars;
    const WORD p = PlcType();
    for (int d = 0; d <= kLastDevice; ++d)
        if (plc.GetDeviceKind(p, WORD(d)) == kind) devices.AddString(plc.GetDeviceName(p, WORD(d)));
    int position = plc.GetKindIndexOfDevice(p, m_m.device, kind);
    if (position >= devices.GetCount()) position = 0;
    devices.SetCurSel(position);
    m_m.device = plc.GetDeviceCodeByKindIndex(p, WORD(position), kind);
}

bool CAddressBlock::OnDevice() {
    auto& devices = *static_cast<CComboBox*>(m_page.GetDlgItem(m_ids.device));
    const int selected = devices.GetCurSel();
    if (selected < 0) return false;
    if (m_m.tag) {
        devices.GetLBText(selected, m_m.tagName);
        return true;
    }
    m_m.device = CObjectPage::Plc().GetDeviceCodeByKindIndex(PlcType(), WORD(selected), m_kind);
    return false;
}

bool CAddressBlock::SelectDevice(BYTE code) {
    const BYTE position = CObjectPage::Plc().GetKindIndexOfDevice(PlcType(), code, m_kind);
    if (position == 255) return false;
    m_m.device = code;
    if (!m_m.tag) static_cast<CComboBox*>(m_page.GetDlgItem(m_ids.device))->SetCurSel(position);
    return true;
}

void CAddressBlock::OnAux() {
    m_m.aux = static_cast<CButton*>(m_page.GetDlgItem(m_ids.aux))->GetCheck() == BST_CHECKED;
    if (m_m.aux && m_m.tag) {
        m_m.tag = 0;
        m_m.address = "0";
    }
}

void CAddressBlock::OnTag() {
    m_m.tag = static_cast<CButton*>(m_page.GetDlgItem(m_ids.tag))->GetCheck() == BST_CHECKED;
    if (m_m.tag) m_m.aux = 0;
    else m_m.address = "0";
}

void CAddressBlock::AuxClicked() {
    m_page.UpdateData(TRUE);
    OnAux();
    Build(m_kind);
    m_page.UpdateData(FALSE);
}

void CAddressBlock::TagClicked() {
    m_page.UpdateData(TRUE);
    OnTag();
    Build(m_kind);
    m_page.UpdateData(FALSE);
}

bool CAddressBlock::DeviceChosen() {
    m_page.UpdateData(TRUE);
    if (!OnDevice()) return true;
    Build(m_kind);
    m_page.UpdateData(FALSE);
    return false;
}

void CAddressBlock::Load(const CPartObject& part, size_t slot) {
    m_m.aux = part.m_addrAux[slot];
    m_m.device = part.m_addrDevice[slot];
    m_m.tag = int(part.m_addrUseTag[slot]);
    m_m.tagName = part.m_addrTag[slot];
    m_m.address = part.m_addrText[slot];
}

void CAddressBlock::Store(CPartObject& part, size_t slot) const {
    part.m_addrAux[slot] = m_m.aux;
    part.m_addrDevice[slot] = m_m.device;
    part.m_addrUseTag[slot] = DWORD(m_m.tag);
    part.m_addrTag[slot] = m_m.tagName;
    part.m_addrText[slot] = m_m.address;
}

void CAddressBlock::Exchange(CDataExchange* pDX) {
    DDX_Text(pDX, m_ids.address, m_m.address);
    DDV_MaxChars(pDX, m_m.address, m_m.maxChars);
}

CSingleAddressPage::CSingleAddressPage(UINT idd, int firstAddressId, int descriptionId, BYTE kind)
    : CObjectPage(idd),
      m_address(*this, CAddressBlock::At(firstAddressId),
                {m_bAux, m_nDevice, m_bTag, m_strTag, m_strAddress, m_nMaxChars}, m_nPLCType, m_nAuxPLCType),
      m_descriptionId(descriptionId),
      m_kind(kind) {}

void CSingleAddressPage::Load(CPartObject& part, const hmi::PageContext& context) {
    m_nPLCType = context.plcType;
    m_nAuxPLCType = context.auxPlcType;
    m_address.Load(part, 0);
    m_strDescription = part.m_description;
}

void CSingleAddressPage::Store(CPartObject& part, const hmi::PageContext&) const {
    m_address.Store(part, 0);
    part.m_description = m_strDescription;
}

BOOL CSingleAddressPage::OnInitDialog() {
    CObjectPage::OnInitDialog();
    m_address.Build(m_kind);
    return TRUE;
}

void CSingleAddressPage::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    DDX_Text(pDX, m_descriptionId, m_strDescription);
    m_address.Exchange(pDX);
}
