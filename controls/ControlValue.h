#pragma once
#include <QString>

namespace qm {

class TQmControl;

// What the clerk fills into a control, as text. The control description
// names the property per class: "ValueProp" holds the value a print snapshot
// keeps; "TagetProp", where a class has one, gives the value in the plain
// form a clerk reads and types (a multi-line text as its lines, where
// "ValueProp" keeps them as one comma text). Propagation, binding and
// printing from lists read and write values only here.

// The path of the property a snapshot keeps the value in; empty for classes
// without a value (labels, pictures).
QString StoredValuePath(const TQmControl *control);

// The value as plain text: the "TagetProp" property when the class names one,
// else the "ValueProp" property; empty for classes without a value.
QString ValueText(const TQmControl *control);

// Writes the value through the same property as ValueText reads. Throws
// QmError naming the text when it does not fit the property (a money grid
// takes only a number); a class without a value ignores it.
void SetValueText(TQmControl *control, const QString &text);

} // namespace qm
