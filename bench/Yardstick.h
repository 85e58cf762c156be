#pragma once

// What the start-up yardsticks share with the game's window: its title, size,
// texts, places and fonts, so that each yardstick differs from the next in one
// thing only.
#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QRect>
#include <QString>
#include <QWidget>

namespace yardstick {

inline const char* const rulesText = "Fiktivní chemikálie - kyselina kryptokyanidová\n"
                                     "se může ředit vodou v poměru 7 dílů vody a\n"
                                     "3 díly kyseliny. Při jiném mísícím poměru kyselina\n"
                                     "exploduje. Tvým úkolem je zvolit správné\n"
                                     "množství vody, které je zapotřebí ke zředění\n"
                                     "určeného množství kyseliny. Splést se spíš jen\n"
                                     "o 5%! (autor Tesmarod)";

struct Text {
    const char* text;
    QRect place;
    int pixelSize;
    QColor colour;
};

// The window's single-line texts: its title, the labels, the buttons' and the
// water field's texts.
inline const Text texts[] = {
    {"Vestrimo", {80, 8, 178, 35}, 29, QColor(128, 128, 0)},
    {"novou kyselinu", {112, 176, 105, 25}, 11, Qt::black},
    {"kyselina", {32, 208, 38, 13}, 11, Qt::black},
    {"zadej množství vody", {168, 208, 98, 13}, 11, Qt::black},
    {"0", {168, 232, 121, 21}, 11, Qt::black},
    {"smíchat", {120, 264, 97, 25}, 11, Qt::black},
    {"počet pokusů:", {32, 296, 68, 13}, 11, Qt::black},
    {"počet výbuchů:", {184, 296, 75, 13}, 11, Qt::black},
    {"0", {56, 312, 13, 29}, 24, Qt::red},
    {"0", {208, 312, 13, 29}, 24, Qt::red},
};

inline const QRect rulesPlace{32, 48, 273, 121};

// Tahoma's free stand-in, added as the game adds it.
inline void addTahoma()
{
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

inline QFont tahoma(int pixelSize)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixelSize);
    return font;
}

inline QFont rulesFont()
{
    QFont font(QStringLiteral("TeX Gyre Pagella"));
    font.setPixelSize(11);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

inline void setColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// The top-level window every yardstick draws in.
inline void showWindow(QWidget& window)
{
    window.setWindowTitle(QStringLiteral("Zaviltor"));
    window.resize(345, 412);
    window.show();
}

} // namespace yardstick
