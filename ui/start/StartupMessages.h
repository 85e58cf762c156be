#pragma once

#include <QApplication>
#include <QString>
#include <QStringList>

#include <memory>

namespace zaviltor {

// Returns the one line that tells why the game could not start, from the
// messages Qt wrote while it set up its platform plugin and the fatal one.
QString startupFailure(const QStringList& messages, const QString& fatal);

// Expects the command line; creates the application, holding back the
// messages Qt writes while it connects to the display. On a fatal one, the
// process writes startupFailure's line on standard error and ends with exit
// code 1; the others are written to standard error once the application
// exists. Returns the application.
std::unique_ptr<QApplication> applicationWithMessagesHeldBack(int& argc, char** argv);

} // namespace zaviltor
