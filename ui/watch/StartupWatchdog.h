#pragma once

// Works around silent-session-servers (docs/workarounds.md).

namespace zaviltor {

// Bounds the game's start by silence: a display, a session bus, an
// accessibility bus or a session manager that takes the connection and never
// answers would keep Qt waiting for ever, at points no code of ours can
// reach. Until the start is over, a thread of the watchdog's looks each
// second at whether the start (the main thread) has moved on: run, or been
// woken, as any answer of a server wakes it. Once it has not for 20 seconds
// of the watchdog's own running (a start stopped and continued, as by Ctrl+Z
// or a debugger, is stopped with it), each server the start may wait for is
// asked anew; where one does not answer within 10 seconds, the game says on
// standard error which, and for how long it has been silent, and ends with
// exit code 1. Where every server answers, the start is slow for another
// reason, and is left to go on.
namespace startupWatchdog {

// Expects to be called on the main thread, before the application is
// created; starts the watch.
void startWatching();

// Expects the watch started; ends it: the start is over (its first window
// is shown).
void startIsOver();

} // namespace startupWatchdog

} // namespace zaviltor
