#include "watch/EndWatchdog.h"

#include <QByteArray>
#include <QTest>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

// The end of the game bounded by silence: a tearing down that waits for
// ever is ended with the event loop's exit code, one that keeps moving is
// left to finish.
namespace {

enum class Teardown {
    WaitsForEver,
    KeepsMoving,
};

// What a child that started the watch with the exit code and then tore down
// so did: its exit status and what it wrote on standard error.
struct Ending {
    int status = -1;
    QByteArray said;
};

Ending endAChild(int exitCode, Teardown teardown)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        qFatal("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        zaviltor::endWatchdog::boundTheEnd(exitCode);
        if (teardown == Teardown::WaitsForEver) {
            for (;;)
                pause();
        }
        // Woken ten times a second for longer than the bound, then done.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(14);
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        _exit(7);
    }
    close(pipeFds[1]);
    Ending ending;
    char buffer[256];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        ending.said.append(buffer, got);
    close(pipeFds[0]);
    waitpid(child, &ending.status, 0);
    return ending;
}

} // namespace

class EndWatchdogTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theEndIsBoundedBySilence_data()
    {
        QTest::addColumn<Teardown>("teardown");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("cut");
        QTest::newRow("a teardown that waits for ever ends with the loop's exit code")
            << Teardown::WaitsForEver << 3 << true;
        QTest::newRow("a teardown that keeps moving past the bound is left to finish")
            << Teardown::KeepsMoving << 3 << false;
    }

    void theEndIsBoundedBySilence()
    {
        QFETCH(Teardown, teardown);
        QFETCH(int, exitCode);
        QFETCH(bool, cut);
        const Ending ending = endAChild(exitCode, teardown);
        QVERIFY2(WIFEXITED(ending.status), "the child ended by a signal");
        QCOMPARE(WEXITSTATUS(ending.status), cut ? exitCode : 7);
        QCOMPARE(ending.said.contains(
                     "zaviltor: hra se ani za 10\u00A0sekund neukončila, končí proto hned, bez "
                     "úklidu\n"),
                 cut);
    }
};

QTEST_APPLESS_MAIN(EndWatchdogTest)
#include "tst_endwatchdog.moc"
