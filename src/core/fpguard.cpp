#include "core/fpguard.h"

#include "core/errors.h"

#include <cfenv>
#include <cmath>

namespace {
constexpr int kFaults = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;
}

void ClearFpFaults() { std::feclearexcept(kFaults); }

void CheckFpFaults() {
    const int raised = std::fetestexcept(kFaults);
    if (raised == 0) return;
    std::feclearexcept(kFaults);
    if (raised & FE_INVALID) throw ArithmeticError::invalidOperation();
    if (raised & FE_DIVBYZERO) throw ArithmeticError::divisionByZero();
    throw ArithmeticError::overflow();
}

void CheckFinite(long double x) {
    if (std::isnan(x)) throw ArithmeticError::invalidOperation();
    if (std::isinf(x)) throw ArithmeticError::overflow();
}
