#pragma once

#include <string>
#include <string_view>

// A second, separate reading of the water amount's grammar: a POSIX regular
// expression for the shape, the exponent rule applied to its captures, and
// MPFR reading every one of the text's digits, at the extended type's
// precision and range, for the value, which MPFR then rounds to a double.
struct OracleAnswer {
    bool accepted = false;
    double value = 0.0;
    std::string message; // when refused
};

// Expects any text and a decimal separator that is not a digit, sign, blank or e/E.
OracleAnswer oracleRead(std::string_view text, std::string_view separator);
