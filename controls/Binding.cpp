#include "controls/Binding.h"

#include "common/DelimitedText.h"
#include "common/EncodedText.h"

namespace qm {

namespace {

// An item of a binding string: the control before the first ":", the kind
// up to the first ".", the field after it. Not found without a ":" or
// without a "." after it.
BindingEntry readItem(const QString &item)
{
    BindingEntry entry;
    const qsizetype colon = item.indexOf(u':');
    const qsizetype dot = item.indexOf(u'.');
    if (colon < 0 || dot < colon)
        return entry;
    entry.found = true;
    entry.control = item.left(colon);
    entry.kind = item.mid(colon + 1, dot - colon - 1);
    entry.field = item.mid(dot + 1);
    return entry;
}

} // namespace

BindingEntry FindBindingEntry(const QString &encodedTarget, const QString &control)
{
    if (encodedTarget.trimmed().isEmpty() || control.isEmpty())
        return BindingEntry();
    const QString key = control + QLatin1Char(':');
    for (const QString &item : SplitDelimited(DecodeText(encodedTarget), u'|'))
        if (!item.isEmpty() && item.contains(key))
            return readItem(item);
    return BindingEntry();
}

QList<BindingEntry> BindingEntries(const QString &encodedTarget)
{
    QList<BindingEntry> entries;
    for (const QString &item : SplitDelimited(DecodeText(encodedTarget), u'|'))
        if (const BindingEntry entry = readItem(item); entry.found)
            entries.append(entry);
    return entries;
}

} // namespace qm
