// The postfix programs of the evaluator. The runner here is inlined into the generators'
// entries (formula/fast.h), so that a short formula of arithmetic, sines and cosines is
// computed with its variables where the caller holds them; every other program runs out of
// line (evaluator.cpp). Both compute through the one arithmetic of formula/operations.h.
#pragma once

#include <cmath>
#include <cstdint>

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

// Where a binary step finds its operands.
enum Form : std::uint8_t {
    kStack,  // a from the stack, b in the accumulator
    kVarR,   // a in the accumulator, b a variable
    kVarL,   // a a variable, b in the accumulator
    kSlotR,  // a in the accumulator, b a slot
    kSlotL,  // a a slot, b in the accumulator
    kConstR, // a in the accumulator, b the step's constant
    kConstL, // a the step's constant, b in the accumulator
    kSelf,   // a and b both the accumulator
    // Both operands leaves, the result loaded into the accumulator (first pushed when it holds
    // a pending value): 2*t, t+1, x*y.
    kVarConst,
    kConstVar,
    kVarVar,
    kPushVarConst,
    kPushConstVar,
    kPushVarVar,
    kVarSquareR, // a in the accumulator, b the square of a variable
    kVarSquareL, // a the square of a variable, b in the accumulator
    kFormCount
};

inline constexpr std::uint8_t kUnused = 0;  // no step has code 0
inline constexpr std::uint8_t kLoadVar = 1; // the first step: load into the accumulator
inline constexpr std::uint8_t kLoadSlot = 2;
inline constexpr std::uint8_t kLoadConst = 3;
inline constexpr std::uint8_t kPushVar = 4; // push the accumulator, then load
inline constexpr std::uint8_t kPushSlot = 5;
inline constexpr std::uint8_t kPushConst = 6;
inline constexpr std::uint8_t kNeg = 7;
inline constexpr std::uint8_t kPowWhole = 8;       // accumulator ^ k, '$' with a whole exponent
inline constexpr std::uint8_t kSquare = 9;         // the same for k = 2
inline constexpr std::uint8_t kCube = 10;          // the same for k = 3
inline constexpr std::uint8_t kVarSquare = 11;     // load a variable's square (x^2)
inline constexpr std::uint8_t kPushVarSquare = 12; // push the accumulator, then the same
inline constexpr std::uint8_t kFunctionBase = 13;  // + 0.. for the codes A.. in order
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

// What one step of the arithmetic did.
enum class StepResult : std::uint8_t { Done, Other };

// One arithmetic step: a load, a push, a negation, one of + - * / > < or a whole power that
// needs no count, and with Trig also a sine or a cosine. Other steps are left to the caller
// (StepResult::Other), untouched.
template <bool Trig, class V>
[[gnu::always_inline]] inline StepResult
arithmeticStep(const Step& s, const V& v, const Real* slots, Real* stack, int& sp, Real& acc) {
    switch (s.code) {
#define TRAZOLA_FORM(FORM, OP, A, B)                                                               \
    case binaryCode(FORM, OP): {                                                                   \
        const Real a = A, b = B;                                                                   \
        acc = applyOp(OP, a, b);                                                                   \
        return StepResult::Done;                                                                   \
    }
#define TRAZOLA_PUSHED(FORM, OP, A, B)                                                             \
    case binaryCode(FORM, OP): {                                                                   \
        const Real a = A, b = B;                                                                   \
        stack[sp++] = acc;                                                                         \
        acc = applyOp(OP, a, b);                                                                   \
        return StepResult::Done;                                                                   \
    }
// An operand x^2: the whole power's product where no count can be needed.
#define TRAZOLA_SQUARED(FORM, OP, A, B)                                                            \
    case binaryCode(FORM, OP): {                                                                   \
        Real x2;                                                                                   \
        if (!tryWholePower(v[s.index], 2, x2)) return StepResult::Other;                           \
        const Real a = A, b = B;                                                                   \
        acc = applyOp(OP, a, b);                                                                   \
        return StepResult::Done;                                                                   \
    }
#define TRAZOLA_BINARY(OP)                                                                         \
    TRAZOLA_FORM(kStack, OP, stack[--sp], acc)                                                     \
    TRAZOLA_FORM(kVarR, OP, acc, v[s.index])                                                       \
    TRAZOLA_FORM(kVarL, OP, v[s.index], acc)                                                       \
    TRAZOLA_FORM(kSlotR, OP, acc, slots[s.index])                                                  \
    TRAZOLA_FORM(kSlotL, OP, slots[s.index], acc)                                                  \
    TRAZOLA_FORM(kConstR, OP, acc, static_cast<Real>(s.constant))                                  \
    TRAZOLA_FORM(kConstL, OP, static_cast<Real>(s.constant), acc)                                  \
    TRAZOLA_FORM(kSelf, OP, acc, acc)                                                              \
    TRAZOLA_FORM(kVarConst, OP, v[s.index], static_cast<Real>(s.constant))                         \
    TRAZOLA_FORM(kConstVar, OP, static_cast<Real>(s.constant), v[s.index])                         \
    TRAZOLA_FORM(kVarVar, OP, v[s.index], v[s.second])                                             \
    TRAZOLA_PUSHED(kPushVarConst, OP, v[s.index], static_cast<Real>(s.constant))                   \
    TRAZOLA_PUSHED(kPushConstVar, OP, static_cast<Real>(s.constant), v[s.index])                   \
    TRAZOLA_PUSHED(kPushVarVar, OP, v[s.index], v[s.second])                                       \
    TRAZOLA_SQUARED(kVarSquareR, OP, acc, x2)                                                      \
    TRAZOLA_SQUARED(kVarSquareL, OP, x2, acc)
        TRAZOLA_BINARY(kAdd)
        TRAZOLA_BINARY(kSub)
        TRAZOLA_BINARY(kMul)
        TRAZOLA_BINARY(kDiv)
        TRAZOLA_BINARY(kNegAdd)
        TRAZOLA_BINARY(kNegSub)
#undef TRAZOLA_BINARY
#undef TRAZOLA_PUSHED
#undef TRAZOLA_SQUARED
#undef TRAZOLA_FORM
    case kLoadVar:
        acc = v[s.index];
        return StepResult::Done;
    case kLoadSlot:
        acc = slots[s.index];
        return StepResult::Done;
    case kLoadConst:
        acc = s.constant;
        return StepResult::Done;
    case kPushVar:
        stack[sp++] = acc;
        acc = v[s.index];
        return StepResult::Done;
    case kPushSlot:
        stack[sp++] = acc;
        acc = slots[s.index];
        return StepResult::Done;
    case kPushConst:
        stack[sp++] = acc;
        acc = s.constant;
        return StepResult::Done;
    case kNeg:
        acc = -acc;
        return StepResult::Done;
    // The whole powers where no count can be needed (the exact product, or 0 for a zero base).
    case kPowWhole:
        return tryWholePower(acc, s.k, acc) ? StepResult::Done : StepResult::Other;
    case kSquare:
        return tryWholePower(acc, 2, acc) ? StepResult::Done : StepResult::Other;
    case kCube:
        return tryWholePower(acc, 3, acc) ? StepResult::Done : StepResult::Other;
    case kVarSquare:
    case kPushVarSquare: {
        Real x2;
        if (!tryWholePower(v[s.index], 2, x2)) return StepResult::Other;
        if (s.code == kPushVarSquare) stack[sp++] = acc;
        acc = x2;
        return StepResult::Done;
    }
    // The functions this runner takes; every other is left to the out-of-line runner.
#define TRAZOLA_FUNCTION_CASE(C)                                                                   \
    case kFunctionBase + (C - kFirstFunction):                                                     \
        if constexpr (functionRunner(C) == FunctionRunner::Arithmetic ||                           \
                      (Trig && functionRunner(C) == FunctionRunner::Trig)) {                       \
            acc = function(C, acc);                                                                \
            return StepResult::Done;                                                               \
        } else {                                                                                   \
            return StepResult::Other;                                                              \
        }
        TRAZOLA_FUNCTION_CODES(TRAZOLA_FUNCTION_CASE)
#undef TRAZOLA_FUNCTION_CASE
    // Every other code a program holds: the steps the out-of-line runner takes.
    case kUnused:
#define TRAZOLA_POWER_FORMS(OP)                                                                    \
    case binaryCode(kStack, OP):                                                                   \
    case binaryCode(kVarR, OP):                                                                    \
    case binaryCode(kVarL, OP):                                                                    \
    case binaryCode(kSlotR, OP):                                                                   \
    case binaryCode(kSlotL, OP):                                                                   \
    case binaryCode(kConstR, OP):                                                                  \
    case binaryCode(kConstL, OP):                                                                  \
    case binaryCode(kSelf, OP):                                                                    \
    case binaryCode(kVarConst, OP):                                                                \
    case binaryCode(kConstVar, OP):                                                                \
    case binaryCode(kVarVar, OP):                                                                  \
    case binaryCode(kPushVarConst, OP):                                                            \
    case binaryCode(kPushConstVar, OP):                                                            \
    case binaryCode(kPushVarVar, OP):                                                              \
    case binaryCode(kVarSquareR, OP):                                                              \
    case binaryCode(kVarSquareL, OP):
        TRAZOLA_POWER_FORMS(kPow)
        TRAZOLA_POWER_FORMS(kPowConst)
#undef TRAZOLA_POWER_FORMS
        return StepResult::Other;
    default: // no program holds another code
        __builtin_unreachable();
    }
}

// The inline runner: the arithmetic steps. Returns false at the first step it does not take
// (the program then runs out of line); it has counted nothing by then, so the program can be
// run again from its start.
template <bool Trig, int N>
[[gnu::always_inline]] inline bool runInline(const Step* s, const Step* end, const Values<N>& v,
                                             const Real* slots, Real& result) {
    Real stack[kInlineStack];
    int sp = 0;
    Real acc = 0;
    for (; s != end; ++s)
        if (arithmeticStep<Trig>(*s, v, slots, stack, sp, acc) == StepResult::Other) return false;
    result = acc;
    return true;
}

// Runs the program of `formula` for binding `b` on the values `v` (the out-of-line runner of
// evaluator.cpp, the tree walk when the formula has no program).
Real runProgram(const CompiledFormula& formula, Binding b, const Real* v);

// The generators' entry: an inline runner for a program of arithmetic, sines and cosines, the
// out-of-line runner for any other (or when a step needs it). A formula without a tree gives 0.
template <int N>
[[gnu::always_inline]] inline Real evaluateBound(const CompiledFormula& formula, Binding b,
                                                 const Values<N>& v) {
    const Program& p = formula.program(b);
    Real r;
    if (p.inlineRun == Program::Inline::Arithmetic &&
        runInline<false>(p.steps.data(), p.steps.data() + p.steps.size(), v, formula.slots.data(),
                         r))
        return r;
    if (p.inlineRun == Program::Inline::Trig &&
        runInline<true>(p.steps.data(), p.steps.data() + p.steps.size(), v, formula.slots.data(),
                        r))
        return r;
    const Values<N> copy = v; // only this path needs the values in memory
    return runProgram(formula, b, copy.x);
}

} // namespace formula
