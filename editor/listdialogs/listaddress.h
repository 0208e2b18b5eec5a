// One PLC address on a list dialog's entry: the property pages' address
// block (a device of the project's PLC type, or of its auxiliary PLC type
// when "Aux." is ticked, with an address text of at most 10 characters, or a
// tag of the kind the entry reads) on the entry's dialog, with the address
// edit kept as the values say after every rebuild. Also the address as the
// list lines show it, and a part's address into the values and back.
#pragma once

#include "editor/sheets/partpage.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CComboBox;
class CDialog;
class CPartObject;

namespace hmi {

// What one block edits.
using AddressValues = CAddressBlock::Values;

class CListAddress {
public:
    CListAddress(CDialog& dialog, const CAddressBlock::Controls& ids, AddressValues& values);

    // The project's PLC type and its auxiliary PLC type (-1: none).
    void SetTypes(WORD plcType, SHORT auxType) {
        m_plcType = plcType;
        m_auxType = auxType;
    }
    // The block for an address of `kind`, and the address edit. With
    // `keepDevice` the device list shows no selection and the device code
    // stays as it is.
    void Build(BYTE kind, bool keepDevice = false);
    // The notifications of the device list, "Aux." and "Tag".
    void OnDevice(BYTE kind);
    void OnAux(BYTE kind);
    void OnTag(BYTE kind);
    // What the user typed into the address edit, before a rebuild.
    void TakeAddress();

    // The code and position of a device among the devices of the kind in
    // the block's PLC type.
    BYTE CodeAt(int position, BYTE kind) const;
    int PositionOf(BYTE code, BYTE kind) const;
    CComboBox& DeviceList() const;

private:
    CDialog& m_dialog;
    CAddressBlock::Controls m_ids;
    AddressValues& m_values;
    WORD m_plcType = 0;
    SHORT m_auxType = -1;
    CAddressBlock m_block;
};

// An address as a list line shows it: a tag's name cut to `keep` characters
// and ".." when longer ("Invalid Tag" when `checkKind` is 0 or 1 and the
// project has no tag of exactly that name and kind); else the device name in
// the auxiliary or the project's PLC type followed by the address text.
CString AddressLineText(BYTE aux, BYTE device, const CString& address, bool useTag, const CString& tagName, int keep,
                        int checkKind);
// Address i of a part (0 read, 1 write) as the line shows it.
CString AddressLineText(const CPartObject& part, int i, int keep, int checkKind);

// A dialog's combo box by id.
CComboBox& ComboOf(CDialog& dialog, int id);

// Address i of a part into a block's values, and back.
AddressValues AddressOf(const CPartObject& part, int i);
void StoreAddress(const AddressValues& values, CPartObject& part, int i);

}  // namespace hmi
