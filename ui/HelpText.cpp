#include "HelpText.h"

namespace zaviltor {

QString helpText()
{
    // A box shows a line break as it stands; the keys are one to a line.
    return QStringLiteral(
               "Zaviltor %1 – hra pro jednoho hráče.\n"
               "\n"
               "Stiskni „novou kyselinu“ a dostaneš množství kyseliny. Do pole „zadej "
               "množství vody“ napiš, kolik vody ji zředí v poměru 7 dílů vody ku 3 dílům "
               "kyseliny, a stiskni „smíchat“. Spleteš-li se nejvýš o 5 %, uspěješ, jinak "
               "směs vybuchne. Pátý výbuch hru ukončí. Desetinnou část piš za desetinnou "
               "čárku nebo tečku, jakou užívá tvé prostředí (česky 132,9).\n"
               "\n"
               "Klávesy:\n"
               "Tab – na další ovládací prvek\n"
               "Mezerník nebo Enter – stiskne tlačítko, na kterém je fokus\n"
               "Enter nebo Esc – zavře okénko se zprávou\n"
               "F1 – tato nápověda\n"
               "Ctrl+Q – konec hry\n"
               "\n"
               "Licence: MIT. Text pravidel napsal Tesmarod.\n"
               "Domovská stránka: %2")
        .arg(QStringLiteral(ZAVILTOR_VERSION), QStringLiteral(ZAVILTOR_HOMEPAGE));
}

} // namespace zaviltor
