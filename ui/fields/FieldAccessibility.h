#pragma once

// The accessible faces of the game's two text fields, the water field and
// the rules text box. Assistive technology reads a field through its face as
// through Qt's own, and every text it puts in (AT-SPI's insertText, pasteText
// and setTextContents, and deleting) goes through the field's own check, as a
// paste does: a text that does not fit is refused whole, with the field's
// warning, before any of it is inserted. Every range from outside is read the
// same way: -1 is the text's end, other offsets are clamped to the text and
// reversed ends swapped. The text's units (characters, words, sentences,
// lines, paragraphs) are answered at every offset, and a character's
// rectangle is a look-up that follows the field's scrolling.

class QAccessibleInterface;
class QObject;
class QString;

// Works around qt-line-edit-face-loops, qt-text-faces-answers, qt64-line-through
// (docs/workarounds.md).

namespace zaviltor {

// The two fields' accessible faces, for QAccessible::installFactory.
QAccessibleInterface* fieldAccessibleFactory(const QString& className, QObject* object);

} // namespace zaviltor
