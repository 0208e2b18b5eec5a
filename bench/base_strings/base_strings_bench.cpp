// CString building as the compiler and the property texts do it: many small
// appends and formatted numbers.
#include "platform/base/cstring.h"

#include <benchmark/benchmark.h>

namespace {

void AppendChars(benchmark::State& state)
{
    for (auto _ : state) {
        CString s;
        // The letters run from a to z and start over at the 27th character.
        for (int i = 0; i < state.range(0); ++i)
            s += char('a' + i % 26);
        // Using the length keeps the compiler from dropping the string as unused.
        benchmark::DoNotOptimize(s.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendChars)->Arg(64)->Arg(4096);

// Each step appends a decimal and a hexadecimal number of at least four digits: 10 adds
// "10,000A;".
void AppendFormat(benchmark::State& state)
{
    for (auto _ : state) {
        CString s;
        for (int i = 0; i < state.range(0); ++i)
            s.AppendFormat("%d,%04X;", i, i);
        benchmark::DoNotOptimize(s.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendFormat)->Arg(64)->Arg(4096);

void FormatLarge(benchmark::State& state)
{
    // Built before the loop, so only the formatting is timed.
    const CString text('x', int(state.range(0)));
    for (auto _ : state) {
        CString s;
        s.Format("[%s]", static_cast<LPCTSTR>(text));
        benchmark::DoNotOptimize(s.GetLength());
    }
    // Counts the text alone, without the two brackets.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(FormatLarge)->Arg(100)->Arg(100000);

}  // namespace
