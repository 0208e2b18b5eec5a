// What the alarm scan, data transfer, event log and PLC control dialogs
// share: one line per object of the list's type in its fixed window ("n:\t"
// and the entry's fields), Add through the editor's part template and the
// document, Delete, and Setting (or a double click) on the selected line.
// Every change reaches the project at once; Close only ends the dialog.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/types.h"
#include "platform/ui/dialog.h"

class CKDDoc;
class CListBox;
class CPartObject;

namespace hmi {

class CListObjectDialog : public CDialog {
public:
    // The object of line n: the n-th object of the list's type in the
    // window's list; nullptr past the end.
    CPartObject* ObjectOfLine(int n) const;
    // Empties and refills the list; Delete and Setting are shown only when
    // there is a line.
    void FillList();

    void OnAdd();
    void OnDelete();
    void OnSetting();

protected:
    // `separator` follows each line's number.
    CListObjectDialog(UINT idd, BYTE type, int window, std::vector<int> tabStops, const char* separator = ":\t");

    BOOL OnInitDialog() override;
    // The fields of an entry's line after its number.
    virtual CString FormatEntry(CPartObject& part) = 0;
    // Runs the item dialog on the part (the part template for Add); on OK
    // the values go into the part and it answers true.
    virtual bool EditEntry(CPartObject& part, bool add) = 0;

    static CKDDoc* Doc();
    CListBox& List() const;
    DECLARE_MESSAGE_MAP()

private:
    // A new object of the list's type from the part, in the list's window.
    void AddFrom(CKDDoc& doc, CPartObject& part);

    BYTE m_type;
    int m_window;
    std::vector<int> m_tabStops;
    const char* m_separator;
};

}  // namespace hmi
