// What every page of the object property sheets shares: the exchange with
// the opener (the page's values copied in from the part before the sheet
// runs and back after OK), the context the opener gives, helpers for the
// page's controls and for refusing a field, and the address block: one
// device-or-tag address (Aux. box, Tag box, device combo, address edit) as
// the address page, the set bit, set word, moving shape and recipe pages
// show it. A page holds only its own controls and rules on top of this.
#pragma once

#include <initializer_list>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/ui/propertypage.h"

class CButton;
class CComboBox;
class CDataExchange;
class CKDDoc;
class CPartObject;
class CPLCTypeLIB;
class CTagObject;

namespace hmi {

enum class PartSheetUse {
    kEdit,          // an existing part, from the view
    kCreate,        // the new-part template, from the view
    kAttribute,     // the screen or window attribute object, from the window dialogs
    kAddressOnly,   // the addresses of any part, from the part address dialog
};

// Where the view shows the window: the zoom and the window's extent in
// zoomed logical pixels (0, 0, width x zoom - 1, height x zoom - 1).
struct SheetGeometry {
    int zoom = 1;
    CRect extent;
};

// What the opener tells every page when it copies values in and out.
struct PageContext {
    CKDDoc& doc;
    int window;             // the window the part lies in
    SheetGeometry geometry;
    PartSheetUse use;
    WORD plcType;           // the project's PLC type index
    SHORT auxPlcType;       // the project's auxiliary PLC type index, -1 none
};

}  // namespace hmi

class CObjectPage : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;

    // Copies the part's fields into the page's value members; the opener
    // calls it for every page of the sheet before pages are removed.
    virtual void Load(CPartObject& /*part*/, const hmi::PageContext& /*context*/) {}
    // Copies the values back into the part after OK, for the pages the
    // sheet shows, in page order.
    virtual void Store(CPartObject& /*part*/, const hmi::PageContext& /*context*/) const {}

    // The documents and PLC types the pages read (the active project's).
    static const CPLCTypeLIB& Plc();
    static const CKDDoc* Doc();
    // The n-th tag of `kind` (0 bit, 1 word) in the project's tag list.
    static const CTagObject* TagOfKind(BYTE kind, int n);

protected:
    CComboBox& Combo(int id) const;
    CButton& Button(int id) const;
    void Show(int id, bool show);
    void Show(std::initializer_list<int> ids, bool show);
    void Enable(int id, bool enable);
    void Enable(std::initializer_list<int> ids, bool enable);
    void SetLabel(int id, LPCTSTR text);
    bool IsChecked(int id) const;
    void SetCheck(int id, bool on);
    // Fills combo `id` with the entries and selects entry `selection`; a
    // selection outside the list selects the first entry. Answers the entry
    // selected.
    int FillCombo(int id, const std::vector<CString>& entries, int selection);
    int FillCombo(int id, std::initializer_list<LPCTSTR> entries, int selection);
    // "from" .. "to" as entries, `value` selected as entry value - from.
    // Answers the value selected (from when `value` is not in the list, and
    // `value` itself when the list is empty).
    int FillNumbers(int id, int from, int to, int value);
    // The selection of combo `id` + offset into `value`; false (value kept)
    // without a selection.
    template <class T>
    bool TakeSelection(int id, T& value, int offset = 0) const {
        const int selected = SelectionOf(id);
        if (selected < 0) return false;
        value = T(selected + offset);
        return true;
    }
    int SelectionOf(int id) const;
    // Entries of times in tenths of a second, from `first` tenths on:
    // "0.1 second", "0.2 second" ...
    static std::vector<CString> SecondsEntries(int first, int count);
    // The radio buttons first .. last (consecutive ids): checks button
    // `index` and clears the others; answers the index checked, -1 none.
    void CheckRadio(int first, int last, int index);
    int CheckedRadio(int first, int last) const;

    // A whole number in an edit, refused with the framework's standard
    // range message outside min .. max.
    static void ExchangeInt(CDataExchange* pDX, int id, int& value, int min, int max);
    // Refuses the exchange for field `id` with `message`: the message is
    // shown, the field gets the focus and the exchange stops (UpdateData
    // answers FALSE, the page stays).
    [[noreturn]] static void Refuse(CDataExchange* pDX, int id, LPCTSTR message);
};

// One device-or-tag address on a page (or on a dialog: the list dialogs'
// entries use it too). The page owns the value members and the controls;
// the block builds the controls from the members and turns the user's
// choices back into them. The page forwards its handlers of the block's
// controls to OnDevice, OnAux and OnTag and rebuilds when told.
class CAddressBlock {
public:
    static constexpr int kDeviceAddressChars = 10;
    static constexpr int kTagAddressChars = 100;
    static constexpr BYTE kBitKind = 0;
    static constexpr BYTE kWordKind = 1;

    struct Controls {
        int aux, tag, deviceLabel, device, addressLabel, address;
    };
    struct Members {
        BYTE& aux;          // the address is on the auxiliary link
        BYTE& device;       // device code within the PLC type
        int& tag;           // the address is a tag
        CString& tagName;
        CString& address;
        int& maxChars;      // length limit of the address edit
    };

    CAddressBlock(CDialog& page, Controls controls, Members members, const WORD& plcType, const SHORT& auxPlcType);
    // The controls of a template block whose ids run from `first` (aux, tag,
    // device label, device, address label, address).
    static Controls At(int first) { return {first, first + 1, first + 2, first + 3, first + 4, first + 5}; }

    // Builds the block for an address of `kind`: the Tag box is shown only
    // when the project has tags of the kind (else tag mode is dropped and the
    // address becomes "0"); in tag mode the combo lists those tags and the
    // address shows the tag's device and address, read only; in device mode
    // the combo lists the devices of the kind of the auxiliary PLC type (Aux.
    // checked) or the project's, and a code the type lacks becomes its first
    // device. The Aux. box is enabled only when the project has an auxiliary
    // PLC type. A hidden block only applies the tag rule and hides itself.
    void Build(BYTE kind, bool visible = true);
    void Hide();
    BYTE Kind() const { return m_kind; }
    // The PLC type the device list comes from.
    WORD PlcType() const;

    // Device combo changed. In tag mode the chosen tag becomes the tag name
    // and the answer is true: the page rebuilds. Else the device code
    // follows the selection.
    bool OnDevice();
    // Aux. box clicked: Aux. on in tag mode leaves tag mode with address "0".
    // The page rebuilds after.
    void OnAux();
    // Tag box clicked: Tag on clears Aux., Tag off makes the address "0".
    // The page rebuilds after.
    void OnTag();
    // The members from address slot `slot` of the part (0 read, 1 write,
    // 2 third) and back.
    void Load(const CPartObject& part, size_t slot);
    void Store(CPartObject& part, size_t slot) const;
    // The address edit and its length limit.
    void Exchange(CDataExchange* pDX);

    // The handlers whole for a page with one block: the page's edits are
    // taken first, and after a change of mode the block is rebuilt and the
    // page's members shown again. DeviceChosen answers true when a device
    // (not a tag) was chosen, for the page's own device rules.
    void AuxClicked();
    void TagClicked();
    bool DeviceChosen();
    // Selects the device with `code` in device mode; false (nothing changed)
    // when the PLC type has no such device of the block's kind.
    bool SelectDevice(BYTE code);
    bool HasDevice(BYTE code) const;

private:
    CDialog& m_page;
    Controls m_ids;
    Members m_m;
    const WORD& m_plcType;
    const SHORT& m_auxPlcType;
    BYTE m_kind = kBitKind;
};

// The skeleton of a page with one address block in the part's read address
// (set bit, set word, moving shape, recipe): the project's PLC types, the
// block's members and handlers, the description, and the exchange of the
// description and the address with its length limit. A page adds its own
// controls and rules, and lists the block's controls in its message map.
class CSingleAddressPage : public CObjectPage {
public:
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;

    WORD m_nPLCType = 0;
    SHORT m_nAuxPLCType = 0;
    BYTE m_bAux = 0;
    BYTE m_nDevice = 0;
    int m_bTag = 0;
    CString m_strTag;
    int m_nMaxChars = CAddressBlock::kTagAddressChars;
    CString m_strDescription;
    CString m_strAddress = "0";

protected:
    // The block's controls run from firstAddressId (see CAddressBlock::At);
    // kind: the block's address kind.
    CSingleAddressPage(UINT idd, int firstAddressId, int descriptionId, BYTE kind);
    // Builds the block; the page fills its own controls after.
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDevice() { m_address.DeviceChosen(); }
    void OnAux() { m_address.AuxClicked(); }
    void OnTag() { m_address.TagClicked(); }

    CAddressBlock m_address;

private:
    const int m_descriptionId;
    const BYTE m_kind;
};
