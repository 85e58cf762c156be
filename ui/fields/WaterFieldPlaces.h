#pragma once

#include <QObject>
#include <QTextLayout>

#include <optional>
#include <utility>
#include <vector>

class QLineEdit;

// Works around qt-line-edit-rectangles (docs/workarounds.md).

namespace zaviltor {

// Where the water field draws each place between characters, kept until the
// field changes: its text, its font, its caret, its size or its scrolling
// (which QLineEdit settles as it paints). A place costs a look-up once its
// stretch of the text has been measured, however long the text.
class WaterFieldPlaces : public QObject {
public:
    // Expects the field, whose child this becomes.
    explicit WaterFieldPlaces(QLineEdit* field);

    // Expects 0 <= position <= the text's length; returns the x, in the
    // field's coordinates, where that place is drawn.
    qreal x(int position);

    // Expects 0 <= position < the text's length; returns the start and end
    // of the grapheme that holds the character there, as the caret moves
    // over it.
    std::pair<int, int> grapheme(int position);

protected:
    bool eventFilter(QObject*, QEvent* event) override;

private:
    // The text is measured in stretches of about this many characters: a
    // stretch's start is found in the whole line, as QLineEdit lays it out,
    // and each place within it in a layout of the stretch alone. Stretches
    // start at a place the caret can stand, never inside a grapheme, whose
    // halves would be drawn apart.
    static constexpr int stretch = 256;

    void laidOut();
    // The place's distance from the text's start.
    qreal fromStart(int position);

    QLineEdit* const m_field;
    std::optional<QTextLayout> m_layout;
    // Where each stretch starts, and the text's end after the last one.
    std::vector<int> m_starts;
    std::vector<std::optional<std::vector<qreal>>> m_stretches;
    std::optional<int> m_origin;
};

} // namespace zaviltor
