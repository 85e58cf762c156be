#include "AppShell.h"
#include "Unit2.h"

#include <QTimer>

int main(int argc, char* argv[])
{
    const auto app = zaviltor::createApplication(argc, argv);
    TForm2 Form2;
    QObject::connect(&Form2, &TForm2::endRequested, app.get(), [] { QCoreApplication::exit(0); },
                     Qt::QueuedConnection);
    Form2.show();
    QTimer::singleShot(0, app.get(), &zaviltor::addIconSizes);
    return app->exec();
}
