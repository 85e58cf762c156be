#pragma once

#include "fields/PasteAction.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <functional>

// Opens target's context menu as a right click in its middle does, and hands
// the menu to use while it is open; returns whether a menu opened. The menu
// is closed before use is called, so that use may trigger its actions. A
// menu run in its own loop (the water field's) is used before the event
// returns; a menu that only pops up (the rules box's), within a second.
inline bool withContextMenu(QWidget* target, const std::function<void(QMenu&)>& use)
{
    bool opened = false;
    QTimer::singleShot(50, target, [&opened, &use] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        opened = true;
        menu->close();
        use(*menu);
    });
    const QPoint middle = target->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, middle, target->mapToGlobal(middle));
    QApplication::sendEvent(target, &event);
    return opened || QTest::qWaitFor([&opened] { return opened; }, 1000);
}
