#include "HelpText.h"

namespace zaviltor {

QString helpText()
{
    // A box shows a line break as it stands; the keys are one to a line. A
    // one-letter word is bound to the next by a non-breaking space, and so is
    // a number to its unit, so that no line of the box ends in either.
    return QStringLiteral(
               "Zaviltor %1 – hra pro jednoho hráče.\n"
               "\n"
               "Stiskni „novou kyselinu“ a\u00A0dostaneš množství kyseliny. Do pole „zadej "
               "množství vody“ napiš, kolik vody ji zředí v\u00A0poměru 7\u00A0dílů vody "
               "na 3\u00A0díly kyseliny, a\u00A0stiskni „smíchat“. Spleteš-li se nejvýš "
               "o\u00A05\u00A0%, uspěješ, jinak směs vybuchne. Pátý výbuch hru ukončí.\n"
               "\n"
               "Desetinnou část čísla odděl tak, jak čísla píše tvůj systém: "
               "v\u00A0češtině čárkou (132,9), v\u00A0angličtině tečkou (132.9).\n"
               "\n"
               "Klávesy:\n"
               "Tab – přejde na další ovládací prvek\n"
               "Mezerník nebo Enter – stiskne vybrané tlačítko\n"
               "Enter nebo Esc – zavře okno se zprávou\n"
               "F1 – otevře tuto nápovědu\n"
               "Ctrl+Q – ukončí hru\n"
               "\n"
               "Licence: MIT. Text pravidel uvádí autora hry, Tesmaroda.\n"
               "Domovská stránka: %2")
        .arg(QStringLiteral(ZAVILTOR_VERSION), QStringLiteral(ZAVILTOR_HOMEPAGE));
}

} // namespace zaviltor
