// The label manager page: the project's labels with the texts of one chosen
// state, Add, Modify (in the label editing sheet) and Delete, and the exchange
// of the whole list with label library and CSV files. It works on the active
// project directly.
#pragma once

#include "platform/ui/combobox.h"
#include "platform/ui/listbox.h"
#include "platform/ui/propertypage.h"

class CKDDoc;
class CLabelObject;

class CLabelManager : public CPropertyPage {
public:
    CLabelManager();

    int m_shownState = 0;

    // The list line of a label: name, state count and the four texts of the
    // shown state, shortened to fit the tab stops.
    static CString FormatLabelLine(const CLabelObject& label, int state);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSelchangeState();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnExport();
    void OnImport();
    void OnExportCsv();
    void OnImportCsv();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // After an import: state 0 shown, the list refilled, its first line selected.
    void ShowImported();
    void SelectLine(int line);
    CLabelObject* SelectedLabel() const;
    CKDDoc* Doc() const;

    CComboBox m_states;
    CListBox m_list;
};
