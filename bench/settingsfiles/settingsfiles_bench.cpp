// The settings files' readers on files of n sections or n keys: a registry
// store file read whole (n sections "[Kn]" of one value, or one section of n
// values) and an INI document losing a section repeated n times, or a key
// repeated n times in a section followed by another of n keys. All grow
// linearly with n when sections and keys are found through an index and
// repeated lines go in one pass.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/inidocument.h"
#include "platform/base/registryfile.h"
#include "tests/support/longinputs.h"

namespace {

using hmi::test::RegistryKeys;
using hmi::test::RegistrySections;
using hmi::test::RepeatedKeys;
using hmi::test::RepeatedSections;

void ReadRegistry(benchmark::State& state, const std::string& text) {
    size_t written = 0;
    for (auto _ : state) {
        const hmi::RegistryFile file(text);
        state.PauseTiming();
        written = file.Text().size();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(text.size());
    state.counters["written_bytes"] = double(written);
}

template <class Change>
void ChangeIni(benchmark::State& state, const std::string& text, Change change) {
    size_t left = 0;
    for (auto _ : state) {
        hmi::IniDocument document(text);
        change(document);
        state.PauseTiming();
        left = document.Text().size();
        state.ResumeTiming();
    }
    state.counters["file_bytes"] = double(text.size());
    state.counters["left_bytes"] = double(left);
}

void BM_RegistrySections(benchmark::State& state) { ReadRegistry(state, RegistrySections(int(state.range(0)))); }
void BM_RegistryKeys(benchmark::State& state) { ReadRegistry(state, RegistryKeys(int(state.range(0)))); }
void BM_IniDeleteRepeatedSection(benchmark::State& state) {
    ChangeIni(state, RepeatedSections(int(state.range(0))), [](hmi::IniDocument& d) { d.DeleteSection("s"); });
}
void BM_IniDeleteRepeatedKey(benchmark::State& state) {
    ChangeIni(state, RepeatedKeys(int(state.range(0))), [](hmi::IniDocument& d) { d.DeleteKey("s", "K"); });
}

}  // namespace

BENCHMARK(BM_RegistrySections)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegistryKeys)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniDeleteRepeatedSection)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IniDeleteRepeatedKey)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
