#pragma once

class QApplication;

namespace zaviltor {

// Bounds the game's start: a display or a session bus that takes the
// connection and never answers would keep Qt waiting for ever, at points no
// code of ours can reach. Until the first window is shown, each stage of the
// start has 20 seconds; then the game says on standard error which of the two
// did not answer, and ends with exit code 1.
namespace startupWatchdog {

// Expects to be called before the application is created; arms the bound for
// the application's set-up, which connects the display (and, with some Qt
// versions, the session bus first).
void armForDisplay();

// Expects the application; arms the bound anew and asks Qt's accessibility
// bridge whether assistive technology listens, which makes it ask the
// session bus; then arms it again for the window's building, and ends it once
// the application shows its first window.
void askSessionBusThenWaitForWindow(QApplication& app);

} // namespace startupWatchdog

} // namespace zaviltor
