// Parametric sampling against the cost of its formula evaluations: a plane spiral that fills
// the store (3001 samples), the unit circle (201 samples) and a space helix, next to the time
// of one evaluation of the same formulas. Every sample costs six evaluations (plane) or twelve
// (space), so the evaluation count is 6 or 12 times the sample count; the counters report it
// together with the sampling time per evaluation, to compare with BM_EvaluateFormula.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "curves/parametric.h"
#include "formula/fast.h"
#include "generator_support.h"
#include "state/state.h"
#include "store/store.h"

namespace {

void reportEvaluations(benchmark::State& state, int samples, int perSample) {
    const double evaluations = static_cast<double>(samples) * perSample;
    state.counters["samples"] = samples;
    state.counters["evaluations"] = evaluations;
    // Sampling time per evaluation: compare with BM_EvaluateFormula of the same case.
    state.counters["time_per_eval"] =
        benchmark::Counter(evaluations * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One evaluation of the formulas of a sampling case (through the generators' entry), taken in
// turn, at parameters spread over 0 < t < t1: the time per call to set against the sampling
// time per evaluation.
void BM_EvaluateFormula(benchmark::State& state, std::vector<const char*> texts, Extended t1) {
    prepareGenerators();
    std::vector<CompiledFormula> f;
    for (const char* text : texts)
        f.push_back(compiledOrAbort(text));
    constexpr int kValues = 4096;
    std::vector<Extended> t(kValues);
    for (int i = 0; i < kValues; ++i)
        t[i] = t1 * i / kValues;
    int i = 0;
    std::size_t which = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluateT(f[which], t[i]));
        i = (i + 1) & (kValues - 1);
        which = which + 1 == f.size() ? 0 : which + 1;
    }
}
BENCHMARK_CAPTURE(BM_EvaluateFormula, spiral, {"t*cos(t)", "t*sin(t)"}, 150.0L);
BENCHMARK_CAPTURE(BM_EvaluateFormula, circle, {"cos(t)", "sin(t)"}, 6.3L);
BENCHMARK_CAPTURE(BM_EvaluateFormula, helix, {"2*cos(t)", "2*sin(t)", "t"}, 100.0L);

// The plane sampler on x = t cos t, y = t sin t, 0 < t < 200 (the store fills up at 3001
// samples), or on the unit circle, 0 < t < 6.3 (201 samples).
void BM_SamplePlane(benchmark::State& state, const char* x, const char* y, Extended t1) {
    prepareGenerators();
    const CompiledFormula fx = compiledOrAbort(x), fy = compiledOrAbort(y);
    for (auto _ : state) {
        sampleParametricPlane(fx, fy, 0, t1);
        benchmark::DoNotOptimize(planeSampleAt(SampleStore.planeCount));
    }
    reportEvaluations(state, SampleStore.planeCount + 1, 6);
}
BENCHMARK_CAPTURE(BM_SamplePlane, spiral, "t*cos(t)", "t*sin(t)", 200.0L);
BENCHMARK_CAPTURE(BM_SamplePlane, circle, "cos(t)", "sin(t)", 6.3L);

// The space sampler on the helix (2 cos t, 2 sin t, t), 0 < t < 100.
void BM_SampleSpaceHelix(benchmark::State& state) {
    prepareGenerators();
    const CompiledFormula fx = compiledOrAbort("2*cos(t)"), fy = compiledOrAbort("2*sin(t)"),
                          fz = compiledOrAbort("t");
    for (auto _ : state) {
        sampleParametricSpace(fx, fy, fz, 0, 100);
        benchmark::DoNotOptimize(spaceSampleAt(SampleStore.spaceCount));
    }
    reportEvaluations(state, SampleStore.spaceCount + 1, 12);
}
BENCHMARK(BM_SampleSpaceHelix);

} // namespace
