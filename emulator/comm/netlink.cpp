#include "emulator/comm/netlink.h"

#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/internalanswer.h"
#include "emulator/comm/linkhooks.h"
#include "emulator/comm/linkparameters.h"
#include "emulator/comm/linkstate.h"
#include "emulator/comm/panellink.h"
#include "emulator/comm/plcaddress.h"
#include "emulator/comm/plcqueues.h"
#include "emulator/comm/plctypetable.h"
#include "emulator/comm/requestsupervision.h"
#include "emulator/kernel/kernelhost.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/plcconnection.h"
#include "formats/systemparameters.h"

namespace sp = hmi::sysparam;

NetLinkState g_stNetLink;

namespace {

constexpr BYTE kMagic0 = 0x60;
constexpr BYTE kMagic1 = 0x71;
constexpr BYTE kKind0 = 0x17;
constexpr BYTE kKind1 = 0xA0;
constexpr BYTE kKind2 = 0x18;
constexpr BYTE kMagic3 = 0x06;
constexpr WORD kRequestCommand = 20;
constexpr BYTE kAnswerHead = 0x87;
constexpr BYTE kAnswerOk = 0x50;
constexpr BYTE kAnswerError = 0x05;
constexpr BYTE kWriteDone0 = 0xB3;
constexpr BYTE kWriteDone1 = 0x07;
constexpr BYTE kEndMark = 0x33;
constexpr INT kRequestHead = 8;
constexpr INT kWriteAnswerSize = 7;
constexpr BYTE kMaxStation = 128;

// Client answer errors (system message 10001).
constexpr INT kErrOverflow = 1100;
constexpr INT kErrReadSequence = 1101;
constexpr INT kErrReadCheck = 1102;
constexpr INT kErrBitSequence = 1104;
constexpr INT kErrBitCheck = 1105;
constexpr INT kErrWordSequence = 1106;
constexpr INT kErrWordCheck = 1107;
// A write of the panel's own given up unanswered (a timed message).

BYTE CheckByte(const BYTE* bytes, INT count) {
  BYTE x = 0;
  for (INT i = 0; i < count; ++i) x ^= bytes[i];
  return BYTE(x + SystemParameterByte(sp::kPlcTypeWorking));
}

void Stage(INT value) {
  if (g_stKernelServices.pfnLocalWriteWord) g_stKernelServices.pfnLocalWriteWord(kNetStageWord, value);
}

// The receiver of the chunk being parsed.
NetPeerReceiver& Peer() { return g_stNetLink.astPeers[g_stNetLink.nPeer]; }

void RestartHeader() {
  NetPeerReceiver& p = Peer();
  p.nHeaderPos = 0;
  p.nState = kNetWaitHeader;
  p.nPayloadCount = 0;
}

// The receiver of a peer: its own, a free one, or (with every one taken by
// peers whose close was never seen) the one unused longest, started afresh.
INT PeerIndex(BYTE fromSocket, INT socket) {
  NetLinkState& n = g_stNetLink;
  INT chosen = -1;
  for (INT i = 0; i < kNetPeers; ++i) {
    const NetPeerReceiver& p = n.astPeers[i];
    if (p.bInUse && p.bFromSocket == fromSocket && p.nSocket == socket) return i;
    if (chosen < 0 || (n.astPeers[chosen].bInUse && (!p.bInUse || p.dwLastUse < n.astPeers[chosen].dwLastUse)))
      chosen = i;
  }
  NetPeerReceiver& p = n.astPeers[chosen];
  p = NetPeerReceiver{};
  p.bInUse = 1;
  p.bFromSocket = fromSocket;
  p.nSocket = socket;
  return chosen;
}

void Answer(const BYTE* bytes, INT length) {
  NetSendToPeer(g_stNetLink.bAnswerFromSocket, g_stNetLink.nAnswerSocket, bytes, length);
}

void AnswerError() {
  const BYTE error[2] = {kAnswerHead, kAnswerError};
  Answer(error, 2);
}

// 87 50, the payload, the sequence, the check and 33.
void AnswerPayload(const BYTE* payload, INT length, BYTE sequence, BYTE fromSocket, INT socket) {
  BYTE frame[2 + 2 * 256 + 3];
  if (length < 0 || length > 2 * 256) return;
  frame[0] = kAnswerHead;
  frame[1] = kAnswerOk;
  std::memcpy(frame + 2, payload, size_t(length));
  frame[2 + length] = sequence;
  frame[3 + length] = CheckByte(frame + 2, length + 1);
  frame[4 + length] = kEndMark;
  NetSendToPeer(fromSocket, socket, frame, length + 5);
}

// The panel's own memories a server serves to its peers, as the internal
// request service names them.
bool OwnMemoryType(BYTE deviceType, BYTE* internalType) {
  switch (deviceType) {
    case 161: *internalType = 0; return true;
    case 181: *internalType = 8; return true;
    case 180: *internalType = 141; return true;
    case 160: *internalType = 140; return true;
    case 122: case 123: *internalType = deviceType; return true;
    default: return false;
  }
}

// The served memories written a bit at a time.
bool OwnBitMemory(BYTE internalType) { return internalType == 0 || internalType == 140 || internalType == 122; }

constexpr BYTE kBitWriteBytes = 4;
constexpr BYTE kLastBit = 15;
constexpr BYTE kAmbiguousCount = 2;

// A device of words in the project's PLC type (its row's kind "W").
bool WordKindDevice(BYTE deviceType) {
  const AddressTypeRecord* row = FindAddressType(deviceType);
  return row && row->kind == 1;
}

WORD FirstWord(const BYTE* data) { return WORD(data[0] | (data[1] << 8)); }

// The access of a write for the PLC, taken from the frame as the button that
// sent it made it: a set-bit button's write carries the written word (0 or 1)
// and the word that holds the bit (byte count 4, count the bit number), a
// set-word button's its count of words (byte count 2 x count), whatever the
// device's number. Byte count 4 with count 2 fits both a write of bit 2 and a
// write of two words: on a device of words a first word other than 0 and 1
// is no bit's value, so the frame is a two-word write, written whole; on a
// device of bits such a frame is refused. False: refused.
bool PlcWriteAccess(BYTE deviceType, BYTE byteCount, BYTE count, const BYTE* data, BYTE* access) {
  if (byteCount == kBitWriteBytes && count == kAmbiguousCount && FirstWord(data) > 1) {
    *access = 1;
    return WordKindDevice(deviceType);
  }
  if (byteCount == kBitWriteBytes) {
    *access = 0;
    return count <= kLastBit;
  }
  *access = 1;
  return count > 0 && byteCount == 2 * count;
}

// A complete request payload of a peer.
void RequestComplete() {
  NetLinkState& n = g_stNetLink;
  const NetPeerReceiver& peer = Peer();
  const BYTE* p = peer.abPayload;
  const INT length = peer.wLength;
  const INT addressSize = peer.nHeaderKind == 2 ? 4 : 2;
  const BYTE kind = p[0];
  const BYTE byteCount = p[1];
  const BYTE deviceType = p[2];
  const BYTE count = p[3];
  // The frame's own fields must agree before anything is read behind them.
  const INT expected = 4 + addressSize + byteCount + 3;
  if (length != expected) {
    Stage(kStageCheckError);
    AnswerError();
    return;
  }
  DWORD value = 0;
  for (INT i = 0; i < addressSize; ++i) value |= DWORD(p[4 + i]) << (8 * i);
  const BYTE* data = p + 4 + addressSize;
  const BYTE sequence = data[byteCount];
  const BYTE check = data[byteCount + 1];
  Stage(kStageComplete + peer.nHeaderKind);
  if (check != CheckByte(p, length - 2) || data[byteCount + 2] != kEndMark) {
    Stage(kStageCheckError);
    AnswerError();
    return;
  }
  // Counts the answer or the forwarded request cannot carry are refused.
  const bool write = kind & 1;
  BYTE internal = 0;
  const bool own = linkparam::NetworkRole() == linkparam::kRoleServer && OwnMemoryType(deviceType, &internal);
  BYTE access = 1;
  bool fits = byteCount == 0;
  if (write && own) {
    access = OwnBitMemory(internal) ? 0 : 1;
    fits = access ? byteCount == 2 * count : byteCount == kBitWriteBytes && count <= kLastBit;
  } else if (write) {
    fits = PlcWriteAccess(deviceType, byteCount, count, data, &access);
  }
  if (!fits) {
    AnswerError();
    return;
  }
  INT address = 0;
  WORD station = 0;
  DecodePlcAddress(deviceType, INT(value), &address, &station);
  if (own) {
    PlcRequest r{};
    r.bKind = kind;
    r.bDeviceType = internal;
    r.nAddress = address;
    r.nCount = count;
    BYTE buffer[256] = {};
    std::memcpy(buffer, data, byteCount);
    r.pData = buffer;
    if (!AnswerMemoryRequest(r)) {
      AnswerError();
      return;
    }
    if (write) {
      const BYTE done[2] = {kWriteDone0, kWriteDone1};
      AnswerPayload(done, 2, sequence, n.bAnswerFromSocket, n.nAnswerSocket);
    } else {
      BYTE words[2 * 256];
      std::memcpy(words, g_stLinkState.awReplyData, size_t(count) * 2);
      AnswerPayload(words, 2 * count, sequence, n.bAnswerFromSocket, n.nAnswerSocket);
    }
    return;
  }
  // A request for the PLC: a read of no words would go out as a
  // zero-quantity read, which no PLC answers as a request.
  if (access && count == 0) {
    AnswerError();
    return;
  }
  RemoteRequest remote{};
  remote.bKind = kind;
  remote.bAccess = write ? access : kAccessOfDeviceType;
  remote.bDeviceType = deviceType;
  remote.bCount = count;
  remote.dwAddress = DWORD(address);
  remote.wStation = station;
  remote.wDecodedStation = station;
  remote.bSequence = sequence;
  remote.dwPeer = n.bAnswerFromSocket;
  remote.nPeerSocket = n.nAnswerSocket;
  // Waits its turn behind the other peers' requests; refused when no more can.
  if (!PutRemoteRequest(remote, data, byteCount)) AnswerError();
}

}  // namespace

// ---- Rings and receiver ------------------------------------------------------------

void LinkReceiveInit() {
  NetLinkState& n = g_stNetLink;
  for (NetPeerReceiver& p : n.astPeers) p = NetPeerReceiver{};
  n.bSecondWordQueued = n.bTried = n.bWriteUnanswered = 0;
  n.dwPeerUses = 0;
  n.nPeer = 0;
}

void NetReceiveRingInit() {
  NetLinkState& n = g_stNetLink;
  n.nPut = n.nGet = n.nUnread = 0;
  n.dwDroppedFrames = 0;
  n.nRingCount = n.nRingRead = 0;
  n.bAnswerFromSocket = 0;
  n.nAnswerSocket = -1;
}

void ReceiveHookReset() {
  g_stNetLink.bHookMode = 0;
  g_stNetLink.pfnHook = nullptr;
}

void SetReceiveHook(BYTE mode, void (*hook)(BYTE, INT, const BYTE*, INT)) {
  g_stNetLink.bHookMode = mode;
  g_stNetLink.pfnHook = hook;
}

void NetFrameRingPut(BYTE fromSocket, INT length, const BYTE* bytes, INT socket) {
  NetLinkState& n = g_stNetLink;
  if (n.nUnread >= kNetFrameSlots) {
    ++n.dwDroppedFrames;
    return;
  }
  NetFrameSlot& slot = n.astSlots[n.nPut];
  slot.bFromSocket = fromSocket;
  slot.nSocket = socket;
  slot.nLength = bytes ? std::clamp(length, 0, kNetFrameBytes) : 0;
  if (slot.nLength > 0) std::memcpy(slot.abBytes, bytes, size_t(slot.nLength));
  n.nPut = (n.nPut + 1) % kNetFrameSlots;
  ++n.nUnread;
}

void NetLinkPoll() {
  NetLinkState& n = g_stNetLink;
  if (n.nUnread == 0) return;
  const NetFrameSlot& slot = n.astSlots[n.nGet];
  n.nPeer = PeerIndex(slot.bFromSocket, slot.nSocket);
  n.astPeers[n.nPeer].dwLastUse = ++n.dwPeerUses;
  n.bAnswerFromSocket = slot.bFromSocket;
  if (slot.bFromSocket) n.nAnswerSocket = slot.nSocket;
  for (INT i = 0; i < slot.nLength; ++i) {
    if (n.nRingCount >= kNetByteRingSize) break;
    n.abRing[(n.nRingRead + n.nRingCount) % kNetByteRingSize] = slot.abBytes[i];
    ++n.nRingCount;
  }
  if (n.bHookMode == 0) {
    RemoteRequestProcess();
  } else if (n.bHookMode == 1 && n.nRingCount > 0) {
    BYTE bytes[kNetByteRingSize];
    for (INT i = 0; i < n.nRingCount; ++i) bytes[i] = n.abRing[(n.nRingRead + i) % kNetByteRingSize];
    const INT count = n.nRingCount;
    n.nRingCount = 0;
    n.nRingRead = 0;
    if (n.pfnHook) n.pfnHook(slot.bFromSocket, 0, bytes, count);
  }
  n.nGet = (n.nGet + 1) % kNetFrameSlots;
  --n.nUnread;
}

void PanelFrameReceive(BYTE byte) {
  NetPeerReceiver& n = Peer();
  bool ok = true;
  switch (n.nHeaderPos) {
    case 0: ok = byte == kMagic0; break;
    case 1: ok = byte == kMagic1; break;
    case 2:
      if (byte == kKind0) n.nHeaderKind = 0;
      else if (byte == kKind1) n.nHeaderKind = 1;
      else if (byte == kKind2) n.nHeaderKind = 2;
      else ok = false;
      break;
    case 3:
      if (n.nHeaderKind == 1) n.bHeaderStation = byte;
      else ok = byte == kMagic3;
      break;
    case 4: n.wCommand = byte; break;
    case 5: n.wCommand = WORD(n.wCommand | (byte << 8)); break;
    case 6: n.wLength = byte; break;
    case 7: n.wLength = WORD(n.wLength | (byte << 8)); break;
    default: break;
  }
  if (!ok) {
    // The byte may open the next header.
    n.nHeaderPos = byte == kMagic0 ? 1 : 0;
    return;
  }
  if (++n.nHeaderPos < kRequestHead) return;
  n.nHeaderPos = 0;
  if (n.wCommand != kRequestCommand) return;   // 2, 3, 4, 21 and unknown commands: ignored
  n.nPayloadCount = 0;
  const bool ours = n.nHeaderKind != 1 ||
                    (n.bHeaderStation == SystemParameterByte(sp::kPanelStation) && n.bHeaderStation < kMaxStation);
  if (!ours) {
    // Another station's payload is skipped when it could be a request; a
    // longer length is no request's, and the peer's bytes up to its next
    // header are dropped instead of thousands being counted.
    if (n.wLength > 0 && n.wLength <= kNetMaxPayload) n.nState = kNetSkipPayload;
    return;
  }
  // A payload too short for its fields or longer than any request is refused
  // before it is stored.
  const INT minimum = 4 + (n.nHeaderKind == 2 ? 4 : 2) + 3;
  if (n.wLength < minimum || n.wLength > kNetMaxPayload) {
    Stage(kStageCheckError);
    AnswerError();
    return;
  }
  n.nState = kNetPayload;
}

void RemoteRequestProcess() {
  NetLinkState& n = g_stNetLink;
  NetPeerReceiver& peer = Peer();
  while (n.nRingCount > 0) {
    const BYTE byte = n.abRing[n.nRingRead];
    n.nRingRead = (n.nRingRead + 1) % kNetByteRingSize;
    --n.nRingCount;
    switch (peer.nState) {
      case kNetSkipPayload:
        if (++peer.nPayloadCount >= peer.wLength) RestartHeader();
        break;
      case kNetPayload:
        Stage(kStagePayload);
        peer.abPayload[peer.nPayloadCount++] = byte;
        if (peer.nPayloadCount >= peer.wLength) {
          RequestComplete();
          RestartHeader();
        }
        break;
      default:
        Stage(kStageWaitHeader);
        PanelFrameReceive(byte);
        break;
    }
  }
  n.nRingRead = 0;
}

void NetPeerClosed(INT socket) {
  NetLinkState& n = g_stNetLink;
  constexpr BYTE kFromSocket = 1;
  for (NetPeerReceiver& p : n.astPeers)
    if (p.bInUse && p.bFromSocket == kFromSocket && p.nSocket == socket) p = NetPeerReceiver{};
  // Chunks it sent that were not parsed yet would open a frame of a new peer
  // given the same socket number.
  for (INT i = 0; i < n.nUnread; ++i) {
    NetFrameSlot& slot = n.astSlots[(n.nGet + i) % kNetFrameSlots];
    if (slot.bFromSocket == kFromSocket && slot.nSocket == socket) slot.nLength = 0;
  }
  DropRemoteRequests(kFromSocket, socket);
  PlcRequest& current = g_stLinkState.stCurrent;
  if (current.bKind >= 2 && current.dwPeer == kFromSocket && current.nPeerSocket == socket) current.dwPeer = 0;
}

const NetPeerReceiver* FindNetPeerReceiver(BYTE fromSocket, INT socket) {
  for (const NetPeerReceiver& p : g_stNetLink.astPeers)
    if (p.bInUse && p.bFromSocket == fromSocket && p.nSocket == socket) return &p;
  return nullptr;
}

void NetSendToPeer(BYTE fromSocket, INT socket, const BYTE* bytes, INT length) {
  if (SystemParameterByte(sp::kPanelNetwork) != 1 || !fromSocket) return;
  if (CPanelLink* link = PanelLink()) link->SendToPeer(socket, bytes, length);
}

void RefusePeer(const PlcRequest& r) {
  const BYTE error[2] = {kAnswerHead, kAnswerError};
  NetSendToPeer(BYTE(r.dwPeer), r.nPeerSocket, error, 2);
}

void AnswerPeer(const PlcRequest& r) {
  if (r.bKind & 1) {
    const BYTE done[2] = {kWriteDone0, kWriteDone1};
    AnswerPayload(done, 2, r.bSequence, BYTE(r.dwPeer), r.nPeerSocket);
    return;
  }
  const INT words = std::clamp(std::min(r.nCount, g_stLinkState.nReplyWords), 0, 256);
  BYTE bytes[2 * 256];
  std::memcpy(bytes, g_stLinkState.awReplyData, size_t(words) * 2);
  AnswerPayload(bytes, 2 * words, r.bSequence, BYTE(r.dwPeer), r.nPeerSocket);
}

// ---- Client --------------------------------------------------------------------------

namespace {

// A write of two words goes out as one frame of byte count 4 with count 2,
// which a server reads as a write of two words when the device is one of
// words and the first word is neither 0 nor 1, else as a write of bit 2. Such
// a write is sent as two one-word writes instead: the first in the request's
// own frame, the second queued first in the command queue when the first is
// sent, so that it goes out next whatever the first's answer. A re-attach
// keeps it queued (bSecondOfTwo): once the first has gone, the server may
// still write it, and the second must follow. A half that is given up (a
// re-attach drops it in flight, its station is switched off) is told with
// 10025. The served memories of the server take the access of their own type.
bool SentInTwo(const PlcRequest& r) {
  if (r.bKind != 1 || r.bAccess == 0 || r.nCount != kAmbiguousCount || !r.pData) return false;
  BYTE internal = 0;
  if (OwnMemoryType(r.bDeviceType, &internal)) return false;
  return FirstWord(r.pData) <= 1 || !WordKindDevice(r.bDeviceType);
}

// The second word of such a write, first in the command queue.
void QueueSecondWord(const PlcRequest& r) {
  if (!r.pData) return;
  WORD second = 0;
  std::memcpy(&second, r.pData + 2, 2);
  PlcRequest w{};
  w.nWindow = -1;
  w.bKind = 1;
  w.bTarget = 1;
  w.bAccess = 1;
  w.bDeviceType = r.bDeviceType;
  w.wStation = r.wStation;
  w.nAddress = w.nBaseAddress = r.nAddress + 1;
  w.nCount = 1;
  w.nMonitorItem = -1;
  w.bSecondOfTwo = 1;
  if (BYTE* area = PlcCommandQueuePut(w, 2, 1)) std::memcpy(area, &second, 2);
}

// A bit write's value as its frame carries it: 0 or 1, whatever word the
// caller stored (a PLC driver's request service stores its caller's word as
// it stands).
WORD BitValue(const PlcRequest& r) { return r.pData && FirstWord(r.pData) != 0 ? 1 : 0; }

// The request in flight is sent in two and its second word is queued.
bool FirstOfTwo(const PlcRequest& r) {
  if (!SentInTwo(r)) return false;
  NetLinkState& n = g_stNetLink;
  if (!n.bSecondWordQueued) {
    QueueSecondWord(r);
    n.bSecondWordQueued = 1;
  }
  return true;
}

}  // namespace

void NetClientNewRequest() {
  NetLinkState& n = g_stNetLink;
  if (n.bWriteUnanswered) RaiseSystemMessage(kWriteDroppedMessage, 0);
  n.bWriteUnanswered = 0;
  n.bTried = 0;
  n.bSecondWordQueued = 0;
}

void NetClientWriteTold() { g_stNetLink.bWriteUnanswered = 0; }

void NetClientSend() {
  LinkState& s = g_stLinkState;
  PlcRequest& r = s.stCurrent;
  NetLinkState& n = g_stNetLink;
  if (r.bKind == 0 || r.bKind == 1) {
    r.bSequence = n.bSequence++;
    if (!n.bTried) n.bFirstTrySequence = r.bSequence;
    n.bTried = 1;
    if (r.bKind == 1) n.bWriteUnanswered = 1;
  }
  const bool firstOfTwo = FirstOfTwo(r);
  const bool write = r.bKind & 1;
  const bool bitWrite = write && r.bAccess == 0;
  BYTE* f = s.abTransmitFrame;
  const BYTE head[4] = {kMagic0, kMagic1, kKind2, kMagic3};
  std::memcpy(f, head, 4);
  f[4] = BYTE(kRequestCommand);
  f[5] = 0;
  BYTE* p = f + kRequestHead;
  INT dataBytes = 0;
  BYTE data[4 + 2 * 255] = {};
  if (bitWrite) {
    const WORD written = BitValue(r);
    WORD fallback = 0;
    const WORD current = *GetBitWordPointer(&fallback);
    std::memcpy(data, &written, 2);
    std::memcpy(data + 2, &current, 2);
    dataBytes = 4;
  } else if (write) {
    dataBytes = (firstOfTwo ? 1 : std::clamp(r.nCount, 0, 255)) * 2;
    if (r.pData) std::memcpy(data, r.pData, size_t(dataBytes));
  }
  p[0] = BYTE(write ? 3 : 2);
  p[1] = BYTE(dataBytes);
  p[2] = r.bDeviceType;
  p[3] = BYTE(firstOfTwo ? 1 : r.nCount);
  const DWORD address = DWORD(r.nAddress);
  for (INT i = 0; i < 4; ++i) p[4 + i] = BYTE(address >> (8 * i));
  std::memcpy(p + 8, data, size_t(dataBytes));
  p[8 + dataBytes] = r.bSequence;
  p[9 + dataBytes] = CheckByte(p, 9 + dataBytes);
  p[10 + dataBytes] = kEndMark;
  const INT payload = 11 + dataBytes;
  f[6] = BYTE(payload);
  f[7] = BYTE(payload >> 8);
  s.nTransmitLength = kRequestHead + payload;
  s.nReceivedLength = 0;
  CPanelLink* link = PanelLink();
  if (link) {
    if (write) link->AnnounceWrite(s.nTransmitLength);
    else link->AnnounceRead(s.nTransmitLength);
  }
  Host().Clock().Sleep(1);
  if (link) {
    if (SystemParameterByte(sp::kPanelNetwork) == 1) {
      if (link->IsConnected()) link->SendPlcSocket(f, s.nTransmitLength);
    } else {
      link->QueueWriteBlock(f, DWORD(s.nTransmitLength));
    }
  }
  SetLinkState(write ? LINK_WRITE : LINK_READ);
}

namespace {

INT ClientError(INT code) {
  g_stLinkState.nReceivedLength = 0;
  RaiseSystemMessage(10001, code);
  ScheduleRequestRetry();
  return 0;
}

// An answer of the request in flight: of its last try or, for the panel's
// own, of an earlier try that timed out before the server's answer came (the
// server still did it; the answer of a try sent again only after the server
// was slow would otherwise never match, every try timing out in turn).
bool AnswersThisRequest(const PlcRequest& r, BYTE sequence) {
  const NetLinkState& n = g_stNetLink;
  if (r.bKind >= 2 || !n.bTried) return sequence == r.bSequence;
  return BYTE(sequence - n.bFirstTrySequence) <= BYTE(r.bSequence - n.bFirstTrySequence);
}

INT ClientAnswerComplete() {
  LinkState& s = g_stLinkState;
  const PlcRequest& r = s.stCurrent;
  const BYTE* f = s.abReceiveFrame;
  const INT length = s.nReceivedLength;
  if (s.bState == LINK_READ) {
    const INT count = std::max(r.nCount, 0);
    if (length < 2 * count + 5) return -1;
    const bool checkOk = f[length - 2] == CheckByte(f + 2, 2 * count + 1) && f[length - 1] == kEndMark;
    if (!checkOk) return ClientError(kErrReadCheck);
    if (!AnswersThisRequest(r, f[2 + 2 * count])) return ClientError(kErrReadSequence);
    const INT words = std::min(count, kReplyDataWords);
    std::memcpy(s.awReplyData, f + 2, size_t(words) * 2);
    SetReplyWordCount(words);
    s.nReceivedLength = 0;
    return 1;
  }
  if (length < kWriteAnswerSize) return -1;
  const bool bitWrite = r.bAccess == 0;
  const bool checkOk = f[5] == CheckByte(f + 2, 3) && f[6] == kEndMark;
  if (!checkOk) return ClientError(bitWrite ? kErrBitCheck : kErrWordCheck);
  if (!AnswersThisRequest(r, f[4])) return ClientError(bitWrite ? kErrBitSequence : kErrWordSequence);
  if (r.bKind == 0 || r.bKind == 1) {
    g_stNetLink.bWriteUnanswered = 0;
    if (bitWrite) {
      const INT bit = std::clamp(r.nCount, 0, 15);
      const WORD value = BitValue(r);
      WORD word = WORD(value << bit);
      if (GetBitWriteMode() == 1) {
        const WORD held = GetBitWordValue(0);
        word = value ? WORD(held | (1u << bit)) : WORD(held & ~(1u << bit));
      }
      s.awReplyData[0] = word;
      SetReplyWordCount(1);
    } else {
      const INT words = std::clamp(r.nCount, 0, kReplyDataWords);
      if (r.pData) std::memcpy(s.awReplyData, r.pData, size_t(words) * 2);
      SetReplyWordCount(words);
    }
  } else {
    std::memcpy(s.awReplyData, f + 2, 5);
  }
  s.nReceivedLength = 0;
  return 1;
}

}  // namespace

INT NetClientReceive(const BYTE* bytes, INT length) {
  LinkState& s = g_stLinkState;
  if (length <= 0 || !bytes) return 0;
  if (s.nReceivedLength + length > kReceiveFrameSize) return ClientError(kErrOverflow);
  for (INT i = 0; i < length; ++i) {
    const BYTE b = bytes[i];
    if (s.nReceivedLength == 0) {
      if (b == kAnswerHead) s.abReceiveFrame[s.nReceivedLength++] = b;
      continue;
    }
    if (s.nReceivedLength == 1) {
      if (b == kAnswerOk) {
        s.abReceiveFrame[s.nReceivedLength++] = b;
      } else if (b == kAnswerError) {
        return ClientError(kErrReadSequence);
      } else {
        s.nReceivedLength = b == kAnswerHead ? 1 : 0;
      }
      continue;
    }
    s.abReceiveFrame[s.nReceivedLength++] = b;
    const INT result = ClientAnswerComplete();
    if (result >= 0) return result;
  }
  return 0;
}

// ---- Port set-up --------------------------------------------------------------------

BYTE GetPortMode() { return g_stNetLink.bPortMode; }

void SetPlcPortMode(INT mode) {
  BYTE portMode = 0;
  switch (mode) {
    case 0: portMode = 0; break;
    case 1: portMode = BYTE(g_stLinkHooks.pfnQueryPortMode ? g_stLinkHooks.pfnQueryPortMode() : 1); break;
    case 2: portMode = 1; break;
    case 3: portMode = 2; break;
    case 4: portMode = 4; break;
    default: portMode = BYTE(mode); break;
  }
  g_stNetLink.bPortMode = portMode;
  CPanelLink* link = PanelLink();
  if (!link || link->GetLinkMode() == kLinkModeDirect) return;
  if (portMode == 0) link->SendShortCommand(hmi::panel::kCmdPortRs232);
  else if (portMode == 1) link->SendShortCommand(hmi::panel::kCmdPortRs485FourWire);
  else if (portMode == 2) link->SendShortCommand(hmi::panel::kCmdPortRs485TwoWire);
}

constexpr DWORD kPortSetupPauseMs = 200;

// With no panel between us and the PLC (direct on-line) these frames would
// reach the PLC as garbage, so the port's commands are not sent there.
void SetPlcPortParams(INT baud, INT parity, INT dataBits, INT stopBits) {
  CPanelLink* link = PanelLink();
  if (!link || link->GetLinkMode() == kLinkModeDirect) return;
  const BYTE b = BYTE(baud), p = BYTE(parity), d = BYTE(dataBits), st = BYTE(stopBits);
  switch (SystemParameterWord(sp::kPlcType)) {
    // The panel gets 200 ms to set its port up before the next frame: the
    // writer waits, not the kernel.
    case 17:
      link->SendPortSetup12(b, p, d, st);
      link->QueuePause(kPortSetupPauseMs);
      break;
    case 20:
      link->SendPortSetup1A(b, p, d, st);
      link->QueuePause(kPortSetupPauseMs);
      break;
    case 42: link->SendPortSetup1D(0, b, p, d, st); break;
    default: link->SendPortSetup(b, p, d, st); break;
  }
}
