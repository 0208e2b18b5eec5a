// Expressions: operator code, temporaries, type balancing, element operands.
#include <gtest/gtest.h>

#include "editor/compiler/macroerrors.h"
#include "macrotestsupport.h"

using namespace hmi::macro;
using macrotest::CompileMacro;
using macrotest::GlobalInt;
using macrotest::RunMacro;

namespace {

// Compiles short macro sources and checks the instructions their expressions turn into, or runs
// the result and checks the globals it leaves. Wrap puts declarations and a body inside one
// Macro_Command, so code[0] is the frame entry and the expression under test starts at code[1].
// Locals are laid out from offset 8 in order of declaration, which is where the expected operand
// values come from. Sources that need globals, a Sub or runaway nesting are written out whole
// instead.
std::string Wrap(const std::string& decls, const std::string& body) {
    return "Macro_Command main()\n" + decls + "\n" + body + "\nEnd Macro_Command\n";
}

bool Same(const MacroOperand& o, int value, int mode, int type) {
    return o.value == value && o.mode == mode && o.type == type;
}

}  // namespace

// a, b and c sit at 8, 12 and 16. The product must be emitted first and land in temporary slot 2;
// the sum then reads slot 2 and writes slot 1, so the pending operand and the new result do not
// share a slot.
TEST(MacroExpressions, ProductFirstThenSumInTheOtherSlot) {
    const auto m = CompileMacro(Wrap("int a, b, c, r", "r = a + b * c").c_str());
    ASSERT_TRUE(m.errors.empty());
    const MacroInstruction& mul = m.code[1];
    const MacroInstruction& add = m.code[2];
    EXPECT_EQ(mul.opcode, kOpMultiply);
    EXPECT_TRUE(Same(mul.op1, 12, kModeLocal, kTypeInt));
    EXPECT_TRUE(Same(mul.op2, 16, kModeLocal, kTypeInt));
    EXPECT_TRUE(Same(mul.dest, 2, kModeTemp, kTypeInt));
    EXPECT_EQ(add.opcode, kOpAdd);
    EXPECT_TRUE(Same(add.op1, 8, kModeLocal, kTypeInt));
    EXPECT_TRUE(Same(add.op2, 2, kModeTemp, kTypeInt));
    EXPECT_TRUE(Same(add.dest, 1, kModeTemp, kTypeInt));
}

TEST(MacroExpressions, TypesAreBalancedBeforeTheOperation) {
    auto m = CompileMacro(Wrap("int i\nfloat f", "f = i + f").c_str());
    ASSERT_TRUE(m.errors.empty());
    // The int operand is widened to float, not the reverse: op1 carries the target type and op2
    // the untouched source at offset 8.
    EXPECT_EQ(m.code[1].opcode, kOpConvert);
    EXPECT_EQ(m.code[1].op1.type, kTypeFloat);
    EXPECT_TRUE(Same(m.code[1].op2, 8, kModeLocal, kTypeInt));
    EXPECT_EQ(m.code[2].opcode, kOpAdd);
    EXPECT_EQ(m.code[2].dest.type, kTypeFloat);

    // Two bools are not added as bools. Both are converted to char, so the addition moves from
    // code[2] to code[3].
    m = CompileMacro(Wrap("bool p, q\nchar c", "c = p + q").c_str());
    ASSERT_TRUE(m.errors.empty());
    EXPECT_EQ(m.code[1].opcode, kOpConvert);
    EXPECT_EQ(m.code[1].dest.type, kTypeChar);
    EXPECT_EQ(m.code[2].opcode, kOpConvert);
    EXPECT_EQ(m.code[2].dest.type, kTypeChar);
    EXPECT_EQ(m.code[3].opcode, kOpAdd);
}

// Comparing the whole error list also proves that a float operand gives a single report with no
// follow-on errors. The float is on the right of Mod, on the left of the shift, and the sole
// operand of ~, which shares the shift's code.
TEST(MacroExpressions, FloatOperandsOfIntegerOperatorsAreReportedButEmitted) {
    auto m = CompileMacro(Wrap("int a\nfloat f", "a = a Mod f").c_str());
    EXPECT_EQ(m.errors, std::vector<int>{kErrModFloat});
    m = CompileMacro(Wrap("int a\nfloat f", "f = f << 1").c_str());
    EXPECT_EQ(m.errors, std::vector<int>{kErrShiftFloat});
    m = CompileMacro(Wrap("float f", "f = ~f").c_str());
    EXPECT_EQ(m.errors, std::vector<int>{kErrShiftFloat});
}

TEST(MacroExpressions, SignedConstants) {
    auto m = CompileMacro(Wrap("int a", "a = -5").c_str());
    ASSERT_TRUE(m.errors.empty());
    // The sign is folded into the constant: the pool holds just -5 as four little-endian two's
    // complement bytes, not 5 plus a negation.
    EXPECT_EQ(m.pool, (std::vector<BYTE>{0xFB, 0xFF, 0xFF, 0xFF}));
    // The minus belongs to constants, so it is refused in front of a variable. Errors after the
    // first are left open.
    m = CompileMacro(Wrap("int a", "a = -a").c_str());
    ASSERT_FALSE(m.errors.empty());
    EXPECT_EQ(m.errors.front(), kErrSyntax);
}

TEST(MacroExpressions, ElementOperands) {
    // x[i] with a short i: index slot loaded by opcode 2, then mode 0x40 + 3 x 8 + 2.
    auto m = CompileMacro(Wrap("int x[4]\nshort i\nint r", "r = x[i]").c_str());
    ASSERT_TRUE(m.errors.empty());
    EXPECT_EQ(m.code[1].opcode, kOpAssign);
    EXPECT_TRUE(Same(m.code[1].op1, kSlotIndex, kModeTemp, kTypeShort));
    // i follows the four ints of x, so its offset is 8 + 4 x 4 = 24.
    EXPECT_TRUE(Same(m.code[1].op2, 24, kModeLocal, kTypeShort));
    EXPECT_TRUE(Same(m.code[2].op2, 8, 0x40 + 3 * 8 + 2, kTypeInt));

    // A constant index addresses the element directly, packed for char.
    m = CompileMacro(Wrap("int x[4]\nchar s[4]\nint r", "r = x[3]\ns[3] = 1").c_str());
    ASSERT_TRUE(m.errors.empty());
    EXPECT_TRUE(Same(m.code[1].op2, 8 + 12, kModeLocal, kTypeInt));
    EXPECT_TRUE(Same(m.code[3].op1, 24 + 3, kModeLocal, kTypeChar));
}

// j is a short but y holds ints, so the type bits of the index load must describe y's elements.
// The run confirms it: y[2] is 3 and x[3] is 44, stored in r at 16 + 12 = 28.
TEST(MacroExpressions, NestedElementIndexReadsTheElementInItsOwnWidth) {
    const auto m = CompileMacro(
        "int x[4], y[3], r\nMacro_Command main()\nshort j\nj = 2\nx[3] = 44\ny[2] = 3\nr = x[y[j]]\nEnd Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    // Without this flag the loop would pass silently if no index load were emitted at all.
    bool found = false;
    for (const MacroInstruction& in : m.code)
        if (in.opcode == kOpLoadIndex) {
            found = true;
            EXPECT_EQ((in.op2.mode & kModeIndexTypeMask) >> kModeIndexTypeShift, kTypeInt);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(GlobalInt(RunMacro(m), 28), 44);
}

// Several values are pending at once here: two products while a third is computed, sq(2) while
// sq(3) runs, and the target index i while y[j] is read. Reusing a slot too early would change one
// of the three results.
TEST(MacroExpressions, IntermediateResultsSurviveLaterTemporariesAndCalls) {
    const auto m = CompileMacro(
        "int r1, r2, r3\n"
        "int x[4], y[4]\n"
        "Sub int sq(int v)\nReturn v * v\nEnd Sub\n"
        "Macro_Command main()\n"
        "int a, b, c, d, e, f, i, j\n"
        "a = 2\nb = 3\nc = 4\nd = 5\ne = 6\nf = 7\n"
        "r1 = (a * b) + (c * d) + (e * f)\n"
        "r2 = sq(2) + sq(3)\n"
        "i = 1\nj = 2\ny[2] = 9\nx[i] = y[j]\nr3 = x[1]\n"
        "End Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    const auto g = RunMacro(m);
    EXPECT_EQ(GlobalInt(g, 0), 6 + 20 + 42);
    EXPECT_EQ(GlobalInt(g, 4), 13);
    EXPECT_EQ(GlobalInt(g, 8), 9);
}

TEST(MacroExpressions, DeepNestingIsRefusedNotOverflowed) {
    // Three kinds of recursion within one expression: parentheses, element indexes and prefix
    // operators. The compiler has to come back with errors instead of exhausting the stack, and
    // which errors it gives is left open.
    const std::string deep = "int x[2]\nMacro_Command main()\nint a\na = " + std::string(20000, '(') + "1\n" +
                             "a = " + [] { std::string s; for (int i = 0; i < 5000; ++i) s += "x["; return s; }() + "0\n" +
                             "a = " + [] { std::string s; for (int i = 0; i < 20000; ++i) s += "Not "; return s; }() + "1\n" +
                             "End Macro_Command\n";
    const auto m = CompileMacro(deep.c_str());
    EXPECT_FALSE(m.errors.empty());
    std::string ifs;
    // Here the depth comes from nested blocks spread over 5000 lines, not from one long
    // expression.
    for (int i = 0; i < 5000; ++i) ifs += "If 1 Then\n";
    EXPECT_FALSE(CompileMacro(("Macro_Command main()\n" + ifs + "End Macro_Command\n").c_str()).errors.empty());
}
