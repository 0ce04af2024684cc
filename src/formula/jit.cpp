// The machine code of the arithmetic programs (x86-64, x87 instructions). The code keeps the
// variables at the bottom of the floating-point register stack, the program's pending values
// above them and the accumulator on top; each step is the instruction (or the few) that the
// runner's arithmetic compiles to, in the same order of operations, so that every rounding is
// the same. A step the code does not take, or a register stack that would overflow, leaves the
// program without code.
#include "formula/jit.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#if defined(__x86_64__) && defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#define TRAZOLA_JIT 1
#endif

namespace formula::jit {

namespace {

bool gEnabled = true;

#if TRAZOLA_JIT

constexpr int kRegisters = 8; // the x87 register stack

// The code of one program as it is written: the instructions, the extended constants they
// read (placed after the code, 16-byte aligned) and the places that address them.
class Emitter {
  public:
    // The code opens with endbr64, the mark of an indirect call's target (a no-op where
    // branch tracking is off or unknown).
    explicit Emitter(int variables) : vars_(variables), depth_(variables) {
        peak_ = depth_;
        bytes({0xF3, 0x0F, 0x1E, 0xFA});
    }

    bool ok() const { return ok_ && peak_ <= kRegisters; }
    int depth() const { return depth_; }
    int variables() const { return vars_; }

    void bytes(std::initializer_list<std::uint8_t> b) {
        for (std::uint8_t byte : b)
            code_.push_back(byte);
    }
    void grow(int n) {
        depth_ += n;
        if (depth_ > peak_) peak_ = depth_;
    }
    void fail() { ok_ = false; }

    // fld st(i), which pushes a copy of st(i).
    void loadRegister(int i) {
        bytes({0xD9, static_cast<std::uint8_t>(0xC0 + i)});
        grow(1);
    }
    // Variable k: on entry st(k), below every value pushed since.
    void loadVariable(int k) {
        if (k >= vars_) return fail();
        loadRegister(depth_ - vars_ + k);
    }
    // Whether a double holds v exactly (and so gives it back, sign of zero included): d.
    static bool asDouble(Real v, double& d) {
        d = static_cast<double>(v);
        return static_cast<Real>(d) == v && !(v == 0 && std::signbit(v));
    }
    // fld tbyte [rip + constant], or fld qword where a double holds the value exactly.
    void loadExtended(Real v) {
        if (double d; asDouble(v, d)) return loadDouble(d);
        Constant c{};
        std::memcpy(c.bytes, &v, 10);
        bytes({0xDB, 0x2D});
        fixup(c);
        grow(1);
    }
    // fld qword [rip + constant]: a double, read exactly and faster than an extended real.
    void loadDouble(double d) {
        bytes({0xDD, 0x05});
        fixupDouble(d);
        grow(1);
    }

    // st(0) = st(0) op st(i), or with `reversed` st(i) op st(0), where op is one of x87's
    // register forms: 0 add, 1 multiply, 4 subtract (5 reversed); no push, no pop.
    void withRegister(std::uint8_t op, int i) {
        bytes({0xD8, static_cast<std::uint8_t>(0xC0 + 8 * op + i)});
    }
    // The same with a double read from the code's data (which the operation widens exactly).
    void withDouble(std::uint8_t op, double d) {
        bytes({0xDC, static_cast<std::uint8_t>(0x05 + 8 * op)});
        fixupDouble(d);
    }
    void fxch1() { bytes({0xD9, 0xC9}); }
    void pop() { // fstp st(0)
        bytes({0xDD, 0xD8});
        grow(-1);
    }
    void popUnder() { // fstp st(1): st(0) replaces st(1)
        bytes({0xDD, 0xD9});
        grow(-1);
    }
    void fchs() { bytes({0xD9, 0xE0}); }
    void fabs() { bytes({0xD9, 0xE1}); }
    void fsqrt() { bytes({0xD9, 0xFA}); }
    void fldz() {
        bytes({0xD9, 0xEE});
        grow(1);
    }
    void fld1() {
        bytes({0xD9, 0xE8});
        grow(1);
    }
    // fucomip st(0), st(i): compares st(0) with st(i) and pops.
    void compareAndPop(int i) {
        bytes({0xDF, static_cast<std::uint8_t>(0xE8 + i)});
        grow(-1);
    }
    // st(1) = st(1) op st(0), popped: faddp, fsubp, fmulp, fdivp; fsubrp gives st(0) - st(1).
    void addPop() { arithmeticPop(0xC1); }
    void subPop() { arithmeticPop(0xE9); }
    void subReversePop() { arithmeticPop(0xE1); }
    void mulPop() { arithmeticPop(0xC9); }
    void divPop() { arithmeticPop(0xF9); }
    void mulSelf() { bytes({0xD8, 0xC8}); }  // fmul st(0), st(0)
    void mulByOne() { bytes({0xD8, 0xC9}); } // fmul st(0), st(1)

    // A jump with a 32-bit displacement; returns the place to patch.
    std::size_t jump(std::uint8_t condition) { // 0xFF: unconditional
        if (condition == 0xFF)
            bytes({0xE9});
        else
            bytes({0x0F, condition});
        const std::size_t at = code_.size();
        bytes({0, 0, 0, 0});
        return at;
    }
    // The jump at `at` lands here.
    void land(std::size_t at) {
        const auto d = static_cast<std::int32_t>(code_.size() - (at + 4));
        std::memcpy(&code_[at], &d, 4);
    }

    // Gives up: every value above the variables popped, so that they are given back as they
    // came; eax = 0.
    void giveUp() {
        for (int i = vars_; i < depth_; ++i)
            bytes({0xDD, 0xD8});
        bytes({0x31, 0xC0, 0xC3});
    }

    // The end: the accumulator in the place of the first variable, eax = 1.
    void finish() {
        while (depth_ > vars_)
            popUnder();
        bytes({0xB8, 1, 0, 0, 0, 0xC3});
    }

    // The code and its constants in one buffer, the constants' addresses patched.
    std::vector<std::uint8_t> image() const {
        std::vector<std::uint8_t> out = code_;
        out.resize((out.size() + 15) & ~std::size_t{15});
        const std::size_t base = out.size();
        out.resize(base + 16 * constants_.size());
        for (std::size_t i = 0; i < constants_.size(); ++i)
            std::memcpy(&out[base + 16 * i], constants_[i].bytes, sizeof constants_[i].bytes);
        for (const auto& [at, index] : fixups_) {
            const auto d = static_cast<std::int32_t>(base + 16 * index - (at + 4));
            std::memcpy(&out[at], &d, 4);
        }
        return out;
    }

  private:
    void arithmeticPop(std::uint8_t op) {
        bytes({0xDE, op});
        grow(-1);
    }
    // A constant's bytes as the code reads them (10 of an extended real, 8 of a double).
    struct Constant {
        std::uint8_t bytes[16];
        bool isDouble;
        bool operator==(const Constant& o) const {
            return isDouble == o.isDouble && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
        }
    };
    void fixupDouble(double d) {
        Constant c{};
        std::memcpy(c.bytes, &d, sizeof d);
        c.isDouble = true;
        fixup(c);
    }
    void fixup(const Constant& c) {
        std::size_t index = constants_.size();
        for (std::size_t i = 0; i < constants_.size(); ++i)
            if (constants_[i] == c) index = i;
        if (index == constants_.size()) constants_.push_back(c);
        fixups_.push_back({code_.size(), index});
        bytes({0, 0, 0, 0});
    }

    int vars_;
    int depth_, peak_;
    bool ok_ = true;
    std::vector<std::uint8_t> code_;
    std::vector<Constant> constants_;
    std::vector<std::pair<std::size_t, std::size_t>> fixups_;
};

// x87 condition codes after fucomip st(0), st(i): "above" is st(0) > st(i), ordered.
constexpr std::uint8_t kJa = 0x87, kJbe = 0x86, kJp = 0x8A, kJne = 0x85, kJmp = 0xFF;

// The steps of a program in x87 instructions, written through an Emitter.
class Compiler {
  public:
    Compiler(Emitter& e, const FormulaSlots& slots) : e_(e), slots_(slots) {}

    // The squares of the variables that the steps read as operands (x^2) more than once,
    // each worked out once before the first step (with its check) and kept above the
    // variables: the runner works out every one of them, each to the same value.
    void squares(const std::vector<Step>& steps) {
        int uses[kMaxVariables] = {};
        for (const Step& s : steps)
            if (readsSquare(s) && s.index < kMaxVariables) ++uses[s.index];
        int next = 0;
        for (int k = 0; k < e_.variables(); ++k) {
            if (uses[k] < 2) continue;
            e_.loadVariable(k);
            wholePower(2);
            squareAt_[k] = next++;
        }
    }

    // st(0)^k for 1 <= k <= 64: the product tryWholePower computes, with its sign; gives up
    // where the product could overflow (|st(0)| >= below[k], or not a number: the runner then
    // counts).
    void wholePower(int k) {
        if (k < 1 || k > kWholeMax) return e_.fail();
        if (k == 2) return square();
        e_.loadRegister(0); // m = |a|, a beneath it
        e_.fabs();
        e_.loadExtended(kWholeLimits.below[kWholeMax + k]);
        e_.compareAndPop(1); // below > m: no overflow
        const std::size_t ok = e_.jump(kJa);
        e_.giveUp();
        e_.land(ok);
        // Binary powering with r and base = m, in the order of binaryPowering: st(0) = r,
        // st(1) = base.
        e_.fld1();
        for (unsigned n = static_cast<unsigned>(k);;) {
            if (n & 1u) e_.mulByOne();
            n >>= 1;
            if (!n) break;
            e_.fxch1();
            e_.mulSelf();
            e_.fxch1();
        }
        e_.popUnder(); // r over base: st(0) = r, st(1) = a
        if (k & 1) {
            e_.fldz(); // 0 > a: the sign of a negative base
            e_.compareAndPop(2);
            const std::size_t skip = e_.jump(kJbe);
            e_.fchs();
            e_.land(skip);
        }
        e_.popUnder();
    }

    // st(0)^2, which is binaryPowering's 1 * (|a| * |a|), checked after the product: a square
    // below 2^1023 has |a| < 2^512, well under the runner's limit 2^721, and any |a| at or over
    // that limit has a square of at least 2^1442. A square that is not a number or at least
    // 2^1023 gives up, sparing the copy and the absolute value that a check of |a| would need;
    // 2^1023 is the largest power of two that a double holds.
    void square() {
        static_assert(kWholeLimits.below[kWholeMax + 2] > 0x1p512L);
        e_.mulSelf();
        e_.loadDouble(0x1p1023);
        e_.compareAndPop(1); // 2^1023 > a^2, ordered
        const std::size_t ok = e_.jump(kJa);
        e_.giveUp();
        e_.land(ok);
    }

    // Pushes the operand of source `src` for step s (Acc and Stack are in place already).
    void operand(Source src, const Step& s) {
        switch (src) {
        case Source::Var:
            e_.loadVariable(s.index);
            return;
        case Source::Second:
            e_.loadVariable(s.second);
            return;
        case Source::Slot:
            e_.loadExtended(slots_[s.index]);
            return;
        case Source::Const:
            e_.loadDouble(s.constant);
            return;
        case Source::Square:
            if (s.index < kMaxVariables && squareAt_[s.index] >= 0) {
                // The square worked out at the start, above the variables.
                e_.loadRegister(e_.depth() - 1 - e_.variables() - squareAt_[s.index]);
                return;
            }
            e_.loadVariable(s.index);
            wholePower(2);
            return;
        default:
            return;
        }
    }

    // a op b with st(1) = a, st(0) = b, popped to the result.
    void apply(Op op) {
        switch (op) {
        case kAdd:
            return e_.addPop();
        case kSub:
            return e_.subPop();
        case kMul:
            return e_.mulPop();
        case kDiv:
            return divide();
        case kNegAdd: // -a + b
            e_.fxch1();
            e_.fchs();
            return e_.addPop();
        case kNegSub: // -a - b
            e_.fxch1();
            e_.fchs();
            return e_.subReversePop();
        default:
            return e_.fail();
        }
    }

    // a op b in one instruction where a is st(0) (or b is, with `reversed`) and the other a
    // variable, a square worked out at the start or a double: the same operation as pushing
    // the operand and popping the result. False where there is no such form (a division,
    // with its test of b; a negated operand that is not st(0); an extended constant).
    bool direct(Op op, Source src, const Step& s, bool reversed) {
        std::uint8_t code;
        switch (op) {
        case kAdd:
            code = 0;
            break;
        case kMul:
            code = 1;
            break;
        case kSub:
            code = reversed ? 5 : 4;
            break;
        case kNegAdd: // (-a) + b
        case kNegSub: // (-a) - b
            if (reversed) return false;
            code = op == kNegAdd ? 0 : 4;
            break;
        default:
            return false;
        }
        int reg = -1;
        double d = 0;
        switch (src) {
        case Source::Var:
        case Source::Second: {
            const int k = src == Source::Var ? s.index : s.second;
            if (k >= e_.variables()) return false;
            reg = e_.depth() - e_.variables() + k;
            break;
        }
        case Source::Square:
            if (s.index >= kMaxVariables || squareAt_[s.index] < 0) return false;
            reg = e_.depth() - 1 - e_.variables() - squareAt_[s.index];
            break;
        case Source::Const:
            d = s.constant;
            break;
        case Source::Slot:
            if (!Emitter::asDouble(slots_[s.index], d)) return false;
            break;
        default:
            return false;
        }
        if (op == kNegAdd || op == kNegSub) e_.fchs();
        if (reg >= 0)
            e_.withRegister(code, reg);
        else
            e_.withDouble(code, d);
        return true;
    }

    // A binary step of form f: its operands as st(1) = a, st(0) = b, then the operation (or
    // the one instruction of `direct` where it has one).
    void binary(const FormEntry& f, Op op, const Step& s) {
        const bool aLeaf = f.a != Source::Acc && f.a != Source::Stack;
        const bool bLeaf = f.b != Source::Acc;
        if (f.a == Source::Acc && bLeaf && direct(op, f.b, s, false)) return;
        if (f.b == Source::Acc && aLeaf && direct(op, f.a, s, true)) return;
        if (aLeaf && bLeaf) {
            operand(f.a, s);
            if (direct(op, f.b, s, false)) return;
            operand(f.b, s);
            return apply(op);
        }
        if (f.a == Source::Acc && f.b == Source::Acc) {
            e_.loadRegister(0);
        } else if (f.a == Source::Stack || f.a == Source::Acc) {
            operand(f.b, s); // a beneath, b pushed (the stack's a is st(1) already)
        } else if (f.b == Source::Acc) {
            operand(f.a, s);
            e_.fxch1();
        } else {
            operand(f.a, s);
            operand(f.b, s);
        }
        apply(op);
    }

    void step(const Step& s) {
        if (s.code >= kBinaryBase) {
            const int rel = s.code - kBinaryBase;
            return binary(kForms[rel / kOpCount], static_cast<Op>(rel % kOpCount), s);
        }
        switch (s.code) {
            // Every load pushes its operand: the accumulator is st(0), and a load that does
            // not keep it comes first, with nothing to keep.
#define TRAZOLA_LOAD_CASE(CODE, SOURCE, PUSH)                                                      \
    case CODE:                                                                                     \
        return operand(Source::SOURCE, s);
            TRAZOLA_LOADS(TRAZOLA_LOAD_CASE)
#undef TRAZOLA_LOAD_CASE
        case kNeg:
            return e_.fchs();
        case kPowWhole:
            return wholePower(s.k);
        case kSquare:
            return wholePower(2);
        case kCube:
            return wholePower(3);
        default:
            return function(static_cast<char>(kFirstFunction + (s.code - kFunctionBase)));
        }
    }

  private:
    static constexpr int kMaxVariables = 2;

    static bool readsSquare(const Step& s) {
        if (s.code == kVarSquare || s.code == kPushVarSquare) return true;
        if (s.code < kBinaryBase) return false;
        const FormEntry& f = kForms[(s.code - kBinaryBase) / kOpCount];
        return f.a == Source::Square || f.b == Source::Square;
    }

    // The functions of the arithmetic runner: square, root, absolute value.
    void function(char code) {
        switch (code) {
        case 'D':
            return e_.mulSelf();
        case 'E': { // a < 0 ? 0 : sqrt(a)
            e_.fldz();
            e_.compareAndPop(1); // 0 > a
            const std::size_t root = e_.jump(kJbe);
            e_.pop();
            e_.fldz();
            const std::size_t done = e_.jump(kJmp);
            e_.land(root);
            e_.fsqrt();
            e_.land(done);
            return;
        }
        case 'N':
            return e_.fabs();
        default:
            return e_.fail();
        }
    }

    // b == 0 ? a * BIG : a / b, with st(1) = a, st(0) = b.
    void divide() {
        e_.fldz();
        e_.compareAndPop(1); // 0 == b, ordered
        const std::size_t unordered = e_.jump(kJp);
        const std::size_t nonzero = e_.jump(kJne);
        e_.pop();
        e_.loadExtended(kBig);
        e_.mulPop();
        const std::size_t done = e_.jump(kJmp);
        e_.land(unordered);
        e_.land(nonzero);
        e_.grow(1); // the quotient's path still holds a and b
        e_.divPop();
        e_.land(done);
    }

    Emitter& e_;
    const FormulaSlots& slots_;
    int squareAt_[kMaxVariables] = {-1, -1}; // the place of each square above the variables
};

// Pages whose code is gone, kept read-only and executable for the next code of one page, so
// that a compilation (and every parameter step) pays two mprotect calls rather than a mapping,
// its first touch and an unmapping. Never destroyed: programs may go after it at exit.
class PagePool {
  public:
    static constexpr std::size_t kPages = 16;
    static PagePool& instance() {
        static PagePool* pool = new PagePool;
        return *pool;
    }
    void* take() {
        const std::lock_guard lock(mutex_);
        if (free_.empty()) return nullptr;
        void* page = free_.back();
        free_.pop_back();
        return page;
    }
    bool give(void* page) {
        const std::lock_guard lock(mutex_);
        if (free_.size() >= kPages) return false;
        free_.push_back(page);
        return true;
    }

  private:
    std::mutex mutex_;
    std::vector<void*> free_;
};

// The code in a page of its own: written, then made read-only and executable.
std::shared_ptr<void> place(const std::vector<std::uint8_t>& image) {
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return nullptr;
    const std::size_t size = (image.size() + pageSize - 1) / pageSize * pageSize;
    const bool onePage = size == static_cast<std::size_t>(pageSize);
    void* page = onePage ? PagePool::instance().take() : nullptr;
    if (page && mprotect(page, size, PROT_READ | PROT_WRITE) != 0) {
        munmap(page, size);
        return nullptr;
    }
    if (!page) {
        page = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return nullptr;
    }
    std::memcpy(page, image.data(), image.size());
    if (mprotect(page, size, PROT_READ | PROT_EXEC) != 0) {
        munmap(page, size);
        return nullptr;
    }
    return std::shared_ptr<void>(page, [size, onePage](void* p) {
        if (!onePage || !PagePool::instance().give(p)) munmap(p, size);
    });
}

#endif

} // namespace

bool enabled() {
    return gEnabled;
}

void setEnabled(bool on) {
    gEnabled = on;
}

void compile(Program& program, Binding b, const FormulaSlots& slots) {
    program.jit = nullptr;
    program.jitMemory.reset();
#if TRAZOLA_JIT
    if (!gEnabled || program.inlineRun != Program::Inline::Arithmetic || b == Binding::XYZ ||
        program.steps.empty())
        return;
    Emitter e(b == Binding::T ? 1 : 2);
    Compiler c(e, slots);
    c.squares(program.steps);
    for (const Step& s : program.steps) {
        c.step(s);
        if (!e.ok()) return;
    }
    e.finish();
    if (!e.ok()) return;
    program.jitMemory = place(e.image());
    program.jit = program.jitMemory.get();
#else
    (void)b;
    (void)slots;
#endif
}

} // namespace formula::jit
