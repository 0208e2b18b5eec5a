/*
 * Moves DF1 full-duplex frames in both directions for protocol modules that each own a Receiver. A
 * send goes through SkipForLinkEvent, NextTransaction, Wrap and Transmit in that order and leaves
 * its transaction number and link state in g_stLinkState. Reply bytes pass through ReceiveByte
 * into the shared receive frame; once it returns 1, AcceptReply compares that frame with what the
 * send left behind. AcceptReply must run before the next byte is fed in, because an idle receiver
 * clears the count. Df1Notify carries out acknowledgements and completions that were put off as
 * comm messages.
 */
#include "emulator/comm/protocols/df1link.h"

#include <algorithm>

#include "emulator/comm/driverdispatch.h"
#include "emulator/comm/framechecks.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/protocols/protocolmodule.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/objectmessage.h"

namespace df1 {

namespace {

constexpr INT kBadReply = 10001;
constexpr INT kBadCrc = 10003;
constexpr INT kAttach = 10013;
constexpr INT kReadOtherTns = 1000;
constexpr INT kReadStatus = 1001;
constexpr INT kWriteOtherTns = 1002;
constexpr INT kWriteStatus = 1003;
constexpr INT kReadCrc = 1004;
constexpr INT kWriteCrc = 1005;
constexpr INT kAckMessage = 2;     // comm message 10002: acknowledge a stray frame
constexpr DWORD kPauseMs = 5;

// States of the byte receiver.
enum : INT { kIdle = 0, kAfterDle = 1, kData = 2, kDleInData = 3, kAfterTerminator = 20, kCrcHigh = 22 };

void SendControl(BYTE code) {
  BYTE frame[2] = {kDle, code};
  CPanelLink* link = PanelLink();
  if (link) {
    link->AnnounceCopiedBlock(2);
    link->WriteCopiedBlock(frame, 2);
  }
  g_stModuleState.nTxSentLength = 2;
  if (link) link->QueuePause(kPauseMs);
}

void Store(Receiver& rx, BYTE byte) {
  // Bytes past the buffer are counted but not stored, so AcceptReply can tell from the count that
  // the frame was cut and drop it.
  if (rx.nCount < kReceiveFrameSize) g_stLinkState.abReceiveFrame[rx.nCount] = byte;
  ++rx.nCount;
}

}  // namespace

void ResetReceiver(Receiver& rx) {
  rx.nState = kIdle;
  rx.nCount = 0;
}

INT ReceiveByte(Receiver& rx, BYTE byte) {
  // Tested before the byte is handled: with limit 200 the 201st data byte is still stored, and the
  // byte after it drops the frame and is then treated as an idle byte.
  if (rx.nCount > rx.nLimit) {
    // An overlong frame is dropped; the limit moves on within 200 to 209.
    ++rx.nLimit;
    if (rx.nLimit % 10 == 0) rx.nLimit = kFirstLimit;
    rx.nCount = 0;
    rx.nState = kIdle;
  }
  switch (rx.nState) {
    case kIdle:
      rx.nCount = 0;
      // Any other byte between frames is remembered until the next send, where SkipForLinkEvent
      // turns it into a retry, unless a complete frame clears it first.
      if (byte == kDle) rx.nState = kAfterDle;
      else rx.bLinkEvent = kNak;
      return 0;
    case kAfterDle:
      if (byte == kStx) rx.nState = kData;
      else {
        if (byte == kEnq) rx.bLinkEvent = kEnq;
        rx.nState = kIdle;
      }
      return 0;
    case kData:
      if (byte == kDle) rx.nState = kDleInData;
      else Store(rx, byte);
      return 0;
    case kDleInData:
      if (byte == kDle) {
        // 10 10 on the line is one data byte 0x10, so the count and the CRC cover the body as it
        // was before doubling.
        Store(rx, kDle);
        rx.nState = kData;
      } else if (byte != kAck && byte != kNak) {
        rx.bTerminator = byte;
        rx.nState = kAfterTerminator;
      }
      return 0;
    case kAfterTerminator:
      // Only ETX is followed by check bytes; after another terminator this one byte is swallowed
      // and the frame is dropped.
      if (rx.bTerminator == kEtx) {
        rx.bCrcLow = byte;
        rx.nState = kCrcHigh;
      } else {
        rx.nCount = 0;
        rx.nState = kIdle;
      }
      return 0;
    case kCrcHigh:
      rx.bCrcHigh = byte;
      rx.bLinkEvent = 0;
      // nCount is left standing, because AcceptReply takes the frame length from it.
      rx.nState = kIdle;
      return 1;
    default:
      ResetReceiver(rx);
      return 0;
  }
}

bool LookupFile(BYTE type, INT address, FileTarget* t) {
  using Kind = FileKind;
  const INT a = std::max(address, 0);
  switch (type) {
    case 1: *t = {1, 0x83, a, Kind::kBit}; return true;
    case 2: *t = {0, 0x82, a, Kind::kBit}; return true;
    case 3: *t = {3, 0x85, a, Kind::kBit}; return true;
    case 4: case 5: case 6: case 7: *t = {type + 6, 0x85, a, Kind::kBit}; return true;
    case 9: case 10: *t = {4, 0x86, a, Kind::kStructure, BYTE(type - 8)}; return true;
    case 80: case 81: *t = {5, 0x87, a, Kind::kStructure, BYTE(type - 79)}; return true;
    case 11: case 13: case 14: case 15: case 16: case 17: case 18: case 19:
      *t = {type - 4, 0x89, a, Kind::kWords}; return true;
    // 1024 elements to a file: address 3082 gives file 3, element 10.
    case 20: *t = {a / 1024, 0x89, a % 1024, Kind::kWords}; return true;
    // Two words make one element, so the address is halved first: 4100 gives 2050, which is file
    // 2, element 2.
    case 21: *t = {(a / 2) / 1024, 0x8A, (a / 2) % 1024, Kind::kWords}; return true;
    case 82: *t = {8, 0x8A, a / 2, Kind::kWords}; return true;
    case 100: *t = {a / 1024, 0x85, a % 1024, Kind::kBit}; return true;
    case 101: *t = {a / 1024, 0x89, a % 1024, Kind::kBitInWord}; return true;
    default: return false;
  }
}

INT Wrap(const BYTE* body, INT n, BYTE* out) {
  INT at = 0;
  out[at++] = kDle;
  out[at++] = kStx;
  // Body 10 05 becomes 10 02 10 10 05 10 03 plus two check bytes, 9 bytes in all.
  for (INT i = 0; i < n; ++i) {
    out[at++] = body[i];
    if (body[i] == kDle) out[at++] = kDle;
  }
  out[at++] = kDle;
  out[at++] = kEtx;
  const WORD crc = Df1Crc(0, body, size_t(n));
  out[at++] = BYTE(crc);
  out[at++] = BYTE(crc >> 8);
  return at;
}

INT PutElement(BYTE* p, INT element) {
  // 255 already needs the long form, since 0xFF is the prefix: 254 is FE, 255 is FF FF 00, 300 is
  // FF 2C 01.
  if (element < 0xFF) {
    p[0] = BYTE(element);
    return 1;
  }
  p[0] = 0xFF;
  p[1] = BYTE(element);
  p[2] = BYTE(element >> 8);
  return 3;
}

bool SkipForLinkEvent(Receiver& rx) {
  if (!rx.bLinkEvent) return false;
  // Cleared before the retry is scheduled, so the repeated send goes through unless a new event
  // has come in.
  rx.bLinkEvent = 0;
  RaiseSystemMessage(kAttach, 0);
  // The request is sent again after the retry delay, not left pending.
  LinkState& s = g_stLinkState;
  s.bState = (s.stCurrent.bKind & 1) ? LINK_WRITE : LINK_READ;
  ScheduleRequestRetry();
  return true;
}

WORD NextTransaction(DWORD step) {
  g_stModuleState.dwDf1Tns += step;
  // Only the low 16 bits travel, so with a step of 1 the number after 65535 is 0.
  const WORD tns = WORD(g_stModuleState.dwDf1Tns);
  g_stLinkState.stCurrent.wTransaction = tns;
  return tns;
}

void Transmit(INT length, bool write) {
  LinkState& s = g_stLinkState;
  s.bState = write ? LINK_WRITE : LINK_READ;
  s.nTransmitLength = length;
  if (CPanelLink* link = PanelLink()) {
    write ? link->AnnounceWrite(length) : link->AnnounceRead(length);
    link->QueueWriteBlock(s.abTransmitFrame, DWORD(length));
  }
  g_stModuleState.nTxSentLength = length;
}

bool AcceptReply(Receiver& rx) {
  LinkState& s = g_stLinkState;
  const INT count = rx.nCount;
  rx.nCount = 0;
  if (s.bState != LINK_READ && s.bState != LINK_WRITE) return false;
  const bool read = s.bState == LINK_READ;
  if (count > kReceiveFrameSize) return false;
  s.nReceivedLength = count;
  const BYTE* f = s.abReceiveFrame;
  const WORD crc = Df1Crc(0, f, size_t(count));
  if (BYTE(crc) != rx.bCrcLow || BYTE(crc >> 8) != rx.bCrcHigh) {
    SendNak();
    ModuleRetry(kBadCrc, read ? kReadCrc : kWriteCrc);
    return false;
  }
  // Bytes 3 to 5 are read below, so a shorter frame is refused even though its CRC matches.
  if (count < 6) {
    ModuleRetry(kBadReply, read ? kReadStatus : kWriteStatus);
    return false;
  }
  const WORD tns = WORD((f[4] << 8) | f[5]);
  // Tested before the status, so that an error reported for another request does not retry this
  // one.
  if (tns != s.stCurrent.wTransaction) {
    PostCommMessage(kAckMessage, 0);
    RaiseSystemMessage(kBadReply, read ? kReadOtherTns : kWriteOtherTns);
    return false;
  }
  if (f[3] != 0) {
    ModuleRetry(kBadReply, read ? kReadStatus : kWriteStatus);
    return false;
  }
  return true;
}

void SendAck() { SendControl(kAck); }
void SendNak() { SendControl(kNak); }

}  // namespace df1

// The deferred link actions of the DF1 modules, as comm messages come back.
void Df1Notify(INT code) {
  switch (code) {
    case 10000:
      df1::SendAck();
      // Message 1 comes back as code 10001, just as kAckMessage 2 comes back as 10002, so the
      // request completes in a later call, after the acknowledgement.
      PostCommMessage(1, 0);
      break;
    case 10001:
      CompleteCurrentRequest();
      break;
    case 10002:
      df1::SendAck();
      break;
    default:
      break;
  }
}
