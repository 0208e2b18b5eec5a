/*
 * Gathers the lines of a list box into one string and hands plain text to the Qt clipboard.
 */
#include "emulator/shell/listclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "platform/ui/listbox.h"

namespace hmi::shell {

std::string ListBoxText(const CListBox* list) {
  std::string text;
  if (!list) return text;
  const int count = list->GetCount();
  size_t size = 0;
  // Two bytes per line are for CR LF, and a negative length counts as 0: lengths 3 and 0 reserve 5
  // + 2 = 7.
  for (int i = 0; i < count; ++i) size += size_t(std::max(list->GetTextLen(i), 0)) + 2;
  text.reserve(size);
  for (int i = 0; i < count; ++i) {
    CString line;
    list->GetText(i, line);
    text += line.GetString();
    text += "\r\n";
  }
  return text;
}

bool CopyTextToClipboard(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  clipboard->setText(QString::fromStdString(text));
  return true;
}

}  // namespace hmi::shell
