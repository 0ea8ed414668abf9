/*
 * Take cuts a value longer than `limit` and keeps the whole; Value returns that whole only while
 * the widget shows the untouched cut.
 */
#include "controls/ShownPart.h"

namespace qm {

QString ShownPart::Take(const QString &value, qsizetype limit)
{
    m_whole = value.size() > limit ? value : QString();
    m_shownSize = m_whole.isEmpty() ? 0 : limit;
    return value.left(limit);
}

bool ShownPart::IsCut(const QString &shown) const
{
    return !m_whole.isEmpty() && shown.size() == m_shownSize && m_whole.startsWith(shown);
}

} // namespace qm
