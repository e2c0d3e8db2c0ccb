/*
 * Checks the texts the error classes build, and that FpGuard::check turns a floating-point fault
 * raised after the guard was made into an ArithmeticError.
 */
#include "core/errors.h"
#include "core/fpguard.h"

#include <gtest/gtest.h>

#include <cerrno>

TEST(Errors, Texts) {
    EXPECT_STREQ(ConversionError::notFloat("abc").what(), "'abc' is not a valid floating point value");
    EXPECT_STREQ(ConversionError::notInteger("x").what(), "'x' is not a valid integer value");
    EXPECT_STREQ(FileError::fromErrno(ENOENT).what(), "File not found");
    EXPECT_STREQ(FileError::fromErrno(EACCES).what(), "I/O error 13");
}

TEST(FpGuard, DetectsFaultsInOrder) {
    // volatile keeps the divisions at run time, so they raise their flags while the guards exist.
    volatile long double zero = 0.0L;
    volatile long double one = 1.0L;
    FpGuard guard;
    volatile long double q = one / zero;
    (void)q;
    EXPECT_THROW(
        {
            try {
                guard.check();
            } catch (const ArithmeticError& e) {
                EXPECT_STREQ(e.what(), "Floating point division by zero");
                throw;
            }
        },
        ArithmeticError);
    FpGuard second;
    volatile long double n = zero / zero;
    (void)n;
    EXPECT_THROW(second.check(), ArithmeticError);
    // No arithmetic follows the creation of third, so its check passes although earlier faults
    // were raised.
    FpGuard third;
    EXPECT_NO_THROW(third.check());
}
