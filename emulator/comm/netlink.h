// The panel network: panels that share one PLC over TCP. A client panel sends
// each PLC request to the server panel and reads its answer; the server
// collects the frames of its peers in a frame ring, answers requests for its
// own memories at once and forwards the others to its PLC through the
// scheduler, answering the peer when the reply comes. Also the port set-up of
// kernel start (port mode and line parameters through the panel link).
#pragma once

#include "platform/base/types.h"
#include "emulator/kernel/plcrequest.h"

inline constexpr INT kNetFrameSlots = 10;
inline constexpr INT kNetFrameBytes = 1000;
inline constexpr INT kNetByteRingSize = 1000;

// Stage word of the receiver in local word 9200.
inline constexpr INT kNetStageWord = 9200;
inline constexpr INT kStageWaitHeader = 100;
inline constexpr INT kStagePayload = 200;
inline constexpr INT kStageComplete = 300;   // plus the header kind
inline constexpr INT kStageCheckError = 400;

// Receive states.
inline constexpr INT kNetWaitHeader = -1;
inline constexpr INT kNetPayload = 20;
inline constexpr INT kNetSkipPayload = 32;

// The largest request payload a peer may send: kind, byte count, device type,
// count, a 4-byte address, 256 data bytes, sequence, check and end mark.
inline constexpr INT kNetMaxPayload = 4 + 4 + 256 + 3;

struct NetFrameSlot {
  BYTE bFromSocket = 0;
  INT nSocket = -1;
  INT nLength = 0;
  BYTE abBytes[kNetFrameBytes] = {};
};

// One receiver per peer (its socket): a peer's bytes only ever count towards
// its own frame.
inline constexpr INT kNetPeers = 12;

struct NetPeerReceiver {
  BYTE bInUse = 0;
  BYTE bFromSocket = 0;
  INT nSocket = -1;
  DWORD dwLastUse = 0;                // the receiver unused longest goes to a new peer when all are taken
  // Header state machine.
  INT nHeaderPos = 0;
  INT nHeaderKind = 0;                // 0: 0x17, 1: 0xA0, 2: 0x18
  BYTE bHeaderStation = 0;
  WORD wCommand = 0;
  WORD wLength = 0;
  INT nState = kNetWaitHeader;
  INT nPayloadCount = 0;
  BYTE abPayload[kNetMaxPayload] = {};
};

struct NetLinkState {
  NetFrameSlot astSlots[kNetFrameSlots];
  INT nPut = 0;
  INT nGet = 0;
  INT nUnread = 0;
  DWORD dwDroppedFrames = 0;          // chunks refused while every slot was unread
  BYTE abRing[kNetByteRingSize] = {};
  INT nRingCount = 0;
  INT nRingRead = 0;
  NetPeerReceiver astPeers[kNetPeers];
  DWORD dwPeerUses = 0;
  INT nPeer = 0;                      // the receiver of the chunk being parsed
  // The peer the next answer goes to.
  BYTE bAnswerFromSocket = 0;
  INT nAnswerSocket = -1;
  BYTE bSequence = 0;                 // the client's request numbers
  // The client's request in flight: its second word, when it is sent in two,
  // is queued; it was sent (and the number of its first try); it is a write
  // of the panel's own that no answer has confirmed yet.
  BYTE bSecondWordQueued = 0;
  BYTE bTried = 0;
  BYTE bFirstTrySequence = 0;
  BYTE bWriteUnanswered = 0;
  BYTE bPortMode = 0;                 // 0 RS-232, 1 RS-485 4-wire, 2 RS-485 2-wire, 4 Ethernet
  // Registered receiver of the peers' bytes instead of the request parser.
  BYTE bHookMode = 0;
  void (*pfnHook)(BYTE fromSocket, INT zero, const BYTE* bytes, INT count) = nullptr;
};

extern NetLinkState g_stNetLink;

// Kernel init.
void LinkReceiveInit();
void NetReceiveRingInit();
void ReceiveHookReset();
void SetReceiveHook(BYTE mode, void (*hook)(BYTE fromSocket, INT zero, const BYTE* bytes, INT count));

// A chunk received from a peer (socket thread, under the kernel lock). When
// all ten slots hold unread chunks the new one is dropped and counted.
void NetFrameRingPut(BYTE fromSocket, INT length, const BYTE* bytes, INT socket);
// A peer's socket closed (under the kernel lock, before its number can be
// reused): its partial frame, its chunks not yet parsed and its waiting
// request go, and the answer to its request in flight is not sent.
void NetPeerClosed(INT socket);
// The receiver of a peer, nullptr when it has none (tests, fuzzing).
const NetPeerReceiver* FindNetPeerReceiver(BYTE fromSocket, INT socket);
// Each scan: one chunk from the frame ring to the request parser (or the hook).
void NetLinkPoll();
void RemoteRequestProcess();
void PanelFrameReceive(BYTE byte);

// The client side of the send and receive dispatchers.
// A new request became current (not a resend of the one before). When the
// one before was a write of the panel's own that no answer confirmed (the link
// gave it up: a re-attach that took it off, its station switched off), the
// operator is told with the timed message "PLC write error ??? real write
// is:0" (10025), which stays for the message time whatever answers come next.
void NetClientNewRequest();
// The write in flight was given up and told by whoever dropped it (the
// follow-up of a re-attach): not told again.
void NetClientWriteTold();
void NetClientSend();
INT NetClientReceive(const BYTE* bytes, INT length);
// Answers a forwarded request whose PLC reply came (the scheduler's success).
void AnswerPeer(const PlcRequest& request);
// Answers 87 05 to a forwarded request that ended without a reply.
void RefusePeer(const PlcRequest& request);
// Sends to a peer's socket when the panel network runs over TCP.
void NetSendToPeer(BYTE fromSocket, INT socket, const BYTE* bytes, INT length);

// Kernel start: the panel's PLC port interface and its line parameters.
void SetPlcPortMode(INT mode);
void SetPlcPortParams(INT baud, INT parity, INT dataBits, INT stopBits);
BYTE GetPortMode();
