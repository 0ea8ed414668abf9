#pragma once

class QPainter;
class QPaintDevice;

namespace qm {

// What stays the same for every control of one print job: the calibrated
// offsets of the workstation's printer, the print direction and the
// landscape fine adjustment, all in millimetres, and the printer's scale
// along the portrait paper's width (scaleX) and feed (scaleY). Read once
// when the job starts, so that every control of a page lands by the same
// rule.
struct PrintJob {
    double offSetX = 0;
    double offSetY = 0;
    bool rotated = false;
    double abeamX = 0;
    double abeamY = 0;
    double scaleX = 1;
    double scaleY = 1;
};

// What a control's PrintSelf draws on: the device of the job (a printer, a
// PDF writer or a preview picture; its resolution per axis places the
// values), the one painter open on it for the job, and the job's constants.
struct PrintCanvas {
    QPaintDevice *device = nullptr;
    QPainter *painter = nullptr;
    PrintJob job;
};

} // namespace qm
