// Hand-assembled macros for the interpreter's tests: operands, a program of
// 16-byte instructions with its constant pool, and the "ME" section of
// several programs as the image carries it.
#pragma once

#include <cstring>
#include <vector>

#include "formats/macroinstruction.h"
#include "platform/base/byteappend.h"
#include "platform/base/bytes.h"

namespace masm {

using namespace hmi::macro;

inline MacroOperand K(int offset, int type) { return {SHORT(offset), kModeConstant, BYTE(type)}; }
inline MacroOperand G(int offset, int type) { return {SHORT(offset), kModeGlobal, BYTE(type)}; }
inline MacroOperand L(int offset, int type) { return {SHORT(offset), kModeLocal, BYTE(type)}; }
inline MacroOperand T(int slot, int type) { return {SHORT(slot), kModeTemp, BYTE(type)}; }
// A global array element through the index register, whose value is read as `width`.
inline MacroOperand GI(int offset, int type, int width = kTypeInt) {
  return {SHORT(offset), BYTE(kModeGlobal | kModeIndexed | (width << kModeIndexTypeShift)), BYTE(type)};
}
inline MacroOperand At(int index) { return {SHORT(index), 0, 0}; }

struct Program {
  WORD id = 1;
  WORD globals = 32;
  DWORD entry = 0;
  std::vector<BYTE> pool;
  std::vector<BYTE> code;

  int Bytes(const void* p, size_t n, size_t room) {
    const int at = int(pool.size());
    pool.resize(pool.size() + room, 0);
    std::memcpy(pool.data() + at, p, n);
    return at;
  }
  int Int(INT v) { return Bytes(&v, 4, 4); }
  int Float(float v) { return Bytes(&v, 4, 4); }
  int Short(SHORT v) { return Bytes(&v, 2, 2); }
  int Char(signed char v) { return Bytes(&v, 1, 2); }

  int Count() const { return int(code.size() / kInstructionSize); }
  // Without a destination, a computing instruction gets the compiler's: slot 1 in operand 1's type.
  int Emit(int opcode, MacroOperand a = {}, MacroOperand b = {}, MacroOperand d = {}) {
    if (d.mode == 0 && d.type == 0 && ((opcode >= kOpLeaveFrame && opcode <= kOpNotEqual) || opcode == kOpLoadIndex))
      d = T(kSlotTemp1, a.type);
    BYTE raw[kInstructionSize];
    EncodeInstruction(MacroInstruction{opcode, a, b, d}, raw);
    code.insert(code.end(), raw, raw + kInstructionSize);
    return Count() - 1;
  }
  int Plc(const MacroPlcFields& f) {
    BYTE raw[kInstructionSize];
    EncodePlcInstruction(f, raw);
    code.insert(code.end(), raw, raw + kInstructionSize);
    return Count() - 1;
  }
  // A computing instruction whose result goes to `d` (the operation's type is d's).
  int Op(int opcode, MacroOperand a, MacroOperand b, MacroOperand d) { return Emit(opcode, a, b, d); }
  int End() { return Emit(kOpEnd); }
};

inline std::vector<BYTE> Section(const std::vector<Program>& programs) {
  std::vector<BYTE> out = {'M', 'E'};
  hmi::AppendLE16(out, WORD(programs.size()));
  for (const Program& p : programs) {
    hmi::AppendLE16(out, p.id);
    hmi::AppendLE16(out, p.globals);
    hmi::AppendLE16(out, 0x0800);
    hmi::AppendLE16(out, WORD(p.pool.size()));
    hmi::AppendLE32(out, DWORD(p.Count()));
    hmi::AppendLE32(out, p.entry);
    out.insert(out.end(), p.pool.begin(), p.pool.end());
    out.insert(out.end(), p.code.begin(), p.code.end());
  }
  return out;
}

}  // namespace masm
