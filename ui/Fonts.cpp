#include "Fonts.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QVariant>
#include <QWidget>

namespace zaviltor {

namespace {

// A free stand-in for the window's Tahoma, kept outside fontconfig's path by
// its package, so it is added to the application's own fonts; the regular
// face is the only one the window uses.
const char* const tahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

// Where Palatino Linotype is missing, fontconfig would offer P052, whose taller
// lines do not fit the rules text box; TeX Gyre Pagella has Palatino's widths
// and fits. Naming the stand-in directly also spares Qt a search through every
// installed font for a family that is not there.
QString installedFamily(const QString& designed)
{
    static const QStringList installed = QFontDatabase::families();
    if (designed == QLatin1String("Palatino Linotype") && !installed.contains(designed))
        return QStringLiteral("TeX Gyre Pagella");
    return designed;
}

} // namespace

void addWindowFonts()
{
    if (QFile::exists(QLatin1String(tahomaFile)))
        QFontDatabase::addApplicationFont(QLatin1String(tahomaFile));
}

void applyPixelSizes(QWidget& root, qreal scale)
{
    const auto apply = [scale](QWidget* widget) {
        const QVariant size = widget->property("fontPixelSize");
        if (!size.isValid())
            return;
        QFont font = widget->font();
        font.setFamilies({installedFamily(font.family())});
        font.setPixelSize(qRound(size.toInt() * scale));
        widget->setFont(font);
    };
    apply(&root);
    for (QWidget* child : root.findChildren<QWidget*>())
        apply(child);
}

// Only the family and the size differ from the desktop's font, which the
// window takes too, so every widget ends with the font it would have had.
WindowFontAsDefault::WindowFontAsDefault()
    : m_desktopFont(QApplication::font())
{
    QFont windowFont = m_desktopFont;
    windowFont.setFamilies({QStringLiteral("Tahoma")});
    windowFont.setPixelSize(11);
    QApplication::setFont(windowFont);
}

WindowFontAsDefault::~WindowFontAsDefault() { QApplication::setFont(m_desktopFont); }

} // namespace zaviltor
