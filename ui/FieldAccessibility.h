#pragma once

// The accessible faces of the game's two text fields, the water field and
// the rules text box. Assistive technology reads a field through its face as
// through Qt's own, and every text it puts in (AT-SPI's insertText, pasteText
// and setTextContents, and deleting) goes through the field's own check, as a
// paste does: a text that does not fit is refused whole, with the field's
// warning, before any of it is inserted. Offsets from outside are clamped to
// the field's text.

class QAccessibleInterface;
class QObject;
class QString;

namespace zaviltor {

// The two fields' accessible faces, for QAccessible::installFactory.
QAccessibleInterface* fieldAccessibleFactory(const QString& className, QObject* object);

} // namespace zaviltor
