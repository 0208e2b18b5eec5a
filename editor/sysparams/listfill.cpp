/*
 * Fills the combo boxes of the parameter pages and translates between a list position and a stored
 * WORD, which differ by a fixed offset. The fillers empty a list first, so filling it twice leaves
 * no duplicates.
 */
#include "editor/sysparams/listfill.h"

#include "editor/model/editorcontext.h"
#include "platform/ui/combobox.h"

namespace hmi::sysparams {

void FillList(CComboBox& list, std::initializer_list<const char*> texts) {
    list.ResetContent();
    for (const char* text : texts) list.AddString(text);
}

void FillNumbers(CComboBox& list, int first, int last) {
    list.ResetContent();
    for (int n = first; n <= last; ++n) list.AddString(CEditorContext::IntToString(n));
}

void FillSerialLists(CComboBox& baud, CComboBox& dataBits, CComboBox& parity, CComboBox& stopBits) {
    FillList(baud, {"9600", "19200", "38400", "57600", "115200"});
    FillList(dataBits, {"7 Bits", "8 Bits"});
    FillList(parity, {"None", "Even", "Odd"});
    FillList(stopBits, {"1 Bit", "2 Bits"});
}

CString TenthsText(int n) {
    CString text;
    text.Format("%d.%d", n / 10, n % 10);
    return text;
}

void SelectEntry(CComboBox& list, WORD& value, int offset) {
    // Worked out as int so that a value below the offset turns negative and is caught: 0 with
    // offset 1 gives -1, selects entry 0 and becomes 1. An empty list resets any value, so fill
    // before selecting.
    int entry = int(value) - offset;
    if (entry < 0 || entry >= list.GetCount()) {
        entry = 0;
        value = WORD(offset);
    }
    list.SetCurSel(entry);
}

void TakeSelection(const CComboBox& list, WORD& value, int offset) {
    const int entry = list.GetCurSel();
    if (entry >= 0) value = WORD(entry + offset);
}

CComboBox& ComboOf(CWnd& page, int id) { return *static_cast<CComboBox*>(page.GetDlgItem(id)); }

}  // namespace hmi::sysparams
