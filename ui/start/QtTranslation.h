#pragma once

class QCoreApplication;

namespace zaviltor {

// Expects the application; installs Qt's translation of its own texts (the
// context menus' Undo, the command line's "Usage:"...) for the desktop's
// language, where one is installed; returns whether it did.
bool installQtTranslation(QCoreApplication& app);

} // namespace zaviltor
