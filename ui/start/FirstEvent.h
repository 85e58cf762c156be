#pragma once

#include <QObject>

#include <functional>

class QEvent;

namespace zaviltor {

// Expects an object to watch (the application watches every object), a test
// of the events that reach it and an action; calls the action once, the
// first time an event passes the test, and stops watching then. The watcher
// is the watched object's child, and goes with it.
void onFirstEvent(QObject& watched, std::function<bool(QObject* receiver, QEvent* event)> test,
                  std::function<void()> action);

} // namespace zaviltor
