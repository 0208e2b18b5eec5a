// The chunked binary module of PLC type 49: short binary frames (0x01, the
// length of the rest, a command, operands, the inverted 8-bit sum, 0xFF),
// each carrying at most one block, so a request is served by a series of
// frames, each sent once the previous reply has been checked. A request sent
// afresh (a new one, or one sent again after a failure) starts its series
// from its first frame.
#include <algorithm>
#include <cstring>

#include "emulator/comm/bitword.h"
#include "emulator/comm/framechecks.h"
#include "emulator/comm/protocols/charframe.h"
#include "emulator/comm/protocols/protocolmodule.h"

namespace {

constexpr INT kOverflow = 104;
constexpr INT kBadRead = 101;
constexpr INT kBadWrite = 201;
constexpr INT kType1Index = 0x32CD;

// The request in flight: the kind of the frame sent, the words already
// transferred and the words the frame carries.
struct ChunkState {
  INT nKind = 0;
  INT nDone = 0;
  INT nWords = 0;
};
ChunkState g_chunk;

bool Served(BYTE deviceType) {
  return deviceType == 1 || deviceType == 2 || deviceType == 9 || deviceType == 11 || deviceType == 12;
}
bool BitWrite(const PlcRequest& r) { return IsWriteRequest(r) && r.bAccess == 0; }

void PutLow(BYTE* at, DWORD value, INT bytes) {
  for (INT i = 0; i < bytes; ++i) at[i] = BYTE(value >> (8 * i));
}

// Stores `n` words from `from` of the held reply at reply word `at`, within the reply buffer.
void Store(INT at, const BYTE* from, INT n) {
  n = std::min(n, kReplyDataWords - at);
  if (at >= 0 && n > 0) std::memcpy(GetReplyDataBuffer(2 * at), from, size_t(n) * 2);
}

// Builds and sends the next frame of the current request.
BOOL SendNext() {
  const PlcRequest& r = Current();
  if (!Served(r.bDeviceType)) return TRUE;
  const bool write = IsWriteRequest(r);
  const int64_t a = WideAddress(r.nAddress);
  const INT done = g_chunk.nDone;
  const INT rest = r.nCount - done;
  BYTE data[4] = {};
  INT kind = -1, expected = 4, words = rest;
  int64_t index = done + a;
  if (!write) {
    if (r.bDeviceType != 1 && rest <= 0) return TRUE;
    switch (r.bDeviceType) {
      case 1: kind = 0; index = kType1Index; expected = 8; break;
      case 2: case 12: kind = rest < 4 ? 10 : 11; expected = rest < 4 ? 6 : 68; break;
      case 9: kind = 4; expected = 6; break;
      case 11: kind = rest < 8 ? 0 : 1; index = (done + a) / 2; expected = rest < 8 ? 8 : 68; break;
      default: break;
    }
  } else if (BitWrite(r)) {
    const INT bit = r.nCount & 15;
    if (r.bDeviceType == 1 && a >= 0 && 16 * a + bit <= 0xFF) {
      kind = 3;
      index = a;
      words = bit;
      data[0] = FirstDataByte(r);
    } else if (r.bDeviceType == 2) {
      kind = 2;
      const WORD held = GetBitWordValue(0);
      PutLow(data, FirstDataByte(r) ? (held | (1u << bit)) : (held & ~(1u << bit)), 4);
    }
  } else if (rest > 0) {
    switch (r.bDeviceType) {
      case 9: kind = 5; PutLow(data, DataWord(r, done), 2); break;
      case 11:
        kind = 2;
        index = (done + a) / 2;
        PutLow(data, DataWord(r, done), 2);
        if (done + 1 < r.nCount) PutLow(data + 2, DataWord(r, done + 1), 2);
        break;
      case 12: kind = 12; PutLow(data, DWORD(INT(SHORT(DataWord(r, done)))), 4); break;
      default: break;
    }
  }
  if (kind < 0) return TRUE;
  g_chunk.nKind = kind;
  const INT length = ChunkFrameBuild(g_stLinkState.abTransmitFrame, kind, &words, index, data);
  g_chunk.nWords = words;
  g_stModuleState.nExpectedReplyLength = expected;
  ModuleTransmit(length, write, false);
  return TRUE;
}

// The words of a read reply, by device type and frame kind, from byte 2 in 4-byte units.
void TakeReadWords(BYTE deviceType) {
  const BYTE* h = Held();
  const INT done = g_chunk.nDone, words = g_chunk.nWords;
  switch (deviceType) {
    case 2: case 12:
      if (g_chunk.nKind == 10) Store(done, h + 2, 1);
      else for (INT k = 0; k < words; ++k) Store(done + k, h + 4 + 4 * k, 1);
      break;
    case 9:
      Store(done, h + 2, 1);
      break;
    case 11:
      if (g_chunk.nKind == 0) Store(done, h + 2, 2);
      else for (INT k = 0; 2 * k < words; ++k) Store(done + 2 * k, h + 4 + 4 * k, std::min(2, words - 2 * k));
      break;
    default:
      break;
  }
}

INT Complete(const PlcRequest& r) {
  const INT done = g_chunk.nDone;
  g_chunk.nDone = 0;
  if (!IsWriteRequest(r)) {
    SetReplyWordCount(std::clamp(r.bDeviceType == 1 ? 2 : done, 0, kReplyDataWords));
    return 1;
  }
  if (BitWrite(r)) {
    ModuleDeliverBitWrite();
  } else if (r.bDeviceType == 12) {
    const INT n = std::min(r.nCount, 2);
    for (INT i = 0; i < n; ++i) {
      const WORD w = DataWord(r, i);
      std::memcpy(GetReplyDataBuffer(2 * i), &w, 2);
    }
    SetReplyWordCount(n);
  } else {
    ModuleDeliverWrittenWords();
  }
  return 1;
}

}  // namespace

INT ChunkFrameBuild(BYTE* buffer, INT kind, INT* words, int64_t index, const BYTE* data) {
  INT n = 2;
  auto put = [&](DWORD value, INT bytes) {
    PutLow(buffer + n, value, bytes);
    n += bytes;
  };
  buffer[0] = 0x01;
  switch (kind) {
    case 0: case 10:
      put(0x09, 1);
      put(DWORD(index), 2);
      *words = kind == 0 ? 2 : 1;
      break;
    case 1: case 11:
      put(0x4D, 1);
      put(DWORD(index - 1), 2);
      *words = std::min(*words, kind == 1 ? 32 : 16);
      break;
    case 2: case 12:
      put(0x0B, 1);
      put(DWORD(index), 2);
      for (INT i = 0; i < 4; ++i) put(data[i], 1);
      *words = kind == 2 ? 2 : 1;
      break;
    case 3:
      put(0x13, 1);
      put(DWORD(16 * index + *words), 1);
      put(data[0] ? 0xFF : 0x00, 1);
      break;
    case 4: case 5:
      put(kind == 4 ? 0x35 : 0x37, 1);
      put(DWORD(index / 256 + 1), 2);
      put(DWORD(index % 256 + 1), 1);
      if (kind == 5) put(DWORD(data[0] | data[1] << 8), 2);
      *words = 1;
      break;
    default:
      return 0;
  }
  const BYTE check = BYTE(~Checksum8(buffer + 2, size_t(n - 2)));
  put(check, 1);
  put(0xFF, 1);
  buffer[1] = BYTE(n - 2);
  return n;
}

void ChunkFrameInit() { g_chunk = ChunkState{}; }

BOOL ChunkFrameSendRequest() {
  g_chunk.nDone = 0;
  return SendNext();
}

INT ChunkFrameParseReply(const BYTE* bytes, INT length) {
  const PlcRequest& r = Current();
  const BYTE state = g_stLinkState.bState;
  if ((state != LINK_READ && state != LINK_WRITE) || !Served(r.bDeviceType)) return 0;
  if (!ModuleAppend(bytes, length, kOverflow)) return 0;
  const INT expected = g_stModuleState.nExpectedReplyLength;
  if (expected < 4 || HeldLength() < expected) return 0;
  const BYTE* h = Held();
  // The length byte, the command and data, the inverted sum of those, 0xFF.
  if (BYTE(~Checksum8(h + 1, size_t(expected - 3))) != h[expected - 2]) return ModuleRetry(10003, 0);
  if (state == LINK_READ) {
    if ((g_chunk.nKind == 0 && h[0] != 0x07) || (g_chunk.nKind == 1 && h[1] != 'N'))
      return ModuleRetry(10001, kBadRead);
    if (r.bDeviceType == 1) {
      Store(0, h + 2, 2);
      return Complete(r);
    }
    TakeReadWords(r.bDeviceType);
  } else {
    const bool type1 = r.bDeviceType == 1;
    if (h[1] != 'd' || (type1 && h[0] != 0x03)) return ModuleRetry(10001, type1 ? kBadRead : kBadWrite);
    if (type1 && BitWrite(r)) return Complete(r);
  }
  g_chunk.nDone += g_chunk.nWords;
  const INT size = BitWrite(r) ? 2 : r.nCount;
  if (g_chunk.nDone < size) {
    g_stLinkState.nReceivedLength = 0;
    SendNext();
    return 0;
  }
  return Complete(r);
}
