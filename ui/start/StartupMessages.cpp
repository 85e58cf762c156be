/*
 * Creates the QApplication under a message handler that collects Qt's messages and turns a fatal
 * one into a single line and exit code 1. A Qt handler gets no data of its own, so it reaches the
 * local list through a file-wide pointer, set before the handler is installed and cleared once the
 * previous one is back.
 */
#include "StartupMessages.h"

#include <QRegularExpression>

#include <cstdio>
#include <unistd.h>

namespace zaviltor {

namespace {

// Messages Qt writes while it connects to the display, kept back until the
// connection has either worked or failed.
QStringList* startupMessages = nullptr;

void startupMessageHandler(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    if (type == QtFatalMsg) {
        // Without a display or a platform plugin Qt would abort: say why in
        // one line and leave with an ordinary failure instead.
        const QString line = startupFailure(startupMessages ? *startupMessages : QStringList(),
                                            message);
        std::fprintf(stderr, "%s\n", qPrintable(line));
        std::fflush(stderr);
        // _exit runs no destructors or exit handlers, as the application is only half built, and
        // flushes no stdio buffers, hence the flush before it.
        _exit(1);
    }
    if (startupMessages)
        startupMessages->append(qFormatLogMessage(type, context, message));
}

} // namespace

QString startupFailure(const QStringList& messages, const QString& fatal)
{
    const QString all = messages.join(QLatin1Char('\n'));
    // Tested first: after a failed connection Qt also writes that it could not load the plugin,
    // which would hide the real cause.
    if (all.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive)
        || all.contains(QLatin1String("Failed to create wl_display")))
        return QStringLiteral("zaviltor: hru nelze spustit: k\u00A0displeji se nelze připojit; "
                              "je nastavena proměnná DISPLAY nebo WAYLAND_DISPLAY?");
    static const QRegularExpression missing(
        QStringLiteral("Could not find the Qt platform plugin \"([^\"]*)\""));
    if (const QRegularExpressionMatch match = missing.match(all); match.hasMatch())
        return QStringLiteral("zaviltor: hru nelze spustit: zásuvný modul platformy „%1“ není "
                              "nainstalován")
            .arg(match.captured(1));
    static const QRegularExpression unloadable(
        QStringLiteral("Could not load the Qt platform plugin \"([^\"]*)\""));
    if (const QRegularExpressionMatch match = unloadable.match(all); match.hasMatch())
        return QStringLiteral("zaviltor: hru nelze spustit: zásuvný modul platformy „%1“ nelze "
                              "načíst")
            .arg(match.captured(1));
    // No known cause was found, so the fatal message speaks for itself, cut to its first line to
    // keep the answer to one.
    return QStringLiteral("zaviltor: hru nelze spustit: ") + fatal.section(QLatin1Char('\n'), 0, 0);
}

// QApplication keeps the reference to argc, so argc and argv must outlive the returned
// application.
std::unique_ptr<QApplication> applicationWithMessagesHeldBack(int& argc, char** argv)
{
    QStringList messages;
    startupMessages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(startupMessageHandler);
    auto app = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previous);
    startupMessages = nullptr;
    for (const QString& message : messages)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    return app;
}

} // namespace zaviltor
