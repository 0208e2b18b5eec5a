/*
 * Edits one PLC address inside a dialog and turns stored addresses into list text. The wrapped
 * block and this class work on the same values object, which belongs to the caller and must
 * outlive them. The values, not the controls, are the lasting state: a rebuild writes the address
 * edit from them. The free functions need no block; they format an address with the active
 * document's types and tags, or copy it between a part and a values object.
 */
#include "editor/listdialogs/listaddress.h"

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

// The block is the last member, so both types already hold their defaults when they are passed to
// it.
CListAddress::CListAddress(CDialog& dialog, const CAddressBlock::Controls& ids, AddressValues& values)
    : m_dialog(dialog), m_ids(ids), m_values(values),
      m_block(dialog, ids, values, m_plcType, m_auxType) {}

CComboBox& CListAddress::DeviceList() const { return ComboOf(m_dialog, m_ids.device); }

BYTE CListAddress::CodeAt(int position, BYTE kind) const {
    return EditorPlcTypes().GetDeviceCodeByKindIndex(m_block.PlcType(), WORD(position), kind);
}

int CListAddress::PositionOf(BYTE code, BYTE kind) const {
    return EditorPlcTypes().GetKindIndexOfDevice(m_block.PlcType(), code, kind);
}

void CListAddress::TakeAddress() {
    if (!m_values.useTag) m_dialog.GetDlgItem(m_ids.address)->GetWindowText(m_values.address);
}

void CListAddress::Build(BYTE kind, bool keepDevice) {
    // Read before the block's build and put back after it, so a list without a selection goes with
    // an unchanged code.
    const BYTE device = m_values.device;
    m_block.Build(kind);
    if (keepDevice && !m_values.useTag) {
        m_values.device = device;
        DeviceList().SetCurSel(-1);
    }
    // The edit is overwritten from the values here, so typed text that was not taken before is
    // lost.
    auto* edit = static_cast<CEdit*>(m_dialog.GetDlgItem(m_ids.address));
    edit->SetLimitText(UINT(m_values.maxChars));
    edit->SetWindowText(m_values.address);
}

void CListAddress::OnDevice(BYTE kind) {
    if (m_block.OnDevice()) Build(kind);
}

void CListAddress::OnAux(BYTE kind) {
    TakeAddress();
    m_block.OnAux();
    Build(kind);
}

void CListAddress::OnTag(BYTE kind) {
    // Comes first because TakeAddress tests useTag and Build then rewrites the edit.
    TakeAddress();
    m_block.OnTag();
    Build(kind);
}

CString AddressLineText(BYTE aux, BYTE device, const CString& address, bool useTag, const CString& tagName, int keep,
                        int checkKind) {
    const CKDDoc* doc = g_context.GetActiveDoc();
    if (useTag) {
        // A negative checkKind skips the search. With a check wanted but no active document, the
        // tag counts as not found.
        if (checkKind >= 0) {
            bool found = false;
            if (doc)
                for (POSITION pos = doc->m_tagList.GetHeadPosition(); pos && !found;) {
                    const auto* tag = static_cast<const CTagObject*>(doc->m_tagList.GetNext(pos));
                    found = tag->m_mode == checkKind && tag->m_name == tagName;
                }
            if (!found) return "Invalid Tag";
        }
        // With keep 6, "PUMP12345" becomes "PUMP12..", while a name of exactly six characters
        // stays whole.
        return tagName.GetLength() > keep ? tagName.Left(keep) + ".." : tagName;
    }
    if (!doc) return address;
    const WORD p = aux ? WORD(doc->m_auxTypeIndex) : WORD(doc->m_plcTypeIndex);
    const CPLCTypeLIB& plc = EditorPlcTypes();
    return plc.GetDeviceName(p, plc.FindDeviceIndex(p, device)) + address;
}

CComboBox& ComboOf(CDialog& dialog, int id) { return *static_cast<CComboBox*>(dialog.GetDlgItem(id)); }

CString AddressLineText(const CPartObject& part, int i, int keep, int checkKind) {
    const auto k = size_t(i);
    return AddressLineText(part.m_addrAux[k], part.m_addrDevice[k], part.m_addrText[k], part.m_addrUseTag[k] != 0,
                           part.m_addrTag[k], keep, checkKind);
}

AddressValues AddressOf(const CPartObject& part, int i) {
    AddressValues v;
    v.Load(part, size_t(i));
    v.useTag = v.useTag != 0;
    return v;
}

void StoreAddress(const AddressValues& v, CPartObject& part, int i) { v.Store(part, size_t(i)); }

}  // namespace hmi
