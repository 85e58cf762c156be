#pragma once

// Works around qt68-wayland-teardown (docs/workarounds.md).

namespace zaviltor {

// Bounds the game's end by silence. Once the event loop has returned, only
// the window's and Qt's own tearing down is left, and none of it waits on
// anything for long; Qt 6.8's Wayland client, though, can be left for ever
// waiting for its event thread, which waits for a read of the display that
// nobody will make. A thread of the watch's looks each second at whether the
// main thread has moved on (run, or been woken); once it has not for 10
// seconds of the watch's own running, the game says so on standard error
// and ends at once with the loop's exit code.
namespace endWatchdog {

// Expects to be called on the main thread once the event loop has returned
// that exit code; starts the watch, which lives until the process ends.
void boundTheEnd(int exitCode);

} // namespace endWatchdog

} // namespace zaviltor
