#include "Announcer.h"

#include "qt/QtProvides.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zaviltor {

QAccessibleInterface* Announcer::accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("zaviltor::Announcer"))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    return nullptr;
}

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("announcer"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announce(const QString& text)
{
#if ZAVILTOR_QT_ANNOUNCES
    QAccessibleAnnouncementEvent announcement(parentWidget(), text);
    QAccessible::updateAccessibility(&announcement);
#else
    // Shown anew with its text, it is heard as a new notification.
    hide();
    setAccessibleName(text);
    show();
#endif
}

void Announcer::describe(QWidget* button, const QString& text)
{
    button->setAccessibleDescription(text);
}

void Announcer::heardWith(QWidget* button, const QString& text)
{
    m_button = button;
    m_heardWithButton = text;
#if !ZAVILTOR_QT_ANNOUNCES
    // Read with the button when the focus comes back to it after the boxes.
    // (Where Qt announces, the text is announced after every action instead:
    // screen readers of that age keep a description they have read once.)
    describe(button, text);
#endif
}

void Announcer::actionDone()
{
#if ZAVILTOR_QT_ANNOUNCES
    if (m_button)
        announce(m_heardWithButton);
#endif
}

} // namespace zaviltor
