// What the kernel asks of the PLC communication. The communication implements
// it and installs it before KernelInit. Each call runs under the kernel lock.
// Later kernel modules add the calls they make here as they are built.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

class KernelLink {
 public:
  virtual ~KernelLink() = default;

  // Module inits, called by KernelInit in its fixed order.
  virtual void LinkReceiveInit() = 0;
  virtual void NetReceiveRingInit() = 0;
  virtual void LinkStateReset() = 0;
  virtual void CommPauseStart() = 0;
  virtual void AuxReceiveInit() = 0;
  virtual void AuxReceiveCountInit() = 0;
  virtual void PlcRequestQueueReset() = 0;
  virtual void PlcCommandQueueReset() = 0;
  virtual void PollListInit() = 0;
  virtual void ClearModuleRequests() = 0;
  virtual void LinkTimingInit() = 0;
  virtual void InitDataArrivalTable() = 0;
  virtual void ReceiveHookReset() = 0;

  // Kernel start.
  virtual void BindPlcDriver() = 0;
  virtual void BindAuxDriver() = 0;
  virtual void CommInit() = 0;
  virtual INT QueryBitWriteMode() = 0;
  virtual void SetBitWriteMode(INT mode) = 0;
  virtual void SetPlcPortMode(INT mode) = 0;
  virtual void SetPlcPortParams(INT a, INT b, INT c, INT d) = 0;

  // A window's PLC reads: registered after it opens (read buffers from
  // `pool`), dropped when it closes or a message board hides.
  virtual BOOL RegisterWindowReads(INT window, INT pool) = 0;
  virtual BOOL UnregisterWindowReads(INT window) = 0;
  // What a window change asks of the scheduler: drop the queued reads of
  // windows no longer open, start the next poll round at a window, and let a
  // request in flight for a window finish without answering it.
  virtual void PlcRequestQueuePurge() = 0;
  virtual void PollRestartAtWindow(INT window) = 0;
  virtual void DetachRequestFromWindow(INT window) = 0;
  // Makes the next reply distribution refresh every reader of panel-internal memory.
  virtual void RequestInternalRefresh() = 0;
  // What a re-attach leaves of the waiting commands: the command and internal
  // queues are emptied, except for the conversation steps a protocol module
  // queued to make its connection again and the second word of a write sent
  // in two whose first has gone, which keep their order. Returns how many of
  // the panel's own PLC writes were dropped.
  virtual INT DropWaitingCommands() = 0;

  // The communication pause and the count of bad replies, as the
  // system-message window uses them.
  virtual bool CommPauseActive() = 0;
  virtual void ResponseErrorCountInc() = 0;
  virtual DWORD ResponseErrorCount() = 0;
  virtual void ResponseErrorCountReset() = 0;

  // The scan.
  virtual void CommPauseUpdate() = 0;
  virtual void CommPauseReset() = 0;
  virtual void PlcReplyDistribute(INT force) = 0;
  virtual void PlcRequestScheduler(INT flag) = 0;
  virtual void NetLinkPoll() = 0;

  // The communication's share of the ticks: every millisecond the gap before
  // the next request, the link's own tick (while the kernel runs), the pause
  // count-down and, in off-line simulation, the simulated reply's count-down;
  // every 100 ms the reply time-out.
  virtual void RequestGapTick() = 0;
  virtual void CommTick() = 0;
  virtual void CommPauseTick() = 0;
  virtual void OfflineReplyTick() = 0;
  virtual void PlcReplyTimeoutTick() = 0;
  // For how many milliseconds the link has nothing due but counting: 1 while
  // a request is queued, in flight, paused, retried or answered off-line, or
  // a driver's own tick runs on a live line. A link that does not say is never quiet.
  virtual DWORD LinkQuietMs() { return 1; }

  // What the kernel's link state reads and sets of the link: the state byte
  // (0 idle, 1 read, 2 write in flight) and the in-flight device type, the
  // start error a driver can report, the panel-device
  // query and the retry of the request in flight, and a station put into an
  // address in multi-station mode.
  virtual BYTE GetLinkState() = 0;
  virtual void SetLinkState(BYTE state) = 0;
  // The request in flight is given up: the link goes idle, and neither a
  // resend held for the end of a wait or the pause nor a pending retry of it
  // sends it again. True when it was a write of the panel's own (not a
  // peer's forwarded one), which no answer has confirmed.
  virtual bool DropRequestInFlight() {
    const bool write = GetLinkState() == 2;
    SetLinkState(0);
    return write;
  }
  virtual BYTE InFlightDeviceType() = 0;
  virtual void ClearInFlightDeviceType() = 0;
  virtual BYTE DriverStartError() = 0;
  virtual void SendPanelDeviceQuery() = 0;
  virtual void ScheduleRequestRetry() = 0;
  virtual INT EncodeStationAddress(INT address, INT station) = 0;

  // Effects of writes to the system-reserved local addresses: the poll lists
  // re-indexed from the recipe index register (all) or for the window of word
  // 9100 (mode 1 adds word 9101), a station switched on again, the cycle divider.
  virtual void PollListReindexAll() = 0;
  virtual void PollListReindexWindow(INT mode, INT window) = 0;
  virtual void EnableStation(INT station) = 0;
  virtual void SetLinkCycleDivider(INT divider) = 0;

  // Communication codes 10000 to 99999 taken from the message rings.
  virtual void DriverNotify(INT code, INT event, LPARAM data) = 0;

  // Object writes and one-shot reads: the request is copied; the caller writes
  // its values into the returned data area at once.
  virtual BYTE* PlcCommandQueuePut(const PlcRequest& request, INT kind, INT atHead) = 0;
  virtual bool PlcCommandQueueBusy() = 0;       // more than 100 commands wait
  virtual INT PlcCommandQueueCount() = 0;
  // An urgent one-shot read of a request an object keeps (window, device
  // type, address, word count and one node naming the object): the link picks
  // the PLC or the panel's own memory by the device type; returns the
  // request's urgent flag.
  virtual INT RequestNodeRead(PlcRequest* request) = 0;

  // What the writing objects ask before and while they write: whether the
  // station of a request is switched on, whether a local bit is a
  // station-enable bit (9100 to 9355), how the link writes bits (0 at once,
  // else only after reading the word), raising the re-enable flag of station
  // slot 0-255 when it is switched off, and the link's conversions of a value
  // into a write's data area (BCD of a 16-bit or 32-bit value, the project's
  // byte order), and the most words one write of a device type may carry.
  virtual BYTE StationEnabled(const PlcRequest& request) = 0;
  virtual bool IsStationBitAddress(INT deviceType, INT bitAddress) = 0;
  virtual INT GetBitWriteMode() = 0;
  virtual void ReenableStation(INT slot) = 0;
  // Whether station slot 0-255 was switched on again since this was last
  // asked (the periodic readers then ask again); asking clears the flag.
  virtual bool TakeStationReenable(INT slot) = 0;
  virtual void BinToBcd16(INT size, const BYTE* source, BYTE* destination) = 0;
  virtual void BinToBcd32(INT size, const BYTE* source, BYTE* destination) = 0;
  virtual INT PlcMaxWriteWords(INT deviceType) = 0;
  virtual void ConvertByteOrder(INT whole, BYTE* destination, const BYTE* source, INT length) = 0;

  // What the monitors' object descriptions ask: an address value split into
  // address and station (returns the link), and an address as text in the
  // notation of its device type's address type (form 0 the short form with the
  // bit or count, 3 the long form with the address type's name).
  virtual INT DecodePlcAddress(INT deviceType, INT value, INT* address, WORD* station) = 0;
  virtual std::string FormatPlcAddress(INT form, INT deviceType, INT address, INT bitOrCount, INT station) = 0;

  // What the macro interpreter's data requests use: the poll scheduler's
  // request queue (PLC reads), the at-once answer of a request for the panel's
  // own memory, which device types the PLC serves, the largest number of words
  // one read of a device type may carry, and the BCD decoding of a 16-bit
  // value held in the project's byte order.
  virtual void PlcRequestQueuePut(const PlcRequest& request) = 0;
  virtual void ServeInternalRequest(const PlcRequest& request) = 0;
  virtual bool IsPlcDeviceType(INT deviceType) = 0;
  virtual INT PlcMaxReadWords(INT deviceType) = 0;
  virtual void Bcd16ToBin(const BYTE* source, BYTE* destination) = 0;

  // The printer output's blocks, sent through the panel link's printer
  // command (nothing in off-line simulation). The bytes stay in place until
  // the link has written them.
  virtual INT SendPrinterData(const BYTE* bytes, INT n) = 0;
};

void SetKernelLink(KernelLink* link);
KernelLink& Link();
