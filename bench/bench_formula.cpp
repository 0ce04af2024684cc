// One evaluation of a formula, side by side: the generators' entry (evaluateT or evaluateXY:
// extended precision, guarded functions), a batch of points per dispatch, evaluateFormula, a
// walk of the tree, muparser (double) and the same formula written in C++ long double (x*x
// for x^2, sinl, expl, ...).
// Every benchmark cycles through the same 1024 parameter values; BM_FormulaCallFloor times a
// bare call with evaluateFormula's signature. Before timing, the evaluator's result at every
// value is checked against a walk of the tree, bit for bit, and against the native formula.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "formula/fast.h"
#include "formula/internal.h"
#include "formula/jit.h"

namespace {

struct BenchFormula {
    const char* text;   // as the user types it
    const char* muText; // the same for muparser
    bool plane;         // f(x,y) rather than x(t)
    long double (*native)(long double, long double);
};

const BenchFormula kFormulas[] = {
    {"t", "t", false, [](long double t, long double) { return t; }},
    {"2*t+1", "2*t+1", false, [](long double t, long double) { return 2 * t + 1; }},
    {"t*t-3*t+2", "t*t-3*t+2", false, [](long double t, long double) { return t * t - 3 * t + 2; }},
    {"x^2+y^2-1", "x^2+y^2-1", true,
     [](long double x, long double y) { return x * x + y * y - 1; }},
    {"sin(t)*cos(2t)+t^2", "sin(t)*cos(2*t)+t^2", false,
     [](long double t, long double) { return std::sin(t) * std::cos(2 * t) + t * t; }},
    {"exp(-t^2/2)", "exp(-t^2/2)", false,
     [](long double t, long double) { return std::exp(-t * t / 2); }},
    {"sqrt(1+t^2)/(1+t)", "sqrt(1+t^2)/(1+t)", false,
     [](long double t, long double) { return std::sqrt(1 + t * t) / (1 + t); }},
    {"sin(cos(tan(t)))", "sin(cos(tan(t)))", false,
     [](long double t, long double) { return std::sin(std::cos(std::tan(t))); }},
    {"x^3-3*x*y^2-1", "x^3-3*x*y^2-1", true,
     [](long double x, long double y) { return x * x * x - 3 * x * (y * y) - 1; }},
    {"(x^2+y^2)^2-2*(x^2-y^2)", "(x^2+y^2)^2-2*(x^2-y^2)", true,
     [](long double x, long double y) {
         const long double r = x * x + y * y;
         return r * r - 2 * (x * x - y * y);
     }},
    {"sin(t)", "sin(t)", false, [](long double t, long double) { return std::sin(t); }},
    {"cos(t)", "cos(t)", false, [](long double t, long double) { return std::cos(t); }},
    {"tan(t)", "tan(t)", false, [](long double t, long double) { return std::tan(t); }},
    {"cot(t)", "1/tan(t)", false, [](long double t, long double) { return 1 / std::tan(t); }},
    {"t*sin(t)", "t*sin(t)", false, [](long double t, long double) { return t * std::sin(t); }},
    {"sin(3*x)*sin(3*y)-0.1", "sin(3*x)*sin(3*y)-0.1", true,
     [](long double x, long double y) { return std::sin(3 * x) * std::sin(3 * y) - 0.1L; }},
};

constexpr std::size_t kValues = 1024;

// The i-th parameter value, computed as a generator computes its parameters: 1024 values in
// (-2, 2), none of them -1.
inline long double param(std::size_t i) {
    return -2 + (static_cast<long double>(i % kValues) + 0.37L) * (4.0L / kValues);
}

CompiledFormula compiled(const BenchFormula& bf) {
    CompiledFormula f;
    if (compileFormula(bf.text, f).code != 0 || !checkVariables(f, bf.plane ? "xy" : "t")) {
        std::fprintf(stderr, "cannot compile %s\n", bf.text);
        std::abort();
    }
    // The program must give what the tree gives.
    for (std::size_t i = 0; i < kValues; ++i) {
        long double table[26];
        for (int s = 0; s < 26; ++s)
            table[s] = f.slots[s];
        const long double a = param(i), b = param(i + 7);
        table[(bf.plane ? 'x' : 't') - 'a'] = a;
        table['y' - 'a'] = bf.plane ? b : 0;
        table['z' - 'a'] = 0;
        const long double walked = formula::evaluateTree(f.root.get(), table);
        const long double run = bf.plane ? evaluateFormula(f, a, b, 0, 'x', 'y', 'z')
                                         : evaluateFormula(f, a, 0, 0, 't', 'y', 'z');
        const long double entry = bf.plane ? evaluateXY(f, a, b) : evaluateT(f, a);
        if (!(run == walked) || !(entry == walked) ||
            std::fabs(run - bf.native(a, b)) > 1e-12L * std::max(1.0L, std::fabs(run))) {
            std::fprintf(stderr, "%s differs at %g\n", bf.text, static_cast<double>(a));
            std::abort();
        }
    }
    return f;
}

// The generators' entry of the formula's kind.
template <bool Plane> void trazola(benchmark::State& state, const BenchFormula& bf) {
    const CompiledFormula f = compiled(bf);
    std::size_t i = 0;
    for (auto _ : state) {
        long double r;
        if constexpr (Plane)
            r = evaluateXY(f, param(i), param(i + 7));
        else
            r = evaluateT(f, param(i));
        ++i;
        benchmark::DoNotOptimize(r);
    }
}

// A batch evaluation, as a generator that knows its points in advance could run it: each
// step of the program once over all the points, so that its dispatch is paid once per batch,
// with each point's accumulator and stack in memory. Variable k of point i is columns[k][i].
class BatchRunner {
  public:
    static constexpr int kBatch = 64;

    BatchRunner(const CompiledFormula& f, formula::Binding b)
        : f_(f), program_(f.program(b)), stacks_(kBatch * (program_.steps.size() + 1)) {
        if (program_.steps.empty()) std::abort(); // every formula here has a program
        for (int i = 0; i < kBatch; ++i)
            lanes_[i].stack = &stacks_[i * (program_.steps.size() + 1)];
    }

    void run(const long double* const* columns, long double* out) {
        struct PointValues {
            const long double* const* columns;
            int i;
            long double operator[](unsigned k) const { return columns[k][i]; }
        };
        for (auto& lane : lanes_)
            lane.sp = 0;
        const long double* slots = f_.slots.data();
        for (const formula::Step& s : program_.steps)
            formula::dispatchStep(
                s.code, [&]<class K>(K) __attribute__((always_inline)) {
                    for (int i = 0; i < kBatch; ++i)
                        K::template run<formula::Runner::OutOfLine>(s, PointValues{columns, i},
                                                                    slots, lanes_[i]);
                    return formula::StepResult::Done;
                });
        for (int i = 0; i < kBatch; ++i)
            out[i] = lanes_[i].acc;
    }

  private:
    const CompiledFormula& f_;
    const formula::Program& program_;
    std::vector<long double> stacks_; // no program holds more pending values than steps
    formula::Machine lanes_[kBatch]{};
};

// The batch above on the formula's kind, its parameter values computed in the loop as the
// other rows compute theirs; the counter per_point is the time per point, to set beside the
// single-point rows.
template <bool Plane> void batch(benchmark::State& state, const BenchFormula& bf) {
    const CompiledFormula f = compiled(bf);
    constexpr int kBatch = BatchRunner::kBatch;
    BatchRunner runner(f, Plane ? formula::Binding::XY : formula::Binding::T);
    long double a[kBatch], b[kBatch], out[kBatch];
    const long double* columns[2] = {a, b};
    // The batch gives what the generators' entry gives (and so what the tree gives).
    for (std::size_t i = 0; i < kValues; i += kBatch) {
        for (int k = 0; k < kBatch; ++k) {
            a[k] = param(i + k);
            b[k] = param(i + k + 7);
        }
        runner.run(columns, out);
        for (int k = 0; k < kBatch; ++k) {
            const long double single = Plane ? evaluateXY(f, a[k], b[k]) : evaluateT(f, a[k]);
            if (!(out[k] == single)) {
                std::fprintf(stderr, "%s: the batch differs at %g\n", bf.text,
                             static_cast<double>(a[k]));
                std::abort();
            }
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        for (int k = 0; k < kBatch; ++k) {
            a[k] = param(i + k);
            if constexpr (Plane) b[k] = param(i + k + 7);
        }
        i += kBatch;
        runner.run(columns, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    state.counters["per_point"] = benchmark::Counter(
        kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The general entry with the letters of the formula's kind.
template <bool Plane> void general(benchmark::State& state, const BenchFormula& bf) {
    const CompiledFormula f = compiled(bf);
    std::size_t i = 0;
    for (auto _ : state) {
        long double r;
        if constexpr (Plane)
            r = evaluateFormula(f, param(i), param(i + 7), 0, 'x', 'y', 'z');
        else
            r = evaluateFormula(f, param(i), 0, 0, 't', 'y', 'z');
        ++i;
        benchmark::DoNotOptimize(r);
    }
}

// The same evaluation by walking the tree over a copied working table, for comparison with
// the flattened program.
void treeWalk(benchmark::State& state, const BenchFormula& bf) {
    const CompiledFormula f = compiled(bf);
    std::size_t i = 0;
    for (auto _ : state) {
        long double table[26];
        for (int s = 0; s < 26; ++s)
            table[s] = f.slots[s];
        table[(bf.plane ? 'x' : 't') - 'a'] = param(i);
        table['y' - 'a'] = bf.plane ? param(i + 7) : 0;
        table['z' - 'a'] = 0;
        ++i;
        const long double r = formula::evaluateTree(f.root.get(), table);
        benchmark::DoNotOptimize(r);
    }
}

void muparser(benchmark::State& state, const BenchFormula& bf) {
    double t = 0, x = 0, y = 0;
    mu::Parser p;
    p.DefineVar("t", &t);
    p.DefineVar("x", &x);
    p.DefineVar("y", &y);
    p.SetExpr(bf.muText);
    p.Eval(); // parses once
    std::size_t i = 0;
    for (auto _ : state) {
        t = x = static_cast<double>(param(i));
        y = static_cast<double>(param(i + 7));
        ++i;
        const double r = p.Eval();
        benchmark::DoNotOptimize(r);
    }
}

// The native formula K, inlined into its loop (no call through the table's pointer).
template <int K> void native(benchmark::State& state) {
    constexpr auto f = [](long double t, long double y) {
        if constexpr (K == 0)
            return t;
        else if constexpr (K == 1)
            return 2 * t + 1;
        else if constexpr (K == 2)
            return t * t - 3 * t + 2;
        else if constexpr (K == 3)
            return t * t + y * y - 1;
        else if constexpr (K == 4)
            return std::sin(t) * std::cos(2 * t) + t * t;
        else if constexpr (K == 5)
            return std::exp(-t * t / 2);
        else if constexpr (K == 6)
            return std::sqrt(1 + t * t) / (1 + t);
        else if constexpr (K == 7)
            return std::sin(std::cos(std::tan(t)));
        else if constexpr (K == 8)
            return t * t * t - 3 * t * (y * y) - 1;
        else if constexpr (K == 9) {
            const long double r = t * t + y * y;
            return r * r - 2 * (t * t - y * y);
        } else if constexpr (K == 10)
            return std::sin(t);
        else if constexpr (K == 11)
            return std::cos(t);
        else if constexpr (K == 12)
            return std::tan(t);
        else if constexpr (K == 13)
            return 1 / std::tan(t);
        else if constexpr (K == 14)
            return t * std::sin(t);
        else
            return std::sin(3 * t) * std::sin(3 * y) - 0.1L;
    };
    // The inlined formula is the table's formula.
    for (long double t : {0.5L, -1.25L})
        if (f(t, 0.75L) != kFormulas[K].native(t, 0.75L)) std::abort();
    std::size_t i = 0;
    for (auto _ : state) {
        const long double r = f(param(i), param(i + 7));
        ++i;
        benchmark::DoNotOptimize(r);
    }
}

// The floor that evaluateFormula's signature sets: a call that passes three extended reals and
// returns the first. They travel in memory, and storing an 80-bit real is slow.
__attribute__((noinline)) long double passFirst(const CompiledFormula&, long double v1, long double,
                                                long double, char, char, char) {
    return v1;
}

void callFloor(benchmark::State& state) {
    const CompiledFormula f;
    std::size_t i = 0;
    for (auto _ : state) {
        const long double a = param(i++);
        const long double r = passFirst(f, a, 0, 0, 't', 'y', 'z');
        benchmark::DoNotOptimize(r);
    }
}

// What a batch pays per point and step at the least on this machine: an extended real loaded
// from memory and stored again (a step of a batch keeps each point's accumulator in memory,
// where the native code keeps it in a register). per_point is the time of one such copy.
void extendedCopy(benchmark::State& state) {
    constexpr int kBatch = BatchRunner::kBatch;
    long double from[kBatch], to[kBatch];
    for (int k = 0; k < kBatch; ++k)
        from[k] = param(static_cast<std::size_t>(k));
    for (auto _ : state) {
        benchmark::DoNotOptimize(from);
        for (int k = 0; k < kBatch; ++k)
            to[k] = from[k];
        benchmark::DoNotOptimize(to);
        benchmark::ClobberMemory();
    }
    state.counters["per_point"] = benchmark::Counter(
        kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The cost of a compilation with its variables check (which builds the programs), with the
// machine code of the arithmetic programs and without it (range(0) = 0).
void compileCost(benchmark::State& state) {
    formula::jit::setEnabled(state.range(0) != 0);
    for (auto _ : state) {
        CompiledFormula f;
        compileFormula("(x^2+y^2)^2-2*(x^2-y^2)", f);
        checkVariables(f, "xy");
        benchmark::DoNotOptimize(f.program(formula::Binding::XY).steps.data());
    }
    formula::jit::setEnabled(true);
}

template <int... K> void registerAll(std::integer_sequence<int, K...>) {
    (..., [] {
        const BenchFormula& bf = kFormulas[K];
        const std::string name = std::string("BM_Formula<") + bf.text + ">/";
        benchmark::RegisterBenchmark((name + "trazola").c_str(),
                                     bf.plane ? trazola<true> : trazola<false>, bf);
        benchmark::RegisterBenchmark((name + "batch").c_str(),
                                     bf.plane ? batch<true> : batch<false>, bf);
        benchmark::RegisterBenchmark((name + "evaluateformula").c_str(),
                                     bf.plane ? general<true> : general<false>, bf);
        benchmark::RegisterBenchmark((name + "treewalk").c_str(), treeWalk, bf);
        benchmark::RegisterBenchmark((name + "muparser").c_str(), muparser, bf);
        benchmark::RegisterBenchmark((name + "native").c_str(), native<K>);
    }());
}

// Registered formula by formula, so the three ways of one formula are listed together.
const bool registered = [] {
    registerAll(std::make_integer_sequence<int, std::size(kFormulas)>());
    benchmark::RegisterBenchmark("BM_FormulaCallFloor", callFloor);
    benchmark::RegisterBenchmark("BM_FormulaExtendedCopy", extendedCopy);
    benchmark::RegisterBenchmark("BM_FormulaCompile", compileCost)->Arg(0)->Arg(1);
    return true;
}();

} // namespace
