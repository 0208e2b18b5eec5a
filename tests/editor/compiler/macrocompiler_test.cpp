// The compiler frame, linking and the worked example.
#include <gtest/gtest.h>

#include "editor/compiler/macrocompiler.h"
#include "editor/compiler/macroerrors.h"
#include "editor/compiler/macrorecord.h"
#include "macrotestsupport.h"
#include "platform/test/costgrowth.h"
#include "tests/support/longinputs.h"

using namespace hmi::macro;
using macrotest::CompileMacro;

namespace {

// Encodes the instructions one after another at their fixed size, so that a whole program can be
// compared byte by byte.
std::vector<BYTE> Bytes(const std::vector<MacroInstruction>& code) {
    std::vector<BYTE> out(code.size() * kInstructionSize);
    for (size_t i = 0; i < code.size(); ++i) EncodeInstruction(code[i], out.data() + i * kInstructionSize);
    return out;
}

// Collects the message lines the compiler sends to an attached window, so that a test can compare
// their wording.
struct Sink : MacroMessageSink {
    std::vector<CString> lines;
    void AddLine(const CString& line) override { lines.push_back(line); }
};

}  // namespace

TEST(MacroCompiler, WorkedExampleCompilesToItsInstructionsAndPool) {
    const auto m = CompileMacro(
        "int a = 5\r\n"
        "Macro_Command main()\r\n"
        "a = a + 1\r\n"
        "End Macro_Command\r\n");
    ASSERT_TRUE(m.errors.empty());
    // The entry counts from the start of the procedure code, before the initialisers are put in
    // front of it. The linked jump goes to 2, past the initialiser and the jump itself.
    EXPECT_EQ(m.entry, 0);
    EXPECT_EQ(m.globalSize, 4);
    // Constants are four bytes each with the low byte first: 5 at offset 0 and 1 at offset 4.
    EXPECT_EQ(m.pool, (std::vector<BYTE>{5, 0, 0, 0, 1, 0, 0, 0}));
    // Each row is one 16-byte instruction, the opcode and then three operands that begin with
    // their value. In the addition, 4, 0, 1, 4 is the constant at pool offset 4, which is 1.
    const std::vector<BYTE> expected = {
        2, 0, 0, 0, /**/ 0, 0, 3, 4, /**/ 0, 0, 1, 4, /**/ 1, 0, 4, 4,   // global a <- constant 5
        25, 0, 0, 0, /**/ 2, 0, 1, 4, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0,  // jump to the entry
        1, 0, 0, 0, /**/ 8, 0, 1, 4, /**/ 0, 0, 0, 0, /**/ 2, 0, 4, 4,   // enter frame of 8
        4, 0, 0, 0, /**/ 0, 0, 3, 4, /**/ 4, 0, 1, 4, /**/ 1, 0, 4, 4,   // a + 1
        2, 0, 0, 0, /**/ 0, 0, 3, 4, /**/ 1, 0, 4, 4, /**/ 2, 0, 4, 4,   // a <- slot 1
        0, 0, 0, 0, /**/ 4, 0, 2, 4, /**/ 0, 0, 0, 0, /**/ 1, 0, 4, 4,   // leave frame
        31, 0, 0, 0, /**/ 0, 0, 2, 4, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0,  // end
    };
    EXPECT_EQ(Bytes(m.code), expected);
    EXPECT_EQ(macrotest::GlobalInt(macrotest::RunMacro(m), 0), 6);
}

TEST(MacroCompiler, MacroWithoutGlobalsStartsAtItsEntryAndEndsWithLeaveAndEnd) {
    const auto m = CompileMacro("Macro_Command main()\nint x\nx = 2\nEnd Macro_Command\n");
    ASSERT_TRUE(m.errors.empty());
    EXPECT_EQ(m.entry, 0);
    // With no globals to set there is no initialiser and no jump over it, so the frame instruction
    // comes first.
    EXPECT_EQ(m.code.front().opcode, kOpEnterFrame);
    // The frame is the 8-byte header plus 4 bytes for the int.
    EXPECT_EQ(m.code.front().op1.value, 12);
    ASSERT_GE(m.code.size(), 2u);
    EXPECT_EQ(m.code[m.code.size() - 2].opcode, kOpLeaveFrame);
    EXPECT_EQ(m.code.back().opcode, kOpEnd);
}

// Compiled procedure code is numbered from 0, and linking puts the initialiser and a jump in
// front. Every index into the code must then move by two, including the return address, which is
// kept as a constant in the pool and not in the call.
TEST(MacroCompiler, LinkingMovesCallTargetsAndReturnAddressesBehindTheInitialisers) {
    const char* source =
        "int r = 7\n"
        "Sub int twice(int v)\n"
        "Return v + v\n"
        "End Sub\n"
        "Macro_Command main()\n"
        "r = twice(r)\n"
        "End Macro_Command\n";
    const auto m = CompileMacro(source);
    ASSERT_TRUE(m.errors.empty());
    // Initialiser, jump, then the Sub from index 2.
    ASSERT_EQ(m.code[1].opcode, kOpJump);
    int call = -1;
    for (size_t i = 0; i < m.code.size(); ++i)
        if (m.code[i].opcode == kOpCall) call = int(i);
    ASSERT_GE(call, 0);
    // The Sub is the first procedure, so its index 0 becomes 2.
    EXPECT_EQ(m.code[size_t(call)].op1.value, 2);
    // The return-address store just before the call holds the index after it.
    const MacroInstruction& store = m.code[size_t(call) - 2];
    ASSERT_EQ(store.op2.mode, kModeConstant);
    // The operand is an offset into the pool, read as an unsigned 16-bit value. The constant there
    // must be the index after the call in the linked code; without the shift the Sub would return
    // two instructions too early.
    EXPECT_EQ(hmi::GetLE32(m.pool.data() + WORD(store.op2.value)), DWORD(call + 1));
    EXPECT_EQ(macrotest::GlobalInt(macrotest::RunMacro(m), 0), 14);
}

TEST(MacroCompiler, SourceEntriesAndErrorPositions) {
    CMacroCompiler compiler;
    Sink sink;
    compiler.AttachWindows(&sink);
    compiler.SetSource("Macro_Command main()\r\nint y\r\nx\r\nEnd Macro_Command\r\n");
    compiler.Compile();
    ASSERT_EQ(compiler.GetErrorList().size(), 1u);
    const MacroError& e = compiler.GetErrorList()[0];
    EXPECT_EQ(e.code, kErrUndeclared);
    // The carriage return and the line feed each end an entry, so a line closed by both takes two.
    // The third source line is therefore entry 4, while its source line number, counted from 0, is
    // 2.
    EXPECT_EQ(e.lineIndex, 4);
    EXPECT_EQ(e.sourceLine, 2);
    // The lengths of entries 0 to 4 include their end characters: 21, 1, 6, 1 and 2, together 31.
    EXPECT_EQ(e.charOffset, 21 + 1 + 6 + 1 + 2);
    EXPECT_EQ(e.detail, "x");
    ASSERT_EQ(sink.lines.size(), 1u);
    EXPECT_EQ(sink.lines[0], "(:37) undeclared identifier : x");
    EXPECT_EQ(compiler.GetLineLength(0), 21);
    EXPECT_EQ(compiler.GetLineLength(1), 1);
    // An index past the last entry gives -1, which cannot be mistaken for a length.
    EXPECT_EQ(compiler.GetLineLength(8), -1);
}

// Each error's character offset is the length of the line entries up to and
// including its own, for errors on many lines, after the last line and in a
// second compile of the same source.
TEST(MacroCompiler, ErrorOffsetsCountTheEntriesUpToTheirLine) {
    CMacroCompiler compiler;
    // The line ends are mixed on purpose. "Wend" ends in a line feed alone and takes one entry,
    // the others take two, and the empty line takes entries 7 and 8.
    compiler.SetSource("Macro_Command main()\r\nWend\nint y\r\nx\r\n\r\n  Wend // no loop\r\n");
    // The source is set once and compiled twice, so errors or offsets left over from the first
    // pass would show in the second.
    for (int pass = 0; pass < 2; ++pass) {
        compiler.Compile();
        std::vector<int> lines, offsets, expected;
        for (const MacroError& e : compiler.GetErrorList()) {
            lines.push_back(e.lineIndex);
            offsets.push_back(e.charOffset);
            int sum = 0;
            for (int i = 0; i <= e.lineIndex; ++i) sum += compiler.GetLineLength(i);
            expected.push_back(sum);
        }
        // The first three are the stray Wend, the undeclared x and the second Wend. Entry 10 is
        // the last line feed, where the missing end of the procedure is reported.
        EXPECT_EQ(lines, (std::vector<int>{2, 5, 9, 10})) << "pass " << pass;
        EXPECT_EQ(offsets, expected) << "pass " << pass;
    }
}

// A macro of many procedures, or of an error on every line, compiles in time
// that grows with the source, not faster.
TEST(MacroCompiler, CostGrowsLinearlyWithProceduresAndErrorLines) {
    struct Case {
        const char* what;
        std::string (*input)(int n);
        bool clean;
    } cases[] = {
        {"procedures", hmi::test::ProcedureMacro, true},
        {"an error on every line", hmi::test::ErrorMacro, false},
    };
    for (const Case& c : cases) {
        const auto compile = [&](const std::string& source) {
            CMacroCompiler compiler;
            compiler.SetSource(CString(source.c_str()));
            compiler.Compile();
            // Checked on each run, so that the time measured belongs to the intended path: a clean
            // compile for the first case, a failing one for the second.
            EXPECT_EQ(compiler.HasNoErrors(), c.clean) << c.what;
        };
        EXPECT_TRUE(hmi::test::GrowsLinearly(c.input, compile, 1000)) << c.what;
    }
}

TEST(MacroCompiler, EntryProcedureMustAppearOnceAndEnd) {
    EXPECT_EQ(CompileMacro("").errors, std::vector<int>{kErrEntryCount});
    // An entry procedure without its end line does not count, so this gives the same error as an
    // empty source.
    EXPECT_EQ(CompileMacro("Macro_Command main()").errors, std::vector<int>{kErrEntryCount});
    // The second entry is reported where it stands, and the wrong total once more at the end.
    EXPECT_EQ(CompileMacro("Macro_Command a()\nEnd Macro_Command\nMacro_Command b()\nEnd Macro_Command\n").errors,
              (std::vector<int>{kErrSecondEntry, kErrEntryCount}));
}

TEST(MacroCompiler, FrameBeyond4kIsReportedOnceAtItsEnd) {
    // 8 bytes of frame header + 4089 chars of 2 bytes each... use an array.
    const auto m = CompileMacro("Macro_Command main()\nchar big[2045]\nEnd Macro_Command\n");
    EXPECT_EQ(m.errors, std::vector<int>{kErrFrameSize});
    EXPECT_TRUE(CompileMacro("Macro_Command main()\nchar big[2044]\nEnd Macro_Command\n").errors.empty());
}

TEST(MacroCompiler, GlobalAreaBeyondItsFieldIsAnError) {
    // 16384 ints of four bytes are 65536 bytes, one more than a 16-bit size can hold.
    const auto m = CompileMacro("int big[16384]\nMacro_Command main()\nEnd Macro_Command\n");
    EXPECT_EQ(m.errors, std::vector<int>{kErrSizeOverflow});
}

TEST(MacroCompiler, ResultsAndSymbols) {
    CMacroCompiler compiler;
    compiler.SetSource("float g[3]\nMacro_Command main()\nshort s\nbool f[4]\nEnd Macro_Command\n");
    compiler.Compile();
    ASSERT_TRUE(compiler.HasNoErrors());
    // Results are copied only after a compile without errors and the link step.
    compiler.Link();
    MacroRecord record;
    compiler.CopyResults(record);
    EXPECT_EQ(record.m_globalSize, 12);
    // The header takes 8 bytes, the short 2 and the four bools 2 each.
    EXPECT_EQ(record.m_frameSize, 8 + 2 + 8);
    EXPECT_EQ(record.m_constLength, 0);

    std::vector<MacroSymbol> symbols;
    // The list is built from the source text passed in, with the procedure's locals ahead of the
    // globals.
    compiler.BuildSymbolList("float g[3]\nMacro_Command main()\nshort s\nbool f[4]\nEnd Macro_Command\n", symbols);
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[0].name, "s");
    EXPECT_EQ(symbols[1].name, "f");
    EXPECT_TRUE(symbols[1].array);
    EXPECT_EQ(symbols[1].count, 4);
    EXPECT_EQ(symbols[2].name, "g");
    EXPECT_EQ(symbols[2].type, kTypeFloat);
    EXPECT_EQ(symbols[2].count, 3);
}

TEST(MacroCompiler, ErrorMessages) {
    EXPECT_EQ(MacroErrorLine(1, "12ab"), "(:1) syntax error : 12ab");
    // The place of the detail depends on the message: in front here, behind the colon for code 47
    // even when empty, and left out for code 26. Code 0 has no message and gives an empty string.
    EXPECT_EQ(MacroErrorMessage(33, "f"), "f : undeclared function");
    EXPECT_EQ(MacroErrorMessage(26, "x"), "syntax error");
    EXPECT_EQ(MacroErrorMessage(47, ""), "macro command entry function is not only one : ");
    EXPECT_EQ(MacroErrorMessage(0, "x"), "");
}
