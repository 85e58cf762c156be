#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QAccessibleInterface;

// Works around qt64-announcements (docs/workarounds.md).

namespace zaviltor {

// What a screen reader hears of the changes that show away from the focus,
// and the one place that knows how the running Qt can say them: on Qt 6.8 and
// later by accessibility announcements; before that as a notification that
// appears to assistive technologies (AT-SPI's role "notification", which Orca
// speaks as it is shown) and takes no room or input in the window, a widget
// of no size, never drawn, and as a button's description, which screen
// readers read when the focus comes to the button.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    // Expects a text for a screen reader; has it spoken at once.
    void announce(const QString& text);

    // Expects a button and the text it is to be heard with whenever the
    // focus is on it, or none; sets it as the button's description.
    void describe(QWidget* button, const QString& text);

    // Expects a text that belongs with a button where the focus comes back
    // after every action, whenever the text changes, and actionDone() once
    // each action and its boxes are done: the player hears the text then.
    void heardWith(QWidget* button, const QString& text);
    void actionDone();

    // The announcer's accessible face, a notification, for QAccessible::installFactory.
    static QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

private:
    QPointer<QWidget> m_button;
    QString m_heardWithButton;
};

} // namespace zaviltor
