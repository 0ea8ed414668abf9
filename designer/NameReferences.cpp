/*
 * After a control's rename, rewrites the references other direct children of the page hold to it:
 * binding targets and sync groups are rebuilt through a NameChange mapping only the old name,
 * letter case ignored, and money links are reset with the edit's capitals setting kept.
 */
#include "designer/NameReferences.h"

#include "common/DelimitedText.h"
#include "common/EncodedText.h"
#include "controls/Binding.h"
#include "controls/TQmCurEdit.h"
#include "controls/TQmEdit.h"
#include "page/Unt_Page.h"

#include <QStringList>

namespace qm {

QString RenamedBinding(const QString &encoded, const NameChange &change)
{
    QString binding;
    for (const BindingEntry &entry : ReadBindingList(DecodeText(encoded)))
        if (const QString name = change(entry.control); !name.isEmpty())
            binding += name + QLatin1Char(':') + entry.kind + QLatin1Char('.') + entry.field + QLatin1Char('|');
    // No entries left gives an empty text, not an encoded empty one.
    return binding.isEmpty() ? QString() : EncodeText(binding);
}

QString RenamedSyncGroup(const QString &group, const NameChange &change)
{
    QStringList members;
    for (const QString &member : SplitDelimited(group, u';'))
        if (const QString name = change(member); !name.isEmpty())
            members << name;
    return JoinDelimited(members, u';');
}

namespace {

// Linking a grid and an edit anew makes the edit show capitals; a renamed
// link keeps what the edit was set to show.
void relink(TQmEdit *edit, const std::function<void()> &link)
{
    // With no edit there is no setting to keep, and the link is made alone.
    const int shows = edit ? edit->MoneyChange() : 0;
    link();
    if (edit)
        edit->setMoneyChange(shows);
}

} // namespace

void RenameReferences(TfrmPage &page, const QString &from, const QString &to)
{
    const auto names = [&from](const QString &name) { return name.compare(from, Qt::CaseInsensitive) == 0; };
    const NameChange change = [&](const QString &name) { return names(name) ? to : name; };
    for (TQmControl *control : page.findChildren<TQmControl *>(Qt::FindDirectChildrenOnly)) {
        // Targets that do not name `from` are left as they are, not rebuilt and re-encoded.
        if (!control->Target().isEmpty() && FindBindingEntry(control->Target(), from).found)
            control->setTarget(RenamedBinding(control->Target(), change));
        if (SplitDelimited(control->SynControl(), u';').contains(from, Qt::CaseInsensitive))
            control->setSynControl(RenamedSyncGroup(control->SynControl(), change));
        if (auto *edit = qobject_cast<TQmEdit *>(control); edit && names(edit->MoneyEdit()))
            relink(edit, [&] { edit->setMoneyEdit(to); });
        if (auto *grid = qobject_cast<TQmCurEdit *>(control); grid && names(grid->ResponseControl()))
            relink(qobject_cast<TQmEdit *>(page.ControlNamed(to)), [&] { grid->setResponseControl(to); });
    }
}

} // namespace qm
