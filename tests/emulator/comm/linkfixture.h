// Tests of the link core beyond the queues: a recording shell with a manual
// clock, memory pools and message rings, windows with poll lists, object
// records and their value fields, panel memories, and the hooks of the parts
// built around the core.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "emulator/comm/commkernellink.h"
#include "emulator/comm/commpause.h"
#include "emulator/comm/dataarrival.h"
#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/polllist.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/kernel.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/objecttables.h"
#include "tests/emulator/comm/commfixture.h"

// A device type of the PLC whose addresses are words.
constexpr BYTE kPlcWords = 5;

// The value fields of one object address as the object engine would keep them.
struct TestValue {
  BYTE bValid = 0;
  std::array<BYTE, 256> abCache{};
  std::array<BYTE, 512> abBuffer{};
  BYTE bMode = 0;
  BYTE bState = 0;
  INT nTarget = 0;
  PlcRequest* pReadRange = nullptr;
  PollAddressNode* pReadNode = nullptr;
};

struct TestObject {
  alignas(8) std::array<BYTE, 128> abRecord{};
  TestValue values[2];
  ObjectRecord* Record() { return reinterpret_cast<ObjectRecord*>(abRecord.data()); }
};

struct TestWindow {
  WindowPollLists lists;
  INT nPatternId = 1;
  INT nShowState = 0;
  std::vector<std::unique_ptr<TestObject>> objects;
};

class LinkFixture : public CommFixture {
 protected:
  void SetUp() override {
    CommFixture::SetUp();
    s_pLink = this;
    SetKernelHost(&host);
    PoolInit(6, 1);
    ObjectMessageInit();
    LinkStateReset();
    PollListInit();
    InitDataArrivalTable();
    g_stLinkHooks = LinkHooks{};
    KernelHalted = 0;
    for (auto* area : {&localBits, &localWords16, &recipe, &servedBits, &servedWords}) area->assign(area->size(), 0);

    KernelServices& s = g_stKernelServices;
    s.pfnGetOpenWindows = [](INT* windows, INT capacity) {
      INT n = 0;
      for (INT w : s_pLink->openList) if (n < capacity) windows[n++] = w;
      return n;
    };
    s.pfnIsWindowOpen = [](INT window) -> BOOL {
      if (window == 0 || window == 1) return TRUE;
      for (INT w : s_pLink->openList) if (w == window) return TRUE;
      return FALSE;
    };
    s.pfnGetWindowPollLists = [](INT window) -> WindowPollLists* { return &s_pLink->windows[window].lists; };
    s.pfnGetWindowPatternId = [](INT window) { return s_pLink->windows[window].nPatternId; };
    s.pfnGetWindowShowState = [](INT window) { return s_pLink->windows[window].nShowState; };
    s.pfnGetWindowObjectCount = [](INT window) { return INT(s_pLink->windows[window].objects.size()); };
    s.pfnGetWindowObject = [](INT window, INT index) -> ObjectRecord* {
      auto& objects = s_pLink->windows[window].objects;
      return index >= 0 && size_t(index) < objects.size() ? objects[size_t(index)]->Record() : nullptr;
    };
    s.pfnGetObjectRecordType = [](const ObjectRecord* object) { return INT(object->wType); };
    s.pfnGetArrivalFields = [](ObjectRecord* object, INT, INT which, PlcArrivalFields* fields) -> BOOL {
      TestObject* found = s_pLink->Find(object);
      if (!found || which < 0 || which > 1) return FALSE;
      TestValue& v = found->values[which];
      PlcAddressRef* address = s_pLink->AddressOf(object, which);
      fields->bQualifier = address ? address->bQualifier : 0;
      fields->pbValid = &v.bValid;
      fields->pbCache = v.abCache.data();
      fields->nCacheBytes = INT(v.abCache.size());
      fields->pReadRange = v.pReadRange;
      fields->pReadNode = v.pReadNode;
      fields->pbBuffer = v.abBuffer.data();
      fields->nBufferBytes = INT(v.abBuffer.size());
      fields->pbMode = &v.bMode;
      fields->pbState = &v.bState;
      fields->pnTarget = &v.nTarget;
      return TRUE;
    };
    s.pfnMemoryWords = [](MemoryArea area) -> std::span<WORD> {
      switch (area) {
        case MemoryArea::LocalBits: return s_pLink->localBits;
        case MemoryArea::LocalWords: return s_pLink->localWords16;
        case MemoryArea::Recipe: return s_pLink->recipe;
        case MemoryArea::ServedBits: return s_pLink->servedBits;
        case MemoryArea::ServedWords: return s_pLink->servedWords;
      }
      return {};
    };
    s.pfnRecipeFetchWord = [](INT word) -> WORD { return s_pLink->recipe[size_t(word)]; };
    s.pfnRecipeStoreWord = [](INT word, INT value) { s_pLink->recipe[size_t(word)] = WORD(value); };
    s.pfnTimerStartMs = [](INT owner, INT, INT oneShot, INT period, LPARAM data) {
      s_pLink->msTimers.push_back({owner, oneShot, period});
      s_pLink->msTimerData.push_back(data);
    };
    s.pfnLocalWriteDword = [](INT word, DWORD value) { s_pLink->localDwords[word] = value; };
    s.pfnWindowRequestDown = [](INT window) { s_pLink->requestsDown.push_back(window); };
    s.pfnReadClockNow = [](INT direction) { s_pLink->clockCalls.push_back(direction); };
    s.pfnSystemAddressWrite = [](INT isWord, INT address, const BYTE*) {
      s_pLink->systemWrites.push_back({isWord, address});
    };
    g_stLinkHooks.pfnSendPlcRequest = [] { s_pLink->sent.push_back(CurrentRequest()); };
    g_stLinkHooks.pfnPlcAttach = [] { ++s_pLink->attaches; };
    g_stLinkHooks.pfnCommLogAdd = [](INT status, const PlcRequest&) { s_pLink->logged.push_back(status); };
  }

  void TearDown() override {
    g_stLinkHooks = LinkHooks{};
    KernelHalted = 0;
    PollListInit();
    LinkStateReset();
    SetKernelHost(nullptr);
    PoolFreeAll();
    CommFixture::TearDown();
  }

  // Adds an object of `type` to `window` with its first address (and, when
  // `second` is given, its second) loaded from the image offsets the type uses.
  TestObject& AddObject(INT window, WORD type, INT imageOffset, BYTE deviceType, DWORD address, BYTE qualifier,
                        BYTE variant = 0) {
    auto object = std::make_unique<TestObject>();
    object->Record()->wType = type;
    object->Record()->bVariant = variant;
    if (PlcAddressRef* field = ObjectAddressAt(object->Record(), imageOffset)) {
      field->bDeviceType = deviceType;
      field->dwAddress = address;
      field->bQualifier = qualifier;
    }
    windows[window].objects.push_back(std::move(object));
    return *windows[window].objects.back();
  }

  static void SetAddress(TestObject& object, INT imageOffset, BYTE deviceType, DWORD address, BYTE qualifier) {
    PlcAddressRef* field = ObjectAddressAt(object.Record(), imageOffset);
    ASSERT_NE(field, nullptr);
    *field = PlcAddressRef{deviceType, address, qualifier, 0, 0};
  }

  TestObject* Find(ObjectRecord* record) {
    for (auto& [number, window] : windows)
      for (auto& object : window.objects)
        if (object->Record() == record) return object.get();
    return nullptr;
  }

  // The address field the test objects read for `which`: the first address
  // field of the record, or the second.
  PlcAddressRef* AddressOf(ObjectRecord* record, INT which) {
    INT seen = 0;
    for (INT at = 0; at < 32; ++at)
      if (PlcAddressRef* field = ObjectAddressAt(record, at))
        if (seen++ == which) return field;
    return nullptr;
  }

  // The ranges of a list in order: {address, count, node count}.
  static std::vector<std::array<INT, 3>> Blocks(const PlcRequest* first, INT count) {
    std::vector<std::array<INT, 3>> blocks;
    for (const PlcRequest* r = first; r && INT(blocks.size()) < count; r = r->pNext)
      blocks.push_back({r->nAddress, r->nCount, r->nNodeCount});
    return blocks;
  }

  // 100 ms ticks while the link waits for the line to fall quiet after a
  // reply time-out (the resend goes at its end); the count of ticks it took.
  static int TicksOfQuiet() {
    int ticks = 0;
    while (g_stLinkState.bQuietWait && ticks < 2000) {
      PlcReplyTimeoutTick();
      ++ticks;
    }
    return ticks;
  }

  // The last retry timer started expires (comm code 20000 with its data),
  // on the road the kernel's timer message takes: the kernel's link.
  void ExpireRetryTimer() {
    // Tests clear msTimers alone: the data of its entries are the last ones.
    const size_t offset = msTimerData.size() - msTimers.size();
    for (size_t i = msTimers.size(); i-- > 0;) {
      if (msTimers[i][0] != kRetryTimerOwner) continue;
      CommKernelLink().DriverNotify(kRetryTimerOwner, 0, msTimerData[offset + i]);
      return;
    }
    ADD_FAILURE() << "no retry timer was started";
  }

  // Object events posted to the normal ring: {window, index, event, data}.
  static std::vector<std::array<INT, 4>> TakeEvents() {
    std::vector<std::array<INT, 4>> events;
    while (GetPendingMessageCount() > 0) {
      const ObjectMessage m = PopObjectMessage();
      events.push_back({m.nWindow, m.nIndex, m.nEvent, INT(m.lData)});
    }
    return events;
  }

  FakeKernelHost host;
  std::map<INT, TestWindow> windows;
  std::vector<INT> openList;
  std::vector<WORD> localBits = std::vector<WORD>(625);
  std::vector<WORD> localWords16 = std::vector<WORD>(10000);
  std::vector<WORD> recipe = std::vector<WORD>(65536);
  std::vector<WORD> servedBits = std::vector<WORD>(16);
  std::vector<WORD> servedWords = std::vector<WORD>(64);
  std::vector<std::array<INT, 3>> msTimers;   // {owner, one-shot, period}
  std::vector<LPARAM> msTimerData;            // the data each of them carries
  std::map<INT, DWORD> localDwords;
  std::vector<INT> requestsDown;
  std::vector<INT> clockCalls;
  std::vector<std::pair<INT, INT>> systemWrites;
  std::vector<PlcRequest> sent;
  std::vector<INT> logged;
  int attaches = 0;

 private:
  static inline LinkFixture* s_pLink = nullptr;
};
