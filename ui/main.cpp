/*
 * Creates the application before the form, runs the event loop, and passes its exit code to the
 * watchdog while the form and the application still exist.
 */
#include "AppShell.h"
#include "Unit2.h"
#include "start/WindowIcons.h"
#include "watch/EndWatchdog.h"

int main(int argc, char* argv[])
{
    const auto app = zaviltor::createApplication(argc, argv);
    zaviltor::TForm2 Form2;
    QObject::connect(
        &Form2, &zaviltor::TForm2::endRequested, app.get(), [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    zaviltor::followTheDesktop(Form2);
    zaviltor::addIconSizesAfterFirstFrame(Form2);
    Form2.show();
    const int exitCode = app->exec();
    zaviltor::endWatchdog::boundTheEnd(exitCode);
    return exitCode;
}
