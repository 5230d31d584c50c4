// SPDX-License-Identifier: MIT
// One handling of a change of the entry text, on an in-memory list and memo: a hit on the first
// record, a hit on the last, and a miss, which compares the text with all 693 codes. Besides the
// time it reports the heap allocations one handling makes.
#include "lookup/lookup.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long long> g_allocations{0};

class BenchList : public korvena::ReportList
{
public:
    void replaceText(std::string_view) override { benchmark::ClobberMemory(); }
    void appendLine(std::string_view line) override { benchmark::DoNotOptimize(line.data()); }
};

class BenchMemo : public korvena::StagingMemo
{
public:
    void setText(std::string_view text) override { m_text.assign(text); }
    std::string text() const override { return m_text; }

private:
    std::string m_text;
};

void handling(benchmark::State &state, std::string entry)
{
    BenchList list;
    BenchMemo memo;
    const long long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(entry.data());
        korvena::HandleEntryChange(entry, list, memo);
    }
    state.counters["allocs/handling"] = benchmark::Counter(
        static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(handling, hitFirst100, std::string("100"));
BENCHMARK_CAPTURE(handling, hitLast1521, std::string("1521"));
BENCHMARK_CAPTURE(handling, miss1020, std::string("1020"));

} // namespace

// Every heap allocation of the process is counted. GCC takes the free() in a replaced operator
// delete for a mismatch with new; here the pairing is ours and right.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void *operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

BENCHMARK_MAIN();
