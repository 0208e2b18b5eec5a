// The macro interpreter on hand-assembled code: the opcodes and their type
// rules, frames and flow, the checks on outside code, the instruction budget,
// and GetData / SetData blocks as the recording link sees them. The data
// arrival of the execute-macro object is played by the test: it fills the
// transfer buffer and sends the object's resume event.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "emulator/kernel/fakes/fakekernelhost.h"
#include "emulator/kernel/fakes/fakekernellink.h"
#include "emulator/kernel/kernelimage.h"
#include "emulator/kernel/kernelservices.h"
#include "emulator/kernel/memorypool.h"
#include "emulator/kernel/objectevent.h"
#include "emulator/kernel/objectmessage.h"
#include "emulator/kernel/panelmemory.h"
#include "emulator/objects/macrointerpreter.h"
#include "formats/systemparameters.h"
#include "tests/emulator/objects/macroassembler.h"

using namespace masm;

namespace {

// Lives at namespace scope because the message hook below is a lambda without captures, and such a
// lambda can reach only static storage. It outlives each fixture, so SetUp must clear it or a test
// would see the messages of the one before.
std::vector<std::pair<INT, INT>> s_raised;

class MacroMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s_raised.clear();
    g_stKernelServices = KernelServices{};
    g_stKernelServices.pfnRaiseSystemMessage = [](INT code, INT param) { s_raised.emplace_back(code, param); };
    SetKernelHost(&host);
    SetKernelLink(&link);
    KernelImageClear();
    PoolInit(6, 1);
    InstallPanelMemory();
    LocalMemoryReset();
    ObjectMessageInit();
    // Requests take this station as long as multi-station mode is off; the first GetData test
    // checks for the 3.
    trigger.wStation = 3;
  }
  // The fake host and link are members of the fixture and die right after this, so the kernel's
  // global pointers to them must be dropped first.
  void TearDown() override {
    PoolFreeAll();
    g_stKernelServices = KernelServices{};
    SetKernelHost(nullptr);
    SetKernelLink(nullptr);
  }

  // Puts the programs into the interpreter and ties `control` to the first of them as object 4 of
  // window 0; requests and queued messages must later carry that 4. The section buffer is gone
  // when this returns, so a run cannot lean on it. Globals exist only after this call: a test that
  // presets them does so between Load and Trigger.
  void Load(const std::vector<Program>& programs) {
    const std::vector<BYTE> section = Section(programs);
    MacroLoad(section.data() + 2, DWORD(section.size() - 2));
    MacroControlInit(&control, 0, 4, &trigger, BYTE(programs.front().id));
  }
  // The trigger read as 1 starts the run.
  void Trigger() {
    // Both fields are set by hand, as if the trigger bit had just been read; event 1 then stands
    // for the trigger read and event 2, in Reply, for the resume.
    control.bMacroActive = 1;
    control.bTriggerBit = 1;
    MacroControlEvent(&control, 1);
  }
  // The reply to the macro's request: `words` in the transfer buffer, then the resume event.
  void Reply(const std::vector<WORD>& words = {}) {
    // Copies at most 256 bytes. With no words the buffer keeps what it held, which suits the
    // answers to writes and the resumes after an abort, where no data comes back.
    if (!words.empty()) std::memcpy(control.pbTransferBuffer, words.data(), std::min<size_t>(words.size() * 2, 256));
    MacroControlEvent(&control, 2);
  }
  static MacroRunRecord& Run() { return *FirstMacroRun(); }
  static const BYTE* Globals() { return FirstMacro()->pbGlobals; }
  // Offsets here and in the next two helpers count bytes, not elements, and the values are read as
  // little-endian whatever type the macro stored.
  static INT GlobalInt(int offset) { return INT(hmi::GetLE32(Globals() + offset)); }
  static SHORT GlobalShort(int offset) { return SHORT(hmi::GetLE16(Globals() + offset)); }
  static float GlobalFloat(int offset) { return std::bit_cast<float>(hmi::GetLE32(Globals() + offset)); }
  // A run has a third state that neither helper matches: suspended but not waiting, when the
  // instruction budget ran out rather than a transfer being under way.
  static bool Idle() { return Run().bSuspended == 0 && Run().bWaiting == 0; }
  static bool Waiting() { return Run().bSuspended == 1 && Run().bWaiting == 1; }

  FakeKernelHost host;
  FakeKernelLink link;
  PlcAddressRef trigger;
  MacroControl control;
};

// One operation of type `type` on two constants into global 0, which starts as
// the sentinel; global 8 becomes 1 when the condition flag is 1 afterwards.
struct OpCase {
  const char* name;
  int opcode;
  int type;
  // A narrower type uses only the low bytes: 0xFFFF as a short operand is -1, and 0x80 as a char
  // is -128.
  DWORD a, b;        // raw bytes of the operands (floats by their bits)
  DWORD expected;    // raw bytes of the result in the type's width
  int flag;          // -1: not looked at
};

// The same byte four times, so an untouched result shows at each width: 0x5A for a bool or char,
// the whole word for an int or float.
constexpr DWORD kSentinel = 0x5A5A5A5A;
DWORD F(float f) { return std::bit_cast<DWORD>(f); }

// A short or char result replaces only the low bytes of global 0 and leaves sentinel bytes above
// them, so both sides of the comparison are cut to the width first.
DWORD WidthMask(int type) {
  switch (type) {
    case kTypeBool: case kTypeChar: return 0xFF;
    case kTypeShort: return 0xFFFF;
    default: return 0xFFFFFFFF;
  }
}

// The code has six instructions: 0 stores the sentinel, 1 is the operation under test, 2 jumps to
// 4 when the flag is 1, 3 ends the run, 4 stores 1 in global 8 and 5 ends. With the flag at 0 the
// run stops at 3 and global 8 keeps its initial 0.
Program OperationProgram(const OpCase& c) {
  Program p;
  // Operands go into the pool as four-byte values even for narrow types; the type given to K in
  // the operation decides how many of the bytes count.
  const int a = p.Int(INT(c.a)), b = p.Int(INT(c.b)), sentinel = p.Int(INT(kSentinel)), one = p.Char(1);
  p.Emit(kOpAssign, G(0, kTypeInt), K(sentinel, kTypeInt), T(1, kTypeInt));
  p.Op(c.opcode, K(a, c.type), K(b, c.type), G(0, c.type));
  p.Emit(kOpJumpIfFlag, At(4));
  p.End();
  p.Emit(kOpAssign, G(8, kTypeChar), K(one, kTypeChar), T(1, kTypeChar));
  p.End();
  return p;
}

// A zero divisor leaves an int result untouched but stores 0 for short, char and float. Subtract
// and logical not expect the flag at 1 for a zero result, while logical and, or and xor expect it
// equal to the result: 2 and 3 gives 1 with flag 1. Narrow results wrap: char 16 * 17 = 272 keeps
// 272 - 256 = 16, and char -128 / -1 = 128 is again 0x80. The unsupported bool and float
// operations must leave the sentinel in place.
const OpCase kOpCases[] = {
    // int works on the unsigned words of its operands: -1 counts as 65535.
    {"IntAddMinusOne", kOpAdd, kTypeInt, DWORD(-1), 1, 65536, -1},
    {"IntMulMinusOne", kOpMultiply, kTypeInt, DWORD(-1), 2, 131070, -1},
    {"IntSubZeroSetsFlag", kOpSubtract, kTypeInt, 5, 5, 0, 1},
    {"IntSubNonZeroClearsFlag", kOpSubtract, kTypeInt, 7, 5, 2, 0},
    {"IntDivByZeroKeeps", kOpDivide, kTypeInt, 7, 0, kSentinel, -1},
    {"IntDiv", kOpDivide, kTypeInt, 7, 2, 3, -1},
    {"IntDivByUnsignedWord", kOpDivide, kTypeInt, 10, DWORD(-1), 0, -1},
    {"IntDivByMinus65536IsSigned", kOpDivide, kTypeInt, 131072, DWORD(-65536), DWORD(-2), -1},
    {"IntModByZeroKeeps", kOpModulo, kTypeInt, 7, 0, kSentinel, -1},
    {"IntModByMinus65536Keeps", kOpModulo, kTypeInt, 7, DWORD(-65536), kSentinel, -1},
    {"IntMod", kOpModulo, kTypeInt, 17, 5, 2, -1},
    {"IntBitOrOfWords", kOpBitOr, kTypeInt, DWORD(-1), 0, 0xFFFF, -1},
    {"IntBitAndRaw", kOpBitAnd, kTypeInt, DWORD(-1), 0xF0, 0xF0, -1},
    {"IntBitXorOfWords", kOpBitXor, kTypeInt, DWORD(-1), 0x0F, 0xFFF0, -1},
    {"IntShiftCountModulo32", kOpShiftLeft, kTypeInt, 1, 33, 2, -1},
    {"IntShiftRightKeepsSign", kOpShiftRight, kTypeInt, DWORD(-8), 1, DWORD(-4), -1},
    {"IntComplement", kOpComplement, kTypeInt, 0, 0, DWORD(-1), -1},
    {"IntCompareRaw", kOpLess, kTypeInt, DWORD(-1), 0, 1, 0},
    {"IntGreaterEqual", kOpGreaterEqual, kTypeInt, 3, 3, 1, -1},
    {"IntNotEqual", kOpNotEqual, kTypeInt, 3, 3, 0, -1},
    {"IntNotOfFive", kOpLogicalNot, kTypeInt, 5, 0, 0, 1},
    {"IntNotOfZero", kOpLogicalNot, kTypeInt, 0, 0, 1, 0},
    {"IntLogicalAnd", kOpLogicalAnd, kTypeInt, 2, 3, 1, 1},
    {"IntLogicalOr", kOpLogicalOr, kTypeInt, 0, 0, 0, 0},
    {"IntLogicalXor", kOpLogicalXor, kTypeInt, 2, 3, 0, 0},
    {"ShortAddWraps", kOpAdd, kTypeShort, 32767, 1, 0x8000, -1},
    {"ShortDivByZeroStoresZero", kOpDivide, kTypeShort, 7, 0, 0, -1},
    {"ShortDivSigned", kOpDivide, kTypeShort, DWORD(-7), 2, 0xFFFD, -1},
    {"ShortModSigned", kOpModulo, kTypeShort, DWORD(-7), 2, 0xFFFF, -1},
    {"ShortModByZero", kOpModulo, kTypeShort, 7, 0, 0, -1},
    {"ShortShiftOut", kOpShiftLeft, kTypeShort, 0x4000, 2, 0, -1},
    {"ShortShiftRightSign", kOpShiftRight, kTypeShort, DWORD(-2), 1, 0xFFFF, -1},
    {"ShortCompareSigned", kOpGreater, kTypeShort, 0xFFFF, 1, 0, -1},
    {"CharAddWraps", kOpAdd, kTypeChar, 127, 1, 0x80, -1},
    {"CharMulLowByte", kOpMultiply, kTypeChar, 16, 17, 16, -1},
    {"CharDivByZero", kOpDivide, kTypeChar, 9, 0, 0, -1},
    {"CharDivOverflow", kOpDivide, kTypeChar, 0x80, 0xFF, 0x80, -1},
    {"CharBitOr", kOpBitOr, kTypeChar, 0x0F, 0xF0, 0xFF, -1},
    {"BoolSubSetsFlag", kOpSubtract, kTypeBool, 1, 1, 0, 1},
    {"BoolAddDoesNothing", kOpAdd, kTypeBool, 1, 1, 0x5A, -1},
    {"FloatDivByZero", kOpDivide, kTypeFloat, F(7.0f), F(0.0f), F(0.0f), -1},
    {"FloatMul", kOpMultiply, kTypeFloat, F(1.5f), F(2.0f), F(3.0f), -1},
    {"FloatSubZeroFlag", kOpSubtract, kTypeFloat, F(2.0f), F(2.0f), F(0.0f), 1},
    {"FloatCompare", kOpGreater, kTypeFloat, F(2.5f), F(1.0f), F(1.0f), -1},
    {"FloatNotOfZero", kOpLogicalNot, kTypeFloat, F(0.0f), 0, F(1.0f), 0},
    {"FloatModDoesNothing", kOpModulo, kTypeFloat, F(7.0f), F(2.0f), kSentinel, -1},
    {"FloatShiftDoesNothing", kOpShiftLeft, kTypeFloat, F(7.0f), 1, kSentinel, -1},
};

class MacroOperation : public MacroMachineTest, public ::testing::WithParamInterface<OpCase> {};

TEST_P(MacroOperation, ResultAndFlag) {
  const OpCase& c = GetParam();
  Load({OperationProgram(c)});
  Trigger();
  ASSERT_TRUE(s_raised.empty());
  EXPECT_TRUE(Idle());
  EXPECT_EQ(DWORD(GlobalInt(0)) & WidthMask(c.type), c.expected & WidthMask(c.type));
  // A flag of -1 marks rows that make no statement about the condition flag.
  if (c.flag >= 0) {
    EXPECT_EQ(Globals()[8], c.flag);
  }
}

// The name column becomes part of the test name, so each entry must be unique within its table and
// made of letters and digits only, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Table, MacroOperation, ::testing::ValuesIn(kOpCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ConvertCase {
  const char* name;
  int from, to;
  DWORD value;
  DWORD expected;
};

const ConvertCase kConvertCases[] = {
    {"FloatToIntTruncates", kTypeFloat, kTypeInt, F(2.9f), 2},
    {"NegativeFloatToInt", kTypeFloat, kTypeInt, F(-2.9f), DWORD(-2)},
    {"IntToCharLowByte", kTypeInt, kTypeChar, 300, 44},
    {"IntToShortLow16", kTypeInt, kTypeShort, 70000, 4464},
    {"CharToIntSignExtends", kTypeChar, kTypeInt, 0xFF, DWORD(-1)},
    {"BoolToFloat", kTypeBool, kTypeFloat, 1, F(1.0f)},
    {"IntToBool", kTypeInt, kTypeBool, 5, 1},
    {"FloatZeroToBool", kTypeFloat, kTypeBool, F(0.0f), 0},
    {"IntToFloatRounds", kTypeInt, kTypeFloat, 16777217, F(16777216.0f)},
    {"FloatToCharLowByte", kTypeFloat, kTypeChar, F(300.7f), 44},
    {"CharToFloatExact", kTypeChar, kTypeFloat, 0xFD, F(-3.0f)},
    {"BoolToShort", kTypeBool, kTypeShort, 7, 1},
    {"HugeFloatToInt", kTypeFloat, kTypeInt, F(1e12f), 0x80000000u},
};

class MacroConversion : public MacroMachineTest, public ::testing::WithParamInterface<ConvertCase> {};

TEST_P(MacroConversion, Converts) {
  const ConvertCase& c = GetParam();
  Program p;
  const int value = p.Int(INT(c.value));
  // The result goes to the third operand, global 0. The first operand brings the target type
  // along; its address, global 16, is not looked at by the test.
  p.Emit(kOpConvert, G(16, c.to), K(value, c.from), G(0, c.to));
  p.End();
  Load({p});
  Trigger();
  ASSERT_TRUE(s_raised.empty());
  EXPECT_EQ(DWORD(GlobalInt(0)) & WidthMask(c.to), c.expected & WidthMask(c.to));
}

INSTANTIATE_TEST_SUITE_P(Table, MacroConversion, ::testing::ValuesIn(kConvertCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroMachineTest, AssignmentWidthsAndTheIndexRegister) {
  Program p;
  const int minusOne = p.Char(-1), word = p.Int(0x11223344), index = p.Int(2), seven = p.Int(7);
  p.Emit(kOpAssign, T(kSlotIndex, kTypeChar), K(minusOne, kTypeChar));   // char -1: the whole register is -1
  p.Emit(kOpAssign, G(0, kTypeInt), T(kSlotIndex, kTypeInt));
  p.Emit(kOpAssign, G(4, kTypeShort), K(word, kTypeShort));              // 2 bytes only
  p.Emit(kOpAssign, T(kSlotIndex, kTypeInt), K(index, kTypeInt));
  // The index counts elements, not bytes: 12 + 2 * 4 = 20, the offset read back at the end.
  p.Emit(kOpAssign, GI(12, kTypeInt), K(seven, kTypeInt));                // element 2 of an int array at 12
  p.End();
  Load({p});
  Trigger();
  ASSERT_TRUE(s_raised.empty());
  EXPECT_EQ(GlobalInt(0), -1);
  // Read as four bytes on purpose: a short assignment that copied too much would show 0x11223344
  // instead of leaving bytes 6 and 7 at 0.
  EXPECT_EQ(GlobalInt(4), 0x3344);
  EXPECT_EQ(GlobalInt(20), 7);
}

TEST_F(MacroMachineTest, LoadIndexReadsTheElementWidthAndChains) {
  // short table at global 0 = {5, 2, 9}; index = table[1] = 2, then index = table[index] = 9.
  Program p;
  const int v0 = p.Short(5), v1 = p.Short(2), v2 = p.Short(9), one = p.Int(1), forty = p.Int(40);
  p.Emit(kOpAssign, G(0, kTypeShort), K(v0, kTypeShort));
  p.Emit(kOpAssign, G(2, kTypeShort), K(v1, kTypeShort));
  p.Emit(kOpAssign, G(4, kTypeShort), K(v2, kTypeShort));
  p.Emit(kOpAssign, T(kSlotIndex, kTypeInt), K(one, kTypeInt));
  // The operands are resolved one after the other, and the second sees the index loaded by the
  // first: 0 + 1 * 2 reads the 2 at byte 2, then 0 + 2 * 2 reads the 9 at byte 4. Resolving both
  // with the old index would give 2.
  p.Emit(kOpLoadIndex, T(kSlotIndex, kTypeInt), GI(0, kTypeShort, kTypeShort), GI(0, kTypeShort, kTypeShort));
  p.Emit(kOpAssign, G(8, kTypeInt), T(kSlotIndex, kTypeInt));
  p.Emit(kOpAssign, T(kSlotIndex, kTypeInt), K(forty, kTypeInt));
  p.Emit(kOpLoadIndex, T(kSlotIndex, kTypeInt), GI(0, kTypeShort, 1));   // width code 1 is no width
  p.End();
  Load({p});
  Trigger();
  // The instructions before the bad operand have taken effect; a fault ends the run but undoes
  // nothing.
  EXPECT_EQ(GlobalInt(8), 9);
  EXPECT_EQ(s_raised, (std::vector<std::pair<INT, INT>>{{kMacroDebugMessage, kMacroBadOperand}}));
}

// A Sub called from two places with frames: main (frame 16) calls twice(x)
// through the caller-stores-the-callee's-frame convention.
TEST_F(MacroMachineTest, FramesAndCallsReturnToEachCaller) {
  Program p;
  const int three = p.Int(3), five = p.Int(5), size16 = 16;
  // The two constants must have pool places of their own although both start as 0. If they shared
  // one, the second patch would send the first call back to 10 as well and global 0 would never be
  // written.
  const int retA = p.Int(0), retB = p.Int(0);   // patched below
  // While main runs, a callee's frame begins 16 bytes above main's own base, so L(16 + n) in main
  // and L(n) in the callee name the same cell.
  p.Emit(kOpEnterFrame, {SHORT(size16), kModeConstant, kTypeInt}, {}, T(1, kTypeInt));       // 0
  // Call 1: argument 3 at callee offset 8, return index, caller frame size.
  p.Emit(kOpAssign, L(16 + 8, kTypeInt), K(three, kTypeInt));                                // 1
  p.Emit(kOpAssign, L(16 + 0, kTypeInt), K(retA, kTypeInt));                                 // 2
  p.Emit(kOpAssign, L(16 + 4, kTypeInt), K(p.Int(16), kTypeInt));                            // 3
  p.Emit(kOpCall, At(14));                                                                   // 4
  p.Emit(kOpAssign, G(0, kTypeInt), T(kSlotReturn, kTypeInt));                               // 5
  p.Emit(kOpAssign, L(16 + 8, kTypeInt), K(five, kTypeInt));                                 // 6
  p.Emit(kOpAssign, L(16 + 0, kTypeInt), K(retB, kTypeInt));                                 // 7
  p.Emit(kOpAssign, L(16 + 4, kTypeInt), K(p.Int(16), kTypeInt));                            // 8
  p.Emit(kOpCall, At(14));                                                                   // 9
  p.Emit(kOpAssign, G(4, kTypeInt), T(kSlotReturn, kTypeInt));                               // 10
  p.Emit(kOpLeaveFrame, L(4, kTypeInt), {}, T(1, kTypeInt));                                 // 11
  p.Emit(kOpEnd);                                                                            // 12
  p.End();                                                                                   // 13
  // twice(v): frame 12 (return, caller size, v).
  p.Emit(kOpEnterFrame, {12, kModeConstant, kTypeInt}, {}, T(1, kTypeInt));                  // 14
  // The sum is left in the return slot, not in the frame, so it is still there after the frame is
  // left: 3 + 3 = 6 for the first call, 5 + 5 = 10 for the second.
  p.Op(kOpAdd, L(8, kTypeInt), L(8, kTypeInt), T(kSlotReturn, kTypeInt));                    // 15
  // Takes the caller's frame size, 16, from the cell the caller filled and moves the base back by
  // it.
  p.Emit(kOpLeaveFrame, L(4, kTypeInt), {}, T(1, kTypeInt));                                 // 16
  // The base is already the caller's again, so the return index is found at 16, where the caller
  // stored it, and no longer at 0.
  p.Emit(kOpReturn, L(16, kTypeInt));                                                        // 17
  // A return index names the instruction after the call: the calls stand at 4 and 9, so 5 and 10.
  hmi::PutLE32(p.pool.data() + retA, 5);
  hmi::PutLE32(p.pool.data() + retB, 10);
  Load({p});
  Trigger();
  ASSERT_TRUE(s_raised.empty());
  EXPECT_EQ(GlobalInt(0), 6);
  EXPECT_EQ(GlobalInt(4), 10);
  EXPECT_TRUE(Idle());
}

struct FaultCase {
  const char* name;
  int fault;
  // A plain function pointer, which lambdas without captures convert to; each program is thus
  // built inside its own test and not while the table is initialized.
  Program (*build)();
};

const FaultCase kFaultCases[] = {
    {"GlobalPastTheArea", kMacroBadOperand, [] {
       Program p;
       // A four-byte write at offset 2 would end at byte 6 of a 4-byte area: the start is inside,
       // the end is not, so the check has to include the width.
       p.globals = 4;
       p.Emit(kOpAssign, G(2, kTypeInt), K(p.Int(1), kTypeInt));
       p.End();
       return p;
     }},
    {"ConstantPastThePool", kMacroBadOperand, [] {
       Program p;
       // Nothing was put into the pool, so offset 400 lies beyond it.
       p.Emit(kOpAssign, G(0, kTypeInt), K(400, kTypeInt));
       p.End();
       return p;
     }},
    {"LocalBelowTheWorkArea", kMacroBadOperand, [] {
       Program p;
       p.Emit(kOpLeaveFrame, K(p.Int(64), kTypeInt), {}, T(1, kTypeInt));   // frame base -64
       p.Emit(kOpAssign, L(0, kTypeInt), K(p.Int(1), kTypeInt));
       p.End();
       return p;
     }},
    {"IndexedFarOut", kMacroBadOperand, [] {
       Program p;
       // 0x40000000 * 4 is 2^32, which is 0 in 32 bits. An offset computed in 32 bits would wrap
       // round to global 0 and pass the check.
       p.Emit(kOpAssign, T(kSlotIndex, kTypeInt), K(p.Int(0x40000000), kTypeInt));
       p.Emit(kOpAssign, GI(0, kTypeInt), K(p.Int(1), kTypeInt));
       p.End();
       return p;
     }},
    {"SlotFive", kMacroBadOperand, [] {
       Program p;
       p.Emit(kOpAssign, T(5, kTypeInt), K(p.Int(1), kTypeInt));
       p.End();
       return p;
     }},
    {"StaleOperandFirst", kMacroBadOperand, [] {
       Program p;
       p.Op(kOpAdd, {}, {}, G(0, kTypeInt));
       p.End();
       return p;
     }},
    {"JumpPastTheCode", kMacroBadTarget, [] {
       Program p;
       p.Emit(kOpJump, At(99));
       return p;
     }},
    {"ReturnToMinusOne", kMacroBadTarget, [] {
       Program p;
       p.Emit(kOpReturn, K(p.Int(-1), kTypeInt));
       return p;
     }},
    {"FallsOffTheEnd", kMacroBadTarget, [] {
       Program p;
       // The only instruction is legal; the run fails when it moves on to instruction 1, which
       // does not exist, so the target check covers falling through as well as jumping.
       p.Emit(kOpAssign, G(0, kTypeInt), K(p.Int(1), kTypeInt));
       return p;
     }},
    {"EntryOutside", kMacroBadTarget, [] {
       Program p;
       p.End();
       // The code has one instruction, so the entry is out of range before anything has run.
       p.entry = 7;
       return p;
     }},
    {"TransferFunctionSeven", kMacroBadTransfer, [] {
       Program p;
       MacroPlcFields f;
       f.flags = 7;
       p.Plc(f);
       p.End();
       return p;
     }},
    {"TransferVariableInTheConstants", kMacroBadTransfer, [] {
       Program p;
       MacroPlcFields f;
       f.flags = kPlcGetData;
       // The mode sits in the low bits and the type from bit 3 up. GetData would have to write
       // into the constants here, which is refused although the offset itself is valid.
       f.varMode = kModeConstant | (kTypeInt << 3);
       // Device kind in the low two bits, mode of the count operand from bit 2, its type from bit
       // 5.
       f.kindCount = 1 | (kModeConstant << 2) | (kTypeInt << 5);
       f.countValue = WORD(p.Int(1));
       p.Plc(f);
       p.End();
       return p;
     }},
    {"TransferPastTheVariable", kMacroBadOperand, [] {
       Program p;
       p.globals = 8;
       MacroPlcFields f;
       f.flags = kPlcGetData;
       f.varMode = kModeGlobal | (kTypeInt << 3);
       f.kindCount = 1 | (kModeConstant << 2) | (kTypeInt << 5);
       f.countValue = WORD(p.Int(3));   // 12 bytes into an 8-byte area
       p.Plc(f);
       p.End();
       return p;
     }},
};

class MacroFault : public MacroMachineTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(MacroFault, EndsTheRunWithTheDebugMessage) {
  Load({GetParam().build()});
  Trigger();
  EXPECT_EQ(s_raised, (std::vector<std::pair<INT, INT>>{{kMacroDebugMessage, GetParam().fault}}));
  EXPECT_TRUE(Idle());
  // The flag has to drop on a fault too, not only at a regular end.
  EXPECT_EQ(control.bMacroActive, 0);
  // The transfer cases must be refused before a request goes out; otherwise a reply could arrive
  // for a run that has already ended.
  EXPECT_TRUE(link.polled.empty());
  // The next trigger runs it from the start again, and fails the same way.
  Trigger();
  // One message more and not two: each start reports its fault a single time.
  EXPECT_EQ(s_raised.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Outside, MacroFault, ::testing::ValuesIn(kFaultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroMachineTest, AnEndlessLoopYieldsToTheKernelAndGoesOnAtTheNextEvent) {
  Program p;
  p.Op(kOpAdd, G(0, kTypeInt), K(p.Int(1), kTypeInt), G(0, kTypeInt));
  p.Emit(kOpJump, At(0));
  Load({p});
  Trigger();
  EXPECT_TRUE(s_raised.empty());
  EXPECT_EQ(Run().bSuspended, 1);
  // This is what tells a run that used up its budget from one that waits for a reply.
  EXPECT_EQ(Run().bWaiting, 0);
  // A turn is two instructions, the add and the jump, so half the budget is the number of turns:
  // 5000 for a budget of 10000.
  EXPECT_EQ(GlobalInt(0), kMacroInstructionBudget / 2);
  // Its continuation waits in the ring for the object.
  ASSERT_EQ(GetObjectQueueCount(), 1);
  const ObjectMessage next = PopObjectMessage();
  // The message is addressed to window 0, object 4, and its data is 2, the same resume event that
  // Reply sends.
  EXPECT_EQ(next, (ObjectMessage{0, 4, OE_DRAW_PLC_BIT, 2}));
  // A trigger read meanwhile does not run it; the continuation does.
  MacroControlEvent(&control, 1);
  // Were the trigger read allowed to run the loop, the count would already be twice as high and a
  // second continuation would be queued.
  EXPECT_EQ(GlobalInt(0), kMacroInstructionBudget / 2);
  MacroControlEvent(&control, next.lData);
  // Two slices of budget / 2 turns each; the run went on from where it stopped and did not start
  // over.
  EXPECT_EQ(GlobalInt(0), kMacroInstructionBudget);
  EXPECT_EQ(GetObjectQueueCount(), 1);
}

TEST_F(MacroMachineTest, ALoopLongerThanTheBudgetFinishes) {
  // While g0 < 30000: g0 = g0 + 1 (four instructions a turn).
  Program p;
  const int limit = p.Int(30000), one = p.Int(1);
  p.Op(kOpLess, G(0, kTypeInt), K(limit, kTypeInt), T(1, kTypeInt));       // 0
  // Turns the comparison into a flag: subtracting 0 sets the flag when the comparison gave 0, so
  // the jump leaves the loop once g0 has reached the limit.
  p.Op(kOpSubtract, T(1, kTypeInt), K(p.Int(0), kTypeInt), T(1, kTypeInt)); // 1
  p.Emit(kOpJumpIfFlag, At(5));                                             // 2
  p.Op(kOpAdd, G(0, kTypeInt), K(one, kTypeInt), G(0, kTypeInt));           // 3
  p.Emit(kOpJump, At(0));                                                   // 4
  p.End();                                                                  // 5
  Load({p});
  Trigger();
  INT turns = 0;
  // The cap of 100 keeps the test from hanging if the run should never finish.
  while (GetObjectQueueCount() > 0 && turns < 100) {
    MacroControlEvent(&control, PopObjectMessage().lData);
    ++turns;
  }
  EXPECT_EQ(GlobalInt(0), 30000);
  // Each turn passes instructions 0 to 4, so 30000 turns take 150000; the last test of the
  // condition and the end add 4. That makes 16 slices, of which the first is run by Trigger and
  // the other 15 by the queued continuations.
  EXPECT_EQ(turns, 15);   // 150004 instructions in budgets of 10000
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(s_raised.empty());
}

// GetData(v[0], D, 200, count) and friends: device 5 is a PLC word device,
// 1 a PLC bit device, 121 recipe words (the panel's own).
MacroPlcFields Transfer(int function, int device, int kind, DWORD address, int varOffset, int varType, int countOffset,
                        BYTE extraFlags = 0) {
  MacroPlcFields f;
  f.address = address;
  f.varValue = WORD(varOffset);
  f.flags = BYTE(function | extraFlags);
  f.varMode = BYTE(kModeGlobal | (varType << 3));
  f.device = BYTE(device);
  f.kindCount = BYTE(kind | (kModeConstant << 2) | (kTypeInt << 5));
  f.countValue = WORD(countOffset);
  return f;
}

Program TransferProgram(int function, int device, int kind, DWORD address, int varType, INT count,
                        BYTE extraFlags = 0) {
  Program p;
  // Leaves room for the marker at 400 well above the largest transfer used here, 40 ints or 160
  // bytes.
  p.globals = 512;
  const int n = p.Int(count);
  p.Plc(Transfer(function, device, kind, address, 0, varType, n, extraFlags));
  p.Emit(kOpAssign, G(400, kTypeInt), K(p.Int(99), kTypeInt));   // runs once the transfer is done
  p.End();
  return p;
}

// Each word tells its own position, so a block stored at the wrong place or copied twice shows up
// in the values.
std::vector<WORD> Ramp(INT from, INT count) {
  std::vector<WORD> words;
  for (INT i = 0; i < count; ++i) words.push_back(WORD(from + i));
  return words;
}

TEST_F(MacroMachineTest, GetDataOfFortyWordsReadsABlockOfThirtyTwoThenAnotherOfWhichEightAreCopied) {
  link.maxReadWords = 32;
  Load({TransferProgram(kPlcGetData, 5, 1, 200, kTypeShort, 40)});
  Trigger();
  ASSERT_EQ(link.polled.size(), 1u);
  EXPECT_TRUE(Waiting());
  const PlcRequest& first = link.polled[0];
  EXPECT_EQ(first.nAddress, 200);
  EXPECT_EQ(first.nCount, 32);
  EXPECT_EQ(first.bAccess, 1);
  EXPECT_EQ(first.bKind, 0);
  EXPECT_EQ(first.bTarget, 1);
  EXPECT_EQ(first.wStation, 3);   // the trigger's
  EXPECT_EQ(first.nWindow, 0);
  ASSERT_NE(first.pFirstNode, nullptr);
  EXPECT_EQ(first.pFirstNode->nOwner, 4);
  EXPECT_EQ(first.pFirstNode->bFlag, 1);

  Reply(Ramp(1000, 32));
  ASSERT_EQ(link.polled.size(), 2u);
  EXPECT_EQ(link.polled[1].nAddress, 232);
  // A full 32 words are read from the PLC again although only 8 items are still missing; the
  // surplus must be dropped when the block is copied.
  EXPECT_EQ(link.polled[1].nCount, 32);
  EXPECT_EQ(link.polled[1].pFirstNode->nOwner, 4);
  // The instruction after the transfer has not run yet, since one block is still to come.
  EXPECT_EQ(GlobalInt(400), 0);

  std::vector<WORD> second = Ramp(1032, 8);
  // The filler stands where the surplus words would be; a ninth word copied would appear as 0xEEEE
  // in item 40, at byte 80.
  second.resize(32, 0xEEEE);
  Reply(second);
  EXPECT_TRUE(Idle());
  EXPECT_EQ(GlobalInt(400), 99);
  for (INT i = 0; i < 40; ++i) ASSERT_EQ(GlobalShort(2 * i), 1000 + i) << i;
  EXPECT_EQ(GlobalShort(80), 0);   // nothing past the 40 items
  EXPECT_EQ(control.wBlockIndex, 0);
  EXPECT_EQ(control.bMacroActive, 0);
}

TEST_F(MacroMachineTest, GetDataOfBitsReadsTheWordsThatHoldThem) {
  // Four bits from bit address 14: bits 14, 15 of word 0 and 0, 1 of word 1.
  Load({TransferProgram(kPlcGetData, 1, 0, 14, kTypeChar, 4)});
  Trigger();
  ASSERT_EQ(link.polled.size(), 1u);
  EXPECT_EQ(link.polled[0].nAddress, 0);
  // Bits 14 to 17 touch words 0 and 1, so two words are read for four bits.
  EXPECT_EQ(link.polled[0].nCount, 2);
  EXPECT_EQ(link.polled[0].bAccess, 0);
  // For bit transfers the node carries the position of the first bit within the first word.
  EXPECT_EQ(link.polled[0].pFirstNode->nCount, 14);
  Reply({0x8000, 0x0001});
  // Bit 14 of 0x8000 is 0 and bit 15 is 1; bit 0 of 0x0001 is 1 and bit 1 is 0. Each bit fills one
  // char item.
  EXPECT_EQ(std::vector<BYTE>(Globals(), Globals() + 4), (std::vector<BYTE>{0, 1, 1, 0}));
  EXPECT_TRUE(Idle());
}

TEST_F(MacroMachineTest, BitsOfByteSwappedPlcsCrossTheBytesOfTheirWord) {
  // With this setting a bit is found in the other byte of its word, eight places away: 2 becomes
  // 10 and 3 becomes 11.
  SetSystemParameterWord(hmi::sysparam::kPlcType, 16);
  Load({TransferProgram(kPlcGetData, 1, 0, 2, kTypeInt, 2)});
  Trigger();
  Reply({0x0400});   // bit 10 holds item 0 (bit 2), bit 11 item 1
  EXPECT_EQ(GlobalInt(0), 1);
  EXPECT_EQ(GlobalInt(4), 0);
}

TEST_F(MacroMachineTest, GetDataFromRecipeWordsIsIndexedAndAnsweredAtOnce) {
  LocalWriteWord(kMacroRecipeIndexWord, 100);
  Load({TransferProgram(kPlcGetData, 121, 1, 500, kTypeInt, 40)});
  Trigger();
  ASSERT_EQ(link.served.size(), 1u);
  EXPECT_TRUE(link.polled.empty());
  // The index word is added to the address of the instruction: 500 + 100. The second block goes on
  // from there at 632.
  EXPECT_EQ(link.served[0].nAddress, 600);
  EXPECT_EQ(link.served[0].nCount, 32);
  EXPECT_EQ(link.served[0].bTarget, 0);
  Reply(Ramp(1, 32));
  ASSERT_EQ(link.served.size(), 2u);
  EXPECT_EQ(link.served[1].nAddress, 632);
  EXPECT_EQ(link.served[1].nCount, 8);   // panel memory: only what the transfer needs
  Reply(Ramp(33, 8));
  EXPECT_EQ(GlobalInt(39 * 4), 40);
}

TEST_F(MacroMachineTest, SetDataOfFortyWordsWritesTwoBlocks) {
  link.maxWriteWords = 32;
  Program p = TransferProgram(kPlcSetData, 5, 1, 300, kTypeInt, 40);
  Load({p});
  // Filled after Load, which creates the globals, and before Trigger, which sends the first block
  // at once.
  for (INT i = 0; i < 40; ++i) hmi::PutLE32(FirstMacro()->pbGlobals + 4 * i, DWORD(-5 - i));
  Trigger();
  ASSERT_EQ(link.queued.size(), 1u);
  const QueuedPlcRequest& a = link.queued[0];
  EXPECT_EQ(a.stRequest.bKind, 1);
  EXPECT_EQ(a.stRequest.nAddress, 300);
  EXPECT_EQ(a.stRequest.nCount, 32);
  EXPECT_EQ(hmi::GetLE16(a.abData.data()), WORD(-5));
  // Each int item gives one word, its low 16 bits. Item 31 is -5 - 31 = -36 and lies at byte 31 *
  // 2 = 62 of the block.
  EXPECT_EQ(hmi::GetLE16(a.abData.data() + 62), WORD(-36));
  Reply();
  ASSERT_EQ(link.queued.size(), 2u);
  EXPECT_EQ(link.queued[1].stRequest.nAddress, 332);
  EXPECT_EQ(link.queued[1].stRequest.nCount, 8);
  // Item 39 is the eighth of the second block, at byte 7 * 2 = 14, with the value -5 - 39 = -44.
  EXPECT_EQ(hmi::GetLE16(link.queued[1].abData.data() + 14), WORD(-44));
  EXPECT_EQ(GlobalInt(400), 0);
  Reply();
  EXPECT_EQ(GlobalInt(400), 99);
  EXPECT_EQ(link.queued.size(), 2u);
  EXPECT_TRUE(Idle());
}

TEST_F(MacroMachineTest, SetDataOfBitsWritesOneBitARequest) {
  Program p = TransferProgram(kPlcSetData, 1, 0, 30, kTypeShort, 3, BYTE(2 << kPlcStationShift));
  Load({p});
  hmi::PutLE16(FirstMacro()->pbGlobals, 0);
  // Any value other than 0 has to go out as a set bit, so this 7 is expected as 1.
  hmi::PutLE16(FirstMacro()->pbGlobals + 2, 7);
  hmi::PutLE16(FirstMacro()->pbGlobals + 4, 1);
  Trigger();
  // One reply for each bit: the first two bring out the next request, the third lets the macro go
  // on to the marker.
  for (int i = 0; i < 3; ++i) Reply();
  ASSERT_EQ(link.queued.size(), 3u);
  // Bit address 30 is word 1, bit 14 (16 + 14), 31 is word 1, bit 15, and 32 crosses into word 2,
  // bit 0.
  const INT words[] = {1, 1, 2}, bits[] = {14, 15, 0}, values[] = {0, 1, 1};
  for (int i = 0; i < 3; ++i) {
    const PlcRequest& r = link.queued[size_t(i)].stRequest;
    EXPECT_EQ(r.nAddress, words[i] | (2 << 24)) << i;   // the station rides in the address
    EXPECT_EQ(r.nCount, bits[i]) << i;
    EXPECT_EQ(r.bAccess, 0);
    EXPECT_EQ(link.queued[size_t(i)].abData[0], values[i]) << i;
  }
  EXPECT_EQ(GlobalInt(400), 99);
}

TEST_F(MacroMachineTest, BcdTransfersConvertTwoByteItems) {
  Program p;
  p.globals = 16;
  const int one = p.Int(1);
  p.Plc(Transfer(kPlcSetData, 5, 1, 10, 0, kTypeInt, one, kPlcBcd));
  p.Plc(Transfer(kPlcGetData, 5, 1, 11, 4, kTypeInt, one, kPlcBcd));
  p.End();
  Load({p});
  hmi::PutLE32(FirstMacro()->pbGlobals, 1234);
  Trigger();
  ASSERT_EQ(link.queued.size(), 1u);
  // Decimal 1234 becomes one hex digit for each decimal digit; the read below goes the other way,
  // from 0x0042 to 42.
  EXPECT_EQ(hmi::GetLE16(link.queued[0].abData.data()), 0x1234);
  // Ends the write, upon which the macro goes on and asks for the read; only the next reply
  // carries data.
  Reply();
  Reply({0x0042});
  EXPECT_EQ(GlobalInt(4), 42);
}

TEST_F(MacroMachineTest, ACountOfZeroCompletesAtOnce) {
  Load({TransferProgram(kPlcGetData, 5, 1, 10, kTypeInt, 0)});
  Trigger();
  EXPECT_TRUE(link.polled.empty());
  // The marker is set within Trigger itself, with no reply needed; a request for zero items would
  // leave the run waiting.
  EXPECT_EQ(GlobalInt(400), 99);
  EXPECT_TRUE(Idle());
}

TEST_F(MacroMachineTest, AnAddressFromAVariableIsKeptWhileItsTransferGoesOn) {
  // GetData(g[0..39], D, g[0], 40): the first block overwrites the address variable.
  link.maxReadWords = 32;
  Program p;
  p.globals = 200;
  MacroPlcFields f = Transfer(kPlcGetData, 5, 1, PackPlcAddress(G(0, kTypeInt)), 0, kTypeInt, p.Int(40));
  p.Plc(f);
  // Its address variable, at byte 180, lies above the 160 bytes that the first transfer fills, so
  // the -3 is still there when this one starts.
  p.Plc(Transfer(kPlcGetData, 5, 1, PackPlcAddress(G(180, kTypeInt)), 184, kTypeInt, p.Int(1)));
  p.End();
  Load({p});
  hmi::PutLE32(FirstMacro()->pbGlobals, 700);
  hmi::PutLE32(FirstMacro()->pbGlobals + 180, DWORD(-3));   // 0 and below read address 1
  Trigger();
  Reply(Ramp(5000, 32));
  ASSERT_EQ(link.polled.size(), 2u);
  // 700 + 32. By now global 0 holds 5000 from the first block, so an address read anew would give
  // 5032.
  EXPECT_EQ(link.polled[1].nAddress, 732);
  Reply(Ramp(5032, 32));
  ASSERT_EQ(link.polled.size(), 3u);
  EXPECT_EQ(link.polled[2].nAddress, 1);
}

TEST_F(MacroMachineTest, StationsComeFromTheInstructionInMultiStationMode) {
  SetSystemParameterByte(hmi::sysparam::kStationAddressing, 1);
  Load({TransferProgram(kPlcGetData, 5, 1, 10, kTypeInt, 1, BYTE((5 << kPlcStationShift) | kPlcAuxLink))});
  Trigger();
  ASSERT_EQ(link.polled.size(), 1u);
  // Without this mode the request would carry the 3 of the trigger.
  EXPECT_EQ(link.polled[0].wStation, 5);
  EXPECT_EQ(link.polled[0].wLink, 1);
}

TEST_F(MacroMachineTest, AbortedAndResetTransfersAskAgainFromTheFirstBlock) {
  link.maxReadWords = 32;
  Load({TransferProgram(kPlcGetData, 5, 1, 200, kTypeShort, 40)});
  Trigger();
  Reply(Ramp(0, 32));
  ASSERT_EQ(link.polled.size(), 2u);
  MacroAbortAll();
  EXPECT_EQ(control.bTransferState, 0);
  // Aborting resets only the transfer in the control; the run stays suspended, so the next resume
  // event still finds it.
  EXPECT_TRUE(Waiting());
  // With the transfer state at 0 the event does not count as data for a block but as the call to
  // ask again, and the words already in the buffer are not copied.
  Reply();   // the request sent again comes back: the macro asks for block 0 again
  ASSERT_EQ(link.polled.size(), 3u);
  EXPECT_EQ(link.polled[2].nAddress, 200);
  MacroResetWaitingTransfers();
  EXPECT_EQ(control.bTransferState, 0);
  Reply();
  EXPECT_EQ(link.polled.back().nAddress, 200);
  // An idle macro's object is left alone.
  Reply(Ramp(0, 32));
  Reply(Ramp(32, 32));
  ASSERT_TRUE(Idle());
  // Set by hand while no run is waiting: a reset that went by this field alone would clear it.
  control.bTransferState = 1;
  MacroResetWaitingTransfers();
  EXPECT_EQ(control.bTransferState, 1);
}

TEST_F(MacroMachineTest, ARunUnderWayIsNotTakenOverByAnotherObject) {
  Load({TransferProgram(kPlcGetData, 5, 1, 200, kTypeInt, 1)});
  Trigger();
  ASSERT_TRUE(Waiting());
  PlcAddressRef otherTrigger;
  MacroControl other;
  // The same macro under a second object, 9. Both controls share the one run record of the macro,
  // which is why only one of them can have it at a time.
  MacroControlInit(&other, 0, 9, &otherTrigger, 1);
  other.bMacroActive = 1;
  other.bTriggerBit = 1;
  MacroControlEvent(&other, 1);
  EXPECT_EQ(link.polled.size(), 1u);
  EXPECT_EQ(other.bMacroActive, 0);   // it may try again at its next trigger read
  // Goes to the first control, whose transfer it completes; that ends the run and frees the record
  // for the other object.
  Reply({77});
  EXPECT_EQ(GlobalInt(0), 77);
  // The active flag is still 0 from the refusal and is not set again here; the trigger bit, still
  // 1, is enough to start the run.
  MacroControlEvent(&other, 1);       // now it runs
  EXPECT_EQ(link.polled.size(), 2u);
  EXPECT_EQ(link.polled[1].pFirstNode->nOwner, 9);
}

TEST_F(MacroMachineTest, TriggerBitZeroOrUnknownMacroClearsTheActiveFlag) {
  Load({TransferProgram(kPlcGetData, 5, 1, 200, kTypeInt, 1)});
  control.bMacroActive = 1;
  control.bTriggerBit = 0;
  MacroControlEvent(&control, 1);
  EXPECT_EQ(control.bMacroActive, 0);
  EXPECT_TRUE(link.polled.empty());
  // No macro with this number was loaded, so the lookup fails. The flag has to fall all the same,
  // or the object would seem busy for good.
  control.bMacroId = 42;
  control.bMacroActive = 1;
  control.bTriggerBit = 1;
  MacroControlEvent(&control, 1);
  EXPECT_EQ(control.bMacroActive, 0);
}

TEST_F(MacroMachineTest, LoadTakesEveryMacroAndStopsAtATruncatedOne) {
  Program a, b;
  a.id = 3;
  a.End();
  b.id = 4;
  b.Emit(kOpAssign, G(0, kTypeInt), K(b.Int(1), kTypeInt));
  b.End();
  const std::vector<BYTE> section = Section({a, b});
  MacroLoad(section.data() + 2, DWORD(section.size() - 2));
  ASSERT_NE(FirstMacro(), nullptr);
  ASSERT_NE(FirstMacro()->pNext, nullptr);
  EXPECT_EQ(FirstMacro()->pNext->wId, 4);
  EXPECT_EQ(FirstMacro()->pNext->dwInstructionCount, 2u);
  // One byte less than the whole: the second macro is incomplete and is dropped entirely, while
  // the first stays. The load also replaces the list from before, it does not add to it.
  MacroLoad(section.data() + 2, DWORD(section.size() - 3));
  ASSERT_NE(FirstMacro(), nullptr);
  EXPECT_EQ(FirstMacro()->pNext, nullptr);
  MacroLoad(nullptr, 0);
  EXPECT_EQ(FirstMacro(), nullptr);
  // Asks for an id that was loaded before the list was emptied. Null is allowed for both results
  // when only the answer matters.
  EXPECT_FALSE(MacroLookup(3, nullptr, nullptr));
}

TEST(MacroHelpers, UnsignedWordAndDeviceKinds) {
  EXPECT_EQ(MacroUnsignedWord(0xFFFFFFFFu), 0xFFFFu);
  // Only a value whose upper half is all ones loses that half. -65536 therefore counts as 0, which
  // is why the modulo by it in the operation table is treated like one by zero, while 0xFFFE0000
  // passes unchanged.
  EXPECT_EQ(MacroUnsignedWord(0xFFFF0000u), 0u);
  EXPECT_EQ(MacroUnsignedWord(0xFFFE0000u), 0xFFFE0000u);
  EXPECT_EQ(DeviceKindIsWord(0), 0);
  EXPECT_EQ(DeviceKindIsWord(3), 1);
  // Kind 0 counts bits, and 17 of them need a second 16-bit word; kind 2 counts words, so the
  // number stays as it is.
  EXPECT_EQ(DeviceWordCount(0, 17), 2);
  EXPECT_EQ(DeviceWordCount(2, 17), 17);
}

}  // namespace
