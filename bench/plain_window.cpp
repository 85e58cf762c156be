// Start-up yardstick "plain Qt": the game's window built as a Qt programmer
// would build it at first go, with the same kinds of widget and the same
// fonts, at the same places, and no tuning: a QTextEdit for the rules, two
// QLineEdits, two QPushButtons and labels.
#include "Yardstick.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    yardstick::addTahoma();
    QWidget window;
    window.setFont(yardstick::tahoma(11));
    auto* rules = new QTextEdit(&window);
    rules->setGeometry(yardstick::rulesPlace);
    rules->setFont(yardstick::rulesFont());
    rules->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rules->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rules->setPlainText(QString::fromUtf8(yardstick::rulesText));
    rules->selectAll();
    rules->setAlignment(Qt::AlignHCenter);
    rules->moveCursor(QTextCursor::Start);
    auto* acid = new QLineEdit(&window);
    acid->setGeometry(32, 232, 97, 21);
    acid->setReadOnly(true);
    for (const auto& text : yardstick::texts) {
        const QString shown = QString::fromUtf8(text.text);
        QWidget* widget = nullptr;
        if (text.place.height() == 25)
            widget = new QPushButton(shown, &window);
        else if (text.place.height() == 21)
            widget = new QLineEdit(shown, &window);
        else
            widget = new QLabel(shown, &window);
        widget->setGeometry(text.place);
        widget->setFont(yardstick::tahoma(text.pixelSize));
        yardstick::setColour(widget, text.colour);
    }
    yardstick::showWindow(window);
    rules->setFocus();
    return app.exec();
}
