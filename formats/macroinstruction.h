// The compiled macro instruction: 16 bytes, little-endian. The editor's macro
// compiler writes it and the panel's macro interpreter reads it, so this header
// is the one place that fixes its layout, the opcodes and the operand modes.
#pragma once

#include "platform/base/bytes.h"
#include "platform/base/types.h"

namespace hmi::macro {

constexpr int kInstructionSize = 16;

// Opcodes 2 to 24 are also the lexer's operator codes.
enum Opcode : INT {
    kOpLeaveFrame = 0,
    kOpEnterFrame = 1,
    kOpAssign = 2,
    kOpConvert = 3,
    kOpAdd = 4,
    kOpSubtract = 5,
    kOpMultiply = 6,
    kOpDivide = 7,
    kOpModulo = 8,
    kOpLogicalAnd = 9,
    kOpLogicalOr = 10,
    kOpLogicalXor = 11,
    kOpLogicalNot = 12,
    kOpShiftLeft = 13,
    kOpShiftRight = 14,
    kOpBitAnd = 15,
    kOpBitOr = 16,
    kOpBitXor = 17,
    kOpComplement = 18,
    kOpGreater = 19,
    kOpGreaterEqual = 20,
    kOpLess = 21,
    kOpLessEqual = 22,
    kOpEqual = 23,
    kOpNotEqual = 24,
    kOpJump = 25,
    kOpJumpIfFlag = 26,
    kOpCaseJump = 27,
    kOpCall = 28,
    kOpPlc = 29,
    kOpReturn = 30,
    kOpEnd = 31,
    kOpLoadIndex = 40,
};

// Control instructions whose operand 1 value is an instruction index.
constexpr bool HasTarget(INT opcode) {
    return opcode == kOpJump || opcode == kOpJumpIfFlag || opcode == kOpCaseJump || opcode == kOpCall;
}

// Addressing in bits 0 to 2 of the mode byte (readers mask the mode with 0x87).
enum Addressing : BYTE {
    kModeNone = 0,
    kModeConstant = 1,  // value = offset in the constant pool
    kModeLocal = 2,     // value = offset from the current frame's start
    kModeGlobal = 3,    // value = offset in the global area
    kModeTemp = 4,      // value = slot number
};
constexpr BYTE kModeAddressMask = 0x87;
constexpr BYTE kModeIndexed = 0x40;      // address + index slot x packed type size
constexpr int kModeIndexTypeShift = 3;   // bits 3 to 5: type of the index slot's value
constexpr BYTE kModeIndexTypeMask = 0x38;

// Temporary slots, 32 bits each.
enum Slot : BYTE { kSlotTemp1 = 1, kSlotTemp2 = 2, kSlotReturn = 3, kSlotIndex = 4 };

enum Type : BYTE { kTypeBool = 1, kTypeChar = 2, kTypeShort = 3, kTypeInt = 4, kTypeFloat = 5 };

// Bytes a variable, constant or frame slot takes (unpacked), or an array
// element takes when addressed through the index slot (packed). Any other
// type code gives itself.
constexpr int TypeSize(int type, bool packed) {
    switch (type) {
    case kTypeBool:
    case kTypeChar: return packed ? 1 : 2;
    case kTypeShort: return 2;
    case kTypeInt:
    case kTypeFloat: return 4;
    default: return type;
    }
}

// A procedure's frame: the return index, then the caller's frame size.
constexpr int kFrameReturnIndex = 0;
constexpr int kFrameCallerSize = 4;
constexpr int kFrameHeader = 8;
constexpr int kFrameMax = 4096;

struct MacroOperand {
    SHORT value = 0;
    BYTE mode = kModeNone;
    BYTE type = 0;
};

struct MacroInstruction {
    INT opcode = 0;
    MacroOperand op1;
    MacroOperand op2;
    MacroOperand dest;
};

inline void PutOperand(BYTE* p, const MacroOperand& o) {
    PutLE16(p, WORD(o.value));
    p[2] = o.mode;
    p[3] = o.type;
}

inline MacroOperand GetOperand(const BYTE* p) {
    return MacroOperand{SHORT(GetLE16(p)), p[2], p[3]};
}

inline void EncodeInstruction(const MacroInstruction& in, BYTE* out) {
    PutLE32(out, DWORD(in.opcode));
    PutOperand(out + 4, in.op1);
    PutOperand(out + 8, in.op2);
    PutOperand(out + 12, in.dest);
}

inline MacroInstruction DecodeInstruction(const BYTE* p) {
    return MacroInstruction{INT(GetLE32(p)), GetOperand(p + 4), GetOperand(p + 8), GetOperand(p + 12)};
}

// Opcode 29 (GetData / SetData) lays bytes 4 to 15 out on its own.
enum PlcFunction : BYTE { kPlcGetData = 1, kPlcSetData = 2 };
constexpr BYTE kPlcAuxLink = 0x40;
constexpr BYTE kPlcBcd = 0x80;
constexpr int kPlcStationShift = 3;
constexpr int kPlcStationMax = 7;
constexpr DWORD kPlcAddressMax = 0xFFFFFF;  // bits 24 to 31 describe a variable address

struct MacroPlcFields {
    DWORD address = 0;     // device address, or the variable address packed by PackPlcAddress
    WORD varValue = 0;     // offset of the variable that receives or supplies the data
    BYTE flags = 0;        // function, station << 3, aux link, BCD
    BYTE varMode = 0;      // addressing and indexed bit, type in bits 3 to 5
    BYTE device = 0;       // device code
    BYTE kindCount = 0;    // device kind in bits 0-1, count mode in bits 2-4, count type in bits 5-7
    WORD countValue = 0;
};

// A variable address: offset in bits 0 to 15, mode in bits 24 to 27, type in 28 to 31.
constexpr DWORD PackPlcAddress(const MacroOperand& o) {
    return DWORD(WORD(o.value)) | (DWORD(o.mode & 0x0F) << 24) | (DWORD(o.type & 0x0F) << 28);
}

// The variable byte keeps addressing and the indexed bit and carries the type in bits 3 to 5.
constexpr BYTE PackPlcVariableMode(const MacroOperand& o) {
    return BYTE((o.mode & (kModeAddressMask | kModeIndexed)) | ((o.type & 7) << kModeIndexTypeShift));
}

constexpr BYTE PackPlcKindCount(int kind, const MacroOperand& count) {
    return BYTE((kind & 3) | ((count.mode & 7) << 2) | ((count.type & 7) << 5));
}

inline void EncodePlcInstruction(const MacroPlcFields& f, BYTE* out) {
    PutLE32(out, DWORD(kOpPlc));
    PutLE32(out + 4, f.address);
    PutLE16(out + 8, f.varValue);
    out[10] = f.flags;
    out[11] = f.varMode;
    out[12] = f.device;
    out[13] = f.kindCount;
    PutLE16(out + 14, f.countValue);
}

inline MacroPlcFields DecodePlcInstruction(const BYTE* p) {
    return MacroPlcFields{GetLE32(p + 4), GetLE16(p + 8), p[10], p[11], p[12], p[13], GetLE16(p + 14)};
}

// The PLC instruction kept in the general form: bytes 4 to 15 as three operands.
inline MacroInstruction PlcAsInstruction(const MacroPlcFields& f) {
    BYTE raw[kInstructionSize];
    EncodePlcInstruction(f, raw);
    return DecodeInstruction(raw);
}

}  // namespace hmi::macro
