/*
 * Walks the menu's actions in order and returns the first that matches by object name or shortcut
 * text.
 */
#include "PasteAction.h"

#include "qt/QtProvides.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>

namespace zaviltor {

QAction* pasteAction(const QMenu& menu)
{
    const QString shortcut = QLatin1Char('\t')
        + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    const bool named = qtProvides::namedMenuActions();
    for (QAction* action : menu.actions()) {
        // Only the text's end is compared, so the label before the tab may be translated.
        if (action->objectName() == QLatin1String("edit-paste")
            || (!named && action->text().endsWith(shortcut)))
            return action;
    }
    return nullptr;
}

} // namespace zaviltor
