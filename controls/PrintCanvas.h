#pragma once
#include <QMetaType>

class QPainter;
class QPrinter;

namespace qm {

// What a control's PrintSelf draws on: the printer of the job (its resolution
// per axis places the values) and the one painter open on it for the job.
struct PrintCanvas {
    QPrinter *printer = nullptr;
    QPainter *painter = nullptr;
};

} // namespace qm

Q_DECLARE_METATYPE(qm::PrintCanvas *)
