#pragma once
#include <QList>
#include <QString>

namespace qm {

// One entry of a binding string ("Qm1:收款人.名称|Qm2:收款人.账号|"), which a
// bound control keeps encoded in its Target.
struct BindingEntry {
    bool found = false;
    QString control;
    QString kind;
    QString field;
};

// A binding string read as a list: the text split at "|" (and, as delimited
// text, at blanks outside quotes); every item with a ":" before a "." gives
// its control (before the ":"), kind (up to the ".") and field (the rest).
QList<BindingEntry> ReadBindingList(const QString &binding);

// The entry of `control` read as a list: the first item of the decoded text
// that starts with the control's name followed by ":".
BindingEntry FindBindingEntry(const QString &encodedTarget, const QString &control);

// The entry of `control` read by name: the kind follows the control's name
// and ":" up to the next ".", the field runs from there to the next "|".
// Blanks in names survive this reading, not the list reading.
BindingEntry FindBindingByName(const QString &binding, const QString &control);

} // namespace qm
