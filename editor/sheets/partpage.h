// What every page of the object property sheets shares: the exchange with
// the opener (the page's values copied in from the part before the sheet
// runs and back after OK, plain fields through bindings), the context the
// opener gives, helpers for the page's controls, for range checks and for
// refusing a field, colour swatches with their arrows, and the address
// block: one device-or-tag address (Aux. box, Tag box, device combo, address
// edit), which the pages with addresses hold through CAddressedPage. A page
// holds only its own controls and rules on top of this.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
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
    explicit CObjectPage(UINT idd, UINT captionId = 0);
    ~CObjectPage() override;

    // Copies the part's fields into the page's value members; the opener
    // calls it for every page of the sheet before pages are removed. Here:
    // the bound fields (Bind); a page that copies more adds its own after.
    virtual void Load(CPartObject& part, const hmi::PageContext& context);
    // Copies the values back into the part after OK, for the pages the
    // sheet shows, in page order. Here: the bound values.
    virtual void Store(CPartObject& part, const hmi::PageContext& context) const;

    // The clicks on the arrows of the colour swatches (AddColorSwatch).
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;

    // The documents and PLC types the pages read (the active project's).
    static const CPLCTypeLIB& Plc();
    static const CKDDoc* Doc();
    // The n-th tag of `kind` (0 bit, 1 word) in the project's tag list.
    static const CTagObject* TagOfKind(BYTE kind, int n);

protected:
    // Attaches the colour swatches.
    BOOL OnInitDialog() override;
    // A colour swatch beside its arrow button that shows `color`: a click on
    // the arrow chooses the colour through the editor's Color dialog and the
    // swatch shows it again. The page's message map does not list the arrow.
    void AddColorSwatch(int swatchId, int arrowId, WORD& color);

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
    static void ExchangeInt(CDataExchange* pDX, int id, SHORT& value, int min, int max);
    static void ExchangeInt(CDataExchange* pDX, int id, BYTE& value, int min, int max);
    // Binds a value member to a field of the part (a pointer to a member of
    // the part): Load copies the field into the value, Store the value back
    // as the field's type. A page binds its plain fields when it is
    // constructed and copies only what has its own rules.
    template <class V, class Field>
    void Bind(V& value, Field field) {
        m_fields.push_back({[&value, field](const auto& part) { value = V(part.*field); },
                            [&value, field](auto& part) {
                                using F = std::remove_reference_t<decltype(part.*field)>;
                                part.*field = F(value);
                            }});
    }
    // The same for element `slot` of an array field (the address slots).
    template <class V, class Field>
    void BindSlot(V& value, Field field, size_t slot) {
        m_fields.push_back({[&value, field, slot](const auto& part) { value = V((part.*field)[slot]); },
                            [&value, field, slot](auto& part) {
                                using F = std::remove_reference_t<decltype((part.*field)[slot])>;
                                (part.*field)[slot] = F(value);
                            }});
    }

    // Refuses the exchange for field `id` with `message`: the message is
    // shown, the field gets the focus and the exchange stops (UpdateData
    // answers FALSE, the page stays).
    [[noreturn]] static void Refuse(CDataExchange* pDX, int id, LPCTSTR message);

private:
    struct Swatch;
    std::vector<std::unique_ptr<Swatch>> m_swatches;
    struct FieldBinding {
        std::function<void(const CPartObject&)> load;
        std::function<void(CPartObject&)> store;
    };
    std::vector<FieldBinding> m_fields;
};

// One device-or-tag address on a page (or on a dialog: the list dialogs'
// entries use it too). The owner holds the values and the controls; the
// block builds the controls from the values and turns the user's choices
// back into them. The owner forwards its handlers of the block's controls to
// OnDevice, OnAux and OnTag and rebuilds when told (a CAddressedPage does
// this for its blocks itself).
class CAddressBlock {
public:
    static constexpr int kDeviceAddressChars = 10;
    static constexpr int kTagAddressChars = 100;
    static constexpr BYTE kBitKind = 0;
    static constexpr BYTE kWordKind = 1;

    struct Controls {
        int aux, tag, deviceLabel, device, addressLabel, address;
    };
    // What one block edits.
    struct Values {
        BYTE aux = 0;       // the address is on the auxiliary link
        BYTE device = 0;    // device code within the PLC type
        int useTag = 0;     // the address is a tag
        CString tagName;
        CString address = "0";
        int maxChars = kDeviceAddressChars;  // length limit of the address edit

        // From address slot `slot` of the part (0 read, 1 write, 2 third)
        // and back.
        void Load(const CPartObject& part, size_t slot);
        void Store(CPartObject& part, size_t slot) const;
    };

    CAddressBlock(CDialog& page, Controls controls, Values& values, const WORD& plcType, const SHORT& auxPlcType);
    // The controls of a template block whose ids run from `first` (aux, tag,
    // device label, device, address label, address).
    static Controls At(int first) { return {first, first + 1, first + 2, first + 3, first + 4, first + 5}; }
    // The controls of a template block that stands `offset` ids after the
    // block `first`.
    static Controls Offset(const Controls& first, int offset) {
        return {first.aux + offset,          first.tag + offset,          first.deviceLabel + offset,
                first.device + offset,       first.addressLabel + offset, first.address + offset};
    }
    const Controls& Ids() const { return m_ids; }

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
    // and the answer is true: the owner rebuilds. Else the device code
    // follows the selection.
    bool OnDevice();
    // Aux. box clicked: Aux. on in tag mode leaves tag mode with address "0".
    // The owner rebuilds after.
    void OnAux();
    // Tag box clicked: Tag on clears Aux., Tag off makes the address "0".
    // The owner rebuilds after.
    void OnTag();
    // The address edit and its length limit.
    void Exchange(CDataExchange* pDX);

    // Selects the device with `code` in device mode; false (nothing changed)
    // when the PLC type has no such device of the block's kind.
    bool SelectDevice(BYTE code);
    bool HasDevice(BYTE code) const;

private:
    CDialog& m_page;
    Controls m_ids;
    Values& m_values;
    const WORD& m_plcType;
    const SHORT& m_auxPlcType;
    BYTE m_kind = kBitKind;
};

// The skeleton of a page with address blocks in the part's address slots
// (the address page, the set bit, set word, moving shape, recipe and trend
// display pages): the project's PLC types, each block's values and their
// load and store with the part's slots, the description, the exchange of
// the description and of each address with its length limit, and the block
// controls' notifications (device list, Aux., Tag), which the page's message
// map does not list. A page adds its blocks when it is constructed, and its
// own controls and rules on top.
class CAddressedPage : public CObjectPage {
public:
    void Load(CPartObject& part, const hmi::PageContext& context) override;
    void Store(CPartObject& part, const hmi::PageContext& context) const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pResult) override;

    // The values of block n (in the order the page added them).
    CAddressBlock::Values& Address(size_t n);
    const CAddressBlock::Values& Address(size_t n) const;

    WORD m_nPLCType = 0;
    SHORT m_nAuxPLCType = -1;   // -1: the project has no auxiliary PLC type
    CString m_strDescription;

protected:
    // descriptionId: the description edit, 0 for a page without one.
    CAddressedPage(UINT idd, int descriptionId, UINT captionId = 0);
    ~CAddressedPage() override;
    // Adds block n (the next) on `controls` for the part's address slot
    // `slot`.
    CAddressBlock& AddBlock(const CAddressBlock::Controls& controls, size_t slot);
    CAddressBlock& Block(size_t n);
    size_t BlockCount() const { return m_blocks.size(); }
    // The description, then every address with its length limit.
    void DoDataExchange(CDataExchange* pDX) override;

    // What a notification of block n does: the page's edits are taken
    // (TakeEdits), and after a change of mode or tag the page is shown again
    // (Rebuild); a device (not a tag) chosen goes to the page's own rules.
    void OnBlockDevice(size_t n);
    void OnBlockAux(size_t n);
    void OnBlockTag(size_t n);
    // By default every edit is taken, and every block rebuilt for its kind
    // with the page's values shown again.
    virtual void TakeEdits();
    virtual void Rebuild();
    virtual void OnDeviceChosen(size_t /*n*/) {}

private:
    struct Slot;
    std::vector<std::unique_ptr<Slot>> m_blocks;
    const int m_descriptionId;
};

// A page with one address block in the part's read address (set bit, set
// word, moving shape, recipe), of one kind, built when the page opens.
class CSingleAddressPage : public CAddressedPage {
protected:
    // The block's controls run from firstAddressId (see CAddressBlock::At);
    // kind: the block's address kind.
    CSingleAddressPage(UINT idd, int firstAddressId, int descriptionId, BYTE kind);
    // Builds the block; the page fills its own controls after.
    BOOL OnInitDialog() override;

    CAddressBlock::Values& m_address;

private:
    const BYTE m_kind;
};
