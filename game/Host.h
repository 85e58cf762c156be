#pragma once

#include <string>

namespace zaviltor {

// What the game needs of the window that hosts it.
class Host {
public:
    virtual ~Host() = default;

    // Replaces the text of the acid field (Edit1); any text, empty included.
    virtual void setEdit1Text(const std::string& text) = 0;
    // Returns the water field's text (Edit2) exactly as typed, in UTF-8.
    virtual std::string edit2Text() const = 0;
    // Replace the captions of the attempt count (Label6) and explosion count (Label7).
    virtual void setLabel6Caption(const std::string& caption) = 0;
    virtual void setLabel7Caption(const std::string& caption) = 0;
    // Shows the text in the message box and returns once the player has closed it.
    virtual void showMessage(const std::string& text) = 0;
    // Asks for the end of the program, to take effect after the current action returns.
    virtual void requestEnd() = 0;
    // Returns the decimal separator of the user's regional settings, in UTF-8.
    virtual std::string decimalSeparator() const = 0;
};

} // namespace zaviltor
