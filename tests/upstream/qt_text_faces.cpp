// Canaries of Qt's own accessible text faces, on plain Qt widgets alone: each
// shows a fault the game's field faces work around, and says "still there"
// while the fault is there. Once the Qt it runs under answers rightly, it
// says so, names the workaround to delete (its row in docs/workarounds.md)
// and the program exits 1.
//
// usage: qt_text_faces [--fixed]
//   --fixed asks each canary of a case Qt answers rightly, as a canary does
//   once the fault is mended: every one must then say that it is gone.
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>

namespace {

using Range = std::pair<int, int>;

QAccessibleTextInterface* faceOf(QWidget& widget)
{
    return QAccessible::queryAccessibleInterface(&widget)->textInterface();
}

Range unit(QAccessibleTextInterface* face, QAccessible::TextBoundaryType kind, int offset,
           QString (QAccessibleTextInterface::*ask)(int, QAccessible::TextBoundaryType, int*, int*)
               const = &QAccessibleTextInterface::textAtOffset)
{
    int start = -2, end = -2;
    (face->*ask)(offset, kind, &start, &end);
    return {start, end};
}

// The CPU time a thread has used, in seconds.
double cpuSeconds(pthread_t thread)
{
    clockid_t clock;
    timespec used{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return -1;
    return double(used.tv_sec) + double(used.tv_nsec) / 1e9;
}

// Whether the call answers, or spins: it runs on a thread of its own while
// this one only watches, and a thread that has used 3 s of CPU time on a
// question of a few characters, which takes microseconds, spins. CPU time,
// not the clock, so that a busy machine makes it no likelier.
bool answers(const std::function<void()>& call)
{
    std::atomic<bool> done = false;
    std::thread asking([&] {
        call();
        done = true;
    });
    const pthread_t handle = asking.native_handle();
    while (!done && cpuSeconds(handle) < 3)
        usleep(10000);
    if (done) {
        asking.join();
        return true;
    }
    // A spinning thread cannot be stopped: the program ends with it (quick_exit).
    asking.detach();
    return false;
}

struct Canary {
    const char* fault;      // what Qt does, while it does
    const char* workaround; // the row of docs/workarounds.md that goes when it is mended
    // Whether the fault shows; fixed asks of a case Qt answers rightly.
    std::function<bool(bool fixed)> shows;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool fixed = argc > 1 && std::string(argv[1]) == "--fixed";
    QLineEdit line(QStringLiteral("ab cd"));
    QTextEdit text;
    text.setPlainText(QStringLiteral("ab cd"));
    line.resize(200, 30);
    text.resize(200, 100);

    const Canary canaries[] = {
        {"Qt's line edit face loops for ever on the word at the end of its text",
         "qt-line-edit-face-loops",
         [&](bool fixed) {
             const int offset = fixed ? 0 : 5;
             return !answers([&] { unit(faceOf(line), QAccessible::WordBoundary, offset); });
         }},
        {"Qt's line edit face answers -1 for the character before the first",
         "qt-text-faces-answers",
         [&](bool fixed) {
             return unit(faceOf(line), QAccessible::CharBoundary, fixed ? 1 : 0,
                         &QAccessibleTextInterface::textBeforeOffset)
                 == Range(-1, -1);
         }},
        {"Qt's text edit face reads the offset -1 as 0, not as the end of the text",
         "qt-text-faces-answers",
         [&](bool fixed) {
             // In a text of one character, its first is its last.
             QTextEdit one;
             one.setPlainText(QStringLiteral("ab cd").left(fixed ? 1 : 5));
             const auto count = static_cast<int>(one.toPlainText().size());
             return unit(faceOf(one), QAccessible::CharBoundary, -1) != Range(count - 1, count);
         }},
        {"Qt's text edit face answers the word after an offset as the word at it",
         "qt-text-faces-answers",
         [&](bool fixed) {
             // After the offset 4, inside "cd", is no word; Qt answers "cd"
             // itself. Its characters it answers rightly.
             const auto kind = fixed ? QAccessible::CharBoundary : QAccessible::WordBoundary;
             return unit(faceOf(text), kind, 4, &QAccessibleTextInterface::textAfterOffset)
                 == unit(faceOf(text), kind, 4);
         }},
        {"Qt's text edit face says font-size:-1pt of a font sized in pixels",
         "qt-text-faces-answers",
         [&](bool fixed) {
             QTextEdit sized;
             QFont font = sized.font();
             if (fixed)
                 font.setPointSize(12);
             else
                 font.setPixelSize(16);
             sized.setFont(font);
             sized.setPlainText(QStringLiteral("ab"));
             int start = 0, end = 0;
             return faceOf(sized)
                 ->attributes(0, &start, &end)
                 .contains(QLatin1String("font-size:-1pt;"));
         }},
    };
    int gone = 0;
    for (const Canary& canary : canaries) {
        if (canary.shows(fixed)) {
            std::printf("still there: %s\n", canary.fault);
        } else {
            std::printf("gone under Qt %s: %s; delete the workaround %s (docs/workarounds.md)\n",
                        qVersion(), canary.fault, canary.workaround);
            ++gone;
        }
        std::fflush(stdout);
    }
    std::quick_exit(gone == 0 ? 0 : 1);
}
