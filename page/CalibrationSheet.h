#pragma once
#include <QPointF>
#include <QSizeF>

class QPainter;
class QPaintDevice;

namespace qm {

// The part of the calibration page that is read without a ruler. Folding
// the sheet edge to edge puts the fold at the paper's middle; each scale is
// drawn across the middle of the paper as if the drawing origin were the
// paper's corner, its tick numbered r lying r millimetres before that
// middle, so the fold crosses the scale at the distance from the paper's
// edge to the drawing origin: the offset itself. A ladder of slanted lines
// under each scale gives the tenths, and two bars of a stated length let a
// clerk with a ruler correct the printer's scale.

// The range of readings the scales cover, in millimetres.
inline constexpr int kLowestReading = -5;
inline constexpr int kHighestReading = 25;

// Where the scales lie, in millimetres from the drawing origin before any
// scale: the scale read for the left offset has its ticks from
// kAcrossTicksTop down (long ticks, every fifth, are kLongTickMM, the others
// kTickMM), the one read for the top offset from `paperMM.width() / 2 +
// kDownTicksLeft` rightwards.
inline constexpr double kAcrossTicksTop = 8;
inline constexpr double kDownTicksLeft = 19;
inline constexpr double kTickMM = 4;
inline constexpr double kLongTickMM = 7;

// Draws both scales, their ladders, the bars and the instruction on
// `device`, whose painter is `painter`, for a paper of `paperMM` as it lies
// in the printer (landscape: the long side across). Every distance from the
// drawing origin is multiplied by `scale` (x across, y down), the printer's
// scale correction, so the readings come out as the printer then places
// values. `topOfText` is where the instruction may start, in millimetres.
void DrawCalibrationSheet(QPainter &painter, const QPaintDevice &device, const QSizeF &paperMM, const QPointF &scale,
                          bool landscape, double topOfText);

// The lengths of the sheet's two bars on a paper of `paperMM` (as it lies
// in the printer), in millimetres: the level one across (width), the upright
// one down (height). Printed beside each bar, so that a clerk who measures
// one longer or shorter corrects the scale by their ratio.
QSizeF CalibrationBars(const QSizeF &paperMM);

// The landscape adjustment (AbeamX, AbeamY) that the readings `landscape`
// of a sheet printed in landscape give, with the portrait offsets
// `portrait`: by the landscape placement rule (x = L − OffSetY + AbeamX,
// y = T + OffSetX + AbeamY) values then land as on the portrait paper.
QPointF LandscapeAdjustment(const QPointF &portrait, const QPointF &landscape);

} // namespace qm
