// The yardstick for the game's start-up: the barest Qt Widgets window, a
// top-level label, of the game's size and with its title.
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Vestrimo"));
    window.setWindowTitle(QStringLiteral("Zaviltor"));
    window.resize(345, 412);
    window.show();
    return app.exec();
}
