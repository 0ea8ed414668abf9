/*
 * Converts between the text form and the value of Q_PROPERTYs declared by classes in namespace qm.
 * FindProperty resolves a dotted path to an owner and property; reading and writing then go by the
 * PropertyKind that KindOf derives from the meta type. Writing parses the text for its kind,
 * checks numeric limits, converts to the property's own type and writes, throwing QmError for
 * refused text; ApplyAttributes and ApplyInitialValues add context to that error at each level.
 */
#include "rtti/PropertyEngine.h"

#include "common/NumberLimits.h"
#include "common/QmError.h"
#include "rtti/ControlDescription.h"

#include <QMetaEnum>
#include <QVariant>

#include <cmath>
#include <limits>

namespace qm {

namespace {

// The program's own classes live in namespace qm; the properties they
// declare are the published ones.
bool isOwnClass(const QMetaObject *meta)
{
    // A null meta-object or a class name without the qm:: prefix ends the walk up the class chain
    // in FindPublishedProperty, so Qt's base classes are never searched.
    return meta && qstrncmp(meta->className(), "qm::", 4) == 0;
}

[[noreturn]] void conversionError(const QString &text, const QString &what)
{
    throw QmError(QStringLiteral("“%1”不是有效的%2。").arg(text, what));
}

qlonglong integerFrom(const QString &text, const QString &what)
{
    bool ok = false;
    // Decimal only: a text such as "0x1F" is refused.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok)
        conversionError(text, what);
    return value;
}

QVariant enumerationFrom(const QMetaProperty &property, const QString &text)
{
    bool isNumber = false;
    const qlonglong number = text.toLongLong(&isNumber, 10);
    // A bool takes a number, where any non-zero value is true, or True or False in any letter
    // case.
    if (property.metaType().id() == QMetaType::Bool) {
        if (isNumber)
            return QVariant(number != 0);
        if (text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (text.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        conversionError(text, QStringLiteral("布尔值"));
    }
    if (isNumber)
        return QVariant(int(number));
    const QMetaEnum enumeration = property.enumerator();
    for (int i = 0; i < enumeration.keyCount(); ++i)
        if (text.trimmed().compare(QLatin1String(enumeration.key(i)), Qt::CaseInsensitive) == 0)
            return QVariant(enumeration.value(i));
    conversionError(text, QStringLiteral("“%1”取值").arg(QLatin1String(property.name())));
}

QVariant valueFrom(const QMetaProperty &property, const QString &text)
{
    switch (KindOf(property)) {
    case PropertyKind::Integer:
        return QVariant(integerFrom(text, QStringLiteral("整数值")));
    case PropertyKind::Character:
        // The text is a character code: "65" gives 'A'; char16_t keeps only the low 16 bits of a
        // larger code.
        return QVariant::fromValue(QChar(char16_t(integerFrom(text, QStringLiteral("字符代码")))));
    case PropertyKind::Enumeration:
        return enumerationFrom(property, text);
    case PropertyKind::Set:
        return QVariant(int(integerFrom(text, QStringLiteral("集合值"))));
    case PropertyKind::Float: {
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            conversionError(text, QStringLiteral("浮点数值"));
        return QVariant(value);
    }
    case PropertyKind::String:
        return QVariant(text);
    case PropertyKind::Variant: {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        // A text that is no int gives an empty variant rather than one holding the text.
        return ok ? QVariant(value) : QVariant();
    }
    default:
        return QVariant();
    }
}

// A number the property's type cannot hold, or one no page or font could
// draw, is refused like a text that is no number.
void checkLimits(const PropertyRef &ref, const QVariant &value, const QString &text)
{
    const bool isInteger = KindOf(ref.property) == PropertyKind::Integer;
    const double number = isInteger ? double(value.toLongLong()) : value.toDouble();
    // Only an int property gets a range check here: "3000000000" fits a qlonglong but not an int,
    // so it is refused. Floats always pass this part and go to IsSanePropertyValue alone.
    const bool fits = !isInteger || ref.property.metaType().id() != QMetaType::Int
                      || (value.toLongLong() >= std::numeric_limits<int>::min() && value.toLongLong() <= std::numeric_limits<int>::max());
    if (!fits || !IsSanePropertyValue(ClassNameOf(ref.owner), QString::fromLatin1(ref.property.name()), number))
        conversionError(text, isInteger ? QStringLiteral("整数值") : QStringLiteral("浮点数值"));
}

} // namespace

QString ClassNameOf(const QObject *object)
{
    QString name = QString::fromLatin1(object->metaObject()->className());
    // Only the part after the last "::" is kept: "qm::TQmEdit" gives "TQmEdit"; a name without
    // colons is returned as it is.
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? name : name.mid(colons + 2);
}

PropertyKind KindOf(const QMetaProperty &property)
{
    const QMetaType type = property.metaType();
    // The order matters: a flag property also counts as an enum type, so sets are tested before
    // enumerations, and both before the type id, so neither falls to the integer cases.
    if (type == QMetaType::fromType<EventBinding>())
        return PropertyKind::Event;
    if (property.isFlagType())
        return PropertyKind::Set;
    if (property.isEnumType())
        return PropertyKind::Enumeration;
    if (type.flags().testFlag(QMetaType::PointerToQObject))
        return PropertyKind::Object;
    switch (type.id()) {
    // A bool is treated as a two-valued enumeration, read as 0 or 1.
    case QMetaType::Bool:
        return PropertyKind::Enumeration;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return PropertyKind::Integer;
    case QMetaType::QChar:
        return PropertyKind::Character;
    case QMetaType::Double:
    case QMetaType::Float:
        return PropertyKind::Float;
    case QMetaType::QString:
        return PropertyKind::String;
    case QMetaType::QVariant:
        return PropertyKind::Variant;
    default:
        return PropertyKind::Other;
    }
}

QMetaProperty FindPublishedProperty(const QObject *object, const QString &name)
{
    if (!object || name.isEmpty())
        return QMetaProperty();
    // Starts at the most derived class; propertyOffset limits each step to the properties that
    // class itself declares, so the first match is the most derived one.
    for (const QMetaObject *meta = object->metaObject(); isOwnClass(meta); meta = meta->superClass())
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            if (name.compare(QLatin1String(meta->property(i).name()), Qt::CaseInsensitive) == 0)
                return meta->property(i);
    return QMetaProperty();
}

PropertyRef FindProperty(QObject *object, const QString &path)
{
    QObject *current = object;
    QString rest = path;
    // The condition dot > 0 stops at a leading dot, so ".Name" is looked up whole, and a path
    // without a dot skips the loop.
    for (qsizetype dot = rest.indexOf(QLatin1Char('.')); dot > 0; dot = rest.indexOf(QLatin1Char('.'))) {
        const QMetaProperty head = FindPublishedProperty(current, rest.left(dot));
        if (head.isValid() && KindOf(head) == PropertyKind::Object) {
            current = head.read(current).value<QObject *>();
            if (!current)
                return PropertyRef();
        }
        rest = rest.mid(dot + 1);
    }
    const QMetaProperty property = FindPublishedProperty(current, rest);
    return property.isValid() ? PropertyRef{current, property} : PropertyRef();
}

QString ReadPropertyText(const PropertyRef &ref)
{
    if (!ref.IsValid())
        return QString();
    const QVariant value = ref.property.read(ref.owner);
    switch (KindOf(ref.property)) {
    case PropertyKind::Integer:
        return QString::number(value.toLongLong());
    case PropertyKind::Character:
        return QString::number(value.value<QChar>().unicode());
    case PropertyKind::Enumeration:
        // A bool reads as 0 or 1, the same number form an enum or set gives, which enumerationFrom
        // accepts back.
        return QString::number(value.metaType().id() == QMetaType::Bool ? int(value.toBool()) : value.toInt());
    case PropertyKind::Set:
        return QString::number(value.toInt());
    case PropertyKind::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case PropertyKind::String:
        return value.toString();
    case PropertyKind::Variant:
        return value.toString();
    default:
        return QString();
    }
}

void WritePropertyText(const PropertyRef &ref, const QString &text, QObject *receiver)
{
    if (!ref.IsValid() || !ref.property.isWritable())
        return;
    const PropertyKind kind = KindOf(ref.property);
    if (kind == PropertyKind::Event) {
        // An event is bound rather than parsed: an unknown handler name writes an unbound
        // EventBinding, replacing any earlier binding.
        ref.property.write(ref.owner, QVariant::fromValue(EventBinding::Bind(receiver, text)));
        return;
    }
    if (kind == PropertyKind::Object || kind == PropertyKind::Other)
        return;
    QVariant value = valueFrom(ref.property, text);
    if (kind == PropertyKind::Integer || kind == PropertyKind::Float)
        checkLimits(ref, value, text);
    if (kind == PropertyKind::Integer || kind == PropertyKind::Set || kind == PropertyKind::Enumeration)
        value.convert(ref.property.metaType());
    ref.property.write(ref.owner, value);
}

void ApplyAttributes(const QDomElement &element, QObject *object, QObject *receiver)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const PropertyRef ref = FindProperty(object, child.tagName());
        if (!ref.IsValid())
            continue;
        // Errors are caught one child at a time so the message names that element's tag; children
        // written before it keep their new values.
        try {
            WritePropertyText(ref, child.text(), receiver);
        } catch (const QmError &error) {
            throw QmError(QStringLiteral("属性“%1”：%2").arg(child.tagName(), error.message()));
        }
    }
}

void ApplyInitialValues(QObject *control, QObject *page)
{
    const QString className = ClassNameOf(control);
    try {
        // A class without an entry, or an entry without Property, gives a null element, whose
        // empty child list sets nothing.
        ApplyAttributes(FindClassEntry(className).firstChildElement(QStringLiteral("Property")), control, page);
    } catch (const QmError &error) {
        // The error gains the class name and the file in front of the property name and text that
        // ApplyAttributes already put in.
        throw QmError(QStringLiteral("文件“RTTI.xml”中类“%1”的%2").arg(className, error.message()));
    }
}

} // namespace qm
