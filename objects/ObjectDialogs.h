#pragma once
#include "common/HintBox.h"
#include "common/QmError.h"

#include <QString>

class QAction;
class QToolBar;
class QWidget;

namespace qm {

// What the data object dialogs share.

// A text button on a dialog's toolbar, found again by `name`.
QAction *toolButton(QToolBar *bar, const char *name, const QString &text);

// Asks for the name of a kind or field in the name entry titled `caption`,
// preset with `current`. ":" and "." cannot be typed: they separate the parts
// of a binding string. Gives the trimmed name, or an empty text when the clerk
// cancels.
QString askObjectName(QWidget *parent, const QString &caption, const QString &current = QString());

// Runs one change of the store. A failed write is shown to the clerk; the
// change itself stays in the store's document, where the next successful write
// carries it, so the dialogs go on showing it as made.
template <typename Change>
void changeStore(QWidget *parent, Change &&change)
{
    try {
        change();
    } catch (const QmError &error) {
        ShowHint(parent, error.message());
    }
}

} // namespace qm
