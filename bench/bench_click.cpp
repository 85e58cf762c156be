// The time from a click on "smíchat" to the message box being on screen, on
// the real window, for a success and an error: the click is a mouse event
// through Qt, the end is the box's first paint, which follows its exposure.
// Prints the median, the 99th percentile and the slowest of each.
#include "BoxWatcher.h"
#include "GameWindow.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char* argv[])
{
    GameWindow game(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 200;
    if (!game.shown())
        return 1;
    auto* edit2 = game.form().findChild<QLineEdit*>(QStringLiteral("Edit2"));
    auto* button2 = game.form().findChild<QPushButton*>(QStringLiteral("Button2"));

    BoxWatcher watcher;
    game.app().installEventFilter(&watcher);
    std::printf("command: %s %d (QT_QPA_PLATFORM=%s)\n", argv[0], runs,
                qPrintable(QGuiApplication::platformName()));
    for (const char* water : {"140", "abc"}) {
        edit2->setText(QString::fromLatin1(water));
        std::vector<double> ms;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer clock;
            watcher.clock = &clock;
            watcher.shownAt = -1;
            clock.start();
            QTest::mouseClick(button2, Qt::LeftButton);
            ms.push_back(watcher.shownAt / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        std::printf(
            "click on smíchat with %s to the box painted: median %.2f ms, 99th percentile %.2f ms, "
            "slowest %.2f ms over %d clicks\n",
            water, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back(), runs);
    }
    return 0;
}
