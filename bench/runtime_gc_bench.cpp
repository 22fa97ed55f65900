// Collector costs: a full cycle over a heap shaped like the game's (one 5,000,000-float array,
// a few thousand small objects), an incremental step, and small-object allocation.
#include <benchmark/benchmark.h>

#include "runtime/runtime.h"

namespace {

struct Leaf : Object {
    Leaf* next = nullptr;
    void mark() override {
        Object::mark();
        gc_mark(next);
    }
};

struct Heap : Object {
    Array<float> big;
    Array<Leaf*> leaves;
    void mark() override {
        Object::mark();
        gc_mark(big);
        gc_mark(leaves);
    }
};

constexpr int BIG_FLOATS = 5000000;
constexpr int LEAVES = 4000;

Heap* g_heap = nullptr;

void BuildHeap() {
    static bool built = [] {
        gc_add_root(g_heap);
        gc_assign(g_heap, new Heap());
        gc_assign(g_heap->big, Array<float>(BIG_FLOATS));
        gc_assign(g_heap->leaves, Array<Leaf*>(LEAVES));
        for (int i = 0; i < LEAVES; ++i) gc_assign(g_heap->leaves[i], new Leaf());
        return true;
    }();
    (void)built;
}

void FullCycle(benchmark::State& state) {
    BuildHeap();
    gc_set_stress(false);
    for (auto _ : state) {
        gc_ext_malloced(GC_CYCLE_BYTES + 1);
        gc_collect_step(nullptr);
    }
    state.counters["live_bytes"] = gc_alloced_bytes;
}
BENCHMARK(FullCycle);

// One update's worth of small garbage followed by the collector step the host runs.
void UpdateStep(benchmark::State& state) {
    BuildHeap();
    gc_set_stress(false);
    for (auto _ : state) {
        for (int i = 0; i < 20; ++i) benchmark::DoNotOptimize(new Leaf());
        gc_collect_step(nullptr);
    }
}
BENCHMARK(UpdateStep);

}  // namespace

BENCHMARK_MAIN();
