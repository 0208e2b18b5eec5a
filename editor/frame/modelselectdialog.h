// The model dialog of File > New: the panel model, the display orientation
// and the language mode of the new project.
#pragma once

#include <array>

#include "platform/base/cstring.h"
#include "platform/ui/combobox.h"
#include "platform/ui/dialog.h"

class CModelSelectDialog : public CDialog {
public:
    static constexpr int kModels = 10;

    explicit CModelSelectDialog(CWnd* pParent = nullptr);
    ~CModelSelectDialog() override;

    // A model name in its portrait form.
    static CString PortraitName(const CString& name);

    WORD m_nModel = 0;        // the model code of the chosen entry
    WORD m_nDisplayMode = 0;  // 0 landscape, 1 portrait
    WORD m_nModelOption = 4;  // the language value File > New copies
    std::array<CString, kModels> m_strPortraitNames;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnModelChange();
    void OnDisplayModeChange();
    void OnLanguageChange();
    DECLARE_MESSAGE_MAP()

private:
    void FillModels(bool portrait);

    CComboBox m_modelCombo;
    CComboBox m_displayModeCombo;
    CComboBox m_languageCombo;
};
