/*
 * Reaches a control's value through the property paths that its class entry in the control
 * description names. It also classifies value kinds for sync groups, date wording and amounts.
 * ValueText and SetValueText both resolve through valueProperty, so they read and write the same
 * property. Sync group members are looked up on the page by the names listed in SynControl.
 */
#include "controls/ControlValue.h"

#include "common/DelimitedText.h"
#include "controls/TQmControl.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

namespace qm {

namespace {

QString entryText(const TQmControl *control, const QString &name)
{
    return FindClassEntry(ClassNameOf(control)).firstChildElement(name).text().trimmed();
}

// TagetProp is chosen over ValueProp, so a class that names both is read and written in its plain
// form. When neither is named, an invalid ref comes back and both callers do nothing.
PropertyRef valueProperty(const TQmControl *control)
{
    QString path = entryText(control, QStringLiteral("TagetProp"));
    if (path.isEmpty())
        path = StoredValuePath(control);
    if (path.isEmpty())
        return PropertyRef();
    return FindProperty(const_cast<TQmControl *>(control), path);
}

} // namespace

bool CarriesText(ValueKind kind)
{
    return kind != ValueKind::None && kind != ValueKind::Check;
}

bool IsDatePart(ValueKind kind)
{
    return kind == ValueKind::Year || kind == ValueKind::Month || kind == ValueKind::Day;
}

bool IsAmount(ValueKind kind)
{
    return kind == ValueKind::GridAmount || kind == ValueKind::CapitalAmount;
}

bool IsTypedText(ValueKind kind)
{
    return kind == ValueKind::Text || kind == ValueKind::CapitalAmount;
}

bool WritesCapitalDates(const TQmControl *control)
{
    return control->property("CnFont").toInt() == 1;
}

bool WritesTwoDigitYears(const TQmControl *control)
{
    return control->property("YearSize").toInt() != 0;
}

// Both sides must list the same group. Qm1, a check mark with SynControl "Qm1;Qm2", counts Qm2
// only if Qm2 is a check mark whose SynControl reads "qm1;qm2" (case ignored). Qm1 itself is
// skipped, as is any name that is not found on the page.
QList<TQmControl *> SyncGroupMembers(const TQmControl *control)
{
    const bool checks = control->Kind() == ValueKind::Check;
    QList<TQmControl *> members;
    for (const QString &name : SplitDelimited(control->SynControl(), u';')) {
        TQmControl *member = FindPageControl(control, name);
        if (!member || member == control
            || member->SynControl().compare(control->SynControl(), Qt::CaseInsensitive) != 0)
            continue;
        if (checks ? member->Kind() == ValueKind::Check : CarriesText(member->Kind()))
            members << member;
    }
    return members;
}

QString StoredValuePath(const TQmControl *control)
{
    return entryText(control, QStringLiteral("ValueProp"));
}

QString ValueText(const TQmControl *control)
{
    const PropertyRef ref = valueProperty(control);
    return ref.IsValid() ? ReadPropertyText(ref) : QString();
}

void SetValueText(TQmControl *control, const QString &text)
{
    const PropertyRef ref = valueProperty(control);
    if (ref.IsValid())
        WritePropertyText(ref, text, nullptr);
}

} // namespace qm
