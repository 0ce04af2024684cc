// The call of a program's machine code (formula/jit.h) with its one or two values in the
// floating-point registers, where the caller computed them: the code leaves its result in the
// place of the first value, or, when it gives up, the values as they were.
#pragma once

namespace formula::jit {

#if defined(__x86_64__) && defined(__linux__)
inline constexpr bool kCalls = true;

// The code at `code` on x[0] (and x[1]); false when it gave up. True: x[0] holds the result.
// The call steps over the caller's red zone below the stack pointer, which its return address
// would overwrite.
template <int N> [[gnu::always_inline]] inline bool run(const void* code, long double (&x)[N]) {
    int ok;
    if constexpr (N == 1)
        asm("lea -128(%%rsp), %%rsp\n\t"
            "call *%[code]\n\t"
            "lea 128(%%rsp), %%rsp"
            : "+t"(x[0]), "=a"(ok)
            : [code] "r"(code)
            : "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "cc");
    else
        asm("lea -128(%%rsp), %%rsp\n\t"
            "call *%[code]\n\t"
            "lea 128(%%rsp), %%rsp"
            : "+t"(x[0]), "+u"(x[1]), "=a"(ok)
            : [code] "r"(code)
            : "st(2)", "st(3)", "st(4)", "st(5)", "st(6)", "st(7)", "cc");
    return ok != 0;
}
#else
inline constexpr bool kCalls = false;
template <int N> inline bool run(const void*, long double (&)[N]) {
    return false;
}
#endif

} // namespace formula::jit
