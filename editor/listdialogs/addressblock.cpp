/*
 * Runs the address controls of a list dialog: the device or tag list, the address edit and the
 * "Aux." and "Tag" boxes. The notification handlers first update the shared AddressValues and then
 * call Fill, which rebuilds the list and writes the edit from those values; typed text must
 * therefore be taken over before a refill. List positions serve as indexes among the tags or
 * devices of one kind, so the combo box has to keep insertion order. The free functions at the end
 * build the text of a list line and copy addresses between a part and a block's values.
 */
#include "editor/listdialogs/addressblock.h"

#include "editor/document/kddoc.h"
#include "editor/libraries/plctypelib.h"
#include "editor/model/editorcontext.h"
#include "editor/model/partobject.h"
#include "editor/model/tagobject.h"
#include "editor/ui/projectplctype.h"
#include "platform/ui/button.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"

namespace hmi {

namespace {
constexpr int kLastDevice = 254;
}  // namespace

// Counts n down only on tags of the right kind, because the mode test comes first. With modes 0,
// 1, 0, kind 0 and n = 1 give the third tag. Null means no open document or too few such tags.
const CTagObject* CAddressBlock::TagOfKind(BYTE kind, int n) {
    const CKDDoc* doc = g_context.GetActiveDoc();
    if (!doc) return nullptr;
    for (POSITION pos = doc->m_tagList.GetHeadPosition(); pos;) {
        const auto* tag = static_cast<const CTagObject*>(doc->m_tagList.GetNext(pos));
        if (tag->m_mode == kind && n-- == 0) return tag;
    }
    return nullptr;
}

CComboBox& CAddressBlock::DeviceList() const { return *static_cast<CComboBox*>(m_dialog.GetDlgItem(m_ids.device)); }

void CAddressBlock::Show(int id, bool show) {
    if (CWnd* w = m_dialog.GetDlgItem(id)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BYTE CAddressBlock::CodeAt(int position, BYTE kind) const {
    return EditorPlcTypes().GetDeviceCodeByKindIndex(SourceType(), WORD(position), kind);
}

// The library answers a BYTE, so the result is never negative and Fill needs to test only the
// upper bound.
int CAddressBlock::PositionOf(BYTE code, BYTE kind) const {
    return EditorPlcTypes().GetKindIndexOfDevice(SourceType(), code, kind);
}

void CAddressBlock::EnableAux() { m_dialog.GetDlgItem(m_ids.aux)->EnableWindow(m_auxType != -1); }

void CAddressBlock::UpdateTagBox(BYTE kind) {
    const bool hasTags = TagOfKind(kind, 0) != nullptr;
    if (!hasTags) {
        // The address is reset while useTag still tells that it came from a tag; clearing the flag
        // first would leave the tag's text behind.
        if (m_values.useTag) m_values.address = "0";
        m_values.useTag = 0;
    }
    static_cast<CButton*>(m_dialog.GetDlgItem(m_ids.tag))->SetCheck(m_values.useTag ? BST_CHECKED : BST_UNCHECKED);
    Show(m_ids.tag, hasTags);
}

void CAddressBlock::TakeAddress() {
    // In tag mode the edit shows the text Fill composed from the tag's device and address, not
    // something the user typed.
    if (!m_values.useTag) m_dialog.GetDlgItem(m_ids.address)->GetWindowText(m_values.address);
}

void CAddressBlock::ShowAddress() {
    auto* edit = static_cast<CEdit*>(m_dialog.GetDlgItem(m_ids.address));
    // The limit applies to typing only; text set by SetWindowText is not cut by it.
    edit->SetLimitText(UINT(m_values.maxChars));
    edit->SetWindowText(m_values.address);
    edit->EnableWindow(!m_values.useTag);
    // An addressLabel id of 0 means that the block has no label to enable.
    if (m_ids.addressLabel) m_dialog.GetDlgItem(m_ids.addressLabel)->EnableWindow(!m_values.useTag);
}

void CAddressBlock::Fill(BYTE kind, bool keepDevice) {
    const CPLCTypeLIB& plc = EditorPlcTypes();
    static_cast<CButton*>(m_dialog.GetDlgItem(m_ids.aux))->SetCheck(m_values.aux ? BST_CHECKED : BST_UNCHECKED);
    CComboBox& devices = DeviceList();
    devices.ResetContent();
    // Past this check a set useTag guarantees at least one tag of the kind, which the fallback to
    // entry 0 below depends on.
    if (m_values.useTag && !TagOfKind(kind, 0)) m_values.useTag = 0;
    if (m_values.useTag) {
        m_values.maxChars = kTagAddressChars;
        int selected = -1;
        for (int n = 0; const CTagObject* tag = TagOfKind(kind, n); ++n) {
            devices.AddString(tag->m_name);
            // When several tags share the name, the first one is selected.
            if (selected < 0 && tag->m_name == m_values.tagName) selected = n;
        }
        if (selected < 0) selected = 0;
        const CTagObject* tag = TagOfKind(kind, selected);
        m_values.tagName = tag->m_name;
        devices.SetCurSel(selected);
        // A tag names a device of the project's own PLC type.
        m_values.address = plc.GetDeviceName(m_plcType, plc.FindDeviceIndex(m_plcType, tag->m_device)) + tag->m_address;
    } else {
        m_values.maxChars = kDeviceAddressChars;
        const WORD p = SourceType();
        // Entries are added in row order, so an entry's position is its index among the devices of
        // the kind, as CodeAt expects.
        for (int d = 0; d <= kLastDevice; ++d)
            if (plc.GetDeviceKind(p, WORD(d)) == kind) devices.AddString(plc.GetDeviceName(p, WORD(d)));
        if (keepDevice) {
            devices.SetCurSel(-1);
        } else if (devices.GetCount() > 0) {
            int position = PositionOf(m_values.device, kind);
            // A code that is not in this list can give a position past its end. With three
            // devices, a position of 255 becomes 0, and the first device's code is stored below.
            if (position >= devices.GetCount()) position = 0;
            devices.SetCurSel(position);
            m_values.device = CodeAt(position, kind);
        }
    }
    ShowAddress();
}

void CAddressBlock::OnDevice(BYTE kind) {
    const int selected = DeviceList().GetCurSel();
    // GetCurSel answers a negative value when nothing is selected, as after a Fill with
    // keepDevice.
    if (selected < 0) return;
    if (m_values.useTag) {
        // Fill finds the tag again by this name and refreshes the address. In device mode only the
        // code changes, and the edit keeps what was typed.
        DeviceList().GetLBText(selected, m_values.tagName);
        Fill(kind);
        return;
    }
    m_values.device = CodeAt(selected, kind);
}

void CAddressBlock::OnAux(BYTE kind) {
    // Must run before the flags change and before Fill: it tests the old useTag, and Fill
    // overwrites the edit.
    TakeAddress();
    m_values.aux = static_cast<CButton*>(m_dialog.GetDlgItem(m_ids.aux))->GetCheck() == BST_CHECKED;
    // Auxiliary use and tag use exclude each other, because tags name devices of the project's own
    // PLC type. OnTag clears aux for the same reason.
    if (m_values.aux && m_values.useTag) {
        m_values.useTag = 0;
        static_cast<CButton*>(m_dialog.GetDlgItem(m_ids.tag))->SetCheck(BST_UNCHECKED);
        m_values.address = "0";
    }
    Fill(kind);
}

void CAddressBlock::OnTag(BYTE kind) {
    TakeAddress();
    m_values.useTag = static_cast<CButton*>(m_dialog.GetDlgItem(m_ids.tag))->GetCheck() == BST_CHECKED;
    if (m_values.useTag) {
        m_values.aux = 0;
    } else {
        // Until now the address held the tag's device name and address joined together, which is
        // no address text for a device.
        m_values.address = "0";
    }
    Fill(kind);
}

// A negative checkKind skips the tag lookup, so a name is shown even if no such tag exists. The
// ".." comes on top of `keep`: "Temperature" with keep 4 gives "Temp..", six characters.
CString AddressLineText(BYTE aux, BYTE device, const CString& address, bool useTag, const CString& tagName, int keep,
                        int checkKind) {
    const CKDDoc* doc = g_context.GetActiveDoc();
    if (useTag) {
        if (checkKind >= 0) {
            bool found = false;
            if (doc)
                for (POSITION pos = doc->m_tagList.GetHeadPosition(); pos && !found;) {
                    const auto* tag = static_cast<const CTagObject*>(doc->m_tagList.GetNext(pos));
                    found = tag->m_mode == checkKind && tag->m_name == tagName;
                }
            if (!found) return "Invalid Tag";
        }
        return tagName.GetLength() > keep ? tagName.Left(keep) + ".." : tagName;
    }
    // Without an open document there is no PLC type to look the device name up in, so the bare
    // address is shown.
    if (!doc) return address;
    const WORD p = aux ? WORD(doc->m_auxTypeIndex) : WORD(doc->m_plcTypeIndex);
    const CPLCTypeLIB& plc = EditorPlcTypes();
    return plc.GetDeviceName(p, plc.FindDeviceIndex(p, device)) + address;
}

// The cast is unchecked, so the id must belong to a combo box that exists in the dialog.
CComboBox& ComboOf(CDialog& dialog, int id) { return *static_cast<CComboBox*>(dialog.GetDlgItem(id)); }

CString AddressLineText(const CPartObject& part, int i, int keep, int checkKind) {
    const auto k = size_t(i);
    return AddressLineText(part.m_addrAux[k], part.m_addrDevice[k], part.m_addrText[k], part.m_addrUseTag[k] != 0,
                           part.m_addrTag[k], keep, checkKind);
}

// maxChars is not part of a stored address; it keeps its default of 10 until Fill sets it for the
// mode.
AddressValues AddressOf(const CPartObject& part, int i) {
    const auto k = size_t(i);
    AddressValues v;
    v.aux = part.m_addrAux[k];
    v.device = part.m_addrDevice[k];
    v.address = part.m_addrText[k];
    v.useTag = part.m_addrUseTag[k] != 0;
    v.tagName = part.m_addrTag[k];
    return v;
}

// Must cover the same five fields as AddressOf, or an edit would be lost on the way back to the
// part.
void StoreAddress(const AddressValues& v, CPartObject& part, int i) {
    const auto k = size_t(i);
    part.m_addrAux[k] = v.aux;
    part.m_addrDevice[k] = v.device;
    part.m_addrText[k] = v.address;
    part.m_addrUseTag[k] = DWORD(v.useTag);
    part.m_addrTag[k] = v.tagName;
}

}  // namespace hmi
