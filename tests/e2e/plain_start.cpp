// A plain Qt program beside which the game's start is measured: a window of
// the same kinds of widget, built as a Qt programmer would at first go, with
// nothing of the game's own (no watch over its start).
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("plain Qt"));
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(new QTextEdit(QStringLiteral("pravidla"), central));
    layout->addWidget(new QLineEdit(central));
    layout->addWidget(new QPushButton(QStringLiteral("smíchat"), central));
    window.setCentralWidget(central);
    window.resize(345, 412);
    window.show();
    return app.exec();
}
