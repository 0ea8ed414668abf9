#include "controls/Binding.h"

#include "common/DelimitedText.h"
#include "common/EncodedText.h"

namespace qm {

BindingEntry FindBindingEntry(const QString &encodedTarget, const QString &control)
{
    BindingEntry entry;
    if (encodedTarget.trimmed().isEmpty() || control.isEmpty())
        return entry;
    const QString key = control + QLatin1Char(':');
    for (const QString &item : SplitDelimited(DecodeText(encodedTarget), u'|')) {
        if (item.isEmpty() || !item.contains(key))
            continue;
        const qsizetype colon = item.indexOf(u':');
        const qsizetype dot = item.indexOf(u'.');
        if (dot < colon)
            return entry;
        entry.found = true;
        entry.control = item.left(colon);
        entry.kind = item.mid(colon + 1, dot - colon - 1);
        entry.field = item.mid(dot + 1);
        return entry;
    }
    return entry;
}

} // namespace qm
