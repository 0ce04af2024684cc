// The implicit tracers against the cost of their formula evaluations: the circle, the
// lemniscate and a function with many components in the plane, the sphere cut by a plane and
// two crossing cylinders in space. Each row reports the evaluations and samples of one trace,
// the evaluator's time per call on the same formulas at points spread over the domain (eval_ns:
// the latency of calls that wait for each other, as the tracer's do; eval_tp_ns: independent
// calls), and the ratio of the trace time to evaluations x eval_ns (1 when tracing costs nothing
// beside the evaluations).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "curves/implicit.h"
#include "formula/fast.h"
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

// Nanoseconds per call of one formula at the points of a 64 x 64 lattice of the square
// [lower, upper]^2 (z = the middle of the range for a space formula): the fastest of seven
// rounds, as the machine's other work only adds time. With `chained`, each call's point waits
// for the result of the call before (x + 1e-30 r, the same point in extended precision for the
// bounded formulas here), as a tracer's Newton steps wait for theirs: the latency of a call.
// Without, the calls are independent and the processor overlaps them: the throughput.
double evaluatorNanoseconds(const CompiledFormula& f, Extended lower, Extended upper, bool space,
                            bool chained) {
    constexpr int kSide = 64, kPoints = kSide * kSide, kCalls = 100000;
    std::vector<Extended> xs(kPoints), ys(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        xs[i] = lower + (upper - lower) * (i / kSide + 0.5L) / kSide;
        ys[i] = lower + (upper - lower) * (i % kSide + 0.5L) / kSide;
    }
    const Extended z = (lower + upper) / 2 + 0.01L;
    const Extended link = chained ? 1e-30L : 0;
    double best = 1e300;
    for (int round = 0; round < 7; ++round) {
        Extended r = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < kCalls; ++n) {
            const int i = n & (kPoints - 1);
            const Extended x = xs[i] + link * r;
            r = space ? evaluateXYZ(f, x, ys[i], z) : evaluateXY(f, x, ys[i]);
            benchmark::DoNotOptimize(r);
        }
        const auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count());
    }
    return best / kCalls;
}

// Latency and throughput per call of the formulas of a trace, each evaluated equally often.
struct CallTimes {
    double latency = 0, throughput = 0;
};
CallTimes callTimes(const std::vector<const CompiledFormula*>& formulas, Extended lower,
                    Extended upper, bool space) {
    CallTimes t;
    for (const CompiledFormula* f : formulas) {
        t.latency += evaluatorNanoseconds(*f, lower, upper, space, true) / formulas.size();
        t.throughput += evaluatorNanoseconds(*f, lower, upper, space, false) / formulas.size();
    }
    return t;
}

void report(benchmark::State& state, int samples, CallTimes calls) {
    const double evaluations = static_cast<double>(AppState.implicitEvaluations);
    const double nsPerCall = calls.latency;
    state.counters["samples"] = samples;
    state.counters["evaluations"] = evaluations;
    state.counters["eval_ns"] = nsPerCall;
    state.counters["eval_tp_ns"] = calls.throughput;
    // Trace time over evaluations x latency per call.
    state.counters["ratio"] =
        benchmark::Counter(evaluations * nsPerCall * 1e-9 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// f(x, y) = 0 in the square [lower, upper]^2.
void BM_TracePlane(benchmark::State& state, const char* text, Extended lower, Extended upper) {
    prepare();
    const CompiledFormula f = compiled(text, "xy");
    const CallTimes ns = callTimes({&f}, lower, upper, false);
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
    const CallTimes ns = callTimes({&f, &g}, lower, upper, true);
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
