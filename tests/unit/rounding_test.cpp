/*
 * Pins down rounding to the nearest integer with ties going to the even neighbour. It covers three
 * forms: a double to int, an exact 64-bit fraction, and such a fraction held to the int range. The
 * double form is checked against fixed values first, then serves as the reference for the fraction
 * form.
 */
#include "platform/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ksr {
namespace {

struct RoundCase {
    double x;
    int expected;
};

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const RoundCase cases[] = {
        {0.0, 0},     {0.5, 0},     {1.5, 2},       {2.5, 2},       {3.5, 4},
        {-0.5, 0},    {-1.5, -2},   {-2.5, -2},     {247.5, 248},   {148.5, 148},
        {140.5, 140}, {137.5, 138}, {2.4999999, 2}, {2.5000001, 3}, {-2.5000001, -3},
        {281.6, 282}, {7.0 / 15.0, 0}, {8.0 / 15.0, 1}, {-8.0 / 15.0, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.x), c.expected) << "x = " << c.x;
}

TEST(RoundHalfEven, OutOfRangeAndNaNDoNotInvokeUndefinedConversions) {
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
    EXPECT_EQ(RoundHalfEven(1e300), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEven(-1e300), std::numeric_limits<int>::min());
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
    // A tie at the very edge: the even neighbour 2147483646 still fits, so the limit must not be
    // returned. The next line ties to -2147483648, which is itself even and the lowest int.
    EXPECT_EQ(RoundHalfEven(2147483646.5), 2147483646);
    EXPECT_EQ(RoundHalfEven(-2147483647.5), -2147483648);
}

struct DivCase {
    int64_t num, den, expected;
};

TEST(RoundHalfEvenDiv, RoundsTheExactQuotient) {
    // The sign may sit on either side: 15 / -10 is -1.5 and goes to -2. In the large rows, (2^62 +
    // 1) / 2 is 2^61 + 0.5 and ties down to 2^61, while (2^62 + 3) / 2 is 2^61 + 1.5 and ties up
    // to 2^61 + 2.
    const DivCase cases[] = {
        {5, 10, 0},      {15, 10, 2},    {25, 10, 2},     {35, 10, 4},    {-15, 10, -2},
        {-25, 10, -2},   {-5, 10, 0},    {7, 15, 0},      {8, 15, 1},     {22, 15, 1},
        {23, 15, 2},     {-7, 15, 0},    {-8, 15, -1},    {24750, 100, 248},
        {14850, 100, 148}, {131070, 60, 2184}, {393210, 60, 6554}, {15, -10, -2},
        {-15, -10, 2},   {0, 7, 0},      {999, 10, 100},  {985, 10, 98},
        // Large magnitudes, where a double quotient would no longer be exact.
        {(int64_t{1} << 62) + 1, 2, (int64_t{1} << 61)},
        {(int64_t{1} << 62) + 3, 2, (int64_t{1} << 61) + 2},
        {std::numeric_limits<int64_t>::max(), 1, std::numeric_limits<int64_t>::max()},
        {std::numeric_limits<int64_t>::min(), 1, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEvenDiv(c.num, c.den), c.expected) << c.num << " / " << c.den;
}

TEST(RoundHalfEvenDiv, AgreesWithTheDoubleRoundingWhereTheQuotientIsExact) {
    // Quotients by powers of two are exact in a double, so both routes must agree.
    for (int64_t den : {1, 2, 4, 8, 16}) {
        for (int64_t num = -300; num <= 300; ++num) {
            ASSERT_EQ(RoundHalfEvenDiv(num, den),
                      RoundHalfEven(static_cast<double>(num) / static_cast<double>(den)))
                << num << " / " << den;
        }
    }
}

TEST(RoundHalfEvenDivInt, KeepsTheEndsOfTheIntRange) {
    EXPECT_EQ(RoundHalfEvenDivInt(int64_t{1} << 40, 1), std::numeric_limits<int>::max());
    EXPECT_EQ(RoundHalfEvenDivInt(-(int64_t{1} << 40), 1), std::numeric_limits<int>::min());
    // The quotient is exactly -2^31, the lowest int, though the numerator alone is outside the int
    // range: the limit applies to the result.
    EXPECT_EQ(RoundHalfEvenDivInt(-4294967296LL, 2), std::numeric_limits<int>::min());
}

}  // namespace
}  // namespace ksr
