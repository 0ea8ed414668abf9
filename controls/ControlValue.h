#pragma once
#include <QList>
#include <QString>

namespace qm {

class TQmControl;

// Which kind of value a control holds (TQmControl::Kind). Propagation, batch
// fill, sync groups and the designer decide by it, not by the control's class.
enum class ValueKind {
    None,          // labels and pictures: nothing to fill in
    Text,          // text the clerk types: an edit or a memo
    ListedText,    // text typed or chosen from a drop-down list
    GridAmount,    // the money grid: an amount in figures, a character a cell
    CapitalAmount, // a money edit: an amount in capitals, or capitals turned into figures
    Check,         // a check mark, ticked or not
    Year,
    Month,
    Day,
};

// Kinds whose value passes through a sync group as text: all but check marks
// (their group ticks one member) and controls without a value.
bool CarriesText(ValueKind kind);
bool IsDatePart(ValueKind kind);
// Kinds that take only an amount, in figures or capitals.
bool IsAmount(ValueKind kind);
// Kinds the clerk types freely, without a list: where a money grid shows its
// amount in capitals.
bool IsTypedText(ValueKind kind);

// How a control writes the parts of a date: the date parts as their CnFont
// (1: capitals) and a year as its YearSize (not 0: two digits) say, every
// other control in figures, years with four digits.
bool WritesCapitalDates(const TQmControl *control);
bool WritesTwoDigitYears(const TQmControl *control);

// The other members of the control's sync group. Every member carries the
// same SynControl naming all members (a control that merely shares a name is
// not one) and takes the group's values: a check mark's group holds check
// marks, any other group controls carrying text.
QList<TQmControl *> SyncGroupMembers(const TQmControl *control);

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
