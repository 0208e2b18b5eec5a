/*
 * Builds the frames a PC sends to a panel and parses them on the receiving side. Each builder
 * starts from a zeroed fixed-size array, lets PutHead write the common head and then adds its own
 * payload; memory frames also get a byte sum that leaves the head out. ParsePanelFrame checks in
 * wire order: magic, command, length, then the payload, which CheckMemoryFrame verifies for the
 * memory command. Nothing is remembered between calls, so the caller must carry the count of the
 * last write head to the parse of its data frame.
 */
#include "formats/panelframe.h"

#include <algorithm>
#include <numeric>

#include "platform/base/bytes.h"

namespace hmi::panel {

BYTE Sum8(std::span<const BYTE> bytes) {
  // The cast at each step drops the carry: 0xF0 + 0x20 gives 0x10.
  return std::accumulate(bytes.begin(), bytes.end(), BYTE(0), [](BYTE sum, BYTE b) { return BYTE(sum + b); });
}

// The caller must provide at least kHeadSize writable bytes at out; nothing is checked here.
void PutHead(BYTE* out, WORD command, WORD lengthOrValue) {
  std::copy(kMagic.begin(), kMagic.end(), out);
  PutLE16(out + kCommandOffset, command);
  PutLE16(out + kLengthOffset, lengthOrValue);
}

ShortFrame BuildShortFrame(WORD command, WORD value) {
  ShortFrame frame{};
  PutHead(frame.data(), command, value);
  return frame;
}

namespace {

MemoryRequest BuildMemoryRequest(BYTE op, WORD count, DWORD address) {
  MemoryRequest frame{};
  PutHead(frame.data(), kCmdMemory, kMemoryRequestLength);
  frame[kRequestOp] = op;
  PutBE16(&frame[kRequestCount], count);
  PutLE32(&frame[kRequestAddress], address);
  // Covers offsets 8 to 14, the operation through the address. A read of 256 bytes at address 0
  // sums to 0xA2 + 0x01 = 0xA3.
  frame[kRequestSum] = Sum8(std::span(frame).subspan(kRequestOp, kRequestSum - kRequestOp));
  return frame;
}

bool IsTransferCount(WORD count) { return count >= 1 && count <= kMaxTransfer; }

}  // namespace

std::optional<MemoryRequest> BuildWriteHead(WORD count, DWORD address) {
  if (!IsTransferCount(count)) return std::nullopt;
  return BuildMemoryRequest(kOpWriteHead, count, address);
}

std::optional<MemoryRequest> BuildReadRequest(WORD count, DWORD address) {
  if (!IsTransferCount(count)) return std::nullopt;
  return BuildMemoryRequest(kOpRead, count, address);
}

// The mask travels in the address field, so 0x5 erases blocks 0 and 2. The count must be 0, or
// CheckMemoryFrame refuses the erase.
MemoryRequest BuildEraseRequest(DWORD blockMask) { return BuildMemoryRequest(kOpErase, 0, blockMask); }

// Needs no count check, as kInfoBlockSize is exactly the largest transfer.
MemoryRequest BuildInfoBlockRead() { return BuildMemoryRequest(kOpRead, kInfoBlockSize, kInfoBlockAddress); }

std::optional<DataFrame> BuildDataFrame(std::span<const BYTE> data) {
  if (data.empty() || data.size() > kMaxTransfer) return std::nullopt;
  DataFrame frame{};
  PutHead(frame.data(), kCmdMemory, kDataFrameLength);
  std::copy(data.begin(), data.end(), frame.begin() + kHeadSize);
  // The sum follows the data directly, not at the frame's end: three data bytes fill offsets 8 to
  // 10 and put it at 11. With 256 bytes it lands at 264, the last byte.
  frame[kHeadSize + data.size()] = Sum8(data);
  return frame;
}

PasswordFrame BuildPasswordFrame(DWORD number) {
  PasswordFrame frame{};
  PutHead(frame.data(), kCmdPassword, kPasswordLength);
  frame[kHeadSize] = kPasswordMarker;
  PutLE32(&frame[kHeadSize + 1], number);
  return frame;
}

namespace {

// Payload length a command's frame must carry: a fixed value, any value
// (the printer frame) or none (the field is a value or announces raw bytes
// that travel outside the frame).
enum class PayloadRule { None, Fixed, Any, Memory };

// The length counts only under PayloadRule::Fixed; the other rules leave it 0.
struct CommandRule {
  PayloadRule rule;
  WORD length;
};

// A command without a case here is refused as BadCommand, so a new one must be added before the
// parser accepts it.
std::optional<CommandRule> RuleFor(WORD command) {
  switch (command) {
    case kCmdMemory: return CommandRule{PayloadRule::Memory, 0};
    case kCmdPortSetup: return CommandRule{PayloadRule::Fixed, kPortSetupLength};
    case kCmdPortSetup12:
    case kCmdPortSetup1A: return CommandRule{PayloadRule::Fixed, kPortSetup12Length};
    case kCmdPortSetup1D: return CommandRule{PayloadRule::Fixed, kPortSetup1DLength};
    case kCmdPassword: return CommandRule{PayloadRule::Fixed, kPasswordLength};
    case kCmdPrinterData: return CommandRule{PayloadRule::Any, 0};
    case kCmdAnnounceRead:
    case kCmdJumpToRds:
    case kCmdJumpToTouchAdjust:
    case kCmdStartApplication:
    case kCmdPortRs232:
    case kCmdPortRs485TwoWire:
    case kCmdPortRs485FourWire:
    case kCmd0A:
    case kCmd0B:
    case kCmdAnnounceWrite:
    case kCmd10:
    case kCmd11:
    case kCmdClose:
    case kCmdJumpToRdsFast:
    case kCmdAnnounceReadTwoWire:
    case kCmdAnnounceWriteTwoWire: return CommandRule{PayloadRule::None, 0};
    default: return std::nullopt;
  }
}

// Starts from a fresh result, so fields already parsed from a refused frame do not reach the
// caller.
FrameParse Refuse(FrameStatus status, size_t size = 0) {
  FrameParse result;
  result.status = status;
  result.size = size;
  return result;
}

// Checks the memory request or data frame whose bytes are all present.
FrameParse CheckMemoryFrame(FrameParse result, WORD pendingWrite) {
  PanelFrame& frame = result.frame;
  const std::span<const BYTE> payload = frame.payload;
  // The payload length alone tells the two kinds apart: 8 for a request, 257 for a data frame.
  if (payload.size() == kMemoryRequestLength) {
    const BYTE* p = payload.data();
    // The kRequest offsets count from the frame start, hence the subtraction: the sum at 15 is
    // payload byte 7.
    if (Sum8(payload.first(kMemoryRequestLength - 1)) != p[kRequestSum - kHeadSize]) {
      return Refuse(FrameStatus::SumError, result.size);
    }
    frame.op = p[kRequestOp - kHeadSize];
    frame.count = GetBE16(p + kRequestCount - kHeadSize);
    frame.address = GetLE32(p + kRequestAddress - kHeadSize);
    // An erase must carry count 0, a read or write head 1 to 256. An unknown operation is caught
    // by the next test.
    const bool countFits = frame.op == kOpErase ? frame.count == 0 : IsTransferCount(frame.count);
    if ((frame.op != kOpWriteHead && frame.op != kOpRead && frame.op != kOpErase) || !countFits) {
      return Refuse(FrameStatus::BadRequest, result.size);
    }
    return result;
  }
  // A data frame: its count comes from the write head before it.
  if (!IsTransferCount(pendingWrite)) return Refuse(FrameStatus::BadRequest, result.size);
  // The check above limits pendingWrite to 256, so the sum's index stays inside the 257-byte
  // payload. The filler after the sum is not checked.
  frame.data = payload.first(pendingWrite);
  if (Sum8(frame.data) != payload[pendingWrite]) return Refuse(FrameStatus::SumError, result.size);
  return result;
}

}  // namespace

FrameParse ParsePanelFrame(std::span<const BYTE> bytes, WORD pendingWrite) {
  // Compares only the bytes that have arrived, so an empty input or a partial magic is Incomplete,
  // not BadMagic.
  const size_t magicSeen = std::min(bytes.size(), kMagic.size());
  if (!std::equal(bytes.begin(), bytes.begin() + magicSeen, kMagic.begin())) return Refuse(FrameStatus::BadMagic);
  // Six bytes are enough to judge the command, so an unknown one is refused before its length
  // field arrives.
  if (bytes.size() < kLengthOffset) return Refuse(FrameStatus::Incomplete);
  FrameParse result;
  PanelFrame& frame = result.frame;
  frame.command = GetLE16(&bytes[kCommandOffset]);
  const std::optional<CommandRule> rule = RuleFor(frame.command);
  if (!rule) return Refuse(FrameStatus::BadCommand);
  if (bytes.size() < kHeadSize) return Refuse(FrameStatus::Incomplete);
  frame.lengthOrValue = GetLE16(&bytes[kLengthOffset]);

  size_t payloadLength = 0;
  switch (rule->rule) {
    case PayloadRule::None: break;
    case PayloadRule::Any: payloadLength = frame.lengthOrValue; break;
    case PayloadRule::Fixed:
      if (frame.lengthOrValue != rule->length) return Refuse(FrameStatus::BadLength);
      payloadLength = rule->length;
      break;
    case PayloadRule::Memory:
      if (frame.lengthOrValue != kMemoryRequestLength && frame.lengthOrValue != kDataFrameLength) {
        return Refuse(FrameStatus::BadLength);
      }
      payloadLength = frame.lengthOrValue;
      break;
  }
  // Set before the completeness test so that an Incomplete result already tells how many bytes to
  // wait for: 13 for a password frame once its head is in.
  result.size = kHeadSize + payloadLength;
  if (bytes.size() < result.size) {
    result.status = FrameStatus::Incomplete;
    return result;
  }
  frame.payload = bytes.subspan(kHeadSize, payloadLength);
  result.status = FrameStatus::Complete;
  // The status is already Complete here; CheckMemoryFrame returns it unchanged unless it refuses.
  if (rule->rule == PayloadRule::Memory) return CheckMemoryFrame(result, pendingWrite);
  return result;
}

BYTE ReplyForRefusal(FrameStatus status) {
  switch (status) {
    case FrameStatus::SumError: return kReplySumError;
    case FrameStatus::BadCommand:
    case FrameStatus::BadLength:
    case FrameStatus::BadRequest: return kReplyFailed;
    case FrameStatus::Complete:
    case FrameStatus::Incomplete:
    case FrameStatus::BadMagic: break;
  }
  // Complete and Incomplete also end here, so 0 means only that no refusal byte is due.
  return 0;
}

}  // namespace hmi::panel
