#pragma once
#include <cstdint>

namespace ksr {

// Nearest integer, halves to the even neighbour, as the player rounds everywhere.
// NaN reads as 0; values beyond the int range stick at its ends.
int RoundHalfEven(double x);

// Round(num / den) done exactly in integers, halves to even. The player's formulas
// divide integers (a*scale/100, d*65535/60, ...) and their halves must not depend
// on how a double happens to represent the quotient. den must not be 0.
int64_t RoundHalfEvenDiv(int64_t num, int64_t den);

// The same, narrowed to int with the ends of its range kept.
int RoundHalfEvenDivInt(int64_t num, int64_t den);

}  // namespace ksr
