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

// The entry of `control` read as a list: the decoded text split at "|", the
// first non-empty item holding the control's name followed by ":"; its kind
// lies between the first ":" and the first ".", its field after that ".".
BindingEntry FindBindingEntry(const QString &encodedTarget, const QString &control);

// Every entry of the binding read as a list, in order: each non-empty item
// of the decoded text split at "|" that holds a ":" and a "." after it.
QList<BindingEntry> BindingEntries(const QString &encodedTarget);

} // namespace qm
