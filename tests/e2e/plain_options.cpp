// A plain Qt application, beside which the game's command line is checked:
// handed its arguments as any Qt program is, it prints one JSON line with the
// platform it runs on, the folder of Qt's plugins and the arguments Qt left
// it. With --qt-help alone it prints Qt's own help of its options instead, as
// QCommandLineParser's --help-all gives it.
#include <QApplication>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    const bool qtHelp = argc == 2 && std::strcmp(argv[1], "--qt-help") == 0;
    QApplication app(argc, argv);
    if (qtHelp) {
        QCommandLineParser parser;
        parser.addHelpOption();
        parser.process({QStringLiteral("plain_options"), QStringLiteral("--help-all")});
    }
    QJsonArray left;
    for (int i = 1; i < argc; ++i)
        left.append(QString::fromLocal8Bit(argv[i]));
    const QJsonObject said{
        {QStringLiteral("platform"), QGuiApplication::platformName()},
        {QStringLiteral("plugins"), QLibraryInfo::path(QLibraryInfo::PluginsPath)},
        {QStringLiteral("left"), left}};
    std::puts(QJsonDocument(said).toJson(QJsonDocument::Compact).constData());
    return 0;
}
