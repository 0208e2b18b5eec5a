// Building a window's poll lists when it opens: every object that shows PLC
// data names the addresses it reads, the reads are grouped into ranges per
// device type, station, link and access, ordered by address and cut into
// blocks by gap, block limit and node count.
#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/polllist.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/objects/objecttables.h"

namespace {

constexpr INT kSamplerWindowNumber = 1;
constexpr BYTE kCountMask = 0x7F;
constexpr BYTE kBcdFlag = 0x80;
constexpr DWORD kWordModeFlag = 0x08;     // alarm scan / event log flags
constexpr DWORD kTriggerMode = 1;         // sampler mode, low four bits
constexpr INT kSamplingPeriodScale = 10;

// One address an object reads, before the lists are built.
struct PendingRead {
  bool bInternal = false;
  bool bWord = false;
  BYTE bDeviceType = 0;
  WORD wStation = 0;
  WORD wLink = 0;
  INT nAddress = 0;
  INT nCount = 0;      // words, or the bit number
  INT nOwner = 0;
};

std::vector<PendingRead> s_aPending;


void AddRead(PlcAddressRef* address, INT owner, bool word, INT count) {
  if (!address) return;
  PendingRead read;
  read.bWord = word;
  read.bDeviceType = address->bDeviceType;
  read.wStation = address->wStation;
  read.wLink = WORD(DecodePlcAddress(address->bDeviceType, INT(address->dwAddress), &read.nAddress, &read.wStation));
  address->wStation = read.wStation;
  read.bInternal = IsInternalRead(address->bDeviceType, word);
  read.nCount = word ? std::max(count & kCountMask, 1) : count;
  // A read running past the largest address ends at it: every node's end is
  // then an address, and the pieces it is cut into stay addresses.
  if (word) read.nCount = INT(std::min<int64_t>(read.nCount, int64_t{kLargestPlcAddress} - read.nAddress + 1));
  read.nOwner = owner;
  s_aPending.push_back(read);
}

void AddBit(PlcAddressRef* address, INT owner) {
  if (address) AddRead(address, owner, false, address->bQualifier);
}

void AddWord(PlcAddressRef* address, INT owner) {
  if (address) AddRead(address, owner, true, address->bQualifier);
}

ObjectRecord* WindowObject(INT window, INT index) {
  return g_stKernelServices.pfnGetWindowObject ? g_stKernelServices.pfnGetWindowObject(window, index) : nullptr;
}

void StartSecondTimer(INT window, INT index, INT period, ObjectRecord* object) {
  if (g_stKernelServices.pfnTimerStartSecond) g_stKernelServices.pfnTimerStartSecond(window, index, 0, period, object);
}

// A trend or XY plot display reads through its sampling object in window 1.
void AddDisplayReads(INT window, INT index, ObjectRecord* display) {
  ObjectRecord* sampler = WindowObject(kSamplerWindowNumber, INT(ObjectImageValue(display, 8)));
  if (sampler && (sampler->wType == 22 || sampler->wType == 47) &&
      (ObjectImageValue(sampler, 16) & 0x0F) == kTriggerMode) {
    AddWord(ObjectAddressAt(display, 10), index);
    if (PlcAddressRef* trigger = ObjectAddressAt(sampler, 6)) {
      trigger->bFlag = 0;
      AddBit(trigger, index);
    }
  }
  SendObjectEvent(window, index, OE_ASSOCIATE_APPEAR, 0);
}

void AddObjectReads(INT window, INT index, ObjectRecord* object) {
  const INT second = INT(DWORD(index) | kOwnerSecondAddress);
  switch (object->wType) {
    case 6: case 8: case 20:
      AddBit(ObjectAddressAt(object, 8), index);
      break;
    case 7: case 9: case 14: case 16: case 17: case 18: case 19: case 24: case 25:
      AddWord(ObjectAddressAt(object, 8), index);
      break;
    case 10:
      AddBit(ObjectAddressAt(object, 8), index);
      AddBit(ObjectAddressAt(object, 14), second);
      break;
    case 11:
      AddWord(ObjectAddressAt(object, 8), index);
      AddWord(ObjectAddressAt(object, 14), second);
      break;
    case 13: case 15:
      AddWord(ObjectAddressAt(object, 8), index);
      AddBit(ObjectAddressAt(object, 14), index);
      break;
    case 45: case 46:
      AddWord(ObjectAddressAt(object, 12), index);
      AddBit(ObjectAddressAt(object, 18), index);
      break;
    case 21:
      if (object->bVariant == kVariantEvent) {
        AddWord(ObjectAddressAt(object, 8), index);
        AddWord(ObjectAddressAt(object, 16), second);
      } else if (object->bVariant != kVariantAlarmBar) {
        AddWord(ObjectAddressAt(object, 8), index);
      }
      if (g_stKernelServices.pfnRememberAlarmDisplay) g_stKernelServices.pfnRememberAlarmDisplay(window, index);
      break;
    case 22: case 47: {
      const INT period = INT(ObjectImageValue(object, 12));
      const bool asStored = SystemParameterByte(linkparam::kSamplingAsStored) != 0;
      StartSecondTimer(window, index, asStored ? period : period * kSamplingPeriodScale, object);
      break;
    }
    case 23: case 48:
      AddDisplayReads(window, index, object);
      break;
    case 29:
      if (ObjectImageValue(object, 6) & kWordModeFlag) AddWord(ObjectAddressAt(object, 0), index);
      else AddBit(ObjectAddressAt(object, 0), index);
      break;
    case 30: {
      PlcAddressRef* address = ObjectAddressAt(object, 0);
      switch (ObjectImageValue(object, 6)) {
        case 0: case 3: AddWord(address, index); break;
        case 1: case 2: case 4: case 7: AddBit(address, index); break;
        case 6:
          if (address) AddRead(address, index, true, (address->bQualifier & kBcdFlag) | 4);
          break;
        default: break;
      }
      break;
    }
    case 32:
      StartSecondTimer(window, index, INT(ObjectImageValue(object, 14)), nullptr);
      break;
    default:
      break;
  }
}

template <typename T>
T* Allocate(INT pool) {
  void* block = PoolAllocAligned(pool, INT(sizeof(T)), INT(alignof(T)));
  return block ? new (block) T() : nullptr;
}

// Lays the pending reads into ranges in the order the objects registered
// them: a range per device type, station, link and access, each new range put
// at the head of its list, and each range's nodes in address order (bit nodes
// of one address by bit number; equal addresses after the ones registered
// before them).
void BuildLists(INT window, INT pool, WindowPollLists& lists) {
  const INT patternId = g_stKernelServices.pfnGetWindowPatternId ? g_stKernelServices.pfnGetWindowPatternId(window) : 0;
  std::vector<std::vector<const PendingRead*>> groups;   // by first registration
  for (const PendingRead& read : s_aPending) {
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& group) {
      const PendingRead& first = *group.front();
      return first.bInternal == read.bInternal && first.bDeviceType == read.bDeviceType &&
             first.wStation == read.wStation && first.wLink == read.wLink && first.bWord == read.bWord;
    });
    if (it == groups.end()) groups.push_back({&read});
    else it->push_back(&read);
  }
  for (auto& group : groups) {
    const PendingRead& first = *group.front();
    PlcRequest* range = Allocate<PlcRequest>(pool);
    if (!range) return;
    range->nWindow = window;
    range->wStation = first.wStation;
    range->bDeviceType = first.bDeviceType;
    range->wLink = first.wLink;
    range->bTarget = first.bInternal ? 0 : 1;
    range->bAccess = first.bWord ? 1 : 0;
    range->nWindowPatternId = patternId;
    range->nMonitorItem = -1;
    PlcRequest*& head = first.bInternal ? lists.pInternalFirst : lists.pPlcFirst;
    range->pNext = head;
    if (head) head->pPrevious = range;
    head = range;
    ++(first.bInternal ? lists.nInternalCount : lists.nPlcCount);

    std::stable_sort(group.begin(), group.end(), [](const PendingRead* a, const PendingRead* b) {
      if (a->nAddress != b->nAddress) return a->nAddress < b->nAddress;
      return !a->bWord && a->nCount < b->nCount;
    });
    PollAddressNode* last = nullptr;
    for (const PendingRead* read : group) {
      PollAddressNode* node = Allocate<PollAddressNode>(pool);
      if (!node) return;
      node->nAddress = read->nAddress;
      node->nCount = read->nCount;
      node->nOwner = read->nOwner;
      node->pPrevious = last;
      (last ? last->pNext : range->pFirstNode) = node;
      last = node;
      ++range->nNodeCount;
    }
    range->nAddress = range->nBaseAddress = range->pFirstNode->nAddress;
  }
}

// Puts a range's nodes back in address order, equal addresses in the order
// they stand; the cutting walks them in that order.
void SortNodesByAddress(PlcRequest* range) {
  std::vector<PollAddressNode*> nodes;
  for (PollAddressNode* node = range->pFirstNode; node && INT(nodes.size()) < range->nNodeCount; node = node->pNext)
    nodes.push_back(node);
  if (nodes.empty()) return;
  PollAddressNode* const after = nodes.back()->pNext;
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const PollAddressNode* a, const PollAddressNode* b) { return a->nAddress < b->nAddress; });
  PollAddressNode* last = nullptr;
  for (PollAddressNode* node : nodes) {
    node->pPrevious = last;
    (last ? last->pNext : range->pFirstNode) = node;
    last = node;
  }
  last->pNext = after;
  if (after) after->pPrevious = last;
}

// A word node longer than one read of its device type is cut into pieces
// that each fit, so no block ever asks the PLC for more than it can give.
// The pieces then take their places by address among the other nodes, or a
// second long read of the same words would fall outside every block.
bool SplitLongNodes(INT pool, PlcRequest* range, INT limit) {
  bool split = false;
  PollAddressNode* node = range->pFirstNode;
  for (INT i = 0; node && i < range->nNodeCount; ++i, node = node->pNext) {
    while (node->nCount > limit) {
      PollAddressNode* rest = Allocate<PollAddressNode>(pool);
      if (!rest) return false;
      *rest = *node;
      rest->nAddress = node->nAddress + limit;
      rest->nCount = node->nCount - limit;
      rest->nValueOffset = node->nValueOffset + limit;
      rest->pPrevious = node;
      if (node->pNext) node->pNext->pPrevious = rest;
      node->pNext = rest;
      node->nCount = limit;
      ++range->nNodeCount;
      ++i;
      node = rest;
      split = true;
    }
  }
  if (split) SortNodesByAddress(range);
  return true;
}

}  // namespace

bool IsInternalRead(BYTE deviceType, bool word) {
  const BYTE role = linkparam::NetworkRole();
  switch (deviceType) {
    case 0: case 120: case 140: return !word;
    case 8: case 121: case 141: return word;
    case 122: case 123: return role != linkparam::kRoleClient;
    case 160: case 161: return !word && role == linkparam::kRoleServer;
    case 180: case 181: return word && role == linkparam::kRoleServer;
    default: return false;
  }
}

INT RequestObjectRead(PlcRequest* request) {
  if (!request) return 0;
  request->bTarget = IsInternalRead(request->bDeviceType, request->bAccess == 1) ? 0 : 1;
  return RequestNodeRead(request);
}

void CutPollList(INT pool, PlcRequest* first, INT* count) {
  const INT gap = SystemParameterByte(linkparam::kMaximumGap);
  PlcRequest* range = first;
  for (INT listed = *count; range && listed > 0; --listed) {
    PlcRequest* following = range->pNext;   // ranges present when cutting started
    const bool word = range->bAccess == 1;
    const INT limit = std::max(PlcMaxReadWords()[range->bDeviceType], 1);
    if (word && !SplitLongNodes(pool, range, limit)) return;
    const INT n = range->nNodeCount;
    PollAddressNode* node = range->pFirstNode;
    PlcRequest* block = range;
    INT firstAddress = node ? node->nAddress : 0;
    int64_t end = 0;   // wide: a block may end just past the largest address
    block->nNodeCount = 1;
    block->nAddress = block->nBaseAddress = firstAddress;
    block->nCount = node ? (word ? node->nCount : 1) : 0;
    for (INT k = 0; node && k < n; ++k) {
      if (word) end = std::max(end, int64_t{node->nAddress} + node->nCount);
      PollAddressNode* next = node->pNext;
      if (k == n - 1 || !next) {
        block->nCount = word ? INT(end - firstAddress) : node->nAddress - firstAddress + 1;
        break;
      }
      const int64_t span = word ? int64_t{next->nAddress} + next->nCount - firstAddress
                                : int64_t{next->nAddress} - firstAddress + 1;
      const int64_t hole = word ? next->nAddress - end : int64_t{next->nAddress} - node->nAddress - 1;
      if (block->nNodeCount >= kMaxNodesPerBlock || hole > gap || span > limit) {
        block->nCount = word ? INT(end - firstAddress) : node->nAddress - firstAddress + 1;
        PlcRequest* copy = Allocate<PlcRequest>(pool);
        if (!copy) return;
        *copy = *block;
        copy->nMonitorItem = -1;
        copy->pFirstNode = next;
        copy->nAddress = copy->nBaseAddress = next->nAddress;
        copy->nNodeCount = 1;
        copy->nCount = word ? next->nCount : 1;
        copy->pPrevious = block;
        copy->pNext = block->pNext;
        if (block->pNext) block->pNext->pPrevious = copy;
        block->pNext = copy;
        ++*count;
        firstAddress = next->nAddress;
        block = copy;
      } else {
        ++block->nNodeCount;
      }
      node = next;
    }
    range = following;
  }
}

bool RegisterWordRead(INT window, INT pool, PlcAddressRef* address, INT owner, INT count) {
  WindowPollLists* lists = PollListsOf(window);
  if (!lists || !address) return false;
  // Registration may be under way for the same window: its pending reads wait.
  std::vector<PendingRead> waiting;
  waiting.swap(s_aPending);
  AddRead(address, owner, true, count);
  const INT before = lists->nPlcCount + lists->nInternalCount;
  BuildLists(window, pool, *lists);
  const bool added = lists->nPlcCount + lists->nInternalCount > before;
  s_aPending.swap(waiting);
  return added;
}

BOOL RegisterWindowReads(INT window, INT pool) {
  const KernelServices& s = g_stKernelServices;
  g_stPollCursor.nWindowPosition = 0;
  g_stPollCursor.nRangePosition = 0;
  g_stPollCursor.pCurrent = nullptr;
  WindowPollLists* lists = PollListsOf(window);
  if (!lists) return TRUE;
  *lists = WindowPollLists{};

  s_aPending.clear();
  const INT objects = s.pfnGetWindowObjectCount ? s.pfnGetWindowObjectCount(window) : 0;
  for (INT index = 0; index < objects; ++index)
    if (ObjectRecord* object = WindowObject(window, index)) AddObjectReads(window, index, object);
  BuildLists(window, pool, *lists);
  s_aPending.clear();

  if (pool == kBaseWindowPool && g_stLinkHooks.pfnDriverWindowNotify)
    g_stLinkHooks.pfnDriverWindowNotify(window, lists->nPlcCount);
  CutPollList(pool, lists->pInternalFirst, &lists->nInternalCount);
  CutPollList(pool, lists->pPlcFirst, &lists->nPlcCount);
  if (s.pfnAllocPollBuffers) s.pfnAllocPollBuffers(window, pool);
  PollListReindexWindow(0, window);
  PollListReindexWindow(1, window);
  return TRUE;
}

BOOL UnregisterWindowReads(INT window) {
  PollCursor& cursor = g_stPollCursor;
  if (++cursor.nUnregisterDepth < kUnregisterDepthLimit) {
    const KernelServices& s = g_stKernelServices;
    const INT objects = s.pfnGetWindowObjectCount ? s.pfnGetWindowObjectCount(window) : 0;
    for (INT index = 0; index < objects; ++index) {
      ObjectRecord* object = WindowObject(window, index);
      if (!object) continue;
      if (object->wType == 19 || object->wType == 20) SendObjectEvent(window, index, OE_WINDOW_CLOSE, 0);
      else if (object->wType == 23 || object->wType == 48) SendObjectEvent(window, index, OE_ASSOCIATE_DISAPPEAR, 0);
    }
  }
  --cursor.nUnregisterDepth;
  // The window's records go with its pool: none may stay on the urgent list.
  PurgeUrgentReads(window);
  cursor.nWindowPosition = 0;
  cursor.nRangePosition = 0;
  cursor.pCurrent = nullptr;
  return TRUE;
}
