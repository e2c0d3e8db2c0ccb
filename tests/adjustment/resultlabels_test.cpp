/*
 * Checks ResultLabelText, which formats one field of a Misclosures per label, and FixedWidth. The
 * cases show that lengths are written in millimetres and angles in arc seconds, each rounded to
 * hundredths with trailing zeros dropped and a minus zero shown as 0. They also show K as 1 over
 * the rounded relative value, ∞ when there is none, and exponent form when it is huge. Halves
 * round to even: 1000.5 → 1000, 1001.5 → 1002, and 1234.5 m → 1234.
 */
#include "adjustment/resultlabels.h"

#include "core/geodesy.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Sets only the field named by the member pointer, plus `total`.
Misclosures With(long double Misclosures::*field, long double value, long double total = 0) {
    Misclosures m;
    m.*field = value;
    m.total = total;
    return m;
}

Misclosures Relative(long double total, std::optional<long double> relative) {
    Misclosures m;
    m.total = total;
    m.relative = relative;
    return m;
}

} // namespace

TEST(ResultLabelText, RoundsToHundredthsWithoutMinusZero) {
    // One arc second in radians.
    constexpr long double kSecond = kPi / 180 / 3600;
    const struct {
        ResultLabel label;
        Misclosures m;
        const char* text;
    } cases[] = {
        {ResultLabel::Fx, With(&Misclosures::fx, 0.0123456L), "Fx=12.35mm"},
        {ResultLabel::Fx, With(&Misclosures::fx, -0.000004L), "Fx=0mm"}, // rounds to −0
        {ResultLabel::Fy, With(&Misclosures::fy, -0.01485L), "Fy=-14.85mm"},
        {ResultLabel::Fs, With(&Misclosures::fs, 0.05L), "Fs=50mm"},
        {ResultLabel::Fh, With(&Misclosures::fh, -0.0125L), "Fh=-12.5mm"},
        {ResultLabel::FB, With(&Misclosures::f, 10 * kSecond), "FB=10″"},
        {ResultLabel::FB, With(&Misclosures::f, -0.0L), "FB=0″"},
        {ResultLabel::VB, With(&Misclosures::v, -10 * kSecond / 3), "VB=-3.33″"},
        {ResultLabel::VB, With(&Misclosures::v, 20 * kSecond / 3), "VB=6.67″"},
        {ResultLabel::K, Relative(1000.5L, 1000.5L), "K=1/1000"},
        {ResultLabel::K, Relative(1001.5L, 1001.5L), "K=1/1002"},
        {ResultLabel::K, Relative(10, std::nullopt), "K=1/∞"},
        {ResultLabel::K, Relative(1, 1e20L), "K=1/1E20"},
        {ResultLabel::ES, Relative(1234.5L, 1), "导线总长[S]=1234m"},
        {ResultLabel::ES, Relative(1235.5L, 1), "导线总长[S]=1236m"},
        {ResultLabel::L, Relative(1234.56L, 1), "线路总长[L]=1234.56"},
        {ResultLabel::L, Relative(0, 1), "线路总长[L]=0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultLabelText(c.label, c.m), c.text) << ResultLabelName(c.label);
}

// FixedWidth(decimals, value, width) pads on the left with spaces to `width` and never truncates.
// Unlike the labels, it keeps "-0.00", and a width of 0 means no padding.
TEST(FixedWidth, PadsOnTheLeftAndNeverCuts) {
    EXPECT_EQ(FixedWidth(2, -9, 8), "   -9.00");
    EXPECT_EQ(FixedWidth(3, 100.591L, 9), "  100.591");
    EXPECT_EQ(FixedWidth(2, -0.001L, 8), "   -0.00");
    EXPECT_EQ(FixedWidth(2, 123456.789L, 8), "123456.79");
    EXPECT_EQ(FixedWidth(3, 2.0005L, 0), "2.001");
}
