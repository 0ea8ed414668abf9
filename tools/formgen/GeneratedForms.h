#pragma once
// Paper forms drawn with their truth, for measuring and testing how well
// fields are proposed from a form's picture: each form says which value
// areas it has and of which kind, and is drawn at any resolution with the
// faults of a real scan (low resolution, JPEG, a slight turn, noise, faded
// and broken lines, yellowish paper). Lengths are millimetres from the
// paper's top-left corner.
#include "scan/FieldProposals.h"

#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

namespace formgen {

// One value area of a form.
struct TrueField {
    qm::ProposedKind kind = qm::ProposedKind::Text;
    QRectF area;
    QString label;
    int cells = 0;
};

// The kinds of form drawn: cells of label and value, a money voucher with a
// money grid, capitals and a date, a column table, and labels on
// underlines or on no line with check boxes.
enum class Layout { Pairs, Money, Table, Lines };

// How a copy is spoiled.
struct Look {
    QString name;
    double dpi = 200;
    int jpegQuality = 0;   // 0: no JPEG
    double degrees = 0;    // turned by
    int noise = 0;         // per-channel noise amplitude
    bool faded = false;    // rules light and broken
    bool yellow = false;   // yellowish, grainy paper
};

struct Form {
    QString name;
    QSizeF size;
    QList<TrueField> fields;
    // Printed areas that must get no field (stamps, signatures, titles).
    QList<QRectF> forbidden;
    QImage picture;
    double pixelsPerMM = 0;
};

// The looks every form is measured under.
QList<Look> Looks();

// Form `variant` (any number; layouts, labels, colours and sizes vary with
// it) of the layout, drawn with the look.
Form DrawForm(Layout layout, int variant, const Look &look);

// Whether a proposal counts as finding the field: a compatible kind, at
// least 80% of its area inside the field's and its centre inside.
bool Finds(const qm::FieldProposal &proposal, const TrueField &field);

} // namespace formgen
