// One paste into the real window, as a player makes it with Ctrl+V from
// another program (xclip owns the clipboard and hands the text over the X
// selection, by INCR where it is large), and what it costs: how long the
// paste takes, the longest the window then leaves other input waiting, the
// CPU it uses in the first second after the paste and in the second after
// that (idle, with the caret blinking), the resident memory it adds at its
// peak and afterwards, and the time from a click on "smíchat" to the box on
// screen. One paste a process, so that the peak is its own.
//
// usage: bench_paste water|rules digits|prose MIB
#include "BoxWatcher.h"
#include "GameWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A figure from /proc/self/status, in KiB.
long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<qsizetype>(std::strlen(field)))
                .trimmed()
                .split(' ')
                .value(0)
                .toLong();
    return -1;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the event loop for the given time, with a timer every 10 ms standing
// for other input; returns the longest that timer was kept waiting, in ms.
double longestWait(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start(10);
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return longest / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    GameWindow game(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s water|rules digits|prose MIB\n", argv[0]);
        return 2;
    }
    const bool water = std::strcmp(argv[1], "water") == 0;
    const bool digits = std::strcmp(argv[2], "digits") == 0;
    const qsizetype size = static_cast<qsizetype>(std::atof(argv[3]) * 1024 * 1024);

    if (!game.shown())
        return 1;
    QApplication& app = game.app();
    zaviltor::TForm2& form = game.form();
    QString text = digits ? QString(size, QLatin1Char('7'))
                          : QStringLiteral("Kyselina se ředí vodou v poměru sedm ku třem. ")
                                .repeated(size / 46 + 1)
                                .left(size);
    // Another program owns the clipboard; the game hears that it changed and
    // reads nothing until the paste.
    QTemporaryFile file;
    if (!file.open() || file.write(text.toUtf8()) < 0 || !file.flush())
        return 1;
    text.clear();
    QEventLoop owned;
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &owned,
                     &QEventLoop::quit);
    QTimer::singleShot(10000, &owned, [&owned] { owned.exit(1); });
    QProcess owner;
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"),
                 QStringLiteral("clipboard"), QStringLiteral("-i"), file.fileName()});
    if (!owner.waitForStarted() || owned.exec() != 0) {
        std::fprintf(stderr, "xclip did not take the clipboard\n");
        return 1;
    }
    longestWait(300);
    const long before = statusKiB("VmRSS:");

    QWidget* target = water
        ? static_cast<QWidget*>(form.findChild<QLineEdit*>(QStringLiteral("Edit2")))
        : static_cast<QWidget*>(form.findChild<QTextEdit*>(QStringLiteral("Memo1")));
    target->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->selectAll();
    QElapsedTimer pasteClock;
    BoxWatcher refusal;
    refusal.clock = &pasteClock;
    app.installEventFilter(&refusal);
    pasteClock.start();
    QTest::keySequence(target, QKeySequence::Paste);
    const double pasteMs = pasteClock.nsecsElapsed() / 1e6;

    const double cpu0 = cpuSeconds();
    const double firstWait = longestWait(1000);
    const double cpu1 = cpuSeconds();
    const double idleWait = longestWait(1000);
    const double cpu2 = cpuSeconds();
    const long after = statusKiB("VmRSS:");
    const long peak = statusKiB("VmHWM:");
    app.removeEventFilter(&refusal);

    QElapsedTimer clickClock;
    BoxWatcher box;
    box.clock = &clickClock;
    app.installEventFilter(&box);
    clickClock.start();
    QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Button2")), Qt::LeftButton);
    // The box is modal: the click returns once it has been shown and closed.

    owner.kill();
    owner.waitForFinished();
    std::printf("%s, %s %s MiB: paste %.0f ms%s; longest wait for input %.0f ms, then %.0f ms; CPU "
                "%.0f %%, then %.0f %%; "
                "memory +%.0f MiB at the peak, +%.0f MiB after; click to box %.1f ms (%s)\n",
                water ? "water field" : "rules text", digits ? "digits" : "prose", argv[3], pasteMs,
                refusal.shownAt >= 0 ? ", refused in a box" : "", firstWait, idleWait,
                (cpu1 - cpu0) * 100, (cpu2 - cpu1) * 100, (peak - before) / 1024.0,
                (after - before) / 1024.0, box.shownAt / 1e6, qPrintable(box.box));
    return 0;
}
