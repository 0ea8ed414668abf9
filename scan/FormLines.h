#pragma once
#include <QList>

class QImage;

namespace qm {

// One straight rule printed on a form, in the picture's pixels: a horizontal
// rule lies at `position` (its centre row) and runs from `from` to `to`
// along x; a vertical one the other way round.
struct FormRule {
    double position = 0;
    double from = 0;
    double to = 0;
    double thickness = 0;
};

// The ruled lines of a form's picture, each list ordered by position.
struct FormLines {
    QList<FormRule> horizontal;
    QList<FormRule> vertical;
};

// Finds the rules of a scanned or drawn form: dark or coloured lines on
// white, cream or textured paper, faint or broken ones too. `pixelsPerMM`
// is the picture's resolution; it sets how long a stroke must be to count as
// a rule (printed text and stamps never do) and how wide a gap is bridged.
FormLines FindFormLines(const QImage &picture, double pixelsPerMM);

} // namespace qm
