/*
 * Links page controls to records of the target store. Controls whose Target property carries the
 * same encoded text form a binding group. ChooseRecordFor asks the installed chooser for a
 * record's values, and FillBindingGroup writes each one into the property named by the control's
 * class entry. SameRecordValues collects the same values from the record behind a combo's chosen
 * item. SaveBoundValue sends one control's value to the store. The chooser lives in a
 * function-local static that InstallTargetChooser replaces.
 */
#include "page/TargetBinding.h"

#include "common/EncodedText.h"
#include "common/QmError.h"
#include "controls/Binding.h"
#include "controls/TQmEditComboBox.h"
#include "page/Unt_Page.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"
#include "targets/TargetStore.h"

namespace qm {

namespace {

TargetChooser &installedChooser()
{
    // Empty until InstallTargetChooser runs; ChooseRecordFor does nothing while it is empty.
    static TargetChooser chooser;
    return chooser;
}

QString entryText(const TQmControl &control, const QString &name)
{
    // A class with no entry, or an entry without that child, yields an empty string, because a
    // null QDomElement has empty text.
    return FindClassEntry(ClassNameOf(&control)).firstChildElement(name).text().trimmed();
}

// The property a bound value goes to; empty for classes that take none.
QString boundValuePath(const TQmControl &control)
{
    return entryText(control, QStringLiteral("TagetProp"));
}

PropertyRef targetProperty(TQmControl &control)
{
    return FindProperty(&control, QStringLiteral("Target"));
}

QString targetOf(TQmControl &control)
{
    const PropertyRef ref = targetProperty(control);
    return ref.IsValid() ? ReadPropertyText(ref) : QString();
}

void fillControl(TQmControl &control, const QString &value)
{
    const PropertyRef ref = FindProperty(&control, boundValuePath(control));
    if (!ref.IsValid())
        return;
    try {
        WritePropertyText(ref, value, nullptr);
    } catch (const QmError &) {
        // A value the property cannot take leaves the control as it was,
        // like a control the record has no field for.
        return;
    }
    // Text written by the program raises no event of a combo: its page still
    // has to hear of the change.
    if (qobject_cast<TQmEditComboBox *>(&control))
        control.OnChange().Fire(&control);
}

// The position of `element` among the child elements of its parent.
int childPosition(const QDomElement &element)
{
    // Counts the element siblings in front of the element, so the third child gives 2.
    int position = 0;
    for (QDomElement sibling = element.previousSiblingElement(); !sibling.isNull();
         sibling = sibling.previousSiblingElement())
        ++position;
    return position;
}

QDomElement childAt(const QDomElement &parent, int position)
{
    QDomElement child = parent.firstChildElement();
    // A position past the last child gives a null element, which callers treat as "no such field".
    for (int i = 0; i < position && !child.isNull(); ++i)
        child = child.nextSiblingElement();
    return child;
}

} // namespace

void InstallTargetChooser(TargetChooser chooser)
{
    installedChooser() = std::move(chooser);
}

void ChooseRecordFor(TfrmPage &page, TQmControl &control)
{
    const QString target = targetOf(control);
    if (target.isEmpty() || !installedChooser())
        return;
    // A binding without an entry for this control opens the chooser with an empty kind.
    const BindingEntry entry = FindBindingByName(DecodeText(target), control.Name());
    ChosenValues values;
    if (!installedChooser()(page.window(), entry.found ? EncodeText(entry.kind) : QString(), target, values))
        return;
    // The control the clerk pressed F2 in is passed as the one to fill last.
    FillBindingGroup(page, target, values, &control);
}

void FillBindingGroup(TfrmPage &page, const QString &target, const ChosenValues &values,
                      const TQmControl *last)
{
    TQmControl *lastControl = nullptr;
    QString lastValue;
    for (const auto &[name, value] : values) {
        TQmControl *control = page.ControlNamed(name);
        // Values for names not on the page, for classes without a bound-value property, or for
        // controls of another group are dropped.
        if (!control || boundValuePath(*control).isEmpty() || targetOf(*control) != target)
            continue;
        // The last control's value is held back and written only after the loop. Anything its
        // change handler reads from the other controls is then already filled.
        if (control == last) {
            lastControl = control;
            lastValue = value;
            continue;
        }
        fillControl(*control, value);
    }
    // If `last` had no value or lies outside the group, it is left untouched.
    if (lastControl)
        fillControl(*lastControl, lastValue);
}

ChosenValues SameRecordValues(const TQmEditComboBox &combo)
{
    ChosenValues values;
    const QDomElement chosen = combo.ItemField(combo.CurrentItem());
    // The kind element is taken as the chosen field's great-grandparent. A null chosen item gives
    // a null kind as well.
    const QDomElement kind = chosen.parentNode().parentNode().parentNode().toElement();
    if (chosen.isNull() || kind.isNull())
        return values;
    // The record is identified by its index alone. If the chosen field is the third in its column,
    // each bound field is read as the third child of that field's column.
    const int position = childPosition(chosen);
    for (const BindingEntry &entry : ReadBindingList(DecodeText(combo.Target()))) {
        const QDomElement column = TargetStore::FindColumn(kind, entry.field, Qt::CaseInsensitive);
        const QDomElement field = childAt(column, position);
        if (!field.isNull())
            values.append({entry.control, TargetStore::fieldValue(field)});
    }
    return values;
}

void SaveBoundValue(TQmControl &control, bool storing)
{
    // Only classes whose entry holds exactly "1" under "IsTaget" save anything.
    if (entryText(control, QStringLiteral("IsTaget")) != QLatin1String("1"))
        return;
    const PropertyRef valueRef = FindProperty(&control, boundValuePath(control));
    const PropertyRef targetRef = targetProperty(control);
    if (!valueRef.IsValid() || !targetRef.IsValid())
        return;
    const QString binding = DecodeText(ReadPropertyText(targetRef));
    if (binding.isEmpty())
        return;
    const BindingEntry entry = FindBindingByName(binding, control.Name());
    // The value is passed as text from the bound property; `storing` decides what StoreValue does
    // with it.
    if (entry.found)
        store().StoreValue(entry.kind, entry.field, ReadPropertyText(valueRef), storing);
}

} // namespace qm
