#pragma once
#include <QString>
#include <QStringList>

namespace qm {

// The one splitting rule for lists held in one string (sync groups with ";",
// binding strings with "|", function arguments and item lists with ","):
// blanks and control characters around items are skipped and also end an
// unquoted item; an item starting with a double quote runs to the matching
// quote, two quotes inside standing for one; a delimiter at the very end adds
// an empty item; an empty text gives no items.
QStringList SplitDelimited(const QString &text, QChar delimiter);

// The delimited text of a list, read back by SplitDelimited: an item is quoted
// only where it holds a blank, a control character, the delimiter or a quote.
QString JoinDelimited(const QStringList &items, QChar delimiter);

// The part of text after index `position` up to the next `delimiter`; empty
// when no delimiter follows.
QString CopyUntil(qsizetype position, const QString &text, QChar delimiter);

} // namespace qm
