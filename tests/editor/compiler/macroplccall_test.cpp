// GetData and SetData: device arguments, addresses and the PLC instruction.
#include <gtest/gtest.h>

#include "editor/compiler/macroerrors.h"
#include "macrotestsupport.h"

using namespace hmi::macro;
using macrotest::CompileMacro;

namespace {

// Compiles one GetData or SetData call at a time and checks either its error list or the fields of
// the resulting PLC instruction. CompileCall wraps the call in a fixed set of locals: a at 8, i at
// 12, arr at 16, n at 32 and f at 36, which explains the offsets expected below. The fields mean
// something only when found is set, so tests check the errors first.
struct Plc {
    std::vector<int> errors;
    bool found = false;
    MacroPlcFields fields;
};

Plc CompileCall(const char* call, MacroPlcSettings settings = {}) {
    // Overrides the caller's value, so the AUX forms resolve to the same link in every test.
    settings.auxTypeIndex = 1;
    const std::string source =
        std::string("Macro_Command main()\nint a, i\nint arr[4]\nshort n[2]\nfloat f\n") + call + "\nEnd Macro_Command\n";
    const auto m = CompileMacro(source.c_str(), settings);
    Plc out;
    out.errors = m.errors;
    for (const MacroInstruction& in : m.code) {
        if (in.opcode != kOpPlc) continue;
        BYTE raw[kInstructionSize];
        // Encoding to raw bytes and decoding again checks the packed layout the instruction is
        // stored in, not just the compiler's own structure. With several PLC instructions the last
        // would win, but each source holds one call.
        EncodeInstruction(in, raw);
        out.fields = DecodePlcInstruction(raw);
        out.found = true;
    }
    return out;
}

}  // namespace

TEST(MacroPlcCall, ConstantWordAddress) {
    const Plc p = CompileCall("GetData(a, D_Bin, 100, 1)");
    ASSERT_TRUE(p.errors.empty());
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.fields.address, 100u);
    EXPECT_EQ(p.fields.varValue, 8);
    EXPECT_EQ(p.fields.flags, kPlcGetData);
    EXPECT_EQ(p.fields.varMode, kModeLocal | (kTypeInt << 3));
    EXPECT_EQ(p.fields.device, 5);
    // Packed from the low end: two bits of data class, three of the count's mode, then its type.
    EXPECT_EQ(p.fields.kindCount, 1 | (kModeConstant << 2) | (kTypeInt << 5));
}

TEST(MacroPlcCall, DeviceArgumentForms) {
    // The suffix carries both encoding and link: Bcd and AUX each add a flag. The binplc form
    // shows that the suffix is matched without regard to case.
    Plc p = CompileCall("SetData(a, M_BcdAUX, 20, 1)");
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ(p.fields.flags, kPlcSetData | kPlcAuxLink | kPlcBcd);
    EXPECT_EQ(p.fields.device, 12);
    p = CompileCall("GetData(a, D_binplc, 20, 1)");
    EXPECT_TRUE(p.errors.empty());
    // An unknown encoding and an unknown device letter give the same error code.
    EXPECT_EQ(CompileCall("GetData(a, D_Hex, 20, 1)").errors, std::vector<int>{kErrPlcEncoding});
    EXPECT_EQ(CompileCall("GetData(a, Z_Bin, 20, 1)").errors, std::vector<int>{kErrPlcEncoding});
    // A device whose data class the instruction's two bits cannot carry.
    EXPECT_EQ(CompileCall("GetData(a, Q_Bin, 20, 1)").errors, std::vector<int>{kErrPlcEncoding});
}

TEST(MacroPlcCall, BitAndHexadecimalDevices) {
    Plc p = CompileCall("GetData(a, X_Bin, 1203, 4)");
    ASSERT_TRUE(p.errors.empty());
    // For this bit device the last two decimal digits are the bit and the rest the word, so 1203
    // is word 12, bit 3, giving 12 x 16 + 3 = 195.
    EXPECT_EQ(p.fields.address, 12u * 16 + 3);
    EXPECT_EQ(p.fields.kindCount & 3, 0);
    // This device reads its address as hexadecimal without a 0x prefix.
    p = CompileCall("GetData(a, H_Bin, 1F, 1)");
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ(p.fields.address, 0x1Fu);
    EXPECT_EQ(CompileCall("GetData(a, D_Bin, 99999, 1)").errors, std::vector<int>{kErrPlcAddress});
}

TEST(MacroPlcCall, Stations) {
    MacroPlcSettings multi;
    multi.multiStation = true;
    multi.plcStation = 5;
    // A station written before # replaces the configured one and is stripped from the address.
    Plc p = CompileCall("GetData(a, D_Bin, 3#100, 1)", multi);
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ((p.fields.flags >> kPlcStationShift) & 7, 3);
    EXPECT_EQ(p.fields.address, 100u);
    p = CompileCall("GetData(a, D_Bin, 100, 1)", multi);
    EXPECT_EQ((p.fields.flags >> kPlcStationShift) & 7, 5);
    // The station field is three bits wide, so 9 cannot be stored and is refused instead of being
    // cut to 1.
    EXPECT_EQ(CompileCall("GetData(a, D_Bin, 9#100, 1)", multi).errors, std::vector<int>{kErrStation});
}

TEST(MacroPlcCall, VariableOperands) {
    // A variable address: offset, mode and type packed into the address word.
    Plc p = CompileCall("GetData(a, D_Bin, i, 1)");
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ(p.fields.address, 12u | (DWORD(kModeLocal) << 24) | (DWORD(kTypeInt) << 28));
    // An element variable keeps its indexed bit, with its own type in bits 3 to 5.
    p = CompileCall("GetData(arr[i], D_Bin, 100, 4)");
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ(p.fields.varMode, kModeIndexed | (kTypeInt << 3) | kModeLocal);
    EXPECT_EQ(p.fields.varValue, 16);
    // An element where only a plain operand fits is copied into a local first.
    p = CompileCall("GetData(a, D_Bin, 100, n[i])");
    ASSERT_TRUE(p.errors.empty());
    EXPECT_EQ((p.fields.kindCount >> 2) & 7, kModeLocal);
    EXPECT_EQ((p.fields.kindCount >> 5) & 7, kTypeShort);
    // The sum is 40, the end of the declared locals, so the copy of n[i] must lie beyond them and
    // cannot overwrite a variable.
    EXPECT_GE(p.fields.countValue, 8 + 4 + 4 + 16 + 4 + 4);
}

TEST(MacroPlcCall, ArgumentErrors) {
    // Too few and too many arguments give the same pair of errors, while a missing closing
    // parenthesis gives the list error alone.
    EXPECT_EQ(CompileCall("GetData(a, D_Bin, 100)").errors, (std::vector<int>{kErrArgCount, kErrArgList}));
    EXPECT_EQ(CompileCall("GetData(a, D_Bin, 100, 1, 2)").errors, (std::vector<int>{kErrArgCount, kErrArgList}));
    // The first argument must be a variable because data is stored into it, and the count must not
    // be a float.
    EXPECT_EQ(CompileCall("GetData(5, D_Bin, 100, 1)").errors, std::vector<int>{kErrArgType});
    EXPECT_EQ(CompileCall("GetData(a, D_Bin, 100, f)").errors, std::vector<int>{kErrArgType});
    EXPECT_EQ(CompileCall("GetData(a, D_Bin, 100, 1").errors, std::vector<int>{kErrArgList});
}
