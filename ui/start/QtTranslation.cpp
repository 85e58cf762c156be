#include "QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zaviltor {

bool installQtTranslation(QCoreApplication& app)
{
    // Qt's own texts in the desktop's language, from Debian's
    // qt6-translations-l10n; the game's own texts are Czech whatever the
    // language.
    auto* translator = new QTranslator(&app);
    if (translator->load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        && QCoreApplication::installTranslator(translator))
        return true;
    delete translator;
    return false;
}

} // namespace zaviltor
