// Start-up yardstick "fonts": the game's texts in its fonts, each in a plain
// QLabel at its place (the rules as one label of seven centred lines), and no
// other widget: the cost of the fonts over a bare window.
#include "Yardstick.h"

#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    yardstick::addTahoma();
    QWidget window;
    for (const auto& text : yardstick::texts) {
        auto* label = new QLabel(QString::fromUtf8(text.text), &window);
        label->setGeometry(text.place);
        label->setFont(yardstick::tahoma(text.pixelSize));
        yardstick::setColour(label, text.colour);
    }
    auto* rules = new QLabel(QString::fromUtf8(yardstick::rulesText), &window);
    rules->setGeometry(yardstick::rulesPlace);
    rules->setFont(yardstick::rulesFont());
    rules->setAlignment(Qt::AlignCenter);
    yardstick::showWindow(window);
    return app.exec();
}
