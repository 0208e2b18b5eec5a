// The inside of one macro run: operand decoding into checked places, values
// read and written by type, the instruction loop and the data transfer of
// GetData / SetData. Only the interpreter's own files include it.
#pragma once

#include "emulator/objects/macrointerpreter.h"
#include "formats/macroinstruction.h"

namespace macrorun {

// An operand's place: an area and an offset into it. Nothing is checked when
// it is made; At refuses any access that does not lie wholly in the area.
struct Place {
  BYTE* pbArea = nullptr;
  LONGLONG nOffset = 0;
  INT nSize = 0;

  BYTE* At(INT bytes) const {
    if (!pbArea || nOffset < 0 || nOffset + bytes > nSize) return nullptr;
    return pbArea + nOffset;
  }
};

// A value read by type: bool, char, short and int sign-extended into i, float in f.
struct Number {
  INT i = 0;
  float f = 0.0f;
};

bool ValidType(INT type);
// Bytes a value of the type takes where it is stored, and its element size in an array.
INT ValueSize(INT type);
// The float truncated toward 0; NaN and values outside the int range give INT_MIN.
INT TruncateFloat(float value);

enum class Step { kNext, kWait, kStop };

class Machine {
 public:
  Machine(MacroCodeRecord& macro, MacroRunRecord& run, MacroControl& control);

  INT Run();

  // The place of an operand by its mode (the previous instruction's place for
  // a mode the compiler never writes); indexed locals and globals add the
  // index register times the element size.
  Place Decode(const hmi::macro::MacroOperand& operand, const Place& previous) const;
  // The place of an operand whose offset is wider than the instruction's 16-bit field.
  Place PlaceOf(INT mode, LONGLONG offset) const;
  bool Load(const Place& place, INT type, Number* value);
  bool Store(const Place& place, INT type, const Number& value);
  INT IndexRegister() const;

  // Records a fault; the run ends with system message 10011.
  Step Fault(INT code);

 private:
  Step Execute(const BYTE* raw);
  Step LoadIndex(const hmi::macro::MacroInstruction& in);
  Step Assign(const hmi::macro::MacroInstruction& in);
  Step Convert(const hmi::macro::MacroInstruction& in);
  Step Compute(const hmi::macro::MacroInstruction& in);
  Step JumpTo(LONGLONG target);
  Step Transfer(const BYTE* raw);

  // Data transfer halves (macrotransfer.cpp).
  struct Descriptor;
  bool ResolveTransfer(const hmi::macro::MacroPlcFields& f, INT* address, WORD* count);
  INT ReadData(const Descriptor& d);
  INT WriteData(const Descriptor& d);
  void ReadRequest(const Descriptor& d, INT block, INT blockSize);
  void WriteRequest(const Descriptor& d, INT block, INT blockSize);
  void CopyReadBlock(const Descriptor& d, INT block, INT blockSize);
  bool StoreItem(const Descriptor& d, INT item, INT value);
  INT ItemWord(const Descriptor& d, INT item);
  WORD RequestStation(const Descriptor& d) const;

  void Save(INT pc, BYTE suspended, BYTE waiting);
  void End();

  MacroCodeRecord& m;
  MacroRunRecord& r;
  MacroControl& c;
  INT m_nBase;
  INT m_nSaved;
  BYTE m_bFlag;
  INT m_nPc;
  INT m_nFault = 0;
  Place m_aLast[3];
};

}  // namespace macrorun
