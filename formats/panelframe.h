// The serial frame every PC program uses to talk to a panel: the 8-byte head
// (magic, u16 command, u16 payload length or value, both little-endian), the
// memory commands with their 8-bit byte sums, the password and short command
// frames, and the one-byte replies. Builders for each kind and a checking
// parser of what the panel receives.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>

#include "platform/base/types.h"

namespace hmi::panel {

inline constexpr std::array<BYTE, 4> kMagic = {0x60, 0x71, 0x17, 0x06};
inline constexpr size_t kHeadSize = 8;
inline constexpr size_t kCommandOffset = 4;
inline constexpr size_t kLengthOffset = 6;  // the value of a short command frame

// Commands. Frames whose head is followed by payload are the memory (0x00),
// port set-up (0x09, 0x12, 0x1A, 0x1D), printer (0x19) and password (0x1C)
// frames; every other command is the head alone.
inline constexpr WORD kCmdMemory = 0x00;
inline constexpr WORD kCmdAnnounceRead = 0x01;
inline constexpr WORD kCmdJumpToRds = 0x02;            // at 38400 bit/s
inline constexpr WORD kCmdJumpToTouchAdjust = 0x03;
inline constexpr WORD kCmdStartApplication = 0x04;
inline constexpr WORD kCmdPortRs232 = 0x05;
inline constexpr WORD kCmdPortRs485TwoWire = 0x06;
inline constexpr WORD kCmdPortRs485FourWire = 0x07;
inline constexpr WORD kCmdPortSetup = 0x09;
inline constexpr WORD kCmd0A = 0x0A;
inline constexpr WORD kCmd0B = 0x0B;
inline constexpr WORD kCmdAnnounceWrite = 0x0F;
inline constexpr WORD kCmd10 = 0x10;
inline constexpr WORD kCmd11 = 0x11;
inline constexpr WORD kCmdPortSetup12 = 0x12;
inline constexpr WORD kCmdClose = 0x13;
inline constexpr WORD kCmdJumpToRdsFast = 0x15;        // at 115200 bit/s
inline constexpr WORD kCmdAnnounceReadTwoWire = 0x17;
inline constexpr WORD kCmdAnnounceWriteTwoWire = 0x18;
inline constexpr WORD kCmdPrinterData = 0x19;
inline constexpr WORD kCmdPortSetup1A = 0x1A;
inline constexpr WORD kCmdPassword = 0x1C;
inline constexpr WORD kCmdPortSetup1D = 0x1D;

// Payload lengths of the fixed-size payload frames.
inline constexpr WORD kPortSetupLength = 4;
inline constexpr WORD kPortSetup12Length = 10;   // also 0x1A
inline constexpr WORD kPortSetup1DLength = 12;

// Memory request: operation, big-endian count, little-endian address (or the
// erase mask: bit k erases 64 KB block k), sum of the seven bytes before it.
inline constexpr BYTE kOpWriteHead = 0xA1;
inline constexpr BYTE kOpRead = 0xA2;
inline constexpr BYTE kOpErase = 0xA3;
inline constexpr WORD kMemoryRequestLength = 8;
inline constexpr size_t kMemoryRequestSize = kHeadSize + kMemoryRequestLength;
inline constexpr size_t kRequestOp = 8;
inline constexpr size_t kRequestCount = 9;
inline constexpr size_t kRequestAddress = 11;
inline constexpr size_t kRequestSum = 15;
inline constexpr WORD kMaxTransfer = 256;  // bytes per read or write

// Data frame: always 257 payload bytes; the n data bytes, their sum, zeros.
inline constexpr WORD kDataFrameLength = kMaxTransfer + 1;
inline constexpr size_t kDataFrameSize = kHeadSize + kDataFrameLength;

// Upload password frame: 0x01 then the u32 password number; no sum.
inline constexpr WORD kPasswordLength = 5;
inline constexpr size_t kPasswordFrameSize = kHeadSize + kPasswordLength;
inline constexpr BYTE kPasswordMarker = 0x01;

// Replies: the first byte tells the kind. A read acknowledge is followed by
// the data bytes and their sum.
inline constexpr BYTE kReplyAck = 0x06;
inline constexpr BYTE kReplySumError = 0x15;
inline constexpr BYTE kReplyFailed = 0xF5;
inline constexpr BYTE kReplyBadPassword = 0xF6;

// The panel's information block.
inline constexpr DWORD kInfoBlockAddress = 0x0101FE00;
inline constexpr WORD kInfoBlockSize = 256;

using ShortFrame = std::array<BYTE, kHeadSize>;
using MemoryRequest = std::array<BYTE, kMemoryRequestSize>;
using DataFrame = std::array<BYTE, kDataFrameSize>;
using PasswordFrame = std::array<BYTE, kPasswordFrameSize>;

// 8-bit sum of the bytes, carries dropped.
BYTE Sum8(std::span<const BYTE> bytes);

// Magic, command and the length or value field.
void PutHead(BYTE* out, WORD command, WORD lengthOrValue);
ShortFrame BuildShortFrame(WORD command, WORD value = 0);

// Write head and read request of 1 to 256 bytes; nothing for another count.
std::optional<MemoryRequest> BuildWriteHead(WORD count, DWORD address);
std::optional<MemoryRequest> BuildReadRequest(WORD count, DWORD address);
MemoryRequest BuildEraseRequest(DWORD blockMask);
// The data that follows a write head: 1 to 256 bytes, else nothing.
std::optional<DataFrame> BuildDataFrame(std::span<const BYTE> data);
PasswordFrame BuildPasswordFrame(DWORD number);
MemoryRequest BuildInfoBlockRead();

// A frame as the panel receives it. Payload points into the parsed bytes.
struct PanelFrame {
  WORD command = 0;
  WORD lengthOrValue = 0;
  std::span<const BYTE> payload;
  // Memory request fields (command 0 with an 8-byte payload).
  BYTE op = 0;
  WORD count = 0;
  DWORD address = 0;  // the block mask of an erase
  // Data frame: the data bytes announced by the write head before it.
  std::span<const BYTE> data;
};

enum class FrameStatus {
  Complete,     // frame is valid; size bytes were used
  Incomplete,   // a valid start; more bytes are needed
  BadMagic,     // not a frame start; the receiver drops one byte and looks again
  BadCommand,   // unknown command
  BadLength,    // the length does not fit the command
  SumError,     // the panel answers kReplySumError
  BadRequest,   // operation, count or an unannounced data frame: kReplyFailed
};

struct FrameParse {
  FrameStatus status = FrameStatus::Incomplete;
  // Bytes the frame spans once its head is known; 0 for a bad magic, command
  // or length, where the receiver drops a byte and looks for the next frame.
  size_t size = 0;
  PanelFrame frame;
};

// Checks one frame at the start of bytes. pendingWrite is the count of the
// write head acknowledged last (0 when none), which a data frame must carry.
FrameParse ParsePanelFrame(std::span<const BYTE> bytes, WORD pendingWrite = 0);

// The one-byte reply the panel gives to a refused frame, 0 when it stays silent.
BYTE ReplyForRefusal(FrameStatus status);

}  // namespace hmi::panel
