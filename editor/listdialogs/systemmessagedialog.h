// The "System Message" dialog: the three texts the panel shows for its own
// conditions, at most 40 characters each and none left empty. The caller
// hands the texts in and takes them back after OK.
#pragma once

#include <array>

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

class CKDDoc;

namespace hmi {

class CSystemMessageDialog : public CDialog {
public:
    static constexpr int kMessages = 3;
    static constexpr int kMaxChars = 40;

    CSystemMessageDialog();

    std::array<CString, kMessages> m_messages;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    std::array<CString, kMessages> m_editTexts;
};

// The view's command: the state-0 texts of window 5's system message
// objects in the current language into the dialog and, after OK, back with
// font size code 1; the project is then marked modified. Answers the result.
INT_PTR EditSystemMessages(CKDDoc& doc);

}  // namespace hmi
