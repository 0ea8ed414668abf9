#pragma once
#include "rtti/EventBinding.h"

#include <QDomElement>
#include <QList>
#include <QMetaProperty>
#include <QString>

namespace qm {

// Reading and writing published properties by name, as text. Published
// properties are the Q_PROPERTYs that the program's own classes declare
// (Qt's own widget properties are not reachable from files); names compare
// without regard to case and inherited properties count.

enum class PropertyKind { Integer, Character, Enumeration, Set, Float, String, Variant, Object, Event, Other };

// The result of resolving a property path: the owning object and its
// property, or no property.
struct PropertyRef {
    QObject *owner = nullptr;
    QMetaProperty property;
    bool IsValid() const { return owner && property.isValid(); }
};

// The class name as the program and its files know it ("TQmEdit").
QString ClassNameOf(const QObject *object);

PropertyKind KindOf(const QMetaProperty &property);

// One published property of the object by name, or an invalid property.
QMetaProperty FindPublishedProperty(const QObject *object, const QString &name);

// Resolves "Name" or a dotted path such as "Font.Name". A head that is not a
// property, or not object-valued, is passed over and the walk goes on with
// the rest; a leading "." is never split.
PropertyRef FindProperty(QObject *object, const QString &path);

// The value's text form; kinds without one give empty text.
QString ReadPropertyText(const PropertyRef &ref);

// Sets the value from its text form. For an event the text is a handler name
// of `receiver`; a name it lacks leaves the event unbound. A text that is not
// a valid number for a numeric kind, or not a value of an enumeration, throws
// QmError naming the text; the property keeps its value.
void WritePropertyText(const PropertyRef &ref, const QString &text, QObject *receiver);

// Each child element in document order: its name is a path on the object, its
// text the value. Children whose path names no property are skipped. A
// value refused throws QmError naming the property.
void ApplyAttributes(const QDomElement &element, QObject *object, QObject *receiver);

// Sets the initial values of the control's class ("Property" of its entry in
// the control description), events bound to the page's handlers.
void ApplyInitialValues(QObject *control, QObject *page);

} // namespace qm
