/*
 * Compiles macro source against a small fixed device table and executes the result, so that tests
 * can judge generated instructions by their effect on global memory. CompileMacro gathers errors
 * and linked output into one Compiled, calling Link even after errors; RunMacro gives it to a
 * Machine with zeroed globals. Machine resolves operands in Address, calculates in double through
 * Read and Write, and steps until the end opcode. GlobalInt then picks values out of the returned
 * global area by byte offset.
 */
#include "macrotestsupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>

using namespace hmi::macro;

namespace macrotest {

int TestDevices::FindDeviceCodeByName(int p, const CString& name) const {
    if (p == 0) {
        if (name == "D") return 5;
        if (name == "X") return 1;
        if (name == "H") return 7;
        if (name == "Q") return 9;
    }
    if (p == 1 && name == "M") return 12;
    return -1;
}

// Q needs its own test because FindDeviceCodeByName does find it, with code 9; only the type 255,
// shared with unknown names, marks it as unusable.
int TestDevices::GetDeviceDataType(int p, const CString& name) const {
    if (name == "X") return 0;
    if (name == "Q") return 255;
    return FindDeviceCodeByName(p, name) >= 0 ? 2 : 255;
}

int TestDevices::GetDeviceRadix(int, int code) const { return code == 7 ? kRadixHex : 0; }

// The 9999 limit applies to the parsed number, so for code 7 the text 270F is the largest
// accepted. A code 1 address splits into value and a two-digit bit: 1203 gives value 12, bit 3.
// Other codes leave bit as the caller set it.
int TestDevices::CheckAddress(BYTE, BYTE& bit, DWORD& value, const CString& text, int, int code, BYTE) const {
    const int radix = code == 7 ? 16 : 10;
    const unsigned long n = std::strtoul(text, nullptr, radix);
    if (n > 9999) return -33;
    if (code == 1) {
        value = DWORD(n / 100);
        bit = BYTE(n % 100);
    } else {
        value = DWORD(n);
    }
    return 1;
}

Compiled CompileMacro(const char* source, const MacroPlcSettings& settings) {
    static TestDevices devices;
    CMacroCompiler compiler;
    compiler.SetPlcLookup(&devices, settings);
    compiler.SetSource(source);
    compiler.Compile();
    Compiled out;
    for (const MacroError& e : compiler.GetErrorList()) out.errors.push_back(e.code);
    out.code = compiler.Link();
    out.entry = compiler.GetEntryIndex();
    out.pool = compiler.PoolBytes();
    out.globalSize = compiler.GetGlobalSize();
    return out;
}

namespace {

struct Machine {
    const Compiled& m;
    std::vector<BYTE> pool;
    std::vector<BYTE> globals;
    std::vector<BYTE> work = std::vector<BYTE>(4096);
    BYTE slots[5][4] = {};
    int fb = 0, sf = 0;
    bool flag = false;

    // Returns null outside the area, which Read and Write turn into an exception. The operand
    // value is an unsigned 16-bit offset; indexing adds index times element size, so offset 8 with
    // index 3 and 4-byte elements gives 20.
    BYTE* Address(const MacroOperand& o) {
        const int mode = o.mode & kModeAddressMask;
        const int value = WORD(o.value);
        int offset = value;
        if (o.mode & kModeIndexed) {
            int32_t index;
            std::memcpy(&index, slots[kSlotIndex], 4);
            offset += index * TypeSize(o.type, true);
        }
        std::vector<BYTE>* area = nullptr;
        if (mode == kModeConstant) area = &pool;
        if (mode == kModeLocal) {
            area = &work;
            offset += fb;
        }
        if (mode == kModeGlobal) area = &globals;
        if (mode == kModeTemp) return value >= 1 && value <= 4 ? slots[value] : nullptr;
        // Every area carries 4 spare bytes, so any read that starts inside it stays inside.
        if (!area || offset < 0 || size_t(offset) + 4 > area->size()) return nullptr;
        return area->data() + offset;
    }

    double Read(const MacroOperand& o, int type) {
        BYTE* p = Address(o);
        if (!p) throw std::runtime_error("bad operand");
        switch (type) {
        case kTypeBool:
        case kTypeChar: return int8_t(p[0]);
        case kTypeShort: { int16_t v; std::memcpy(&v, p, 2); return v; }
        case kTypeInt: { int32_t v; std::memcpy(&v, p, 4); return v; }
        default: { float v; std::memcpy(&v, p, 4); return v; }
        }
    }

    // Integer results wrap: 200 written as a char reads back as -56. The int case goes through
    // int64_t because 2147483647 + 1 does not fit int32_t, and converting such a double directly
    // is undefined.
    void Write(const MacroOperand& o, int type, double v) {
        BYTE* p = Address(o);
        if (!p) throw std::runtime_error("bad operand");
        switch (type) {
        case kTypeBool:
        case kTypeChar: p[0] = BYTE(int8_t(int32_t(v))); break;
        case kTypeShort: { int16_t s = int16_t(int32_t(v)); std::memcpy(p, &s, 2); break; }
        case kTypeInt: { int32_t i = int32_t(int64_t(v)); std::memcpy(p, &i, 4); break; }
        default: { float f = float(v); std::memcpy(p, &f, 4); break; }
        }
    }

    // True only at kOpEnd; running off the code or using up 100000 steps gives false, so an
    // endless loop cannot hang the test. pc advances first, so a jump simply overwrites it.
    bool Run() {
        size_t pc = size_t(m.entry);
        for (int steps = 0; steps < 100000; ++steps) {
            if (pc >= m.code.size()) return false;
            const MacroInstruction& in = m.code[pc++];
            const int t = in.dest.type;
            auto a = [&] { return Read(in.op1, t); };
            auto b = [&] { return Read(in.op2, t); };
            switch (in.opcode) {
            // Undoes kOpEnterFrame. With fb 40 and sf 64, an operand that reads 40 restores sf 40
            // and fb 0; it is read while fb still marks the frame being left.
            case kOpLeaveFrame: { sf = fb; fb -= int(Read(in.op1, kTypeInt)); break; }
            case kOpEnterFrame: fb = sf; sf += WORD(in.op1.value); break;
            case kOpAssign: {
                // Address uses all four bytes of the index slot, so a narrower assignment is
                // widened to int; otherwise stale upper bytes would remain.
                const bool index = (in.op1.mode & 7) == kModeTemp && in.op1.value == kSlotIndex;
                Write(in.op1, index ? kTypeInt : t, Read(in.op2, t));
                break;
            }
            case kOpConvert: {
                double v = Read(in.op2, in.op2.type);
                // Compared with zero rather than cut down, since 256 would otherwise become 0 in
                // one byte.
                if (t == kTypeBool) v = v != 0;
                else if (t != kTypeFloat) v = double(int64_t(v));
                Write(in.dest, t, v);
                break;
            }
            case kOpAdd: Write(in.dest, t, a() + b()); break;
            // The one opcode that sets flag, which the conditional jumps test; comparisons write 0
            // or 1 to dest instead.
            case kOpSubtract: { double r = a() - b(); flag = r == 0; Write(in.dest, t, r); break; }
            case kOpMultiply: Write(in.dest, t, a() * b()); break;
            case kOpDivide: if (b() != 0) Write(in.dest, t, t == kTypeFloat ? a() / b() : double(int64_t(a()) / int64_t(b()))); break;
            case kOpModulo: if (b() != 0) Write(in.dest, t, double(int64_t(a()) % int64_t(b()))); break;
            case kOpGreater: Write(in.dest, t, a() > b()); break;
            case kOpGreaterEqual: Write(in.dest, t, a() >= b()); break;
            case kOpLess: Write(in.dest, t, a() < b()); break;
            case kOpLessEqual: Write(in.dest, t, a() <= b()); break;
            case kOpEqual: Write(in.dest, t, a() == b()); break;
            case kOpNotEqual: Write(in.dest, t, a() != b()); break;
            case kOpLogicalAnd: Write(in.dest, t, a() != 0 && b() != 0); break;
            case kOpLogicalOr: Write(in.dest, t, a() != 0 || b() != 0); break;
            case kOpLogicalNot: Write(in.dest, t, a() == 0); break;
            case kOpJump:
            // A call stores no return address here; kOpReturn takes its target from its own
            // operand, so the macro code must provide it.
            case kOpCall: pc = WORD(in.op1.value); break;
            case kOpJumpIfFlag:
            case kOpCaseJump: if (flag) pc = WORD(in.op1.value); break;
            case kOpReturn: pc = size_t(Read(in.op1, kTypeInt)); break;
            case kOpEnd: return true;
            case kOpLoadIndex: {
                const int width = (in.op2.mode & kModeIndexTypeMask) >> kModeIndexTypeShift;
                const double v = Read(in.op2, width == 2 ? kTypeChar : width == 3 ? kTypeShort : kTypeInt);
                int32_t i = int32_t(v);
                std::memcpy(slots[kSlotIndex], &i, 4);
                break;
            }
            default: break;
            }
        }
        return false;
    }
};

}  // namespace

std::vector<BYTE> RunMacro(const Compiled& macro) {
    Machine machine{macro};
    machine.pool = macro.pool;
    // With 4 extra bytes, the four-byte bounds test in Address also accepts a one-byte value at
    // the last real offset.
    machine.pool.resize(macro.pool.size() + 4);
    machine.globals.assign(size_t(macro.globalSize) + 4, 0);
    bool ended = false;
    try {
        ended = machine.Run();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(ended) << "the macro did not reach its end";
    machine.globals.resize(size_t(macro.globalSize));
    return machine.globals;
}

int32_t GlobalInt(const std::vector<BYTE>& globals, int offset) {
    if (size_t(offset) + 4 > globals.size()) return INT32_MIN;
    int32_t v;
    std::memcpy(&v, globals.data() + offset, 4);
    return v;
}

}  // namespace macrotest
