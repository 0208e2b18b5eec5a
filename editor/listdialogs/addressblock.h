// One PLC address on a list dialog's item: a device of the project's PLC
// type (or of its auxiliary PLC type when "Aux." is ticked) with an address
// text of at most 10 characters, or a tag of the project's tag list of the
// kind the item reads (bit or word). The block fills the device list and the
// address edit of its dialog, and answers the "Aux.", "Tag" and device list
// notifications; the dialog owns the values and the controls.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CComboBox;
class CDialog;
class CPartObject;
class CTagObject;

namespace hmi {

// The controls of one block.
struct AddressControls {
    int aux;
    int tag;
    int device;
    int address;
    int addressLabel;
};

// What one block edits.
struct AddressValues {
    BYTE aux = 0;
    BYTE device = 0;
    int useTag = 0;
    CString tagName;
    CString address = "0";
    int maxChars = 10;
};

class CAddressBlock {
public:
    static constexpr int kDeviceAddressChars = 10;
    static constexpr int kTagAddressChars = 100;
    static constexpr BYTE kBitKind = 0;
    static constexpr BYTE kWordKind = 1;

    CAddressBlock(CDialog& dialog, const AddressControls& ids, AddressValues& values)
        : m_dialog(dialog), m_ids(ids), m_values(values) {}

    // The project's PLC type and its auxiliary PLC type (-1: none).
    void SetTypes(WORD plcType, SHORT auxType) {
        m_plcType = plcType;
        m_auxType = auxType;
    }

    // "Aux." is enabled only when the project has an auxiliary device.
    void EnableAux();
    // The "Tag" box, ticked as the values say, is shown only when the
    // project has a tag of the kind; a hidden box ends the tag use (and a
    // tag address becomes "0").
    void UpdateTagBox(BYTE kind);
    // The device list: the tags of the kind with the remembered one selected
    // (else the first, which is then remembered) and its address in the
    // edit; or the devices of the kind with the device code's one selected
    // (else the first, whose code is taken). `keepDevice` leaves the device
    // list without a selection and the code as it is.
    void Fill(BYTE kind, bool keepDevice = false);
    // The notifications of the device list, "Aux." and "Tag".
    void OnDevice(BYTE kind);
    void OnAux(BYTE kind);
    void OnTag(BYTE kind);
    // What the user typed into the address edit, before a refill.
    void TakeAddress();

    // The device list's entry and code of a position among the devices of
    // the kind in the block's PLC type.
    BYTE CodeAt(int position, BYTE kind) const;
    int PositionOf(BYTE code, BYTE kind) const;
    CComboBox& DeviceList() const;

    // The n-th tag of the kind in the open project's tag list.
    static const CTagObject* TagOfKind(BYTE kind, int n);

private:
    WORD SourceType() const { return m_values.aux ? WORD(m_auxType) : m_plcType; }
    void Show(int id, bool show);
    void ShowAddress();

    CDialog& m_dialog;
    AddressControls m_ids;
    AddressValues& m_values;
    WORD m_plcType = 0;
    SHORT m_auxType = -1;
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
