#pragma once

#include "Host.h"

#include <string>
#include <vector>

// Records what the game does to its window, in order, and answers Edit2
// with whatever the test has typed.
class FakeHost : public zaviltor::Host {
public:
    std::string typed = "0";
    std::string separator = ".";
    std::vector<std::string> events;

    void setEdit1Text(const std::string& text) override { events.push_back("Edit1=" + text); }
    std::string edit2Text() const override { return typed; }
    void setLabel6Caption(const std::string& caption) override { events.push_back("Label6=" + caption); }
    void setLabel7Caption(const std::string& caption) override { events.push_back("Label7=" + caption); }
    void showMessage(const std::string& text) override { events.push_back("message: " + text); }
    void requestEnd() override { events.push_back("end"); }
    std::string decimalSeparator() const override { return separator; }

    // Returns the events recorded so far and forgets them.
    std::vector<std::string> take()
    {
        std::vector<std::string> taken;
        taken.swap(events);
        return taken;
    }
};
