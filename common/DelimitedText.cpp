#include "common/DelimitedText.h"

namespace qm {

namespace {
constexpr char16_t kQuote = u'"';

bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= u' ';
}

void skipBlanks(const QString &text, qsizetype &i)
{
    while (i < text.size() && isBlank(text[i]))
        ++i;
}

// Reads a quoted item starting at the opening quote; an item without its
// closing quote runs to the end of the text.
QString readQuoted(const QString &text, qsizetype &i)
{
    QString item;
    ++i;
    while (i < text.size()) {
        if (text[i] == kQuote) {
            if (i + 1 < text.size() && text[i + 1] == kQuote) {
                item += kQuote;
                i += 2;
                continue;
            }
            ++i;
            return item;
        }
        item += text[i++];
    }
    return item;
}
} // namespace

QStringList SplitDelimited(const QString &text, QChar delimiter)
{
    QStringList items;
    // A NUL character ends the text, as it ends a C string.
    const QString source = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    qsizetype i = 0;
    skipBlanks(source, i);
    while (i < source.size()) {
        if (source[i] == kQuote) {
            items << readQuoted(source, i);
        } else {
            const qsizetype start = i;
            while (i < source.size() && source[i].unicode() > u' ' && source[i] != delimiter)
                ++i;
            items << source.mid(start, i - start);
        }
        skipBlanks(source, i);
        if (i < source.size() && source[i] == delimiter) {
            if (i + 1 == source.size())
                items << QString();
            ++i;
            skipBlanks(source, i);
        }
    }
    return items;
}

QString JoinDelimited(const QStringList &items, QChar delimiter)
{
    // A list of one empty item must not read back as no items at all.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    for (const QString &item : items) {
        bool quote = false;
        for (const QChar c : item)
            quote = quote || c.unicode() <= u' ' || c == delimiter || c == kQuote;
        if (quote)
            parts << QString(kQuote) + QString(item).replace(QString(kQuote), QStringLiteral("\"\"")) + kQuote;
        else
            parts << item;
    }
    return parts.join(delimiter);
}

QString CopyUntil(qsizetype position, const QString &text, QChar delimiter)
{
    const qsizetype start = position + 1;
    if (start < 0 || start > text.size())
        return QString();
    const qsizetype end = text.indexOf(delimiter, start);
    return end < 0 ? QString() : text.mid(start, end - start);
}

} // namespace qm
