#include "controls/ControlValue.h"

#include "controls/TQmControl.h"
#include "rtti/ControlDescription.h"
#include "rtti/PropertyEngine.h"

namespace qm {

namespace {

QString entryText(const TQmControl *control, const QString &name)
{
    return FindClassEntry(ClassNameOf(control)).firstChildElement(name).text().trimmed();
}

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
