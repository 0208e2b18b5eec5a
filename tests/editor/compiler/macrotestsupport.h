// Helpers of the macro compiler tests: a small device table, one-call
// compilation and a reference machine that runs compiled instructions.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macroplclookup.h"
#include "formats/macroinstruction.h"

namespace macrotest {

// PLC type 0: D (word, decimal, code 5), X (bit, code 1), H (word, hexadecimal,
// code 7), Q (a format the instruction cannot carry, code 9); auxiliary type 1: M (word, code 12).
class TestDevices : public MacroPlcLookup {
public:
    int FindDeviceCodeByName(int p, const CString& name) const override;
    int GetDeviceDataType(int p, const CString& name) const override;
    int GetDeviceRadix(int p, int code) const override;
    int CheckAddress(BYTE strict, BYTE& bit, DWORD& value, const CString& text, int p, int code,
                     BYTE auxiliary) const override;
};

struct Compiled {
    std::vector<hmi::macro::MacroInstruction> code;
    std::vector<BYTE> pool;
    int entry = 0;
    int globalSize = 0;
    std::vector<int> errors;  // codes in reported order
};

Compiled CompileMacro(const char* source, const MacroPlcSettings& settings = {});

// Runs a compiled macro from its entry to opcode 31 and returns the global
// area; fails the test on a stray address or a run that does not end.
std::vector<BYTE> RunMacro(const Compiled& macro);

int32_t GlobalInt(const std::vector<BYTE>& globals, int offset);

}  // namespace macrotest
