/*
 * Runs an action once, at the first event that passes a test. A watcher filters the watched
 * object's events and retires itself before acting.
 */
#include "FirstEvent.h"

#include <utility>

namespace zaviltor {

namespace {

class FirstEventWatcher : public QObject {
public:
    FirstEventWatcher(QObject& watched, std::function<bool(QObject*, QEvent*)> test,
                      std::function<void()> action)
        : QObject(&watched)
        , m_test(std::move(test))
        , m_action(std::move(action))
    {
        watched.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!m_done && m_test(receiver, event)) {
            // Set before the action, which may cause further events while the watcher still awaits
            // its deferred deletion.
            m_done = true;
            parent()->removeEventFilter(this);
            deleteLater();
            m_action();
        }
        return false;
    }

private:
    std::function<bool(QObject*, QEvent*)> m_test;
    std::function<void()> m_action;
    bool m_done = false;
};

} // namespace

void onFirstEvent(QObject& watched, std::function<bool(QObject*, QEvent*)> test,
                  std::function<void()> action)
{
    // The watched object owns the watcher, so it is freed even if no event passes.
    new FirstEventWatcher(watched, std::move(test), std::move(action));
}

} // namespace zaviltor
