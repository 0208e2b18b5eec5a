// The Tag dialog: name, address mode, device and address of one tag. The
// caller fills the members, runs it modally and reads them after OK.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CTagDialog : public CDialog {
public:
    explicit CTagDialog(CWnd* pParent = nullptr);

    static constexpr int kMaxNameChars = 100;

    CString m_name = "NONAME";
    BYTE m_mode = 0;    // 0 bit, 1 word
    BYTE m_device = 0;  // device code in the project's PLC type
    CString m_address = "0";
    int m_editing = 0;
    // While editing: the tag's name before the dialog, which it may keep.
    CString m_originalName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnSelchangeMode();
    void OnSelchangeDevice();
    DECLARE_MESSAGE_MAP()

private:
    // Lists the devices of the mode and selects the tag's device.
    void FillDeviceList();
    // Another tag of the project already has exactly this name.
    bool NameTaken(const CString& name) const;
};
