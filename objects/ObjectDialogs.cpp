/*
 * Helpers the object dialogs share: toolbar actions named so they can be found later, and a name
 * prompt built on the TfrmSave entry with its name key filter attached.
 */
#include "objects/ObjectDialogs.h"

#include "objects/Unt_Save.h"

#include <QAction>
#include <QToolBar>

namespace qm {

QAction *toolButton(QToolBar *bar, const char *name, const QString &text)
{
    QAction *action = bar->addAction(text);
    action->setObjectName(QLatin1String(name));
    return action;
}

QString askObjectName(QWidget *parent, const QString &caption, const QString &current)
{
    TfrmSave entry(caption, parent);
    entry.AttachNameKeyFilter();
    entry.SetText(current);
    if (entry.exec() != QDialog::Accepted)
        return QString();
    return TfrmSave::TrimmedName(entry.Text());
}

} // namespace qm
