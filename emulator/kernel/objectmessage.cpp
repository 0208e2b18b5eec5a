/*
 * Queues messages for window objects, the communication link and system commands, and delivers
 * them. Posting fills a normal or a priority ring, and PopObjectMessage empties the priority ring
 * first. DispatchObjectEvent then chooses the receiver by the range of the window number, while
 * SendObjectEvent calls an object's handler at once, past both rings. ObjectMessageInit takes the
 * normal ring's storage from the general pool, so the pools must be set up before it. Cancelled
 * messages are marked in place and still leave by being popped.
 */
#include "emulator/kernel/objectmessage.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "emulator/kernel/kernel.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernellink.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/systemparameters.h"

namespace {

// A fixed ring with head and count; entry k lies at (head + k) modulo size.
struct MessageRing {
  // Borrowed storage, a static array or a pool block; the ring does not free it.
  ObjectMessage* pEntries = nullptr;
  INT nSize = 0;
  INT nHead = 0;
  INT nCount = 0;
  SHORT sHighWater = 0;

  // A ring without storage has size 0 and therefore counts as full, which keeps Push away from a
  // null pointer and a modulo by zero.
  bool Full() const { return nCount >= nSize; }
  // With size 8 and head 6, entry 3 lies at 9 % 8 = 1.
  ObjectMessage& At(INT k) { return pEntries[(nHead + k) % nSize]; }
  // Call only when not Full: in a full ring At(nCount) is the head again, and the oldest entry
  // would be overwritten.
  void Push(const ObjectMessage& m) {
    At(nCount) = m;
    ++nCount;
  }
  // Needs at least one entry; on an empty ring the count would go negative.
  ObjectMessage Pop() {
    ObjectMessage m = pEntries[nHead];
    nHead = (nHead + 1) % nSize;
    --nCount;
    return m;
  }
  // True only for a new maximum, so the caller writes the local word just when it changes.
  bool RaiseHighWater() {
    if (nCount <= sHighWater) return false;
    sHighWater = SHORT(nCount);
    return true;
  }
};

// Static storage keeps the priority ring working when the pool has no room for the normal one.
ObjectMessage s_aPriorityEntries[kPriorityRingSize];
MessageRing s_stNormal;
MessageRing s_stPriority{s_aPriorityEntries, kPriorityRingSize};

// Set while a full priority ring reports itself: that report goes through the
// same ring, so a second overflow must be given up instead of reported again.
bool s_bReportingPriorityFull = false;

void WriteLocalWord(INT word, INT value) {
  if (g_stKernelServices.pfnLocalWriteWord) g_stKernelServices.pfnLocalWriteWord(word, value);
}

// Sets *type in every case, so callers may pass it to CallHandler without testing the object.
ObjectRecord* FindObject(INT window, INT index, INT* type) {
  const KernelServices& s = g_stKernelServices;
  ObjectRecord* object = s.pfnGetWindowObject ? s.pfnGetWindowObject(window, index) : nullptr;
  // A missing object reads as type 0, whose handler does nothing.
  *type = object && s.pfnGetObjectRecordType ? s.pfnGetObjectRecordType(object) : 0;
  return object;
}

void CallHandler(INT type, INT window, INT index, ObjectRecord* object, INT event, LPARAM data) {
  // Guards the table index; a type outside the table is ignored, as is one with an empty entry.
  if (type < 0 || type >= kObjectTypeCount) return;
  if (ObjectHandler handler = ObjectHandlerTable[type]) handler(window, index, object, event, data);
}

bool IsUnshownPrintEvent(INT event) {
  return event == OE_DRAW_PLC_BIT || event == OE_DRAW_PLC_WORD || event == OE_DRAW_PLC_WORD_OFFSET;
}

}  // namespace

// Drops whatever both rings hold, along with their high-water marks. Each call carves a new block,
// and the previous one comes back only when the whole pool is reset.
void ObjectMessageInit() {
  KernelLockPlaceholder();
  s_stNormal = MessageRing{};
  s_stPriority = MessageRing{s_aPriorityEntries, kPriorityRingSize};
  s_bReportingPriorityFull = false;
  BYTE* block = PoolAllocAligned(POOL_GENERAL, INT(sizeof(ObjectMessage) * kNormalRingSize),
                                 INT(alignof(ObjectMessage)));
  // If the pool gave nothing, the size stays 0 and each normal post ends in the ring-full message.
  if (block) {
    s_stNormal.pEntries = reinterpret_cast<ObjectMessage*>(block);
    // The pool hands out raw bytes, so the entries have to be created as objects before Push
    // assigns to them.
    std::uninitialized_default_construct_n(s_stNormal.pEntries, kNormalRingSize);
    s_stNormal.nSize = kNormalRingSize;
  }
  KernelLockPlaceholder();
}

void PostObjectMessage(const ObjectMessage& message) {
  KernelWake();
  KernelLockPlaceholder();
  MessageRing& ring = s_stNormal;
  const bool bFull = ring.Full();
  if (!bFull) ring.Push(message);
  if (ring.RaiseHighWater()) WriteLocalWord(kLocalWordNormalHighWater, ring.sHighWater);
  KernelLockPlaceholder();
  // The new message is the one lost; queued ones stay. Reported last, when the ring is no longer
  // being changed, because raising it can post again.
  if (bFull) RaiseSystemMessage(10022, 10106);
}

void PostObjectEvent(INT window, INT index, INT event, LPARAM data) {
  PostObjectMessage(ObjectMessage{window, index, event, data});
}

void PostPriorityMessage(const ObjectMessage& message) {
  KernelWake();
  KernelLockPlaceholder();
  MessageRing& ring = s_stPriority;
  const bool bFull = ring.Full();
  if (!bFull) ring.Push(message);
  // The result is not needed: this mark goes to no local word and is read through
  // GetPriorityHighWater.
  ring.RaiseHighWater();
  KernelLockPlaceholder();
  if (!bFull || s_bReportingPriorityFull) return;
  s_bReportingPriorityFull = true;
  RaiseSystemMessage(10022, 10105);
  // Cleared again so that a later overflow gets its own report.
  s_bReportingPriorityFull = false;
}

void PostPriorityEvent(INT window, INT index, INT event, LPARAM data) {
  PostPriorityMessage(ObjectMessage{window, index, event, data});
}

void PostCommMessage(INT code, LPARAM data) {
  // Accepts a full code or an offset: 5 becomes kCommCodeFirst + 5, while a code already in range
  // stays as it is.
  if (code < kCommCodeFirst) code += kCommCodeFirst;
  PostPriorityMessage(ObjectMessage{code, 0, 0, data});
}

INT GetObjectQueueCount() { return s_stNormal.nCount; }
INT GetPriorityQueueCount() { return s_stPriority.nCount; }
// Cancelled entries count too, until they are popped.
INT GetPendingMessageCount() { return s_stNormal.nCount + s_stPriority.nCount; }
SHORT GetNormalHighWater() { return s_stNormal.sHighWater; }
SHORT GetPriorityHighWater() { return s_stPriority.sHighWater; }

ObjectMessage PopObjectMessage() {
  KernelLockPlaceholder();
  ObjectMessage m;
  // A normal message waits as long as the priority ring holds anything. With both empty, the
  // caller gets a default ObjectMessage.
  if (s_stPriority.nCount > 0) {
    m = s_stPriority.Pop();
  } else if (s_stNormal.nCount > 0) {
    m = s_stNormal.Pop();
    WriteLocalWord(kLocalWordNormalCount, s_stNormal.nCount);
  }
  KernelLockPlaceholder();
  return m;
}

// Touches the normal ring only. Timer events for the window stay in the priority ring, where
// IsMessageWanted can turn them down once the window is closed.
void CancelObjectMessages(INT window) {
  KernelLockPlaceholder();
  for (INT k = 0; k < s_stNormal.nCount; ++k) {
    ObjectMessage& m = s_stNormal.At(k);
    if (m.nWindow == window) m.nWindow = kCancelledWindow;
  }
  KernelLockPlaceholder();
}

// Finds the oldest communication message, leaving system commands alone. The pointer leads into
// the ring, so use it before the ring changes.
ObjectMessage* FindPendingCommMessage() {
  for (INT k = 0; k < s_stPriority.nCount; ++k) {
    ObjectMessage& m = s_stPriority.At(k);
    if (m.nWindow >= kCommCodeFirst && m.nWindow < kSystemCommandFirst) return &m;
  }
  return nullptr;
}

void ProcessPendingCommMessage() {
  ObjectMessage* m = FindPendingCommMessage();
  if (!m) return;
  // Copied first, because marking the entry overwrites the code that DriverNotify needs.
  const ObjectMessage taken = *m;
  // The entry stays in the ring and is dropped when popped.
  m->nWindow = kCancelledWindow;
  // Called after the marking, so a nested search cannot find the same message again.
  Link().DriverNotify(taken.nWindow, taken.nEvent, taken.lData);
}

void ReplacePriorityRing(const ObjectMessage& message) {
  KernelLockPlaceholder();
  s_stPriority.nHead = 0;
  s_stPriority.nCount = 0;
  // Needs no Full test, as the ring was just emptied; the high-water mark is kept.
  s_stPriority.Push(message);
  KernelLockPlaceholder();
}

bool IsMessageWanted(const ObjectMessage& message) {
  const INT window = message.nWindow;
  if (window == 0 || window >= kCommCodeFirst) return true;
  if (window < 0) return false;
  // Without the service no window counts as open, and the message is refused.
  return g_stKernelServices.pfnIsWindowOpen && g_stKernelServices.pfnIsWindowOpen(window);
}

LPARAM DispatchObjectEvent(const ObjectMessage& message) {
  const INT window = message.nWindow;
  LPARAM value = 0;
  // The higher range is tested first; the other way round, system commands would match the
  // communication test and go to the link.
  if (window >= kSystemCommandFirst) {
    RunSystemCommand(window, message.nIndex, message.nEvent, message.lData);
    value = window;
  } else if (window >= kCommCodeFirst) {
    Link().DriverNotify(window, message.nEvent, message.lData);
    value = window;
  } else {
    const KernelServices& s = g_stKernelServices;
    const INT printing = s.pfnGetPrintingWindow ? s.pfnGetPrintingWindow() : -1;
    // Returns before the capture below, so a skipped print event is not recorded.
    if (window == printing && IsUnshownPrintEvent(message.nEvent)) return 0;
    INT type = 0;
    ObjectRecord* object = FindObject(window, message.nIndex, &type);
    KernelClock& clock = Host().Clock();
    const DWORD before = clock.TickCount();
    CallHandler(type, window, message.nIndex, object, message.nEvent, message.lData);
    // For an object the value is the handler's running time in clock ticks. The unsigned
    // difference stays right across a wrap: from 0xFFFFFFF0 to 0x10 is 32.
    value = LPARAM(clock.TickCount() - before);
  }
  if (Host().IsMessageCaptureOn() && g_stKernelServices.pfnRecordObjectEvent)
    g_stKernelServices.pfnRecordObjectEvent(window, message.nIndex, message.nEvent, message.lData, value);
  return value;
}

// Runs the handler before returning, with no open-window test, print filter, timing or capture.
void SendObjectEvent(INT window, INT index, INT event, LPARAM data) {
  INT type = 0;
  ObjectRecord* object = FindObject(window, index, &type);
  CallHandler(type, window, index, object, event, data);
}

void RunSystemCommand(INT code, INT index, INT event, LPARAM data) {
  switch (code) {
    // Posted by SetBacklight in kerneltimers.cpp; the event carries 'P' for off or 'Z' for on.
    case 100001:
      BroadcastBacklightEvent(event);
      break;
    case 100003:
      LoadSettingsFromRecipe();
      break;
    default:  // 100000 and 100002 only mark a write; they do nothing here
      break;
  }
}

void BroadcastBacklightEvent(INT event) {
  const KernelServices& s = g_stKernelServices;
  if (!s.pfnGetOpenWindows || !s.pfnGetWindowObjectCount) return;
  constexpr INT kSetBit = 8;
  constexpr INT kSetWord = 9;
  constexpr INT kBacklightOn = 'Z';
  constexpr INT kBacklightOff = 'P';
  constexpr INT kMaxOpenWindows = 2000;
  std::vector<INT> windows(kMaxOpenWindows);
  const INT open = s.pfnGetOpenWindows(windows.data(), kMaxOpenWindows);
  // A negative count becomes an empty list, and one above 2000 is cut to the buffer's size.
  windows.resize(size_t(std::clamp(open, 0, kMaxOpenWindows)));
  for (INT window : windows) {
    const INT count = s.pfnGetWindowObjectCount(window);
    for (INT index = 0; index < count; ++index) {
      INT type = 0;
      ObjectRecord* object = FindObject(window, index, &type);
      // Set-bit objects receive the event itself, and only for these two letters. A missing object
      // has type 0 and matches neither branch.
      if (type == kSetBit && (event == kBacklightOn || event == kBacklightOff))
        CallHandler(type, window, index, object, event, 0);
      else if (type == kSetWord)
        // Set-word objects hear the backlight going off whatever the event.
        CallHandler(type, window, index, object, kBacklightOff, 0);
    }
  }
}
