// The implicit tracers against the cost of their formula evaluations: the circle, the
// lemniscate and a function with many components in the plane, the sphere cut by a plane and
// two crossing cylinders in space. Each row reports the evaluations and samples of one trace,
// the evaluator's time per call on the same formulas at points spread over the domain, and the
// ratio of the trace time to evaluations x that time (1 when tracing costs nothing beside the
// evaluations).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "curves/implicit.h"
#include "formula/formula.h"
#include "generator_support.h"
#include "state/state.h"
#include "store/store.h"

namespace {

// The generators' state, and the drawing area of the 504 x 591 frame, whose pixel size sets
// the tracers' steps.
void prepare() {
    prepareGenerators();
    AppState.drawRect = {0, 0, 504, 591};
}

// A formula compiled and checked as the entry dialogs do (the check marks constant powers).
CompiledFormula compiled(std::string_view text, std::string_view letters) {
    CompiledFormula f = compiledOrAbort(text);
    if (!checkVariables(f, letters)) std::abort();
    return f;
}

// Nanoseconds per call of the formulas, taken in turn, at the points of a 64^d lattice of the
// cube [lower, upper]^d (d = 2 without z).
double evaluatorNanoseconds(const std::vector<const CompiledFormula*>& f, Extended lower,
                            Extended upper, bool space) {
    constexpr int kSide = 64;
    std::vector<Vec3> points;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
            for (int k = 0; k < (space ? kSide : 1); ++k)
                points.push_back({lower + (upper - lower) * (i + 0.5L) / kSide,
                                  lower + (upper - lower) * (j + 0.5L) / kSide,
                                  space ? lower + (upper - lower) * (k + 0.5L) / kSide : 0});
    const int calls = 400000;
    Extended sum = 0;
    std::size_t p = 0, which = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < calls; ++n) {
        const Vec3& q = points[p];
        sum += space ? evaluateXYZ(*f[which], q.x, q.y, q.z) : evaluateXY(*f[which], q.x, q.y);
        if (++p == points.size()) p = 0;
        if (++which == f.size()) which = 0;
    }
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(sum);
    return std::chrono::duration<double, std::nano>(end - start).count() / calls;
}

void report(benchmark::State& state, int samples, double nsPerCall) {
    const double evaluations = static_cast<double>(implicitEvaluationCount());
    state.counters["samples"] = samples;
    state.counters["evaluations"] = evaluations;
    state.counters["eval_ns"] = nsPerCall;
    // Trace time over evaluations x time per call.
    state.counters["ratio"] =
        benchmark::Counter(evaluations * nsPerCall * 1e-9 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// f(x, y) = 0 in the square [lower, upper]^2.
void BM_TracePlane(benchmark::State& state, const char* text, Extended lower, Extended upper) {
    prepare();
    const CompiledFormula f = compiled(text, "xy");
    const double ns = evaluatorNanoseconds({&f}, lower, upper, false);
    for (auto _ : state) {
        traceImplicitPlane(f, lower, upper, lower, upper);
        benchmark::DoNotOptimize(planeSampleAt(SampleStore.planeCount));
    }
    report(state, SampleStore.planeCount, ns);
}
BENCHMARK_CAPTURE(BM_TracePlane, circle, "x^2+y^2-1", -2.0L, 2.0L)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TracePlane, lemniscate, "(x^2+y^2)^2-2*(x^2-y^2)", -2.0L, 2.0L)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TracePlane, sines, "sin(3*x)*sin(3*y)-0.1", -3.0L, 3.0L)
    ->Unit(benchmark::kMillisecond);

// f = g = 0 in the cube [lower, upper]^3.
void BM_TraceSpace(benchmark::State& state, const char* fText, const char* gText, Extended lower,
                   Extended upper) {
    prepare();
    const CompiledFormula f = compiled(fText, "xyz"), g = compiled(gText, "xyz");
    const double ns = evaluatorNanoseconds({&f, &g}, lower, upper, true);
    for (auto _ : state) {
        traceImplicitSpace(f, g, lower, upper, lower, upper, lower, upper);
        benchmark::DoNotOptimize(spaceSampleAt(SampleStore.spaceCount));
    }
    report(state, SampleStore.spaceCount, ns);
}
BENCHMARK_CAPTURE(BM_TraceSpace, sphere_plane, "x^2+y^2+z^2-1", "z", -2.0L, 2.0L)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TraceSpace, cylinders, "x^2+y^2-1", "x^2+z^2-1", -2.0L, 2.0L)
    ->Unit(benchmark::kMillisecond);

} // namespace
