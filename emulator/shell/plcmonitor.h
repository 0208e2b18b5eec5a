// The PLC Monitor: how the running project reads the PLC. A tree of the
// windows with the blocks their poll lists read (device type, address, the
// objects each block serves), rebuilt on "Update Information"; below it the
// block activity list, one line per finished request while "Block Capture"
// is ticked, the newest 1000 of them. Choosing an object in the tree outlines it on the panel.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "emulator/shell/monitorline.h"
#include "emulator/shell/objecthighlight.h"
#include "emulator/shell/sizabledialog.h"
#include "platform/ui/imagelist.h"
#include "platform/ui/treectrl.h"

class CListBox;

namespace hmi::shell {

// The pictures of the tree: a window (and its chosen picture), an
// information line, a PLC block (and its chosen picture).
inline constexpr int kPlcMonImageWindow = 0;
inline constexpr int kPlcMonImageWindowOpen = 1;
inline constexpr int kPlcMonImageInfo = 2;
inline constexpr int kPlcMonImageBlock = 3;
inline constexpr int kPlcMonImageBlockOpen = 4;
inline constexpr INT kNoBlock = -1;
// The activity list keeps the newest lines only: a busy link gives some
// thousand a minute.
inline constexpr INT kPlcMonitorLines = 1000;

// One item of the tree, in insertion order (a parent comes before its
// children).
struct PlcMonitorItem {
  INT nParent = -1;              // index of the parent item; -1 for a root item
  std::string sText;
  int nImage = kPlcMonImageInfo;
  int nSelectedImage = kPlcMonImageInfo;
  INT nSelection = kNoSelection; // an object item's selection value
  INT nBlock = kNoBlock;         // a block item's id
};

// Builds the tree of the open windows' poll ranges with the kernel lock held.
// Every listed range gets the id of its block item (from nextBlock on, which
// moves past the ids given) in its monitor field, where the communication log
// finds it; ids are never reused by one dialog, so a line of a request that
// ended before a rebuild names no item of the new tree.
std::vector<PlcMonitorItem> BuildPlcMonitorTree(INT& nextBlock);
// The name an object type has in the tree.
std::string PlcMonitorTypeName(INT type);

class CPLCMonitorDialog : public CSizableDialog {
 public:
  CPLCMonitorDialog();

  BOOL OnInitDialog() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  // Exit, the close box and leaving the dialog for another window end it;
  // Esc copies the activity lines.
  void OnOK() override { Close(); }
  void OnCancel() override { CopyActivity(); }
  void OnClose() override { Close(); }
  BOOL DestroyWindow() override;
  void Close();

  void OnUpdateInformation();
  void OnBlockCapture();
  void OnActivityChange();
  void OnTreeSelChanged(NMHDR* pNotifyStruct, LRESULT* pResult);
  void OnTreeKeyDown(NMHDR* pNotifyStruct, LRESULT* pResult);
  // The activity lines on the clipboard, each with CR LF; nothing for an
  // empty list.
  void CopyActivity();
  std::string ActivityText() const;

  // Whether the communication log gives lines: open and capturing. Read by
  // the refresh thread.
  bool Captures() const { return m_open.load() && m_capture.load(); }
  // Lines of the communication log, oldest first, on the user-interface
  // thread: each goes on top of the activity list with its block's id as
  // item data, the oldest beyond 1000 go, and the list is laid out once for
  // all of them.
  void AddActivity(const std::deque<MonitorLine>& lines);
  // The tree item of a block id (null when the tree no longer holds it).
  HTREEITEM BlockItem(INT block) const;

  const ObjectHighlight& Highlight() const { return m_highlight; }
  CTreeCtrl* Tree() const;
  CListBox* Activity() const;

  // Set by the view after creating the window; cleared on every way of
  // closing.
  std::atomic<bool> m_open{false};

 private:
  void Highlight(INT selection);
  ObjectHighlight m_highlight;
  std::atomic<bool> m_capture{false};
  CImageList m_images;
  INT m_nextBlock = 0;
  std::unordered_map<INT, HTREEITEM> m_blocks;
  DECLARE_MESSAGE_MAP()
};

}  // namespace hmi::shell
