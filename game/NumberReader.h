#pragma once

#include "GameError.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace zaviltor {

// A value of the 80-bit extended type (64-bit significand, exponents of
// -16382 to 16383, with subnormals), held the same way on every machine:
// (-1)^negative x significand x 2^exponent. A nonzero value has the top bit of
// its significand set, so each value has one form; zero has significand 0 and
// exponent 0.
struct Extended {
    bool negative = false;
    std::uint64_t significand = 0;
    std::int32_t exponent = 0;

    bool operator==(const Extended&) const = default;
};

// Expects any text and the decimal separator (one or more bytes of UTF-8);
// returns the text's value rounded to the nearest extended value, ties to
// even; throws GameError "'<text>' is not a valid floating point value" when
// the text is not a number or its value overflows the extended type.
Extended readExtended(std::string_view text, std::string_view decimalSeparator);

// The ways a number's value is rounded to the extended type, quickest first:
// each is tried where the ones before it could not decide.
enum class RoundingPath {
    Zero,          // no nonzero digit
    Product,       // its first 38 digits times 5^q to 128 bits decide it
    ExactQuotient, // at most 19 digits over 10^k, k <= 27, in 128-bit integers
    BeyondRange,   // a magnitude far beyond the type's largest or smallest
    Mpfr,          // every digit that can matter, rounded by MPFR
};

// Expects any text and the decimal separator; returns the way readExtended
// rounds its value, or nothing when the text is not a number.
std::optional<RoundingPath> roundingPath(std::string_view text, std::string_view decimalSeparator);

// Expects any extended value; returns it rounded to the nearest double, ties
// to even, or an infinity of its sign when it is too large for a double.
double toDouble(const Extended& value);

// Expects any text and the decimal separator; returns the value rounded to a
// double; throws as readExtended, or GameError "Floating point overflow" when
// the value fits the extended type but not a double.
double readDouble(std::string_view text, std::string_view decimalSeparator);

} // namespace zaviltor
