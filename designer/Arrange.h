#pragma once
#include "common/Geometry.h"

#include <QKeySequence>
#include <QList>
#include <QString>

namespace qm {

// Lining up several controls in the designer: each arrangement moves or
// sizes the selected controls after the key control (the one clicked last),
// in millimetres, the unit the template stores.
enum class Arrangement {
    AlignLeft,
    AlignRight,
    AlignTop,
    AlignBottom,
    // The centres on one vertical line, the key's.
    AlignCentresHorizontally,
    // The centres on one horizontal line, the key's.
    AlignCentresVertically,
    // Equal gaps between neighbours; the outermost two stay where they are.
    DistributeHorizontally,
    DistributeVertically,
    SameWidth,
    SameHeight,
    SameSize,
};

// The controls' millimetre boxes after the arrangement, relative to
// boxes[key], in the same order; every value carries two decimals as a
// template stores it. A control that keeps its own size (a check mark)
// is given only its new place by the caller.
QList<MMRect> Arranged(Arrangement how, QList<MMRect> boxes, qsizetype key);

// How few controls an arrangement needs to change anything.
int FewestArranged(Arrangement how);

// The arrangements as the designer offers them: the step's name (also the
// caption), the object name of its action and its key.
struct ArrangeCommand {
    Arrangement how;
    QString name;
    QString objectName;
    QKeySequence key;
};
const QList<ArrangeCommand> &ArrangeCommands();

} // namespace qm
