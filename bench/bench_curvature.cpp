// The intrinsic generators against the cost of their formula evaluations: the unit circle and
// the clothoid from Cur(t), one turn of the helix and a curve of growing curvature and torsion
// from Cur(t), Tor(t). Each case reports its samples, accepted steps, attempted steps and
// formula evaluations, the evaluator's own time per call on the same formulas (measured before
// the run), and the ratio of the time per curve to evaluations x time per call: the share of
// the time that the integrator itself adds around the evaluations.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "curves/curvature.h"
#include "curves/planestep.h"
#include "formula/fast.h"
#include "generator_support.h"
#include "state/state.h"
#include "store/store.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per call of the formulas taken in turn (each with its weight in the generator's mix)
// at arc lengths spread over 0..t1.
double evaluatorTimePerCall(const std::vector<const CompiledFormula*>& mix, Extended t1) {
    constexpr int kValues = 1024, kRounds = 400;
    std::vector<Extended> t(kValues);
    std::vector<const CompiledFormula*> f(kValues);
    for (int i = 0; i < kValues; ++i) {
        t[i] = t1 * i / kValues;
        f[i] = mix[i % mix.size()];
    }
    // The fastest of five runs: the first ones warm the caches and the clock up.
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        Extended sink = 0;
        const auto start = Clock::now();
        for (int r = 0; r < kRounds; ++r)
            for (int i = 0; i < kValues; ++i)
                sink += evaluateT(*f[i], t[i]);
        const std::chrono::duration<double> elapsed = Clock::now() - start;
        benchmark::DoNotOptimize(sink);
        best = std::min(best, elapsed.count());
    }
    return best / (static_cast<double>(kRounds) * kValues);
}

// Runs `generate` in the benchmark loop and reports its counters; `evaluations` gives the
// formula evaluations of the last run from its sample count.
template <class Generate, class Evaluations>
void runCase(benchmark::State& state, double perCall, Generate&& generate,
             Evaluations&& evaluations) {
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        generate();
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double evals = evaluations();
    const double perCurve = seconds / static_cast<double>(state.iterations());
    state.counters["steps"] = static_cast<double>(AppState.integrationCounts.steps);
    state.counters["attempts"] = static_cast<double>(AppState.integrationCounts.attempts);
    state.counters["evaluations"] = evals;
    state.counters["ns_per_eval_call"] = perCall * 1e9;
    state.counters["ratio"] = perCurve / (evals * perCall);
}

// The plane curve from Cur(t) on 0 < t < t1: three evaluations per attempt, one per sample.
void BM_PlaneCurvature(benchmark::State& state, const char* text, Extended t1) {
    prepareGenerators();
    const CompiledFormula cur = compiledOrAbort(text);
    const double perCall = evaluatorTimePerCall({&cur}, t1);
    runCase(
        state, perCall, [&] { integratePlaneCurvature(cur, t1); },
        [] { return 3.0 * AppState.integrationCounts.attempts + SampleStore.planeCount + 1; });
    state.counters["samples"] = SampleStore.planeCount + 1;
}
BENCHMARK_CAPTURE(BM_PlaneCurvature, circle, "1", 6.3L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PlaneCurvature, clothoid, "t", 3.0L)->Unit(benchmark::kMicrosecond);

// The space curve from Cur(t), Tor(t) on 0 < t < t1: per attempt three stages of Cur twice and
// Tor once; per sample one Tor; Cur(0) and Tor(0) for the first sample.
void BM_CurvatureTorsion(benchmark::State& state, const char* curText, const char* torText,
                         Extended t1) {
    prepareGenerators();
    const CompiledFormula cur = compiledOrAbort(curText), tor = compiledOrAbort(torText);
    const double perCall = evaluatorTimePerCall({&cur, &cur, &tor}, t1);
    runCase(
        state, perCall, [&] { integrateCurvatureTorsion(cur, tor, t1); },
        [] { return 9.0 * AppState.integrationCounts.attempts + SampleStore.spaceCount + 2; });
    state.counters["samples"] = SampleStore.spaceCount + 1;
}
BENCHMARK_CAPTURE(BM_CurvatureTorsion, helix, "0.5", "0.5", 8.886L)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CurvatureTorsion, growing, "1+t^2", "t", 5.0L)->Unit(benchmark::kMicrosecond);

} // namespace
