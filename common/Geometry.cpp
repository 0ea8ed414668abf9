/*
 * Converts between millimetres and pixels at a paint device's or the primary screen's logical
 * resolution, rounds millimetre readings to two decimals and pixels to whole ones, and steps a
 * view zoom through a fixed list. ViewScale multiplies the screen resolution by its zoom.
 * MMPlacement keeps millimetres, places them as pixels through a ViewScale, and moves them by
 * later pixel changes converted at that same scale. Follow does nothing until Set or StartFrom has
 * run, and it measures from the pixels the last Place or StartFrom recorded.
 */
#include "common/Geometry.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace qm {

double Dpi(const QPaintDevice *canvas, Axis axis)
{
    return axis == Axis::Horizontal ? canvas->logicalDpiX() : canvas->logicalDpiY();
}

double ScreenDpi(Axis axis)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96.0;
    return axis == Axis::Horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
}

double MMToPixels(double dpi, double mm)
{
    // Example: 25.4 mm at 96 dpi gives 25.4 × 96 × 10 ÷ 254 = 96 pixels.
    return mm * dpi * 10.0 / 254.0;
}

double PixelsToMM(double dpi, double pixels)
{
    return pixels * 25.4 / dpi;
}

double MMToPixels(const QPaintDevice *canvas, Axis axis, double mm)
{
    return MMToPixels(Dpi(canvas, axis), mm);
}

double PixelsToMM(const QPaintDevice *canvas, Axis axis, double pixels)
{
    return PixelsToMM(Dpi(canvas, axis), pixels);
}

double RoundMMReading(double mm)
{
    // The product is exact in long double, so only true decimal halves tie;
    // dividing whole hundredths in double gives the double nearest the
    // two-decimal text, as parsing that text would.
    return double(std::llround(mm * 100.0L)) / 100.0;
}

int RoundToPixel(double pixels)
{
    // nearbyint rounds in the current rounding mode, which is ties-to-even by default: 2.5 gives
    // 2, 3.5 gives 4.
    return int(std::nearbyint(pixels));
}

double ScreenPixelsToMMReading(Axis axis, int pixels)
{
    return RoundMMReading(PixelsToMM(ScreenDpi(axis), pixels));
}

int MMToScreenPixels(Axis axis, double mm)
{
    return RoundToPixel(MMToPixels(ScreenDpi(axis), mm));
}

namespace {

// The steps of Ctrl+plus, Ctrl+minus and the wheel.
constexpr double kZoomSteps[] = {0.25, 0.33, 0.5, 0.67, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0};

} // namespace

ViewScale::ViewScale(double zoom)
    : m_zoom(Clamped(zoom))
{
}

double ViewScale::Clamped(double zoom)
{
    return std::clamp(zoom, kMinZoom, kMaxZoom);
}

double ViewScale::StepIn(double zoom)
{
    // The 1e-9 margin keeps a zoom that equals a step from stepping to itself: 1.0 gives 1.25, 0.3
    // gives 0.33, and 8.0 finds nothing larger and stays at kMaxZoom.
    for (double step : kZoomSteps)
        if (step > zoom + 1e-9)
            return step;
    return kMaxZoom;
}

double ViewScale::StepOut(double zoom)
{
    // Keeps the last step below the zoom: 1.0 gives 0.75; at 0.25 nothing is below, so the result
    // is kMinZoom.
    double below = kMinZoom;
    for (double step : kZoomSteps)
        if (step < zoom - 1e-9)
            below = step;
    return below;
}

double ViewScale::PixelsPerMM(Axis axis) const
{
    return MMToPixels(ScreenDpi(axis), 1.0) * m_zoom;
}

int ViewScale::Pixels(Axis axis, double mm) const
{
    return RoundToPixel(MMToPixels(ScreenDpi(axis) * m_zoom, mm));
}

double ViewScale::MM(Axis axis, double pixels) const
{
    return PixelsToMM(ScreenDpi(axis) * m_zoom, pixels);
}

void MMPlacement::Follow(const QRect &pixels)
{
    if (!m_started || pixels == m_placed)
        return;
    // The moves add up unrounded, so that a drag in many small steps lands
    // where one long step would.
    m_exact.left += m_scale.MM(Axis::Horizontal, pixels.x() - m_placed.x());
    m_exact.top += m_scale.MM(Axis::Vertical, pixels.y() - m_placed.y());
    m_exact.width += m_scale.MM(Axis::Horizontal, pixels.width() - m_placed.width());
    m_exact.height += m_scale.MM(Axis::Vertical, pixels.height() - m_placed.height());
    // Example at 96 dpi and 100%: three 1-pixel steps each add 0.264583 mm to the exact left,
    // giving 0.79375, which reads 0.79; adding the rounded 0.26 three times would give 0.78.
    m_mm = Rounded(m_exact);
    m_placed = pixels;
}

void MMPlacement::Set(const MMRect &mm)
{
    m_mm = Rounded(mm);
    // Set drops any unrounded remainder, so later moves count from the value just set.
    m_exact = m_mm;
    m_started = true;
}

MMRect MMPlacement::Rounded(const MMRect &mm)
{
    return {RoundMMReading(mm.left), RoundMMReading(mm.top), RoundMMReading(mm.width), RoundMMReading(mm.height)};
}

QRect MMPlacement::Place(const ViewScale &scale)
{
    m_scale = scale;
    m_placed = QRect(scale.Pixels(Axis::Horizontal, m_mm.left), scale.Pixels(Axis::Vertical, m_mm.top),
                     scale.Pixels(Axis::Horizontal, m_mm.width), scale.Pixels(Axis::Vertical, m_mm.height));
    return m_placed;
}

void MMPlacement::StartFrom(const QRect &pixels, const ViewScale &scale)
{
    if (m_started)
        return;
    Set({scale.MM(Axis::Horizontal, pixels.x()), scale.MM(Axis::Vertical, pixels.y()),
         scale.MM(Axis::Horizontal, pixels.width()), scale.MM(Axis::Vertical, pixels.height())});
    m_placed = pixels;
    m_scale = scale;
}

} // namespace qm
