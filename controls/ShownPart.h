#pragma once
#include <QString>

namespace qm {

// The most characters one line of a field can show or print: no form is a
// metre wide, and no character advances less than a tenth of the smallest
// font size a field takes (5 points, 1.76 mm).
inline constexpr qsizetype kLongestShownLine = 6000;

// A value longer than its control can show or print (a spreadsheet cell of
// megabytes): the control's widget lays out only the part that can, and
// the whole stays the control's value for as long as the widget shows that
// part unchanged; once the clerk edits it, what the widget shows is the
// value.
class ShownPart {
public:
    // The part of `value` the widget takes: at most `limit` characters.
    QString Take(const QString &value, qsizetype limit);
    // The value, given the text the widget shows now.
    QString Value(const QString &shown) const { return IsCut(shown) ? m_whole : shown; }
    // Whether `shown` is the part cut from a longer value.
    bool IsCut(const QString &shown) const;

private:
    QString m_whole;
    qsizetype m_shownSize = 0;
};

} // namespace qm
