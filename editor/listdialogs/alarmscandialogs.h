// The alarm scan list ("Alarm Scan Object") and the dialog of one entry
// ("Alarm Scan Object's Attributes"): a bit address, alarm on the bit being
// on or off, a category, and the content text with its font, colour and
// optional label. The event log's item dialog builds on the entry dialog.
#pragma once

#include <memory>

#include "editor/listdialogs/listaddress.h"
#include "editor/listdialogs/listobjectdialog.h"
#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

class CPaintedBox;
class CPartObject;

namespace hmi {

class CAlarmScanItemDialog : public CDialog {
public:
    explicit CAlarmScanItemDialog(UINT idd = 0);
    ~CAlarmScanItemDialog() override;

    // From the project.
    WORD m_plcType = 0;
    SHORT m_auxType = -1;
    // The read address.
    AddressValues m_address;
    int m_alarmOn = 0;
    int m_category = 0;
    CString m_content;
    WORD m_textColor = 211;
    int m_fontIndex = 0;  // font size code - 1: "16", "24"
    int m_useLabel = 0;
    CString m_labelName;

    // The entry's address, label and text into the dialog (`add`: an empty
    // content in font "16" and colour 211), and back.
    void LoadText(CPartObject& part, bool add);
    void StoreAddress(CPartObject& part) const;

    void OnDevice() { m_block.OnDevice(AddressKind()); }
    void OnAux() { m_block.OnAux(AddressKind()); }
    void OnTag() { m_block.OnTag(AddressKind()); }
    void OnOn() { SetTrigger(1); }
    void OnOff() { SetTrigger(0); }
    void OnColorArrow();
    void OnUseLabel();
    void OnLabelChange();
    void OnLabelLibrary();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Bit (0) or word (1) devices and tags.
    virtual BYTE AddressKind() const { return CAddressBlock::kBitKind; }
    virtual int MaxCategory() const { return 225; }
    virtual void SetTrigger(int on) { m_alarmOn = on; }

    // The label index controls shown or hidden.
    void ShowLabelControls(bool show);
    // The label list from the project's labels.
    void FillLabelList();
    // The content from the label in use (the current language, state 0).
    void ContentFromLabel();
    void Show(int id, bool show);

    CListAddress m_block;

private:
    std::unique_ptr<CPaintedBox> m_swatch;

    DECLARE_MESSAGE_MAP()
};

class CAlarmScanDialog : public CListObjectDialog {
public:
    CAlarmScanDialog();

protected:
    CString FormatEntry(CPartObject& part) override;
    bool EditEntry(CPartObject& part, bool add) override;
};

}  // namespace hmi
