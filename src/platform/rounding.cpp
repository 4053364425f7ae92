#include "platform/rounding.h"

#include <cmath>
#include <limits>

namespace ksr {

int RoundHalfEven(double x) {
    if (std::isnan(x)) return 0;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (x <= kMin) return std::numeric_limits<int>::min();
    if (x >= kMax) return std::numeric_limits<int>::max();
    // Not std::nearbyint: that follows the current FPU rounding mode, which a
    // library may have changed.
    const double lower = std::floor(x);
    const double diff = x - lower;  // exact for |x| < 2^31
    double r = lower;
    if (diff > 0.5) {
        r = lower + 1;
    } else if (diff == 0.5) {
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1;
    }
    return static_cast<int>(r);
}

int64_t RoundHalfEvenDiv(int64_t num, int64_t den) {
    if (den < 0) {
        // Keep the remainder logic below for a positive divisor; the one quotient
        // that cannot be negated (INT64_MIN / -1) is beyond any use here.
        if (num == std::numeric_limits<int64_t>::min() || den == std::numeric_limits<int64_t>::min())
            return std::numeric_limits<int64_t>::max();
        num = -num;
        den = -den;
    }
    int64_t q = num / den;  // truncates toward zero
    const int64_t r = num % den;  // same sign as num
    const uint64_t twiceRem = 2 * static_cast<uint64_t>(r < 0 ? -r : r);
    const uint64_t d = static_cast<uint64_t>(den);
    if (twiceRem > d || (twiceRem == d && (q % 2 != 0))) {
        q += (r < 0) ? -1 : 1;
    }
    return q;
}

int RoundHalfEvenDivInt(int64_t num, int64_t den) {
    const int64_t q = RoundHalfEvenDiv(num, den);
    if (q < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (q > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(q);
}

}  // namespace ksr
