// A plain QTextEdit, as a Qt programmer writes one: its window's title is
// "plain text edit" and then its text, so that another program sees each
// key it has taken. Prints the Qt it runs under.
#include <QApplication>
#include <QTextEdit>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    std::printf("Qt %s\n", qVersion());
    std::fflush(stdout);
    QTextEdit edit;
    edit.setWindowTitle(QStringLiteral("plain text edit"));
    QObject::connect(&edit, &QTextEdit::textChanged, &edit, [&edit] {
        edit.setWindowTitle(QStringLiteral("plain text edit ") + edit.toPlainText());
    });
    edit.resize(300, 200);
    edit.show();
    return app.exec();
}
