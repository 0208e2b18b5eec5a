// The PLC link core under a busy panel: building the poll lists of many open
// windows with thousands of poll nodes, the scheduler's passes over them, and
// the delivery of full blocks to their objects.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

#include "emulator/comm/dataarrival.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plcscheduler.h"
#include "emulator/comm/polllist.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/objecttables.h"

namespace {

// Builds a panel in memory and gives it to the link core through the kernel service and link hook
// tables. MakePanel comes first, since it resets the queues and tables and installs the callbacks;
// RegisterAll then builds the poll lists that the scheduler, urgent-read and delivery benchmarks
// use. Sending a request only counts it, so no transmission is timed. The tables and g_panel are
// global, so one panel is in use at a time.
constexpr BYTE kPlcWords = 5;
constexpr INT kFirstWindow = 10;

// Raw storage for an ObjectRecord, aligned for the cast, with the valid flag and value cache that
// delivery uses kept beside it.
struct Object {
  alignas(8) std::array<BYTE, 64> abRecord{};
  BYTE bValid = 0;
  std::array<BYTE, 8> abCache{};
};

// The objects are held by pointer, so their addresses stay fixed while the vector grows; the
// callbacks hand out pointers into them.
struct Window {
  WindowPollLists lists;
  std::vector<std::unique_ptr<Object>> objects;
};

struct Panel {
  std::vector<Window> windows;
  std::vector<INT> open;
  int sent = 0;
  int messages = 0;   // system messages: a pool that ran out
};

// The callbacks are lambdas without captures, as plain function pointers require, so they reach
// the panel through this.
Panel* g_panel = nullptr;
FakeKernelHost g_host;

// Maps a window number to its slot, 10 to slot 0, and gives nullptr for numbers outside the panel.
Window* WindowOf(INT window) {
  const INT i = window - kFirstWindow;
  return i >= 0 && size_t(i) < g_panel->windows.size() ? &g_panel->windows[size_t(i)] : nullptr;
}

// `windows` open windows of `objects` word lamps each; every fourth address is
// left out so the gap rule cuts blocks as a real screen would.
void MakePanel(Panel& panel, INT windows, INT objects) {
  g_panel = &panel;
  SetKernelHost(&g_host);
  KernelImageClear();
  SetSystemParameterByte(17, 1);
  SetSystemParameterByte(82, 2);
  PoolInit(6, 1);
  ObjectMessageInit();
  LinkStateReset();
  PlcRequestQueueReset();
  PlcCommandQueueReset();
  PollListInit();
  InitDataArrivalTable();
  // Sized once before use, because pointers to each window's poll lists are handed out and a later
  // resize could move them.
  panel.windows.resize(size_t(windows));
  for (INT w = 0; w < windows; ++w) {
    panel.open.push_back(kFirstWindow + w);
    for (INT i = 0; i < objects; ++i) {
      auto object = std::make_unique<Object>();
      ObjectRecord* record = reinterpret_cast<ObjectRecord*>(object->abRecord.data());
      record->wType = 7;
      PlcAddressRef* address = ObjectAddressAt(record, 8);
      address->bDeviceType = kPlcWords;
      // Adding i / 3 skips one address after every three objects: 0, 1, 2, 4, 5, 6, 8. The step of
      // 10000 keeps windows apart, since even 2000 objects reach only offset 2665.
      address->dwAddress = DWORD(w * 10000 + i + i / 3);
      address->bQualifier = 1;
      panel.windows[size_t(w)].objects.push_back(std::move(object));
    }
  }
  KernelServices& s = g_stKernelServices;
  // Cleared first, so services not set below are null and not left over from an earlier setup.
  s = KernelServices{};
  s.pfnRaiseSystemMessage = [](INT, INT) { ++g_panel->messages; };
  // Writes at most `capacity` numbers and returns how many were written, not how many windows are
  // open.
  s.pfnGetOpenWindows = [](INT* out, INT capacity) {
    INT n = 0;
    for (INT w : g_panel->open) if (n < capacity) out[n++] = w;
    return n;
  };
  // Numbers below 2 count as open although the panel has no such windows.
  s.pfnIsWindowOpen = [](INT window) -> BOOL { return window < 2 || WindowOf(window) != nullptr; };
  s.pfnGetWindowPollLists = [](INT window) -> WindowPollLists* {
    Window* w = WindowOf(window);
    return w ? &w->lists : nullptr;
  };
  s.pfnGetWindowObjectCount = [](INT window) {
    Window* w = WindowOf(window);
    return w ? INT(w->objects.size()) : 0;
  };
  s.pfnGetWindowObject = [](INT window, INT index) -> ObjectRecord* {
    Window* w = WindowOf(window);
    if (!w || index < 0 || size_t(index) >= w->objects.size()) return nullptr;
    return reinterpret_cast<ObjectRecord*>(w->objects[size_t(index)]->abRecord.data());
  };
  s.pfnGetArrivalFields = [](ObjectRecord* record, INT, INT, PlcArrivalFields* fields) -> BOOL {
    // Steps back from the record to the Object around it. This holds because every record the
    // callbacks hand out is the abRecord of an Object.
    Object* object = reinterpret_cast<Object*>(reinterpret_cast<BYTE*>(record) - offsetof(Object, abRecord));
    fields->bQualifier = 1;
    fields->pbValid = &object->bValid;
    fields->pbCache = object->abCache.data();
    fields->nCacheBytes = INT(object->abCache.size());
    return TRUE;
  };
  g_stLinkHooks = LinkHooks{};
  g_stLinkHooks.pfnSendPlcRequest = [] { ++g_panel->sent; };
  // A reply here is the link set idle, not a frame: nothing is counted owed.
  g_stLinkHooks.pfnFramesCounted = [] { return false; };
}

void RegisterAll(const Panel& panel) {
  // Emptying the pool first lets registration repeat in a timed loop without using up the pool.
  PoolReset(POOL_BASE_WINDOW);
  for (size_t w = 0; w < panel.windows.size(); ++w) RegisterWindowReads(kFirstWindow + INT(w), POOL_BASE_WINDOW);
}

void BM_RegisterWindowReads(benchmark::State& state) {
  Panel panel;
  MakePanel(panel, INT(state.range(0)), INT(state.range(1)));
  for (auto _ : state) RegisterAll(panel);
  if (panel.messages) state.SkipWithError("the window pool ran out");
  state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(1));
}
BENCHMARK(BM_RegisterWindowReads)->Args({20, 250})->Args({100, 50})->Args({4, 2000});

// One scheduler pass per reply: tops up the poll queue and sends the next read.
void BM_SchedulerPass(benchmark::State& state) {
  Panel panel;
  MakePanel(panel, INT(state.range(0)), INT(state.range(1)));
  RegisterAll(panel);
  for (auto _ : state) {
    PlcRequestScheduler(0);
    // Stands in for the reply, freeing the link for the next pass.
    SetLinkState(LINK_IDLE);
  }
  // Items are requests sent, not passes, so a pass that sends nothing does not raise the rate.
  state.SetItemsProcessed(panel.sent);
}
BENCHMARK(BM_SchedulerPass)->Args({20, 250})->Args({100, 50});

void BM_UrgentReads(benchmark::State& state) {
  Panel panel;
  MakePanel(panel, 20, 250);
  RegisterAll(panel);
  std::vector<PlcRequest> own(64);
  for (PlcRequest& r : own) r.bTarget = 1;
  for (auto _ : state) {
    // Queues all 64 requests, then drains the urgent count to zero, so every iteration starts with
    // none waiting. The requests live in `own`, outside the loop, and are reused.
    for (PlcRequest& r : own) RequestNodeRead(&r);
    INT urgent = 0;
    while (g_stPollCursor.nUrgentCount > 0) benchmark::DoNotOptimize(PollNextNode(&urgent));
  }
  state.SetItemsProcessed(state.iterations() * INT64_C(64));
}
BENCHMARK(BM_UrgentReads);

// A full block of 80 word lamps arrives; `changed` says whether the values differ.
void BM_DeliverBlock(benchmark::State& state) {
  Panel panel;
  MakePanel(panel, 1, 80);
  SetSystemParameterByte(82, 0);
  for (auto& object : panel.windows[0].objects) {
    PlcAddressRef* address = ObjectAddressAt(reinterpret_cast<ObjectRecord*>(object->abRecord.data()), 8);
    // The pointer difference is the object's index, which needs the loop variable to be a
    // reference. It replaces the gapped addresses with 0 to 79, so the lamps are contiguous; with
    // gaps the last would be at 105. It has to precede RegisterAll, which builds the lists from
    // these addresses.
    address->dwAddress = DWORD(&object - panel.windows[0].objects.data());
  }
  RegisterAll(panel);
  // Makes the window's first poll node the current request, so the reply words below are delivered
  // as its answer.
  SetCurrentRequest(*panel.windows[0].lists.pPlcFirst);
  SetReplyWordCount(80);
  const bool changed = state.range(0) != 0;
  WORD value = 0;
  for (auto _ : state) {
    // Wrapping from 65535 to 0 still gives a value different from the last one. When not counting
    // up, every pass delivers zeros.
    if (changed) ++value;
    for (INT i = 0; i < 80; ++i) g_stLinkState.awReplyData[i] = value;
    PlcDataDeliver();
    while (GetPendingMessageCount() > 0) PopObjectMessage();
    // The fake host's list is emptied each pass so that it does not grow with the iteration count.
    g_host.dataChanges.clear();
  }
  state.SetItemsProcessed(state.iterations() * 80);
}
BENCHMARK(BM_DeliverBlock)->Arg(0)->Arg(1);

}  // namespace
