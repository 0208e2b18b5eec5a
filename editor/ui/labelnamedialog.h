// The Label dialog: name and state count of a new label, or (editing) only a
// new state count for the label being edited.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CLabelNameDialog : public CDialog {
public:
    explicit CLabelNameDialog(CWnd* pParent = nullptr);

    static constexpr int kMaxNameChars = 100;

    CString m_name = "NONAME";
    int m_stateCount = 1;  // 1..32
    int m_editing = 0;     // the name is shown but cannot be changed

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
