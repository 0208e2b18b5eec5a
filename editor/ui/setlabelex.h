// The label editing page: the texts of one label, state by state, in the four
// languages. It works on a copy that the label manager takes back on OK.
#pragma once

#include <array>

#include "editor/model/labelobject.h"
#include "platform/ui/combobox.h"
#include "platform/ui/edit.h"
#include "platform/ui/propertypage.h"

class CSetLabelEx : public CPropertyPage {
public:
    CSetLabelEx();

    CString m_name;
    int m_stateCount = 1;
    std::array<std::array<CString, CLabelObject::kMaxStates>, CLabelObject::kLanguages> m_texts;
    std::array<CEdit, CLabelObject::kLanguages> m_edits;
    int m_shownState = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Takes the edits into the texts of the shown state.
    void OnOK() override;
    void OnSelchangeState();
    void OnChangeStateCount();
    DECLARE_MESSAGE_MAP()

private:
    void FillStates();
    void ShowStateTexts();
    void TakeStateTexts();

    CComboBox m_states;
};
