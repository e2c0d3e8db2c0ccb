#pragma once
// long double arithmetic does not trap, so faults are detected from the
// floating-point exception flags: a command clears them, computes, and checks.
// Invalid operations, divisions by zero and overflows raise ArithmeticError;
// underflow and inexact results pass. No NaN or infinity reaches a cell.

// Clears the invalid, division-by-zero and overflow flags.
void ClearFpFaults();

// Throws ArithmeticError if a fault flag is set (invalid before division by
// zero before overflow) and clears the flags it found.
void CheckFpFaults();

// Clears the flags on construction; check() tests them. Used per row or routine.
class FpGuard {
public:
    FpGuard() { ClearFpFaults(); }
    void check() { CheckFpFaults(); }
};

// Throws ArithmeticError unless x is finite (for values computed where the
// flags cannot tell, e.g. after a library call that clears them).
void CheckFinite(long double x);
