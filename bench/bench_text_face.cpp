// What assistive technology's readers of the fields' text cost, through the
// fields' accessible faces as Qt's AT-SPI bridge calls them: each text unit
// at the end of a full field, and a full field's extents, which the bridge
// gathers character by character; beside each field, a plain QLineEdit or
// QTextEdit of the same size and text, through Qt's own faces. Prints one
// line a field and text.
//
// usage: bench_text_face (headless: QT_QPA_PLATFORM=offscreen)
#include "AppShell.h"
#include "fields/RulesTextBox.h"
#include "fields/WaterField.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

#include <cstdio>

using zaviltor::RulesTextBox;
using zaviltor::WaterField;

namespace {

double milliseconds(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Times each unit at the end, then the whole range's extents. Qt's own face
// of a line edit loops for ever on a word or a sentence at the end: those
// are not asked of it.
void measure(QWidget& field, const char* name, const char* kind, bool qtsLineEdit = false)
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
        if (qtsLineEdit
            && (type == QAccessible::WordBoundary || type == QAccessible::SentenceBoundary)) {
            std::printf(" %s at the end never answered,", unit);
            continue;
        }
        int start = 0;
        int end = 0;
        QElapsedTimer timer;
        timer.start();
        reading->textAtOffset(count, type, &start, &end);
        std::printf(" %s at the end %.2f ms,", unit, milliseconds(timer));
    }
    // As the bridge gathers them, given up after a minute (Qt's own line
    // edit measures each character from the line's start).
    constexpr double budget = 60'000;
    QElapsedTimer timer;
    timer.start();
    QRect extents = reading->characterRect(0);
    int i = 1;
    for (; i <= count && milliseconds(timer) < budget; ++i)
        extents |= reading->characterRect(i);
    if (i <= count)
        std::printf(" whole-range extents given up after %.0f ms at character %d\n",
                    milliseconds(timer), i);
    else
        std::printf(" whole-range extents %.0f ms\n", milliseconds(timer));
    std::fflush(stdout);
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
        QLineEdit plainLine;
        plainLine.resize(water.size());
        plainLine.setText(water.text());
        measure(plainLine, "plain QLineEdit", kind, true);
        QTextEdit plainText;
        plainText.resize(rules.size());
        plainText.setPlainText(rules.toPlainText());
        measure(plainText, "plain QTextEdit", kind);
    }
    return 0;
}
