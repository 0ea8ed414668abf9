#pragma once
#include "common/Geometry.h"
#include "controls/PrintCanvas.h"

#include <QPoint>
#include <QRect>

class QFont;
class QPaintDevice;
class QPainter;
class QString;

namespace qm {

class TFont;
class TQmControl;

// Where a control's value lands on the printer, in device pixels, by the
// job's constants (PrintJob). A portrait page places the control's left edge
// at MMLeft − OffSetX along the device's x axis and its top at MMTop −
// OffSetY. A rotated
// page is printed in landscape, so the offsets swap roles: x is MMLeft −
// OffSetY + AbeamX, converted with the vertical resolution, and y is MMTop +
// OffSetX + AbeamY, converted with the horizontal one. Every distance from
// the drawing origin, positions and sizes alike, is then multiplied by the
// job's scale of the paper's direction it runs along on the printer (a
// landscape x runs along the portrait feed, scaleY).
class PrintPlacement {
public:
    PrintPlacement(const TQmControl *control, const PrintCanvas &canvas);

    bool Rotated() const { return m_job.rotated; }
    // The resolution a length along the paper's x (or y) is converted with.
    Axis AlongX() const { return m_job.rotated ? Axis::Vertical : Axis::Horizontal; }
    Axis AlongY() const { return m_job.rotated ? Axis::Horizontal : Axis::Vertical; }

    // The control's left edge (top edge) moved by `insetMM` into the control,
    // unrounded.
    double X(double insetMM = 0) const;
    double Y(double insetMM = 0) const;
    // A length along the paper's x (y), unrounded.
    double Width(double mm) const;
    double Height(double mm) const;
    // The whole device pixel where a control with these insets starts.
    QPoint Origin(double insetXMM, double insetYMM) const;
    // A box of this size in millimetres with its corner at Origin(0, 0), in
    // whole device pixels: it has the same size on paper at any resolution.
    QRect Box(double mmWidth, double mmHeight) const;

    // The printer: its resolution per axis places the values.
    QPaintDevice *Printer() const { return m_printer; }

private:
    double scaleAlongX() const { return m_job.rotated ? m_job.scaleY : m_job.scaleX; }
    double scaleAlongY() const { return m_job.rotated ? m_job.scaleX : m_job.scaleY; }

    const TQmControl *m_control;
    QPaintDevice *m_printer;
    PrintJob m_job;
};

// The control's font as the printer takes it: name, size in points and style.
// The colour stays the pen's: values print in the printer's black.
QFont PrintFont(const TFont *font);

// How wide one line of `text` prints in `font`, in millimetres, measured as
// a printer of fine resolution measures it (the screen's hinting would round
// the widths).
double PrintedWidthMM(const QFont &font, const QString &text);

// `font`, made smaller in steps of a quarter point when one line of `text`
// in it is wider than `width` pixels of `device`, until it fits (not below
// kSmallestShrunkPoints).
QFont ShrunkToFit(const QFont &font, const QString &text, double width, const QPaintDevice *device);
inline constexpr double kSmallestShrunkPoints = 2;

// Draws one line of text with `topLeft` as the top-left corner of its line
// box, in the painter's current font.
void DrawTextAt(QPainter *painter, const QPoint &topLeft, const QString &text);

} // namespace qm
