#pragma once

#include <stdexcept>
#include <string>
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

} // namespace zaviltor
