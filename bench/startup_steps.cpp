// The game's start step by step: the steps of ui/main.cpp and of
// createApplication, each stamped on standard error as "step NAME MS", in
// milliseconds since ZAVILTOR_STEPS_T0, the CLOCK_MONOTONIC nanoseconds at
// which the runner (bench/startup_steps.py) started the process. Only the
// watch over a display that never answers is left out of createApplication.
#include "AppShell.h"
#include "Unit2.h"
#include "start/QtTranslation.h"
#include "start/WindowIcons.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>

using zaviltor::TForm2;

namespace {

void stamp(const char* step)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* start = std::getenv("ZAVILTOR_STEPS_T0");
    const double ns = double(now.tv_sec) * 1e9 + double(now.tv_nsec)
        - (start ? std::atof(start) : 0.0);
    std::fprintf(stderr, "step %s %.3f\n", step, ns / 1e6);
}

// Qt calls this once its platform plugin is connected and initialised, its
// theme and input method loaded, before the rest of QApplication's set-up.
void platformReady() { stamp("platform"); }
Q_COREAPP_STARTUP_FUNCTION(platformReady)

// Stamps the window's first expose, and the event loop's next turn, by which
// Qt has painted the exposed window and handed it to the X server.
class FirstFrame : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            stamp("exposed");
            QTimer::singleShot(0, [] { stamp("painted"); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[])
{
    stamp("main");
    QApplication app(argc, argv);
    stamp("application");
    zaviltor::setUpApplication();
    stamp("set-up");
    zaviltor::installQtTranslation(app);
    stamp("translation");
    TForm2 Form2;
    stamp("window");
    zaviltor::addIconSizesAfterFirstFrame(Form2);
    Form2.show();
    stamp("shown");
    FirstFrame firstFrame;
    Form2.windowHandle()->installEventFilter(&firstFrame);
    return app.exec();
}
