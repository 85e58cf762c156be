#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

// Drops the offscreen platform's notice that it cannot pass on a fixed-size
// dialog's size hints, which it gives for every box; passes on all else.
inline void quietOffscreenNotices()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains(QLatin1String("does not support propagateSizeHints")))
                previous(type, context, message);
        });
}

// What a test saw of one message or error box while it was open.
struct SeenBox {
    QString objectName;
    QString title;
    QString heard; // the text as a screen reader hears it: an error's or a warning's after the word
                   // for its kind
    QString text;  // the message, as heard without that word
    QString shown; // what the box shows, its line breaks taken out
    bool hasIcon = false;
    QRect geometry;
    QStringList buttons;
};

// Answers every modal box that opens while it lives, recording what it saw;
// closes each with the given key (Enter, Esc) or, by default, a click on OK.
class BoxAnswerer : public QObject {
public:
    // Measures each box while it is open, into the test's own typed variables.
    std::function<void(const QWidget& box)> whileOpen;
    QList<SeenBox> seen;
    int key = 0;

    // Expects how often, in milliseconds, to look for an open box.
    explicit BoxAnswerer(int interval = 5)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::answer);
        m_timer.start(interval);
    }

private:
    void answer()
    {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        SeenBox s;
        s.objectName = box->objectName();
        s.title = box->windowTitle();
        if (const auto* text = box->findChild<QLabel*>(QStringLiteral("text"))) {
            s.heard = text->accessibleName();
            s.text = s.heard;
            const QString kind = s.objectName == QLatin1String("errorBox")
                ? QStringLiteral("chyba: ")
                : s.objectName == QLatin1String("warningBox") ? QStringLiteral("upozornění: ")
                                                              : QString();
            if (!kind.isEmpty() && s.text.startsWith(kind))
                s.text.remove(0, kind.size());
            s.shown = text->text().remove(QLatin1Char('\n'));
        }
        s.hasIcon = box->findChild<QLabel*>(QStringLiteral("icon")) != nullptr;
        s.geometry = box->frameGeometry();
        for (const auto* button : box->findChildren<QAbstractButton*>())
            s.buttons << button->text();
        if (whileOpen)
            whileOpen(*box);
        seen << s;
        if (key) {
            QTest::keyClick(box, static_cast<Qt::Key>(key));
        } else if (auto* ok = box->findChild<QAbstractButton*>(QStringLiteral("okButton"))) {
            QTest::mouseClick(ok, Qt::LeftButton);
        }
    }

    QTimer m_timer;
};
