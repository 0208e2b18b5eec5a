// Statements: their error codes and what the compiled code does.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "editor/compiler/macroerrors.h"
#include "macrotestsupport.h"

using namespace hmi::macro;
using macrotest::CompileMacro;
using macrotest::GlobalInt;
using macrotest::RunMacro;

namespace {

// Compiles whole macros and checks either the exact list of error codes or the globals left after
// a run. The error tables insert a faulty body into a fixed frame, while the run tests store their
// results in globals and read them back by byte offset. Those offsets follow the order of
// declaration at the top of each source, so moving a declaration changes the numbers in the
// checks. GlobalFloat reinterprets the four bytes that GlobalInt reads.
float GlobalFloat(const std::vector<BYTE>& globals, int offset) {
    return std::bit_cast<float>(uint32_t(GlobalInt(globals, offset)));
}

struct ErrorCase {
    const char* body;  // lines inside Macro_Command, with int a, i and float f declared
    std::vector<int> errors;
};

// Codes are listed in the order they are reported, and the whole list must match. Two codes often
// mean that an inner failure is followed by one for the expression around it: an unknown function
// gives 33, then 26 for the missing right-hand side. An unclosed block is reported once, with a
// code of its own for each kind. Continue inside a Select is an error although Break is accepted
// there, EndIf in one word is just an undeclared name, and a lone Insert is accepted.
const ErrorCase kErrorCases[] = {

        ErrorCase{"a = 12ab", {26, 1}},
        ErrorCase{"a\t= 1", {1}},
        ErrorCase{"a = 0x1.5", {26, 1}},
        ErrorCase{"int a", {3}},
        ErrorCase{"int z[i]", {2}},
        ErrorCase{"int z[3", {35}},
        ErrorCase{"int z[2] = {1, 2, 3}", {35}},
        ErrorCase{"If\nEnd If", {6}},
        ErrorCase{"If a\nEnd If", {7}},
        ErrorCase{"If a Then", {8}},
        ErrorCase{"End If", {9}},
        ErrorCase{"Else", {10}},
        ErrorCase{"If a Then\nElse\nElse If a Then\nEnd If", {10}},
        ErrorCase{"If a Then\nEndIf\nEnd If", {37}},
        ErrorCase{"Select Case a\nCase i\nEnd Select", {11, 1}},
        ErrorCase{"Select a\nCase 1\nEnd Select", {12}},
        ErrorCase{"Select Case\nCase 1\nEnd Select", {13}},
        ErrorCase{"Select Case a\nCase 1", {14}},
        ErrorCase{"Case 1", {15}},
        ErrorCase{"Select Case a\nCase Else\nCase Else\nEnd Select", {15}},
        ErrorCase{"End Select", {16}},
        ErrorCase{"Next", {17}},
        ErrorCase{"For 1 To 2\nNext", {18}},
        ErrorCase{"For i 1 To 2\nNext", {19}},
        ErrorCase{"For i = 1 2\nNext", {20}},
        ErrorCase{"For i = 1 To 2", {21}},
        ErrorCase{"For i = 1 To 2\nNext a", {1}},
        ErrorCase{"Wend", {22}},
        ErrorCase{"While a", {23}},
        ErrorCase{"Break", {24}},
        ErrorCase{"While a\nBreak a\nWend", {24}},
        ErrorCase{"Select Case a\nCase 1\nContinue\nEnd Select", {25}},
        ErrorCase{"a =", {26}},
        ErrorCase{"a = 1 +", {27}},
        ErrorCase{"End Sub", {29, 1, 47}},
        ErrorCase{"a = nosuch(1)", {33, 26}},
        ErrorCase{"a = (1 + 2", {5}},
        ErrorCase{"a = x", {37, 26}},
        ErrorCase{"a = f << 2", {41}},
        ErrorCase{"a = f % 2", {44}},
        ErrorCase{"Return 1", {43, 1}},
        ErrorCase{"Insert", {}},
        ErrorCase{"Insert a", {1}},
        ErrorCase{"Then", {1}},
};

TEST(MacroStatements, ErrorCodes) {
    for (const ErrorCase& c : kErrorCases) {
        // The body is followed by End Macro_Command, so a block left open in it meets that line,
        // not the end of the source.
        const std::string source = std::string("Macro_Command main()\nint a, i\nfloat f\n") + c.body + "\nEnd Macro_Command\n";
        EXPECT_EQ(CompileMacro(source.c_str()).errors, c.errors) << c.body;
    }
}

TEST(MacroStatements, ArrayErrors) {
    const char* decl = "Macro_Command main()\nint x[3]\nint i\nfloat f\n";
    auto errors = [&](const char* body) {
        return CompileMacro((std::string(decl) + body + "\nEnd Macro_Command\n").c_str()).errors;
    };
    // An array used without an index is no value, so 34 is followed by 26 for the missing
    // expression.
    EXPECT_EQ(errors("i = x"), (std::vector<int>{34, 26}));
    EXPECT_EQ(errors("i = x[f]"), (std::vector<int>{36, 26}));
    // An index may not start with a parenthesis. After 39 the element counts as having no index,
    // which brings the same 34 and 26 as a bare x, and then the unread rest of the line gives 1.
    EXPECT_EQ(errors("i = x[(1)]"), (std::vector<int>{39, 34, 26, 1}));
}

// These sources are complete because the faults lie in Sub headers, in Sub endings or between
// procedures, where the fixed frame of the other tables cannot reach.
TEST(MacroStatements, ProcedureErrors) {
    auto errors = [](const char* source) { return CompileMacro(source).errors; };
    // A Sub with a result type needs a value to return: the bare Return and the missing result
    // each count, so 42 appears twice.
    EXPECT_EQ(errors("Sub int f()\nReturn\nEnd Sub\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{42, 1, 42}));
    EXPECT_EQ(errors("Sub f()\nEnd Macro_Command\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{28}));
    EXPECT_EQ(errors("Sub (int a)\nEnd Sub\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{4}));
    // A repeated parameter and one without a type share code 3, which also stands for redeclared
    // variables and procedures.
    EXPECT_EQ(errors("Sub f(int a, int a)\nEnd Sub\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{3}));
    EXPECT_EQ(errors("Sub f(a)\nEnd Sub\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{3}));
    EXPECT_EQ(errors("Sub f\nEnd Sub\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{5, 1}));
    EXPECT_EQ(errors("Sub f(int a)\nEnd Sub\nMacro_Command m()\nf(1, 2)\nEnd Macro_Command\n"), (std::vector<int>{32}));
    // A float constant is not narrowed to an int parameter, so it is refused by type; the wrong
    // number of arguments has its own code, 32.
    EXPECT_EQ(errors("Sub f(int a)\nEnd Sub\nMacro_Command m()\nf(1.5)\nEnd Macro_Command\n"), (std::vector<int>{31}));
    // A procedure must be defined above its first call. The same Sub placed below the call leaves
    // the name unknown.
    EXPECT_EQ(errors("Macro_Command m()\nf(1)\nEnd Macro_Command\nSub f(int a)\nEnd Sub\n"), (std::vector<int>{33}));
    EXPECT_EQ(errors("x = 1\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{1}));
}

// Procedures are found without regard to case (a second definition, a call),
// but a statement opening with a name is a call only when that name is a
// procedure's exactly as written. A second compile knows only its own.
TEST(MacroStatements, ProcedureNames) {
    const std::string subs = "Sub int Twice(int v)\nReturn v + v\nEnd Sub\nSub Note()\nEnd Sub\n";
    // Puts Twice and Note in front of whatever the case adds, so a Sub in the case is a second
    // definition.
    auto errors = [&](const char* rest) { return CompileMacro((subs + rest).c_str()).errors; };
    const std::string main = "Macro_Command m()\nint r\n";
    EXPECT_EQ(errors("Sub twice()\nEnd Sub\nMacro_Command m()\nEnd Macro_Command\n"), (std::vector<int>{3}));
    // Both spellings clash with the Note already defined, one error for each.
    EXPECT_EQ(errors("Sub NOTE()\nEnd Sub\nSub Note()\nEnd Sub\nMacro_Command m()\nEnd Macro_Command\n"),
              (std::vector<int>{3, 3}));
    EXPECT_EQ(errors((main + "r = TWICE(4)\nnote()\nEnd Macro_Command\n").c_str()), (std::vector<int>{}));
    // As written: a call missing its parentheses; in another case: an undeclared variable.
    EXPECT_EQ(errors((main + "Note = 1\nEnd Macro_Command\n").c_str()), (std::vector<int>{37, 1}));
    EXPECT_EQ(errors((main + "note = 1\nEnd Macro_Command\n").c_str()), (std::vector<int>{37}));
    // int g comes before the Subs so that it is the global at offset 0; the call in lower case
    // must reach Twice and give 21 + 21.
    const auto called = CompileMacro(("int g\n" + subs + "Macro_Command m()\ng = twice(21)\nEnd Macro_Command\n").c_str());
    ASSERT_TRUE(called.errors.empty());
    EXPECT_EQ(GlobalInt(RunMacro(called), 0), 42);

    CMacroCompiler compiler;
    compiler.SetSource(CString((subs + "Macro_Command m()\nEnd Macro_Command\n").c_str()));
    // The source is set once and compiled twice. Procedures kept from the first pass would make
    // Twice and Note duplicates in the second.
    for (int pass = 0; pass < 2; ++pass) {
        compiler.Compile();
        EXPECT_TRUE(compiler.HasNoErrors()) << "pass " << pass;
    }
}

TEST(MacroStatements, InitialisersOfGlobals) {
    // A bool initialised with 1 is converted first; an array list stores each
    // element through the index slot; int constants of float elements are converted.
    auto m = CompileMacro("bool b = 1\nint x[3] = {1, 2, 3}\nfloat y[2] = {1, 2}\nMacro_Command m()\nEnd Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    EXPECT_EQ(m.code[0].opcode, kOpConvert);
    EXPECT_EQ(m.code[0].dest.type, kTypeBool);
    EXPECT_EQ(m.code[1].opcode, kOpAssign);
    // After the two instructions for b, each element takes a pair: load the index slot, then
    // store. For k = 2 these are code[6] and code[7].
    for (int k = 0; k < 3; ++k) {
        const MacroInstruction& load = m.code[size_t(2 + 2 * k)];
        const MacroInstruction& store = m.code[size_t(3 + 2 * k)];
        EXPECT_EQ(load.op1.mode, kModeTemp);
        EXPECT_EQ(load.op1.value, kSlotIndex);
        EXPECT_EQ(store.op1.mode, 0x40 | (kTypeInt << 3) | kModeGlobal);
        // The base offset stays 2 for all three elements; the index slot alone selects the
        // element.
        EXPECT_EQ(store.op1.value, 2);
    }
    const auto g = RunMacro(m);
    EXPECT_EQ(g[0], 1);
    EXPECT_EQ(GlobalInt(g, 2), 1);
    EXPECT_EQ(GlobalInt(g, 6), 2);
    EXPECT_EQ(GlobalInt(g, 10), 3);
    EXPECT_EQ(GlobalFloat(g, 14), 1.0f);
    EXPECT_EQ(GlobalFloat(g, 18), 2.0f);  // 2.0, not the int's bytes
}

TEST(MacroStatements, SignedConstantsOfInitialisersAndCasesKeepTheirDigits) {
    // The source kept as fuzz/macro/regressions/wrong-signed-constants.
    const auto m = CompileMacro(
        "int c = -3\nfloat f = -1.5\nint a[2] = {-1, -20}\nint b = +7\nint hit\n"
        "Macro_Command main()\nSelect Case c\nCase -3\nhit = 1\nBreak\nCase 33\nhit = 2\nEnd Select\n"
        "End Macro_Command\n");
    // Comparing with an empty list, instead of testing for emptiness, prints the codes when the
    // compile fails.
    ASSERT_EQ(m.errors, std::vector<int>{});
    const auto g = RunMacro(m);
    EXPECT_EQ(GlobalInt(g, 0), -3);
    EXPECT_EQ(GlobalFloat(g, 4), -1.5f);
    EXPECT_EQ(GlobalInt(g, 8), -1);
    EXPECT_EQ(GlobalInt(g, 12), -20);
    EXPECT_EQ(GlobalInt(g, 16), 7);
    EXPECT_EQ(GlobalInt(g, 20), 1) << "Case -3 matches -3";
}

TEST(MacroStatements, FloatLoopsAndContinueInForEnd) {
    // The loop bounds are int constants against a float variable in two of the loops, and Next is
    // used both with and without the variable's name.
    const auto m = CompileMacro(
        "int ups, downs, kept\nfloat sum\n"
        "Macro_Command main()\nfloat f\nint i\n"
        "For f = 0.5 To 3\nups = ups + 1\nsum = sum + f\nNext\n"
        "For f = 2 Down 0\ndowns = downs + 1\nNext f\n"
        "For i = 1 To 5\nIf i == 2 Then\nContinue\nEnd If\nkept = kept + i\nNext\n"
        "End Macro_Command\n");
    ASSERT_EQ(m.errors, std::vector<int>{});
    const auto g = RunMacro(m);
    // The variable takes 0.5, 1.5 and 2.5, and 3.5 is past the limit. Counting down from 2 gives
    // 2, 1 and 0, since the limit itself is included.
    EXPECT_EQ(GlobalInt(g, 0), 3);
    EXPECT_EQ(GlobalInt(g, 4), 3);
    EXPECT_EQ(GlobalInt(g, 8), 1 + 3 + 4 + 5);  // Continue still steps the variable
    // These halves are exact in binary, so comparing floats for equality is sound.
    EXPECT_EQ(GlobalFloat(g, 12), 0.5f + 1.5f + 2.5f);
}

TEST(MacroStatements, ControlFlowRuns) {
    // One macro runs several constructs, each adding to its own global, so a wrong jump shows up
    // in the matching check. The amounts differ per branch, which lets the total tell which
    // branches ran. The second If in While 1 stops the loop at 11 should the first Break not work,
    // so the test fails instead of hanging.
    const auto m = CompileMacro(
        "int sel, fall, dn, brk, chain, cont\n"
        "Macro_Command main()\n"
        "int i, k\n"
        "Select Case 1\n"
        "Case 1\n"
        "fall = fall + 1\n"
        "Case 2\n"
        "fall = fall + 10\n"
        "Break\n"
        "Case 3\n"
        "fall = fall + 100\n"
        "End Select\n"
        "Select Case 7\n"
        "Case 1\n"
        "sel = 1\n"
        "End Select\n"
        "sel = sel + 5\n"
        "For i = 10 Down 1 Step 2\n"
        "dn = dn + i\n"
        "Next i\n"
        "k = 0\n"
        "While 1\n"
        "k = k + 1\n"
        "If k == 3 Then\n"
        "Break\n"
        "End If\n"
        "If k > 10 Then\n"
        "Break\n"
        "End If\n"
        "Wend\n"
        "brk = k\n"
        "For i = 1 To 3\n"
        "If i == 1 Then\n"
        "chain = chain + 1\n"
        "Else If i == 2 Then\n"
        "chain = chain + 20\n"
        "Else\n"
        "chain = chain + 300\n"
        "End If\n"
        "Next\n"
        "i = 0\n"
        "While i < 5\n"
        "i = i + 1\n"
        "If i == 2 Then\n"
        "Continue\n"
        "End If\n"
        "cont = cont + i\n"
        "Wend\n"
        "End Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    const auto g = RunMacro(m);
    EXPECT_EQ(GlobalInt(g, 4), 11);   // case 1 falls into case 2, whose Break ends it
    EXPECT_EQ(GlobalInt(g, 0), 5);    // no case matched: continues after End Select
    // Stepping down by 2 from 10, the loop runs for 2 but not for 0, which is below the limit of
    // 1.
    EXPECT_EQ(GlobalInt(g, 8), 10 + 8 + 6 + 4 + 2);
    EXPECT_EQ(GlobalInt(g, 12), 3);
    // Each branch of the chain runs exactly once: 1 for i = 1, 20 for i = 2 and 300 for i = 3.
    EXPECT_EQ(GlobalInt(g, 16), 321);
    // i is raised before Continue, so the jump back to the condition still makes progress and only
    // 2 is left out.
    EXPECT_EQ(GlobalInt(g, 20), 1 + 3 + 4 + 5);
}

// The end of the If coincides with the start of Case 2. As a is 1, Case 2 would not match on its
// own, so r reaches 1 + 10 = 11 only if control enters its body without going through the
// comparison.
TEST(MacroStatements, IfAtTheEndOfACaseFallsIntoTheNextBody) {
    const auto m = CompileMacro(
        "int r\nMacro_Command main()\nint a\na = 1\n"
        "Select Case a\nCase 1\nIf a == 1 Then\nr = r + 1\nEnd If\nCase 2\nr = r + 10\nBreak\nEnd Select\n"
        "End Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    EXPECT_EQ(GlobalInt(RunMacro(m), 0), 11);
}

// add is called from main and from inside wrap, whose pad array puts the inner call at a different
// stack depth. Arguments, the local t and the return address must therefore belong to each call;
// the third call checks that the nested one left nothing disturbed.
TEST(MacroStatements, SubCalledFromTwoPlacesServesEachCaller) {
    const auto m = CompileMacro(
        "int r1, r2, r3\n"
        "Sub int add(int x, int y)\n"
        "int t\n"
        "t = x + y\n"
        "Return t\n"
        "End Sub\n"
        "Sub int wrap(int z)\n"
        "int pad[10]\n"
        "Return add(z, 100)\n"
        "End Sub\n"
        "Macro_Command main()\n"
        "r1 = add(1, 2)\n"
        "r2 = wrap(5)\n"
        "r3 = add(10, 20)\n"
        "End Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    const auto g = RunMacro(m);
    EXPECT_EQ(GlobalInt(g, 0), 3);
    // add(5, 100), handed back through two returns.
    EXPECT_EQ(GlobalInt(g, 4), 105);
    EXPECT_EQ(GlobalInt(g, 8), 30);
}

// The loop variable is x[1], but the body writes x[2] through another index. Next must load j
// again before stepping, or it would step the element last used. total, at offset 12 after the
// three ints of x, adds up x[1] on each pass.
TEST(MacroStatements, ForOverAnElementKeepsItsIndex) {
    const auto m = CompileMacro(
        "int x[3], total\nMacro_Command main()\nint j, k\nj = 1\n"
        "For x[j] = 1 To 4\nk = 2\nx[k] = 7\ntotal = total + x[j]\nNext\n"
        "End Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    EXPECT_EQ(GlobalInt(RunMacro(m), 12), 1 + 2 + 3 + 4);
}

}  // namespace
