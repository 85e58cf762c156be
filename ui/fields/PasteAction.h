#pragma once

class QAction;
class QMenu;

// Works around qt64-menu-names (docs/workarounds.md).

namespace zaviltor {

// Returns the Paste of a text field's standard context menu: named
// "edit-paste" where Qt names its actions, and otherwise also found by its
// shortcut's text, which Qt appends to it after a tab (Qt 6.4's line edit
// names none); null if the menu has none.
QAction* pasteAction(const QMenu& menu);

} // namespace zaviltor
