#include "core/fpguard.h"

#include "core/errors.h"

#include <cfenv>
#include <cmath>

void ClearFpFaults() {
    // Testing the flags costs a few cycles, clearing them a hundred: this runs once per row.
    if (std::fetestexcept(kFpFaults)) std::feclearexcept(kFpFaults);
}

void CheckFpFaults() {
    const int raised = std::fetestexcept(kFpFaults);
    if (raised == 0) return;
    std::feclearexcept(kFpFaults);
    RaiseFpFault(raised);
}

void RaiseFpFault(int flags) {
    if (flags & FE_INVALID) throw ArithmeticError::invalidOperation();
    if (flags & FE_DIVBYZERO) throw ArithmeticError::divisionByZero();
    throw ArithmeticError::overflow();
}

void CheckFinite(long double x) {
    if (std::isnan(x)) throw ArithmeticError::invalidOperation();
    if (std::isinf(x)) throw ArithmeticError::overflow();
}
