// The yardstick for the game's start-up: the barest Qt Widgets window of the
// game's size, with one label.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(345, 412);
    QLabel label(QStringLiteral("Vestrimo"), &window);
    window.show();
    return app.exec();
}
