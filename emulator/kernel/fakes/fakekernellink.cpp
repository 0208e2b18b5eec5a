/*
 * Stands in for the PLC link by recording calls and answering from plain fields that a test sets.
 * Commands collect in queued, each with a data area for the caller to fill. DeliverReply parks a
 * reply under a queue index, and PlcReplyDistribute later passes it with its request to onReply.
 * An answered request stays in queued until a reset or a drop removes it. The number and address
 * conversions keep no state and are not recorded.
 */
#include "emulator/kernel/fakes/fakekernellink.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "emulator/kernel/kernelservices.h"
#include "platform/base/falsewarnings.h"

// Some callers put their arguments into the text, and CountOf matches the whole text: mode 2 is
// counted under "SetPlcPortMode(2)", not under the bare name.
void FakeKernelLink::Record(const std::string& call) {
  calls.push_back(call);
  ++callCounts[call];
}

int FakeKernelLink::CountOf(const std::string& name) const {
  const auto it = callCounts.find(name);
  return it == callCounts.end() ? 0 : it->second;
}

void FakeKernelLink::PlcCommandQueueReset() {
  Record("PlcCommandQueueReset");
  queued.clear();
  m_aPending.clear();
}

// Module steps and the second request of a pair stay queued; the rest go. The result counts just
// the dropped requests whose bKind is 1, not all that were dropped.
INT FakeKernelLink::DropWaitingCommands() {
  Record("DropWaitingCommands");
  INT writes = 0;
  std::erase_if(queued, [&writes](const QueuedPlcRequest& q) {
    if (IsModuleStep(q.stRequest) || q.stRequest.bSecondOfTwo) return false;
    if (q.stRequest.bKind == 1) ++writes;
    return true;
  });
  // Pending replies name their request by queue position, and the erase above shifts positions, so
  // a kept reply could reach the wrong request.
  m_aPending.clear();
  return writes;
}

INT FakeKernelLink::QueryBitWriteMode() {
  Record("QueryBitWriteMode");
  return bitWriteModeAnswer;
}

// Stored apart from bitWriteModeAnswer, so setting a mode does not change what QueryBitWriteMode
// reports.
void FakeKernelLink::SetBitWriteMode(INT mode) {
  Record("SetBitWriteMode(" + std::to_string(mode) + ")");
  bitWriteMode = mode;
}

void FakeKernelLink::SetPlcPortMode(INT mode) {
  Record("SetPlcPortMode(" + std::to_string(mode) + ")");
}

void FakeKernelLink::SetPlcPortParams(INT a, INT b, INT c, INT d) {
  Record("SetPlcPortParams(" + std::to_string(a) + "," + std::to_string(b) + "," +
         std::to_string(c) + "," + std::to_string(d) + ")");
}

void FakeKernelLink::PlcReplyDistribute(INT force) {
  Record("PlcReplyDistribute");
  // The list is taken over before the loop, so a reply that onReply delivers in turn waits for the
  // next distribution instead of changing the vector being walked.
  std::vector<PendingReply> pending = std::move(m_aPending);
  m_aPending.clear();
  // The index is resolved now, not at delivery: a request put at the head in between moves the
  // others up by one. An index past the end is dropped silently, and without a handler all replies
  // are.
  for (const PendingReply& reply : pending)
    if (onReply && reply.nWhich < queued.size()) onReply(queued[reply.nWhich].stRequest, reply.abData);
}

void FakeKernelLink::PollListReindexWindow(INT mode, INT window) {
  Record("PollListReindexWindow");
  reindexedWindows.emplace_back(mode, window);
}

void FakeKernelLink::EnableStation(INT station) {
  Record("EnableStation");
  enabledStations.push_back(station);
}

void FakeKernelLink::SetLinkCycleDivider(INT divider) {
  Record("SetLinkCycleDivider");
  cycleDivider = divider;
}

void FakeKernelLink::DriverNotify(INT code, INT event, LPARAM data) {
  Record("DriverNotify");
  notifications.push_back({code, event, INT(data)});
}

BYTE* FakeKernelLink::PlcCommandQueuePut(const PlcRequest& request, INT kind, INT atHead) {
  Record("PlcCommandQueuePut");
  // Word data takes the word count x 2 bytes rounded up to 4; anything else 4.
  const size_t bytes = request.bAccess ? ((size_t(std::max(request.nCount, 0)) * 2 + 3) & ~size_t(3)) : 4;
  // The data area starts zeroed and holds at least 4 bytes. Three words give (3 * 2 + 3) & ~3 = 8
  // bytes; a zero or negative count gives 4.
  QueuedPlcRequest entry{request, kind, atHead, std::vector<BYTE>(std::max<size_t>(bytes, 4))};
  if (atHead) {
    queued.push_front(std::move(entry));
    return queued.front().abData.data();
  }
  // Pushing at either end of a deque leaves its other elements in place, so data pointers handed
  // out earlier stay valid while their entries remain queued.
  queued.push_back(std::move(entry));
  return queued.back().abData.data();
}

void FakeKernelLink::DeliverReply(size_t which, std::vector<BYTE> data) {
  m_aPending.push_back({which, std::move(data)});
}

BOOL FakeKernelLink::RegisterWindowReads(INT window, INT pool) {
  Record("RegisterWindowReads(" + std::to_string(window) + "," + std::to_string(pool) + ")");
  // The real registration ends by giving the window's ranges their buffers.
  if (g_stKernelServices.pfnAllocPollBuffers) g_stKernelServices.pfnAllocPollBuffers(window, pool);
  return TRUE;
}

BOOL FakeKernelLink::UnregisterWindowReads(INT window) {
  Record("UnregisterWindowReads(" + std::to_string(window) + ")");
  return TRUE;
}

BYTE FakeKernelLink::StationEnabled(const PlcRequest& request) {
  return std::find(disabledStations.begin(), disabledStations.end(), INT(request.wStation)) == disabledStations.end();
}

// Raises a slot just when it is listed as disabled, and leaves it listed, so StationEnabled still
// answers 0. Each call adds an entry, and TakeStationReenable removes one at a time.
void FakeKernelLink::ReenableStation(INT slot) {
  Record("ReenableStation");
  if (std::find(disabledStations.begin(), disabledStations.end(), slot) != disabledStations.end())
    reenabledStations.push_back(slot);
}

bool FakeKernelLink::TakeStationReenable(INT slot) {
  const auto it = std::find(reenabledStations.begin(), reenabledStations.end(), slot);
  if (it == reenabledStations.end()) return false;
  reenabledStations.erase(it);
  return true;
}

// Peels decimal digits off the low end into successive nibbles: 1234 becomes 0x1234. Four digits
// fit, so 12345 becomes 0x2345. Any size but 2 leaves the destination untouched.
void FakeKernelLink::BinToBcd16(INT size, const BYTE* source, BYTE* destination) {
  if (size != 2) return;
  WORD value;
  std::memcpy(&value, source, 2);
  WORD bcd = 0;
  for (INT shift = 0; shift < 16; shift += 4, value = WORD(value / 10)) bcd = WORD(bcd | ((value % 10) << shift));
  std::memcpy(destination, &bcd, 2);
}

// Same method with eight digits: 123456789 loses its top digit and becomes 0x23456789.
void FakeKernelLink::BinToBcd32(INT size, const BYTE* source, BYTE* destination) {
  if (size != 4) return;
  DWORD value;
  std::memcpy(&value, source, 4);
  DWORD bcd = 0;
  for (INT shift = 0; shift < 32; shift += 4, value /= 10) bcd |= (value % 10) << shift;
  std::memcpy(destination, &bcd, 4);
}

void FakeKernelLink::ConvertByteOrder(INT, BYTE* destination, const BYTE* source, INT length) {
  if (length > 0) std::memcpy(destination, source, size_t(length));
}

// Bit 31 of the value is split off as the result and the low 31 bits are the address: 0x80000005
// gives address 5 and returns 1.
INT FakeKernelLink::DecodePlcAddress(INT, INT value, INT* address, WORD* station) {
  *address = value & 0x7FFFFFFF;
  *station = 0;
  return (DWORD(value) >> 31) & 1;
}

// Type 1, address 100 and bit 3 give "T1:100.3" in form 0, "T1 100.3" in form 3 and "T1:100" in
// other forms.
std::string FakeKernelLink::FormatPlcAddress(INT form, INT deviceType, INT address, INT bitOrCount, INT) {
  HMI_LITERAL_JOIN(std::string text = "T" + std::to_string(deviceType) + (form == 3 ? " " : ":") + std::to_string(address);)
  HMI_LITERAL_JOIN(if (form == 0 || form == 3) text += "." + std::to_string(bitOrCount);)
  return text;
}

void FakeKernelLink::PlcRequestQueuePut(const PlcRequest& request) {
  Record("PlcRequestQueuePut");
  polled.push_back(request);
}

void FakeKernelLink::ServeInternalRequest(const PlcRequest& request) {
  Record("ServeInternalRequest");
  served.push_back(request);
}

bool FakeKernelLink::IsPlcDeviceType(INT deviceType) {
  switch (deviceType) {
    case 0: case 8: case 120: case 121: case 140: case 141: return false;
    default: return true;
  }
}

// Weighs each nibble by its decimal place, so 0x1234 gives 1234. Nibbles above 9 are not refused:
// 0x000F gives 15.
void FakeKernelLink::Bcd16ToBin(const BYTE* source, BYTE* destination) {
  WORD bcd;
  std::memcpy(&bcd, source, 2);
  const WORD value = WORD((bcd >> 12 & 15) * 1000 + (bcd >> 8 & 15) * 100 + (bcd >> 4 & 15) * 10 + (bcd & 15));
  std::memcpy(destination, &value, 2);
}
