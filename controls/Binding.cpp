#include "controls/Binding.h"

#include "common/DelimitedText.h"
#include "common/EncodedText.h"

namespace qm {

namespace {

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

// Where the entry of `control` starts: at the beginning or after a "|", so
// that "Qm1" is not found inside the entry of a control named "AQm1".
qsizetype entryStart(const QString &binding, const QString &control)
{
    const QString key = control + QLatin1Char(':');
    for (qsizetype at = binding.indexOf(key); at >= 0; at = binding.indexOf(key, at + 1))
        if (at == 0 || binding.at(at - 1) == u'|')
            return at;
    return -1;
}

} // namespace

QList<BindingEntry> ReadBindingList(const QString &binding)
{
    QList<BindingEntry> entries;
    for (const QString &item : SplitDelimited(binding, u'|')) {
        const BindingEntry entry = readItem(item);
        if (entry.found)
            entries.append(entry);
    }
    return entries;
}

BindingEntry FindBindingEntry(const QString &encodedTarget, const QString &control)
{
    if (encodedTarget.trimmed().isEmpty() || control.isEmpty())
        return BindingEntry();
    const QString key = control + QLatin1Char(':');
    for (const QString &item : SplitDelimited(DecodeText(encodedTarget), u'|'))
        if (item.startsWith(key))
            return readItem(item);
    return BindingEntry();
}

BindingEntry FindBindingByName(const QString &binding, const QString &control)
{
    BindingEntry entry;
    const qsizetype start = control.isEmpty() ? -1 : entryStart(binding, control);
    if (start < 0)
        return entry;
    const qsizetype kindStart = start + control.size() + 1;
    const qsizetype dot = binding.indexOf(u'.', kindStart);
    const qsizetype bar = dot < 0 ? -1 : binding.indexOf(u'|', dot + 1);
    if (bar < 0)
        return entry;
    entry.found = true;
    entry.control = control;
    entry.kind = binding.mid(kindStart, dot - kindStart);
    entry.field = binding.mid(dot + 1, bar - dot - 1);
    return entry;
}

} // namespace qm
