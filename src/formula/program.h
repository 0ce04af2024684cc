// The postfix programs of the evaluator. The runner here is inlined into the generators'
// entries (formula/fast.h), so that a short formula of arithmetic, sines and cosines is
// computed with its variables where the caller holds them; every other program runs out of
// line (evaluator.cpp). Both compute through the one arithmetic of formula/operations.h.
#pragma once

#include <cmath>
#include <cstdint>

#include "formula/jitcall.h"
#include "formula/operations.h"
#include "state/compiled.h"

namespace formula {

using Real = long double;

// ---- Step codes ----
//
// A program keeps the value being computed in an accumulator and the pending left operands on
// a small stack. A binary step takes its left operand a from the stack or the accumulator and
// its right operand b from the accumulator, a variable, a slot or the step's constant. The
// order in which the operands are computed changes no value, only the order in which overflows
// are counted.

// Where a step finds an operand: the accumulator, the stack, the variable of the step's
// index (or of its second index), the slot of its index, the step's constant, or the square
// of the variable of its index.
enum class Source : std::uint8_t { Acc, Stack, Var, Second, Slot, Const, Square };

// The forms of a binary step: where it finds a and b, and whether it pushes the accumulator
// first (a pair of leaves after a pending value: 2*t, t+1, x*y). X(form, a, b, pushes, ...).
#define TRAZOLA_FORMS(X, ...)                                                                      \
    X(kStack, Stack, Acc, false, __VA_ARGS__)                                                      \
    X(kVarR, Acc, Var, false, __VA_ARGS__)                                                         \
    X(kVarL, Var, Acc, false, __VA_ARGS__)                                                         \
    X(kSlotR, Acc, Slot, false, __VA_ARGS__)                                                       \
    X(kSlotL, Slot, Acc, false, __VA_ARGS__)                                                       \
    X(kConstR, Acc, Const, false, __VA_ARGS__)                                                     \
    X(kConstL, Const, Acc, false, __VA_ARGS__)                                                     \
    X(kSelf, Acc, Acc, false, __VA_ARGS__)                                                         \
    X(kVarConst, Var, Const, false, __VA_ARGS__)                                                   \
    X(kConstVar, Const, Var, false, __VA_ARGS__)                                                   \
    X(kVarVar, Var, Second, false, __VA_ARGS__)                                                    \
    X(kPushVarConst, Var, Const, true, __VA_ARGS__)                                                \
    X(kPushConstVar, Const, Var, true, __VA_ARGS__)                                                \
    X(kPushVarVar, Var, Second, true, __VA_ARGS__)                                                 \
    X(kVarSquareR, Acc, Square, false, __VA_ARGS__)                                                \
    X(kVarSquareL, Square, Acc, false, __VA_ARGS__)

#define TRAZOLA_FORM_NAME(FORM, A, B, PUSH, ...) FORM,
enum Form : std::uint8_t { TRAZOLA_FORMS(TRAZOLA_FORM_NAME, _) kFormCount };
#undef TRAZOLA_FORM_NAME

struct FormEntry {
    Source a, b;
    bool push;
};
#define TRAZOLA_FORM_ENTRY(FORM, A, B, PUSH, ...) FormEntry{Source::A, Source::B, PUSH},
inline constexpr FormEntry kForms[] = {TRAZOLA_FORMS(TRAZOLA_FORM_ENTRY, _)};
#undef TRAZOLA_FORM_ENTRY

// The steps that load one operand into the accumulator (pushing it first, or not): the
// first leaf of a program, and every later leaf that starts an operand.
#define TRAZOLA_LOADS(X)                                                                           \
    X(kLoadVar, Var, false)                                                                        \
    X(kLoadSlot, Slot, false)                                                                      \
    X(kLoadConst, Const, false)                                                                    \
    X(kPushVar, Var, true)                                                                         \
    X(kPushSlot, Slot, true)                                                                       \
    X(kPushConst, Const, true)                                                                     \
    X(kVarSquare, Square, false)                                                                   \
    X(kPushVarSquare, Square, true)

inline constexpr std::uint8_t kUnused = 0; // no step has code 0
#define TRAZOLA_LOAD_CODE(CODE, SOURCE, PUSH) CODE,
enum : std::uint8_t { kFirstLoad = kUnused, TRAZOLA_LOADS(TRAZOLA_LOAD_CODE) kNeg };
#undef TRAZOLA_LOAD_CODE
inline constexpr std::uint8_t kPowWhole = kNeg + 1; // accumulator ^ k, '$' with a whole exponent
inline constexpr std::uint8_t kSquare = kNeg + 2;   // the same for k = 2
inline constexpr std::uint8_t kCube = kNeg + 3;     // the same for k = 3
inline constexpr std::uint8_t kFunctionBase = kNeg + 4; // + 0.. for the codes A.. in order
inline constexpr std::uint8_t kBinaryBase = kFunctionBase + kFunctionCount;
constexpr std::uint8_t binaryCode(Form f, Op o) {
    return static_cast<std::uint8_t>(kBinaryBase + static_cast<int>(f) * kOpCount +
                                     static_cast<int>(o));
}
static_assert(kBinaryBase + static_cast<int>(kFormCount) * static_cast<int>(kOpCount) <= 255);

// The stack depth of a program the generators' runner takes inline.
inline constexpr int kInlineStack = 8;

// The values of the variables of one binding, held by value so that they stay where the
// caller computed them.
template <int N> struct Values {
    Real x[N];
    Real operator[](unsigned i) const {
        if constexpr (N == 1)
            return x[0];
        else if constexpr (N == 2)
            return i ? x[1] : x[0];
        else
            return i == 0 ? x[0] : i == 1 ? x[1] : x[2];
    }
};

// What one step did.
enum class StepResult : std::uint8_t { Done, Other };

// The registers of a running program: the accumulator and the stack of pending operands.
struct Machine {
    Real* stack;
    int sp = 0;
    Real acc = 0;
};

// a^k for a whole k, |k| <= 64, as runner R takes it: the product where no count can be
// needed, and for the out-of-line runner also the counted rule. False: left to that runner.
template <Runner R> [[gnu::always_inline]] inline bool wholeStep(Real a, int k, Real& result) {
    if (tryWholePower(a, k, result)) return true;
    if constexpr (R == Runner::OutOfLine) {
        result = wholePower(a, k);
        return true;
    }
    return false;
}

// The operand of source S of step s (x2: the square of its variable, when S is Square).
template <Source S, class V, class M>
[[gnu::always_inline]] inline Real fetch(const Step& s, const V& v, const Real* slots, M& m,
                                         Real x2) {
    if constexpr (S == Source::Acc) return m.acc;
    if constexpr (S == Source::Stack) return m.stack[--m.sp];
    if constexpr (S == Source::Var) return v[s.index];
    if constexpr (S == Source::Second) return v[s.second];
    if constexpr (S == Source::Slot) return slots[s.index];
    if constexpr (S == Source::Const) return static_cast<Real>(s.constant);
    return x2;
}

// The square of the step's variable where a source needs it; false where runner R leaves it.
template <Runner R, Source A, Source B, class V>
[[gnu::always_inline]] inline bool squareOperand(const Step& s, const V& v, Real& x2) {
    if constexpr (A == Source::Square || B == Source::Square)
        return wholeStep<R>(v[s.index], 2, x2);
    return true;
}

// The kinds of step, each with run<R>(step, values, slots, machine): what runner R makes of
// the step on one set of values. A step the runner does not take is left untouched
// (StepResult::Other); the out-of-line runner takes every step.

// A binary step of form F and operation O.
template <Form F, Op O> struct BinaryStep {
    template <Runner R, class V, class M>
    [[gnu::always_inline]] static StepResult run(const Step& s, const V& v, const Real* slots,
                                                 M& m) {
        constexpr FormEntry f = kForms[F];
        if constexpr (opRunner(O) > R) {
            return StepResult::Other;
        } else {
            Real x2 = 0;
            if (!squareOperand<R, f.a, f.b>(s, v, x2)) return StepResult::Other;
            const Real a = fetch<f.a>(s, v, slots, m, x2);
            const Real b = fetch<f.b>(s, v, slots, m, x2);
            if constexpr (f.push) m.stack[m.sp++] = m.acc;
            m.acc = applyOp(O, a, b);
            return StepResult::Done;
        }
    }
};

// A load of source S, pushing the accumulator first when Push.
template <Source S, bool Push> struct LoadStep {
    template <Runner R, class V, class M>
    [[gnu::always_inline]] static StepResult run(const Step& s, const V& v, const Real* slots,
                                                 M& m) {
        Real x2 = 0;
        if (!squareOperand<R, S, S>(s, v, x2)) return StepResult::Other;
        if constexpr (Push) m.stack[m.sp++] = m.acc;
        m.acc = fetch<S>(s, v, slots, m, x2);
        return StepResult::Done;
    }
};

// A function step: the body where runner R takes the function.
template <char C, Real (*Body)(Real)> struct FunctionStep {
    template <Runner R, class V, class M>
    [[gnu::always_inline]] static StepResult run(const Step&, const V&, const Real*, M& m) {
        if constexpr (functionRunner(C) > R) {
            return StepResult::Other;
        } else {
            m.acc = Body(m.acc);
            return StepResult::Done;
        }
    }
};

// A whole power of the accumulator: K, or the step's exponent for K = 0.
template <int K> struct PowerStep {
    template <Runner R, class V, class M>
    [[gnu::always_inline]] static StepResult run(const Step& s, const V&, const Real*, M& m) {
        return wholeStep<R>(m.acc, K ? K : s.k, m.acc) ? StepResult::Done : StepResult::Other;
    }
};

struct NegStep {
    template <Runner R, class V, class M>
    [[gnu::always_inline]] static StepResult run(const Step&, const V&, const Real*, M& m) {
        m.acc = -m.acc;
        return StepResult::Done;
    }
};

// Code 0, which no program holds.
struct UnusedStep {
    template <Runner R, class V, class M>
    [[gnu::always_inline]] static StepResult run(const Step&, const V&, const Real*, M&) {
        return StepResult::Other;
    }
};

// The kind of step `code`, from the tables above: each(K{}) for its kind K, and its result.
template <class Each>
[[gnu::always_inline]] inline StepResult dispatchStep(std::uint8_t code, Each&& each) {
    switch (code) {
#define TRAZOLA_LOAD_CASE(CODE, SOURCE, PUSH)                                                      \
    case CODE:                                                                                     \
        return each(LoadStep<Source::SOURCE, PUSH>{});
        TRAZOLA_LOADS(TRAZOLA_LOAD_CASE)
#undef TRAZOLA_LOAD_CASE
    case kNeg:
        return each(NegStep{});
    case kPowWhole:
        return each(PowerStep<0>{});
    case kSquare:
        return each(PowerStep<2>{});
    case kCube:
        return each(PowerStep<3>{});
#define TRAZOLA_FUNCTION_STEP(C, RUNNER, BODY)                                                     \
    case kFunctionBase + (C - kFirstFunction):                                                     \
        return each(FunctionStep<C, BODY>{});
        TRAZOLA_FUNCTIONS(TRAZOLA_FUNCTION_STEP)
#undef TRAZOLA_FUNCTION_STEP
#define TRAZOLA_BINARY_STEP(FORM, A, B, PUSH, OP)                                                  \
    case binaryCode(FORM, OP):                                                                     \
        return each(BinaryStep<FORM, OP>{});
#define TRAZOLA_OPERATOR_STEPS(C, OP, RUNNER, BODY) TRAZOLA_FORMS(TRAZOLA_BINARY_STEP, OP)
        TRAZOLA_OPERATORS(TRAZOLA_OPERATOR_STEPS)
#undef TRAZOLA_OPERATOR_STEPS
#undef TRAZOLA_BINARY_STEP
    case kUnused:
        return each(UnusedStep{});
    default: // no program holds another code
        __builtin_unreachable();
    }
}

// One step as runner R takes it on one set of values.
template <Runner R, class V, class M>
[[gnu::always_inline]] inline StepResult runStep(const Step& s, const V& v, const Real* slots,
                                                 M& m) {
    return dispatchStep(
        s.code, [&]<class K>(K)
                    __attribute__((always_inline)) { return K::template run<R>(s, v, slots, m); });
}

// The inline runner: the steps runner R takes. Returns false at the first step it does not
// take (the program then runs out of line); it has counted nothing by then, so the program
// can be run again from its start.
template <Runner R, int N>
[[gnu::always_inline]] inline bool runInline(const Step* s, const Step* end, const Values<N>& v,
                                             const Real* slots, Real& result) {
    Real stack[kInlineStack];
    Machine m{stack};
    for (; s != end; ++s)
        if (runStep<R>(*s, v, slots, m) == StepResult::Other) return false;
    result = m.acc;
    return true;
}

// Runs the program of `formula` for binding `b` on the values `v` (the out-of-line runner of
// evaluator.cpp, the tree walk when the formula has no program).
Real runProgram(const CompiledFormula& formula, Binding b, const Real* v);

// The generators' entry: the variable itself for a program that is one variable alone, the
// machine code of a program of arithmetic where it has one, an inline runner for a program of
// arithmetic, sines and cosines, the out-of-line runner for any other (or when a step needs
// it). A formula without a tree gives 0.
template <int N>
[[gnu::always_inline]] inline Real evaluateBound(const CompiledFormula& formula, Binding b,
                                                 const Values<N>& v) {
    const Program& p = formula.program(b);
    Real r;
    // The values as the machine code gives them back when it gives up, so that the caller's
    // own copies need not be kept aside while it runs. Only arithmetic programs have code; its
    // path falls straight through, since a taken branch costs as much as the code itself.
    Values<N> w = v;
    if (__builtin_expect(p.variable >= 0, 0)) return w[static_cast<unsigned>(p.variable)];
    if constexpr (N <= 2 && jit::kCalls)
        if (__builtin_expect(p.jit != nullptr, 1) && __builtin_expect(jit::run<N>(p.jit, w.x), 1))
            return w.x[0];
    if (p.inlineRun == Program::Inline::Arithmetic) {
        if (runInline<Runner::Arithmetic>(p.steps.data(), p.steps.data() + p.steps.size(), w,
                                          formula.slots.data(), r))
            return r;
        const Values<N> copy = w; // only this path needs the values in memory
        return runProgram(formula, b, copy.x);
    }
    if (p.inlineRun == Program::Inline::Trig &&
        runInline<Runner::Trig>(p.steps.data(), p.steps.data() + p.steps.size(), w,
                                formula.slots.data(), r))
        return r;
    const Values<N> copy = w; // only this path needs the values in memory
    return runProgram(formula, b, copy.x);
}

} // namespace formula
