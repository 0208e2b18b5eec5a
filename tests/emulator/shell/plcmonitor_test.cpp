// The PLC Monitor on a compiled project run off-line and against a Modbus
// server: the tree of the
// windows' poll blocks, the activity list the communication log feeds, the
// jump from a line to its block, the outline of a chosen object and the
// clipboard copy.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>
#include <mutex>
#include <sstream>

#include "emulator/comm/panellink.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/kernel/framebuffer.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/screenmanager.h"
#include "emulator/shell/commlog.h"
#include "emulator/shell/monitorids.h"
#include "emulator/shell/animview.h"
#include "emulator/shell/plcmonitor.h"
#include "emulator/objects/plcobjectrecords.h"
#include "platform/test/ptypair.h"
#include "platform/ui/listbox.h"
#include "tests/support/modbusserver.h"
#include "tests/emulator/shell/emulatorproject.h"

namespace {
using hmi::shell::CPLCMonitorDialog;
using hmi::shell::PlcMonitorItem;

class PlcMonitorTest : public hmi::test::EmulatorProjectTest {
 protected:
  void StartOffline() {
    CompileProject(true, true);
    StartWith(" -ma -c0 -b4 -frun.qob");
    ASSERT_TRUE(WaitFor([] {
      std::lock_guard lock(KernelLock());
      WindowPollLists* lists = GetWindowPollLists(10);
      return IsWindowOpen(10) && lists && lists->nPlcCount > 0;
    }));
  }
  static std::string Dump(const std::vector<PlcMonitorItem>& items) {
    std::ostringstream out;
    for (const PlcMonitorItem& item : items) out << item.nParent << " " << item.sText << "\n";
    return out.str();
  }
  static int Find(const std::vector<PlcMonitorItem>& items, const std::string& text) {
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].sText == text) return int(i);
    return -1;
  }
  // The pixels of the lamp's edges (200, 20, 300, 60), where the outline lies.
  static std::vector<BYTE> LampEdges() {
    std::lock_guard lock(KernelLock());
    std::vector<BYTE> edges;
    for (INT x = 200; x <= 300; ++x) edges.push_back(*ScreenPixelAddress(x, 20)), edges.push_back(*ScreenPixelAddress(x, 60));
    for (INT y = 21; y < 60; ++y) edges.push_back(*ScreenPixelAddress(200, y)), edges.push_back(*ScreenPixelAddress(300, y));
    return edges;
  }
  // Whether the edges are drawn in the outline's colours where they were not.
  static bool Outlined(const std::vector<BYTE>& plain) {
    const std::vector<BYTE> now = LampEdges();
    for (size_t i = 0; i < now.size(); ++i)
      if (now[i] != plain[i] && (now[i] == hmi::shell::kOutlineColour || now[i] == hmi::shell::kOutlineBlinkColour))
        return true;
    return false;
  }
};

TEST_F(PlcMonitorTest, TheTreeListsTheOpenWindowsBlocksAndTheirObjects) {
  StartOffline();
  std::lock_guard lock(KernelLock());
  INT next = 7;
  const std::vector<PlcMonitorItem> items = hmi::shell::BuildPlcMonitorTree(next);
  SCOPED_TRACE(Dump(items));
  std::vector<std::string> roots;
  for (const PlcMonitorItem& item : items)
    if (item.nParent == -1) roots.push_back(item.sText);
  // The open windows without the system windows 2, 3 and 5; window 7 has
  // a name of its own. (Windows 0 and 1 have no objects in this project.)
  const std::vector<std::string> expected = {"PrintWindw", "Window 10(Base Window)"};
  EXPECT_EQ(roots, expected);

  const int window = Find(items, "Window 10(Base Window)");
  const int count = Find(items, "This window contain 1 items PLC Block");
  ASSERT_GE(count, 0);
  EXPECT_EQ(items[size_t(count)].nParent, window);
  const std::string coil = DeviceTypeName(2);
  const int block = Find(items, "PLC Block 0:" + coil);
  ASSERT_GE(block, 0);
  EXPECT_EQ(items[size_t(block)].nParent, window);
  EXPECT_EQ(items[size_t(block)].nImage, hmi::shell::kPlcMonImageBlock);
  EXPECT_EQ(items[size_t(block)].nSelection, hmi::shell::kNoSelection);
  // The block's id is in the range record, where the log finds it; the next
  // rebuild gives new ids.
  const INT id = items[size_t(block)].nBlock;
  EXPECT_EQ(id, 7);
  EXPECT_EQ(next, 8);
  EXPECT_EQ(GetWindowPollLists(10)->pPlcFirst->nMonitorItem, id);

  std::vector<std::string> under;
  for (const PlcMonitorItem& item : items)
    if (item.nParent == block) under.push_back(item.sText);
  ASSERT_EQ(under.size(), 4u);
  EXPECT_EQ(under[0], "Address Type:" + coil);
  EXPECT_NE(under[1].find("Address:"), std::string::npos) << under[1];
  EXPECT_EQ(under[2], "Number Of Object:2");
  EXPECT_EQ(under[3], "Object Information");
  const int lamp = Find(items, "BitLamp"), setBit = Find(items, "SetBit");
  ASSERT_GE(lamp, 0);
  ASSERT_GE(setBit, 0);
  EXPECT_EQ(items[size_t(lamp)].nSelection, hmi::shell::SelectionOf(10, 1));
  EXPECT_EQ(items[size_t(setBit)].nSelection, hmi::shell::SelectionOf(10, 2));
  EXPECT_EQ(items[size_t(items[size_t(lamp)].nParent)].sText, "Object Information");
  // Each object item holds its own address text.
  ASSERT_LT(size_t(lamp + 1), items.size());
  EXPECT_EQ(items[size_t(lamp + 1)].nParent, lamp);
  EXPECT_FALSE(items[size_t(lamp + 1)].sText.empty());
  EXPECT_EQ(hmi::shell::PlcMonitorTypeName(18), "Animateion");
  EXPECT_EQ(hmi::shell::PlcMonitorTypeName(46), "AsciiInput");
  EXPECT_EQ(hmi::shell::PlcMonitorTypeName(40), "Object Type 40");
}

TEST_F(PlcMonitorTest, TheLogFeedsTheActivityListWhileCapturingAndEscCopiesIt) {
  CompileProject(true, true);
  hmi::test::PtyPair pty;
  pty.AttachAsCom(1);
  hmi::test::ModbusRtuServer server(pty.MasterFd(), 1);
  // The view's monitor, fed by the document's refresh thread.
  doc_ = std::make_unique<hmi::shell::CAnimDoc>();
  auto view = std::make_unique<hmi::shell::CAnimView>();
  doc_->AddView(view.get());
  ASSERT_TRUE(doc_->StartUp(" -md -c0 -b2 -frun.qob"));
  ASSERT_TRUE(WaitFor([&] { return server.Requests() > 0; }));
  CPLCMonitorDialog& dlg = view->PlcMonitor();
  ASSERT_TRUE(dlg.Create(hmi::shell::IDD_PLC_MONITOR));
  dlg.m_open = true;
  CTreeCtrl* tree = dlg.Tree();
  CListBox* list = dlg.Activity();
  ASSERT_TRUE(tree && list);
  EXPECT_EQ(tree->GetCount(), 0u) << "empty until Update Information";

  dlg.ShowWindow(SW_SHOW);
  dlg.OnUpdateInformation();
  EXPECT_GT(tree->GetCount(), 10u);
  // Without Block Capture no line comes.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_FALSE(dlg.Captures());
  dlg.OnBlockCapture();
  EXPECT_TRUE(dlg.Captures());
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    return list->GetCount() >= 3;
  }));
  CString top;
  list->GetText(0, top);
  const std::string line = top.GetString();
  EXPECT_EQ(line.rfind("R(", 0), 0u) << line;
  EXPECT_NE(line.find(" WIN-010  "), std::string::npos) << line;
  EXPECT_NE(line.find("[" + std::string(DeviceTypeName(2)) + "]"), std::string::npos) << line;

  // A line names its block: choosing it selects the block in the tree. The
  // line taken is one of a request queued after the tree was built: a
  // request queued before carries the block's number of then (the link
  // copies the range when it queues it), and on a busy machine the first
  // lines can all be such.
  int chosen = -1;
  INT block = -1;
  HTREEITEM item = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::processEvents();
    for (int i = 0; i < list->GetCount() && !item; ++i) {
      block = INT(LPARAM(list->GetItemData(i)));
      if ((item = dlg.BlockItem(block)) != nullptr) chosen = i;
    }
    return item != nullptr;
  })) << "no line names a block of the tree";
  dlg.OnBlockCapture();
  EXPECT_EQ(std::string(tree->GetItemText(item).GetString()).rfind("PLC Block 0:", 0), 0u);
  list->SetCurSel(chosen);
  dlg.OnActivityChange();
  EXPECT_EQ(tree->GetSelectedItem(), item);

  // Esc: every line with CR LF on the clipboard, however long; the dialog stays.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  list->InsertString(0, std::string(200, 'x').c_str());
  const int lines = list->GetCount();
  dlg.OnCancel();
  const std::string copied = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_EQ(copied, dlg.ActivityText());
  EXPECT_EQ(copied.substr(0, 202), std::string(200, 'x') + "\r\n");
  EXPECT_EQ(std::count(copied.begin(), copied.end(), '\n'), lines);
  EXPECT_TRUE(dlg.m_open);

  // A rebuild empties the list; lines of the old blocks name no item.
  dlg.OnUpdateInformation();
  EXPECT_EQ(list->GetCount(), 0);
  EXPECT_EQ(dlg.BlockItem(block), nullptr);
  dlg.Close();
  EXPECT_FALSE(dlg.m_open);
  EXPECT_FALSE(dlg.Captures());
  doc_->CloseDown();
  view.reset();
}

TEST_F(PlcMonitorTest, AChosenObjectBlinksUntilTheMonitorCloses) {
  StartOffline();
  CPLCMonitorDialog dlg;
  ASSERT_TRUE(dlg.Create(hmi::shell::IDD_PLC_MONITOR));
  dlg.m_open = true;
  dlg.OnUpdateInformation();
  CTreeCtrl* tree = dlg.Tree();
  ASSERT_NE(tree, nullptr);
  // The lamp's item: window 10, object 1.
  HTREEITEM lamp = nullptr, window = nullptr;
  for (HTREEITEM h = tree->GetRootItem(); h; h = tree->GetNextSiblingItem(h)) {
    std::vector<HTREEITEM> stack = {h};
    while (!stack.empty()) {
      HTREEITEM at = stack.back();
      stack.pop_back();
      if (INT(LPARAM(tree->GetItemData(at))) == hmi::shell::SelectionOf(10, 1)) lamp = at;
      if (std::string(tree->GetItemText(at).GetString()) == "Window 10(Base Window)") window = at;
      for (HTREEITEM c = tree->GetChildItem(at); c; c = tree->GetNextSiblingItem(c)) stack.push_back(c);
    }
  }
  ASSERT_TRUE(lamp && window);
  auto choose = [&](HTREEITEM item) {
    NMTREEVIEW nm{};
    nm.hdr.code = TVN_SELCHANGED;
    nm.itemNew.hItem = item;
    nm.itemNew.lParam = LPARAM(tree->GetItemData(item));
    LRESULT result = 1;
    dlg.OnTreeSelChanged(&nm.hdr, &result);
    EXPECT_EQ(result, 0);
  };
  // The lamp as the link shows it: drawn once its coil's first value came
  // (on a busy machine that may be after the monitor opened), and nothing
  // left to draw.
  std::vector<BYTE> plain;
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(KernelLock());
    const auto* record = reinterpret_cast<const BitLampRecord*>(GetWindowObject(10, 1));
    return record && record->bDrawn && GetPendingMessageCount() == 0 && !(plain = LampEdges()).empty();
  })) << "the lamp was not drawn with its coil's value";
  choose(lamp);
  EXPECT_EQ(dlg.Highlight().Current(), hmi::shell::SelectionOf(10, 1));
  dlg.OnTimer(hmi::shell::kHighlightTimer);
  EXPECT_TRUE(WaitFor([&] { return Outlined(plain); })) << "the lamp's outline";
  // A window item stops the blinking.
  choose(window);
  EXPECT_EQ(dlg.Highlight().Current(), hmi::shell::kNoSelection);
  EXPECT_TRUE(WaitFor([&] { return LampEdges() == plain; }));
  choose(lamp);
  EXPECT_TRUE(WaitFor([&] { return Outlined(plain); }));
  // Closing leaves the object drawn plainly.
  dlg.Close();
  EXPECT_EQ(dlg.Highlight().Current(), hmi::shell::kNoSelection);
  EXPECT_TRUE(WaitFor([&] { return LampEdges() == plain; }));
  doc_->CloseDown();
}

}  // namespace
