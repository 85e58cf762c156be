// What assistive technology's readers of the fields' text cost, through the
// fields' accessible faces as Qt's AT-SPI bridge calls them: each text unit
// at the end of a full field, and a full field's extents, which the bridge
// gathers character by character. Prints one line a field and text.
//
// usage: bench_text_face (headless: QT_QPA_PLATFORM=offscreen)
#include "fields/RulesTextBox.h"
#include "fields/WaterField.h"
#include "start/AppShell.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <cstdio>

using zaviltor::RulesTextBox;
using zaviltor::WaterField;

namespace {

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Times each unit at the end, then the whole range's extents.
void measure(QWidget& field, const char* name, const char* kind)
{
    field.show();
    if (!QTest::qWaitForWindowExposed(&field))
        std::fprintf(stderr, "the field was never exposed\n");
    QAccessibleTextInterface* reading =
        QAccessible::queryAccessibleInterface(&field)->textInterface();
    const int count = reading->characterCount();
    std::printf("%s, %s, %d characters:", name, kind, count);
    const std::pair<const char*, QAccessible::TextBoundaryType> units[] = {
        {"character", QAccessible::CharBoundary},
        {"word", QAccessible::WordBoundary},
        {"sentence", QAccessible::SentenceBoundary},
        {"line", QAccessible::LineBoundary},
        {"paragraph", QAccessible::ParagraphBoundary}};
    for (const auto& [unit, type] : units) {
        int start = 0;
        int end = 0;
        QElapsedTimer timer;
        timer.start();
        reading->textAtOffset(count, type, &start, &end);
        std::printf(" %s at the end %.2f ms,", unit, milliseconds(timer));
    }
    QElapsedTimer timer;
    timer.start();
    QRect extents = reading->characterRect(0);
    for (int i = 1; i <= count; ++i)
        extents |= reading->characterRect(i);
    std::printf(" whole-range extents %.0f ms\n", milliseconds(timer));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    zaviltor::setUpApplication();
    for (const char* kind : {"digits", "prose"}) {
        const bool prose = kind[0] == 'p';
        const auto fill = [prose](qsizetype length) {
            return prose ? QStringLiteral("Tvým úkolem je zvolit správné množství vody. ")
                               .repeated(length / 45 + 1)
                               .left(length)
                         : QString(length, QLatin1Char('7'));
        };
        WaterField water;
        water.resize(121, 21);
        water.setText(fill(WaterField::MaxLength));
        measure(water, "water", kind);
        RulesTextBox rules;
        rules.resize(273, 121);
        rules.setPlainText(fill(RulesTextBox::MaxLength));
        measure(rules, "rules", kind);
    }
    return 0;
}
