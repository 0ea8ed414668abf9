/*
 * Keeps the loaded control description document and a registry of creatable classes, both as
 * function-local statics. Registry keys are class names in lower case, so every lookup ignores
 * letter case, while each entry keeps the name as spelt at registration.
 */
#include "rtti/ControlDescription.h"

#include "common/ProgramFolder.h"
#include "common/XmlFile.h"

#include <QHash>

namespace qm {

namespace {

struct Registration {
    QString name;
    ClassKind kind;
    ClassFactory factory;
};

QHash<QString, Registration> &registry()
{
    static QHash<QString, Registration> classes;
    return classes;
}

} // namespace

QDomDocument &Description()
{
    static QDomDocument document;
    return document;
}

void LoadDescription()
{
    Description() = LoadXmlFile(ProgramPath(QStringLiteral("RTTI.xml")));
}

void UnloadDescription()
{
    registry().clear();
    Description() = QDomDocument();
}

QDomElement FindClassEntry(const QString &className)
{
    // An empty tag name would make Qt return the first entry of any class.
    if (className.isEmpty())
        return QDomElement();
    // Only direct children of the root element are searched.
    return Description().documentElement().firstChildElement(className.toUpper());
}

void RegisterClass(const QString &className, ClassKind kind, ClassFactory factory)
{
    // Registering a name again, in any letter case, replaces the earlier entry.
    registry().insert(className.toLower(), Registration{className, kind, std::move(factory)});
}

bool IsRegisteredClass(const QString &className)
{
    return registry().contains(className.toLower());
}

bool IsFieldControlClass(const QString &className)
{
    const auto found = registry().constFind(className.toLower());
    return found != registry().constEnd() && found->kind == ClassKind::FieldControl;
}

QWidget *CreateByClassName(const QString &className, QWidget *owner)
{
    const auto found = registry().constFind(className.toLower());
    return found == registry().constEnd() ? nullptr : found->factory(owner);
}

QString RegisteredClassName(const QString &className)
{
    // An unknown name gives an empty text, taken from the default-constructed entry that value()
    // returns.
    return registry().value(className.toLower()).name;
}

} // namespace qm
