#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace zaviltor {

// A failure of one action; its message is what the player is shown. The
// message is kept whole, even where the player's text holds a NUL character
// that what() would stop at.
class GameError : public std::runtime_error {
public:
    explicit GameError(std::string message)
        : std::runtime_error(message)
        , m_message(std::move(message))
    {
    }

    const std::string& message() const noexcept { return m_message; }

private:
    std::string m_message;
};

// Expects any text and the decimal separator (one or more bytes of UTF-8);
// returns the text's value in the 80-bit extended type; throws GameError
// "'<text>' is not a valid floating point value" when the text is not a
// number or its value overflows that type.
long double readExtended(std::string_view text, std::string_view decimalSeparator);

// Expects any text and the decimal separator; returns the value rounded to a
// double; throws as readExtended, or GameError "Floating point overflow" when
// the value fits the extended type but not a double.
double readDouble(std::string_view text, std::string_view decimalSeparator);

} // namespace zaviltor
