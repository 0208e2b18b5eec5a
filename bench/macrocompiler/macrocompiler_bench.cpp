// Compile time of long macros: a Select of n cases (each case a constant of
// its own, used again by its statement), n global declarations each
// assigned once, n procedures (each looked up as it is defined) and n lines
// that are each an error. All grow linearly with n when constants, names and
// procedures are looked up by hash and each error's character offset is kept
// running. (The sizes stay inside the 64 KB constant pool and global area.)
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "editor/compiler/macrocompiler.h"
#include "platform/base/falsewarnings.h"
#include "tests/support/longinputs.h"

namespace {

std::string CaseMacro(int cases) {
    std::string source = "int hit\r\nMacro_Command main()\r\nint a\r\nSelect Case a\r\n";
    for (int n = 0; n < cases; ++n)
        source += "Case " + std::to_string(n) + "\r\nhit = " + std::to_string(n) + "\r\nBreak\r\n";
    return source + "End Select\r\nEnd Macro_Command\r\n";
}

std::string DeclarationMacro(int names) {
    std::string source;
    for (int n = 0; n < names; ++n) source += "short v" + std::to_string(n) + "\r\n";
    source += "Macro_Command main()\r\n";
    HMI_LITERAL_JOIN(for (int n = 0; n < names; ++n) source += "v" + std::to_string(n) + " = 1\r\n";)
    return source + "End Macro_Command\r\n";
}

using hmi::test::ErrorMacro;
using hmi::test::ProcedureMacro;

// FNV-1a over the linked instructions and the constant pool, so that a
// change of the compiler's output shows beside its speed.
double Digest(const std::vector<hmi::macro::MacroInstruction>& code, const std::vector<BYTE>& pool) {
    std::uint32_t h = 2166136261u;
    auto add = [&h](const BYTE* bytes, size_t n) {
        for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 16777619u;
    };
    for (const hmi::macro::MacroInstruction& in : code) {
        BYTE bytes[hmi::macro::kInstructionSize];
        hmi::macro::EncodeInstruction(in, bytes);
        add(bytes, sizeof bytes);
    }
    add(pool.data(), pool.size());
    return double(h);
}

void Compile(benchmark::State& state, const std::string& source) {
    const CString text(source.c_str());
    size_t instructions = 0;
    double digest = 0;
    for (auto _ : state) {
        CMacroCompiler compiler;
        compiler.SetSource(text);
        compiler.Compile();
        if (!compiler.HasNoErrors()) {
            const MacroError& e = compiler.GetErrorList().front();
            state.SkipWithError(("error " + std::to_string(e.code) + " at line " + std::to_string(e.sourceLine)).c_str());
            return;
        }
        const std::vector<hmi::macro::MacroInstruction> code = compiler.Link();
        instructions = code.size();
        benchmark::DoNotOptimize(instructions);
        state.PauseTiming();
        digest = Digest(code, compiler.PoolBytes());
        state.ResumeTiming();
    }
    state.counters["instructions"] = double(instructions);
    state.counters["digest"] = digest;  // in full with --benchmark_format=json
}

// The errors' count and a digest of their codes, lines and character offsets.
void CompileWithErrors(benchmark::State& state, const std::string& source) {
    const CString text(source.c_str());
    size_t errors = 0;
    std::uint32_t h = 2166136261u;
    for (auto _ : state) {
        CMacroCompiler compiler;
        compiler.SetSource(text);
        compiler.Compile();
        errors = compiler.GetErrorList().size();
        state.PauseTiming();
        h = 2166136261u;
        for (const MacroError& e : compiler.GetErrorList())
            for (int v : {e.code, e.lineIndex, e.charOffset, e.sourceLine}) h = (h ^ std::uint32_t(v)) * 16777619u;
        state.ResumeTiming();
    }
    state.counters["errors"] = double(errors);
    state.counters["digest"] = double(h);
}

void BM_SelectCases(benchmark::State& state) { Compile(state, CaseMacro(int(state.range(0)))); }
void BM_Declarations(benchmark::State& state) { Compile(state, DeclarationMacro(int(state.range(0)))); }
void BM_Procedures(benchmark::State& state) { Compile(state, ProcedureMacro(int(state.range(0)))); }
void BM_ErrorLines(benchmark::State& state) { CompileWithErrors(state, ErrorMacro(int(state.range(0)))); }

}  // namespace

BENCHMARK(BM_SelectCases)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Declarations)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Procedures)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorLines)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
