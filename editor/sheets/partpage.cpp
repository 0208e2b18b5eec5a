/*
 * Supplies the common behaviour of the property pages: copying values between a part and a page,
 * helpers for controls, colour swatches, and address blocks that edit either a device address or a
 * tag. Load fills the value members before the dialog exists, OnInitDialog and Build turn them
 * into controls, notifications change the values and rebuild the controls, and Store writes them
 * back. The values are the master copy: each notification first takes the typed text into them,
 * then alters them, then shows them again. Blocks and swatches hold references or pointers to page
 * members, so the page must outlive them.
 */
#include "editor/sheets/partpage.h"

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "editor/properties/colorcontrols.h"
#include "editor/ui/projectplctype.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/ddx.h"
#include "platform/ui/messagebox.h"

namespace {
// Highest device code tried when a list is filled. The kind index lookup answers 255 for "not
// found", and codes 0 to 254 give at most 255 entries, so 255 can't be a valid position.
constexpr int kLastDevice = 254;

// An id the dialog doesn't have is skipped, so callers may pass ids that some templates leave out.
void ShowItem(CWnd& page, int id, bool show) {
    if (CWnd* w = page.GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
void EnableItem(CWnd& page, int id, bool enable) {
    if (CWnd* w = page.GetDlgItem(id)) w->EnableWindow(enable);
}
}  // namespace

const CPLCTypeLIB& CObjectPage::Plc() { return hmi::EditorPlcTypes(); }
const CKDDoc* CObjectPage::Doc() { return g_context.GetActiveDoc(); }

// n counts down only on tags of the right kind, so n = 0 gives the first. Null past the last one
// is what ends the tag loop in Build. The result is the list's own object, and each call walks
// from the head.
const CTagObject* CObjectPage::TagOfKind(BYTE kind, int n) {
    const CKDDoc* doc = Doc();
    if (!doc) return nullptr;
    for (POSITION pos = doc->m_tagList.GetHeadPosition(); pos;) {
        const auto* tag = static_cast<const CTagObject*>(doc->m_tagList.GetNext(pos));
        if (tag->m_mode == kind && n-- == 0) return tag;
    }
    return nullptr;
}

// The swatch doesn't own its colour; it points to the WORD the page passed in.
struct CObjectPage::Swatch {
    int swatchId = 0, arrowId = 0;
    WORD* color = nullptr;
    CColorSwatch box;
};

CObjectPage::CObjectPage(UINT idd, UINT captionId) : CPropertyPage(idd, captionId) {}
// Defaulted here because destroying the unique_ptr elements needs the complete Swatch type, which
// the header only declares.
CObjectPage::~CObjectPage() = default;

// Keeps the address of color, which must therefore live as long as the page. Call it before
// OnInitDialog, the only place where swatches are attached to their controls.
void CObjectPage::AddColorSwatch(int swatchId, int arrowId, WORD& color) {
    auto swatch = std::make_unique<Swatch>();
    swatch->swatchId = swatchId;
    swatch->arrowId = arrowId;
    swatch->color = &color;
    m_swatches.push_back(std::move(swatch));
}

BOOL CObjectPage::OnInitDialog() {
    const BOOL result = CPropertyPage::OnInitDialog();
    for (const auto& s : m_swatches) {
        const WORD* color = s->color;
        // The function reads the colour at each call, so a Redraw after a new choice shows the new
        // value without attaching again.
        s->box.Attach(*this, s->swatchId, s->arrowId, [color] { return *color; });
    }
    return result;
}

BOOL CObjectPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
    if (nCode == int(BN_CLICKED))
        for (const auto& s : m_swatches)
            if (int(nID) == s->arrowId) {
                // With pExtra set this is only a query whether the command is handled: answer TRUE
                // without opening the dialog.
                if (!pExtra) {
                    g_context.ChooseColor(*s->color);
                    s->box.Redraw();
                }
                return TRUE;
            }
    return CPropertyPage::OnCmdMsg(nID, nCode, pExtra, pResult);
}

void CObjectPage::Load(CPartObject& part, const hmi::PageContext&) {
    for (const FieldBinding& f : m_fields) f.load(part);
}

// Runs the bindings in the order they were made, so if two bind the same field the later one
// decides what is stored.
void CObjectPage::Store(CPartObject& part, const hmi::PageContext&) const {
    for (const FieldBinding& f : m_fields) f.store(part);
}

// Unlike Show, Enable and SetLabel, these two dereference the result, so the id must exist and the
// page window must have been created.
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

// With 3 entries, selection 5 becomes 0. An empty list also answers 0, though the combo then has
// no selection.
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
    // FillCombo would answer 0 here and turn the result into from, so the empty range returns
    // early to keep value.
    if (list.empty()) {
        Combo(id).ResetContent();
        return value;
    }
    // For 5 to 10, value 8 is entry 3 and gives 5 + 3 = 8; value 20 would be entry 15, falls back
    // to entry 0 and gives 5.
    return from + FillCombo(id, list, value - from);
}

int CObjectPage::SelectionOf(int id) const { return Combo(id).GetCurSel(); }

std::vector<CString> CObjectPage::SecondsEntries(int first, int count) {
    std::vector<CString> entries;
    for (int tenths = first; tenths < first + count; ++tenths) {
        CString entry;
        // Whole tenths avoid rounding: 12 becomes "1.2 second", 10 becomes "1.0 second".
        entry.Format("%d.%d second", tenths / 10, tenths % 10);
        entries.push_back(entry);
    }
    return entries;
}

// An index outside the range, such as -1, clears every button.
void CObjectPage::CheckRadio(int first, int last, int index) {
    for (int id = first; id <= last; ++id) SetCheck(id, id - first == index);
}

int CObjectPage::CheckedRadio(int first, int last) const {
    for (int id = first; id <= last; ++id)
        if (IsChecked(id)) return id - first;
    return -1;
}

// The range check must directly follow the transfer, because it reports against the control
// exchanged last.
void CObjectPage::ExchangeInt(CDataExchange* pDX, int id, int& value, int min, int max) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, min, max);
}

void CObjectPage::ExchangeInt(CDataExchange* pDX, int id, SHORT& value, int min, int max) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, min, max);
}

void CObjectPage::ExchangeInt(CDataExchange* pDX, int id, BYTE& value, int min, int max) {
    DDX_Text(pDX, id, value);
    DDV_MinMaxInt(pDX, value, min, max);
}

// PrepareEditCtrl names the edit that gets the focus on failure. Fail throws, so the message has
// to come before it and nothing after this call runs.
void CObjectPage::Refuse(CDataExchange* pDX, int id, LPCTSTR message) {
    pDX->PrepareEditCtrl(id);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Values and both PLC types are kept by reference: the block sees later changes to them, and they
// must outlive it.
CAddressBlock::CAddressBlock(CDialog& page, Controls controls, Values& values, const WORD& plcType,
                             const SHORT& auxPlcType)
    : m_page(page), m_ids(controls), m_values(values), m_plcType(plcType), m_auxPlcType(auxPlcType) {}

WORD CAddressBlock::PlcType() const { return m_values.aux ? WORD(m_auxPlcType) : m_plcType; }

void CAddressBlock::Hide() {
    for (int id : {m_ids.aux, m_ids.tag, m_ids.deviceLabel, m_ids.device, m_ids.addressLabel, m_ids.address})
        ShowItem(m_page, id, false);
}

bool CAddressBlock::HasDevice(BYTE code) const {
    return CObjectPage::Plc().GetKindIndexOfDevice(PlcType(), code, m_kind) != 255;
}

// Changes the values as well as the controls, but never writes the address edit itself; the caller
// shows the new address with UpdateData(FALSE).
void CAddressBlock::Build(BYTE kind, bool visible) {
    m_kind = kind;
    const bool hasTags = CObjectPage::TagOfKind(kind, 0) != nullptr;
    // Done before the visibility test so that a hidden block also can't stay in tag mode without
    // tags. Only a tag's address is reset; a device address is kept.
    if (!hasTags) {
        if (m_values.useTag) m_values.address = "0";
        m_values.useTag = 0;
    }
    auto& tagBox = *static_cast<CButton*>(m_page.GetDlgItem(m_ids.tag));
    tagBox.SetCheck(m_values.useTag ? BST_CHECKED : BST_UNCHECKED);
    // A hidden block keeps its device code and its current length limit.
    if (!visible) {
        Hide();
        return;
    }
    for (int id : {m_ids.aux, m_ids.deviceLabel, m_ids.addressLabel, m_ids.device, m_ids.address})
        ShowItem(m_page, id, true);
    ShowItem(m_page, m_ids.tag, hasTags);
    EnableItem(m_page, m_ids.aux, m_auxPlcType != -1);
    static_cast<CButton*>(m_page.GetDlgItem(m_ids.aux))->SetCheck(m_values.aux ? BST_CHECKED : BST_UNCHECKED);
    auto& devices = *static_cast<CComboBox*>(m_page.GetDlgItem(m_ids.device));
    devices.ResetContent();
    EnableItem(m_page, m_ids.address, !m_values.useTag);
    EnableItem(m_page, m_ids.addressLabel, !m_values.useTag);

    const CPLCTypeLIB& plc = CObjectPage::Plc();
    if (m_values.useTag) {
        // The text is now a device name plus the tag's address, so the longer limit applies at the
        // next exchange.
        m_values.maxChars = kTagAddressChars;
        int selected = -1;
        // The combo gets the tags in list order, so n is both tag number and position. The first
        // tag with the stored name wins, and an unknown name falls back to the first tag.
        for (int n = 0; const CTagObject* tag = CObjectPage::TagOfKind(kind, n); ++n) {
            devices.AddString(tag->m_name);
            if (selected < 0 && tag->m_name == m_values.tagName) selected = n;
        }
        if (selected < 0) selected = 0;
        // Not null: tag mode survives the check above only if at least one tag of this kind
        // exists.
        const CTagObject* tag = CObjectPage::TagOfKind(kind, selected);
        m_values.tagName = tag->m_name;
        devices.SetCurSel(selected);
        // Uses the project's PLC type rather than PlcType(), as tags and Aux. exclude each other.
        // A device named "D" with address "100" shows as "D100".
        m_values.address = plc.GetDeviceName(m_plcType, plc.FindDeviceIndex(m_plcType, tag->m_device)) + tag->m_address;
        return;
    }
    m_values.maxChars = kDeviceAddressChars;
    const WORD p = PlcType();
    // Devices are added in rising code order, and the combo position is then treated as the index
    // within the kind in both directions.
    for (int d = 0; d <= kLastDevice; ++d)
        if (plc.GetDeviceKind(p, WORD(d)) == kind) devices.AddString(plc.GetDeviceName(p, WORD(d)));
    int position = plc.GetKindIndexOfDevice(p, m_values.device, kind);
    // Catches the 255 of an unknown code, for example after Aux. switched to a type without that
    // device. The code is then read back so that the value matches the entry selected.
    if (position >= devices.GetCount()) position = 0;
    devices.SetCurSel(position);
    m_values.device = plc.GetDeviceCodeByKindIndex(p, WORD(position), kind);
}

// True asks for a rebuild because another tag also means another address text. A device choice
// leaves the address alone, and without a selection nothing changes.
bool CAddressBlock::OnDevice() {
    auto& devices = *static_cast<CComboBox*>(m_page.GetDlgItem(m_ids.device));
    const int selected = devices.GetCurSel();
    if (selected < 0) return false;
    if (m_values.useTag) {
        devices.GetLBText(selected, m_values.tagName);
        return true;
    }
    m_values.device = CObjectPage::Plc().GetDeviceCodeByKindIndex(PlcType(), WORD(selected), m_kind);
    return false;
}

bool CAddressBlock::SelectDevice(BYTE code) {
    const BYTE position = CObjectPage::Plc().GetKindIndexOfDevice(PlcType(), code, m_kind);
    if (position == 255) return false;
    m_values.device = code;
    // In tag mode the combo lists tags, so a device position must not be applied to it; only the
    // code is stored.
    if (!m_values.useTag) static_cast<CComboBox*>(m_page.GetDlgItem(m_ids.device))->SetCurSel(position);
    return true;
}

void CAddressBlock::OnAux() {
    m_values.aux = static_cast<CButton*>(m_page.GetDlgItem(m_ids.aux))->GetCheck() == BST_CHECKED;
    // The address held at this point is the tag's text, not one typed for a device, so it is
    // dropped with tag mode. Switching Aux. without a tag keeps the address.
    if (m_values.aux && m_values.useTag) {
        m_values.useTag = 0;
        m_values.address = "0";
    }
}

void CAddressBlock::OnTag() {
    m_values.useTag = static_cast<CButton*>(m_page.GetDlgItem(m_ids.tag))->GetCheck() == BST_CHECKED;
    // Tag on needs no address here, because the following Build derives it from the tag.
    if (m_values.useTag) m_values.aux = 0;
    else m_values.address = "0";
}

// Leaves maxChars alone, since the limit belongs to the mode that Build sets up and not to the
// part.
void CAddressBlock::Values::Load(const CPartObject& part, size_t slot) {
    aux = part.m_addrAux[slot];
    device = part.m_addrDevice[slot];
    useTag = int(part.m_addrUseTag[slot]);
    tagName = part.m_addrTag[slot];
    address = part.m_addrText[slot];
}

void CAddressBlock::Values::Store(CPartObject& part, size_t slot) const {
    part.m_addrAux[slot] = aux;
    part.m_addrDevice[slot] = device;
    part.m_addrUseTag[slot] = DWORD(useTag);
    part.m_addrTag[slot] = tagName;
    part.m_addrText[slot] = address;
}

void CAddressBlock::Exchange(CDataExchange* pDX) {
    DDX_Text(pDX, m_ids.address, m_values.address);
    DDV_MaxChars(pDX, m_values.address, m_values.maxChars);
}

// Kept on the heap and never moved, because block holds a reference to values in the same object.
struct CAddressedPage::Slot {
    Slot(CDialog& page, const CAddressBlock::Controls& controls, size_t partSlot, const WORD& plcType,
         const SHORT& auxPlcType)
        : block(page, controls, values, plcType, auxPlcType), slot(partSlot) {
        // Values starts with the shorter device limit; the longer one holds until Build picks the
        // limit for the mode.
        values.maxChars = CAddressBlock::kTagAddressChars;
    }
    CAddressBlock::Values values;
    CAddressBlock block;
    size_t slot;
};

CAddressedPage::CAddressedPage(UINT idd, int descriptionId, UINT captionId)
    : CObjectPage(idd, captionId), m_descriptionId(descriptionId) {
    // Without a description edit the member stays unbound, otherwise Store could overwrite the
    // part's description with text the user never saw.
    if (descriptionId) Bind(m_strDescription, &CPartObject::m_description);
}

CAddressedPage::~CAddressedPage() = default;

CAddressBlock::Values& CAddressedPage::Address(size_t n) { return m_blocks[n]->values; }
const CAddressBlock::Values& CAddressedPage::Address(size_t n) const { return m_blocks[n]->values; }
CAddressBlock& CAddressedPage::Block(size_t n) { return m_blocks[n]->block; }

// Passes the page's own PLC type members by reference, so blocks added in a constructor see the
// types that Load sets later. The returned reference stays valid when more blocks are added.
CAddressBlock& CAddressedPage::AddBlock(const CAddressBlock::Controls& controls, size_t slot) {
    m_blocks.push_back(std::make_unique<Slot>(*this, controls, slot, m_nPLCType, m_nAuxPLCType));
    return m_blocks.back()->block;
}

void CAddressedPage::Load(CPartObject& part, const hmi::PageContext& context) {
    CObjectPage::Load(part, context);
    m_nPLCType = context.plcType;
    m_nAuxPLCType = context.auxPlcType;
    for (const auto& b : m_blocks) b->values.Load(part, b->slot);
}

void CAddressedPage::Store(CPartObject& part, const hmi::PageContext& context) const {
    // Bound fields go first, so the blocks' values win if a page also binds one of their address
    // slots.
    CObjectPage::Store(part, context);
    for (const auto& b : m_blocks) b->values.Store(part, b->slot);
}

void CAddressedPage::DoDataExchange(CDataExchange* pDX) {
    CObjectPage::DoDataExchange(pDX);
    if (m_descriptionId) DDX_Text(pDX, m_descriptionId, m_strDescription);
    for (const auto& b : m_blocks) b->block.Exchange(pDX);
}

// Looks for the block controls first, then passes on to the swatch arrows and the message map. A
// match returns TRUE, so a message map entry for the same notification is not reached.
BOOL CAddressedPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) {
    const bool click = nCode == int(BN_CLICKED), choice = nCode == int(CBN_SELCHANGE);
    for (size_t n = 0; n < m_blocks.size() && (click || choice); ++n) {
        const CAddressBlock::Controls& ids = m_blocks[n]->block.Ids();
        void (CAddressedPage::*handler)(size_t) = nullptr;
        if (choice && int(nID) == ids.device) handler = &CAddressedPage::OnBlockDevice;
        else if (click && int(nID) == ids.aux) handler = &CAddressedPage::OnBlockAux;
        else if (click && int(nID) == ids.tag) handler = &CAddressedPage::OnBlockTag;
        if (!handler) continue;
        // A command probe (a button's id with an update request) only asks.
        if (!pExtra) (this->*handler)(n);
        return TRUE;
    }
    return CObjectPage::OnCmdMsg(nID, nCode, pExtra, pResult);
}

void CAddressedPage::TakeEdits() { UpdateData(TRUE); }

void CAddressedPage::Rebuild() {
    // Build comes first because it may change the address and the length limit, which UpdateData
    // then shows. Each block is built visible with the kind of its last Build, so a page that
    // hides a block must override this.
    for (const auto& b : m_blocks) b->block.Build(b->block.Kind());
    UpdateData(FALSE);
}

void CAddressedPage::OnBlockDevice(size_t n) {
    // Typed text has to be taken before the rebuild, which would otherwise overwrite it with the
    // old values. The length limit checked here is still that of the mode before the change.
    TakeEdits();
    if (Block(n).OnDevice()) Rebuild();
    else OnDeviceChosen(n);
}

void CAddressedPage::OnBlockAux(size_t n) {
    TakeEdits();
    Block(n).OnAux();
    Rebuild();
}

void CAddressedPage::OnBlockTag(size_t n) {
    TakeEdits();
    Block(n).OnTag();
    Rebuild();
}

// The comma expression adds the block before Address(0) looks it up. m_address stays valid because
// the slot it refers to doesn't move.
CSingleAddressPage::CSingleAddressPage(UINT idd, int firstAddressId, int descriptionId, BYTE kind)
    : CAddressedPage(idd, descriptionId),
      m_address((AddBlock(CAddressBlock::At(firstAddressId), 0), Address(0))),
      m_kind(kind) {}

BOOL CSingleAddressPage::OnInitDialog() {
    // The base call comes first, as Build needs the controls to exist. Load must have run before
    // this, since Build reads the values and PLC types.
    CAddressedPage::OnInitDialog();
    Block(0).Build(m_kind);
    return TRUE;
}
