// The event log list ("Event Log Object") and the dialog of one entry
// ("Event Log Object's Attributes"): the alarm scan entry's dialog with a
// bit or word address, BIN/BCD, a trigger for bits or a condition and value
// for words, print options, a category and a write value, all but the last
// two packed into the entry's flags.
#pragma once

#include "editor/listdialogs/alarmscandialogs.h"

namespace hmi {

class CEventLogItemDialog : public CAlarmScanItemDialog {
public:
    CEventLogItemDialog();

    // Bits of the flags: 0 trigger on, 1 print on trigger, 2 print on the
    // return to normal, 3 word address, 4-5 condition ("<", ">", "==").
    static int PackFlags(int trigger, int printTrigger, int printReturn, int addressType, int condition);

    int m_flags = 0;
    BYTE m_bcd = 0;
    int m_conditionValue = 0;
    int m_writeValue = 0;
    // Unpacked from the flags when the dialog opens.
    int m_addressType = 0;
    int m_condition = 0;
    int m_printTrigger = 0;
    int m_printReturn = 0;

    void OnAddressType();
    void OnFormat();
    void OnCondition();
    void OnPrintTrigger();
    void OnPrintReturn();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    BYTE AddressKind() const override { return BYTE(m_addressType); }
    int MaxCategory() const override { return 255; }
    void SetTrigger(int on) override;

private:
    void Repack();
    // The BIN/BCD and condition controls for words, the trigger for bits.
    void ShowKindControls();

    DECLARE_MESSAGE_MAP()
};

class CEventLogDialog : public CListObjectDialog {
public:
    CEventLogDialog();

protected:
    CString FormatEntry(CPartObject& part) override;
    bool EditEntry(CPartObject& part, bool add) override;
};

}  // namespace hmi
