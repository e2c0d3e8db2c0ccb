#pragma once
// long double arithmetic does not trap, so faults are detected from the
// floating-point exception flags: a command clears them, computes, and checks.
// Invalid operations, divisions by zero and overflows raise ArithmeticError;
// underflow and inexact results pass. No NaN or infinity reaches a cell.
#include <cfenv>

// The flags that count as faults.
inline constexpr int kFpFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

// Clears the invalid, division-by-zero and overflow flags.
void ClearFpFaults();

// True when a fault flag is set (the flags stay as they are).
inline bool FpFaultsRaised() {
    return std::fetestexcept(kFpFaults) != 0;
}

// Throws ArithmeticError if a fault flag is set (invalid before division by
// zero before overflow) and clears the flags it found.
void CheckFpFaults();

// Throws the ArithmeticError of a set of fault flags (FE_INVALID before
// FE_DIVBYZERO before FE_OVERFLOW).
[[noreturn]] void RaiseFpFault(int flags);

// Clears the flags on construction; check() tests them. Used per row or routine.
class FpGuard {
public:
    FpGuard() { ClearFpFaults(); }
    void check() { CheckFpFaults(); }
};

// Throws ArithmeticError unless x is finite (for values computed where the
// flags cannot tell, e.g. after a library call that clears them).
void CheckFinite(long double x);
