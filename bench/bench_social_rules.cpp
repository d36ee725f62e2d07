// The 2026 contributions of one income, every line with its label and rate text: they must stay
// well under 0,1 ms, the screen and the amounts refresh run them at every change.
#include <benchmark/benchmark.h>

#include "inputs/SocialRules2026.h"

namespace {

void BM_SocialRules2026(benchmark::State& state) {
    const SocialRules2026 rules;
    double income = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ComputeSocialRules2026(rules, income));
        income = income < 250000 ? income + 997 : 0;  // every bracket in turn
    }
}
BENCHMARK(BM_SocialRules2026)->Unit(benchmark::kMicrosecond);

}  // namespace
