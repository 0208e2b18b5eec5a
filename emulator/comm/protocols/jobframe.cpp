// The variable-frame job module of PLC type 19: a field-bus master whose
// frames are 0x68, length, length, 0x68, destination, source, function code,
// a job telegram (protocol identifier 0x32: read or write variable, memory
// addressed by a 24-bit bit address), an 8-bit sum and 0x16. Each request is
// two steps: the job, which the PLC only acknowledges, then the fixed poll
// frame 10 02 00 5C 5E 16, answered with the result. All frames go out with
// the two-wire announcements.
#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/byteorder.h"
#include "emulator/comm/framechecks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/rawframe.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"

namespace {

constexpr BYTE kStart = 0x68;
constexpr BYTE kEnd = 0x16;
constexpr BYTE kShortAck = 0xE5;
constexpr BYTE kWordArea = 0x84;
constexpr INT kMostWords = 112;        // the frame's length byte holds 2n + 31
constexpr INT kWriteLimit = 15;
constexpr INT kBadRead = 1200;
constexpr INT kBadWrite = 1201;
constexpr INT kWriteRefused = 1202;
constexpr INT kOverflow = 1203;
constexpr INT kNoAcknowledgement = 1204;
constexpr INT kResendCode = 10001;     // the transmit frame again, as it stands
constexpr INT kJobTimer = 10002;       // the pause before the job
constexpr INT kPollTimer = 10003;      // the pause before the poll
constexpr DWORD kJobPause = 83;        // system parameter bytes: the pauses in ms
constexpr DWORD kPollPause = 84;

const BYTE kPoll[6] = {0x10, 0x02, 0x00, 0x5C, 0x5E, 0x16};

// What the module is waiting for before it sends its next unit.
enum class Wait { kNone, kJobPause, kPollPause };
Wait g_wait = Wait::kNone;

INT& Phase() { return g_stLinkState.nProtocolStep; }
const PlcRequest& Current() { return g_stLinkState.stCurrent; }
bool Write(const PlcRequest& r) { return (r.bKind & 1) != 0; }

// Area code and block number of a device type; false when it is not served.
bool Area(BYTE type, BYTE* area, BYTE* block) {
  switch (type) {
    case 1: case 2: case 3: *area = BYTE(0x80 + type); *block = 0; return true;
    case 4: case 11: *area = kWordArea; *block = 1; return true;
    default: return false;
  }
}

BYTE* PutHighFirst(BYTE* p, DWORD value, INT bytes) {
  for (INT i = bytes - 1; i >= 0; --i) *p++ = BYTE(value >> (8 * i));
  return p;
}

// The job frame of the request in TxFrame; its length.
INT BuildJob(const PlcRequest& r, BYTE area, BYTE block) {
  static const BYTE kHead[] = {0x02, 0x00, 0x6C, 0x32, 0x01, 0x03, 0x00, 0xA1, 0xA1, 0x00, 0x0E};
  BYTE* f = g_stLinkState.abTransmitFrame;
  const INT n = r.nCount;
  const bool write = Write(r);
  const bool bit = write && r.bDeviceType <= 3;
  const bool changedWord = write && r.bDeviceType == 4;
  const bool words = write && r.bDeviceType == 11;
  BYTE* p = f;
  *p++ = kStart;
  p += 2;   // the length, twice, filled in last
  *p++ = kStart;
  p = std::copy(std::begin(kHead), std::end(kHead), p);
  p = PutHighFirst(p, !write ? 0 : bit ? 5 : changedWord ? 6 : DWORD(2 * n + 4), 2);
  *p++ = write ? 5 : 4;
  *p++ = 1;
  *p++ = 0x12;
  *p++ = 0x0A;
  *p++ = 0x10;
  *p++ = bit ? 1 : 2;
  p = PutHighFirst(p, bit ? 1 : changedWord ? 2 : DWORD(2 * n), 2);
  p = PutHighFirst(p, bit ? 0 : write ? 1 : block, 2);
  *p++ = write && !bit ? kWordArea : area;
  const DWORD bitAddress = 16 * FrameAddress(std::max(r.nAddress, 0)) + (bit ? (n & 15) : 0);
  p = PutHighFirst(p, bitAddress, 3);
  const bool on = r.pData && r.pData[0] != 0;
  if (bit) {
    p = PutHighFirst(p, 0x00030001, 4);
    *p++ = on ? 1 : 0;
  } else if (changedWord) {
    p = PutHighFirst(p, 0x00040010, 4);
    const WORD mask = WORD(1u << (n & 15));
    const WORD value = WORD((GetBitWordValue(0) & ~mask) | (on ? mask : 0));
    std::memcpy(p, &value, 2);
    p += 2;
  } else if (words) {
    p = PutHighFirst(p, 0x0004, 2);
    p = PutHighFirst(p, DWORD(16 * n), 2);
    if (r.pData) std::memcpy(p, r.pData, size_t(2 * n));
    else std::fill(p, p + 2 * n, BYTE(0));
    p += 2 * n;
  }
  const INT length = INT(p - f);
  f[1] = f[2] = BYTE(length - 4);
  *p++ = Checksum8(f + 4, size_t(length - 4));
  *p++ = kEnd;
  return INT(p - f);
}

void StartTimer(INT code, INT ms) {
  if (g_stKernelServices.pfnTimerStartMs) g_stKernelServices.pfnTimerStartMs(code, 0, 1, ms, 0);
}

void SendJob() {
  const BYTE state = g_stLinkState.bState;
  ModuleTransmit(g_stLinkState.nTransmitLength, Write(Current()), true);
  g_stLinkState.bState = state;
  g_stLinkState.nReceivedLength = 0;
}

void SendPoll() {
  if (CPanelLink* link = PanelLink()) {
    Write(Current()) ? link->AnnounceWriteTwoWire(sizeof kPoll) : link->AnnounceReadTwoWire(sizeof kPoll);
    link->QueueWriteBlock(kPoll, sizeof kPoll);
  }
  g_stModuleState.nTxSentLength = sizeof kPoll;
  Phase() = 1;
  g_stLinkState.nReceivedLength = 0;
}

}  // namespace

void JobFrameInit() {
  g_dwPlcByteOrder = 1;
  for (INT type : {1, 2, 3, 4, 11}) g_stLinkState.anMaxWriteWords[type] = kWriteLimit;
  g_wait = Wait::kNone;
}

BOOL JobFrameSend() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = Current();
  Phase() = 0;
  g_wait = Wait::kNone;
  BYTE area = 0, block = 0;
  if (!Area(r.bDeviceType, &area, &block) || r.nCount < 0 || r.nCount > kMostWords) return TRUE;
  s.nTransmitLength = BuildJob(r, area, block);
  s.bState = Write(r) ? LINK_WRITE : LINK_READ;
  s.nReceivedLength = 0;
  // The pause before the job runs on a timer; the link is busy meanwhile.
  const INT pause = SystemParameterByte(kJobPause);
  if (pause > 0) {
    g_wait = Wait::kJobPause;
    StartTimer(kJobTimer, pause);
  } else {
    SendJob();
  }
  return TRUE;
}

INT JobFrameReceive(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = Current();
  BYTE area = 0, block = 0;
  if ((s.bState != LINK_READ && s.bState != LINK_WRITE) || !Area(r.bDeviceType, &area, &block)) return 0;
  // Nothing is read while a pause runs: the unit it answers has not gone out.
  if (g_wait != Wait::kNone) return 0;
  if (!ModuleAppend(bytes, length, kOverflow)) return 0;
  const BYTE* f = s.abReceiveFrame;
  const INT held = s.nReceivedLength;
  if (Phase() == 0) {
    if (held < 1) return 0;
    // The PLC takes the job with the short acknowledgement; anything else is no answer to poll for.
    if (f[0] != kShortAck) return ModuleRetry(10001, kNoAcknowledgement);
    s.nReceivedLength = 0;
    const INT pause = SystemParameterByte(kPollPause);
    if (pause > 0) {
      g_wait = Wait::kPollPause;
      StartTimer(kPollTimer, pause);
    } else {
      SendPoll();
    }
    return 0;
  }
  const INT n = std::clamp(r.nCount, 0, kReplyDataWords);
  if (!Write(r)) {
    if (held < 2 * n + 27) return 0;
    if (f[0] != kStart || Checksum8(f + 4, size_t(2 * n + 21)) != f[2 * n + 25]) return ModuleRetry(10001, kBadRead);
    std::memcpy(GetReplyDataBuffer(0), f + 25, size_t(2 * n));
    SetReplyWordCount(n);
  } else {
    if (held <= 23) return 0;
    if (f[0] != kStart || Checksum8(f + 4, 18) != f[22]) return ModuleRetry(10001, kBadWrite);
    if (f[21] != 0xFF) return ModuleRetry(10001, kWriteRefused);
    r.bDeviceType == 11 ? ModuleDeliverWrittenWords() : ModuleDeliverBitWrite();
  }
  s.nReceivedLength = 0;
  Phase() = 0;
  return 1;
}

void JobFrameNotify(INT code) {
  LinkState& s = g_stLinkState;
  if (code == kResendCode) {
    SendRawFrame(s.abTransmitFrame, s.nTransmitLength);
    g_stModuleState.nTxSentLength = s.nTransmitLength;
  } else if (code == kJobTimer && g_wait == Wait::kJobPause) {
    g_wait = Wait::kNone;
    if (s.bState == LINK_READ || s.bState == LINK_WRITE) SendJob();
  } else if (code == kPollTimer && g_wait == Wait::kPollPause) {
    g_wait = Wait::kNone;
    if (s.bState == LINK_READ || s.bState == LINK_WRITE) SendPoll();
  }
}
