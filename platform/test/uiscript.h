// Scripts that stand in for the user in modal interactions: dialogs and
// property sheets driven by control id, message boxes, file, colour and
// print dialogs, popup menus. A UiScript installs the hooks for its lifetime; every
// interaction that no script expects, and every script left unused, fails the
// running test by name.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/messagebox.h"

class CDialog;
class CWnd;
class CMenu;

namespace hmi::test {

class DialogScript {
 public:
  explicit DialogScript(std::string name) : m_name(std::move(name)) {}
  const std::string& Name() const { return m_name; }

  // Replaces the text of an edit, rich edit or editable combo box as typing does.
  DialogScript& Type(int id, const char* text);
  // Types UTF-8 text into a single-line edit key by key, as a keyboard of any
  // language does: the field is emptied, then each character arrives as a key
  // press carrying it. Text the code page cannot hold reaches the field whole.
  DialogScript& TypeKeys(int id, const char* utf8);
  // Chooses an entry of a combo box, list box, tab control, list control (a
  // row) or tree control (a top-level item by index, any item by its text).
  DialogScript& Choose(int id, int index);
  DialogScript& Choose(int id, const char* text);
  // Double-clicks the entry of a list box, list control or tree control.
  DialogScript& DoubleClick(int id, const char* text);
  // A scroll bar's or slider's arrow, page or end action (SB_LINEUP ...).
  DialogScript& Scroll(int id, UINT code);
  // Drags the thumb of a scroll bar or slider to a position and lets it go.
  DialogScript& Drag(int id, int position);
  // Clicks a spin button's up arrow (clicks > 0) or down arrow.
  DialogScript& Spin(int id, int clicks);
  // Clicks a check box or radio button until it shows the state.
  DialogScript& Check(int id, bool on = true);
  DialogScript& Click(int id);
  DialogScript& Ok();
  DialogScript& Cancel();
  // Switches a property sheet to a page as a click on its tab does.
  DialogScript& Page(int index);
  // Any check or action at this point of the script.
  DialogScript& Then(std::function<void(CDialog&)> step);

  void Run(CDialog& dialog) const;
  // Runs the steps on a modeless dialog, which must stay shown for each step.
  void RunModeless(CDialog& dialog) const;

 private:
  std::string m_name;
  std::vector<std::function<void(CDialog&)>> m_steps;
};

struct MessageBoxRecord {
  std::string text;
  std::string caption;
  UINT type;
  int answer;
  std::string shown;  // the text as the user reads it, in UTF-8
};

class UiScript {
 public:
  UiScript();
  ~UiScript();
  UiScript(const UiScript&) = delete;
  UiScript& operator=(const UiScript&) = delete;

  // The next modal dialog must be this one (its template name or sheet caption).
  DialogScript& Dialog(const char* name);
  // The next message box must show this text; it is answered with answer.
  void MessageBox(const char* text, int answer = 1);
  // The same, running `whileShown` first, as something that happens while
  // the box is open.
  void MessageBox(const char* text, int answer, std::function<void()> whileShown);
  // Every message box shown so far.
  const std::vector<MessageBoxRecord>& Boxes() const { return m_boxes; }
  // The next file dialog answers path (or is cancelled: answer IDCANCEL).
  void FileDialog(const char* path, int answer = IDOK);
  // The next colour dialog answers color.
  void ColorDialog(COLORREF color, int answer = IDOK);
  // The next print dialog prints into the PDF file path, pages from..to
  // (0, 0: all pages).
  void PrintDialog(const char* path, int from = 0, int to = 0, int answer = IDOK);
  // The next popup menu chooses the item of command id, which must be there
  // and enabled (0: the menu is dismissed).
  void PopupMenu(UINT id);
  // The filters of the file dialogs shown so far ("Name|*.ext|...").
  const std::vector<std::string>& FileFilters() const { return m_fileFilters; }
  // The flags (OFN_...) each file dialog was shown with, in order.
  const std::vector<DWORD>& FileFlags() const { return m_fileFlags; }
  // Fails the test for scripts not used yet, and forgets them.
  void Verify();

 private:
  struct ExpectedBox {
    std::string text;
    int answer;
    std::function<void()> whileShown;
  };
  std::deque<DialogScript> m_dialogs;
  std::deque<ExpectedBox> m_expectedBoxes;
  std::vector<MessageBoxRecord> m_boxes;
  struct ExpectedChoice {
    std::string text;
    DWORD value;
    int from, to;
    int answer;
  };
  std::deque<ExpectedChoice> m_files, m_colors, m_prints;
  std::deque<UINT> m_popups;
  std::vector<std::string> m_fileFilters;
  std::vector<DWORD> m_fileFlags;
};

}  // namespace hmi::test
