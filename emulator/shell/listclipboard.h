// The monitors' copy of a list to the clipboard: every line of a list box in
// list order, each followed by CR LF, in a text sized to the lines it holds.
#pragma once

#include <string>

class CListBox;

namespace hmi::shell {

// The list's lines (an empty text for no list or an empty one).
std::string ListBoxText(const CListBox* list);
// Puts a plain text on the clipboard; false when there is none to put it on.
bool CopyTextToClipboard(const std::string& text);

}  // namespace hmi::shell
