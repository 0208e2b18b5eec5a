// What the System Parameters pages share in filling and reading their lists.
#pragma once

#include <initializer_list>

#include "platform/base/cstring.h"
#include "platform/base/types.h"

class CComboBox;
class CWnd;

namespace hmi::sysparams {

inline constexpr std::initializer_list<const char*> kPortTexts = {"RS-232", "RS-485 default", "RS-485 4W",
                                                                  "RS-485 2W", "Ethernet"};

void FillList(CComboBox& list, std::initializer_list<const char*> texts);
// "first" .. "last".
void FillNumbers(CComboBox& list, int first, int last);
// Baud rate, data bits, parity and stop bits, as both links code them.
void FillSerialLists(CComboBox& baud, CComboBox& dataBits, CComboBox& parity, CComboBox& stopBits);
// n tenths with exactly one decimal: "0.1", "1.0", "25.5".
CString TenthsText(int n);
// Selects entry value - offset; a value outside the list selects the first
// entry and becomes the first entry's value.
void SelectEntry(CComboBox& list, WORD& value, int offset = 0);
// The list's selection plus offset into value; no selection keeps it.
void TakeSelection(const CComboBox& list, WORD& value, int offset = 0);
CComboBox& ComboOf(CWnd& page, int id);

}  // namespace hmi::sysparams
