#pragma once
#include <QString>

namespace qm {
class TfrmPage;
class TQmControl;
}

// A control as the designer places it: created by class name on the page,
// named, with its class's initial values (events bound to the page).
qm::TQmControl *PlaceControl(qm::TfrmPage &page, const QString &className, const QString &name);
