#pragma once

#include <QString>
#include <QWidget>

class QAccessibleInterface;

// Speaks a short text to a screen reader at once, without moving the focus:
// on Qt 6.8 and later as an accessibility announcement; before that as a
// notification that appears to assistive technologies (AT-SPI's role
// "notification", which Orca speaks as it is shown) and takes no room or
// input in the window: a widget of no size, never drawn.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    // Expects a text for a screen reader; has it spoken.
    void announce(const QString& text);

    // The announcer's accessible face, a notification, for QAccessible::installFactory.
    static QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);
};
