/*
 * Turns a control's millimetre position into device pixels by the job's offsets, rotation and
 * scales. It also holds the font helpers that printing uses: a TFont made into a QFont, a width
 * measured at 1200 dpi, a font shrunk to fit a width, and text drawn from its top edge. A
 * PrintPlacement copies the job when it is constructed, so it must be built from the canvas of the
 * job it prints for.
 */
#include "controls/PrintPlacement.h"

#include "controls/PrintCanvas.h"
#include "controls/TFont.h"
#include "controls/TQmControl.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>

namespace qm {

PrintPlacement::PrintPlacement(const TQmControl *control, const PrintCanvas &canvas)
    : m_control(control)
    , m_printer(canvas.device)
    , m_job(canvas.job)
{
}

double PrintPlacement::X(double insetMM) const
{
    // Worked example on a rotated job: MMLeft 20, inset 1, OffSetY 3, AbeamX 0.5 and scaleY 1.01
    // give (20 + 1 − 3 + 0.5) × 1.01 = 18.685 mm, converted with the vertical resolution.
    if (m_job.rotated)
        return MMToPixels(m_printer, Axis::Vertical,
                          (m_control->MMLeft() + insetMM - m_job.offSetY + m_job.abeamX) * scaleAlongX());
    return MMToPixels(m_printer, Axis::Horizontal, (m_control->MMLeft() + insetMM - m_job.offSetX) * scaleAlongX());
}

double PrintPlacement::Y(double insetMM) const
{
    // In landscape, OffSetX is added to y rather than subtracted, and y is converted with the
    // horizontal resolution.
    if (m_job.rotated)
        return MMToPixels(m_printer, Axis::Horizontal,
                          (m_control->MMTop() + m_job.offSetX + insetMM + m_job.abeamY) * scaleAlongY());
    return MMToPixels(m_printer, Axis::Vertical, (m_control->MMTop() + insetMM - m_job.offSetY) * scaleAlongY());
}

double PrintPlacement::Width(double mm) const
{
    return MMToPixels(m_printer, AlongX(), mm * scaleAlongX());
}

double PrintPlacement::Height(double mm) const
{
    return MMToPixels(m_printer, AlongY(), mm * scaleAlongY());
}

QPoint PrintPlacement::Origin(double insetXMM, double insetYMM) const
{
    return QPoint(RoundToPixel(X(insetXMM)), RoundToPixel(Y(insetYMM)));
}

QRect PrintPlacement::Box(double mmWidth, double mmHeight) const
{
    // The origin and the size are rounded separately, so a box's pixel size does not depend on
    // where it starts, and equal boxes print equal.
    return QRect(Origin(0, 0), QSize(RoundToPixel(Width(mmWidth)), RoundToPixel(Height(mmHeight))));
}

QFont PrintFont(const TFont *font)
{
    QFont printed(font->Name());
    printed.setPointSize(font->Size());
    const TFont::TFontStyles style = font->Style();
    printed.setBold(style.testFlag(TFont::fsBold));
    printed.setItalic(style.testFlag(TFont::fsItalic));
    printed.setUnderline(style.testFlag(TFont::fsUnderline));
    printed.setStrikeOut(style.testFlag(TFont::fsStrikeOut));
    return printed;
}

double PrintedWidthMM(const QFont &font, const QString &text)
{
    // A 1×1 mono image is built once on first use. Its 47244 dots per metre give a logical DPI of
    // 1200, and widths in its pixels times 25.4 over that DPI give millimetres.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMetre = qRound(1200 / 0.0254);
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        return image;
    }();
    return QFontMetricsF(font, &device).horizontalAdvance(text) * 25.4 / device.logicalDpiX();
}

QFont ShrunkToFit(const QFont &font, const QString &text, double width, const QPaintDevice *device)
{
    const auto widthIn = [&](const QFont &candidate) { return QFontMetricsF(candidate, device).horizontalAdvance(text); };
    const double full = widthIn(font);
    // A font with no point size (pointSizeF of −1 when it is sized in pixels) is returned
    // unchanged.
    if (full <= width || font.pointSizeF() <= 0)
        return font;
    // The widths scale about with the size: start there and step down.
    QFont shrunk = font;
    // A 12 pt text 150 px wide for 100 px starts at 12 × 100 / 150 = 8 pt. It then drops 0.25 pt
    // while still too wide, stopping at 2 pt even if it still overflows.
    double points = qMax(kSmallestShrunkPoints, font.pointSizeF() * width / full);
    shrunk.setPointSizeF(points);
    while (points > kSmallestShrunkPoints && widthIn(shrunk) > width) {
        points = qMax(kSmallestShrunkPoints, points - 0.25);
        shrunk.setPointSizeF(points);
    }
    return shrunk;
}

void DrawTextAt(QPainter *painter, const QPoint &topLeft, const QString &text)
{
    // Qt draws from the baseline; the line box's top lies one ascent above.
    painter->drawText(QPoint(topLeft.x(), topLeft.y() + painter->fontMetrics().ascent()), text);
}

} // namespace qm
