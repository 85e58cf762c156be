#pragma once

#include <QTextEdit>

// The rules text box: an ordinary editable text box that takes a paste or a
// drop only while the whole text stays within its limit, so that no paste
// can leave the window laying out megabytes. Every paste and drop is read
// once, checked, and exactly what was checked is inserted; a refused one
// changes nothing and is announced by insertionRefused(). Its undo history is
// cleared once it holds some MaxLength x 8 characters' worth of edits.
class RulesTextBox : public QTextEdit {
    Q_OBJECT

public:
    // The most characters the box holds after a paste or a drop: a long word
    // costs Qt's line breaking time that grows as its square, and at this
    // size a paste of one still takes a few milliseconds.
    static constexpr qsizetype MaxLength = 16384;

    explicit RulesTextBox(QWidget* parent = nullptr);

Q_SIGNALS:
    // A paste or drop of that many characters was refused, as only room more fit.
    void insertionRefused(qsizetype inserted, qsizetype room);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    qsizetype m_editedSinceCleared = 0;
};
