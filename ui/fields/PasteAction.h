#pragma once

class QAction;
class QMenu;

namespace zaviltor {

// Returns the Paste of a text field's standard context menu: named
// "edit-paste" by newer Qt, found by its shortcut's text otherwise, which Qt
// appends to it after a tab; null if the menu has none.
QAction* pasteAction(const QMenu& menu);

} // namespace zaviltor
