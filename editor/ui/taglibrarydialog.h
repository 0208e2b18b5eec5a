// The Tag Library dialog: the project's tags in a list, with Add, Modify and
// Delete, and the exchange of the whole list with tag library and CSV files.
// Modifying a tag carries its new name and address into the parts that use
// it; a tag in use cannot be deleted nor change its address mode.
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"
#include "platform/ui/listbox.h"

class CKDDoc;
class CTagObject;

class CTagLibraryDialog : public CDialog {
public:
    explicit CTagLibraryDialog(CWnd* pParent = nullptr);
    ~CTagLibraryDialog() override;

    // Parts' addresses changed: the caller refreshes every open window.
    int m_partsChanged = 0;

    // The list line of a tag: name (cut to 16 characters), mode, device, address.
    static CString FormatTagLine(const CTagObject& tag);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnAdd();
    void OnDelete();
    void OnModify();
    void OnExport();
    void OnImport();
    void OnExportCsv();
    void OnImportCsv();
    DECLARE_MESSAGE_MAP()

private:
    void FillList();
    // Refills the list and selects `line` (the last line when past the end).
    void ShowList(int line);
    // Shows where the tag is first used and answers true; false when unused.
    bool CheckTagInUse(const CString& name, bool modeChange);
    // Gives every address bound to the tag the tag's device name and address.
    void UpdateTagUsers(const CTagObject& tag);
    // Puts `to` in place of every tag name `from` that a part carries.
    void RenameTagUsers(const CString& from, const CString& to);
    // A part of `window` was rewritten by one of the two above.
    void PartChanged(CKDDoc& doc, int window);
    CTagObject* SelectedTag() const;
    CKDDoc* Doc() const;
    void MarkModified();

    CListBox m_list;
};
