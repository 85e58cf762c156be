// A plain Qt program beside which the game's start is measured: a window of
// the same kinds of widget, built as a Qt programmer would at first go, with
// nothing of the game's own (no watch over its start).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("plain Qt"));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QTextEdit(QStringLiteral("pravidla"), &window));
    layout->addWidget(new QLineEdit(&window));
    layout->addWidget(new QPushButton(QStringLiteral("smíchat"), &window));
    window.resize(345, 412);
    window.show();
    return app.exec();
}
